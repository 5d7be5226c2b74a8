// The save's file handling, against trees of files that the fuzzer's bytes
// build in a private folder: regular files of any mode, symbolic links
// (chains, loops, dangling ones, links to links), FIFOs, devices, sockets and
// folders, in a plain folder and in a sticky one that anyone may write, owned
// (when the harness runs as root) by the caller or by another user. Then one
// name of the tree is read as an image and saved over.
//
// Whatever the tree: neither opening for reading nor the save waits; no
// temporary file is left; a save that fails changes no file; a save that
// succeeds changes exactly the file the links lead to, where the system
// would follow them for the caller (no link of another user in a sticky
// folder open to all, unless it is the folder owner's), and that file is a
// regular file, or a new one, inside the private folder.
//
// Input: the tree, one entry per 4 bytes (place, name, kind, detail), up to
// 8 entries; then the name to save over and whether to reserve room; the
// rest is the image.

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>

#include "fuzz/FuzzModels.h"
#include "fuzz/PrivateFolder.h"
#include "platform/OutputFile.h"
#include "platform/Platform.h"

using namespace chanmill;

namespace {

namespace fs = std::filesystem;

constexpr uid_t kOther = 65534;  // another user (nobody), when the harness is root

const fs::path& root() {
    static const fuzz::PrivateFolder folder("chanmill-files");
    return folder.path();
}

// The three places of the tree: the folder itself, a plain folder in it and
// a folder that is sticky and open to all (/tmp as it is), owned by root or
// by another user.
constexpr std::array<const char*, 3> kPlaces = {"", "plain", "shared"};
constexpr std::array<const char*, 4> kNames = {"a.ICF", "b.ICF", "c", "d.img"};

class Bytes {
  public:
    Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    uint8_t next() { return at_ < size_ ? data_[at_++] : 0; }
    bool empty() const { return at_ >= size_; }
    std::string rest() {
        std::string text(reinterpret_cast<const char*>(data_ + at_), size_ - at_);
        at_ = size_;
        return text;
    }

  private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

fs::path placeOf(uint8_t byte) { return root() / kPlaces[byte % kPlaces.size()]; }
fs::path nameOf(uint8_t place, uint8_t name) {
    return placeOf(place) / kNames[name % kNames.size()];
}

bool isRoot() { return ::geteuid() == 0; }

void makeSocket(const fs::path& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.string().size() >= sizeof address.sun_path) return;
    std::strcpy(address.sun_path, path.c_str());
    const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (s < 0) return;
    ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::close(s);
}

// One entry: what it is, and (for a link) where it leads: another name of the
// tree, by a relative or an absolute path, or a name outside it.
void makeEntry(Bytes& in) {
    const uint8_t place = in.next(), name = in.next(), kind = in.next(), detail = in.next();
    const fs::path path = nameOf(place, name);
    std::error_code exists;
    if (fs::symlink_status(path, exists).type() != fs::file_type::not_found) return;
    switch (kind % 7) {
        case 0:
        case 1: {
            std::ofstream(path, std::ios::binary) << "old " << path.filename().string();
            ::chmod(path.c_str(), 0600 | (detail & 0177));
            break;
        }
        case 2:
        case 3: {
            const fs::path to = nameOf(detail, detail >> 2);
            const fs::path target =
                (detail & 0x40) != 0 ? to : to.lexically_relative(path.parent_path());
            fs::create_symlink(
                (detail & 0x80) != 0 && kind == 3 ? fs::path("/nonexistent/x") : target, path,
                exists);
            if (isRoot() && (kind & 1) != 0) ::lchown(path.c_str(), kOther, kOther);
            break;
        }
        case 4:
            ::mkfifo(path.c_str(), 0600);
            break;
        case 5:
            if (!isRoot() || ::mknod(path.c_str(), S_IFCHR | 0600, makedev(1, 3)) != 0)
                fs::create_symlink("/dev/null", path, exists);
            break;
        case 6:
            if ((detail & 1) != 0) {
                makeSocket(path);
            } else {
                fs::create_directory(path, exists);
            }
            break;
    }
}

void buildTree(Bytes& in) {
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(root())) fs::remove_all(entry.path(), ignored);
    const uint8_t shape = in.next();
    fs::create_directory(root() / "plain");
    fs::create_directory(root() / "shared");
    ::chmod((root() / "shared").c_str(), (shape & 1) != 0 ? 01777 : 0777);
    if (isRoot() && (shape & 2) != 0) ::chown((root() / "shared").c_str(), kOther, kOther);
    const int entries = 1 + in.next() % 8;
    for (int i = 0; i < entries; ++i) makeEntry(in);
}

struct Entry {
    fs::file_type type;
    std::string content;  // of a regular file; a link's target
    unsigned mode;
    uid_t owner;
};
using Snapshot = std::map<std::string, Entry>;

Snapshot snapshot() {
    Snapshot files;
    for (const auto& entry : fs::recursive_directory_iterator(root())) {
        struct stat info {};
        if (::lstat(entry.path().c_str(), &info) != 0) continue;
        Entry e{entry.symlink_status().type(), "", info.st_mode & 07777, info.st_uid};
        if (e.type == fs::file_type::regular) {
            std::ifstream file(entry.path(), std::ios::binary);
            std::ostringstream bytes;
            bytes << file.rdbuf();
            e.content = bytes.str();
        } else if (e.type == fs::file_type::symlink) {
            e.content = fs::read_symlink(entry.path()).string();
        }
        files[entry.path().string()] = e;
    }
    return files;
}

// Where the save must land, from the tree as it was: the path the links lead
// to, or nothing when a link of another user in a shared folder, a loop, or
// anything but a regular file or a new name stands in the way.
std::optional<std::string> expectedTarget(const Snapshot& tree, fs::path path) {
    for (int hops = 0; hops < 40; ++hops) {
        const auto at = tree.find(path.string());
        if (at == tree.end()) {
            // A new file, when its folder is one of the tree's.
            const auto folder = tree.find(path.parent_path().string());
            const bool inTree =
                path.parent_path() == root() ||
                (folder != tree.end() && folder->second.type == fs::file_type::directory);
            return inTree ? std::optional(path.string()) : std::nullopt;
        }
        const Entry& e = at->second;
        if (e.type == fs::file_type::regular) return path.string();
        if (e.type != fs::file_type::symlink) return std::nullopt;
        const auto folder = tree.find(path.parent_path().string());
        const bool shared = folder != tree.end() && (folder->second.mode & 01002) == 01002;
        if (e.owner != ::geteuid() && shared && e.owner != folder->second.owner)
            return std::nullopt;
        const fs::path to(e.content);
        path = (to.is_absolute() ? to : path.parent_path() / to).lexically_normal();
    }
    return std::nullopt;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Bytes in(data, size);
    buildTree(in);
    const uint8_t which = in.next();
    const bool reserve = (which & 0x80) != 0;
    const fs::path target = nameOf(which, which >> 2);
    const std::string image = in.rest();
    const Snapshot before = snapshot();

    platform::InputFile reading;
    const platform::OpenFailure opened = reading.open(target.string());
    std::error_code unreachable;
    const auto kind = fs::status(target, unreachable).type();
    fuzz::require(opened == platform::OpenFailure::none || kind != fs::file_type::regular ||
                      ::access(target.c_str(), R_OK) != 0,
                  "a regular file opens for reading");
    fuzz::require(opened == platform::OpenFailure::none || opened == platform::OpenFailure::other ||
                      kind != fs::file_type::regular,
                  "only what is no regular file is refused as one");
    reading.close();

    bool saved = false;
    {
        OutputFile file;
        saved = file.open(target.string()) && (!reserve || file.reserve(image.size() + 4096)) &&
                file.write(image.data(), image.size()) && file.finish();
    }
    const Snapshot after = snapshot();
    for (const auto& [path, entry] : after)
        fuzz::require(path.find(".chanmill-") == std::string::npos, "no temporary file left");
    const std::optional<std::string> expected = expectedTarget(before, target);
    if (!saved) {
        fuzz::require(after.size() == before.size(), "a failed save makes no file");
        for (const auto& [path, entry] : before) {
            const auto now = after.find(path);
            fuzz::require(now != after.end() && now->second.content == entry.content &&
                              now->second.mode == entry.mode,
                          "a failed save changes no file");
        }
        // Root may write anything the rule lets it follow: its save fails
        // only where the rule says no.
        if (isRoot()) fuzz::require(!expected, "a save the rule allows succeeds as root");
        return 0;
    }
    fuzz::require(expected.has_value(), "a save succeeds only where the rule allows");
    for (const auto& [path, entry] : after) {
        const auto was = before.find(path);
        if (path == *expected) {
            fuzz::require(entry.type == fs::file_type::regular && entry.content == image,
                          "the file the links lead to holds the image");
            fuzz::require(was == before.end() || entry.mode == was->second.mode,
                          "the replaced file keeps its mode");
            continue;
        }
        fuzz::require(was != before.end() && was->second.content == entry.content &&
                          was->second.type == entry.type,
                      "no other file changes");
    }
    return 0;
}

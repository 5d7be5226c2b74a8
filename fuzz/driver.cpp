// The whole program as a user runs it: arguments, an image file and standard
// input come from the fuzzer's bytes, the files live in a folder in memory.
//
// Input: the arguments, one a line; a NUL; standard input; a NUL; the image
// file's bytes. A single image byte chooses a model instead, whose blank
// image is written as the model saves it (so that it loads). In an argument
// these words stand for paths in the folder:
//   @icf @img    the image, under a hex clone name and under a binary name
//   @out @bin    a new file, under a hex clone name and under a binary name
//   @link        a symbolic link to @out (dangling until @out is written)
//   @dir         the folder itself
//
// Whatever the program does: its exit code is one it documents; no
// temporary file is left behind; after a failure the images are as they
// were and writes no new file; after a success every file that changed loads
// again.

#include "driver/Driver.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/FuzzModels.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/PrivateFolder.h"
#include "image/ImageWriter.h"
#include "image/Loader.h"

using namespace chanmill;

namespace {

namespace fs = std::filesystem;

const fs::path& folder() {
    static const fuzz::PrivateFolder folder("chanmill-fuzz");
    return folder.path();
}

// The program runs in the folder, so that a name without a folder is made
// there too, never where the fuzzer keeps its corpus.
class InFolder {
  public:
    InFolder() : previous_(::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        if (previous_ < 0 || ::chdir(folder().c_str()) != 0) std::abort();
    }
    ~InFolder() {
        if (::fchdir(previous_) != 0) std::abort();
        ::close(previous_);
    }
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;

  private:
    int previous_;
};

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void writeAll(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Made once for each model.
const std::string& blankImageOf(uint8_t selector) {
    const ModelDescriptor& model = fuzz::chooseModel(selector);
    static std::map<const ModelDescriptor*, std::string> images;
    auto [at, fresh] = images.try_emplace(&model);
    if (!fresh) return at->second;
    auto radio = fuzz::buildModel(model, {});
    fuzz::StringSink sink;
    std::ostringstream ignored;
    writeImage(*radio, sink, model.form, std::nullopt, ignored);
    at->second = std::move(sink.data);
    return at->second;
}

std::string withPaths(std::string arg) {
    static const std::array<std::pair<std::string_view, const char*>, 6> kWords = {{
        {"@icf", "image.ICF"},
        {"@img", "image.img"},
        {"@out", "out.ICF"},
        {"@bin", "out.img"},
        {"@link", "link.ICF"},
        {"@dir", ""},
    }};
    for (const auto& [word, name] : kWords) {
        for (auto at = arg.find(word); at != std::string::npos; at = arg.find(word, at)) {
            const std::string path = (folder() / name).string();
            arg.replace(at, word.size(), path);
            at += path.size();
        }
    }
    return arg;
}

bool loadsInEitherForm(const std::string& bytes) {
    for (const ImageForm form : {ImageForm::hexClone, ImageForm::binary}) {
        std::istringstream in(bytes);
        std::ostringstream ignored;
        if (loadImage(in, form, ignored) != nullptr) return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto firstNul = input.find('\0');
    if (firstNul == std::string_view::npos) return 0;
    const auto secondNul = input.find('\0', firstNul + 1);
    if (secondNul == std::string_view::npos) return 0;
    const std::string_view argText = input.substr(0, firstNul);
    const std::string csv(input.substr(firstNul + 1, secondNul - firstNul - 1));
    std::string image(input.substr(secondNul + 1));
    if (image.size() == 1) image = blankImageOf(static_cast<uint8_t>(image[0]));

    // Paths reach the folder only through the words: nothing else is written.
    if (argText.find('/') != std::string_view::npos) return 0;
    for (const auto& entry : fs::directory_iterator(folder())) fs::remove_all(entry.path());
    writeAll(folder() / "image.ICF", image);
    writeAll(folder() / "image.img", image);
    fs::create_symlink("out.ICF", folder() / "link.ICF");

    std::vector<std::string> args{"chanmill"};
    for (std::size_t start = 0; start <= argText.size() && args.size() < 8;) {
        const auto end = std::min(argText.find('\n', start), argText.size());
        if (end > start) args.push_back(withPaths(std::string(argText.substr(start, end - start))));
        start = end + 1;
    }
    const std::vector<std::string_view> views(args.begin(), args.end());
    std::istringstream in(csv);
    std::ostringstream out, err;
    int code = 0;
    {
        InFolder inFolder;
        code = run(views, in, out, err);
    }

    fuzz::require(code >= 0 && code <= 5, "a documented exit code");
    for (const auto& entry : fs::directory_iterator(folder())) {
        const std::string name = entry.path().filename().string();
        // A file the arguments named may hold the words of a temporary name.
        const bool named = std::any_of(args.begin(), args.end(), [&](const std::string& arg) {
            return arg == name || arg == entry.path().string();
        });
        fuzz::require(named || name.find(".chanmill-") == std::string::npos,
                      "no temporary file left");
        if (name != "image.ICF" && name != "image.img" && name != "out.ICF" && name != "out.img")
            continue;
        const std::string now = readAll(entry.path());
        const bool wasImage = name.starts_with("image");
        if (code != 0 && code != 5) {
            fuzz::require(wasImage && now == image, "a failed run leaves the images as they were");
        } else if (!wasImage || now != image) {
            fuzz::require(loadsInEitherForm(now), "a written image loads again");
        }
    }
    return 0;
}

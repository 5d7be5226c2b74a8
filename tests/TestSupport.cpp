/*
 * Runs the program and its parts from tests without starting the installed binary, and hands the
 * results back as strings and byte vectors. Images load, export, import and are written again
 * through in-memory streams, and roundTrip chains those steps. Where a test needs another user or
 * process state, the same run happens in a forked child that sends its result back over a pipe.
 * Only the spreadsheet helpers go through a shell, and they report success by its exit status.
 */
#include "tests/TestSupport.h"

#ifndef _WIN32
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <array>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>

#include "csv/CsvEngine.h"
#include "diagnostics/Diagnostics.h"
#include "driver/Driver.h"
#include "image/ImageWriter.h"
#include "image/Loader.h"
#include "models/Registry.h"
#include "platform/ImageSink.h"

namespace chanmill::test {

// ADD_FAILURE marks the test failed but does not stop it, so with an unknown name the caller goes
// on and receives null.
std::unique_ptr<Radio> makeModel(const char* displayName, std::string_view header,
                                 const std::vector<unsigned char>& image) {
    const ModelDescriptor* model = modelNamed(displayName);
    if (model == nullptr) ADD_FAILURE() << "no model " << displayName;
    return model != nullptr ? model->make(header, image) : nullptr;
}

// The buffer starts zeroed and is read back up to its first NUL, so a format call that writes
// nothing yields "". A caller that must tell this from a field whose text is empty passes known.
std::string formatted(const Radio& radio, Field field, uint32_t ch, bool* known) {
    std::array<char, 1024> text{};
    const bool wrote = radio.format(field, ch, text);
    if (known != nullptr) *known = wrote;
    return text.data();
}

namespace {

// Collects what the image writer sends. Both calls report success, so a writer using this sink
// never takes its path for a failed write.
class StringSink : public ImageSink {
  public:
    bool write(const void* bytes, std::size_t length) override {
        data.append(static_cast<const char*>(bytes), length);
        return true;
    }
    bool finish() override { return true; }
    std::string data;
};

}  // namespace

RunResult runProgram(const std::vector<std::string>& args, const std::string& input) {
    // The views point into the strings of args, which outlive the call to run; the literal fills
    // the program name's place.
    std::vector<std::string_view> argv{"chanmill"};
    for (const auto& a : args) argv.push_back(a);
    std::istringstream in(input);
    std::ostringstream out, err;
    const int code = run(argv, in, out, err);
    return {code, out.str(), err.str()};
}

std::string exportedRow(const std::filesystem::path& image, int number) {
    const std::string csv = runProgram({image.string()}).out;
    // The leading newline ties the match to the start of a line: "\n5," finds row 5 but not row
    // 15, nor a 5 inside another cell. The header line can't match, as no newline precedes it.
    const std::string start = "\n" + std::to_string(number) + ",";
    const auto at = csv.find(start);
    if (at == std::string::npos) return "";
    return csv.substr(at + 1, csv.find('\n', at + 1) - at - 1);
}

#ifndef _WIN32
// Runs the program in a forked child after prepare, so whatever prepare changes in the process
// ends with the child. A false from prepare gives code -1 and the text "prepare" without running
// the program.
RunResult runProgramInChild(const std::vector<std::string>& args, const std::string& input,
                            const std::function<bool()>& prepare) {
    int channel[2];
    if (pipe(channel) != 0) return {-1, "", "pipe failed"};
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        alarm(60);  // a run that hangs ends, and fails its test
        const RunResult r = prepare() ? runProgram(args, input) : RunResult{-1, "", "prepare"};
        std::string message(sizeof r.code, '\0');
        std::memcpy(message.data(), &r.code, sizeof r.code);
        // The message is the exit code, the length of out, then out and err joined. The length is
        // what lets the parent split the two texts again.
        const std::size_t outSize = r.out.size();
        message.append(reinterpret_cast<const char*>(&outSize), sizeof outSize);
        message += r.out + r.err;
        // A pipe may accept only part of a long message, so the loop continues from the bytes
        // already sent.
        for (std::size_t sent = 0; sent < message.size();) {
            const ssize_t n = write(channel[1], message.data() + sent, message.size() - sent);
            if (n <= 0) break;
            sent += static_cast<std::size_t>(n);
        }
        // _exit skips the exit handlers and stream buffers copied from the parent, which would
        // otherwise run or be flushed twice.
        _exit(0);
    }
    // While the parent holds a write end open, read never reports the end of the data and the loop
    // below would hang.
    close(channel[1]);
    std::string message;
    char buffer[4096];
    // Reading comes before waitpid: a child whose output fills the pipe blocks in write until
    // someone reads, so waiting first would deadlock both.
    for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) > 0;)
        message.append(buffer, static_cast<std::size_t>(n));
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    RunResult r{-1, "",
                WIFSIGNALED(status) ? "ended by signal " + std::to_string(WTERMSIG(status))
                                    : std::string()};
    std::size_t outSize = 0;
    // A child killed before it reported, such as by the alarm, leaves too few bytes for the two
    // numbers; the result then keeps code -1 and names the signal.
    if (message.size() < sizeof r.code + sizeof outSize) return r;
    std::memcpy(&r.code, message.data(), sizeof r.code);
    std::memcpy(&outSize, message.data() + sizeof r.code, sizeof outSize);
    const std::string rest = message.substr(sizeof r.code + sizeof outSize);
    r.out = rest.substr(0, outSize);
    // If the message was cut short inside out, outSize exceeds what arrived. The min keeps
    // substr's start in range, so err becomes empty instead of substr throwing.
    r.err = rest.substr(std::min(outSize, rest.size()));
    return r;
}

RunResult runProgramAs(unsigned id, const std::vector<std::string>& args,
                       const std::string& input) {
    return runProgramInChild(args, input, [id] {
        // Without root the identity can't be switched, so the run goes ahead as the current user.
        // With root the order matters: once setuid has given root up, the groups can no longer be
        // changed.
        return geteuid() != 0 || (setgroups(0, nullptr) == 0 && setgid(id) == 0 && setuid(id) == 0);
    });
}
#endif

std::string withoutBanner(const std::string& err) {
    const auto newline = err.find('\n');
    return newline == std::string::npos ? "" : err.substr(newline + 1);
}

// Binary mode keeps line ends and bytes as they are on every platform. A file that can't be opened
// reads as "".
std::string readFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary);
    file << bytes;
}

// Images over 65536 bytes need more than four address digits, so they take eight digits, 32 bytes
// a line and a closing check line. A 40-byte image gives lines at 0000, 0010 and 0020, the last
// with count 08. The header goes in unchanged and must bring its own line end.
std::string hexClone(const std::string& header, const std::vector<unsigned char>& image) {
    const bool longForm = image.size() > 65536;
    const std::size_t perLine = longForm ? 32 : 16;
    std::string text = header;
    char buffer[16];
    for (std::size_t a = 0; a < image.size(); a += perLine) {
        const std::size_t n = std::min(perLine, image.size() - a);
        std::snprintf(buffer, sizeof buffer, longForm ? "%08X%02X" : "%04X%02X",
                      static_cast<unsigned>(a), static_cast<unsigned>(n));
        text += buffer;
        for (std::size_t i = 0; i < n; ++i) {
            std::snprintf(buffer, sizeof buffer, "%02X", image[a + i]);
            text += buffer;
        }
        text += '\n';
    }
    if (longForm) text += checkLine(header, image) + '\n';
    return text;
}

std::unique_ptr<Radio> loadBytes(const std::string& bytes, ImageForm form, std::string* err) {
    std::istringstream in(bytes);
    std::ostringstream diagnostics;
    auto radio = loadImage(in, form, diagnostics);
    if (err) *err = diagnostics.str();
    return radio;
}

// Splits one line into cells; an empty line gives one empty cell. Line-end characters are dropped,
// even inside quotes.
std::vector<std::string> csvCells(std::string_view line) {
    std::vector<std::string> cells(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        // A doubled quote inside quotes must be tested first, or it would close the cell: "6""
        // DISH" gives 6" DISH. A quote after text in an unquoted cell is kept as a character.
        if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
            cells.back() += '"';
            ++i;
        } else if (c == '"' && (quoted || cells.back().empty())) {
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            cells.emplace_back();
        } else if (c != '\r' && c != '\n') {
            cells.back() += c;
        }
    }
    return cells;
}

std::string exportOf(Radio& radio, std::string* err) {
    std::ostringstream out, diagnostics;
    exportCsv(radio, out, diagnostics);
    if (err) *err = diagnostics.str();
    return out.str();
}

bool importInto(Radio& radio, const std::string& csv, std::string* err, bool verbose) {
    std::istringstream in(csv);
    std::ostringstream diagnostics;
    // Verbosity is set on this stream, so it has to come before the import that writes to it.
    diag::setVerbose(diagnostics, verbose);
    const bool ok = importCsv(radio, in, diagnostics);
    if (err) *err = diagnostics.str();
    return ok;
}

std::string writtenImage(Radio& radio, ImageForm form, Comment comment) {
    StringSink sink;
    std::ostringstream err;
    writeImage(radio, sink, form, comment, err);
    return sink.data;
}

// Loads, exports, imports that export into the same radio, writes, loads again and exports again.
// If either load fails, loaded stays false and the fields filled so far remain.
RoundTrip roundTrip(const std::filesystem::path& file, ImageForm form) {
    RoundTrip trip;
    auto radio = loadBytes(readFile(file), form);
    if (!radio) return trip;
    trip.headerBefore = radio->headerText();
    // Copied before the import, which changes this same radio's image.
    trip.before.assign(radio->image().begin(), radio->image().end());
    trip.first = exportOf(*radio);
    importInto(*radio, trip.first, &trip.importErrors);
    auto again = loadBytes(writtenImage(*radio, form), form);
    if (!again) return trip;
    trip.loaded = true;
    trip.headerAfter = again->headerText();
    trip.after.assign(again->image().begin(), again->image().end());
    trip.second = exportOf(*again);
    return trip;
}

std::size_t differingBytes(const std::vector<unsigned char>& a,
                           const std::vector<unsigned char>& b) {
    // Bytes that only the longer image has count as differing: sizes 5 and 3 start the count at 2,
    // and the first 3 pairs are then compared.
    std::size_t count = a.size() > b.size() ? a.size() - b.size() : b.size() - a.size();
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) count += a[i] != b[i];
    return count;
}

bool haveCalc() { return std::system("command -v soffice >/dev/null 2>&1") == 0; }

bool resaveThroughCalc(const std::filesystem::path& dir, const std::vector<std::string>& names,
                       bool quoteAll) {
    // The export filter's options: comma, quote, UTF-8, from line 1, default
    // cell formats, default language, and then "Quote all text cells".
    const std::string to =
        quoteAll ? "'csv:Text - txt - csv (StarCalc):44,34,76,1,,0,true' --outdir calc-quoted"
                 : "csv --outdir calc";
    // A profile inside dir keeps the run apart from the user's own LibreOffice settings. The cd
    // makes the file names and the output folder relative to dir.
    std::string command = "cd '" + dir.string() + "' && soffice -env:UserInstallation=file://" +
                          (dir / "calc-profile").string() + " --headless --convert-to " + to;
    for (const std::string& name : names) command += " '" + name + "'";
    command += " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

bool haveGnumeric() { return std::system("command -v ssconvert >/dev/null 2>&1") == 0; }

bool resaveThroughGnumeric(const std::filesystem::path& dir,
                           const std::vector<std::string>& names) {
    // The output folder is made first, since the converter is given a file path inside it. Files
    // are converted one at a time, and the first failure ends the work.
    std::filesystem::create_directories(dir / "gnumeric");
    for (const std::string& name : names) {
        const std::string command = "cd '" + dir.string() + "' && ssconvert '" + name +
                                    "' 'gnumeric/" + name + "' >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0) return false;
    }
    return true;
}

TempDir::TempDir() {
    std::random_device seed;
    std::mt19937_64 random(seed());
    const auto base = std::filesystem::temp_directory_path();
    // create_directory returns false when the name already exists, so a new number is drawn until
    // this object has made a directory of its own.
    do {
        path_ = base / ("chanmill-test-" + std::to_string(random() % 1000000000));
    } while (!std::filesystem::create_directory(path_));
}

// Owner permissions are added back first, because a directory a test has made read-only could not
// be emptied. The error_code overloads keep a failed cleanup from throwing out of the destructor.
TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}

std::optional<std::filesystem::path> sharedTestData(const std::string& sub) {
    const std::filesystem::path dir =
        std::filesystem::path(CHANMILL_SOURCE_DIR) / ".." / "shared" / "testdata" / sub;
    // An absent folder gives nullopt, which lets a caller tell missing data from a usable path.
    if (!std::filesystem::is_directory(dir)) return std::nullopt;
    return dir;
}

}  // namespace chanmill::test

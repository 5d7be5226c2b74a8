#pragma once
// Small fixtures shared by the tests: running the whole program in-process,
// building images, and finding the real radio images beside the project.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "radio/Radio.h"

namespace chanmill::test {

struct RunResult {
    int code;
    std::string out;
    std::string err;
};

// Runs the program with `args` (without the program name) and `input` on stdin.
RunResult runProgram(const std::vector<std::string>& args, const std::string& input = "");

#ifndef _WIN32
// Runs the program in a child process as the user and group `id`, so that
// permissions hold although the tests may run as root (as the current user
// when they do not).
inline constexpr unsigned kNobody = 65534;
RunResult runProgramAs(unsigned id, const std::vector<std::string>& args,
                       const std::string& input = "");
// Runs the program in a child process after `prepare` (false: it failed);
// a run that hangs is ended after a minute (code -1).
RunResult runProgramInChild(const std::vector<std::string>& args, const std::string& input,
                            const std::function<bool()>& prepare);
#endif

// The row of channel `number` in the export of an image file, or "" when the
// channel is not used.
std::string exportedRow(const std::filesystem::path& image, int number);

// The error output without the banner line.
std::string withoutBanner(const std::string& err);

std::string readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, const std::string& bytes);

// A hex clone file of `image` under `header` (as the writer writes it, with
// the check line of the long form).
std::string hexClone(const std::string& header, const std::vector<unsigned char>& image);

// Loads an image from bytes as the driver would; null when nothing recognises it.
std::unique_ptr<Radio> loadBytes(const std::string& bytes, ImageForm form,
                                 std::string* err = nullptr);

// The cells of one CSV line, quotes removed ("" inside quotes is one quote).
std::vector<std::string> csvCells(std::string_view line);

// The model of that display name on `image`, as its descriptor makes it.
std::unique_ptr<Radio> makeModel(const char* displayName, std::string_view header,
                                 const std::vector<unsigned char>& image);

// The text a column writes for a field of channel `ch`; `known` is what the
// format returned.
std::string formatted(const Radio& radio, Field field, uint32_t ch, bool* known = nullptr);

// Export and import through the engine.
std::string exportOf(Radio& radio, std::string* err = nullptr);
// `verbose`: every diagnostic, as --verbose has them.
bool importInto(Radio& radio, const std::string& csv, std::string* err = nullptr,
                bool verbose = false);

// The image written by writeImage, as a string of bytes.
std::string writtenImage(Radio& radio, ImageForm form, Comment comment = std::nullopt);

// Export an image file, import that CSV, write the image in the same form,
// load it again and export once more.
struct RoundTrip {
    bool loaded = false;
    std::string first, second;  // the two exports
    std::string importErrors;   // diagnostics of the import
    std::string headerBefore, headerAfter;
    std::vector<unsigned char> before, after;
};
RoundTrip roundTrip(const std::filesystem::path& file, ImageForm form);

// Number of bytes that differ between two images of the same length.
std::size_t differingBytes(const std::vector<unsigned char>& a,
                           const std::vector<unsigned char>& b);

// A fresh temporary directory, removed with the object.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  private:
    std::filesystem::path path_;
};

// LibreOffice Calc opens each CSV file of `names` in `dir` with its default
// CSV options and saves it as CSV again into `dir`/calc (with `quoteAll`, its
// option "Quote all text cells" set, into `dir`/calc-quoted); false when
// soffice is missing or fails. It runs on a profile of its own, so that runs
// side by side do not share one.
bool haveCalc();
bool resaveThroughCalc(const std::filesystem::path& dir, const std::vector<std::string>& names,
                       bool quoteAll = false);
// Gnumeric's ssconvert does the same into `dir`/gnumeric.
bool haveGnumeric();
bool resaveThroughGnumeric(const std::filesystem::path& dir, const std::vector<std::string>& names);

// ../shared/testdata/<sub> beside the project, if present.
std::optional<std::filesystem::path> sharedTestData(const std::string& sub);

}  // namespace chanmill::test

// Skips the test when the shared real-image folder is absent (a user's clone).
#define REQUIRE_SHARED(var, sub)                                                     \
    const auto var##_opt = ::chanmill::test::sharedTestData(sub);                    \
    if (!var##_opt) GTEST_SKIP() << "../shared/testdata/" sub " is absent; skipped"; \
    const std::filesystem::path var = *var##_opt

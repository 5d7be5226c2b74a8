/*
 * Keeps one loaded image in step with its file over many runs. Opening stores the model, its
 * report and what loading said; a run works on that model in memory. Afterwards the model stays if
 * the run wrote it to the session's own file, and is loaded again if an import ended otherwise. A
 * successful open must come before a run.
 */
#include "driver/ImageSession.h"

#include <sstream>

#include "driver/Options.h"
#include "platform/Platform.h"

namespace chanmill {

namespace {

// Must match kSuccess and kPartlyApplied in driver/Driver.cpp, whose enum is local to that file.
constexpr int kWritten = 0;
constexpr int kWrittenWithoutSome = 5;

}  // namespace

bool ImageSession::open(const std::string& file, std::ostream& err) {
    file_ = file;
    // Dropped first, so a failed open leaves no model of the previous file.
    image_.model.reset();
    platform::InputFile in;
    if (!openImageFile(in, file, err)) return false;
    image_.form = imageFormOf(file);
    image_.report = {};
    std::ostringstream said;
    image_.model = loadImage(in, image_.form, said, image_.report);
    if (!image_.model)
        sayWhatFileIs(file, said, image_.report.unrecognised ? nullptr : &image_.report);
    image_.said = said.str();
    err << image_.said;
    return image_.model != nullptr;
}

bool ImageSession::reload() {
    std::ostringstream ignored;
    return open(file_, ignored);
}

int ImageSession::run(std::span<const std::string_view> args, std::istream& in, std::ostream& out,
                      std::ostream& err, ImportReport* imported) {
    const int code = runLoaded(args, image_, in, out, err, imported);
    const Options options = parseOptions(args.subspan(args.empty() ? 0 : 1)).options;
    wrote_ = false;
    if (options.files.size() < 2) return code;  // an export changes nothing
    const bool wroteOwnFile = (code == kWritten || code == kWrittenWithoutSome) &&
                              !options.dryRun && options.files[1] == file_;
    wrote_ = wroteOwnFile;
    // The file written is the image as loaded now; it reads as sound.
    if (wroteOwnFile) {
        image_.report = {};
        std::ostringstream found;
        reportFound(*image_.model, found);
        image_.said = found.str();
    } else {
        reload();
    }
    return code;
}

}  // namespace chanmill

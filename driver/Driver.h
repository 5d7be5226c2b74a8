#pragma once

#include <iosfwd>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "image/Loader.h"

namespace chanmill {

enum class ImageForm;
struct ImportReport;

// ".ICF" at the end of the name, in any letter case, means a hex clone file;
// so does a name too short to have anything before that ending.
ImageForm imageFormOf(std::string_view name);

namespace platform {
class InputFile;
}
class OutputFile;

// Opens an image file for reading, or says why it cannot be read (missing,
// a folder, a FIFO or device, not allowed).
bool openImageFile(platform::InputFile& file, const std::string& name, std::ostream& err);

// Why `target` could not be saved, after OutputFile failed.
void reportSaveFailure(std::ostream& err, std::string_view target, const OutputFile& file);
// What a save that succeeded did not do (other names keep the old image; the
// folder not synced).
void reportSaveNotes(std::ostream& err, std::string_view target, const OutputFile& file);

// After an image file failed to load as no model's: a CSV or a text given
// in its place is named, with what to do. `damaged`: the loader took it for
// a damaged image (a CSV saved under a .ICF name does that); only a CSV
// table is named then.
void sayWhatFileIs(const std::string& name, std::ostream& err, const LoadReport* damaged = nullptr);

// The whole program: arguments (the first being the program's own name),
// standard input, output and error. Returns the exit code. An import fills
// `imported`, when given, with what it did line by line (the page shows it).
int run(std::span<const std::string_view> args, std::istream& in, std::ostream& out,
        std::ostream& err, ImportReport* imported = nullptr);

// An image as `run` loads it: for a caller that runs the program many times
// on one image (the page), so that it is not read again each time.
struct LoadedImage {
    std::unique_ptr<Radio> model;
    ImageForm form;
    LoadReport report;
    std::string said;  // what loading the file says, the model found last
};

// `run`, with the image file that `args` names first already loaded as
// `image`: the file is not read, the rest is as `run` does it, loading's
// diagnostics being `image.said`. An import changes `image.model` also where
// it writes nothing (a dry run, a refusal under --strict): the caller loads
// the file again then.
int runLoaded(std::span<const std::string_view> args, LoadedImage& image, std::istream& in,
              std::ostream& out, std::ostream& err, ImportReport* imported = nullptr);

}  // namespace chanmill

#pragma once

#include <iosfwd>
#include <span>
#include <string>
#include <string_view>

namespace chanmill {

enum class ImageForm;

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

// The whole program: arguments (the first being the program's own name),
// standard input, output and error. Returns the exit code.
int run(std::span<const std::string_view> args, std::istream& in, std::ostream& out,
        std::ostream& err);

}  // namespace chanmill

#pragma once

#include <iosfwd>
#include <span>
#include <string>
#include <string_view>

namespace chanmill {

enum class ImageForm;
struct ImportReport;

// ".ICF" at the end of the name, in any letter case, means a hex clone file;
// so does a name too short to have anything before that ending.
ImageForm imageFormOf(std::string_view name);

// Opens an image file for reading, or says why it cannot be read (missing,
// a folder, not allowed).
bool openImageFile(std::ifstream& file, const std::string& name, std::ostream& err);

// The whole program: arguments (the first being the program's own name),
// standard input, output and error. Returns the exit code. An import fills
// `imported`, when given, with what it did line by line (the page shows it).
int run(std::span<const std::string_view> args, std::istream& in, std::ostream& out,
        std::ostream& err, ImportReport* imported = nullptr);

}  // namespace chanmill

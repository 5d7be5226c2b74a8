#pragma once
// Reads an image file (hex clone text or raw binary) into a byte image and
// offers it to the recognisers of its form.

#include <cstddef>
#include <iosfwd>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "radio/Radio.h"

namespace chanmill {

inline constexpr std::size_t kMaxImage = 1048576;
inline constexpr std::size_t kMaxHexImage = 0xFFFFF;
inline constexpr std::size_t kMaxHeader = 999;
inline constexpr std::size_t kMaxLine = 1023;

// What loading found wrong in a file it could read all the same: each is
// reported as a warning where it is found.
// Why a hex clone file could not be read, as data beside its diagnostic.
enum class LoadFailure {
    none,
    header,    // header lines longer than any clone file's
    tooLarge,  // data past the largest image
    dataLine,  // a data line that is none (a file cut short in a line, or changed by hand)
};

struct LoadReport {
    int damagedLines = 0;            // data lines with a character that is no hex digit
    bool checkLineMismatch = false;  // a "#CD=" line that does not match the data
    bool checkLineMissing = false;   // no "#CD=" line where the file's form carries one
    bool unrecognised = false;       // read, but no model recognised the image
    LoadFailure failure = LoadFailure::none;
    bool damaged() const { return damagedLines > 0 || checkLineMismatch; }
};

// Decodes a hex clone file into its header text and image bytes; false after
// writing the diagnostic of the first fault.
bool readHexClone(std::istream& file, std::string& header, std::vector<unsigned char>& image,
                  std::ostream& err, LoadReport& report);

std::unique_ptr<Radio> loadImage(std::istream& file, ImageForm form, std::ostream& err);
std::unique_ptr<Radio> loadImage(std::istream& file, ImageForm form, std::ostream& err,
                                 LoadReport& report);

// The model's display name and the comment its image keeps now, without the
// blanks that fill its room.
struct FoundModel {
    std::string name;
    std::string comment;
};
FoundModel foundModel(Radio& model);

// "=== <model> ('<comment>') found ===" for the model as it is now.
void reportFound(Radio& model, std::ostream& err);

// Offers an image to the models of `form`, in the registry's order: each
// tests the exact length, the model code of a hex clone file and its own
// further test. Reports the model found.
std::unique_ptr<Radio> recognise(std::string_view header, ImageBytes image, ImageForm form,
                                 std::ostream& err);

}  // namespace chanmill

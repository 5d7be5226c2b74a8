#pragma once
// The command line's options, GNU style: they begin with "--" (a few also have
// a one-letter form) and may stand anywhere among the file names, until "--"
// ends them; every word after it (a comment or file name beginning with "-")
// is taken as it is. Any other word beginning with "-" names an option, and
// one that names none is an error: a mistyped option must not become a file
// name or the comment stored in the image. "-" alone is a name.
//
// Adding an option: one field below, one entry in the table of Options.cpp,
// one line in the help text (diagnostics/Program.cpp).

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "lists/Lists.h"

namespace chanmill {

enum class ExportFormat { radio, generic };

struct Options {
    bool help = false;
    bool version = false;
    bool dryRun = false;        // import: report what would change, write nothing
    bool strict = false;        // import: a refused line writes nothing (exit code 4)
    bool eraseMissing = false;  // import: the CSV is the whole memory
    ExportFormat format = ExportFormat::radio;  // export: the model's table or the generic layout
    std::string_view readPort;                  // read the radio on this port into the file
    std::string_view writePort;                 // write the file into the radio on this port
    std::string_view radio;                     // read this radio over CI-V ("IC-9700")
    unsigned civAddress = 0;                    // its CI-V address; 0: the radio's own
    uint32_t baud = 0;                          // its CI-V speed; 0: found
    bool ignoreRevision = false;  // write although the radio states another memory revision
    bool verbose = false;         // every repeated diagnostic, not only the first of a kind
    bool quiet = false;           // no banner and no progress lines; errors and warnings stay
    bool force = false;           // import: write the new image over a file that is no image
    // The list the CSV is: none given, the channels, or the list its header names.
    std::optional<ListKind> list;
    // A repeater list loaded into channels: the first channel it fills.
    std::optional<uint32_t> at;
    std::vector<std::string_view> files;  // old image, new image, comment: as given
};

struct OptionEntry {
    std::string_view name;       // "--help"
    std::string_view shortName;  // "-h", or empty
    bool takesValue;             // "--name=value" or "--name value"
    // Stores the option (and its value) in the options; false when the value is invalid.
    bool (*apply)(Options& options, std::string_view value);
    const char* values = nullptr;  // what a value option takes, in words
};

// The program's options.
std::span<const OptionEntry> optionTable();

enum class OptionError { none, unknown, missingValue, invalidValue };

struct ParsedOptions {
    Options options;
    OptionError error = OptionError::none;
    std::string_view option;       // the option of the error, as written
    std::string_view value;        // and its refused value
    const char* values = nullptr;  // what that option takes, in words
};

// `args` without the program's own name.
ParsedOptions parseOptions(std::span<const std::string_view> args,
                           std::span<const OptionEntry> table = optionTable());

}  // namespace chanmill

/*
 * Turns the command line's words into an Options value by way of a table. parseOptions walks the
 * words from left to right, find matches a word to an entry and splits off a value after '=', and
 * the entry's apply function checks and stores it. The first error ends the walk; the result then
 * names the error and still holds the options stored before it. File names, ports and the radio
 * name are kept as views, so the argument text must outlive the result.
 */
#include "driver/Options.h"

#include <string>

#include "text/CsvText.h"

namespace chanmill {

namespace {

bool setFormat(Options& o, std::string_view value) {
    if (value == "radio") {
        o.format = ExportFormat::radio;
    } else if (value == "chirp") {
        // The word "chirp" selects the generic layout. The match is case-sensitive, and a refused
        // word leaves the format as it was.
        o.format = ExportFormat::generic;
    } else {
        return false;
    }
    return true;
}

// One or two hexadecimal digits; 00 is everyone's, E0 the controller's.
bool setCivAddress(Options& o, std::string_view value) {
    unsigned address = 0;
    if (value.empty() || value.size() > 2) return false;
    for (const char c : value) {
        const int digit = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                                 : -1;
        if (digit < 0) return false;
        // Each digit moves the earlier one up four bits: "A4" gives 10, then 10 * 16 + 4 = 164.
        // Two digits at most keep the value within 255.
        address = address << 4 | static_cast<unsigned>(digit);
    }
    // Zero must stay out for a second reason: in Options it means that no address was given.
    if (address == 0x00 || address >= 0xE0) return false;
    o.civAddress = address;
    return true;
}

bool setBaud(Options& o, std::string_view value) {
    for (const uint32_t baud : {4800u, 9600u, 19200u, 38400u, 57600u, 115200u}) {
        // Comparing text instead of parsing a number refuses "09600" and "9600x" and leaves no
        // overflow to handle.
        if (value == std::to_string(baud)) {
            o.baud = baud;
            return true;
        }
    }
    return false;
}

bool setList(Options& o, std::string_view value) {
    // An unknown name leaves the list empty, even if an earlier --list had set it.
    o.list = listKindNamed(value);
    return o.list.has_value();
}

bool setAt(Options& o, std::string_view value) {
    // A view need not end in a NUL, but readNumberUpTo is given a C text; the copy supplies the
    // terminator.
    const std::string text(value);
    uint32_t channel = 0;
    if (text.empty() || !readNumberUpTo(text.c_str(), 0xFFFFFFFF, channel)) return false;
    o.at = channel;
    return true;
}

constexpr const char* kPort = "a serial port, such as /dev/ttyUSB0 or COM3";

// The lambdas of plain switches return the assigned true, so they cannot fail. Those for ports and
// the radio name return false for an empty value, as in "--radio=".
constexpr OptionEntry kOptions[] = {
    {"--help", "-h", false, [](Options& o, std::string_view) { return o.help = true; }},
    {"--version", "", false, [](Options& o, std::string_view) { return o.version = true; }},
    {"--dry-run", "", false, [](Options& o, std::string_view) { return o.dryRun = true; }},
    {"--strict", "", false, [](Options& o, std::string_view) { return o.strict = true; }},
    {"--format", "", true, setFormat, "radio or chirp"},
    {"--erase-missing", "", false,
     [](Options& o, std::string_view) { return o.eraseMissing = true; }},
    {"--read-radio", "", true,
     [](Options& o, std::string_view port) { return !(o.readPort = port).empty(); }, kPort},
    {"--write-radio", "", true,
     [](Options& o, std::string_view port) { return !(o.writePort = port).empty(); }, kPort},
    {"--ignore-revision", "", false,
     [](Options& o, std::string_view) { return o.ignoreRevision = true; }},
    {"--verbose", "", false, [](Options& o, std::string_view) { return o.verbose = true; }},
    {"--radio", "", true,
     [](Options& o, std::string_view name) { return !(o.radio = name).empty(); },
     "IC-9700, IC-9700-SAT, IC-7100, IC-7300 or IC-705"},
    {"--civ-address", "", true, setCivAddress, "a CI-V address in hexadecimal, 01 to DF"},
    {"--baud", "", true, setBaud, "4800, 9600, 19200, 38400, 57600 or 115200"},
    {"--list", "", true, setList, kListNames},
    {"--at", "", true, setAt, "a channel number"},
    {"--quiet", "-q", false, [](Options& o, std::string_view) { return o.quiet = true; }},
    {"--force", "", false, [](Options& o, std::string_view) { return o.force = true; }},
};

// The entry a word names, and the value written into it after '='.
const OptionEntry* find(std::span<const OptionEntry> table, std::string_view word,
                        std::string_view& value, bool& hasValue) {
    for (const OptionEntry& entry : table) {
        if (word == entry.name || (!entry.shortName.empty() && word == entry.shortName)) {
            hasValue = false;
            return &entry;
        }
        // "--baud=9600" has its '=' at index 6, the length of the name, and its value from index
        // 7. The size test comes first so that this index exists. A switch written with a value,
        // such as "--help=x", matches nothing and ends up as an unknown option.
        if (entry.takesValue && word.size() > entry.name.size() && word.starts_with(entry.name) &&
            word[entry.name.size()] == '=') {
            value = word.substr(entry.name.size() + 1);
            hasValue = true;
            return &entry;
        }
    }
    return nullptr;
}

}  // namespace

std::span<const OptionEntry> optionTable() { return kOptions; }

ParsedOptions parseOptions(std::span<const std::string_view> args,
                           std::span<const OptionEntry> table) {
    ParsedOptions parsed;
    auto fail = [&parsed](OptionError error, std::string_view option, std::string_view value) {
        parsed.error = error;
        parsed.option = option;
        parsed.value = value;
        return parsed;
    };
    for (std::size_t next = 0; next < args.size();) {
        const std::string_view word = args[next++];
        if (word == "--") {
            parsed.options.files.insert(parsed.options.files.end(),
                                        args.begin() + static_cast<std::ptrdiff_t>(next),
                                        args.end());
            break;
        }
        // The size test also keeps an empty word from being indexed; it is stored as a file name.
        if (word.size() < 2 || word[0] != '-') {
            parsed.options.files.push_back(word);
            continue;
        }
        std::string_view value;
        bool hasValue = false;
        const OptionEntry* entry = find(table, word, value, hasValue);
        if (entry == nullptr) return fail(OptionError::unknown, word, {});
        // Set before the checks below, so that a missing and an invalid value both come with the
        // hint.
        parsed.values = entry->values;
        if (entry->takesValue && !hasValue) {
            // The next word is taken whatever it looks like: "--at --quiet" hands "--quiet" to
            // setAt, which has to refuse it.
            if (next == args.size()) return fail(OptionError::missingValue, word, {});
            value = args[next++];
        }
        if (!entry->apply(parsed.options, value))
            return fail(OptionError::invalidValue, entry->name, value);
    }
    return parsed;
}

}  // namespace chanmill

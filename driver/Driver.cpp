#include "driver/Driver.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "csv/CsvEngine.h"
#include "csv/CsvLines.h"
#include "csv/GenericCsv.h"
#include "diagnostics/Diagnostics.h"
#include "driver/Cable.h"
#include "driver/ChangeReport.h"
#include "driver/Options.h"
#include "image/ImageWriter.h"
#include "image/Loader.h"
#include "lists/IntoChannels.h"
#include "lists/Lists.h"
#include "platform/OutputFile.h"
#include "platform/Platform.h"

namespace chanmill {

namespace {

// These values are what the caller of the program sees. A damaged image under --strict gives
// kFailure, while kRefused stands for CSV lines that were refused.
enum ExitCode {
    kSuccess = 0,
    kUsage = 1,
    kFailure = 2,
    kParameters = 3,
    kRefused = 4,        // --strict: nothing written
    kPartlyApplied = 5,  // written without the refused lines
};

}  // namespace

bool openImageFile(platform::InputFile& file, const std::string& name, std::ostream& err) {
    const platform::OpenFailure failure = file.open(name);
    if (failure == platform::OpenFailure::none) return true;
    const std::string reason = platform::lastErrorText();
    if (failure == platform::OpenFailure::notFound) {
        diag::fileNotFound(err, name);
    } else if (failure == platform::OpenFailure::folder) {
        diag::inputIsFolder(err, name);
    } else if (failure == platform::OpenFailure::notAFile) {
        diag::unableToRead(err, name);
        diag::inputNotAFile(err, file.kind());
    } else {
        diag::unableToRead(err, name);
        diag::systemReason(err, reason);
    }
    return false;
}

void reportSaveFailure(std::ostream& err, std::string_view target, const OutputFile& file) {
    const SaveFailure& f = file.failure();
    diag::unableToWrite(err, target);
    switch (f.kind) {
        case SaveFailure::Kind::system:
            diag::systemReason(err, f.reason);
            break;
        case SaveFailure::Kind::noNewFile:
            diag::folderReason(err, f.where, f.reason);
            break;
        case SaveFailure::Kind::foreignLink:
            diag::foreignLink(err, f.where, f.folder, f.owner);
            break;
        case SaveFailure::Kind::notAFile:
            diag::targetNotAFile(err, f.what);
            break;
        case SaveFailure::Kind::nameTooLong:
            diag::nameTooLong(err, f.length, f.folder, f.most);
            break;
    }
}

void reportSaveNotes(std::ostream& err, std::string_view target, const OutputFile& file) {
    if (file.otherNames() > 0) diag::otherNamesKeepOldImage(err, target, file.otherNames());
    if (!file.folderSyncFailure().empty()) diag::folderNotSynced(err, file.folderSyncFailure());
}

ImageForm imageFormOf(std::string_view name) {
    // A name of four characters or fewer, even "a.im", counts as a hex clone; this also keeps the
    // subtraction below from wrapping around.
    if (name.size() <= 4) return ImageForm::hexClone;
    const std::string_view ending = name.substr(name.size() - 4);
    const char* expected = ".ICF";
    for (std::size_t i = 0; i < 4; ++i) {
        // std::toupper needs a value in the range of unsigned char; a plain char from a non-ASCII
        // name may be negative.
        if (std::toupper(static_cast<unsigned char>(ending[i])) != expected[i])
            return ImageForm::binary;
    }
    return ImageForm::hexClone;
}

namespace {

// Printable text in UTF-8, lines and tabs, as far as `start` goes (it may
// end inside a character).
bool isText(std::string_view start) {
    for (std::size_t i = 0; i < start.size();) {
        const auto c = static_cast<unsigned char>(start[i]);
        if (c < 0x80) {
            if ((c < 0x20 && c != '\t' && c != '\r' && c != '\n') || c == 0x7F) return false;
            ++i;
            continue;
        }
        const std::size_t more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
        if (c < 0xC2 || c >= 0xF5) return false;
        for (std::size_t k = 1; k <= more && i + k < start.size(); ++k) {
            if ((static_cast<unsigned char>(start[i + k]) & 0xC0) != 0x80) return false;
        }
        i += more + 1;
    }
    return !start.empty();
}

bool startsUtf16(std::string_view start) {
    return start.starts_with("\xFF\xFE") || start.starts_with("\xFE\xFF");
}

// The characters of a UTF-16 text after its byte-order mark, those beyond
// ASCII as '?': enough to tell a table from another text.
std::string asciiOfUtf16(std::string_view start) {
    const std::size_t low = start[0] == '\xFF' ? 0 : 1;
    std::string text;
    for (std::size_t i = 2; i + 1 < start.size(); i += 2)
        text += start[i + 1 - low] == '\0' ? start[i + low] : '?';
    return text;
}

// What a file that is no image chanmill reads looks like, from its first
// bytes: a CSV table (also in UTF-16, as PowerShell's '>' writes it), a
// text, a document; null for anything else.
const char* textKindOf(std::string_view start) {
    if (startsUtf16(start)) return textKindOf(asciiOfUtf16(start));
    if (const char* kind = documentKind(start)) return kind;
    if (!isText(start)) return nullptr;
    const std::string_view first = start.substr(0, start.find_first_of("\r\n"));
    const bool modelCode = first.size() == 8 && std::all_of(first.begin(), first.end(), [](char c) {
                               return c >= '0' && c <= '9';
                           });
    if (modelCode) return nullptr;  // a hex clone file: the loader said what is wrong with it
    return first.find_first_of(",;\t") != std::string_view::npos ? diag::kCsvTable : "a text file";
}

// The first bytes of the file `name`; false when it does not open.
bool startOf(const std::string& name, std::string& start) {
    platform::InputFile file;
    if (file.open(name) != platform::OpenFailure::none) return false;
    start.assign(4096, '\0');
    file.read(start.data(), static_cast<std::streamsize>(start.size()));
    start.resize(static_cast<std::size_t>(file.gcount()));
    return true;
}

bool loadsAs(const std::string& name, ImageForm form) {
    platform::InputFile file;
    std::ostringstream ignored;
    return file.open(name) == platform::OpenFailure::none && loadImage(file, form, ignored);
}

// What the file the new image would replace looks like, when it is no image
// chanmill reads (in either form): the new image is not written over it.
// Null when there is nothing to lose (no file, an empty one) or the save
// says why it cannot replace it (a device, a folder).
const char* replacedKind(const std::string& target) {
    std::string start;
    if (!startOf(target, start) || start.empty()) return nullptr;
    if (loadsAs(target, ImageForm::hexClone) || loadsAs(target, ImageForm::binary)) return nullptr;
    const char* kind = textKindOf(start);
    return kind != nullptr ? kind : "a file that chanmill does not read as a radio image";
}

std::string exportText(Radio& model) {
    std::ostringstream csv, ignored;
    exportCsv(model, csv, ignored);
    return csv.str();
}

// What an import did, whatever the table: whether the CSV could be applied,
// the lines refused, and for --dry-run what it changes.
struct Applied {
    bool usable = false;
    bool misused = false;  // an option that does not fit the CSV (exit code 3)
    int refused = 0;
    std::string changes;
};

// A channel CSV, or a repeater list loaded into channels (`repeaters`).
Applied importChannels(Radio& model, std::string& header, CsvLines& lines, const Options& options,
                       bool repeaters, std::ostream& err, ImportReport& report) {
    const std::string before = options.dryRun ? exportText(model) : std::string();
    Applied applied;
    const ImportOptions importOptions{.eraseMissing = options.eraseMissing,
                                      .strict = options.strict,
                                      .netChanges = options.dryRun};
    applied.usable = repeaters ? lists::importRepeatersIntoChannels(
                                     model, header, lines, err, importOptions, options.at, report)
                               : importChannelCsv(model, header, lines, err, importOptions, report);
    applied.refused = report.refused;
    if (applied.usable && options.dryRun) {
        std::ostringstream changes;
        reportChanges(changes, before, exportText(model), report, model.firstChannelNumber());
        applied.changes = changes.str();
    }
    return applied;
}

// A list beside the channels: its lines' outcomes go into `report` as a
// channel import's do (without channels).
Applied importOtherList(Radio& model, ListKind kind, std::string& header, CsvLines& lines,
                        const Options& options, std::ostream& err, ImportReport& report) {
    ListOutcome outcome;
    Applied applied;
    applied.usable =
        importList(model, kind, header, lines, err,
                   {.eraseMissing = options.eraseMissing, .strict = options.strict}, outcome);
    applied.refused = outcome.refused;
    applied.changes = std::move(outcome.changes);
    report = std::move(outcome.lines);
    return applied;
}

// The table the CSV is: the list --list names, else the one its header is
// the header of, else the channels.
Applied applyCsv(Radio& model, const Options& options, std::istream& in, std::ostream& err,
                 ImportReport& report) {
    CsvLines lines(in);
    std::string header;
    if (!readCsvHeader(lines, header, err)) return {};
    const ListKind named = listOfHeader(header);
    const ListKind kind = options.list.value_or(named);
    const bool repeatersIntoChannels = kind == ListKind::channels && named == ListKind::repeaters;
    if (options.at && !repeatersIntoChannels) {
        diag::optionsConflict(err, "--at",
                              "applies to a repeater list loaded into channels "
                              "(--list=channels and a repeater-list CSV)");
        Applied misused;
        misused.misused = true;
        return misused;
    }
    if (kind == ListKind::channels)
        return importChannels(model, header, lines, options, repeatersIntoChannels, err, report);
    return importOtherList(model, kind, header, lines, options, err, report);
}

// The dry run's line for a comment the new image would change.
std::string commentChange(Radio& model, const Comment& comment) {
    if (!comment) return {};
    CommentBuffer stored{};
    model.getModelName(stored);
    std::string_view old(stored.data());
    while (!old.empty() && old.back() == ' ') old.remove_suffix(1);
    if (old == *comment) return {};
    return "Comment: '" + diag::shown(old) + "' -> '" + diag::shown(*comment) + "'\n";
}

int importInto(Radio& model, std::span<const std::string_view> args, ImageForm form,
               const Options& options, const LoadReport& loaded, std::istream& in,
               std::ostream& out, std::ostream& err, ImportReport& report) {
    const Comment comment = args.size() == 4 ? Comment(args[3]) : std::nullopt;
    if (comment && !std::all_of(comment->begin(), comment->end(),
                                [](char c) { return c >= ' ' && c <= '~'; })) {
        diag::commentNotStorable(err, *comment);
        return kFailure;
    }
    if (comment && model.refusesComment()) {
        CommentBuffer stored{};
        diag::commentNotKept(err, *comment, model.getModelName(stored));
        return kFailure;
    }
    const std::string target(args[2]);
    // A CSV named as the new image is the user's file, not one to replace;
    // the source, named again, has just loaded as an image.
    if (!options.dryRun && !options.force && target != args[1]) {
        if (const char* kind = replacedKind(target)) {
            diag::notAnImage(err, target, kind, args[1]);
            return kFailure;
        }
    }
    const std::vector<unsigned char> oldImage(model.image().begin(), model.image().end());
    const std::string oldHeader(model.headerText());
    const Applied applied = applyCsv(model, options, in, err, report);
    if (applied.misused) return kParameters;
    if (!applied.usable) {
        diag::unableToLoadStdin(err);
        return kFailure;
    }
    if (options.dryRun) {
        out << applied.changes << commentChange(model, comment);
        out.flush();
        diag::nothingWritten(err);
    }
    if (options.strict && applied.refused > 0) {
        diag::refusedStrictly(err, applied.refused);
        return kRefused;
    }
    const int result = applied.refused > 0 ? kPartlyApplied : kSuccess;
    if (options.dryRun) return out ? result : kFailure;
    OutputFile file;
    if (!file.open(target) || !writeImage(model, file, form, comment, err)) {
        reportSaveFailure(err, target, file);
        return kFailure;
    }
    reportSaveNotes(err, target, file);
    const bool same =
        std::equal(oldImage.begin(), oldImage.end(), model.image().begin(), model.image().end()) &&
        oldHeader == model.headerText();
    if (same) diag::nothingChanged(err);
    // The form follows the input; a name that says otherwise misleads the next reading.
    if (imageFormOf(target) != form)
        diag::nameDoesNotMatchForm(err, target, form == ImageForm::hexClone);
    // A fresh check line must not pass damaged data off as sound.
    if (loaded.checkLineMismatch && form == ImageForm::hexClone &&
        writesCheckLine(model.image().size()))
        diag::checkLineRenewed(err);
    // "Nothing changed" holds for the memory; the file itself gains a line.
    if (loaded.checkLineMissing && form == ImageForm::hexClone) diag::checkLineAdded(err);
    if (applied.refused > 0) diag::linesRefused(err, applied.refused);
    return result;
}

int exportTable(Radio& model, const Options& options, std::ostream& out, std::ostream& err) {
    const ListKind kind = options.list.value_or(ListKind::channels);
    if (kind != ListKind::channels) {
        if (!exportList(model, kind, out, err)) return kFailure;
    }
    int left = 0;
    if (kind == ListKind::channels && options.format == ExportFormat::generic) {
        left = exportGenericCsv(model, out, err);
    } else if (kind == ListKind::channels) {
        exportCsv(model, out, err);
    }
    if (!out) {
        diag::unableToWrite(err, "stdout");
        return kFailure;
    }
    return left > 0 ? kPartlyApplied : kSuccess;
}

bool load(const std::string& source, LoadedImage& image, std::ostream& err) {
    platform::InputFile file;
    if (!openImageFile(file, source, err)) return false;
    image.form = imageFormOf(source);
    image.model = loadImage(file, image.form, err, image.report);
    return image.model != nullptr;
}

// The whole program; `kept`, when not null, is the image the first file
// names, already loaded; `imported`, when not null, receives what an import
// did line by line.
int runWith(std::span<const std::string_view> argv, LoadedImage* kept, std::istream& in,
            std::ostream& out, std::ostream& err, ImportReport* imported) {
    const ParsedOptions parsed = argv.empty() ? ParsedOptions{} : parseOptions(argv.subspan(1));
    const Options& options = parsed.options;
    // Help and version answer on standard output, without the banner on standard error.
    const bool asked = parsed.error == OptionError::none;
    if (asked && options.help) {
        diag::help(out);
        return out ? kSuccess : kFailure;
    }
    if (asked && options.version) {
        diag::version(out);
        return out ? kSuccess : kFailure;
    }
    diag::setQuiet(err, options.quiet);
    diag::banner(err);
    diag::setVerbose(err, options.verbose);
    if (parsed.error == OptionError::unknown) {
        diag::unknownOption(err, parsed.option);
        return kParameters;
    }
    if (parsed.error != OptionError::none) {
        diag::badOption(err, parsed.option, parsed.value, parsed.error == OptionError::missingValue,
                        parsed.values);
        return kParameters;
    }
    if (!options.readPort.empty() || !options.writePort.empty()) return runCable(options, out, err);
    if (!options.radio.empty() || options.civAddress != 0 || options.baud != 0) {
        diag::cableParameters(err,
                              !options.radio.empty() ? "--radio"
                              : options.baud != 0    ? "--baud"
                                                     : "--civ-address",
                              "applies to --read-radio and --write-radio");
        return kParameters;
    }
    if (options.format == ExportFormat::generic && options.list &&
        *options.list != ListKind::channels) {
        diag::optionsConflict(err, "--format=chirp", "is a layout of the channels, not of --list");
        return kParameters;
    }
    // The program's name and the file names: the argument list without options.
    std::vector<std::string_view> args;
    if (!argv.empty()) args.push_back(argv.front());
    args.insert(args.end(), options.files.begin(), options.files.end());
    if (args.empty() || args.size() > 4) {
        diag::tooManyParameters(err);
        return kParameters;
    }
    if (args.size() == 1) {
        diag::usage(err);
        return kUsage;
    }
    LoadedImage opened;
    if (kept == nullptr && !load(std::string(args[1]), opened, err)) {
        sayWhatFileIs(std::string(args[1]), err,
                      opened.report.unrecognised ? nullptr : &opened.report);
        return kFailure;
    }
    if (kept != nullptr) err << kept->said;
    LoadedImage& image = kept != nullptr ? *kept : opened;
    Radio* const model = image.model.get();
    const ImageForm form = image.form;
    const LoadReport& loaded = image.report;
    if (options.strict && loaded.damaged()) {
        diag::damagedRefused(err);
        return kFailure;
    }

    if (args.size() >= 3) {
        if (&in == &std::cin && platform::standardInputIsFolder()) {
            diag::standardInputIsFolder(err);
            return kFailure;
        }
        if (&in == &std::cin && platform::standardInputIsTerminal())
            diag::readingCsvFromTerminal(err);
        ImportReport report;
        return importInto(*model, args, form, options, loaded, in, out, err,
                          imported != nullptr ? *imported : report);
    }
    return exportTable(*model, options, out, err);
}

}  // namespace

void sayWhatFileIs(const std::string& name, std::ostream& err, const LoadReport* damaged) {
    std::string start;
    if (!startOf(name, start)) return;
    const char* kind = textKindOf(start);
    if (kind == nullptr || (damaged != nullptr && std::strcmp(kind, diag::kCsvTable) != 0)) return;
    // The data-line diagnostic ends without a line end.
    if (damaged != nullptr && damaged->failure == LoadFailure::dataLine) err << '\n';
    diag::imageLooksLike(err, name, kind);
}

int run(std::span<const std::string_view> args, std::istream& in, std::ostream& out,
        std::ostream& err, ImportReport* imported) {
    return runWith(args, nullptr, in, out, err, imported);
}

int runLoaded(std::span<const std::string_view> args, LoadedImage& image, std::istream& in,
              std::ostream& out, std::ostream& err, ImportReport* imported) {
    return runWith(args, &image, in, out, err, imported);
}

}  // namespace chanmill

#include "driver/Driver.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "csv/GenericCsv.h"
#include "driver/Cable.h"
#include "driver/ChangeReport.h"
#include "driver/ImageWriter.h"
#include "driver/Loader.h"
#include "driver/Options.h"
#include "driver/OutputFile.h"
#include "driver/Platform.h"
#include "radio/Diagnostics.h"

namespace chanmill {

namespace {

enum ExitCode {
    kSuccess = 0,
    kUsage = 1,
    kFailure = 2,
    kParameters = 3,
    kRefused = 4,        // --strict: nothing written
    kPartlyApplied = 5,  // written without the refused lines
};

}  // namespace

bool openImageFile(std::ifstream& file, const std::string& name, std::ostream& err) {
    const platform::OpenFailure failure = platform::openForReading(file, name);
    if (failure == platform::OpenFailure::none) return true;
    const std::string reason = platform::lastErrorText();
    if (failure == platform::OpenFailure::notFound) {
        diag::fileNotFound(err, name);
    } else if (failure == platform::OpenFailure::folder) {
        diag::inputIsFolder(err, name);
    } else {
        diag::unableToRead(err, name);
        diag::systemReason(err, reason);
    }
    return false;
}

ImageForm imageFormOf(std::string_view name) {
    if (name.size() <= 4) return ImageForm::hexClone;
    const std::string_view ending = name.substr(name.size() - 4);
    const char* expected = ".ICF";
    for (std::size_t i = 0; i < 4; ++i) {
        if (std::toupper(static_cast<unsigned char>(ending[i])) != expected[i])
            return ImageForm::binary;
    }
    return ImageForm::hexClone;
}

namespace {

std::string exportText(Radio& model) {
    std::ostringstream csv, ignored;
    model.exportCsv(csv, ignored);
    return csv.str();
}

int importInto(Radio& model, std::span<const std::string_view> args, ImageForm form,
               const Options& options, const LoadReport& loaded, std::istream& in,
               std::ostream& out, std::ostream& err) {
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
    const std::string before = options.dryRun ? exportText(model) : std::string();
    ImportReport report;
    if (!model.importCsv(in, err, {.eraseMissing = options.eraseMissing, .strict = options.strict},
                         report)) {
        diag::unableToLoadStdin(err);
        return kFailure;
    }
    if (options.dryRun) {
        reportChanges(out, before, exportText(model), report, model.firstChannelNumber());
        diag::nothingWritten(err);
    }
    if (options.strict && report.refused > 0) {
        diag::refusedStrictly(err, report.refused);
        return kRefused;
    }
    const int applied = report.refused > 0 ? kPartlyApplied : kSuccess;
    if (options.dryRun) return out ? applied : kFailure;
    const std::string target(args[2]);
    OutputFile file;
    if (!file.open(target) || !model.writeImage(file, form, comment, err)) {
        diag::unableToWrite(err, target);
        if (file.refusingFolder().empty()) {
            diag::systemReason(err, file.errorText());
        } else {
            diag::folderReason(err, file.refusingFolder(), file.errorText());
        }
        return kFailure;
    }
    // The form follows the input; a name that says otherwise misleads the next reading.
    if (imageFormOf(target) != form)
        diag::nameDoesNotMatchForm(err, target, form == ImageForm::hexClone);
    // A fresh check line must not pass damaged data off as sound.
    if (loaded.checkLineMismatch && form == ImageForm::hexClone &&
        writesCheckLine(model.image().size()))
        diag::checkLineRenewed(err);
    if (report.refused > 0) diag::linesRefused(err, report.refused);
    return applied;
}

bool load(const std::string& source, LoadedImage& image, std::ostream& err) {
    std::ifstream file;
    if (!openImageFile(file, source, err)) return false;
    image.form = imageFormOf(source);
    image.model = loadImage(file, image.form, err, image.report);
    return image.model != nullptr;
}

// The whole program; `kept`, when not null, is the image the first file
// names, already loaded.
int runWith(std::span<const std::string_view> argv, LoadedImage* kept, std::istream& in,
            std::ostream& out, std::ostream& err) {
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
    if (kept == nullptr && !load(std::string(args[1]), opened, err)) return kFailure;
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
        if (&in == &std::cin && platform::standardInputIsTerminal())
            diag::readingCsvFromTerminal(err);
        return importInto(*model, args, form, options, loaded, in, out, err);
    }
    if (options.format == ExportFormat::generic) {
        exportGenericCsv(*model, out, err);
    } else {
        model->exportCsv(out, err);
    }
    if (!out) {
        diag::unableToWrite(err, "stdout");
        return kFailure;
    }
    return kSuccess;
}

}  // namespace

int run(std::span<const std::string_view> args, std::istream& in, std::ostream& out,
        std::ostream& err) {
    return runWith(args, nullptr, in, out, err);
}

int runLoaded(std::span<const std::string_view> args, LoadedImage& image, std::istream& in,
              std::ostream& out, std::ostream& err) {
    return runWith(args, &image, in, out, err);
}

}  // namespace chanmill

#include "driver/Driver.h"

#include <cctype>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "driver/Loader.h"
#include "driver/Options.h"
#include "driver/OutputFile.h"
#include "driver/Platform.h"
#include "radio/Diagnostics.h"

namespace chanmill {

namespace {

enum ExitCode { kSuccess = 0, kUsage = 1, kFailure = 2, kParameters = 3 };

}  // namespace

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

int importInto(Radio& model, std::span<const std::string_view> args, ImageForm form,
               std::istream& in, std::ostream& err) {
    if (!model.importCsv(in, err)) {
        diag::unableToLoadStdin(err);
        return kFailure;
    }
    const std::string target(args[2]);
    OutputFile file;
    const Comment comment = args.size() == 4 ? Comment(args[3]) : std::nullopt;
    if (!file.open(target) || !model.writeImage(file, form, comment, err)) {
        diag::unableToWrite(err, target);
        return kFailure;
    }
    return kSuccess;
}

}  // namespace

int run(std::span<const std::string_view> argv, std::istream& in, std::ostream& out,
        std::ostream& err) {
    const ParsedOptions parsed = argv.empty() ? ParsedOptions{} : parseOptions(argv.subspan(1));
    const Options& options = parsed.options;
    // Help and version answer on standard output, without the banner on standard error.
    const bool asked = parsed.error == OptionError::none;
    if (asked && options.help) {
        diag::help(out);
        return out ? kSuccess : kFailure;
    }
    if (asked && options.version) {
        diag::banner(out);
        return out ? kSuccess : kFailure;
    }
    diag::banner(err);
    if (parsed.error != OptionError::none) {
        diag::badOption(err, parsed.option, parsed.value,
                        parsed.error == OptionError::missingValue);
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
    const std::string source(args[1]);
    std::ifstream file;
    if (!platform::openForReading(file, source)) {
        diag::fileNotFound(err, source);
        return kFailure;
    }
    const ImageForm form = imageFormOf(source);
    std::unique_ptr<Radio> model = loadImage(file, form, err);
    file.close();
    if (!model) return kFailure;

    if (args.size() >= 3) return importInto(*model, args, form, in, err);
    model->exportCsv(out, err);
    if (!out) {
        diag::unableToWrite(err, "stdout");
        return kFailure;
    }
    return kSuccess;
}

}  // namespace chanmill

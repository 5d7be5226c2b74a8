#include "driver/Driver.h"

#include <cctype>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "csv/GenericCsv.h"
#include "driver/Loader.h"
#include "driver/OutputFile.h"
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

enum class ExportFormat { radio, generic };

// Takes the --format options that stand before the file names out of `args`;
// false for an unknown option. (The option parser will take this over.)
bool takeFormatOption(std::vector<std::string_view>& args, ExportFormat& format,
                      std::ostream& err) {
    while (args.size() > 1 && args[1].starts_with("--format")) {
        if (args[1] == "--format=chirp") {
            format = ExportFormat::generic;
        } else if (args[1] == "--format=radio") {
            format = ExportFormat::radio;
        } else {
            diag::unknownFormat(err, args[1]);
            return false;
        }
        args.erase(args.begin() + 1);
    }
    return true;
}

}  // namespace

int run(std::span<const std::string_view> given, std::istream& in, std::ostream& out,
        std::ostream& err) {
    diag::banner(err);
    std::vector<std::string_view> args(given.begin(), given.end());
    ExportFormat format = ExportFormat::radio;
    if (!takeFormatOption(args, format, err)) return kParameters;
    if (args.empty() || args.size() > 4) {
        diag::tooManyParameters(err);
        return kParameters;
    }
    if (args.size() == 1) {
        diag::usage(err);
        return kUsage;
    }
    const std::string source(args[1]);
    std::ifstream file(source, std::ios::binary);
    if (!file.is_open()) {
        diag::fileNotFound(err, source);
        return kFailure;
    }
    const ImageForm form = imageFormOf(source);
    std::unique_ptr<Radio> model = loadImage(file, form, err);
    file.close();
    if (!model) return kFailure;

    if (args.size() >= 3) return importInto(*model, args, form, in, err);
    if (format == ExportFormat::generic) {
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

}  // namespace chanmill

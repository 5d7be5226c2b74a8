// Load, export, import and write of each model's image, in memory: the real
// image of ../shared/testdata/real where one is there, otherwise an image
// built with every channel in use.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <set>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "csv/CsvEngine.h"
#include "driver/Driver.h"
#include "image/ImageWriter.h"
#include "image/Loader.h"
#include "models/Registry.h"
#include "platform/ImageSink.h"
#include "radio/Radio.h"

namespace chanmill {

namespace {

// Takes and counts bytes, keeps none.
class NullBuffer : public std::streambuf {
  protected:
    // A streambuf that returns eof here makes its stream go bad; not_eof turns c into some other
    // value even when c itself is eof, so writing never fails.
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

// Takes what writeImage sends, so that the write is timed without a disk. After the call text
// holds the whole file.
class MemorySink : public ImageSink {
  public:
    bool write(const void* bytes, std::size_t length) override {
        text.append(static_cast<const char*>(bytes), length);
        return true;
    }
    bool finish() override { return true; }
    std::string text;
};

NullBuffer nullBuffer;
// Keeps a pointer to nullBuffer and so stands after it: objects of one file are constructed in
// order and destroyed in reverse.
std::ostream nowhere(&nullBuffer);

struct Subject {
    std::string name;
    ImageForm form;
    std::string file;  // the image file's bytes
};

// Wraps the bytes in a new stream at each call, so every load starts at the first byte. The result
// can be null.
std::unique_ptr<Radio> load(const Subject& s) {
    std::istringstream in(s.file);
    return loadImage(in, s.form, nowhere);
}

std::string exported(Radio& radio) {
    std::ostringstream out;
    exportCsv(radio, out, nowhere);
    return out.str();
}

// The model of a file's image, if any.
const ModelDescriptor* modelOf(const std::string& file, ImageForm form) {
    std::istringstream in(file);
    const std::unique_ptr<Radio> radio = loadImage(in, form, nowhere);
    if (!radio) return nullptr;
    CommentBuffer comment{};
    return modelNamed(radio->getModelName(comment));
}

// A blank image of the model with every channel marked in use, as the file
// the writer makes of it.
std::string builtFile(const ModelDescriptor& m, ImageForm form) {
    std::unique_ptr<Radio> radio = m.make(blankHeader(m), recognisableImage(m));
    for (uint32_t ch = 0; ch < radio->channelCount(); ++ch) radio->parseChannel(ch, "1");
    MemorySink sink;
    writeImage(*radio, sink, form, std::nullopt, nowhere);
    return sink.text;
}

// Real images come first, by file name, then a built image for each registered model that no real
// image covered. Two real files of one model are both listed.
std::vector<Subject> subjects() {
    std::vector<Subject> list;
    std::set<const ModelDescriptor*> covered;
    const std::filesystem::path real = std::filesystem::path(CHANMILL_SHARED_TESTDATA) / "real";
    std::error_code error;
    std::vector<std::filesystem::path> files;
    // With the error code given, a missing directory yields no entries instead of an exception,
    // and every model then gets a built image.
    for (const auto& entry : std::filesystem::directory_iterator(real, error))
        if (entry.is_regular_file()) files.push_back(entry.path());
    // Directory order is unspecified; sorting keeps the benchmarks in the same order from run to
    // run.
    std::sort(files.begin(), files.end());
    for (const auto& path : files) {
        std::ifstream in(path, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const ImageForm form = imageFormOf(path.filename().string());
        const ModelDescriptor* m = modelOf(bytes, form);
        // A file that does not load is left out and not marked as covered, so its model can still
        // get a built image below.
        if (m == nullptr) continue;
        covered.insert(m);
        list.push_back({"real/" + path.filename().string(), form, std::move(bytes)});
    }
    for (const ModelDescriptor* m : registeredModels()) {
        if (covered.count(m) != 0) continue;
        list.push_back({std::string("built/") + m->displayName, m->form, builtFile(*m, m->form)});
    }
    return list;
}

void registerAll() {
    // The lambdas below hold references into this vector and run after registerAll has returned,
    // so it must be static, and nothing may be added to it once they are registered.
    static const std::vector<Subject> all = subjects();
    for (const Subject& s : all) {
        benchmark::RegisterBenchmark(("load/" + s.name).c_str(), [&s](benchmark::State& state) {
            // The loaded radio is a temporary, so its destruction is part of each iteration's
            // time.
            for (auto _ : state) benchmark::DoNotOptimize(load(s));
            state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.file.size()));
        });
        benchmark::RegisterBenchmark(("export/" + s.name).c_str(), [&s](benchmark::State& state) {
            const auto radio = load(s);
            for (auto _ : state) exportCsv(*radio, nowhere, nowhere);
        });
        benchmark::RegisterBenchmark(("import/" + s.name).c_str(), [&s](benchmark::State& state) {
            const auto radio = load(s);
            // The CSV is the radio's own export, made outside the loop: the import reads back
            // values that the radio already gave out.
            const std::string csv = exported(*radio);
            for (auto _ : state) {
                std::istringstream in(csv);
                benchmark::DoNotOptimize(importCsv(*radio, in, nowhere));
            }
            state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * csv.size()));
        });
        benchmark::RegisterBenchmark(("write/" + s.name).c_str(), [&s](benchmark::State& state) {
            const auto radio = load(s);
            for (auto _ : state) {
                // A new sink for each iteration: its string grows from empty, so the time includes
                // its allocations.
                MemorySink sink;
                writeImage(*radio, sink, s.form, std::nullopt, nowhere);
                benchmark::DoNotOptimize(sink.text.data());
            }
        });
    }
}

}  // namespace

}  // namespace chanmill

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Must follow Initialize, which takes the flags it knows out of argv; what is left over ends
    // the run before any image is read.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    chanmill::registerAll();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

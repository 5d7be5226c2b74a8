// Any bytes as what a radio (or a broken cable) answers: the cable jobs end,
// never crash, and a write never sends a data frame outside the model's write
// ranges or with bytes other than the file's.
//
// The first byte chooses the job: bits 0-1 an Icom read, an Icom write, a
// Kenwood read or a Kenwood write; the rest the model written. The rest of
// the input is the radio's side, piece by piece: a length byte and that many
// bytes answer each wait, a length of 0 (or the end of the input) lets the wait
// time out.

#include <map>
#include <memory>
#include <sstream>

#include "clone/CloneJob.h"
#include "clone/IcomFrames.h"
#include "fuzz/FuzzModels.h"
#include "fuzz/FuzzSupport.h"
#include "image/Loader.h"

using namespace chanmill;
using chanmill::fuzz::RadioSide;
using chanmill::fuzz::run;

namespace {

std::vector<unsigned char> patterned(std::size_t length) {
    std::vector<unsigned char> image(length);
    for (std::size_t i = 0; i < length; ++i) image[i] = static_cast<unsigned char>(i * 7 + i / 253);
    return image;
}

void read(clone::Family family, RadioSide& radio) {
    std::ostringstream err;
    clone::ReadJob job(family, {}, err);
    const auto end = run(job, radio, [](clone::Job&, std::span<const unsigned char>) {});
    if (end != clone::Step::Kind::done) return;
    std::istringstream in(job.file());
    const ImageForm form = family == clone::Family::icom ? ImageForm::hexClone : ImageForm::binary;
    fuzz::require(loadImage(in, form, err) != nullptr, "the file read loads");
}

bool inRanges(std::span<const clone::WriteRange> ranges, uint32_t address, std::size_t length) {
    for (const clone::WriteRange& r : ranges)
        if (address >= r.start && address + length <= r.end) return true;
    return false;
}

// The model loaded from a patterned image that begins with `lead`, built
// once: null for a model the converter does not build yet.
chanmill::Radio* loadedModel(const std::string& header, std::size_t length, ImageForm form,
                             std::span<const unsigned char> lead = {}) {
    static std::map<std::string, std::unique_ptr<chanmill::Radio>> models;
    auto [at, fresh] = models.try_emplace(header + std::string(lead.begin(), lead.end()));
    if (fresh) {
        std::ostringstream err;
        std::vector<unsigned char> image = patterned(length);
        std::copy(lead.begin(), lead.end(), image.begin());
        at->second = recognise(header, image, form, err);
    }
    return at->second.get();
}

void writeIcom(const clone::IcomModel& model, RadioSide& radio) {
    chanmill::Radio* loaded =
        loadedModel(clone::codeText(model.code) + "\r\n", model.imageLength, ImageForm::hexClone);
    if (loaded == nullptr) return;
    const std::span<const unsigned char> image = loaded->image();
    std::ostringstream err;
    auto job = clone::WriteJob::create(*loaded, ImageForm::hexClone, {}, {}, err);
    fuzz::require(job != nullptr, "the model writes");
    clone::icom::FrameReader frames;
    std::vector<unsigned char> scratch;
    run(*job, radio, [&](clone::Job& j, std::span<const unsigned char> bytes) {
        if (j.phase() != clone::Phase::writing) return;
        frames.feed(bytes, [&](const clone::icom::Frame& frame) {
            if (frame.command != clone::icom::kData) return;
            clone::icom::DataBody body;
            fuzz::require(clone::icom::decodeData(model, frame.payload, scratch, body) ==
                              clone::icom::BodyFault::none,
                          "data frames decode");
            fuzz::require(inRanges(model.writeRanges, body.address, body.data.size()),
                          "data frames lie in the write ranges");
            fuzz::require(
                std::equal(body.data.begin(), body.data.end(), image.begin() + body.address),
                "data frames carry the file's bytes");
        });
    });
}

void writeKenwood(const clone::KenwoodModel& model, RadioSide& radio) {
    const std::size_t memory = std::size_t{model.blocks} * clone::kKenwoodBlock;
    chanmill::Radio* loaded =
        loadedModel("", model.fileHeader.size() + memory, ImageForm::binary, model.fileHeader);
    fuzz::require(loaded != nullptr, "the Kenwood model loads");
    const std::span<const unsigned char> image = loaded->image();
    std::ostringstream err;
    auto job = clone::WriteJob::create(*loaded, ImageForm::binary, {}, {}, err);
    fuzz::require(job != nullptr, "the Kenwood model writes");
    run(*job, radio, [&](clone::Job& j, std::span<const unsigned char> bytes) {
        if (j.phase() != clone::Phase::writing || bytes.empty() || bytes[0] != 'W') return;
        fuzz::require(bytes.size() == 5 + clone::kKenwoodBlock, "blocks are whole");
        const std::size_t block = std::size_t{bytes[1]} << 8 | bytes[2];
        fuzz::require(block < model.writtenBlocks, "blocks lie in the written ones");
        const auto at = image.begin() + static_cast<std::ptrdiff_t>(model.fileHeader.size() +
                                                                    block * clone::kKenwoodBlock);
        fuzz::require(std::equal(bytes.begin() + 5, bytes.end(), at),
                      "blocks carry the file's bytes");
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    RadioSide radio(data + 1, size - 1);
    const auto icom = clone::icomModels();
    const auto kenwood = clone::kenwoodModels();
    switch (data[0] & 3) {
        case 0:
            read(clone::Family::icom, radio);
            break;
        case 1:
            writeIcom(*icom[(data[0] >> 2) % icom.size()], radio);
            break;
        case 2:
            read(clone::Family::kenwood, radio);
            break;
        case 3:
            writeKenwood(*kenwood[(data[0] >> 2) % kenwood.size()], radio);
            break;
    }
    return 0;
}

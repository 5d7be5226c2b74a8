// An emulated radio on standard input and output, for the page's cable test:
// the browser's fake serial port passes the page's bytes in and the radio's
// out. Loaded with the image of FILE (the radio its real file's name says); on
// end of input it leaves its memory in OUTDIR.
//
//   chanmill_cable_radio [--echo] [--frame-size=N] [--code=HEX8] [--id=WORD]
//                        [--scramble] [--pty] FILE OUTDIR
//   chanmill_cable_radio --civ=RADIO [--echo] [--pty] FILE OUTDIR
//
// --civ serves a radio read over CI-V (IC-9700, IC-9700-SAT, IC-7100,
// IC-7300) with the channels of the snapshot FILE, or with a few of its own
// where FILE is "-"; OUTDIR then receives "image" and "memory", snapshots
// of its channels at the start and at the end, and "written", the numbers of
// the channels written, one a line.
//
// --code (Icom) and --id (Kenwood) answer as another model, --scramble starts
// with every byte of the memory changed. --pty serves the radio on a
// pseudo-terminal instead, for the command line: its name is the first line of
// the output, and the radio stays until the input ends. OUTDIR receives "image"
// (the memory FILE holds) at once, "memory" (what the radio holds at the end)
// and "written" (a byte per memory byte: 1 where a write reached it) at the end.

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "driver/Driver.h"
#include "image/Loader.h"
#include "models/CivRadios.h"
#include "tests/CivEmulator.h"
#include "tests/RadioCases.h"
#include "tests/RadioEmulator.h"

namespace {

using namespace chanmill;
using namespace chanmill::test;
using Bytes = std::vector<unsigned char>;

struct Arguments {
    bool echo = false;
    unsigned frameSize = 32;
    std::string code;
    std::string id;
    bool scramble = false;
    bool pty = false;
    std::string civ;
    // CI-V faults: KEY=VALUE as given (--baud=, --address=HEX, --silent,
    // --silent-after=N, --answer-lost=N, --transmitting, --transceive,
    // --noise-every=N, --refuse=CH, --keeps-old=CH, --capital-names).
    std::vector<std::string> faults;
    std::string file;
    std::filesystem::path out;
};

bool parse(int argc, char** argv, Arguments& a) {
    std::vector<std::string_view> names;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--echo") {
            a.echo = true;
        } else if (arg == "--scramble") {
            a.scramble = true;
        } else if (arg == "--pty") {
            a.pty = true;
        } else if (arg.starts_with("--baud=") || arg.starts_with("--address=") ||
                   arg == "--silent" || arg.starts_with("--silent-after=") ||
                   arg.starts_with("--answer-lost=") || arg == "--transmitting" ||
                   arg == "--transceive" || arg.starts_with("--noise-every=") ||
                   arg.starts_with("--refuse=") || arg.starts_with("--keeps-old=") ||
                   arg == "--capital-names") {
            a.faults.emplace_back(arg);
        } else if (arg.starts_with("--civ=")) {
            a.civ = arg.substr(6);
        } else if (arg.starts_with("--frame-size=")) {
            a.frameSize = static_cast<unsigned>(std::stoul(std::string(arg.substr(13))));
        } else if (arg.starts_with("--code=") && arg.size() == 15) {
            a.code = arg.substr(7);
        } else if (arg.starts_with("--id=")) {
            a.id = arg.substr(5);
        } else {
            names.push_back(arg);
        }
    }
    if (names.size() != 2) return false;
    a.file = names[0];
    a.out = names[1];
    return true;
}

bool save(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

// The radio until its input ends.
void serve(EmulatedRadio& radio) {
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    Bytes buffer(4096);
    for (;;) {
        pollfd p{STDIN_FILENO, POLLIN, 0};
        const int ready = ::poll(&p, 1, 5);
        const auto now = Clock::now();
        radio.idle(static_cast<uint32_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(now - last).count()));
        last = now;
        if (ready > 0) {
            const ssize_t n = ::read(STDIN_FILENO, buffer.data(), buffer.size());
            if (n <= 0) return;
            radio.receive(std::span(buffer.data(), static_cast<std::size_t>(n)), 0);
        }
        for (const LineChunk& chunk : radio.takeOutput()) {
            std::size_t at = 0;
            while (at < chunk.bytes.size()) {
                const ssize_t n =
                    ::write(STDOUT_FILENO, chunk.bytes.data() + at, chunk.bytes.size() - at);
                if (n <= 0) return;
                at += static_cast<std::size_t>(n);
            }
        }
    }
}

// The radio as a user met it: served on a pseudo-terminal for the command
// line, else on standard input and output.
void run(EmulatedRadio& radio, bool pty) {
    if (!pty) {
        serve(radio);
        return;
    }
    PseudoTerminalRadio served(radio);
    std::cout << served.portName() << std::endl;
    char byte = 0;
    while (::read(STDIN_FILENO, &byte, 1) > 0) {
    }
    served.stop();
}

// A few channels of every kind the radio has.
std::map<CivChannel, Bytes> ownChannels(CivModel model, bool satellite) {
    const CivBlock& dv = kCivDv;
    const CivBlock& fm = kCivFm;
    const CivBlock& hf = kCivHf;
    if (satellite) return {{civSatellite(1), civSatelliteRecord(fm, dv, "SO-50")}};
    switch (model) {
        case CivModel::ic9700:
            return {{civChannel(model, 1, 1), civRecord9700(fm, "Repeater")},
                    {civChannel(model, 2, 1), civRecord9700(dv, "Relais", 1)}};
        case CivModel::ic7100:
            return {{civChannel(model, 1, 1), civRecord7100(fm, fm, "Repeater")},
                    {civChannel(model, 5, 99), civRecord7100(dv, dv, "DV", 0x10)}};
        case CivModel::ic7300:
            return {{civChannel(model, 0, 1), civRecord7300(hf, hf, "FT8 40m")}};
    }
    return {};
}

CivChannel keyOf(const civ::Slot& slot) {
    const Bytes request = civ::slotRequest(slot);
    return CivChannel(request.begin() + 1, request.end());
}

// What the radio holds, as a snapshot read from it.
Bytes snapshotOf(const civ::CivModel& model, const CivTransceiver& radio) {
    Bytes file = civ::snapshot::blank(model, radio.address(), radio.baud());
    for (uint32_t i = 0; i < civ::slotCount(model); ++i) {
        const civ::Slot slot = civ::slotAt(model, i);
        if (!slot.exists()) continue;
        const auto found = radio.channels().find(keyOf(slot));
        if (found == radio.channels().end()) continue;
        for (const std::size_t at :
             {civ::snapshot::nowAt(model, i), civ::snapshot::readAt(model, i)})
            std::copy(found->second.begin(), found->second.end(),
                      file.begin() + static_cast<std::ptrdiff_t>(at));
    }
    return file;
}

int serveCiv(const Arguments& a) {
    const civ::CivModel* model = civ::civModelNamed(a.civ);
    if (model == nullptr || model->runs.empty()) {
        std::cerr << a.civ << ": no emulated CI-V radio of that name\n";
        return 3;
    }
    CivRadioSetup setup;
    setup.model = a.civ.starts_with("IC-9700") ? CivModel::ic9700
                  : a.civ == "IC-7100"         ? CivModel::ic7100
                                               : CivModel::ic7300;
    setup.echo = a.echo;
    if (a.file == "-") {
        setup.channels = ownChannels(setup.model, a.civ == "IC-9700-SAT");
    } else {
        std::ifstream in(a.file, std::ios::binary);
        const Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (civ::snapshot::modelOf(file) != model) {
            std::cerr << a.file << ": no snapshot of the " << model->displayName << "\n";
            return 2;
        }
        for (uint32_t i = 0; i < civ::slotCount(*model); ++i) {
            const civ::Slot slot = civ::slotAt(*model, i);
            const auto at =
                file.begin() + static_cast<std::ptrdiff_t>(civ::snapshot::nowAt(*model, i));
            if (slot.exists() && *at != civ::snapshot::kEmpty)
                setup.channels[keyOf(slot)] = Bytes(at, at + slot.run->recordBytes);
        }
    }
    for (const std::string& fault : a.faults) {
        const std::size_t eq = fault.find('=');
        const std::string key = fault.substr(0, eq);
        const std::string value = eq == std::string::npos ? "" : fault.substr(eq + 1);
        const auto channelKey = [&](const std::string& number) {
            for (uint32_t i = 0; i < civ::slotCount(*model); ++i) {
                const civ::Slot slot = civ::slotAt(*model, i);
                if (slot.exists() && slot.number == std::stoul(number)) return keyOf(slot);
            }
            return CivChannel{};
        };
        if (key == "--baud") setup.baud = static_cast<uint32_t>(std::stoul(value));
        if (key == "--address")
            setup.address = static_cast<unsigned char>(std::stoul(value, nullptr, 16));
        if (key == "--silent") setup.silent = true;
        if (key == "--silent-after") setup.silentAfter = std::stoul(value);
        if (key == "--answer-lost") setup.answerLost = std::stoul(value);
        if (key == "--transmitting") setup.transmitting = true;
        if (key == "--transceive") setup.transceive = true;
        if (key == "--noise-every") setup.noiseEvery = std::stoul(value);
        if (key == "--refuse") setup.refused.insert(channelKey(value));
        if (key == "--keeps-old") setup.keepsOld.insert(channelKey(value));
        if (key == "--capital-names") setup.capitalNames = true;
    }
    CivTransceiver radio(setup);
    if (!save(a.out / "image", snapshotOf(*model, radio))) return 2;
    run(radio, a.pty);
    std::string written;
    for (uint32_t i = 0; i < civ::slotCount(*model); ++i) {
        const civ::Slot slot = civ::slotAt(*model, i);
        if (slot.exists() && std::find(radio.written.begin(), radio.written.end(), keyOf(slot)) !=
                                 radio.written.end())
            written += std::to_string(slot.number) + "\n";
    }
    return save(a.out / "memory", snapshotOf(*model, radio)) &&
                   save(a.out / "written", Bytes(written.begin(), written.end()))
               ? 0
               : 2;
}

}  // namespace

int main(int argc, char** argv) {
    Arguments a;
    if (!parse(argc, argv, a)) {
        std::cerr << "usage: chanmill_cable_radio [--echo] [--frame-size=N] [--code=HEX8] "
                     "[--id=WORD] [--scramble] [--pty] FILE OUTDIR\n"
                     "       chanmill_cable_radio --civ=RADIO [--echo] [--pty] FILE OUTDIR\n";
        return 3;
    }
    if (!a.civ.empty()) return serveCiv(a);
    std::ifstream file(a.file, std::ios::binary);
    std::ostringstream ignored;
    const ImageForm form = imageFormOf(a.file);
    const auto loaded = loadImage(file, form, ignored);
    if (!loaded) {
        std::cerr << a.file << " does not load\n" << ignored.str();
        return 2;
    }
    const Bytes image(loaded->image().begin(), loaded->image().end());
    std::unique_ptr<EmulatedRadio> radio;
    Bytes memory;
    const std::string name = std::filesystem::path(a.file).filename().string();
    if (form == ImageForm::binary) {
        const KenwoodCase* c = findKenwoodCase(name);
        if (c == nullptr) {
            std::cerr << a.file << ": no emulated radio of that name\n";
            return 2;
        }
        KenwoodRadioSetup setup = kenwoodSetup(*c, image);
        if (!a.id.empty()) setup.id = a.id;
        memory = setup.memory;
        if (a.scramble) setup.memory = scrambled(setup.memory);
        radio = std::make_unique<KenwoodRadio>(setup);
    } else {
        const IcomCase* c = findIcomCase(name);
        if (c == nullptr) {
            std::cerr << a.file << ": no emulated radio of that name\n";
            return 2;
        }
        memory = image;
        IcomRadioSetup setup = icomSetup(*c, a.scramble ? scrambled(image) : image);
        setup.echo = a.echo;
        setup.frameSize = a.frameSize;
        if (!a.code.empty()) {
            for (std::size_t i = 0; i < 4; ++i)
                setup.code[i] =
                    static_cast<unsigned char>(std::stoul(a.code.substr(2 * i, 2), nullptr, 16));
            if (!setup.answer.empty()) setup.answer = answer49(setup.code, c->revision);
        }
        radio = std::make_unique<IcomRadio>(setup);
    }
    if (!save(a.out / "image", memory)) return 2;
    run(*radio, a.pty);
    Bytes written;
    if (const auto* icom = dynamic_cast<const IcomRadio*>(radio.get())) {
        memory = icom->memory();
        written.assign(icom->written.begin(), icom->written.end());
        written.resize(memory.size(), 0);
    } else {
        const auto& kenwood = static_cast<const KenwoodRadio&>(*radio);
        memory = kenwood.memory();
        for (std::size_t i = 0; i < memory.size(); ++i) {
            const std::size_t block = i / 256;
            written.push_back(block < kenwood.writtenBlocks.size() && kenwood.writtenBlocks[block]);
        }
    }
    return save(a.out / "memory", memory) && save(a.out / "written", written) ? 0 : 2;
}

// Reading CI-V radios into snapshot files and writing them back, against the
// emulated radios: in process (simulated time), and through the command line
// on a pseudo-terminal. A write must change only what the file changes.

#include <gtest/gtest.h>

#include <sstream>

#include "clone/CivJob.h"
#include "models/CivRadios.h"
#include "tests/CivEmulator.h"
#include "tests/TestSupport.h"

namespace chanmill::test {

namespace {

// The notice that may open the program's messages. The tests compare whole texts, so
// afterExperimental() cuts it off once instead of every expected text repeating it.
const std::string kExperimental =
    "--- Reading and writing radios over the cable is experimental: tested against an emulator, "
    "not yet on real radios ---\n";

// The name must be one civModelNamed() knows, as its result is dereferenced without a check.
const civ::CivModel& model(const char* name) { return *civ::civModelNamed(name); }

// Each radio with a few channels of every kind it has.
struct Subject {
    // The name given to --radio. It picks chanmill's model, not the emulator's: IC-9700 and
    // IC-9700-SAT are two models read from the same emulated IC-9700.
    const char* name;
    CivModel emulated;
    std::map<CivChannel, Bytes> channels;
    uint32_t slot;  // of the first channel, which the tests change: its number less the first
    CivChannel channel;
    // 1 where a select or split byte comes before the operating block, 0 in a satellite record,
    // which begins with the block itself.
    std::size_t frequency;  // where its frequency begins in the record
};

// Builds the list afresh on each call, so a test may take one entry by its index. The order
// matters: tests pick 0 for the IC-9700, 2 for the IC-7100 and 3 for the IC-7300.
std::vector<Subject> subjects() {
    const CivBlock& dv = kCivDv;
    const CivBlock& fm = kCivFm;
    const CivBlock& hf = kCivHf;
    const CivBlock tx{.hertz = 433'500'000};
    // Slots count channel numbers from the model's first, gaps between bands included: 201 - 101 =
    // 100 on the IC-9700, 599 - 101 = 498 on the IC-7100. Satellite memory 7 and IC-7300 channel
    // 101 count from 1, which gives 6 and 100.
    std::vector<Subject> s = {
        {"IC-9700", CivModel::ic9700, {}, 201 - 101, civChannel(CivModel::ic9700, 2, 1), 1},
        {"IC-9700-SAT", CivModel::ic9700, {}, 6, civSatellite(7), 0},
        {"IC-7100", CivModel::ic7100, {}, 599 - 101, civChannel(CivModel::ic7100, 5, 99), 1},
        {"IC-7300", CivModel::ic7300, {}, 100, civChannel(CivModel::ic7300, 0, 101), 1},
    };
    // Filled in after the list is built, because each map is keyed by the entry's own channel. The
    // second channel, number 305, lies on another band and is the one that must stay untouched
    // when only the first is changed.
    s[0].channels = {{s[0].channel, civRecord9700(dv, "Relais", 2)},
                     {civChannel(CivModel::ic9700, 3, 5),
                      civRecord9700({.hertz = 1'297'500'000, .mode = 0x22}, "DD-LINK")}};
    s[1].channels = {{s[1].channel, civSatelliteRecord(fm, tx, "SO-50")}};
    // The receive and transmit blocks differ here, so a read or write that mixed up the two halves
    // of the record would show.
    s[2].channels = {{s[2].channel, civRecord7100(fm, tx, "Split", 0x12)},
                     {civChannel(CivModel::ic7100, 1, 1), civRecord7100(dv, dv, "DV")}};
    s[3].channels = {{s[3].channel, civRecord7300(hf, hf, "FT8 40m", 0x01)},
                     {civChannel(CivModel::ic7300, 0, 1), civRecord7300(hf, tx, "Split")}};
    return s;
}

// Copies the channels, so a write to the emulated radio leaves the subject's own map as it was,
// and tests can compare against it afterwards. The address stays 0, which gives the model's own.
CivRadioSetup setupOf(const Subject& s) {
    CivRadioSetup setup;
    setup.model = s.emulated;
    setup.channels = s.channels;
    return setup;
}

// How a job ended, its messages without the experimental notice, and the snapshot. The file is
// filled by read() alone; write() leaves it empty.
struct Outcome {
    clone::Step::Kind end;
    std::string err;
    Bytes file;
};

// Cuts the notice only where the text begins with it; any other text comes back unchanged.
std::string afterExperimental(std::string err) {
    if (err.starts_with(kExperimental)) err.erase(0, kExperimental.size());
    return err;
}

// Runs a whole read in simulated time. The file is returned however the job ended, so a caller
// that needs a good snapshot has to look at the end or at the file itself.
Outcome read(CivTransceiver& radio, const char* name, clone::CivLine line = {}) {
    std::ostringstream err;
    clone::CivReadJob job(model(name), line, {}, err);
    const clone::Step::Kind end = driveInProcess(job, radio).end;
    return {end, afterExperimental(err.str()), job.file()};
}

// A file that create() refuses yields no job. That is reported as failed with the refusal's text,
// and the radio is never driven.
Outcome write(CivTransceiver& radio, const Bytes& file) {
    std::ostringstream err;
    auto job = clone::CivWriteJob::create(file, {}, {}, err);
    if (!job) return {clone::Step::Kind::failed, afterExperimental(err.str()), {}};
    const clone::Step::Kind end = driveInProcess(*job, radio).end;
    return {end, afterExperimental(err.str()), {}};
}

// A snapshot holds each slot twice: as it was read, and as it should be now. This gives the second
// copy. Changing it while the first stays is what makes a change to write. The span points into
// the file, so the file must not be resized while it is in use.
std::span<unsigned char> now(Bytes& file, const civ::CivModel& m, uint32_t slot) {
    return std::span(file).subspan(civ::snapshot::nowAt(m, slot), civ::slotBytes(m));
}

}  // namespace

// Walks every slot of the model and works out from the subject's channels what it must hold, so
// empty channels are checked as closely as those in use.
TEST(CivRead, EachRadioReadsIntoASnapshotOfItsChannels) {
    for (const Subject& s : subjects()) {
        const civ::CivModel& m = model(s.name);
        CivTransceiver radio(setupOf(s));
        const Outcome r = read(radio, s.name);
        EXPECT_EQ(r.end, clone::Step::Kind::done) << s.name << r.err;
        ASSERT_EQ(r.file.size(), civ::snapshot::fileLength(m)) << s.name;
        EXPECT_EQ(civ::snapshot::modelOf(r.file), &m) << s.name;
        EXPECT_EQ(civ::snapshot::addressOf(r.file), radio.address()) << s.name;
        std::size_t used = 0;
        for (uint32_t slot = 0; slot < civ::slotCount(m); ++slot) {
            // Slots that fall between two bands, such as number 200 on the IC-9700, have no
            // channel and so no request to build.
            if (!civ::slotAt(m, slot).exists()) continue;
            const Bytes request = civ::slotRequest(civ::slotAt(m, slot));
            // Drops the command byte, since the emulator's keys begin at the sub command: the
            // request 1A 00 01 01 for IC-7300 channel 101 becomes the key 00 01 01.
            const CivChannel channel(request.begin() + 1, request.end());
            const auto found = s.channels.find(channel);
            // An empty channel is a slot filled with FF. A record is laid over the start of it, so
            // it must be no longer than the slot.
            Bytes expected(civ::slotBytes(m), 0xFF);
            if (found != s.channels.end()) {
                std::copy(found->second.begin(), found->second.end(), expected.begin());
                ++used;
            }
            // Straight after a read both copies are equal, which is why such a file has nothing to
            // write.
            for (const std::size_t at :
                 {civ::snapshot::nowAt(m, slot), civ::snapshot::readAt(m, slot)})
                EXPECT_TRUE(std::equal(expected.begin(), expected.end(), r.file.begin() + at))
                    << s.name << " slot " << slot;
        }
        // Each channel given to the emulator was met at some slot. Without this, keys that matched
        // nothing would let every slot pass as empty.
        EXPECT_EQ(used, s.channels.size()) << s.name;
        EXPECT_EQ(r.err, "--- Read " + std::to_string(civ::channelCount(m)) +
                             " channels from the " + m.displayName + ": " + std::to_string(used) +
                             " in use ---\n");
        // One read for each channel, the empty ones included, and none repeated.
        EXPECT_EQ(radio.reads, civ::channelCount(m)) << s.name;
        EXPECT_TRUE(radio.written.empty()) << s.name;
    }
}

// A file that changes one bit of one channel writes that channel alone, with
// that bit changed and every other byte of it as the radio holds it (call
// signs, split block, select marks), even where the radio changed it since.
TEST(CivWrite, OnlyTheBitsTheFileChangesAreWritten) {
    for (const Subject& s : subjects()) {
        const civ::CivModel& m = model(s.name);
        CivTransceiver radio(setupOf(s));
        Bytes file = read(radio, s.name).file;
        // The second byte of the BCD frequency, lowest pair first, has the 100 Hz digit in its low
        // half. Flipping its lowest bit keeps it a decimal digit (8 and 9 swap), so the radio
        // still accepts it: 439.412500 MHz has 25 there, which becomes 24, or 439.412400 MHz.
        now(file, m, s.slot)[s.frequency + 1] ^= 0x01;  // one more or less 100 Hz

        // Meanwhile, the name changed at the radio.
        Bytes meanwhile = s.channels.at(s.channel);
        // The name ends the record, 10 characters on the IC-7300 and 16 on the others, so it is
        // found from the end. On the IC-9700 that is 64 - 16 = 48.
        const std::size_t name = meanwhile.size() - (s.emulated == CivModel::ic7300 ? 10 : 16);
        meanwhile[name] = 'X';
        CivRadioSetup setup = setupOf(s);
        setup.channels[s.channel] = meanwhile;
        // A second radio takes the write. It differs from the one that was read only in the name,
        // as if somebody had edited it in between.
        CivTransceiver changed(setup);
        const Outcome w = write(changed, file);
        EXPECT_EQ(w.end, clone::Step::Kind::done) << s.name << w.err;
        EXPECT_EQ(changed.written, std::vector<CivChannel>{s.channel}) << s.name;
        // Both changes must survive: the name from the radio and the flipped frequency bit from
        // the file. Writing the file's record whole would bring the old name back.
        Bytes expected = meanwhile;
        expected[s.frequency + 1] ^= 0x01;
        EXPECT_EQ(changed.channels().at(s.channel), expected) << s.name;
        for (const auto& [channel, record] : s.channels) {
            if (channel != s.channel) {
                EXPECT_EQ(changed.channels().at(channel), record) << s.name;
            }
        }
        const unsigned number = civ::slotAt(m, s.slot).number;
        EXPECT_EQ(w.err, "--- Channel " + std::to_string(number) +
                             " changed on the radio since the file was read: the file's changes "
                             "are applied to what it holds now ---\n"
                             "--- Written to the " +
                             m.displayName +
                             ": 1 channels written and 0 erased, each read back and verified ---\n")
            << s.name;
    }
}

// A channel emptied in the file is erased, and one filled where the radio had none is written as
// the file gives it, there being no older record to merge with.
TEST(CivWrite, ErasesAndNewChannelsAreWrittenWhole) {
    const Subject s = subjects()[2];  // IC-7100
    const civ::CivModel& m = model(s.name);
    CivTransceiver radio(setupOf(s));
    Bytes file = read(radio, s.name).file;
    // FF throughout marks the channel as empty now, while the copy as read still holds its record;
    // the difference between them is the erase.
    std::fill_n(now(file, m, s.slot).begin(), civ::slotBytes(m), 0xFF);
    const Bytes fresh = civRecord7100({.hertz = 145'000'000}, {.hertz = 145'000'000}, "New");
    // Number 108 is bank 1, channel 8, at slot 7. It was empty when the file was read.
    std::copy(fresh.begin(), fresh.end(), now(file, m, 108 - 101).begin());
    const Outcome w = write(radio, file);
    EXPECT_EQ(w.end, clone::Step::Kind::done) << w.err;
    EXPECT_EQ(radio.channels().count(s.channel), 0u);
    EXPECT_EQ(radio.channels().at(civChannel(CivModel::ic7100, 1, 8)), fresh);
    // The emulator lists an erase among its writes, so one erase and one new channel make two.
    EXPECT_EQ(radio.written.size(), 2u);
    EXPECT_EQ(w.err,
              "--- Written to the Icom IC-7100: 1 channels written and 1 erased, each read back "
              "and verified ---\n");
}

// A file as it was read sends nothing; one that holds a number between two
// bands (a channel no IC-9700 has) is refused before any contact.
TEST(CivWrite, AFileAsItWasReadSendsNothingAndOneWithAChannelTheRadioLacksIsRefused) {
    const Subject s = subjects()[0];
    const civ::CivModel& m = model(s.name);
    CivTransceiver radio(setupOf(s));
    Bytes file = read(radio, s.name).file;
    std::ostringstream err;
    auto job = clone::CivWriteJob::create(file, {}, {}, err);
    // Having nothing to write is no error: create() still gives a job, and the caller has to ask
    // nothingToWrite().
    ASSERT_NE(job, nullptr);
    EXPECT_TRUE(job->nothingToWrite());
    EXPECT_EQ(afterExperimental(err.str()),
              "--- Nothing to write: the file's channels are as they were read from the radio "
              "---\n");

    // Slot 99 is number 200, between 199 and 201. The file has room for it though the radio has no
    // such channel, and a single byte other than FF is enough to make the slot count as holding
    // one.
    now(file, m, 200 - 101)[0] = 0x00;
    std::ostringstream refused;
    EXPECT_EQ(clone::CivWriteJob::create(file, {}, {}, refused), nullptr);
    EXPECT_EQ(afterExperimental(refused.str()),
              "*** The file holds a channel 200, which the Icom IC-9700 does not have ***\n");
}

// A radio that keeps names in capitals stores the name in its own form: shown
// and counted, and the write succeeds; any other byte read back otherwise, an
// NG, silence or a transmitting radio ends the write with what it holds.
TEST(CivWrite, EveryOutcomeSaysWhatTheRadioNowHolds) {
    const Subject s = subjects()[0];  // IC-9700, band 2 channel 1 is 201
    const civ::CivModel& m = model(s.name);
    // Channels are written in slot order, 201 before 305, so whatever stops the write at 305
    // leaves exactly one written and verified.
    const std::string kStopped =
        "--- Before that, 1 channels were written and verified; the ones after it are as they "
        "were ---\n";
    // Channel 305's frequency is changed too: its second byte.
    const CivChannel dd = civChannel(CivModel::ic9700, 3, 5);
    // Byte 0 of the record is the select byte and the frequency starts at 1, so index 2 is its
    // second byte. For 1297.5 MHz that is 00, and the file asks for 01. The message counts bytes
    // from 0 as well.
    const unsigned char wanted = s.channels.at(dd)[2] ^ 0x01;
    char kept[120];
    std::snprintf(kept, sizeof kept,
                  "*** Channel 305 read back differs from what was written: its byte 2 is %02X, "
                  "not %02X ***\n",
                  s.channels.at(dd)[2], wanted);
    // The change is a plain function pointer, so the lambdas can capture nothing; that is why they
    // build the key of channel 305 again instead of using dd. The count at the end is of writes
    // the radio carried out, erases included, not of those verified.
    struct Case {
        const char* name;
        void (*change)(CivRadioSetup&);
        clone::Step::Kind end;
        std::string err;
        std::size_t written;
    };
    // Silence after 6 answers covers address, transmit state, read, write and read back of 201,
    // and the read of 305, so the write of 305 goes unanswered and uncounted. After 3 it is the
    // write of 201; after 4 that write was answered and counts, but its read back is lost. A write
    // kept out counts too, as the radio said OK. With capitals only 201 is listed, because the
    // name DD-LINK of 305 is in capitals already.
    const Case cases[] = {
        {"names kept in capitals", [](CivRadioSetup& r) { r.capitalNames = true; },
         clone::Step::Kind::done,
         "--- Channel 201: the radio stored 'relais          ' as 'RELAIS          ' ---\n"
         "--- Fields the radio stored in a form of its own: 1 (listed above) ---\n"
         "--- Written to the Icom IC-9700: 2 channels written and 0 erased, each read back and "
         "verified ---\n",
         2},
        {"NG", [](CivRadioSetup& r) { r.refused.insert(civChannel(CivModel::ic9700, 3, 5)); },
         clone::Step::Kind::failed,
         "*** The radio refused the read of channel 305 (NG) ***\n" + kStopped, 1},
        {"a write kept out",
         [](CivRadioSetup& r) { r.keepsOld.insert(civChannel(CivModel::ic9700, 3, 5)); },
         clone::Step::Kind::failed, kept + kStopped, 2},
        // The address, the transmit state, then read, write and read back each.
        {"silence at the second write", [](CivRadioSetup& r) { r.silentAfter = 6; },
         clone::Step::Kind::failed,
         "*** No answer from the radio to the write of channel 305, asked twice: the connection "
         "was lost ***\n"
         "*** Whether channel 305 took the write is not known: read the radio to see ***\n" +
             kStopped,
         1},
        {"silence at the first write", [](CivRadioSetup& r) { r.silentAfter = 3; },
         clone::Step::Kind::failed,
         "*** No answer from the radio to the write of channel 201, asked twice: the connection "
         "was lost ***\n"
         "*** Whether channel 201 took the write is not known: read the radio to see ***\n"
         "--- Before that, 0 channels were written and verified; the ones after it are as they "
         "were ---\n",
         0},
        {"silence at the first read back", [](CivRadioSetup& r) { r.silentAfter = 4; },
         clone::Step::Kind::failed,
         "*** No answer from the radio to the read back of channel 201, asked twice: the "
         "connection was lost ***\n"
         "*** Channel 201 was written (the radio answered OK) but not read back: read the radio "
         "to see what it holds ***\n"
         "--- Before that, 0 channels were written and verified; the ones after it are as they "
         "were ---\n",
         1},
        {"transmitting", [](CivRadioSetup& r) { r.transmitting = true; }, clone::Step::Kind::failed,
         "*** The Icom IC-9700 is transmitting: its channels are read and written only while it "
         "receives ***\n"
         "--- Nothing written to the radio: its memory is as it was ---\n",
         0},
    };
    for (const Case& c : cases) {
        // The file comes from a radio without faults, so each fault meets the write alone.
        CivTransceiver reader(setupOf(s));
        Bytes file = read(reader, s.name).file;
        // The name starts at 48, after the select byte and the 47 bytes of the block.
        now(file, m, s.slot)[48] = 'r';  // "Relais" -> "relais"
        now(file, m, 305 - 101)[2] ^= 0x01;
        CivRadioSetup setup = setupOf(s);
        c.change(setup);
        CivTransceiver radio(setup);
        const Outcome w = write(radio, file);
        EXPECT_EQ(w.end, c.end) << c.name;
        EXPECT_EQ(w.err, c.err) << c.name;
        EXPECT_EQ(radio.written.size(), c.written) << c.name;
    }
}

// The frames are listed from the file alone: the job is never driven, and the emulated radio
// serves only to make the snapshot.
TEST(CivWrite, ADryRunListsTheFramesOfTheChangedChannels) {
    const Subject s = subjects()[3];  // IC-7300, channel 101 is P2
    const civ::CivModel& m = model(s.name);
    CivTransceiver radio(setupOf(s));
    Bytes file = read(radio, s.name).file;
    // The name starts at 29 on the IC-7300: one split byte and two blocks of 14 bytes come before
    // it.
    now(file, m, s.slot)[29] = 'f';
    std::ostringstream out, err;
    auto job = clone::CivWriteJob::create(file, {}, {}, err);
    ASSERT_NE(job, nullptr);
    EXPECT_TRUE(job->listFrames(out));
    Bytes record = s.channels.at(s.channel);
    record[29] = 'f';
    // The write frame up to its data: the preamble FE FE, the radio's address 94, the controller's
    // E0, command 1A 00 and channel 01 01. The record follows byte by byte, and FD closes the
    // frame.
    std::string written = "19200 FE FE 94 E0 1A 00 01 01";
    // Just large enough: a space, two hex digits and the closing zero.
    char pair[4];
    for (const unsigned char b : record) {
        std::snprintf(pair, sizeof pair, " %02X", b);
        written += pair;
    }
    // At the speed the file was read at.
    EXPECT_EQ(out.str(),
              "19200 FE FE 94 E0 19 00 FD\n"
              "19200 FE FE 94 E0 1C 00 FD\n"
              "19200 FE FE 94 E0 1A 00 01 01 FD\n" +
                  written + " FD\n" + "19200 FE FE 94 E0 1A 00 01 01 FD\n");
    EXPECT_EQ(afterExperimental(err.str()),
              "--- Dry run: nothing sent; if the Icom IC-7300 still holds what the file was read "
              "from, a write changes 1 channels and erases 0, each read first and read back after "
              "---\n");
    EXPECT_TRUE(radio.written.empty());
}

#ifndef _WIN32

// The commands as a user types them, on every radio: read it, import a
// changed name, write the new snapshot back (an echoing line every other
// radio).
TEST(CivTerminal, EachRadioIsReadEditedAndWrittenThroughTheCommandLine) {
    // Kept outside the loop so that it alternates: on for the IC-9700 and the IC-7100, off for the
    // satellite memories and the IC-7300.
    bool echo = false;
    for (const Subject& s : subjects()) {
        const civ::CivModel& m = model(s.name);
        CivRadioSetup setup = setupOf(s);
        setup.echo = echo = !echo;
        CivTransceiver radio(setup);
        TempDir dir;
        // Hides the read() helper inside the loop; here the program itself does the reading.
        const auto read = dir / "radio.civ";
        const auto edited = dir / "edited.civ";
        {
            PseudoTerminalRadio line(radio);
            const RunResult r = runProgram({"--read-radio=" + line.portName(),
                                            "--radio=" + std::string(s.name), read.string()});
            line.stop();
            EXPECT_EQ(r.code, 0) << s.name << r.err;
            EXPECT_NE(r.err.find(std::string("--- ") + m.displayName + " read into '"),
                      std::string::npos)
                << r.err;
        }
        const unsigned number = civ::slotAt(m, s.slot).number;
        // The CSV names the Name column alone, so every other field of the channel has to come
        // through the import unchanged.
        const RunResult i = runProgram({read.string(), edited.string()},
                                       "CH No,Name\n" + std::to_string(number) + ",Edited\n");
        EXPECT_EQ(i.code, 0) << s.name << i.err;
        // The same emulated radio on a new line, with its memory and counters kept. The read wrote
        // nothing, so the list of writes checked below is this run's alone.
        PseudoTerminalRadio line(radio);
        const RunResult w = runProgram({"--write-radio", line.portName(), edited.string()});
        line.stop();
        EXPECT_EQ(w.code, 0) << s.name << w.err;
        EXPECT_EQ(radio.written, std::vector<CivChannel>{s.channel}) << s.name;
        const Bytes& record = radio.channels().at(s.channel);
        const std::size_t name = record.size() - (s.emulated == CivModel::ic7300 ? 10 : 16);
        // Compares the six characters of the new name and not the padding after them.
        EXPECT_EQ(std::string(record.begin() + static_cast<std::ptrdiff_t>(name),
                              record.begin() + static_cast<std::ptrdiff_t>(name) + 6),
                  "Edited")
            << s.name;
        EXPECT_TRUE(radio.problems.empty()) << s.name;
    }
}

// The radio's channels changed after the read: where the file changes a
// setting, its whole setting is written (the name the file gives, not a mix
// of both), and every other is the radio's; a channel the file would write
// whole over one changed on the radio is left as it is, said, and the write
// ends there.
TEST(CivTerminal, AChannelChangedOnTheRadioSinceTheReadKeepsWhatTheFileDoesNotChange) {
    const Subject s = subjects()[0];  // IC-9700: 201 "Relais"
    // Channel 399 is free on the radio that is read, so the import below makes it a new channel;
    // the radio written to later has it taken.
    const CivChannel added = civChannel(CivModel::ic9700, 3, 99);
    CivTransceiver before(setupOf(s));
    TempDir dir;
    const auto read = dir / "radio.civ";
    const auto edited = dir / "edited.civ";
    {
        PseudoTerminalRadio line(before);
        EXPECT_EQ(
            runProgram({"--read-radio=" + line.portName(), "--radio=IC-9700", read.string()}).code,
            0);
        line.stop();
    }
    const RunResult i = runProgram({read.string(), edited.string()},
                                   "CH No,Name,Frequency\n201,Xname\n399,New,1295.000000\n");
    // Stops here on failure, since all that follows needs the edited file.
    ASSERT_EQ(i.code, 0) << i.err;

    CivRadioSetup setup = setupOf(s);
    CivBlock moved = kCivDv;
    moved.hertz = 439'500'000;
    // The names are chosen so that a mix would show. Taking only the bytes that differ between
    // "Relais" and "Xname" would leave the end of "Home rpt" in place and give "Xname pt".
    setup.channels[s.channel] = civRecord9700(moved, "Home rpt", 2);
    const Bytes theirs = civRecord9700({.hertz = 1'296'000'000, .mode = 0x22}, "Theirs");
    setup.channels[added] = theirs;
    CivTransceiver radio(setup);
    PseudoTerminalRadio line(radio);
    const RunResult w = runProgram({"--write-radio", line.portName(), edited.string()});
    line.stop();
    // The run counts as failed although 201 was written: the conflict at 399 ended it, and what
    // was written before that stays.
    EXPECT_EQ(w.code, 2);
    // The frequency moved at the radio and the name from the file, in one record.
    EXPECT_EQ(radio.channels().at(s.channel), civRecord9700(moved, "Xname", 2));
    EXPECT_EQ(radio.channels().at(added), theirs);
    EXPECT_EQ(radio.written, std::vector<CivChannel>{s.channel});
    EXPECT_NE(w.err.find("*** Channel 399 was empty when the file was read and holds a channel "
                         "now: the file's new channel would replace it, so it is left as the "
                         "radio holds it; read the radio again and import the CSV into what was "
                         "read ***\n"
                         "--- Before that, 1 channels were written and verified"),
              std::string::npos)
        << w.err;
}

// Code 3 is for options that are wrong or do not go together, code 2 for the IC-705: a name
// --radio accepts, and lists, but whose memory cannot be read or written. E0 is one past the last
// address taken, DF, and is the controller's own address in the frames.
TEST(CivOptions, TheRadioItsAddressAndSpeedAreNamedWhereTheyApply) {
    const std::string kRadios = "IC-9700, IC-9700-SAT, IC-7100, IC-7300 or IC-705";
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string err;
    };
    const Case cases[] = {
        {{"--read-radio=COM3", "--radio=IC-9000", "a.civ"},
         3,
         "*** Parameter error;  invalid value 'IC-9000' for option --radio ***\n  --radio takes " +
             kRadios + "\n"},
        {{"--read-radio=COM3", "--radio=IC-9700", "a.ICF"},
         3,
         "*** Parameter error;  --radio reads into a snapshot file, whose name does not end in "
         ".ICF ***\n"},
        {{"--read-radio=COM3", "--baud=19200", "a.ICF"},
         3,
         "*** Parameter error;  --baud applies to radios reached over CI-V: name one with --radio "
         "***\n"},
        {{"--civ-address=E0", "a.civ"},
         3,
         "*** Parameter error;  invalid value 'E0' for option --civ-address ***\n  --civ-address "
         "takes a CI-V address in hexadecimal, 01 to DF\n"},
        {{"--baud=1200", "a.civ"},
         3,
         "*** Parameter error;  invalid value '1200' for option --baud ***\n  --baud takes 4800, "
         "9600, 19200, 38400, 57600 or 115200\n"},
        {{"--radio=IC-9700", "a.civ"},
         3,
         "*** Parameter error;  --radio applies to --read-radio and --write-radio ***\n"},
        {{"--read-radio=COM3", "--radio=IC-705", "a.civ"},
         2,
         "*** The Icom IC-705 cannot be read or written over CI-V: no source at hand says how "
         "its memory groups and channels are numbered, nor where its split block and name lie "
         "in a channel's record, and chanmill does not guess a memory layout ***\n"},
    };
    for (const Case& c : cases) {
        const RunResult r = runProgram(c.args);
        EXPECT_EQ(r.code, c.code) << c.err;
        // The whole message is compared once the banner is off, so an extra line, such as one
        // about the port COM3, would fail the case.
        EXPECT_EQ(withoutBanner(r.err), c.err);
    }
}

#endif

}  // namespace chanmill::test

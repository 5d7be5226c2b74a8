// The CI-V radios' snapshots as models: their columns read the records the
// emulated radios hold (built from the radios' documents, not from chanmill's
// tables), an import changes only the fields its CSV names, and the whole
// round trip (read the radio, edit the CSV, write it back) leaves every byte
// the CSV does not change as the radio holds it.

#include <gtest/gtest.h>

#include <sstream>

#include "clone/CivJob.h"
#include "models/CivRadios.h"
#include "tests/CivEmulator.h"
#include "tests/TestSupport.h"

namespace chanmill::test {

namespace {

Bytes readSnapshot(CivTransceiver& radio, const char* name) {
    std::ostringstream err;
    clone::CivReadJob job(*civ::civModelNamed(name), {}, {}, err);
    EXPECT_EQ(driveInProcess(job, radio).end, clone::Step::Kind::done) << err.str();
    return job.file();
}

std::unique_ptr<Radio> loaded(const Bytes& file) {
    return loadBytes(std::string(file.begin(), file.end()), ImageForm::binary);
}

Bytes imageOf(Radio& radio) { return Bytes(radio.image().begin(), radio.image().end()); }

// Every field away from its default, so that a field read from the wrong
// bits shows.
const CivBlock kRich{.hertz = 145'612'500,
                     .mode = 0x07,
                     .filter = 2,
                     .duplex = 2,
                     .toneType = 2,
                     .dvSquelch = 2,
                     .tone = 1230,
                     .tsql = 1318,
                     .polarity = 0x10,
                     .dtcs = 754,
                     .csql = 12,
                     .offset = 1'600'000,
                     .ur = "DL1ABC",
                     .r1 = "DB0ABC C",
                     .r2 = "DB0ABC G"};

struct Radio1 {
    const char* name;
    CivModel emulated;
    CivChannel channel;
    Bytes record;
    std::string csv;  // the export
};

std::vector<Radio1> richRadios() {
    const CivBlock hf{
        .hertz = 14'074'000, .mode = 0x01, .filter = 3, .data = 1, .toneType = 1, .tone = 1000};
    const CivBlock txHf{
        .hertz = 14'080'000, .mode = 0x01, .filter = 3, .data = 1, .toneType = 1, .tone = 1000};
    const CivBlock uplink{.hertz = 435'300'000, .mode = 0x05, .toneType = 1, .tone = 670};
    const std::string calls = "\"DL1ABC  \",\"DB0ABC C\",\"DB0ABC G\"";
    return {
        {"IC-9700", CivModel::ic9700, civChannel(CivModel::ic9700, 1, 42),
         civRecord9700(kRich, "Rich", 3),
         "CH No,Frequency,Dup,Offset,Mode,Name,TONE,Repeater Tone,TSQL Frequency,DTCS Code,DTCS "
         "Polarity,DV SQL,DV CSQL Code,Your Call Sign,RPT1 Call Sign,RPT2 Call Sign,Filter,Select\n"
         "142,145.612500,DUP+,1.600000,CW-R,\"Rich            \",TSQL,123.0Hz,131.8Hz,754,TR-RN,"
         "CSQL,12," +
             calls + ",2,SEL3\n"},
        {"IC-9700-SAT", CivModel::ic9700, civSatellite(3),
         civSatelliteRecord(kRich, uplink, "AO-7"),
         "CH No,Frequency,Mode,Name,TONE,Repeater Tone,TSQL Frequency,Tx Frequency,DV SQL,DV CSQL "
         "Code,Your Call Sign,RPT1 Call Sign,RPT2 Call Sign\n"
         "3,145.612500,CW-R,\"AO-7            \",TSQL,123.0Hz,131.8Hz,435.300000,CSQL,12," +
             calls + "\n"},
        {"IC-7100", CivModel::ic7100, civChannel(CivModel::ic7100, 3, 7),
         civRecord7100(kRich, uplink, "Split", 0x12),
         "CH No,Frequency,Dup,Offset,Mode,Name,TONE,Repeater Tone,TSQL Frequency,DTCS Code,DTCS "
         "Polarity,DV SQL,DV CSQL Code,Your Call Sign,RPT1 Call Sign,RPT2 Call Sign,Tx "
         "Frequency,Filter\n"
         "307,145.612500,DUP+,1.600000,CW-R,\"Split           \",TSQL,123.0Hz,131.8Hz,754,TR-RN,"
         "CSQL,12," +
             calls + ",435.300000,2\n"},
        {"IC-7300", CivModel::ic7300, civChannel(CivModel::ic7300, 0, 100),
         civRecord7300(hf, txHf, "P1 20m", 0x12),
         "CH No,Name,Scan,Rx Freq,Modulation,Filter,CTCSS Mode,Tone Encode,TSQL Decode,Tx Freq\n"
         "100,\"P1 20m    \",2,14.074000,USB-D,3,TONE,100.0Hz,88.5Hz,14.080000\n"},
    };
}

CivRadioSetup setupOf(const Radio1& r) {
    CivRadioSetup setup;
    setup.model = r.emulated;
    setup.channels[r.channel] = r.record;
    return setup;
}

}  // namespace

TEST(CivModels, EachRadiosColumnsReadItsRecordsFieldByField) {
    for (const Radio1& r : richRadios()) {
        CivTransceiver radio(setupOf(r));
        const auto model = loaded(readSnapshot(radio, r.name));
        ASSERT_NE(model, nullptr) << r.name;
        EXPECT_EQ(exportOf(*model), r.csv) << r.name;
    }
}

// The export imported back changes nothing; one field changed changes its
// bytes alone; a number between two bands is no channel.
TEST(CivModels, AnImportChangesOnlyTheBytesOfTheFieldsItNames) {
    for (const Radio1& r : richRadios()) {
        CivTransceiver radio(setupOf(r));
        const auto model = loaded(readSnapshot(radio, r.name));
        ASSERT_NE(model, nullptr);
        const Bytes before = imageOf(*model);
        std::string err;
        EXPECT_TRUE(importInto(*model, r.csv, &err)) << r.name << err;
        EXPECT_EQ(imageOf(*model), before) << r.name << err;
    }
    const Radio1 r = richRadios()[0];
    CivTransceiver radio(setupOf(r));
    const auto model = loaded(readSnapshot(radio, r.name));
    const Bytes before = imageOf(*model);
    std::string err;
    EXPECT_TRUE(importInto(*model, "CH No,DTCS Polarity\n142,BOTH R\n", &err)) << err;
    const Bytes after = imageOf(*model);
    const std::size_t polarity = civ::snapshot::nowAt(*civ::civModelNamed("IC-9700"), 41) + 0x11;
    for (std::size_t i = 0; i < after.size(); ++i)
        EXPECT_EQ(after[i], i == polarity ? 0x11 : before[i]) << "byte " << i;

    importInto(*model, "CH No,Frequency\n200,145.500000\n", &err);
    EXPECT_NE(err.find("*** Channel 200: Invalid number; line skipped ***\n"
                       "  Line 2, cell '200': a channel number of 101-199, 201-299, 301-399\n"),
              std::string::npos)
        << err;
    EXPECT_EQ(imageOf(*model), after);
}

// DD is a mode of the IC-9700's 1.2 GHz band alone: the radio refuses it on
// the others, so the import does, saying where it may stand.
TEST(CivModels, TheIc9700TakesDdOnItsThirdBandAlone) {
    const Radio1 r = richRadios()[0];
    CivTransceiver radio(setupOf(r));
    const Bytes file = readSnapshot(radio, r.name);
    TempDir dir;
    const auto read = dir / "radio.civ";
    writeFile(read, std::string(file.begin(), file.end()));
    const RunResult i = runProgram({read.string(), (dir / "new.civ").string()},
                                   "CH No,Frequency,Mode\n142,,DD\n305,1295.000000,DD\n");
    EXPECT_EQ(i.code, 5);
    EXPECT_NE(i.err.find("  Line 2, cell 'DD': one of: LSB, USB, AM, CW, RTTY, FM, CW-R, RTTY-R, "
                         "DV, LSB-D, USB-D, AM-D, FM-D (DD only on band 3, channels 301-399)\n"),
              std::string::npos)
        << i.err;
    const RunResult e = runProgram({(dir / "new.civ").string()});
    EXPECT_NE(e.out.find("\n142,145.612500,DUP+,1.600000,CW-R,"), std::string::npos) << e.out;
    EXPECT_NE(e.out.find("\n305,1295.000000,OFF,0.000000,DD,"), std::string::npos) << e.out;
}

// As a user does it: read the radio, change a field in the CSV, erase a
// channel and add one, write the snapshot back. The radio then holds every
// byte it held but those.
TEST(CivModels, AReadEditAndWriteChangesOnlyWhatTheCsvChanges) {
    struct Case {
        const char* name;
        const char* edit;     // rows imported into the snapshot
        std::size_t changed;  // bytes of the channel's record that change
    };
    const Case cases[] = {
        {"IC-9700", "CH No,Name\n142,Rich2\n", 1},
        {"IC-9700-SAT", "CH No,Tx Frequency\n3,435.310000\n", 1},
        {"IC-7100", "CH No,Dup\n307,DUP-\n", 1},
        // The mode and the data mode, in both blocks.
        {"IC-7300", "CH No,Modulation\n100,FM\n", 4},
    };
    const std::vector<Radio1> radios = richRadios();
    for (std::size_t i = 0; i < radios.size(); ++i) {
        const Radio1& r = radios[i];
        const civ::CivModel& m = *civ::civModelNamed(r.name);
        CivRadioSetup setup = setupOf(r);
        // A channel to erase and a free one to fill, the first and second of the radio.
        const civ::Slot first = civ::slotAt(m, 0);
        const civ::Slot second = civ::slotAt(m, 1);
        const Bytes request = civ::slotRequest(first);
        setup.channels[CivChannel(request.begin() + 1, request.end())] = r.record;
        CivTransceiver radio(setup);
        const auto model = loaded(readSnapshot(radio, r.name));
        ASSERT_NE(model, nullptr);
        const std::string header = exportOf(*model).substr(0, exportOf(*model).find(','));
        std::string err;
        ASSERT_TRUE(importInto(*model, cases[i].edit, &err)) << r.name << err;
        ASSERT_TRUE(importInto(*model, header + "\n" + std::to_string(first.number) + "\n", &err))
            << err;
        const bool frequencyFirst = r.emulated == CivModel::ic7300;
        const std::string added =
            frequencyFirst ? "CH No,Rx Freq,Name\n" : "CH No,Frequency,Name\n";
        const std::string hertz = r.emulated == CivModel::ic7300 ? "7.100000" : "145.300000";
        ASSERT_TRUE(importInto(
            *model, added + std::to_string(second.number) + "," + hertz + ",New\n", &err))
            << r.name << err;

        std::ostringstream said;
        auto job = clone::CivWriteJob::create(imageOf(*model), {}, {}, said);
        ASSERT_NE(job, nullptr) << said.str();
        EXPECT_EQ(driveInProcess(*job, radio).end, clone::Step::Kind::done) << r.name << said.str();
        EXPECT_TRUE(radio.problems.empty()) << r.name;

        // The changed channel: its bytes as the radio held them, but the field's.
        const Bytes now = radio.channels().at(r.channel);
        std::size_t differing = 0;
        for (std::size_t b = 0; b < now.size(); ++b) differing += now[b] != r.record[b] ? 1 : 0;
        EXPECT_EQ(differing, cases[i].changed) << r.name;
        // The erased one gone, the new one as a blank record with the row's fields.
        EXPECT_EQ(radio.channels().size(), 2u) << r.name;
        const Bytes added2 = civ::slotRequest(second);
        EXPECT_EQ(radio.channels().count(CivChannel(added2.begin() + 1, added2.end())), 1u)
            << r.name;
        const auto written = loaded(readSnapshot(radio, r.name));
        EXPECT_NE(exportOf(*written).find("\"New"), std::string::npos) << r.name;
    }
}

}  // namespace chanmill::test

/*
 * Sends CSV text through import and export on a small test radio and compares the messages, the
 * exported text and the stored image. Each test gets its own radio with no channel in use, and
 * those that need a used one load kRow3 first. Snapshots of the whole image taken before an import
 * show that refused lines leave no trace. The messages are compared word for word, so a change of
 * wording in the engine shows up here.
 */
#include <string>
#include <vector>

#include "tests/TestRadio.h"
#include "tests/TestSupport.h"

namespace chanmill::test {

// Spelled and ordered as export writes it. The line feed at the end counts: some header cases cut
// it off to append further names.
const std::string kHeader =
    "CH No,Frequency,Dup,Offset,TS,Mode,Name,TONE,Repeater Tone,TSQL Frequency,DTCS Code,"
    "DTCS Polarity,Filter\n";
// Already in the form export produces, with six decimals and the name padded to six characters, so
// a round trip gives back the same text.
const std::string kRow3 =
    "3,145.500000,DUP-,0.600000,12.5kHz,FM,\"RPT   \",TONE,88.5Hz,88.5Hz,023,"
    "BOTH N,2\n";

class CsvEngine : public ::testing::Test {
  protected:
    std::vector<unsigned char> image() const {
        return {radio.image().begin(), radio.image().end()};
    }
    // Returns the messages. `expected` is about the import as a whole: skipped lines still give
    // true, an unusable header gives false.
    std::string load(const std::string& csv, bool expected = true) {
        std::string err;
        EXPECT_EQ(importInto(radio, csv, &err), expected);
        return err;
    }
    TestRadio radio;
};

TEST_F(CsvEngine, ExportWritesTheHeaderAndOneRowPerUsedChannel) {
    EXPECT_EQ(exportOf(radio), kHeader);
    EXPECT_EQ(load(kHeader + kRow3), "--- Lines loaded: 1 ---\n");
    EXPECT_EQ(exportOf(radio), kHeader + kRow3);
}

TEST_F(CsvEngine, ExportReportsStoredValuesWithoutText) {
    load(kHeader + kRow3);
    // Stores a mode that has no text, directly and not through an import. Export then writes the
    // bare number and reports it, and the row is kept.
    radio.setValue(Field::mode, 3, 9);
    std::string err;
    const std::string csv = exportOf(radio, &err);
    EXPECT_NE(csv.find(",12.5kHz,9,\"RPT"), std::string::npos);
    EXPECT_EQ(err, "*** Channel 3, field 'Mode': Unknown field value '9' ***\n");
}

TEST_F(CsvEngine, ChannelNumbersStartAtTheModelsFirstNumber) {
    TestRadio one(5, 1);
    std::string err;
    EXPECT_TRUE(importInto(one, "CH No,Frequency\n1,145\n0,146\n5,147\n6,148\n", &err));
    EXPECT_EQ(err,
              "*** Channel 0: Invalid number; line skipped ***\n"
              "  Line 3, cell '0': a channel number from 1 to 5\n"
              "*** Channel 6: Invalid number; line skipped ***\n"
              "  Line 5, cell '6': a channel number from 1 to 5\n"
              "--- Lines loaded: 2 ---\n");
    EXPECT_EQ(one.value(Field::frequency, 0), 145000000u);
    EXPECT_EQ(one.value(Field::frequency, 4), 147000000u);
    EXPECT_EQ(exportOf(one).substr(kHeader.size(), 2), "1,");
}

TEST_F(CsvEngine, HeaderRules) {
    const std::string kColumns =
        "  This radio's columns: CH No, Frequency, Dup, Offset, TS, Mode, Name, TONE, Repeater "
        "Tone, TSQL Frequency, DTCS Code, DTCS Polarity, Filter\n";
    struct Case {
        std::string header;
        bool usable;
        std::string err;
    };
    // A header alone is a usable import of no lines. A trailing separator adds an empty name,
    // which no column has; a lone line feed fails the same way, while empty input counts as
    // missing data. The NUL case passes its length, 7, because the literal would otherwise end at
    // its first byte.
    const Case cases[] = {
        {"ch no,FREQUENCY\n", true, "--- Lines loaded: 0 ---\n"},
        {"frequency,CH No\n", false,
         "*** First CSV header field name 'Frequency' is not the channel number ***\n"},
        // Blanks around a name are a spreadsheet's; ";" or a tab may separate names.
        {"CH No, Frequency \n", true, "--- Lines loaded: 0 ---\n"},
        {"CH No;Frequency;Name\n", true, "--- Lines loaded: 0 ---\n"},
        {"CH No\tFrequency\n", true, "--- Lines loaded: 0 ---\n"},
        {"CH No,Frequency,\n", false, "*** Unknown CSV header field name '' ***\n" + kColumns},
        {"CH No,Power\n", false, "*** Unknown CSV header field name 'Power' ***\n" + kColumns},
        // Every field is read, past the table's column count too; each names
        // one column once.
        {kHeader.substr(0, kHeader.size() - 1) + ",\n", false,
         "*** Unknown CSV header field name '' ***\n" + kColumns},
        {kHeader.substr(0, kHeader.size() - 1) + ",Bogus,More\n", false,
         "*** Unknown CSV header field name 'Bogus' ***\n" + kColumns},
        {"CH No,Frequency,FREQUENCY\r\n", false,
         "*** CSV header field name 'FREQUENCY' names the column Frequency a second time ***\n"},
        {kHeader.substr(0, kHeader.size() - 1) + ",Name\n", false,
         "*** CSV header field name 'Name' names the column Name a second time ***\n"},
        {std::string("\0CH No\n", 7), false,
         "*** Standard input looks like binary data (a radio image?), not a CSV table ***\n"
         "  Save it as CSV (\"Text CSV\", UTF-8) in the program that made it, and give that "
         "file\n"},
        {"\n", false, "*** Unknown CSV header field name '' ***\n" + kColumns},
        {"", false, "*** Missing CSV data ***\n"},
    };
    for (const Case& c : cases) {
        TestRadio fresh;
        std::string err;
        EXPECT_EQ(importInto(fresh, c.header, &err), c.usable) << c.header;
        EXPECT_EQ(err, c.err) << c.header;
    }
}

TEST_F(CsvEngine, LinesThatNameNoValidChannelAreSkipped) {
    load(kHeader + kRow3);
    const auto before = image();
    const std::string err =
        load(kHeader + "\n,145\n7x,145\n-1,145\n10,145\n4294967296,145\n\"\",145\n");
    EXPECT_EQ(err,
              "*** The channel number is missing; line skipped ***\n"
              "  Line 3, cell '': a channel number from 0 to 9\n"
              "*** Channel 7x: Invalid number; line skipped ***\n"
              "  Line 4, cell '7x': a channel number from 0 to 9\n"
              "*** Channel -1: Invalid number; line skipped ***\n"
              "  Line 5, cell '-1': a channel number from 0 to 9\n"
              "*** Channel 10: Invalid number; line skipped ***\n"
              "  Line 6, cell '10': a channel number from 0 to 9\n"
              "*** Channel 4294967296: Invalid number; line skipped ***\n"
              "  Line 7, cell '4294967296': a channel number from 0 to 9\n"
              "*** The channel number is missing; line skipped ***\n"
              "  Line 8, cell '\"\"': a channel number from 0 to 9\n"
              "--- Lines loaded: 0 ---\n"
              "--- Channels kept as they were (used, not in the CSV): 1 ---\n");
    EXPECT_EQ(image(), before);
}

TEST_F(CsvEngine, ANumberAloneOrFollowedOnlyByCommasErasesItsChannel) {
    for (const std::string line : {"3\n", "3", "3,,,,,,,,,,,,\r\n", "3,"}) {
        // The form tried before erased the channel, so it is loaded again for each one.
        load(kHeader + kRow3);
        // Erasing does not count as loading, and the channel is not reported as kept because the
        // CSV names it.
        EXPECT_EQ(load(kHeader + line), "--- Lines loaded: 0 ---\n") << line;
        EXPECT_FALSE(radio.isChannelUsed(3)) << line;
    }
}

TEST_F(CsvEngine, ALineWithABadFieldLeavesTheImageAsItWas) {
    load(kHeader + kRow3);
    const auto before = image();
    // The first row is good up to its ninth cell, so the new frequency and the other cells before
    // it must not stay behind in channel 3. The row for channel 4 still loads between two bad
    // ones.
    const std::string err = load(kHeader +
                                 "3,146.000000,DUP+,0.6,5kHz,AM,\"NEW\",TONE,99.9Hz,88.5Hz\n"
                                 "4,147.000000,OFF,0,5kHz,FM,\"X\",OFF,88.5Hz,88.5Hz,023,BOTH N,1\n"
                                 "5,145.001,OFF\n");
    EXPECT_EQ(err,
              "*** Channel 3, field 'Repeater Tone': Invalid field contents '99.9Hz'; line skipped "
              "***\n"
              "  Line 2, cell '99.9Hz': one of the radio's 50 tones, from 67.0Hz to 254.1Hz\n"
              "*** Channel 5, field 'Frequency': Invalid field contents '145.001'; line skipped "
              "***\n"
              "  Line 4, cell '145.001': a frequency in MHz such as 146.520000\n"
              "--- Lines loaded: 1 ---\n");
    auto after = image();
    EXPECT_TRUE(radio.isChannelUsed(4));
    EXPECT_FALSE(radio.isChannelUsed(5));
    // Only channel 4's record changed.
    const std::size_t size = TestRadio::kRecordSize;
    // Puts the old bytes of record 4 back into the copy, so a difference that remains lies outside
    // that record.
    std::copy(before.begin() + 4 * size, before.begin() + 5 * size, after.begin() + 4 * size);
    EXPECT_EQ(after, before);
}

TEST_F(CsvEngine, MissingFieldsAreNotGivenAndExtraFieldsIgnored) {
    // The first row stops before its DTCS Code and the second has two cells more than the header;
    // neither causes a message.
    std::string err = load("CH No,Frequency,Name,DTCS Code\n1,145,\"A\"\n2,145,\"B\",023,x,y\n");
    EXPECT_EQ(err, "--- Lines loaded: 2 ---\n");
    EXPECT_TRUE(radio.isChannelUsed(1));
    EXPECT_TRUE(radio.isChannelUsed(2));
}

TEST_F(CsvEngine, CrLfAndLfLineEndsImportAlike) {
    std::string crlf = kHeader + kRow3;
    // The insertion moves the line feed to at + 1, so the search resumes at at + 2. From at + 1 it
    // would find the same line feed again and never end.
    for (std::size_t at = crlf.find('\n'); at != std::string::npos; at = crlf.find('\n', at + 2)) {
        crlf.insert(at, "\r");
    }
    load(crlf);
    EXPECT_EQ(exportOf(radio), kHeader + kRow3);
}

TEST_F(CsvEngine, HostileLinesNeverCrashAndNeverSplit) {
    const std::string longName = "3,145," + std::string(100000, 'A') + "\n";
    const std::string commas = "4,146" + std::string(10000, ',') + "\n";
    // The explicit length, 15, keeps the bytes after the NUL, where the literal would otherwise
    // end.
    const std::string nul = std::string("5,147\0,garbage\n", 15);
    // An open quote does not reach past its line: row 6 is refused alone and row 7 is still read
    // as a row of its own.
    std::string err = load("CH No,Frequency,Name\n" + longName + commas + nul +
                           "6,\"unterminated\n7,148,\"ends with\\\n\r\r\r\n");
    EXPECT_EQ(radio.value(Field::frequency, 3), 145000000u);
    EXPECT_EQ(radio.value(Field::frequency, 4), 146000000u);
    EXPECT_FALSE(radio.isChannelUsed(5)) << "a line with a NUL byte is refused";
    EXPECT_NE(err.find("*** Line 4: control character \\x00 in the line; line skipped ***\n"
                       "  Line 4, cell '147\\x00': printable characters (no control codes, no "
                       "tab)\n"),
              std::string::npos)
        << err;
    EXPECT_FALSE(radio.isChannelUsed(6));
    // A backslash at the end of the line is dropped, never read as the line feed.
    EXPECT_TRUE(radio.isChannelUsed(7));
    // The name is cut to six characters, and the columns this header leaves out are exported with
    // the values a new channel has.
    EXPECT_NE(exportOf(radio).find("\n7,148.000000,OFF,0.000000,5kHz,FM,\"ends w\""),
              std::string::npos)
        << exportOf(radio);
    EXPECT_NE(err.find("--- Lines loaded: 3 ---"), std::string::npos) << err;
}

}  // namespace chanmill::test

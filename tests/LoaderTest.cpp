/*
 * Checks how hex clone text and raw bytes become a radio image, and the exact messages given when
 * they are refused. The HexCloneLoader tests pass a whole file as a string to decode, which runs
 * readHexClone on it and gathers the outcome in one Decoded; bytesLine builds most of their data
 * lines. The Recognition and BinaryLoader tests call loadBytes instead, where the image must also
 * match a known radio. A file can therefore decode without fault and still be refused in the later
 * tests.
 */
#include <cstdio>
#include <sstream>

#include "image/Loader.h"
#include "tests/TestSupport.h"

namespace chanmill::test {

struct Decoded {
    bool ok;
    std::string header;
    std::vector<unsigned char> image;
    std::string err;
    LoadFailure failure;
};

Decoded decode(const std::string& file) {
    std::istringstream in(file);
    std::ostringstream err;
    Decoded d;
    LoadReport report;
    d.ok = readHexClone(in, d.header, d.image, err, report);
    d.err = err.str();
    d.failure = report.failure;
    return d;
}

// The prefix is written as given, so its address and length digits must agree with count unless a
// fault is wanted. A byte takes two digits: count 16 and 'A' give 32 characters, read as sixteen
// bytes of 0xAA.
std::string bytesLine(const char* prefix, std::size_t count, char digit = 'A') {
    return prefix + std::string(2 * count, digit) + "\n";
}

TEST(HexCloneLoader, CrLfAndLfLoadTheSameImageAndTheHeaderKeepsItsLineEnds) {
    // The second data line starts at 0x0010, right after the first line's 16 bytes, and carries
    // 0x0F = 15 more, so the image has 31 bytes and index 30 is the last. The "#note" between them
    // must neither enter the header nor break the run of addresses.
    const std::string lf = "29700001\n#Comment=x\n" + bytesLine("000010", 16) + "#note\n" +
                           bytesLine("00100F", 15, 'b');
    std::string crlf;
    for (char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    const Decoded a = decode(lf), b = decode(crlf);
    ASSERT_TRUE(a.ok && b.ok) << a.err << b.err;
    EXPECT_EQ(a.image, b.image);
    EXPECT_EQ(a.image.size(), 31u);
    EXPECT_EQ(a.image[30], 0xBB);
    EXPECT_EQ(a.header, "29700001\n#Comment=x\n");
    EXPECT_EQ(b.header, "29700001\r\n#Comment=x\r\n");
}

TEST(HexCloneLoader, ReadsShortAndLongFormsLeniently) {
    const Decoded d =
        decode("x\n" + bytesLine("000010", 16) + "0000001020" + std::string(62, '1') + "G1\n");
    ASSERT_TRUE(d.ok) << d.err;
    ASSERT_EQ(d.image.size(), 48u);
    EXPECT_EQ(d.image[16], 0x11);
    EXPECT_EQ(d.image[47], 0x00) << "a pair without a digit reads as 0";
    // Only the second digit of the pair "1G" is bad here, so the first one stands alone as the
    // value 1 and is not shifted to 0x10.
    EXPECT_EQ(decode("x\n0000101G" + std::string(30, '0') + "\n").image[0], 0x1);
}

// Pairs are decoded several at a time when all their characters are hex
// digits; a pair with any other character still reads as the field reader
// reads it, wherever it stands.
TEST(HexCloneLoader, EveryDataCharacterReadsLikeTheFieldReader) {
    const std::string hex = "0123456789abcdefABCDEF";
    // Characters that border the hex ranges ('/' and ':' around the decimal digits, '@' and 'G',
    // '`' and 'g'), and bytes with the high bit set such as 0xB0, which is '0' plus 0x80. A range
    // test that is off by one, or that drops the top bit, would take them for digits.
    const std::string other = "/:@G`g \x7F\x80\xB0\xC6\xE6\xFF";
    auto digit = [&](char c) {
        const auto at = hex.find(c);
        // Positions 16 to 21 hold the capitals, so subtracting 6 brings 'A' to 10 and 'F' to 15.
        return at == std::string::npos ? -1 : static_cast<int>(at < 16 ? at : at - 6);
    };
    std::string file = "33220001\n";
    std::vector<unsigned char> expected;
    // A fixed seed and wrapping 32-bit arithmetic give the same file on every run, so a failure
    // can be repeated.
    uint32_t seed = 1;
    for (std::size_t address = 0; address < 0x2000; address += 32) {
        char prefix[16];
        std::snprintf(prefix, sizeof prefix, "%08zX20", address);
        file += prefix;
        for (int i = 0; i < 32; ++i) {
            char pair[2];
            for (char& c : pair) {
                seed = seed * 1103515245 + 12345;
                const uint32_t pick = (seed >> 8) % 64;
                // 60 of the 64 picks give a hex digit. Thus bad characters are about one in
                // sixteen, leaving runs of good pairs between them.
                c = pick < 60 ? hex[pick % hex.size()] : other[(seed >> 16) % other.size()];
            }
            file.append(pair, 2);
            const int high = digit(pair[0]), low = digit(pair[1]);
            // A bad first digit makes the pair 0 whatever follows; a bad second digit leaves the
            // first as the value.
            expected.push_back(static_cast<unsigned char>(high < 0  ? 0
                                                          : low < 0 ? high
                                                                    : high * 16 + low));
        }
        file += "\n";
    }
    const Decoded d = decode(file);
    ASSERT_TRUE(d.ok) << d.err;
    EXPECT_EQ(d.image, expected);
}

TEST(HexCloneLoader, ReportsEachFaultWithItsDiagnostic) {
    struct Case {
        const char* name;
        std::string file;
        std::string err;
        LoadFailure failure = LoadFailure::dataLine;  // said as data too, for the page
    };
    // Where three numbers end a message, the first is the length of the line as read: "38 6 16" is
    // 38 characters, a prefix of 6 and a count of 16 bytes. The line of 1100 characters counts as
    // 1023, and its quoted text stops after 80 characters with an ellipsis. Both too-large cases
    // also have an address out of order, so they fix which fault is reported first: 0xFFFF0 + 0x10
    // is exactly 0x100000 and is already refused.
    const Case cases[] = {
        {"two-byte short line: no prefix found", "m\n00000201AB\n",
         "*** Invalid input file data line format ***\n  00000201AB\n  10 10 171 "},
        {"twelve-byte short line", "m\n" + bytesLine("00000C", 12, '0'),
         "*** Invalid input file data line format ***\n  00000C" + std::string(24, '0') +
             "\n  30 14 0 "},
        {"address not the next one", "m\n" + bytesLine("000010", 16) + bytesLine("002010", 16),
         "*** Invalid input file data line format ***\n  002010" + std::string(32, 'A') +
             "\n  38 6 16 "},
        {"address plus length reaches 1 MiB", "m\n" + bytesLine("000FFFF010", 16),
         "*** Input file too large ***\n  000FFFF010" + std::string(32, 'A'),
         LoadFailure::tooLarge},
        {"too large before out of order",
         "m\n" + bytesLine("0000000010", 16) + bytesLine("000FFFF810", 16),
         "*** Input file too large ***\n  000FFFF810" + std::string(32, 'A'),
         LoadFailure::tooLarge},
        {"line shorter than its prefix", "m\n123\n",
         "*** Invalid input file data line format ***\n  123\n  3 6 0 "},
        {"header over 999 characters", "m\n#" + std::string(998, 'c') + "\n",
         "*** Invalid file format (file header size) *** \n", LoadFailure::header},
        {"line of 1100 characters", "m\n" + std::string(1100, 'A') + "\n",
         "*** Invalid input file data line format ***\n  " + std::string(80, 'A') +
             "\xE2\x80\xA6\n  1023 15 170 "},
    };
    for (const Case& c : cases) {
        const Decoded d = decode(c.file);
        EXPECT_FALSE(d.ok) << c.name;
        EXPECT_EQ(d.err, c.err) << c.name;
        EXPECT_EQ(d.failure, c.failure) << c.name;
    }
}

// Having no data is no fault at this stage, even for an empty file or a header without a line end.
TEST(HexCloneLoader, AFileWithoutDataLinesGivesAnEmptyImage) {
    for (const std::string file : {"", "29700001", "29700001\r\n#x\r\n"}) {
        const Decoded d = decode(file);
        EXPECT_TRUE(d.ok);
        EXPECT_TRUE(d.image.empty());
    }
}

TEST(Recognition, ReportsTheModelAndItsCommentWithoutTrailingBlanks) {
    std::vector<unsigned char> image(44224, 0xFF);
    // The comment field is 16 bytes, the nine characters of the text and seven blanks. Filled with
    // blanks only, it must drop out of the message together with its brackets and quotes.
    const std::string comment = "Field day       ";
    std::copy(comment.begin(), comment.end(), image.begin() + 26976);
    std::string err;
    ASSERT_TRUE(loadBytes(hexClone("29700001\n", image), ImageForm::hexClone, &err));
    EXPECT_EQ(err, "=== Icom IC-2820H ('Field day') found ===\n");
    std::fill(image.begin() + 26976, image.begin() + 26992, ' ');
    loadBytes(hexClone("29700001\n", image), ImageForm::hexClone, &err);
    EXPECT_EQ(err, "=== Icom IC-2820H found ===\n");
}

TEST(Recognition, NeedsTheExactLengthAndModelCode) {
    std::string err;
    const std::vector<unsigned char> image(44224, 0xFF);
    EXPECT_FALSE(loadBytes(hexClone("29700002\n", image), ImageForm::hexClone, &err));
    EXPECT_EQ(err, "*** File does not match any known radio ***\n");
    // 44240 bytes are one 16-byte line more than the radio's 44224, under the right model code.
    // The next two have the right length, but a code one digit short and no header at all.
    EXPECT_FALSE(loadBytes(hexClone("29700001\n", std::vector<unsigned char>(44240, 0)),
                           ImageForm::hexClone, &err));
    EXPECT_FALSE(loadBytes(hexClone("2970000", image), ImageForm::hexClone, &err));
    EXPECT_FALSE(loadBytes(std::string(44224, '\xFF'), ImageForm::binary, &err));
    EXPECT_EQ(err, "*** File does not match any known radio ***\n");
}

TEST(BinaryLoader, ReadsAtMostOneMebibyte) {
    std::string err;
    // One byte over 1 MiB (1048576) gets the same message as an unknown image, not the hex clone
    // loader's "too large" one.
    EXPECT_FALSE(loadBytes(std::string(1048577, '\x20'), ImageForm::binary, &err));
    EXPECT_EQ(err, "*** File does not match any known radio ***\n");
    EXPECT_FALSE(loadBytes(std::string(8224, '\x00'), ImageForm::binary, &err));
    EXPECT_EQ(err, "*** File does not match any known radio ***\n");
}

}  // namespace chanmill::test

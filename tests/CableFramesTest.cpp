// The Icom clone-mode frames against the byte sequences documented for the
// radios (query, speed request, clone command, data frames in both wire
// encodings, end frame), and the frame reader against a stream in pieces.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "clone/CloneModels.h"
#include "clone/IcomFrames.h"

namespace chanmill::test {

namespace {

using Bytes = std::vector<unsigned char>;

// Turns pairs of hex digits into bytes. Blanks are skipped only between pairs, so a pair must not
// be split, and a single digit left at the end is dropped without a word because the loop needs
// two characters. Text that is not hex makes std::stoul throw, which fails the test that holds it.
Bytes parseHex(const std::string& text) {
    Bytes bytes;
    for (std::size_t i = 0; i + 1 < text.size();) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        bytes.push_back(static_cast<unsigned char>(std::stoul(text.substr(i, 2), nullptr, 16)));
        i += 2;
    }
    return bytes;
}

// The characters themselves as bytes, for the encoding that sends data as hex digits: a length of
// 32 goes out as "20", the two bytes 32 30, where the raw encoding sends the single byte 20.
Bytes ascii(const std::string& text) { return {text.begin(), text.end()}; }

Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

const clone::IcomModel& model(const char* name) {
    const clone::IcomModel* m = clone::icomModelNamed(name);
    EXPECT_NE(m, nullptr) << name;
    return *m;
}

// One data frame on its own: appendDataFrame adds to the end of its buffer, so it gets an empty
// one. The address is the offset in the image from which `length` bytes are taken.
Bytes dataFrame(const char* name, const Bytes& image, uint32_t address, uint32_t length) {
    Bytes out;
    clone::icom::appendDataFrame(out, model(name), image, address, length);
    return out;
}

}  // namespace

TEST(CableFrames, CommandFramesAreTheDocumentedBytes) {
    // With the two FE that open the frame itself, these 14 make a run of 16 on the wire.
    const Bytes fe(14, 0xFE);
    EXPECT_EQ(clone::icom::queryFrame(), parseHex("FE FE EE EF E0 00 00 00 00 FD"));
    EXPECT_EQ(clone::icom::highSpeedFrame(model("Icom ID-51")),
              concat({Bytes(20, 0xFE), parseHex("FE FE EE EF E8 33 90 00 01 00 00 02 01 FD FD")}));
    // The last byte of the model code is 00 here, although the speed request above carries 01 for
    // the same model.
    EXPECT_EQ(clone::icom::cloneFrame(clone::icom::kCloneOut, model("Icom ID-51")),
              concat({fe, parseHex("FE FE EE EF E2 33 90 00 00 FD")}));
    EXPECT_EQ(clone::icom::cloneFrame(clone::icom::kCloneIn, model("Icom ID-5100")),
              concat({fe, parseHex("FE FE EE EF E3 34 84 00 00 FD")}));
    // Cloned at the start speed: the whole code, no run of FE.
    EXPECT_EQ(clone::icom::cloneFrame(clone::icom::kCloneOut, model("Icom IC-R6")),
              parseHex("FE FE EE EF E2 32 50 00 01 FD"));
    // The two models share the first nine payload bytes and differ in the last two, 44 41 against
    // 36 38, so a shared constant for the whole payload would fail one of these checks.
    EXPECT_EQ(clone::icom::endFrame(model("Icom ID-51")),
              parseHex("FE FE EE EF E5 49 63 6F 6D 20 49 6E 63 2E 44 41 FD"));
    EXPECT_EQ(clone::icom::endFrame(model("Icom IC-2820H")),
              parseHex("FE FE EE EF E5 49 63 6F 6D 20 49 6E 63 2E 36 38 FD"));
}

TEST(CableFrames, HexDataFramesCarryAddressLengthDataAndChecksumAsText) {
    // ID-51: 4-byte address; the first 32 bytes of a real image.
    Bytes id51 = parseHex(
        "00 5E EC 00 00 20 83 00 80 E4 00 4D 61 79 44 61 79 20 20 20 20 20 20 20 20 20 20 00 87 46 "
        "1D 18");
    // Pads to the full image length, so that the frame at 0x1FB20 below is the last 32 bytes of
    // the image and holds nothing but FF.
    id51.resize(0x1FB40, 0xFF);
    EXPECT_EQ(dataFrame("Icom ID-51", id51, 0, 32),
              concat({parseHex("FE FE EE EF E4"),
                      ascii("0000000020005EEC000020830080E4004D6179446179202020202020202020200087"
                            "461D1808"),
                      parseHex("FD")}));
    // The checksum makes address, length, data and checksum add up to a multiple of 256. Here
    // 00+01+FB+20 and the length 20 give 13C, the 32 bytes of FF add 1FE0, and the sum 211C ends
    // in 1C, so the checksum is 100 - 1C = E4.
    EXPECT_EQ(dataFrame("Icom ID-51", id51, 0x1FB20, 32),
              concat({parseHex("FE FE EE EF E4"), ascii("0001FB2020" + std::string(64, 'F') + "E4"),
                      parseHex("FD")}));
    // IC-2820H: 2-byte address.
    Bytes ic2820 = parseHex("08 CB 96 40 00 09 27 C0 43 51 43 51 43 51");
    // Two steps because resize fills only the bytes it adds: blanks up to the end of the first
    // frame's 32 bytes, then FF for the rest of the image.
    ic2820.resize(32, 0x20);
    ic2820.resize(0xACC0, 0xFF);
    EXPECT_EQ(dataFrame("Icom IC-2820H", ic2820, 0, 32),
              concat({parseHex("FE FE EE EF E4"),
                      ascii("00002008CB9640000927C04351435143512020202020202020202020202020202020"
                            "204B"),
                      parseHex("FD")}));
}

TEST(CableFrames, RawDataFramesFlipTheDataAndEscapeFAToFF) {
    // In this encoding each data byte has its top bit flipped: 72 goes out as F2, 20 as A0 and 80
    // as 00. Address and length are sent as they are.
    Bytes id5100(0x2A380, 0x00);
    const Bytes start = parseHex(
        "00 72 12 00 78 20 80 00 00 E4 00 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 00 87 46 "
        "1D 18 74 50 20 40 81 02 04 08 10 20 40 81 02 04 08 10 20 01 57 C0 03 E8 20 80 00 80 E4 00 "
        "20 20 20 20");
    std::copy(start.begin(), start.end(), id5100.begin());
    const std::string marker = "IcomCloneFormat3";
    std::copy(marker.begin(), marker.end(), id5100.end() - 16);
    EXPECT_EQ(
        dataFrame("Icom ID-5100", id5100, 0, 64),
        parseHex("FE FE EE EF E4 00 00 00 00 40 80 F2 92 80 F8 A0 00 80 80 64 80 A0 A0 A0 A0 A0 "
                 "A0 A0 A0 A0 A0 A0 A0 A0 A0 A0 A0 80 07 C6 9D 98 F4 D0 A0 C0 01 82 84 88 90 A0 "
                 "C0 01 82 84 88 90 A0 81 D7 40 83 68 A0 00 80 00 64 80 A0 A0 A0 A0 D5 FD"));
    const Bytes last = dataFrame("Icom ID-5100", id5100, 0x2A340, 64);
    // The flipped "IcomCloneFormat3", then the checksum and FD.
    const Bytes flippedMarker = parseHex("C9 E3 EF ED C3 EC EF EE E5 C6 EF F2 ED E1 F4 B3");
    // Counted from the end: 16 marker bytes, one checksum byte and FD make 18. That holds because
    // no flipped marker byte reaches FA, so none of them is escaped into two.
    EXPECT_TRUE(std::equal(flippedMarker.begin(), flippedMarker.end(), last.end() - 18));

    Bytes escaped(0x2A380, 0x00);
    const Bytes four = parseHex("7E 00 FF 41");
    std::copy(four.begin(), four.end(), escaped.begin() + 0x100);
    // 7E flips to FE, which lies in the escaped range and is sent as FF followed by its low four
    // bits, 0E. The length stays 04, although the data takes five bytes on the wire. For the
    // checksum, address and length give 5 and the data 1BE; 1C3 ends in C3, and 100 - C3 = 3D.
    const Bytes frame = dataFrame("Icom ID-5100", escaped, 0x100, 4);
    EXPECT_EQ(frame, parseHex("FE FE EE EF E4 00 00 01 00 04 FF 0E 80 7F C1 3D FD"));

    // And back: the payload between the command and FD decodes to the bytes.
    std::vector<unsigned char> scratch;
    clone::icom::DataBody body;
    // Leaves out the five bytes up to the command and the closing FD, but keeps the checksum,
    // which decodeData verifies: 17 bytes become 11. ASSERT rather than EXPECT, since the body has
    // no meaning after a fault.
    ASSERT_EQ(clone::icom::decodeData(model("Icom ID-5100"),
                                      std::span(frame).subspan(5, frame.size() - 6), scratch, body),
              clone::icom::BodyFault::none);
    EXPECT_EQ(body.address, 0x100u);
    EXPECT_EQ(Bytes(body.data.begin(), body.data.end()), four);
}

TEST(CableFrames, UndecodablePayloadsAreRefusedWithTheirFault) {
    using clone::icom::BodyFault;
    struct Case {
        const char* model;
        Bytes payload;
        BodyFault fault;
    };
    // The raw cases vary the good frame of the test above: an escape whose second byte is too
    // large, an FE sent without its escape, an escape with nothing after it, a length of 5 for
    // four bytes, a length of zero, and a checksum one too high. The hex cases have a character
    // that is no digit, an odd number of digits, and FE where 00+00+01+00 calls for FF. In the
    // last case 01+FF is 100, so 00 is right.
    const Case cases[] = {
        {"Icom ID-5100", parseHex("00 00 01 00 04 FF 2E 80 7F C1 3D"), BodyFault::badEncoding},
        {"Icom ID-5100", parseHex("00 00 01 00 04 FE 80 7F C1 3D"), BodyFault::badEncoding},
        {"Icom ID-5100", parseHex("00 00 01 00 04 80 7F C1 3D FF"), BodyFault::badEncoding},
        {"Icom ID-5100", parseHex("00 00 01 00 05 FF 0E 80 7F C1 3D"), BodyFault::badLength},
        {"Icom ID-5100", parseHex("00 00 01 00 00 01"), BodyFault::badLength},
        {"Icom ID-5100", parseHex("00 00 01 00 04 FF 0E 80 7F C1 3E"), BodyFault::badChecksum},
        {"Icom IC-2820H", ascii("0000010G00"), BodyFault::badEncoding},
        {"Icom IC-2820H", ascii("00000100F"), BodyFault::badEncoding},
        {"Icom IC-2820H", ascii("00000100FE"), BodyFault::badChecksum},
        {"Icom IC-2820H", ascii("000001ff00"), BodyFault::none},  // lower case is read too
    };
    for (const Case& c : cases) {
        std::vector<unsigned char> scratch;
        clone::icom::DataBody body;
        EXPECT_EQ(clone::icom::decodeData(model(c.model), c.payload, scratch, body), c.fault)
            << c.model << " " << std::string(c.payload.begin(), c.payload.end());
    }
}

TEST(CableFrames, TheReaderFindsFramesInNoiseAndPieces) {
    const Bytes stream = concat({
        parseHex("00 FD 13"),                                // noise, a lone FD
        parseHex("FE FE FE FE EF EE E1 33 90 00 01 FD"),     // extra preamble
        parseHex("FD"),                                      // the second FD of a request
        parseHex("FE FE EE EF E4 30 FE FE EF EE E6 00 FD"),  // a frame cut by the next
        parseHex("FE 01 FE FE EF EE E5 41 FD"),              // a single FE is noise
        Bytes(1200, 0x41), parseHex("FD"),                   // no frame that long
        parseHex("FE FE EF FD"),                             // too short to be one
    });
    // Single bytes put a break at every place in a frame, threes put it at changing places, and
    // the whole stream has none. The result must be the same for all three.
    for (std::size_t piece : {std::size_t{1}, std::size_t{3}, stream.size()}) {
        // One reader for all pieces of a round, because it has to remember a frame that is still
        // incomplete when a piece ends; a new one for each round, so that the noise count starts
        // again at zero.
        clone::icom::FrameReader reader;
        std::vector<Bytes> frames;
        for (std::size_t i = 0; i < stream.size(); i += piece) {
            // The last piece may be shorter: 1243 bytes in threes leave one over.
            const auto part = std::span(stream).subspan(i, std::min(piece, stream.size() - i));
            reader.feed(part, [&](const clone::icom::Frame& f) {
                // The payload is copied inside the callback, so the comparison after the loop does
                // not depend on the reader's own storage. On the wire the source comes before the
                // destination, the order kept here.
                Bytes b(3 + f.payload.size());
                b[0] = f.source;
                b[1] = f.destination;
                b[2] = f.command;
                std::copy(f.payload.begin(), f.payload.end(), b.begin() + 3);
                frames.push_back(b);
            });
        }
        const std::vector<Bytes> expected = {parseHex("EF EE E1 33 90 00 01"),
                                             parseHex("EF EE E6 00"), parseHex("EF EE E5 41")};
        EXPECT_EQ(frames, expected) << "pieces of " << piece;
        // 00 13, the cut frame's 4 bytes, FE 01, the 1200 bytes between frames.
        EXPECT_EQ(reader.noise(), 2u + 4u + 2u + 1200u) << "pieces of " << piece;
    }
}

TEST(CableModels, WriteRangesAreSentInFramesOfTheirBlockSize) {
    struct Case {
        const char* model;
        std::size_t frames;
        std::size_t bytes;
    };
    // Bytes divided by frames shows the block size where it comes out even: 129856 / 4058 is 32
    // for the ID-51, 172928 / 2702 is 64 for the ID-5100. For the ID-800H 13987 / 459 is no whole
    // number, so its frames differ in length.
    const Case cases[] = {
        {"Icom ID-800H", 459, 13987},   {"Icom ID-880H", 1969, 62976},
        {"Icom IC-80AD", 1969, 62976},  {"Icom IC-2820H", 1384, 44224},
        {"Icom ID-31", 2728, 87296},    {"Icom ID-51", 4058, 129856},
        {"Icom ID-51++", 4058, 129856}, {"Icom ID-5100", 2702, 172928},
        {"Icom IC-R6", 883, 28256},
    };
    for (const Case& c : cases) {
        const clone::IcomModel& m = model(c.model);
        clone::icom::RangeFrames frames(m.writeRanges);
        EXPECT_EQ(frames.count(), c.frames) << c.model;
        std::size_t count = 0;
        std::size_t bytes = 0;
        uint32_t address = 0;
        uint32_t length = 0;
        uint32_t end = 0;
        while (frames.next(address, length)) {
            // Gaps between ranges are allowed, but a frame must not start before the previous one
            // ended, so no byte is sent twice.
            EXPECT_GE(address, end) << c.model << ": frames in ascending order";
            end = address + length;
            ++count;
            bytes += length;
        }
        EXPECT_EQ(count, c.frames) << c.model;
        EXPECT_EQ(bytes, c.bytes) << c.model;
        EXPECT_EQ(clone::writtenBytes(m.writeRanges), c.bytes) << c.model;
        // As the frames ascend, `end` is now the highest address reached, and this one check
        // covers all of them.
        EXPECT_LE(end, m.imageLength) << c.model;
    }
}

TEST(CableModels, TheIcR6RegionComesFromTheModelAnswer) {
    const clone::IcomModel& r6 = model("Icom IC-R6");
    std::vector<unsigned char> answer(39, 0x00);
    answer[22] = 1;  // region 1, flags 1: a global radio
    answer[24] = 1;
    EXPECT_EQ(r6.etcDataFromAnswer(answer), "001A");
    answer[22] = 6;  // USA
    // The flags at offset 24 are still 1, so the region byte alone changes the result.
    EXPECT_EQ(r6.etcDataFromAnswer(answer), "00AB");
    // Four bytes stop short of the region at offset 22; such an answer gives an empty text.
    EXPECT_EQ(r6.etcDataFromAnswer(std::span(answer).first(4)), "");
}

}  // namespace chanmill::test

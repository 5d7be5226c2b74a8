#pragma once
// Radios that keep their memory channels on CI-V, for the tests: the
// IC-9700 (three bands, and satellite memories), the IC-7100 and the IC-7300,
// each built from what the radios are documented to do (addresses, record
// layouts, what each field may hold, NG for anything out of range), and
// nothing of chanmill's own code; with the faults a real bus meets. The
// records are built here too, field by field, from the same documents.

#include <cstdint>
#include <map>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "tests/RadioEmulator.h"

namespace chanmill::test {

enum class CivModel { ic9700, ic7100, ic7300 };

using Bytes = std::vector<unsigned char>;

// A channel's key: the sub command of 1A (00 memory, 07 satellite memory)
// and the memory address that follows it.
using CivChannel = Bytes;

// IC-9700: band 1-3, channel 1-99 (100-107: scan edges and call channels);
// IC-7100: bank 1-5 (A-E), channel 1-99; IC-7300: channel 1-101 (P1, P2).
CivChannel civChannel(CivModel model, unsigned group, unsigned channel);
CivChannel civSatellite(unsigned channel);  // IC-9700, 1-99

// The fields of an operating block (47 bytes on the IC-9700 and IC-7100, 14
// on the IC-7300; a satellite half is the block without duplex and offset).
struct CivBlock {
    uint64_t hertz = 145'500'000;
    unsigned char mode = 0x05;  // FM
    unsigned char filter = 1;
    unsigned char data = 0;
    unsigned char duplex = 0;     // 0 simplex, 1 DUP-, 2 DUP+
    unsigned char toneType = 0;   // 0 off, 1 TONE, 2 TSQL, 3 DTCS
    unsigned char dvSquelch = 0;  // 0 off, 1 DSQL, 2 CSQL
    unsigned tone = 885;          // tenths of Hz
    unsigned tsql = 885;
    unsigned char polarity = 0x00;
    unsigned dtcs = 23;
    unsigned csql = 0;
    uint32_t offset = 600'000;  // Hz
    const char* ur = "CQCQCQ";
    const char* r1 = "";
    const char* r2 = "";
};

// Blocks the tests' channels are made of: a D-STAR repeater, an FM repeater
// with a tone, an HF data channel.
inline constexpr CivBlock kCivDv{.hertz = 439'412'500,
                                 .mode = 0x17,
                                 .duplex = 1,
                                 .dvSquelch = 1,
                                 .offset = 7'600'000,
                                 .ur = "CQCQCQ",
                                 .r1 = "DB0XYZ B",
                                 .r2 = "DB0XYZ G"};
inline constexpr CivBlock kCivFm{.hertz = 145'600'000, .duplex = 1, .toneType = 1, .tone = 885};
inline constexpr CivBlock kCivHf{.hertz = 7'074'000, .mode = 0x01, .data = 1};

Bytes civOperatingBlock(const CivBlock& block);  // 47 bytes
Bytes civHfBlock(const CivBlock& block);         // the IC-7300's 14 bytes
Bytes civSatelliteHalf(const CivBlock& block);   // 44 bytes

// The data after a channel's address, as the radio answers a read.
Bytes civRecord9700(const CivBlock& block, const char* name, unsigned char select = 0);
Bytes civRecord7100(const CivBlock& rx, const CivBlock& tx, const char* name,
                    unsigned char splitSelect = 0);
Bytes civRecord7300(const CivBlock& rx, const CivBlock& tx, const char* name,
                    unsigned char splitSelect = 0);
Bytes civSatelliteRecord(const CivBlock& first, const CivBlock& second, const char* name);

struct CivRadioSetup {
    CivModel model = CivModel::ic9700;
    unsigned char address = 0;  // 0: the model's own
    uint32_t baud = 19200;
    bool echo = false;  // every byte comes back (the single-wire jack, or USB echo on)
    std::map<CivChannel, Bytes> channels;  // those in use
    // Faults.
    bool silent = false;
    std::size_t silentAfter = kNever;  // requests answered before it falls silent
    std::size_t answerLost = kNever;   // the answer to this request (counted from 0) is lost
    bool transmitting = false;
    bool transceive = false;        // broadcasts a frequency before every answer
    std::size_t noiseEvery = 0;     // noise before every n-th answer
    std::set<CivChannel> refused;   // NG to every request for these
    std::set<CivChannel> keepsOld;  // OK to a write, and the old record kept
    bool capitalNames = false;      // stores a name in capitals
};

class CivTransceiver : public EmulatedRadio {
  public:
    explicit CivTransceiver(CivRadioSetup setup);

    void receive(std::span<const unsigned char> bytes, uint32_t baud) override;

    const std::map<CivChannel, Bytes>& channels() const { return setup_.channels; }
    unsigned char address() const { return setup_.address; }
    // Requests carried out.
    std::size_t requests = 0;
    std::vector<CivChannel> written;  // in order; an erase too
    std::size_t reads = 0;

  private:
    void onFrame(std::span<const unsigned char> frame);
    void onRequest(std::span<const unsigned char> body);
    void memory(std::span<const unsigned char> body);
    void answer(std::span<const unsigned char> body);
    bool validRecord(const CivChannel& channel, std::span<const unsigned char> data) const;

    CivRadioSetup setup_;
    FrameParser parser_;
    std::size_t answers_ = 0;
};

}  // namespace chanmill::test

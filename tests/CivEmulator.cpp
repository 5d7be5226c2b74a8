/*
 * Plays the radio's end of a CI-V serial link for tests and builds the memory records such a radio
 * holds. Bytes enter through receive, which feeds the frame parser; a complete frame goes from
 * onFrame to onRequest, on to memory when it concerns a channel, and the reply leaves through
 * answer. The key builders produce the same bytes a request carries, so keys index the setup's
 * channels directly. The setup also switches on disturbances such as echo, noise, lost answers and
 * silence. The record builders and validRecord encode the same byte layouts and must change
 * together.
 */
#include "tests/CivEmulator.h"

#include <algorithm>
#include <cstring>

namespace chanmill::test {

namespace {

constexpr unsigned char kFE = 0xFE;
constexpr unsigned char kFD = 0xFD;
constexpr unsigned char kController = 0xE0;
constexpr unsigned char kOk = 0xFB;
constexpr unsigned char kNg = 0xFA;
constexpr unsigned char kEmpty = 0xFF;

unsigned char defaultAddress(CivModel model) {
    switch (model) {
        case CivModel::ic9700:
            return 0xA2;
        case CivModel::ic7100:
            return 0x88;
        case CivModel::ic7300:
            return 0x94;
    }
    return 0;
}

// `digits` decimal digits of `value`, two a byte, the most significant first.
void putBcd(Bytes& out, uint64_t value, unsigned bytes) {
    Bytes b(bytes);
    // Filled from the last byte backwards, so short values get leading zeros and digits that do
    // not fit are dropped. 885 in three bytes: 85 goes in last, then 08, then 00, giving 00 08 85.
    for (unsigned i = bytes; i-- > 0; value /= 100)
        b[i] = static_cast<unsigned char>((value % 100 / 10) << 4 | value % 10);
    out.insert(out.end(), b.begin(), b.end());
}

// The same with the least significant byte first (frequencies, offsets).
void putBcdLsbFirst(Bytes& out, uint64_t value, unsigned bytes) {
    // 145500000 in five bytes becomes 00 00 50 45 01.
    for (unsigned i = 0; i < bytes; ++i, value /= 100)
        out.push_back(static_cast<unsigned char>((value % 100 / 10) << 4 | value % 10));
}

void putText(Bytes& out, const char* text, std::size_t width) {
    // Text longer than the field is cut and shorter text is padded with spaces, so the field
    // always takes exactly `width` bytes and the fields after it keep their offsets.
    const std::size_t n = std::min(std::strlen(text), width);
    out.insert(out.end(), text, text + n);
    out.insert(out.end(), width - n, ' ');
}

bool bcd(std::span<const unsigned char> bytes) {
    return std::all_of(bytes.begin(), bytes.end(),
                       [](unsigned char b) { return (b >> 4) <= 9 && (b & 15) <= 9; });
}

// Lower case is refused. The space has to be allowed because putText pads the call sign fields
// with it.
bool callSign(std::span<const unsigned char> text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) {
        return c == ' ' || c == '/' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z');
    });
}

bool printable(std::span<const unsigned char> text) {
    return std::all_of(text.begin(), text.end(),
                       [](unsigned char c) { return c >= 0x20 && c <= 0x7E; });
}

bool oneOf(unsigned char b, std::initializer_list<unsigned char> values) {
    return std::find(values.begin(), values.end(), b) != values.end();
}

// Digits 0-7 only, the first byte's high nibble 0.
bool dtcsCode(std::span<const unsigned char> code) {
    // Code 023 is sent as 00 23. Both bytes are read unchecked, so the caller must pass a span of
    // at least two.
    return (code[0] >> 4) == 0 && (code[0] & 15) <= 7 && (code[1] >> 4) <= 7 && (code[1] & 15) <= 7;
}

}  // namespace

// ---- Records.

CivChannel civChannel(CivModel model, unsigned group, unsigned channel) {
    // The key is the sub command followed by the BCD address, exactly what memory() cuts out of a
    // request. Group 2, channel 107 gives 00 02 01 07; the IC-7300 has no group byte, so `group`
    // is ignored there and the key is one byte shorter.
    CivChannel key = {0x00};
    if (model != CivModel::ic7300) putBcd(key, group, 1);
    putBcd(key, channel, 2);
    return key;
}

CivChannel civSatellite(unsigned channel) {
    CivChannel key = {0x07};
    putBcd(key, channel, 2);
    return key;
}

// 47 bytes: frequency 0-4, mode, filter, data, duplex with tone type, DV squelch, two tones 10-15,
// polarity 16, DTCS 17-18, code squelch 19, offset 20-22, three call signs 23-46. The `block`
// check in validRecord relies on these positions.
Bytes civOperatingBlock(const CivBlock& b) {
    Bytes out;
    putBcdLsbFirst(out, b.hertz, 5);
    out.insert(out.end(),
               {b.mode, b.filter, b.data, static_cast<unsigned char>(b.duplex << 4 | b.toneType),
                static_cast<unsigned char>(b.dvSquelch << 4)});
    putBcd(out, b.tone, 3);
    putBcd(out, b.tsql, 3);
    out.push_back(b.polarity);
    putBcd(out, b.dtcs, 2);
    putBcd(out, b.csql, 1);
    // The offset travels in units of 100 Hz, and any remainder is dropped. 600000 Hz becomes 6000,
    // sent as 00 60 00.
    putBcdLsbFirst(out, b.offset / 100, 3);
    putText(out, b.ur, 8);
    putText(out, b.r1, 8);
    putText(out, b.r2, 8);
    return out;
}

// The 14-byte form without call signs. Data and tone type share a byte here: data 1 with tone type
// 2 gives 0x12.
Bytes civHfBlock(const CivBlock& b) {
    Bytes out;
    putBcdLsbFirst(out, b.hertz, 5);
    out.insert(out.end(), {b.mode, b.filter, static_cast<unsigned char>(b.data << 4 | b.toneType)});
    putBcd(out, b.tone, 3);
    putBcd(out, b.tsql, 3);
    return out;
}

// 44 bytes: unlike the operating block it has no duplex and no offset, and the tone type and DV
// squelch each fill a whole byte instead of a nibble.
Bytes civSatelliteHalf(const CivBlock& b) {
    Bytes out;
    putBcdLsbFirst(out, b.hertz, 5);
    out.insert(out.end(), {b.mode, b.filter, b.data, b.toneType, b.dvSquelch});
    putBcd(out, b.tone, 3);
    putBcd(out, b.tsql, 3);
    out.push_back(b.polarity);
    putBcd(out, b.dtcs, 2);
    putBcd(out, b.csql, 1);
    putText(out, b.ur, 8);
    putText(out, b.r1, 8);
    putText(out, b.r2, 8);
    return out;
}

Bytes civRecord9700(const CivBlock& block, const char* name, unsigned char select) {
    Bytes out = {select};
    const Bytes b = civOperatingBlock(block);
    out.insert(out.end(), b.begin(), b.end());
    putText(out, name, 16);
    return out;
}

// 1 + 47 + 47 + 16 = 111 bytes, the receive block before the transmit block.
Bytes civRecord7100(const CivBlock& rx, const CivBlock& tx, const char* name,
                    unsigned char splitSelect) {
    Bytes out = {splitSelect};
    for (const CivBlock* b : {&rx, &tx}) {
        const Bytes block = civOperatingBlock(*b);
        out.insert(out.end(), block.begin(), block.end());
    }
    putText(out, name, 16);
    return out;
}

// 1 + 14 + 14 + 10 = 39 bytes; the name field is shorter than the 16 bytes of the other records.
Bytes civRecord7300(const CivBlock& rx, const CivBlock& tx, const char* name,
                    unsigned char splitSelect) {
    Bytes out = {splitSelect};
    for (const CivBlock* b : {&rx, &tx}) {
        const Bytes block = civHfBlock(*b);
        out.insert(out.end(), block.begin(), block.end());
    }
    putText(out, name, 10);
    return out;
}

Bytes civSatelliteRecord(const CivBlock& first, const CivBlock& second, const char* name) {
    Bytes out;
    for (const CivBlock* b : {&first, &second}) {
        const Bytes half = civSatelliteHalf(*b);
        out.insert(out.end(), half.begin(), half.end());
    }
    putText(out, name, 16);
    return out;
}

// ---- The radio.

CivTransceiver::CivTransceiver(CivRadioSetup setup) : setup_(std::move(setup)) {
    // Address 0 in the setup stands for the model's default address.
    if (setup_.address == 0) setup_.address = defaultAddress(setup_.model);
    baud_ = setup_.baud;
}

void CivTransceiver::receive(std::span<const unsigned char> bytes, uint32_t baud) {
    for (const unsigned char b : bytes) {
        // The echo comes before anything else, so it also covers bytes the radio does not
        // understand, and the sender sees its whole frame back before the answer to it.
        if (setup_.echo) emit(std::span(&b, 1), baud);
        if (!understood(baud)) continue;
        if (parser_.take(b)) onFrame(parser_.frame());
    }
}

// The radio takes what is sent to its address by a controller; other devices
// on the bus talk among themselves.
void CivTransceiver::onFrame(std::span<const unsigned char> frame) {
    // The first byte is the destination and the second the sender. Requiring three bytes
    // guarantees onRequest a body with at least a command.
    if (frame.size() < 3 || frame[0] != setup_.address) return;
    if (frame[1] != kController) {
        problems.push_back("a frame from " + std::to_string(frame[1]));
        return;
    }
    // Requests met with silence are not counted or carried out. With silentAfter at 3, the first
    // three are handled and everything later is ignored.
    if (setup_.silent || requests >= setup_.silentAfter) return;
    onRequest(frame.subspan(2));
}

void CivTransceiver::answer(std::span<const unsigned char> body) {
    // Answers are numbered from 0 and a lost one still takes its number. The request has already
    // been carried out by then, so a write whose answer is lost has still taken effect.
    const std::size_t n = answers_++;
    if (n == setup_.answerLost) return;
    // Answer 0 is a multiple of any interval, so the first answer is preceded by noise. The noise
    // holds an FE and an FD, but not the FE FE pair that opens a frame.
    if (setup_.noiseEvery != 0 && n % setup_.noiseEvery == 0) {
        static constexpr unsigned char kNoise[] = {0x00, 0x13, kFE, 0x42, kFD, 0x07};
        emit(kNoise);
    }
    if (setup_.transceive) {
        // The dial turned: the new frequency, to everyone.
        static constexpr unsigned char kBroadcast[] = {kFE,  kFE,  0x00, 0x00, 0x00,
                                                       0x00, 0x50, 0x45, 0x01, kFD};
        Bytes b(std::begin(kBroadcast), std::end(kBroadcast));
        // The fourth byte is the sender, which depends on the setup; the third, 00, addresses
        // everyone rather than the controller.
        b[3] = setup_.address;
        emit(b);
    }
    Bytes frame = {kFE, kFE, kController, setup_.address};
    frame.insert(frame.end(), body.begin(), body.end());
    frame.push_back(kFD);
    emit(frame);
}

void CivTransceiver::onRequest(std::span<const unsigned char> body) {
    ++requests;
    const unsigned char command = body[0];
    // -1 matches no sub command, so a request of one byte ends in NG.
    const int sub = body.size() > 1 ? body[1] : -1;
    if (command == 0x19 && sub == 0x00 && body.size() == 2) {
        const unsigned char reply[] = {0x19, 0x00, setup_.address};
        answer(reply);
    } else if (command == 0x1C && sub == 0x00 && body.size() == 2) {
        const unsigned char reply[] = {0x1C, 0x00,
                                       static_cast<unsigned char>(setup_.transmitting ? 1 : 0)};
        answer(reply);
    } else if (command == 0x1A &&
               (sub == 0x00 || (sub == 0x07 && setup_.model == CivModel::ic9700))) {
        memory(body.subspan(1));
    } else {
        // Nothing else is ever needed; some of it would change what the operator sees.
        problems.push_back("the command " + std::to_string(command));
        const unsigned char ng[] = {kNg};
        answer(ng);
    }
}

// `body`: the sub command, the address, and (a write) the data or FF.
void CivTransceiver::memory(std::span<const unsigned char> body) {
    const bool satellite = body[0] == 0x07;
    // Satellite channels and the IC-7300 have no group byte, only the two-byte channel number.
    const std::size_t addressBytes = satellite || setup_.model == CivModel::ic7300 ? 2 : 3;
    const unsigned char ng[] = {kNg};
    const unsigned char ok[] = {kOk};
    // The digits are checked before they are decoded, since the arithmetic below assumes each
    // nibble is 0-9.
    if (body.size() < 1 + addressBytes || !bcd(body.subspan(1, addressBytes))) {
        answer(ng);
        return;
    }
    const CivChannel channel(body.begin(),
                             body.begin() + 1 + static_cast<std::ptrdiff_t>(addressBytes));
    const unsigned group = addressBytes == 3 ? (channel[1] >> 4) * 10 + (channel[1] & 15) : 0;
    const auto at = channel.end() - 2;
    // The number is in the last two key bytes whether or not a group precedes it: 01 07 gives 1 *
    // 100 + 0 * 10 + 7 = 107.
    const unsigned number =
        ((at[0] >> 4) * 10 + (at[0] & 15)) * 100 + (at[1] >> 4) * 10 + (at[1] & 15);
    bool exists = number >= 1;
    switch (setup_.model) {
        case CivModel::ic9700:
            exists =
                exists && (satellite ? number <= 99 : group >= 1 && group <= 3 && number <= 107);
            break;
        case CivModel::ic7100:
            exists = exists && group >= 1 && group <= 5 && number <= 99;
            break;
        case CivModel::ic7300:
            exists = exists && number <= 101;
            break;
    }
    if (!exists || setup_.refused.count(channel) != 0) {
        answer(ng);
        return;
    }
    const std::span<const unsigned char> data = body.subspan(1 + addressBytes);
    if (data.empty()) {
        ++reads;
        // A read returns the command and the channel key ahead of the record; an empty channel has
        // a single FF in the record's place.
        Bytes reply = {0x1A};
        reply.insert(reply.end(), channel.begin(), channel.end());
        const auto found = setup_.channels.find(channel);
        if (found == setup_.channels.end()) {
            reply.push_back(kEmpty);
        } else {
            reply.insert(reply.end(), found->second.begin(), found->second.end());
        }
        answer(reply);
        return;
    }
    // A lone FF clears the channel. Clearing one that is already empty also gets OK and is listed
    // in `written`.
    if (data.size() == 1 && data[0] == kEmpty) {
        setup_.channels.erase(channel);
        written.push_back(channel);
        answer(ok);
        return;
    }
    if (!validRecord(channel, data)) {
        answer(ng);
        return;
    }
    Bytes stored(data.begin(), data.end());
    if (setup_.capitalNames) {
        // The name is the tail of every record, so counting back from the end finds it in
        // satellite records too. validRecord has already fixed the length.
        const std::size_t name = setup_.model == CivModel::ic7300 ? 10 : 16;
        for (auto c = stored.end() - name; c != stored.end(); ++c)
            if (*c >= 'a' && *c <= 'z') *c = static_cast<unsigned char>(*c - 'a' + 'A');
    }
    // For a channel in keepsOld the write is acknowledged and listed in `written`, yet the old
    // content stays; only reading it back shows the difference.
    if (setup_.keepsOld.count(channel) == 0) setup_.channels[channel] = stored;
    written.push_back(channel);
    answer(ok);
}

// What each radio accepts in a record; NG for the rest.
bool CivTransceiver::validRecord(const CivChannel& channel,
                                 std::span<const unsigned char> d) const {
    const bool satellite = channel[0] == 0x07;
    const CivModel model = setup_.model;
    const std::size_t length = satellite                   ? 104
                               : model == CivModel::ic9700 ? 64
                               : model == CivModel::ic7100 ? 111
                                                           : 39;
    // Must come first: the fixed offsets used below stay within the data only when the length is
    // exact.
    if (d.size() != length) return false;
    // The group byte can be compared directly because memory() has admitted only groups 1 to 3 for
    // this model. Band 0 stands for no band, so mode 0x22 is refused in satellite records.
    const unsigned band = model == CivModel::ic9700 && !satellite ? channel[1] : 0;
    const auto mode = [&](unsigned char m) {
        switch (model) {
            case CivModel::ic9700:
                return oneOf(m, {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x07, 0x08, 0x17}) ||
                       (m == 0x22 && band == 3);
            case CivModel::ic7100:
                return oneOf(m, {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x17});
            case CivModel::ic7300:
                return oneOf(m, {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x07, 0x08});
        }
        return false;
    };
    const unsigned char gigahertz = model == CivModel::ic9700 ? 1 : 0;
    const auto frequency = [&](std::span<const unsigned char> f) {
        // The high nibble of the last byte is the 1 GHz digit. 1296000000 Hz is sent as 00 00 00
        // 96 12, which only the IC-9700 accepts.
        return bcd(f) && (f[4] >> 4) <= gigahertz;
    };
    const auto block = [&](std::span<const unsigned char> b) {
        const unsigned char duplexes = model == CivModel::ic9700 ? 3 : 2;
        const unsigned char tones = model == CivModel::ic9700 ? 7 : 3;
        return frequency(b.first(5)) && mode(b[5]) && b[6] >= 1 && b[6] <= 3 && b[7] <= 1 &&
               (b[8] >> 4) <= duplexes && (b[8] & 15) <= tones && (b[9] >> 4) <= 2 &&
               (b[9] & 15) == 0 && bcd(b.subspan(10, 6)) &&
               oneOf(b[16], {0x00, 0x01, 0x10, 0x11}) && dtcsCode(b.subspan(17, 2)) &&
               bcd(b.subspan(19, 4)) && callSign(b.subspan(23, 24));
    };
    const auto half = [&](std::span<const unsigned char> h) {
        return frequency(h.first(5)) && mode(h[5]) && h[6] >= 1 && h[6] <= 3 && h[7] <= 1 &&
               h[8] <= 7 && h[9] <= 2 && bcd(h.subspan(10, 6)) &&
               oneOf(h[16], {0x00, 0x01, 0x10, 0x11}) && dtcsCode(h.subspan(17, 2)) &&
               bcd(h.subspan(19, 1)) && callSign(h.subspan(20, 24));
    };
    const auto hf = [&](std::span<const unsigned char> b) {
        return frequency(b.first(5)) && mode(b[5]) && b[6] >= 1 && b[6] <= 3 && (b[7] >> 4) <= 1 &&
               (b[7] & 15) <= 2 && bcd(b.subspan(8, 6));
    };
    // Two halves of 44 bytes put the name at 88. This precedes the model switch because a
    // satellite record has its own layout.
    if (satellite) return half(d.first(44)) && half(d.subspan(44, 44)) && printable(d.subspan(88));
    switch (model) {
        case CivModel::ic9700:
            return d[0] <= 3 && block(d.subspan(1, 47)) && printable(d.subspan(48));
        case CivModel::ic7100:
            // Split and select share the first byte, one per nibble, so 0x13 passes while 0x20 and
            // 0x04 do not.
            return (d[0] >> 4) <= 1 && (d[0] & 15) <= 3 && block(d.subspan(1, 47)) &&
                   block(d.subspan(48, 47)) && printable(d.subspan(95));
        case CivModel::ic7300:
            return (d[0] >> 4) <= 1 && (d[0] & 15) <= 3 && hf(d.subspan(1, 14)) &&
                   hf(d.subspan(15, 14)) && printable(d.subspan(29));
    }
    return false;
}

}  // namespace chanmill::test

#pragma once
// Which channels an import changed in the end. A line's journal says which
// bytes that line changed; a channel on more than one line may be changed by
// one and changed back by a later one, so for such a channel the bytes the
// import began with decide.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "radio/Radio.h"

namespace chanmill {

class NetChanges {
  public:
    // Kept only when `wanted`: a line's blocks cost a few instructions.
    NetChanges(const Radio& radio, bool wanted) {
        if (!wanted) return;
        before_.assign(radio.image().begin(), radio.image().end());
        written_.assign(radio.channelCount(), 0);
    }

    // The open line changed bytes of channel `ch`: the blocks it wrote join
    // the channel's set, kept as 64 bits (blocks that share a bit can only
    // keep a channel listed, never leave one out).
    void lineChanged(const Radio& radio, uint32_t ch) {
        if (written_.empty()) return;
        for (const std::size_t block : radio.journalBlocks()) written_[ch] |= bitOf(block);
    }

    // A channel on more than one line stays changed only when a block its
    // lines wrote differs from the import's start.
    void settle(const Radio& radio, const std::vector<bool>& repeated,
                std::vector<bool>& changed) const {
        if (written_.empty()) return;
        uint64_t differing = 0;
        bool compared = false;
        for (uint32_t ch = 0; ch < changed.size(); ++ch) {
            if (!changed[ch] || !repeated[ch]) continue;
            if (!compared) differing = differingBlocks(radio);
            compared = true;
            changed[ch] = (written_[ch] & differing) != 0;
        }
    }

  private:
    static uint64_t bitOf(std::size_t block) {
        return uint64_t{1} << (static_cast<uint64_t>(block) * 0x9E3779B97F4A7C15ULL >> 58);
    }
    uint64_t differingBlocks(const Radio& radio) const {
        const auto now = radio.image();
        constexpr std::size_t kBlock = Radio::kJournalBlock;
        uint64_t bits = 0;
        for (std::size_t begin = 0; begin < now.size(); begin += kBlock) {
            const std::size_t end = std::min(now.size(), begin + kBlock);
            if (!std::equal(now.begin() + begin, now.begin() + end, before_.begin() + begin))
                bits |= bitOf(begin / kBlock);
        }
        return bits;
    }

    std::vector<unsigned char> before_;
    std::vector<uint64_t> written_;  // per channel: the blocks its lines wrote
};

}  // namespace chanmill

// The texts of a block of neighbouring entries, decoded at once for a
// caller that uses each of them (the check of a translation). Decoded one
// by one, every lookup waits for the one before it, and every text pays for
// starting; here two lanes, each for half of the block, go side by side
// through whole texts, so that a lookup of one lane need not wait for the
// other's, as the export's lanes do for its lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "vellicord/huf/decode/CodeDecoder.h"
#include "vellicord/huf/memory/CodeUnitBuffer.h"

namespace vellicord::huf {

class TextBlock {
public:
    // Decodes the texts of the ranges, whose bits count from the window's
    // start, as CodeDecoder::decode() would decode each; replaces the
    // texts of the block decoded before.
    void decode(const CodeDecoder& codes, std::span<const std::uint8_t> window,
                std::span<const CodeDecoder::BitRange> ranges);

    std::size_t size() const { return lanes_[0].ends.size() + lanes_[1].ends.size(); }
    // The k-th range's text, valid until the next decode().
    std::u16string_view text(std::size_t k) const;

private:
    static constexpr std::size_t kLanes = 2;
    static constexpr std::size_t kRounds = 64;

    struct Lane {
        std::size_t next = 0;
        std::size_t end = 0;
        CodeDecoder::UnitLane units;
        CodeUnitBuffer texts;
        std::vector<std::size_t> ends;  // of each text in texts
    };

    bool startNextText(Lane& lane) const;
    bool afterRounds(Lane& lane) const;

    const CodeDecoder* codes_ = nullptr;
    std::span<const std::uint8_t> window_;
    std::uint64_t wordEnd_ = 0;
    std::span<const CodeDecoder::BitRange> ranges_;
    Lane lanes_[kLanes];
};

}  // namespace vellicord::huf

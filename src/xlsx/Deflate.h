// The one seam between the workbook code and a deflate implementation: raw
// deflate streams (no zlib or gzip wrapper), as zip entries hold them, and
// the zip checksum. Natively and on Windows zlib stands behind it
// (ZlibDeflate.cpp); the WebAssembly build has pako (PakoDeflate.cpp).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace vellicord::xlsx {

// Compresses one stream fed in pieces, appending the compressed bytes to a
// buffer as they become ready.
class RawDeflater {
public:
    RawDeflater();
    ~RawDeflater();
    RawDeflater(const RawDeflater&) = delete;
    RawDeflater& operator=(const RawDeflater&) = delete;

    void compress(std::string_view data, std::vector<std::uint8_t>& out);
    // Ends the stream; the deflater is spent afterwards.
    void finish(std::vector<std::uint8_t>& out);

private:
    struct State;
    std::unique_ptr<State> state_;
};

enum class InflateResult { Complete, LongerThanExpected, Damaged };

// Inflates a whole raw deflate stream into out, which has exactly the size
// the stream is expected to have: never writes past it, and says so when the
// stream holds more (Damaged covers a stream that is cut, ends early or is
// not deflate at all).
InflateResult inflateRaw(std::span<const std::uint8_t> compressed, std::span<std::uint8_t> out);

// The CRC-32 of zip, continued from crc over data (start with 0).
std::uint32_t crc32(std::uint32_t crc, std::span<const std::uint8_t> data);

}  // namespace vellicord::xlsx

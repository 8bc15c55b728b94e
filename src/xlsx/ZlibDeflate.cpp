// Deflate.h with zlib.
#include <zlib.h>

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "vellicord/xlsx/Deflate.h"

namespace vellicord::xlsx {

namespace {

// zlib counts in uInt; larger buffers go through in pieces of this size.
constexpr std::size_t kPiece = std::numeric_limits<uInt>::max() / 2;
constexpr std::size_t kOutputStep = 256 * 1024;

}  // namespace

struct RawDeflater::State {
    z_stream stream{};
};

RawDeflater::RawDeflater() : state_(std::make_unique<State>()) {
    // Level 1: a sheet is long runs of the same markup, which the fastest
    // level already shrinks about tenfold; the higher levels cost several
    // times the time for a few percent. Window bits -15: raw deflate.
    if (deflateInit2(&state_->stream, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        throw std::bad_alloc();
    }
}

RawDeflater::~RawDeflater() {
    deflateEnd(&state_->stream);
}

namespace {

// Runs deflate over the stream's pending input until it is consumed (or,
// finishing, until the stream ends), growing out as needed.
void drain(z_stream& stream, int flush, std::vector<std::uint8_t>& out) {
    for (;;) {
        const std::size_t used = out.size();
        out.resize(used + kOutputStep);
        stream.next_out = out.data() + used;
        stream.avail_out = static_cast<uInt>(kOutputStep);
        const int status = deflate(&stream, flush);
        out.resize(out.size() - stream.avail_out);
        if (status == Z_STREAM_END) return;
        if (status != Z_OK && status != Z_BUF_ERROR) throw std::runtime_error("deflate failed");
        if (flush == Z_NO_FLUSH && stream.avail_in == 0) return;
    }
}

}  // namespace

void RawDeflater::compress(std::string_view data, std::vector<std::uint8_t>& out) {
    z_stream& stream = state_->stream;
    while (!data.empty()) {
        const std::size_t piece = std::min(data.size(), kPiece);
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
        stream.avail_in = static_cast<uInt>(piece);
        drain(stream, Z_NO_FLUSH, out);
        data.remove_prefix(piece);
    }
}

void RawDeflater::finish(std::vector<std::uint8_t>& out) {
    state_->stream.avail_in = 0;
    drain(state_->stream, Z_FINISH, out);
}

InflateResult inflateRaw(std::span<const std::uint8_t> compressed, std::span<std::uint8_t> out) {
    z_stream stream{};
    if (inflateInit2(&stream, -15) != Z_OK) throw std::bad_alloc();
    std::size_t inPos = 0, outPos = 0;
    InflateResult result = InflateResult::Damaged;
    for (;;) {
        const std::size_t inPiece = std::min(compressed.size() - inPos, kPiece);
        const std::size_t outPiece = std::min(out.size() - outPos, kPiece);
        stream.next_in = const_cast<Bytef*>(compressed.data() + inPos);
        stream.avail_in = static_cast<uInt>(inPiece);
        // One spare byte of room would tell a longer stream from an exact
        // one; a scratch byte serves when out is full.
        std::uint8_t scratch = 0;
        const bool full = outPiece == 0;
        stream.next_out = full ? &scratch : out.data() + outPos;
        stream.avail_out = full ? 1 : static_cast<uInt>(outPiece);
        const int status = inflate(&stream, Z_NO_FLUSH);
        const std::size_t produced = (full ? 1 : outPiece) - stream.avail_out;
        const std::size_t consumed = inPiece - stream.avail_in;
        inPos += consumed;
        if (full && produced > 0) {
            result = InflateResult::LongerThanExpected;
            break;
        }
        outPos += full ? 0 : produced;
        if (status == Z_STREAM_END) {
            result = outPos == out.size() ? InflateResult::Complete : InflateResult::Damaged;
            break;
        }
        // An error, or no progress at all: the input is cut or not deflate.
        if ((status != Z_OK && status != Z_BUF_ERROR) || (produced == 0 && consumed == 0)) break;
    }
    inflateEnd(&stream);
    return result;
}

std::uint32_t crc32(std::uint32_t crc, std::span<const std::uint8_t> data) {
    uLong value = crc;
    while (!data.empty()) {
        const std::size_t piece = std::min(data.size(), kPiece);
        value = ::crc32(value, data.data(), static_cast<uInt>(piece));
        data = data.subspan(piece);
    }
    return static_cast<std::uint32_t>(value);
}

}  // namespace vellicord::xlsx

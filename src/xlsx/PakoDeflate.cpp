// Deflate.h in the WebAssembly build, with pako (web/DeflateLibrary.cmake):
// the page's workbooks come out byte for byte as the command line's, whose
// zlib pako's deflate was ported from. Each call hands pako a view of the
// module's memory, so nothing is copied on the way in; what comes out is
// copied into the module's memory once.
#include <emscripten/emscripten.h>

#include <new>

#include "vellicord/xlsx/Deflate.h"

namespace {

// Pointers and sizes reach JavaScript as signed 32-bit numbers; >>> 0 reads
// them as unsigned, for a module of more than 2 GiB. (No === in here:
// clang-format takes the scripts for C++ and would split it.)

// Starts a raw deflate stream at the native build's settings (level 1,
// window bits 15, memory level 8), returns its handle.
EM_JS(int, vellicord_deflate_open, (), {
    var streams = vellicordPako.streams || (vellicordPako.streams = {next : 1, open : new Map()});
    var deflater = new vellicordPako.Deflate({level : 1, raw : true, windowBits : 15, memLevel : 8});
    deflater.pending = [];
    deflater.pendingBytes = 0;
    deflater.onData = function(chunk) {
        deflater.pending.push(chunk);
        deflater.pendingBytes += chunk.length;
    };
    var handle = streams.next++;
    streams.open.set(handle, deflater);
    return handle;
});

// Feeds the stream (finish: ends it); returns how many compressed bytes
// wait to be taken, or -1 when pako failed.
EM_JS(int, vellicord_deflate_push, (int handle, const void* data, std::size_t size, int finish), {
    var deflater = vellicordPako.streams.open.get(handle);
    var from = data >>> 0;
    if (!deflater.push(HEAPU8.subarray(from, from + (size >>> 0)), finish != 0)) return -1;
    return deflater.pendingBytes;
});

// Copies the waiting compressed bytes to out.
EM_JS(void, vellicord_deflate_take, (int handle, void* out), {
    var deflater = vellicordPako.streams.open.get(handle);
    var at = out >>> 0;
    for (var chunk of deflater.pending) {
        HEAPU8.set(chunk, at);
        at += chunk.length;
    }
    deflater.pending = [];
    deflater.pendingBytes = 0;
});

EM_JS(void, vellicord_deflate_close, (int handle), { vellicordPako.streams.open.delete(handle); });

// 0 complete, 1 longer than out, 2 damaged (Deflate.h's InflateResult).
// The output goes straight into out in pieces of at most 1 MiB, and
// inflating stops at the first byte past out, so that a stream that
// inflates to far more than it claims takes no memory for it.
EM_JS(int, vellicord_inflate_raw, (const void* compressed, std::size_t compressedSize, void* out, std::size_t outSize),
      {
          var from = compressed >>> 0;
          var to = out >>> 0;
          var room = outSize >>> 0;
          var inflater =
              new vellicordPako.Inflate({raw : true, windowBits : 15, chunkSize : Math.min(room + 1, 1 << 20)});
          var written = 0;
          var tooLong = {};
          inflater.onData = function(chunk) {
              if (written + chunk.length > room) throw tooLong;
              HEAPU8.set(chunk, to + written);
              written += chunk.length;
          };
          try {
              inflater.push(HEAPU8.subarray(from, from + (compressedSize >>> 0)), true);
          } catch (thrown) {
              if (thrown != tooLong) throw thrown;
              return 1;
          }
          return inflater.ended && inflater.err == 0 && written == room ? 0 : 2;
      });

EM_JS(std::uint32_t, vellicord_crc32, (std::uint32_t crc, const void* data, std::size_t size), {
    var from = data >>> 0;
    return vellicordPako.crc32(crc >>> 0, HEAPU8, size >>> 0, from) >>> 0;
});

}  // namespace

namespace vellicord::xlsx {

struct RawDeflater::State {
    int handle = 0;
};

RawDeflater::RawDeflater() : state_(std::make_unique<State>()) {
    state_->handle = vellicord_deflate_open();
}

RawDeflater::~RawDeflater() {
    vellicord_deflate_close(state_->handle);
}

namespace {

void push(int handle, std::string_view data, bool finish, std::vector<std::uint8_t>& out) {
    const int ready = vellicord_deflate_push(handle, data.data(), data.size(), finish ? 1 : 0);
    if (ready < 0) throw std::bad_alloc();
    const std::size_t used = out.size();
    out.resize(used + static_cast<std::size_t>(ready));
    vellicord_deflate_take(handle, out.data() + used);
}

}  // namespace

void RawDeflater::compress(std::string_view data, std::vector<std::uint8_t>& out) {
    push(state_->handle, data, false, out);
}

void RawDeflater::finish(std::vector<std::uint8_t>& out) {
    push(state_->handle, {}, true, out);
}

InflateResult inflateRaw(std::span<const std::uint8_t> compressed, std::span<std::uint8_t> out) {
    switch (vellicord_inflate_raw(compressed.data(), compressed.size(), out.data(), out.size())) {
        case 0:
            return InflateResult::Complete;
        case 1:
            return InflateResult::LongerThanExpected;
        default:
            return InflateResult::Damaged;
    }
}

std::uint32_t crc32(std::uint32_t crc, std::span<const std::uint8_t> data) {
    return vellicord_crc32(crc, data.data(), data.size());
}

}  // namespace vellicord::xlsx

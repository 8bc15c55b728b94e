// Writes a zip file in memory, one deflated entry at a time, its data
// streamed in as it is made. Each local header is filled in when its entry
// ends, so no data descriptors are needed. Every entry carries the same
// fixed time, so that the same rows always make the same bytes.
//
// Where the build has threads, an entry's pieces are checksummed and
// deflated on a thread of their own while the caller makes the next piece:
// one deflate stream fed the same pieces in the same order, so the bytes
// are those of one pass.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "vellicord/xlsx/Deflate.h"

namespace vellicord::xlsx {

class ZipWriter {
public:
    ZipWriter() = default;
    ~ZipWriter();
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    void beginEntry(std::string name);
    void write(std::string_view data);
    // Takes the piece's bytes for the entry and leaves piece empty, with a
    // buffer of an earlier piece to fill, so a stream of pieces reuses a
    // few buffers.
    void writePiece(std::string& piece);
    void endEntry();
    // The whole file, with its central directory.
    std::vector<std::uint8_t> finish();

private:
    struct Entry {
        std::string name;
        std::uint64_t headerOffset = 0;
        std::uint32_t crc = 0;
        std::uint64_t compressedSize = 0;
        std::uint64_t size = 0;
    };
    // Checksums and deflates one piece into out_.
    void take(std::string_view data);
    // Waits until the deflate thread has taken every piece handed to it,
    // and passes on its failure.
    void drainPieces();
    void deflatePieces();

    std::vector<std::uint8_t> out_;
    std::vector<Entry> entries_;
    std::unique_ptr<RawDeflater> deflater_;

    // Pieces handed over and not yet deflated, and spent buffers to reuse.
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::string> pending_;
    std::vector<std::string> spare_;
    bool busy_ = false;
    bool stopping_ = false;
    std::exception_ptr failure_;
    std::thread thread_;
};

}  // namespace vellicord::xlsx

// Writes a zip file in memory, one deflated entry at a time, its data
// streamed in as it is made. Each local header is filled in when its entry
// ends, so no data descriptors are needed. Every entry carries the same
// fixed time, so that the same rows always make the same bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "xlsx/Deflate.h"

namespace vellicord::xlsx {

class ZipWriter {
public:
    void beginEntry(std::string name);
    void write(std::string_view data);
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
    std::vector<std::uint8_t> out_;
    std::vector<Entry> entries_;
    std::unique_ptr<RawDeflater> deflater_;
};

}  // namespace vellicord::xlsx

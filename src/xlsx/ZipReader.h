// Reads the entries of a zip file held in memory, as workbooks are: the
// central directory (with ZIP64 sizes and offsets), stored and deflated
// entries, data descriptors (whose sizes the central directory repeats).
// Every offset and size is checked against the file before use, entries may
// not overlap, and the inflated sizes (declared and actual) stay within a
// budget that grows with the file's size under an absolute cap, so that a
// zip bomb is refused before it costs anything.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vellicord::xlsx {

// A part's contents as the reader inflated them, into memory that was
// never cleared first: a large sheet is hundreds of megabytes, and
// clearing them costs a good part of what inflating them does.
class ZipPart {
public:
    ZipPart() = default;
    explicit ZipPart(std::size_t size) : bytes_(new char[size]), size_(size) {}

    std::string_view text() const { return {bytes_.get(), size_}; }
    std::span<std::uint8_t> writable() { return {reinterpret_cast<std::uint8_t*>(bytes_.get()), size_}; }

private:
    std::unique_ptr<char[]> bytes_;
    std::size_t size_ = 0;
};

class ZipReader {
public:
    // Inflated bytes allowed per byte of the file, and in all: deflate
    // reaches about 1000 to 1 on made-up input, while real workbooks stay
    // far below 100 to 1.
    static constexpr std::uint64_t kRatioLimit = 100;
    static constexpr std::uint64_t kSlack = 16ull << 20;
    static constexpr std::uint64_t kAbsoluteLimit = 3ull << 30;

    // Reads the directory; throws Error for a file that is not a
    // zip, is damaged or encrypted. fileName names it in messages (none:
    // "the workbook").
    explicit ZipReader(std::span<const std::uint8_t> bytes, std::string_view fileName = {});

    // Whether an entry of this name exists (names compare as the package
    // format says: without regard to ASCII case).
    bool has(std::string_view name) const;
    // The entry's contents, inflated and checked.
    ZipPart read(std::string_view name);

private:
    struct Entry {
        std::string name;
        std::uint16_t flags = 0;
        std::uint16_t method = 0;
        std::uint32_t crc = 0;
        std::uint64_t compressedSize = 0;
        std::uint64_t size = 0;
        std::uint64_t headerOffset = 0;
        std::uint64_t dataOffset = 0;
    };

    const Entry* find(std::string_view name) const;
    void readDirectory();
    void locateData();

    std::span<const std::uint8_t> bytes_;
    std::string workbook_;  // "workbook german.xlsx", for messages
    std::vector<Entry> entries_;
    std::uint64_t directoryOffset_ = 0;
    std::uint64_t budget_ = 0;
};

}  // namespace vellicord::xlsx

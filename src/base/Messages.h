// The texts of the failures that more than one place raises, each written
// once here so that the places cannot drift apart; a failure raised in one
// place only keeps its text where it is raised.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vellicord::messages {

inline constexpr const char* kInvalidEntryOffset = "Not a huf file: invalid entry offset";
inline constexpr const char* kInvalidHuffmanTree = "Not a huf file: invalid Huffman tree";
inline constexpr const char* kInvalidDataHeader = "Not a huf file: invalid data header";
inline constexpr const char* kTruncatedEntryTable = "Not a huf file: truncated entry table";
inline constexpr const char* kRangeCheckError = "Range check error";
inline constexpr const char* kStreamReadError = "Stream read error";
inline constexpr const char* kStreamWriteError = "Stream write error";

// "Text of id 12 holds ...": a text that cannot be packed, named by its id.
inline std::string textOfId(std::uint32_t id, std::string_view whatItHolds) {
    return "Text of id " + std::to_string(id) + " holds " + std::string(whatItHolds);
}

}  // namespace vellicord::messages

namespace vellicord::messages {

inline constexpr const char* kOutOfMemory = "Out of memory";

// "1 entry", "2 entries": a count with its noun in agreement.
inline std::string counted(std::size_t count, std::string_view one, std::string_view many) {
    return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

// The summary every conversion ends with: "Done, 12034 strings processed".
inline std::string stringsProcessed(std::size_t count) {
    return "Done, " + std::to_string(count) + " strings processed";
}

}  // namespace vellicord::messages

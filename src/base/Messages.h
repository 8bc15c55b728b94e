// The texts that more than one place shows (the command line, the page),
// each written once here so that the places cannot drift apart; a text
// shown in one place only stays where it is shown.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "vellicord/base/FileSystem.h"

namespace vellicord::messages {

inline constexpr const char* kInvalidEntryOffset = "Not a huf file: invalid entry offset";
inline constexpr const char* kInvalidHuffmanTree = "Not a huf file: invalid Huffman tree";
inline constexpr const char* kInvalidDataHeader = "Not a huf file: invalid data header";
inline constexpr const char* kTruncatedEntryTable = "Not a huf file: truncated entry table";
inline constexpr const char* kRangeCheckError = "Range check error";
inline constexpr const char* kStreamReadError = "Stream read error";
inline constexpr const char* kStreamWriteError = "Stream write error";
// What the command line prints after "Fatal error!", and the page shows,
// when memory runs out.
inline constexpr const char* kOutOfMemory = "Out of memory";

// "Done, 12034 strings processed": the first words of a mode's summary.
inline std::string stringsProcessed(std::size_t count) {
    return "Done, " + std::to_string(count) + " strings processed";
}

// "Text of id 12 holds ...": a text that cannot be packed, named by its id.
inline std::string textOfId(std::uint32_t id, std::string_view whatItHolds) {
    return "Text of id " + std::to_string(id) + " holds " + std::string(whatItHolds);
}

// The line -po and -xlsx show before reading a translation, so that a
// failure to read it follows its name.
inline std::string readingTranslation(std::string_view fileName) {
    return "Reading the translation " + std::string(fileName) + "...";
}

// A compiled MO file given where a table or PO file is read: what it is and
// how to get the PO file it was made from.
inline std::string moFile(std::string_view fileName) {
    return std::string(fileName) +
           " is a compiled MO file, not a PO file or a table: gettext's msgunfmt turns it back into a PO file "
           "(msgunfmt " +
           std::string(fileName) + " -o " + std::string(platform::withoutExtension(fileName)) + ".po)";
}

// "1 entry", "2 entries": a count with its noun in agreement.
inline std::string counted(std::size_t count, std::string_view one, std::string_view many) {
    return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

// The warning of an update whose translation holds what entries cannot
// carry: 'the column "context" of entries' and the like.
inline std::string notCarriedOver(std::string_view fileName, const std::vector<std::string>& what) {
    std::string list;
    for (std::size_t k = 0; k < what.size(); ++k) {
        list += (k == 0 ? "" : k + 1 == what.size() ? " and " : ", ") + what[k];
    }
    return "Warning: " + std::string(fileName) + ": " + list + (what.size() == 1 ? " is" : " are") +
           " not carried over to the new file; copy " + (what.size() == 1 ? "it" : "them") + " across by hand";
}

// A summary line of an export with a translation: its empty texts without
// a source entry hold nothing to keep.
inline std::string emptyUnpaired(std::size_t count) {
    return counted(count, "empty translation entry", "empty translation entries") + " without a source entry left out";
}

}  // namespace vellicord::messages

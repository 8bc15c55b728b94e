// What a table's PO file puts around an entry's texts: the context that
// carries the entry's id, and, for an entry whose text packing replaces,
// the comment that says so. Written here alone, so that every entry of
// every PO file the converter makes reads the same, whichever road wrote
// it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "vellicord/huf/HufFile.h"
#include "vellicord/model/Context.h"

namespace vellicord::po {

// The extracted comment of an entry whose text packing replaces.
constexpr std::string_view kReservedComment = "Packing replaces this text with the converter's notice.";

inline bool isReserved(std::uint32_t id) {
    return id == huf::kReservedId1 || id == huf::kReservedId2;
}

// The most bytes frameOfEntry writes.
constexpr std::size_t kMaxFrameSize = 1 + 3 + kReservedComment.size() + 1 + 9 + model::kMaxContextSize + 2 + 6;

// The start of a table entry that follows another, up to its msgid's
// string: the blank line, the comment of a reserved id, the msgctxt line
// and "msgid ". Returns the end of what it wrote.
char* writeEntryFrame(char* out, std::uint32_t id, std::uint32_t rank);

}  // namespace vellicord::po

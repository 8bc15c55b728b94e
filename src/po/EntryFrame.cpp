#include "po/EntryFrame.h"

#include <charconv>

#include "po/PoForms.h"

namespace vellicord::po {
namespace {

char* putNumber(char* out, std::uint32_t number) {
    return std::to_chars(out, out + 10, number).ptr;
}

}  // namespace

char* writeContext(char* out, std::uint32_t id, std::uint32_t rank) {
    out = putNumber(out, id);
    if (rank > 1) out = putBytes(putNumber(putBytes(out, " ("), rank), ")");
    return out;
}

std::string_view context(std::uint32_t id, std::uint32_t rank, std::string& scratch) {
    char bytes[kMaxContextSize];
    scratch.assign(bytes, writeContext(bytes, id, rank));
    return scratch;
}

char* writeEntryFrame(char* out, std::uint32_t id, std::uint32_t rank) {
    *out++ = '\n';
    if (isReserved(id)) out = putBytes(putBytes(putBytes(out, "#. "), kReservedComment), "\n");
    out = putBytes(writeContext(putBytes(out, "msgctxt \""), id, rank), "\"\n");
    return putBytes(out, "msgid ");
}

}  // namespace vellicord::po

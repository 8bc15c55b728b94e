/*
 * Writes an entry's frame into a caller's buffer, which needs room for kMaxFrameSize bytes, and
 * returns where writing stopped.
 */
#include "vellicord/po/EntryFrame.h"

#include "vellicord/po/PoForms.h"

namespace vellicord::po {

char* writeEntryFrame(char* out, std::uint32_t id, std::uint32_t rank) {
    *out++ = '\n';
    if (isReserved(id)) out = putBytes(putBytes(putBytes(out, "#. "), kReservedComment), "\n");
    out = putBytes(model::writeContext(putBytes(out, "msgctxt \""), id, rank), "\"\n");
    return putBytes(out, "msgid ");
}

}  // namespace vellicord::po

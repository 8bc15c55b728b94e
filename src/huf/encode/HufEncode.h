// What packing can refuse, checkable before anything is packed, so that a
// table is refused before it replaces the one an object holds.
#pragma once

#include "vellicord/huf/HufFile.h"

namespace vellicord::huf {

// Refuses a tree with a code too long to pack, or whose texts (exactly the
// code units counted in its leaves) would pack to more bytes than a HUF file
// can address. Packing such texts with a tree that passes cannot fail.
void checkPackable(const HufNodeTable& nodes);

}  // namespace vellicord::huf

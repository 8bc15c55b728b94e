// A PO file read a block at a time into one buffer that is used again and
// again, never held whole: a file of hundreds of megabytes costs a block of
// memory instead of its size, no memory is cleared only to be read into, and
// the lines being parsed are still in the processor's cache. The line a
// block ends within moves to the buffer's front and is completed by the
// next read.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

#include "vellicord/base/FileSystem.h"
#include "vellicord/po/Catalog.h"

namespace vellicord::po {

// Reads the file on from its current position to its end through reader.
// First checkStart sees its first startBytes bytes (fewer only in a shorter
// file), before any of them is read as PO.
void readPoBlocks(platform::InputFile& file, std::size_t startBytes,
                  const std::function<void(std::string_view)>& checkStart, PoPieceReader& reader);

}  // namespace vellicord::po

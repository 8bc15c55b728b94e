/*
 * Feeds a PO file to a PoPieceReader in pieces that each end just after an LF. The unfinished last
 * line moves to the buffer's front and the next read appends to it. checkStart runs once, on the
 * first startBytes bytes, before any line is parsed. A read of zero bytes ends the loop and hands
 * what is left to finish.
 */
#include "vellicord/po/PoFileBlocks.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace vellicord::po {
namespace {

// Large enough that reads cost little each, small enough to stay in cache.
constexpr std::size_t kBlockBytes = std::size_t{1} << 20;

}  // namespace

void readPoBlocks(platform::InputFile& file, std::size_t startBytes,
                  const std::function<void(std::string_view)>& checkStart, PoPieceReader& reader) {
    std::vector<std::uint8_t> buffer(std::max(kBlockBytes, startBytes));
    std::size_t held = 0;
    bool started = false;
    for (;;) {
        // A line longer than the buffer makes it grow.
        if (held == buffer.size()) buffer.resize(buffer.size() * 2);
        const std::size_t got = file.readSome(std::span(buffer).subspan(held));
        held += got;
        const std::string_view text(reinterpret_cast<const char*>(buffer.data()), held);
        if (!started) {
            // Short reads are gathered without parsing until startBytes bytes are held or the file
            // ends, so checkStart always sees a whole start.
            if (got != 0 && held < startBytes) continue;
            checkStart(text.substr(0, std::min(held, startBytes)));
            started = true;
        }
        if (got == 0) {
            reader.finish(text);
            return;
        }
        const std::size_t lastLineFeed = text.rfind('\n');
        if (lastLineFeed == std::string_view::npos) continue;
        const std::size_t whole = lastLineFeed + 1;
        reader.readLines(text.substr(0, whole));
        // Only the partial line stays, at the front, so held counts just its bytes.
        std::memmove(buffer.data(), buffer.data() + whole, held - whole);
        held -= whole;
    }
}

}  // namespace vellicord::po

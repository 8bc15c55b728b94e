#include "vellicord/huf/stream/EntryRuns.h"

namespace vellicord::huf {
namespace {

constexpr std::uint64_t kRunBits = std::uint64_t{1} << 20;
constexpr std::size_t kRunEntries = 16384;

}  // namespace

// Any cut gives the same output; the bits only keep the runs of even size.
std::vector<Run> splitIntoRuns(Run entries, const THufFile* file) {
    std::vector<Run> runs;
    std::size_t first = entries.first;
    for (std::size_t i = first + 1; i < entries.end; ++i) {
        if (i - first >= kRunEntries ||
            (file != nullptr && file->table[i].bitOffset - file->table[first].bitOffset >= kRunBits)) {
            runs.push_back({first, i});
            first = i;
        }
    }
    if (entries.first < entries.end) runs.push_back({first, entries.end});
    return runs;
}

}  // namespace vellicord::huf

// The text table's export (modes/TxtMode.cpp), with the PO entry's
// frame around the strings: the entries are cut into runs as there (by the
// source's bits where it is a HUF file), made on worker threads into a few
// reused slots and written in order (platform/OrderedWork.h), so that the
// failure reported is the first in file order.
#include "vellicord/modes/po/ActiveEntries.h"

#include <vector>

#include "vellicord/base/LineBlock.h"
#include "vellicord/base/OrderedWork.h"
#include "vellicord/huf/stream/EntryRuns.h"

namespace vellicord::po {

void writeActiveEntries(const ActiveEntries& entries, const std::function<void(std::string_view)>& write,
                        PoReport& report) {
    const huf::EntryStream* const source = entries.source.stream;
    const std::vector<huf::Run> runs =
        huf::splitIntoRuns({0, entries.ids.size()}, source != nullptr ? &source->container() : nullptr);
    platform::makeInOrder(
        runs.size(), huf::kRunSlots, huf::kRunWorkers, [&entries] { return RunEntries(entries); },
        [&runs](RunEntries& slot, std::size_t k) { slot.write(runs[k].first, runs[k].end); },
        [&write, &report](const RunEntries& slot, std::size_t) {
            slot.writeOut([&write](std::span<const std::uint8_t> bytes) {
                write({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
            });
            slot.addCounts(report);
        });
}

}  // namespace vellicord::po

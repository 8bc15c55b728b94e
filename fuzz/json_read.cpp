// Proves that reading any bytes as a JSON file either fails with the
// user's message or gives entries that the writer writes so that they read
// back the same (the removed ones after the others, as the writer puts
// them) and write again to the same bytes.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "vellicord/base/Error.h"
#include "vellicord/json/JsonReader.h"
#include "vellicord/json/JsonWriter.h"

using namespace vellicord;

namespace {

std::string written(const std::vector<model::Entry>& entries) {
    std::string out;
    json::JsonWriter writer([&out](std::string_view block) { out += block; });
    std::vector<model::Entry> removed;
    for (const model::Entry& entry : entries) {
        if (entry.removed) {
            removed.push_back(entry);
        } else {
            writer.write(entry);
        }
    }
    writer.finish(removed);
    return out;
}

bool sameEntry(const model::Entry& a, const model::Entry& b) {
    return a.id == b.id && a.k == b.k && a.source == b.source && a.translation == b.translation &&
           a.previousSource == b.previousSource && a.notes == b.notes && a.removed == b.removed &&
           a.state() == b.state();
}

model::Translation read(std::string_view text) {
    return json::readJson({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, "fuzz.json");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    model::Translation first;
    try {
        first = json::readJson({data, size}, "fuzz.json");
    } catch (const Error&) {
        return 0;
    }
    const std::string text = written(first.entries);
    const model::Translation again = read(text);
    FUZZ_CHECK(again.entries.size() == first.entries.size());
    std::vector<const model::Entry*> inWrittenOrder;
    for (const bool removed : {false, true}) {
        for (const model::Entry& entry : first.entries) {
            if (entry.removed == removed) inWrittenOrder.push_back(&entry);
        }
    }
    for (std::size_t i = 0; i < again.entries.size(); ++i) {
        FUZZ_CHECK(sameEntry(*inWrittenOrder[i], again.entries[i]));
        FUZZ_CHECK(again.entries[i].line == i + 2);
    }
    FUZZ_CHECK(written(again.entries) == text);
    return 0;
}

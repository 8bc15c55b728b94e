// A translation as a JSON file, the form scripts, machine-translation tools
// and ParaTranz take: a list of objects, one per line, in source order:
//   {"key": "12 (2)", "original": "...", "translation": "...", "stage": 1, "context": "...", "previous": "..."}
// key names the entry (model/Context.h); stage is 0 untranslated, 1
// translated, 2 needs review and -1 for a removed entry kept for an id that
// may return; previous, the source a translation that needs review was made
// for, is left out when empty. The file is UTF-8 without a byte-order mark,
// exact to the code unit: a lone UTF-16 half is written as its escape
// (\uD800), which Python's json module and our reader take back as that unit.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <string_view>

#include "vellicord/model/Entry.h"

namespace vellicord::json {

// Entries come one at a time, as a merge hands them over, and leave as
// bytes in blocks: a table of millions of entries is never held as text.
class JsonWriter {
public:
    // Takes each block of bytes as it is full, and the last one.
    using Sink = std::function<void(std::string_view)>;

    explicit JsonWriter(Sink sink);

    // An active entry; its stage follows its state.
    void write(const model::Entry& entry);
    // The removed entries, the list's end, and the last block.
    void finish(std::span<const model::Entry> removed);

private:
    void writeEntry(const model::Entry& entry, int stage);
    void writeText(std::string_view name, std::u16string_view text);
    void reserve(std::size_t bytes);
    void flush();

    Sink sink_;
    std::unique_ptr<char[]> buffer_;
    std::size_t capacity_;
    char* at_;
    bool first_ = true;
};

}  // namespace vellicord::json

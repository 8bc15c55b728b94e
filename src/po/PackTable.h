// The table a PO file packs into: every active entry but the header, in
// file order, with the id its msgctxt begins with and the text the game is
// to show, its msgstr when that is a finished translation and otherwise its
// msgid (the source text stands in where there is no translation yet, as
// po4a and the Translate Toolkit do).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "vellicord/base/FileSystem.h"
#include "vellicord/huf/HufFile.h"
#include "vellicord/model/EntryState.h"
#include "vellicord/po/Catalog.h"

namespace vellicord::po {

struct PackTable {
    huf::LongwordArray ids;
    huf::WideStringArray texts;
    // For each entry the line its msgstr begins in.
    std::vector<std::size_t> lines;
    model::Counts counts;
};

// A PO file as -check reads a translation: the same entries, but with
// each its msgstr (empty where it has none) as its text, whether that is a
// finished translation, and its msgid, the source text the translator saw.
// A text holding U+FFFF is taken, for the check to report on.
struct CheckTable {
    PackTable table;
    std::vector<bool> finished;
    huf::WideStringArray msgids;
};

// Fails, naming the entry's line, on an active entry without a context or
// with one that does not begin with an id, on two active entries with the
// same context, and on a text holding U+FFFF.
PackTable packTableOf(const Catalog& catalog);

// The same straight from a PO file's content, without a catalog between:
// fails as readPo and packTableOf do.
PackTable packTableOfPo(std::string_view content);

// A PO file's content as -check reads it; fails as packTableOfPo does,
// but for U+FFFF.
CheckTable checkTableOfPo(std::string_view content);

// The same from a PO file read a block at a time (po/PoFileBlocks.h), never
// held whole; checkStart sees its first startBytes bytes before they are
// read as PO.
PackTable packTableOfPoFile(platform::InputFile& file, std::size_t startBytes,
                            const std::function<void(std::string_view)>& checkStart);

// The active entries but the header, each with its id: for pairing. Fails
// as packTableOf does on contexts.
struct IdEntry {
    std::uint32_t id;
    const Entry* entry;
};
std::vector<IdEntry> activeEntriesWithIds(const Catalog& catalog);

}  // namespace vellicord::po

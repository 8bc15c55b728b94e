// The PO file of a table: a template with every entry's source text, the
// source beside a translation paired by id, or an existing translation
// carried over to a new source by id (see MakePo.cpp for the rules).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "vellicord/po/PackTable.h"

namespace vellicord::po {

// What a PO file was made of, for the console.
struct PoReport {
    // Active entries written: one per source entry.
    std::size_t entries = 0;
    model::Counts counts;
    // Translated entries whose msgid and msgstr differ in a leading or
    // trailing line break, which `msgfmt -c` refuses; written as they are.
    std::size_t lineBreakMismatches = 0;
    // Translation entries without a source entry whose text is empty:
    // there is nothing to keep, and gettext's tools would drop them.
    std::size_t emptyUnpaired = 0;
    // What the translation holds that the PO file cannot carry over.
    std::vector<std::string> unread;
};

struct PoFile {
    std::string text;
    PoReport report;
};

// The PO file from the contents of the inputs (no file system): source a
// HUF file or a text table; translation none (a template, msgstr ""), a
// HUF file or text table (paired by id), or a PO file of an older source
// (updated by id). Fails with the user's message.
PoFile makePoFile(std::span<const std::uint8_t> source, std::optional<std::span<const std::uint8_t>> translation);

// The same from files, written to outputFile through an atomic replacement:
// a failure leaves it as it was. sourceRead is called once the source has
// been read, before any failure of the translation is raised, so that a
// progress line can name the file a failure is about.
PoReport makePoFileOnDisk(const std::string& sourceFile, const std::optional<std::string>& translationFile,
                          const std::string& outputFile, const std::function<void()>& sourceRead = {});

}  // namespace vellicord::po

// A PO file's entries in the model's terms (model/Entry.h), for the merge
// that carries them over to another file kind.
#pragma once

#include <optional>
#include <string>

#include "vellicord/model/Context.h"
#include "vellicord/model/Entry.h"
#include "vellicord/po/Catalog.h"
#include "vellicord/po/PoWriter.h"

namespace vellicord::po {

// Every entry but the header: the active ones, paired by the ids of their
// contexts (a context without one fails, as packing would), and the
// obsolete ones that -po made (their context is an id); an obsolete entry
// of another tool's file has no id to be kept under and is left out.
// Each entry's origin is its index in catalog.entries.
model::Translation translationOf(const Catalog& catalog);

// Where an entry's context and notes are made in PO's form, reused from
// entry to entry.
struct EntryScratch {
    std::string context;
    std::string notes;
};

// A model entry as a PO entry: its context names the id and k, "needs
// review" is fuzzy with the previous source as the previous msgid, the
// notes are translator comments, and an active entry of a reserved id says
// that packing replaces its text. The views point into entry and scratch.
// Fails, naming the entry, on notes holding a lone surrogate, which a PO
// file cannot carry (its texts are refused by the writer).
OutEntry outEntryOf(const model::Entry& entry, EntryScratch& scratch);

// The id and k an obsolete entry is kept under, if its context names them.
std::optional<model::ContextName> removedName(const Entry& entry);

}  // namespace vellicord::po

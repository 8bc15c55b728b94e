// A PO file's entries in the model's terms (model/Entry.h), for the merge
// that carries them over to another file kind.
#pragma once

#include <optional>

#include "vellicord/model/Context.h"
#include "vellicord/model/Entry.h"
#include "vellicord/po/Catalog.h"

namespace vellicord::po {

// Every entry but the header: the active ones, paired by the ids of their
// contexts (a context without one fails, as packing would), and the
// obsolete ones that -po made (their context is an id); an obsolete entry
// of another tool's file has no id to be kept under and is left out.
// Each entry's origin is its index in catalog.entries.
model::Translation translationOf(const Catalog& catalog);

// The id and k an obsolete entry is kept under, if its context names them.
std::optional<model::ContextName> removedName(const Entry& entry);

}  // namespace vellicord::po

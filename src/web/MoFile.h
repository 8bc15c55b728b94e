// A compiled MO file, gettext's binary form of a PO file, told by its magic
// number. Translators meet one beside their PO files; the page names it for
// what it is rather than reading it as a text table, which any bytes that
// are neither a HUF file nor a PO file would be taken for.
#pragma once

#include <cstdint>
#include <span>

namespace vellicord::web {

bool isMoFile(std::span<const std::uint8_t> head);

}  // namespace vellicord::web

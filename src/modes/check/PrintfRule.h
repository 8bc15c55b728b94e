// printf placeholders: a lost, doubled or changed conversion makes the
// game's formatting read the wrong argument, which garbles the text or
// crashes. Two placeholders are the same when their conversion letter, their
// length modifier and their '*' arguments are (width and precision are the
// translator's to choose: "%5.2f" and "%.1f" match, "%lld" and "%d" do not;
// "%i" is "%d", as printf treats them alike). Positional forms ("%2$d") may
// be reordered but must match by position; plain forms count as positions
// 1, 2, ... when the other text numbers its forms, and otherwise must keep
// the source's order, since printf hands them their arguments in turn.
// Python's named forms ("%(count)d") match by name.
//
// Not placeholders: "%%", a '%' followed by a blank ("100% of"), and any
// '%' that does not begin a complete conversion ("50%." or "%-"), so that
// percentages in plain prose stay quiet. A source with a '%' directly
// before a letter that printf does not know ("%H:%M", "%Y", "%P") is in
// another format language (strftime's dates, a program's own codes), which
// translators rightly rearrange; the rule leaves such a pair alone.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "vellicord/modes/check/Finding.h"

namespace vellicord::check {

struct PrintfPlaceholder {
    std::u16string_view written;  // as it stands in the text
    unsigned position = 0;        // n of "%n$", 0 for a plain form
    std::u16string_view name;     // of "%(name)s", empty otherwise
    std::string key;              // what must match: '*'s, length modifier, letter
};

std::vector<PrintfPlaceholder> findPrintfPlaceholders(std::u16string_view text);

void checkPrintf(std::u16string_view source, std::u16string_view translation, Findings& out);

}  // namespace vellicord::check

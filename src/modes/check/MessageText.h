// How a piece of a text appears inside a one-line console message: quoted,
// in UTF-8, line breaks and other controls shown as escapes (a raw line
// break would split the finding over two lines), and cut short when long.
#pragma once

#include <string>
#include <string_view>

namespace vellicord::check {

std::string quoted(std::u16string_view text);

}  // namespace vellicord::check

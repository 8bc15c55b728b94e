// The converter's notice, which the two reserved entries of every packed
// table carry.
#pragma once

#include <string>

namespace vellicord::huf {

// The notice as an 8-bit text that ends in one NUL character.
std::string getNoticeText();

}  // namespace vellicord::huf

// The notice is kept scrambled, every character raised by its position mod 4
// (positions from 1), so that it does not stand in the binary as plain text.
#include "vellicord/huf/Notice.h"

#include <string_view>

namespace vellicord::huf {
namespace {

constexpr std::string_view kScrambledNotice = "Ujls!vdbmg#wbu#pbenee\"ey!Xhlmkfosf/ b\"wrbpvlbvloo\"fooxhrugu";
static_assert(kScrambledNotice.size() == 59);

}  // namespace

std::string getNoticeText() {
    std::string notice;
    notice.reserve(kScrambledNotice.size() + 1);
    for (std::size_t k = 1; k <= kScrambledNotice.size(); ++k) {
        const auto stored = static_cast<unsigned char>(kScrambledNotice[k - 1]);
        notice.push_back(static_cast<char>(static_cast<unsigned char>(stored - k % 4)));
    }
    notice.push_back('\0');
    return notice;
}

}  // namespace vellicord::huf

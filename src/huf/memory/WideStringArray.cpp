// The block is changed only through writable(), which copies it first when
// a stream or another array still shares it.
#include "vellicord/huf/memory/WideStringArray.h"

#include <algorithm>
#include <cstring>

#include "vellicord/base/HugePages.h"

namespace vellicord::huf {

WideStringArray::WideStringArray(std::initializer_list<std::u16string_view> texts) {
    for (const std::u16string_view text : texts) push_back(text);
}

void WideStringArray::clear() {
    units_ = std::make_shared<CodeUnitBuffer>();
    ends_.clear();
}

void WideStringArray::push_back(std::u16string_view text) {
    appendable().append(text);
    closeText();
}

void WideStringArray::reserve(std::size_t texts, std::size_t units) {
    platform::reserveLarge(ends_, texts);
    writable().room(units);
}

CodeUnitBuffer& WideStringArray::writable() {
    if (units_.use_count() > 1) units_ = std::make_shared<CodeUnitBuffer>(*units_);
    return *units_;
}

// Texts that move towards the front are moved in rising order and those that
// move towards the back in falling order, so no text is overwritten before
// it has been moved.
void WideStringArray::replacePicked(const std::vector<bool>& picked, std::u16string_view replacement) {
    if (std::find(picked.begin(), picked.end(), true) == picked.end()) return;
    CodeUnitBuffer& units = writable();
    std::vector<std::size_t> newEnds(size());
    std::size_t total = 0;
    for (std::size_t i = 0; i < size(); ++i) {
        total += picked[i] ? replacement.size() : (*this)[i].size();
        newEnds[i] = total;
    }
    if (total > units.size()) units.resize(total);
    char16_t* data = units.data();
    const auto oldStart = [this](std::size_t i) { return i == 0 ? 0 : ends_[i - 1]; };
    const auto newStart = [&newEnds](std::size_t i) { return i == 0 ? 0 : newEnds[i - 1]; };
    for (std::size_t i = 0; i < size(); ++i) {
        if (!picked[i] && newStart(i) < oldStart(i)) {
            std::memmove(data + newStart(i), data + oldStart(i), (ends_[i] - oldStart(i)) * sizeof(char16_t));
        }
    }
    for (std::size_t i = size(); i-- > 0;) {
        if (!picked[i] && newStart(i) > oldStart(i)) {
            std::memmove(data + newStart(i), data + oldStart(i), (ends_[i] - oldStart(i)) * sizeof(char16_t));
        }
    }
    for (std::size_t i = 0; i < size(); ++i) {
        if (picked[i]) std::copy(replacement.begin(), replacement.end(), data + newStart(i));
    }
    units.resize(total);
    ends_ = std::move(newEnds);
}

bool operator==(const WideStringArray& a, const WideStringArray& b) {
    return a.ends_ == b.ends_ && std::equal(a.units_->data(), a.units_->data() + a.units_->size(), b.units_->data());
}

}  // namespace vellicord::huf

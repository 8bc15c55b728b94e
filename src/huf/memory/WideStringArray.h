// The texts of a table, all joined in entry order in one block of code
// units, with the end of each text beside it. A million short texts cost
// one allocation instead of a million, and the joined block is exactly what
// plainData holds, so the two share it instead of keeping two copies. The
// block is shared copy-on-write: a change to the texts never shows through
// a stream that shares it.
#pragma once

#include <compare>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string_view>
#include <vector>

#include "vellicord/huf/memory/CodeUnitBuffer.h"

namespace vellicord::huf {

class WideStringArray {
public:
    class const_iterator {
    public:
        using iterator_concept = std::random_access_iterator_tag;
        using iterator_category = std::random_access_iterator_tag;
        using value_type = std::u16string_view;
        using difference_type = std::ptrdiff_t;
        using reference = std::u16string_view;

        const_iterator() = default;
        const_iterator(const WideStringArray* texts, std::size_t index) : texts_(texts), index_(index) {}
        std::u16string_view operator*() const { return (*texts_)[index_]; }
        std::u16string_view operator[](difference_type n) const { return *(*this + n); }
        const_iterator& operator++() {
            ++index_;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator old = *this;
            ++index_;
            return old;
        }
        const_iterator& operator--() {
            --index_;
            return *this;
        }
        const_iterator operator--(int) {
            const_iterator old = *this;
            --index_;
            return old;
        }
        const_iterator& operator+=(difference_type n) {
            index_ = static_cast<std::size_t>(static_cast<difference_type>(index_) + n);
            return *this;
        }
        const_iterator& operator-=(difference_type n) { return *this += -n; }
        friend const_iterator operator+(const_iterator it, difference_type n) { return it += n; }
        friend const_iterator operator+(difference_type n, const_iterator it) { return it += n; }
        friend const_iterator operator-(const_iterator it, difference_type n) { return it -= n; }
        friend difference_type operator-(const const_iterator& a, const const_iterator& b) {
            return static_cast<difference_type>(a.index_) - static_cast<difference_type>(b.index_);
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.index_ == b.index_; }
        friend std::strong_ordering operator<=>(const const_iterator& a, const const_iterator& b) {
            return a.index_ <=> b.index_;
        }

    private:
        const WideStringArray* texts_ = nullptr;
        std::size_t index_ = 0;
    };
    using iterator = const_iterator;
    using value_type = std::u16string_view;

    WideStringArray() = default;
    WideStringArray(std::initializer_list<std::u16string_view> texts);
    template <std::input_iterator It>
    WideStringArray(It first, It last) {
        assign(first, last);
    }

    template <std::input_iterator It>
    void assign(It first, It last) {
        clear();
        for (; first != last; ++first) push_back(std::u16string_view(*first));
    }

    std::size_t size() const { return ends_.size(); }
    bool empty() const { return ends_.empty(); }
    // Const, so that assigning to an element fails to compile instead of
    // silently changing a temporary view; texts change through replaceWhere.
    const std::u16string_view operator[](std::size_t index) const {
        const std::size_t start = index == 0 ? 0 : ends_[index - 1];
        return {units_->data() + start, ends_[index] - start};
    }
    std::u16string_view front() const { return (*this)[0]; }
    std::u16string_view back() const { return (*this)[size() - 1]; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

    void clear();
    void push_back(std::u16string_view text);
    // Appends the next text straight into the joined block: write its
    // units at the end of appendable(), then close it with closeText().
    CodeUnitBuffer& appendable() { return writable(); }
    void closeText() { ends_.push_back(units_->size()); }
    void reserve(std::size_t texts, std::size_t units);
    // Replaces every text whose index the predicate picks with the same
    // text, moving the others in place rather than copying the whole block.
    template <typename Predicate>
    void replaceWhere(Predicate picks, std::u16string_view replacement) {
        std::vector<bool> picked(size());
        for (std::size_t i = 0; i < size(); ++i) picked[i] = picks(i);
        replacePicked(picked, replacement);
    }

    // All texts joined in order, shared with whoever holds it.
    std::shared_ptr<const CodeUnitBuffer> joined() const { return units_; }
    std::size_t totalUnits() const { return units_->size(); }

    friend bool operator==(const WideStringArray& a, const WideStringArray& b);

private:
    CodeUnitBuffer& writable();
    void replacePicked(const std::vector<bool>& picked, std::u16string_view replacement);

    std::shared_ptr<CodeUnitBuffer> units_ = std::make_shared<CodeUnitBuffer>();
    std::vector<std::size_t> ends_;
};

}  // namespace vellicord::huf

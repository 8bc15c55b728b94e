// Texts are nearly all ASCII that needs no escape: those units are stored
// straight into the block, with no call and no growth check per unit; the
// room a whole text can take (6 bytes a unit) is made once before it.
#include "vellicord/json/JsonWriter.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "vellicord/model/Context.h"

namespace vellicord::json {
namespace {

constexpr std::size_t kBlockSize = 1 << 20;
// The most bytes one code unit becomes: an escape such as \uD800.
constexpr std::size_t kMaxUnitBytes = 6;
// Room for an entry's frame: its field names, key and stage.
constexpr std::size_t kFrameBytes = 128;

constexpr char kHex[] = "0123456789ABCDEF";

// What each ASCII unit becomes: 0 for itself, a letter for a two-character
// escape, 'u' for a \u00XX escape. JSON requires escapes for the quote, the
// backslash and the control characters; the rest is written as it is.
constexpr std::array<char, 128> kEscapes = [] {
    std::array<char, 128> escapes{};
    for (std::size_t c = 0; c < 0x20; ++c) escapes[c] = 'u';
    escapes['\b'] = 'b';
    escapes['\f'] = 'f';
    escapes['\n'] = 'n';
    escapes['\r'] = 'r';
    escapes['\t'] = 't';
    escapes['"'] = '"';
    escapes['\\'] = '\\';
    return escapes;
}();

char* writeUnitEscape(char* out, char16_t unit) {
    *out++ = '\\';
    *out++ = 'u';
    for (int shift = 12; shift >= 0; shift -= 4) *out++ = kHex[(unit >> shift) & 0xF];
    return out;
}

char* writeUnits(char* out, std::u16string_view text) {
    const char16_t* unit = text.data();
    const char16_t* const end = unit + text.size();
    while (unit != end) {
        const char16_t c = *unit;
        if (c < 0x80) {
            const char escape = kEscapes[c];
            if (escape == 0) {
                *out++ = static_cast<char>(c);
            } else if (escape == 'u') {
                out = writeUnitEscape(out, c);
            } else {
                *out++ = '\\';
                *out++ = escape;
            }
            ++unit;
        } else if (c < 0x800) {
            *out++ = static_cast<char>(0xC0 | (c >> 6));
            *out++ = static_cast<char>(0x80 | (c & 0x3F));
            ++unit;
        } else if (c >= 0xD800 && c <= 0xDBFF && unit + 1 != end && unit[1] >= 0xDC00 && unit[1] <= 0xDFFF) {
            const char32_t point = 0x10000 + ((char32_t{c} - 0xD800) << 10) + (char32_t{unit[1]} - 0xDC00);
            *out++ = static_cast<char>(0xF0 | (point >> 18));
            *out++ = static_cast<char>(0x80 | ((point >> 12) & 0x3F));
            *out++ = static_cast<char>(0x80 | ((point >> 6) & 0x3F));
            *out++ = static_cast<char>(0x80 | (point & 0x3F));
            unit += 2;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            // A half without its partner has no UTF-8 form.
            out = writeUnitEscape(out, c);
            ++unit;
        } else {
            *out++ = static_cast<char>(0xE0 | (c >> 12));
            *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *out++ = static_cast<char>(0x80 | (c & 0x3F));
            ++unit;
        }
    }
    return out;
}

char* writeAscii(char* out, std::string_view text) {
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

int stageOf(model::EntryState state) {
    switch (state) {
        case model::EntryState::Translated:
            return 1;
        case model::EntryState::NeedsReview:
            return 2;
        case model::EntryState::Untranslated:
            break;
    }
    return 0;
}

}  // namespace

JsonWriter::JsonWriter(Sink sink)
    : sink_(std::move(sink)), buffer_(new char[kBlockSize]), capacity_(kBlockSize), at_(buffer_.get()) {
    *at_++ = '[';
}

void JsonWriter::write(const model::Entry& entry) {
    writeEntry(entry, stageOf(entry.state()));
}

void JsonWriter::finish(std::span<const model::Entry> removed) {
    for (const model::Entry& entry : removed) writeEntry(entry, -1);
    reserve(3);
    at_ = writeAscii(at_, first_ ? "]\n" : "\n]\n");
    flush();
}

void JsonWriter::writeEntry(const model::Entry& entry, int stage) {
    reserve(kFrameBytes);
    at_ = writeAscii(at_, std::exchange(first_, false) ? "\n{\"key\": \"" : ",\n{\"key\": \"");
    at_ = model::writeContext(at_, entry.id, entry.k);
    *at_++ = '"';
    writeText(", \"original\": \"", entry.source);
    writeText(", \"translation\": \"", entry.translation);
    reserve(kFrameBytes);
    at_ = writeAscii(at_, ", \"stage\": ");
    if (stage < 0) *at_++ = '-';
    *at_++ = static_cast<char>('0' + (stage < 0 ? -stage : stage));
    writeText(", \"context\": \"", entry.notes);
    if (entry.previousSource) writeText(", \"previous\": \"", *entry.previousSource);
    reserve(1);
    *at_++ = '}';
}

void JsonWriter::writeText(std::string_view name, std::u16string_view text) {
    reserve(name.size() + text.size() * kMaxUnitBytes + 1);
    at_ = writeAscii(at_, name);
    at_ = writeUnits(at_, text);
    *at_++ = '"';
}

void JsonWriter::reserve(std::size_t bytes) {
    if (static_cast<std::size_t>(at_ - buffer_.get()) + bytes <= capacity_) return;
    flush();
    if (bytes <= capacity_) return;
    capacity_ = bytes;
    buffer_.reset(new char[capacity_]);
    at_ = buffer_.get();
}

void JsonWriter::flush() {
    sink_(std::string_view(buffer_.get(), static_cast<std::size_t>(at_ - buffer_.get())));
    at_ = buffer_.get();
}

}  // namespace vellicord::json

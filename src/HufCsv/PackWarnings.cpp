// The text in a warning is shown as the text table would hold it, so that
// the characters added at its end can be told apart even when they are
// blanks or control characters.
#include "vellicord/HufCsv/PackWarnings.h"

#include "vellicord/HufCsv/TextEscapes.h"
#include "vellicord/huf/encode/ReadBack.h"

namespace vellicord::HufCsv {
namespace {

std::string escaped(std::u16string_view text) {
    std::string form(maxEscapedSize(text.size()), '\0');
    form.resize(static_cast<std::size_t>(writeEscapedText(form.data(), text) - form.data()));
    return form;
}

}  // namespace

std::vector<std::string> packWarnings(const huf::THufFile& packed) {
    const std::optional<huf::LastTextChange> change = huf::lastTextChange(packed);
    if (!change) return {};
    const std::string why =
        change->oneBitCodes
            ? "the texts use only two characters, each packed as a single bit, so the spare bits that fill the "
              "packed stream's last byte read as characters; a third character in any text, with 7 entries or "
              "more, makes it read back as written"
            : "the table has too few entries to hide the spare bits that fill the packed stream's last byte; with 7 "
              "entries or more (an entry with an empty text will do) it reads back as written";
    return {"Warning: id " + std::to_string(change->id) + " will read back as \"" + escaped(change->readBack) +
            "\": " + why};
}

}  // namespace vellicord::HufCsv

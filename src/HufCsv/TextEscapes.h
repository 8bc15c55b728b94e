// The text field's escapes and its UTF-8 form. Export writes each UTF-16 code
// unit by itself (surrogates as three-byte sequences, so any code unit
// sequence survives); import also takes the four-byte sequences that editors
// write. Characters a line cannot hold are escaped in the "#<decimal>" style
// the format has always used for NUL and TAB.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace HufCsv {

// Appends the escaped UTF-8 form of text to out.
void appendEscapedText(std::string& out, std::u16string_view text);

// Result of reading a text field: on failure, what went wrong and the byte
// position in the field (from 0) where it did.
struct TextFieldResult {
    bool ok = true;
    std::size_t errorPosition = 0;
    const char* error = nullptr;
};

// Decodes an escaped UTF-8 text field into out (which it clears first).
TextFieldResult decodeTextField(std::string_view field, std::u16string& out);

}  // namespace HufCsv

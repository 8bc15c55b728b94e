// Recognises the commonest slip on the command line, the two file names
// given the other way round, before the mode's own reader meets the file
// and reports a fault of the file (a NUL byte, a bad header) that would send
// the translator off to repair a file that is fine.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "vellicord/input/InputKind.h"

namespace vellicord::input {

// Whether the bytes plainly are a text table: no HUF magic word, no NUL
// byte, and a second line that begins with an id (blanks, then digits) and
// ";". A damaged HUF file fails this test, since its header holds NUL
// bytes, and keeps its own message.
bool plainlyTextTable(std::span<const std::uint8_t> head);

// The usage of the mode that reads a file of a kind, or empty when a file of
// that kind given here most likely means swapped names (it is the kind the
// mode writes).
using ReaderOf = std::function<std::string_view(InputKind)>;

// Fails with a message that says what the file is, when it plainly is not
// of the expected kind (a HUF file where a text table is expected, a plain
// text table where a HUF file is), and then either that the parameters may
// be swapped, shown with the mode's usage, or which mode reads such a file.
// A file that cannot be read twice (a pipe) is left to the mode's reader;
// one that cannot be opened fails as the reader would.
void expectInputKind(const std::string& fileName, InputKind expected, std::string_view usage, const ReaderOf& readerOf);

// Fails when the file is a compiled MO file, which every mode would
// otherwise read as some other kind and report faults of.
void refuseCompiledMo(const std::string& fileName);

// The first line of a text table on disk when it reads as an entry (see
// HufCsv::firstLineAsEntry), cut to a length a console line can show.
std::optional<std::string> headerLineAsEntry(const std::string& fileName);

// The warning -packtxt gives for it.
std::string headerLineWarning(std::string_view line);

}  // namespace vellicord::input

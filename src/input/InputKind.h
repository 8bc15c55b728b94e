// What kind of table a file holds, told from its first bytes alone and
// never from its name: translators rename files freely, and a tool that
// trusted ".po" or ".huf" would misread the file that was given by mistake.
//
// The rule, in order:
//   - a HUF file begins with its magic word "CLFB";
//   - a PO file, after an optional UTF-8 byte-order mark, has as its first
//     line that is neither blank nor a comment ("#...") a line that begins
//     with a PO keyword (msgctxt, msgid, msgstr) followed by a blank or a
//     quote;
//   - a zip archive (its first bytes "PK", 3, 4) is a workbook: the
//     workbook's reader tells one apart from another zip by its parts;
//   - a JSON file, after an optional byte-order mark and blanks, opens a
//     list whose first item opens an object or that closes at once ("[",
//     blanks, "{" or "]"), or is an object with a field or none ("{",
//     blanks, '"' or "}"), which its reader refuses by name; a text
//     table's header line (never read) that begins so is not worth the
//     confusion;
//   - anything else is a text table (whose first line is a header that is
//     never read, and whose data lines begin with an id and ";").
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace vellicord::input {

// The values are what the page's exports pass for each kind: fixed here,
// so that a new kind cannot renumber the others.
enum class InputKind { Huf = 0, TextTable = 1, Po = 2, Workbook = 3, Json = 4 };

// How many leading bytes detectInputKind needs at most to decide; a caller
// that reads a file in pieces gives it this many (or the whole file when
// shorter). Longer comment blocks before the first keyword are read as a
// text table.
constexpr std::size_t kKindProbeBytes = 64 * 1024;

InputKind detectInputKind(std::span<const std::uint8_t> head);

// Reads the first kKindProbeBytes of the file and detects its kind. Fails
// as opening the file does. A pipe cannot be read twice, so it is read whole
// here; a reader of pipes detects from the bytes it has read instead.
InputKind detectFileKind(const std::string& fileName);

// What an export's source must be, a HUF file or a text table: a
// translation's sources are no table of the game's texts. Fails naming the
// kind given.
void requireTableSource(InputKind kind);

// "a HUF file", "a text table", "a PO file", "a workbook", "a JSON file":
// for messages.
std::string_view describeInputKind(InputKind kind);

// What the bytes are, for a message about a file that is not what was
// expected: the kinds above, and the files most often taken for them ("an
// empty file", "a compiled MO file", "a workbook or another zip archive").
std::string_view describeContent(std::span<const std::uint8_t> head);
bool isMoFile(std::span<const std::uint8_t> head);
bool isZipFile(std::span<const std::uint8_t> head);

}  // namespace vellicord::input

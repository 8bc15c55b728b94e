// Reads only the first bytes of a file on disk; the full check of the
// file's content stays with the mode's own reader.
#include "vellicord/input/MisplacedInput.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "vellicord/HufCsv/IdField.h"
#include "vellicord/base/Error.h"
#include "vellicord/base/FileSystem.h"
#include "vellicord/base/Messages.h"

namespace vellicord::input {
namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// What kind of file this plainly is, when it is not the expected one.
std::optional<InputKind> otherKind(std::span<const std::uint8_t> head, InputKind expected) {
    const InputKind detected = detectInputKind(head);
    if ((detected == InputKind::Workbook) != (expected == InputKind::Workbook)) {
        // Exactly one side is a workbook. A detected text table is reported only when
        // plainlyTextTable backs it up, so a file that is merely unrecognised keeps its own
        // reader's message.
        if (detected != InputKind::TextTable || plainlyTextTable(head)) return detected;
        return std::nullopt;
    }
    // The remaining pairs that plainly mean the wrong file. A PO or text table where the other is
    // expected is not reported here.
    if (expected == InputKind::TextTable && detected == InputKind::Huf) return InputKind::Huf;
    if (expected == InputKind::Huf && plainlyTextTable(head)) return InputKind::TextTable;
    if (expected == InputKind::Po && detected == InputKind::Huf) return InputKind::Huf;
    return std::nullopt;
}

}  // namespace

bool plainlyTextTable(std::span<const std::uint8_t> head) {
    if (detectInputKind(head) != InputKind::TextTable) return false;
    const std::string_view text(reinterpret_cast<const char*>(head.data()), head.size());
    // A NUL byte means binary content, such as a damaged HUF header, which must not be called a
    // text table.
    if (text.find('\0') != std::string_view::npos) return false;
    const std::size_t headerEnd = text.find_first_of("\r\n");
    // No line end within the probe means the second line cannot be inspected, so nothing is
    // claimed.
    if (headerEnd == std::string_view::npos) return false;
    // The header line is skipped, with "\r\n" taken as one line end. For example, "Header\r\n
    // 12;Text" leaves "  12;Text", the blanks are stripped, two digits are found and ";" follows,
    // so the result is true.
    std::string_view line = text.substr(headerEnd + (text.substr(headerEnd).starts_with("\r\n") ? 2 : 1));
    while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
    const std::size_t digits =
        static_cast<std::size_t>(std::find_if_not(line.begin(), line.end(), isDigit) - line.begin());
    return digits > 0 && line.substr(digits).starts_with(';');
}

void expectInputKind(const std::string& fileName, InputKind expected, std::string_view usage,
                     const ReaderOf& readerOf) {
    const platform::InputFile file(fileName);
    // Reading the head of a pipe would consume it before the mode's reader sees it, so such a file
    // is not probed.
    if (!file.positional()) return;
    // The head is as long as the file when the file is shorter than the probe. The minimum is
    // taken in 64 bits before narrowing, so a very large size cannot wrap.
    std::vector<std::uint8_t> head(static_cast<std::size_t>(std::min<std::uint64_t>(file.size(), kKindProbeBytes)));
    file.readAt(0, head);
    const std::optional<InputKind> other = otherKind(head, expected);
    if (!other) return;
    const std::string what = "\"" + fileName + "\" is " + std::string(describeInputKind(*other)) + ", not " +
                             std::string(describeInputKind(expected));
    const std::string_view reader = readerOf(*other);
    // An empty reader means the file is of the kind this mode writes, so the likely slip is
    // swapped names, and the usage is shown.
    if (reader.empty()) throw Error(what + "; the parameters may be swapped (" + std::string(usage) + ")");
    throw Error(what + "; for " + std::string(describeInputKind(*other)) + " use " + std::string(reader));
}

std::optional<std::string> headerLineAsEntry(const std::string& fileName) {
    constexpr std::size_t kShownBytes = 60;
    const auto head = platform::peekFile(fileName, kKindProbeBytes);
    if (!head || detectInputKind(*head) != InputKind::TextTable) return std::nullopt;
    std::optional<std::string> line =
        HufCsv::firstLineAsEntry({reinterpret_cast<const char*>(head->data()), head->size()});
    if (line && line->size() > kShownBytes) {
        // Cut on a character's first byte, so that the quote stays UTF-8.
        std::size_t cut = kShownBytes;
        while (cut > 0 && (static_cast<unsigned char>((*line)[cut]) & 0xC0) == 0x80) --cut;
        line = line->substr(0, cut) + "...";
    }
    return line;
}

std::string headerLineWarning(std::string_view line) {
    return "Warning: the first line \"" + std::string(line) +
           "\" reads as an entry, but a text table's first line is always skipped as its header; to keep that "
           "entry, put a header line such as \"Do not remove first line\" above it";
}

void refuseCompiledMo(const std::string& fileName) {
    // Only four bytes are needed for the MO test. A file that cannot be peeked is left to the
    // mode's reader to report.
    const auto head = platform::peekFile(fileName, 4);
    if (head && isMoFile(*head)) throw Error(messages::moFile(fileName));
}

}  // namespace vellicord::input

// Detection looks at lines, not at a full parse: it must decide from a
// prefix of the file, and a file that is damaged further on should still be
// read as what it is, so that its own reader reports the damage.
#include "vellicord/input/InputKind.h"

#include <algorithm>
#include <vector>

#include "vellicord/base/Error.h"
#include "vellicord/base/FileSystem.h"
#include "vellicord/huf/HufFile.h"

namespace vellicord::input {
namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// A keyword counts only when a blank or a quote follows it: `msgid ""` matches, but "msgid" at the
// end of a line or "msgidx" does not.
bool beginsWithKeyword(std::string_view line) {
    for (const std::string_view keyword : {"msgctxt", "msgid", "msgstr"}) {
        if (line.starts_with(keyword) && line.size() > keyword.size()) {
            const char next = line[keyword.size()];
            if (isBlank(next) || next == '"') return true;
        }
    }
    return false;
}

// Only the first line that is neither blank nor a comment decides; a prefix that is empty or holds
// nothing but such lines is no PO file. Lines end at CR or at LF, so a CRLF pair leaves an empty
// line that is skipped.
bool looksLikePo(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    while (!text.empty()) {
        const std::size_t end = text.find_first_of("\r\n");
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        while (!line.empty() && isBlank(line.front())) line.remove_prefix(1);
        if (line.empty() || line.front() == '#') continue;
        return beginsWithKeyword(line);
    }
    return false;
}

bool isJsonBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The first character after blanks, or 0 at the end.
char afterBlanks(std::string_view& text) {
    while (!text.empty() && isJsonBlank(text.front())) text.remove_prefix(1);
    if (text.empty()) return 0;
    const char c = text.front();
    text.remove_prefix(1);
    return c;
}

// Compares the first two characters after blanks; afterBlanks gives 0 at the end, which matches no
// accepted pair, so "[" alone or an empty text is not JSON. "[ \n {" yields '[' and '{' and
// passes, while "[1]" yields '[' and '1' and fails.
bool looksLikeJson(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    const char open = afterBlanks(text);
    const char next = afterBlanks(text);
    return (open == '[' && (next == '{' || next == ']')) || (open == '{' && (next == '"' || next == '}'));
}

}  // namespace

InputKind detectInputKind(std::span<const std::uint8_t> head) {
    if (head.size() >= 4) {
        // The first four bytes are assembled as a little-endian word by shifts, so the comparison
        // with huf::kFileMagic gives the same result on any host.
        const std::uint32_t magic = static_cast<std::uint32_t>(head[0]) | static_cast<std::uint32_t>(head[1]) << 8 |
                                    static_cast<std::uint32_t>(head[2]) << 16 |
                                    static_cast<std::uint32_t>(head[3]) << 24;
        if (magic == huf::kFileMagic) return InputKind::Huf;
    }
    // The zip test runs before the text tests, and JSON before PO; whatever none of them claims is
    // a text table.
    if (isZipFile(head)) return InputKind::Workbook;
    const std::string_view text(reinterpret_cast<const char*>(head.data()), head.size());
    if (looksLikeJson(text)) return InputKind::Json;
    return looksLikePo(text) ? InputKind::Po : InputKind::TextTable;
}

InputKind detectFileKind(const std::string& fileName) {
    platform::InputFile file(fileName);
    std::vector<std::uint8_t> head;
    // A file that cannot be read at a position is read whole, so head may be longer than
    // kKindProbeBytes.
    if (file.positional()) {
        head.resize(static_cast<std::size_t>(std::min<std::uint64_t>(file.size(), kKindProbeBytes)));
        file.readAt(0, head);
    } else {
        head = file.readAll();
    }
    return detectInputKind(head);
}

std::string_view describeInputKind(InputKind kind) {
    switch (kind) {
        case InputKind::Huf:
            return "a HUF file";
        case InputKind::Po:
            return "a PO file";
        case InputKind::Workbook:
            return "a workbook";
        case InputKind::Json:
            return "a JSON file";
        case InputKind::TextTable:
            break;
    }
    return "a text table";
}

bool isMoFile(std::span<const std::uint8_t> head) {
    // 0x950412de in the byte order of the machine that wrote the file.
    constexpr std::uint8_t kLittleEndian[] = {0xde, 0x12, 0x04, 0x95};
    constexpr std::uint8_t kBigEndian[] = {0x95, 0x04, 0x12, 0xde};
    if (head.size() < 4) return false;
    const auto magic = head.first(4);
    return std::equal(magic.begin(), magic.end(), kLittleEndian) || std::equal(magic.begin(), magic.end(), kBigEndian);
}

bool isZipFile(std::span<const std::uint8_t> head) {
    return head.size() >= 4 && head[0] == 'P' && head[1] == 'K' && head[2] == 3 && head[3] == 4;
}

// An empty head and an MO file are named here first, because detectInputKind has no kind for
// either and would call an empty head a text table.
std::string_view describeContent(std::span<const std::uint8_t> head) {
    if (head.empty()) return "an empty file";
    if (isMoFile(head)) return "a compiled MO file";
    if (isZipFile(head)) return "a workbook or another zip archive";
    return describeInputKind(detectInputKind(head));
}

// Only Huf and TextTable pass; any other kind throws Error naming it through describeInputKind.
void requireTableSource(InputKind kind) {
    if (kind == InputKind::Huf || kind == InputKind::TextTable) return;
    throw Error("The source is " + std::string(describeInputKind(kind)) +
                "; give the game's HUF file or a text table as the source");
}

}  // namespace vellicord::input

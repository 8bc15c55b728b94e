// Export: the whole text table is built in memory and written in one piece,
// so a failure while building it leaves any existing file untouched. The
// lines go straight into one block sized for the longest form the texts can
// take; the part never written is never touched, so it costs no memory.
#include <memory>

#include "HufCsv/HufCsv.h"
#include "HufCsv/TextEscapes.h"
#include "huf/FileSystem.h"
#include "huf/HugePages.h"

namespace HufCsv {
namespace {

constexpr std::string_view kHeaderLine = "Do not remove first line\r\n";
// The id right-aligned in 12 places, ";" and the CR LF that ends the line.
constexpr std::size_t kLineFrame = 15;

// "%12u;"
char* writeIdField(char* out, std::uint32_t id) {
    char digits[10];
    std::size_t count = 0;
    do {
        digits[count++] = static_cast<char>('0' + id % 10);
        id /= 10;
    } while (id != 0);
    for (std::size_t k = count; k < 12; ++k) *out++ = ' ';
    while (count > 0) *out++ = digits[--count];
    *out++ = ';';
    return out;
}

}  // namespace

void HufToCsv(const huf::THufFile& table, const std::string& fileName) {
    std::size_t bound = kHeaderLine.size();
    for (std::size_t i = 0; i < table.ids.size(); ++i) {
        bound += kLineFrame + maxEscapedSize(table.texts[i].size());
    }
    const std::unique_ptr<char[]> block(new char[bound]);
    huf::preferHugePages(block.get(), bound);
    char* out = block.get();
    for (const char c : kHeaderLine) *out++ = c;
    for (std::size_t i = 0; i < table.ids.size(); ++i) {
        out = writeIdField(out, table.ids[i]);
        out = writeEscapedText(out, table.texts[i]);
        *out++ = '\r';
        *out++ = '\n';
    }
    huf::platform::replaceFileContents(
        fileName, std::span(reinterpret_cast<const std::uint8_t*>(block.get()), static_cast<std::size_t>(out - block.get())));
}

}  // namespace HufCsv

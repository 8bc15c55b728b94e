// Export: lines are built in a block of their own and go to a replacement
// file, which takes the target's place only once the whole table is
// written, so a failure leaves any existing file untouched. The table is
// never held a second time as text: the block is written out whenever the
// next line might not fit.
#include <algorithm>
#include <memory>

#include "vellicord/HufCsv/EntryLine.h"
#include "vellicord/HufCsv/HufCsv.h"
#include "vellicord/base/FileSystem.h"

namespace vellicord::HufCsv {
namespace {

constexpr std::size_t kBlockSize = std::size_t{1} << 20;

// Lines gathered in a block that is written out when the next line needs
// more room than is left; a line longer than a block gets a block of its own.
class LineWriter {
public:
    explicit LineWriter(const std::string& fileName) : file_(fileName), block_(new char[kBlockSize]) {}

    // Room for a line of up to size bytes; advance() takes what was written.
    char* room(std::size_t size) {
        if (size > capacity_ - used_) {
            flush();
            if (size > capacity_) {
                block_.reset(new char[size]);
                capacity_ = size;
            }
        }
        return block_.get() + used_;
    }
    void advance(char* end) { used_ = static_cast<std::size_t>(end - block_.get()); }
    void commit() {
        flush();
        file_.commit();
    }

private:
    void flush() {
        file_.write(std::span(reinterpret_cast<const std::uint8_t*>(block_.get()), used_));
        used_ = 0;
    }

    platform::ReplacementFile file_;
    std::unique_ptr<char[]> block_;
    std::size_t capacity_ = kBlockSize;
    std::size_t used_ = 0;
};

// The same lines gathered in one string, for callers that want the bytes.
// The string grows by doubling, so that a large table's room is cleared and
// copied a few times in all rather than line by line.
class StringWriter {
public:
    char* room(std::size_t size) {
        if (size > text_.size() - used_) text_.resize(std::max(used_ + size, 2 * text_.size()));
        return text_.data() + used_;
    }
    void advance(char* end) { used_ = static_cast<std::size_t>(end - text_.data()); }
    std::string take() {
        text_.resize(used_);
        return std::move(text_);
    }

private:
    std::string text_;
    std::size_t used_ = 0;
};

// Every line goes through writer.room(size), then writer.advance(end).
template <typename Writer>
void writeTextTable(const huf::LongwordArray& ids, const huf::WideStringArray& texts, Writer& lines) {
    char* out = lines.room(kHeaderLine.size());
    for (const char c : kHeaderLine) *out++ = c;
    lines.advance(out);
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const std::u16string_view text = texts[i];
        lines.advance(writeEntryLine(lines.room(maxEntryLineSize(text.size())), ids[i], text));
    }
}

}  // namespace

std::string formatTextTable(const huf::LongwordArray& ids, const huf::WideStringArray& texts) {
    StringWriter lines;
    writeTextTable(ids, texts, lines);
    return lines.take();
}

void HufToCsv(const huf::THufFile& table, const std::string& fileName) {
    LineWriter lines(fileName);
    writeTextTable(table.ids, table.texts, lines);
    lines.commit();
}

}  // namespace vellicord::HufCsv

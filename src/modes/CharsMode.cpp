// One bit per code point marks what the texts use: a table of any size is
// one pass over its code units, and the marks read out in code point order.
// A table read on several threads has one set of marks per thread.
#include "vellicord/modes/CharsMode.h"

#include <algorithm>
#include <vector>

#include "vellicord/base/Error.h"
#include "vellicord/base/FileSystem.h"
#include "vellicord/base/Messages.h"
#include "vellicord/input/CountsLine.h"
#include "vellicord/modes/ModeList.h"
#include "vellicord/modes/check/Blocks.h"
#include "vellicord/modes/check/CodePoints.h"

namespace vellicord::check {
namespace {

// One flag per code point, U+0000 through U+10FFFF, so every vector of marks has this many entries
// and is indexed by the code point itself.
constexpr std::size_t kCodePoints = 0x110000;
// formatCharacterList ends a line after every 64th character and after the last one.
constexpr std::size_t kPerLine = 64;

// Unicode's White_Space property.
bool isWhiteSpace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Unicode's general category Cc.
bool isControl(char32_t c) {
    return c <= 0x1F || (c >= 0x7F && c <= 0x9F);
}

using UsedCodePoints = std::vector<bool>;

// The loop has no increment of its own: nextCodePoint moves i past one code point, so a surrogate
// pair marks a single entry and the loop relies on it always moving i forward.
void markUsed(std::u16string_view text, UsedCodePoints& used) {
    for (std::size_t i = 0; i < text.size();) used[nextCodePoint(text, i)] = true;
}

// Walking the flags upward yields the characters already in code point order, with no sort. A flag
// in the surrogate range can only come from a lone surrogate unit, since a pair decodes above
// U+FFFF; such flags are counted instead of listed.
CharacterList listUsed(const UsedCodePoints& used) {
    CharacterList list;
    for (char32_t c = 0; c < kCodePoints; ++c) {
        if (!used[c] || isControl(c) || isWhiteSpace(c)) continue;
        if (c >= 0xD800 && c <= 0xDFFF) {
            ++list.unpairedSurrogates;
        } else {
            list.characters.push_back(c);
        }
    }
    return list;
}

}  // namespace

CharacterList listCharacters(const huf::WideStringArray& texts) {
    // One bit per code point, about 136 KiB, shared by every text.
    UsedCodePoints used(kCodePoints);
    for (const std::u16string_view text : texts) markUsed(text, used);
    return listUsed(used);
}

// Each thread marks what its blocks use, and the marks are joined after;
// a failure keeps the one of the first bad entry, as reading whole would.
CharacterList listCharacters(const input::TableInput& table) {
    const std::size_t count = table.ids.size();
    const std::size_t blocks = blocksOf(count);
    struct Worker {
        UsedCodePoints used = UsedCodePoints(kCodePoints);
        input::TextReader reader;
        std::size_t failedAt = SIZE_MAX;
        std::string failure;
    };
    // forEachBlock hands each call its worker's index, so each worker has its own marks and reader
    // and no lock is needed.
    std::vector<Worker> workers(workersFor(blocks));
    forEachBlock(blocks, [&](std::size_t block, unsigned w) {
        Worker& worker = workers[w];
        const std::size_t begin = block * kBlockEntries;
        const std::size_t end = std::min(begin + kBlockEntries, count);
        // Once a worker has failed at an entry before this block, nothing in the block can be the
        // first failure, so it is not even read ahead.
        if (begin < worker.failedAt) table.readAhead(worker.reader, begin, end);
        // For example, a worker that failed at entry 700 and later takes a block starting at 300
        // reads only entries 300 to 699. Only a failure before its own can replace it.
        for (std::size_t i = begin; i < end && i < worker.failedAt; ++i) {
            try {
                markUsed(table.textOf(i, worker.reader), worker.used);
            } catch (const Error& error) {
                // After the catch, the loop condition i < failedAt ends the block at once.
                worker.failedAt = i;
                worker.failure = error.what();
            }
        }
    });
    // Each worker read every entry of its blocks below its own failure. So the smallest failedAt
    // over all workers is the first bad entry in table order, the one a whole read would meet.
    const auto first = std::min_element(workers.begin(), workers.end(),
                                        [](const Worker& a, const Worker& b) { return a.failedAt < b.failedAt; });
    if (first->failedAt != SIZE_MAX) throw Error(first->failure);
    // The id failure is raised only when every text was read without failing.
    if (table.idFailure()) throw Error(*table.idFailure());
    // The marks of all workers are OR-ed into the first worker's, and listUsed reads only that
    // one.
    UsedCodePoints& used = workers.front().used;
    for (std::size_t w = 1; w < workers.size(); ++w) {
        for (std::size_t c = 0; c < kCodePoints; ++c) {
            if (workers[w].used[c]) used[c] = true;
        }
    }
    return listUsed(used);
}

std::string formatCharacterList(const CharacterList& list) {
    std::string out;
    for (std::size_t i = 0; i < list.characters.size(); ++i) {
        appendUtf8(out, list.characters[i]);
        // With 130 characters, lines end after the 64th, the 128th and the 130th. An empty list
        // gives an empty string.
        if ((i + 1) % kPerLine == 0 || i + 1 == list.characters.size()) out += '\n';
    }
    return out;
}

void writeCharacterList(const CharacterList& list, const std::string& fileName) {
    const std::string content = formatCharacterList(list);
    platform::ReplacementFile file(fileName);
    // The UTF-8 bytes are written as they are, with nothing before them.
    file.write({reinterpret_cast<const std::uint8_t*>(content.data()), content.size()});
    // Only commit replaces the file; an exception before it leaves any old file as it was.
    file.commit();
}

std::string charactersSummary(std::size_t strings, const CharacterList& list) {
    // Counts the code points at or above U+0080; the list holds no surrogates.
    const auto outsideAscii =
        std::count_if(list.characters.begin(), list.characters.end(), [](char32_t c) { return c >= 0x80; });
    std::string summary = messages::stringsProcessed(strings) + ": " + std::to_string(list.characters.size()) +
                          " characters, " + std::to_string(outsideAscii) + " of them outside ASCII";
    // The note on left-out surrogates appears only when there were any.
    if (list.unpairedSurrogates > 0) {
        summary += "; " + messages::counted(list.unpairedSurrogates, "unpaired surrogate", "unpaired surrogates") +
                   " left out";
    }
    return summary;
}

}  // namespace vellicord::check

namespace vellicord::modes {
namespace {

Outcome listCharacters(const Parameters& parameters, const LineWriter&) {
    // The row's inputs {1} and output 2 place the table at parameters[1] and the list file at
    // parameters[2].
    const input::TableInput table = input::readTable(parameters[1]);
    const check::CharacterList characters = check::listCharacters(table);
    check::writeCharacterList(characters, parameters[2]);
    return check::charactersSummary(table.ids.size(), characters);
}

}  // namespace

std::vector<Mode> charsModes() {
    return {{.name = "-chars",
             .purpose = "the characters a table uses, as the list a font generator takes",
             .usage = "-chars mytranslations.cvs characters.txt",
             .progress = "Listing the characters of ",
             .inputs = {1},
             .reads = {input::InputKind::Huf, input::InputKind::TextTable, input::InputKind::Po,
                       input::InputKind::Workbook},
             .output = 2,
             .writes = input::OutputKind::CharacterList,
             .run = listCharacters}};
}

}  // namespace vellicord::modes

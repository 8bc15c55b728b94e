// Replacing the whole table and looking entries up. Lookups scan: the
// converter itself never calls them, and a table is searched rarely.
#include <algorithm>
#include <string>

#include "huf/HufError.h"
#include "huf/HufFile.h"
#include "huf/Notice.h"
#include "platform/FileSystem.h"

namespace huf {
namespace {

bool isReserved(std::uint32_t id) {
    return id == kReservedId1 || id == kReservedId2;
}

const std::u16string kNoMatch = u"NOMATCH";

}  // namespace

void THufFile::setStringTable(const LongwordArray& newIds, const WideStringArray& newTexts) {
    setStringTable(LongwordArray(newIds), WideStringArray(newTexts));
}

void THufFile::setStringTable(LongwordArray&& newIds, WideStringArray&& newTexts) {
    // Until the new texts are packed, nothing else may be saved as if they
    // were: a failure below leaves the table to be packed again on Save.
    packedFromTexts_ = false;
    if (newIds.size() < newTexts.size()) {
        throw HufError("Cannot set a table of " + std::to_string(newTexts.size()) + " texts with only " +
                       std::to_string(newIds.size()) + " ids");
    }
    if (newTexts.size() > static_cast<std::size_t>(INT32_MAX)) {
        throw HufError("Table too large: more than 2147483647 entries");
    }
    const std::u16string notice = platform::widenAnsi(getNoticeText());
    const std::size_t n = newTexts.size();
    newIds.resize(n);
    ids = std::move(newIds);
    texts = std::move(newTexts);
    texts.replaceWhere([this](std::size_t i) { return isReserved(ids[i]); }, notice);
    table.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        table[i].id = ids[i];
    }
    const auto joined = texts.joined()->units();
    if (std::find(joined.begin(), joined.end(), u'\uFFFF') != joined.end()) {
        for (std::size_t i = 0; i < n; ++i) {
            if (texts[i].find(u'\uFFFF') != std::u16string_view::npos) {
                throw HufError("Text of id " + std::to_string(ids[i]) +
                               " holds the character U+FFFF, which cannot be packed");
            }
        }
    }
    stringCount = static_cast<std::int32_t>(n);
    repackTexts();
}

// plainData is the texts joined, which the texts already hold in one block.
void THufFile::repackTexts() {
    plainData.assignCodeUnits(texts.joined());
    buildTree();
    encodeStrings();
    packedFromTexts_ = true;
}

std::u16string THufFile::getStringByLngId(std::uint32_t id) const {
    const std::int32_t index = getStringIdxByLngId(id);
    return index < 0 ? kNoMatch : std::u16string(texts[static_cast<std::size_t>(index)]);
}

std::int32_t THufFile::getStringIdxByLngId(std::uint32_t id) const {
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (ids[i] == id) {
            return static_cast<std::int32_t>(i);
        }
    }
    return -1;
}

std::uint32_t THufFile::getLngIdByStrId(const std::string& key) {
    std::uint32_t hash = 0;
    for (const char c : key) {
        hash = hash * 65599u + static_cast<unsigned char>(c);
    }
    return hash;
}

std::u16string THufFile::getStringByStrId(const std::string& key) const {
    return getStringByLngId(getLngIdByStrId(key));
}

}  // namespace huf

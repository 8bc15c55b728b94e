// Replacing the whole table and looking entries up. Lookups scan: the
// converter itself never calls them, and a table is searched rarely.
#include <algorithm>
#include <string>

#include "vellicord/base/Error.h"
#include "vellicord/base/FileSystem.h"
#include "vellicord/base/Messages.h"
#include "vellicord/huf/HufFile.h"
#include "vellicord/huf/Notice.h"
#include "vellicord/huf/encode/HufEncode.h"
#include "vellicord/huf/tree/HufTreeBuild.h"

namespace vellicord::huf {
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
    // The import lends its file's buffer to packedData before it calls this,
    // so even when the new table is refused, the stream may no longer be the
    // old table's: Save packs the old texts again.
    packedFromTexts_ = false;
    if (newIds.size() < newTexts.size()) {
        throw Error("Cannot set a table of " + std::to_string(newTexts.size()) + " texts with only " +
                    std::to_string(newIds.size()) + " ids");
    }
    if (newTexts.size() > static_cast<std::size_t>(INT32_MAX)) {
        throw Error("Table too large: more than " + std::to_string(INT32_MAX) + " entries");
    }
    // Everything that can refuse the table runs on the new arrays, before
    // any member changes: a refused table leaves the object as it was.
    const std::size_t n = newTexts.size();
    newIds.resize(n);
    const std::u16string notice = platform::widenAnsi(getNoticeText());
    newTexts.replaceWhere([&newIds](std::size_t i) { return isReserved(newIds[i]); }, notice);
    const auto joined = newTexts.joined()->units();
    if (std::find(joined.begin(), joined.end(), kUnpackableCodeUnit) != joined.end()) {
        for (std::size_t i = 0; i < n; ++i) {
            if (newTexts[i].find(kUnpackableCodeUnit) != std::u16string_view::npos) {
                throw Error(messages::textOfId(newIds[i], "the character U+FFFF, which cannot be packed"));
            }
        }
    }
    MemoryStream newPlain;
    newPlain.assignCodeUnits(newTexts.joined());
    HufNodeTable newNodes = buildNodeTable(countCodeUnits(newPlain));
    checkPackable(newNodes);
    HufTable newTable(n);
    for (std::size_t i = 0; i < n; ++i) {
        newTable[i].id = newIds[i];
    }

    ids = std::move(newIds);
    texts = std::move(newTexts);
    table = std::move(newTable);
    stringCount = static_cast<std::int32_t>(n);
    plainData = std::move(newPlain);
    setTree(std::move(newNodes));
    encodeStrings();
    packedFromTexts_ = true;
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

}  // namespace vellicord::huf

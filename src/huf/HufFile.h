// One HUF string table held in memory: the three headers, the Huffman tree,
// the opaque second table, the packed stream and the entries, together with
// the decoded texts. The members keep the file's field order so that reading
// and writing a header is one block each.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "vellicord/base/FileSystem.h"
#include "vellicord/huf/container/MemoryStream.h"
#include "vellicord/huf/encode/HufCode.h"
#include "vellicord/huf/memory/WideStringArray.h"

namespace vellicord::huf {

constexpr std::uint32_t kFileMagic = 0x42464C43;     // "CLFB"
constexpr std::uint32_t kArchiveMagic = 0x48554646;  // "FFUH"
constexpr std::uint32_t kDataMagic = 0x4D425354;     // "TSBM"

// The file header's three values as every saved file carries them; an
// opened file may hold others, which are kept as read.
constexpr std::uint32_t kSavedHeaderValue1 = 1;
constexpr std::uint32_t kSavedHeaderValue2 = 1;
constexpr std::uint32_t kSavedHeaderValue3 = 2048;

constexpr std::size_t kFileHeaderSize = 16;
constexpr std::size_t kArchiveHeaderSize = 10;
constexpr std::size_t kDataHeaderSize = 12;
constexpr std::size_t kNodeRecordSize = 12;
constexpr std::size_t kNode2RecordSize = 8;
constexpr std::size_t kEntryRecordSize = 8;
// The entry count, with the 4 bytes before the entry table.
constexpr std::size_t kStringCountSize = 4;

// Entry counts from this on are refused as they are read: 8 times the
// count, the entry table's size, must fit in a signed 32-bit value.
constexpr std::int64_t kMaxStringCount = std::int64_t{1} << 28;

// The most bytes the packed texts take: bit offsets are 32-bit, and
// readers compute dataSize * 8 in 32 bits.
constexpr std::uint64_t kMaxPackedBytes = 0x1FFFFFFF;
// The longest text a table can hold, in code units: each packs into one
// bit at least. What a reader of a translation refuses beyond.
constexpr std::uint64_t kMaxTextUnits = kMaxPackedBytes * 8;

// Ids whose text is always replaced by the converter's notice.
constexpr std::uint32_t kReservedId1 = 0x3F513540;
constexpr std::uint32_t kReservedId2 = 0x640855A4;

struct HufNode {
    std::int32_t weight = 0;
    std::uint16_t symbol = 0;
    std::int16_t parent = 0;
    std::int16_t child0 = 0;
    std::int16_t child1 = 0;

    bool isLeaf() const { return child0 == -1 && child1 == -1; }
    friend bool operator==(const HufNode&, const HufNode&) = default;
};

struct HufEntry {
    std::uint32_t id = 0;
    std::uint32_t bitOffset = 0;
    friend bool operator==(const HufEntry&, const HufEntry&) = default;
};

// Carried through unread: the converter never interprets these records.
struct HufNode2 {
    std::array<std::uint8_t, kNode2RecordSize> bytes{};
    friend bool operator==(const HufNode2&, const HufNode2&) = default;
};

using HufNodeTable = std::vector<HufNode>;
using HufNode2Table = std::vector<HufNode2>;
using HufTable = std::vector<HufEntry>;
using LongwordArray = std::vector<std::uint32_t>;

class THufFile {
public:
    // --- public operations ---
    void Open(MemoryStream& stream);
    void OpenFromFile(const std::string& fileName);
    // OpenFromFile without the decoding: texts and plainData stay empty,
    // for a caller that decodes the entries itself (EntryDecoder). Unless
    // readPacked, a file on disk also keeps its packed stream: packedData
    // stays empty, and the stream's offset in the file is returned, for a
    // caller that reads it piece by piece. Otherwise (and for a pipe)
    // packedData holds it.
    std::optional<std::uint64_t> OpenContainer(platform::InputFile& file, bool readPacked);
    // The same for a file's bytes in memory, whose packed stream stays
    // where it is: packedData stays empty, and the stream's offset in bytes
    // is returned.
    std::uint64_t OpenContainer(std::span<const std::uint8_t> bytes);
    // Reads into packedData the packed stream that OpenContainer left in
    // the file at this offset.
    void readPackedStream(const platform::InputFile& file, std::uint64_t offset);
    // Where the container reader takes its bytes from.
    class Source;
    void Save(MemoryStream& stream);
    void SaveToFile(const std::string& fileName);
    void setStringTable(const LongwordArray& newIds, const WideStringArray& newTexts);
    // Takes the arrays over instead of copying them; otherwise the same.
    void setStringTable(LongwordArray&& newIds, WideStringArray&& newTexts);
    std::u16string getStringByLngId(std::uint32_t id) const;
    std::int32_t getStringIdxByLngId(std::uint32_t id) const;
    static std::uint32_t getLngIdByStrId(const std::string& key);
    std::u16string getStringByStrId(const std::string& key) const;

    // --- internal steps, public so that tests can pin each one down ---
    std::u16string decodeString(std::int32_t index);
    void decodeStrings();
    void decodeStream();
    void buildTree();
    void buildTreeLiteral();
    HufCode getCode(std::uint16_t symbol) const;
    void encodeStrings();
    void initHeader();

    // --- members, in the file's field order ---
    std::uint32_t fileMagic = 0;
    std::uint32_t headerValue1 = 0;
    std::uint32_t headerValue2 = 0;
    std::uint32_t headerValue3 = 0;
    std::uint32_t archiveMagic = 0;
    std::uint16_t nodeCount = 0;
    std::uint16_t rootIndex = 0;
    std::uint16_t node2Count = 0;
    HufNodeTable nodes;
    HufNode2Table nodes2;
    std::uint32_t dataMagic = 0;
    std::uint32_t dataReserved = 0;
    std::int32_t dataSize = 0;
    MemoryStream packedData;
    MemoryStream plainData;
    std::int32_t stringCount = 0;
    HufTable table;
    LongwordArray ids;
    WideStringArray texts;

private:
    // True while nodes hold the tree that buildTree gives for plainData and
    // packedData the texts packed with it; an opened file need not.
    bool packedFromTexts_ = false;
    void repackTexts();
    // Open without the decoding and without packedData: reads everything
    // but the packed stream and returns where it starts.
    std::uint64_t readContainer(const Source& source);
    void prepareToSave();
    // Decodes every entry and, when the entries cover the stream code for
    // code, lets plainData share their texts instead of decoding it again.
    void decodeTextsAndStream();
    bool decodeTexts();
    void setTree(HufNodeTable&& built);
};

}  // namespace vellicord::huf

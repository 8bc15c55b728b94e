// Writing a HUF container. Everything that can fail is done before the file
// is created; the container is then laid out in file order and handed over
// in pieces, to a memory stream or to a replacement file that takes the
// target's place atomically once complete. The packed stream goes out as it
// is, so a large table is never held twice.
#include <vector>

#include "vellicord/base/Error.h"
#include "vellicord/base/FileSystem.h"
#include "vellicord/huf/HufFile.h"
#include "vellicord/huf/container/ByteOrder.h"

namespace vellicord::huf {
namespace {

// Entry records are converted this many at a time.
constexpr std::size_t kEntriesPerPiece = 8192;

void put16(std::vector<std::uint8_t>& out, std::uint16_t value) {
    std::uint8_t bytes[2];
    storeLe16(bytes, value);
    out.insert(out.end(), bytes, bytes + sizeof bytes);
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    std::uint8_t bytes[4];
    storeLe32(bytes, value);
    out.insert(out.end(), bytes, bytes + sizeof bytes);
}

// Calls put(bytes) with the container's bytes in file order.
template <typename Put>
void layOut(const THufFile& file, Put&& put) {
    std::vector<std::uint8_t> piece;
    put32(piece, file.fileMagic);
    put32(piece, file.headerValue1);
    put32(piece, file.headerValue2);
    put32(piece, file.headerValue3);
    put32(piece, file.archiveMagic);
    put16(piece, file.nodeCount);
    put16(piece, file.rootIndex);
    put16(piece, file.node2Count);
    for (std::size_t i = 0; i < file.nodeCount; ++i) {
        const HufNode& node = file.nodes[i];
        put32(piece, static_cast<std::uint32_t>(node.weight));
        put16(piece, node.symbol);
        put16(piece, static_cast<std::uint16_t>(node.parent));
        put16(piece, static_cast<std::uint16_t>(node.child0));
        put16(piece, static_cast<std::uint16_t>(node.child1));
    }
    for (std::size_t i = 0; i < file.node2Count; ++i) {
        piece.insert(piece.end(), file.nodes2[i].bytes.begin(), file.nodes2[i].bytes.end());
    }
    put32(piece, file.dataMagic);
    put32(piece, file.dataReserved);
    put32(piece, static_cast<std::uint32_t>(file.dataSize));
    put(std::span<const std::uint8_t>(piece));
    put(file.packedData.bytes().first(static_cast<std::size_t>(file.dataSize)));
    piece.clear();
    put32(piece, static_cast<std::uint32_t>(file.stringCount));
    for (std::size_t i = 0; i < static_cast<std::size_t>(file.stringCount); ++i) {
        put32(piece, file.table[i].id);
        put32(piece, file.table[i].bitOffset);
        if (piece.size() >= kEntriesPerPiece * kEntryRecordSize) {
            put(std::span<const std::uint8_t>(piece));
            piece.clear();
        }
    }
    put(std::span<const std::uint8_t>(piece));
}

}  // namespace

void THufFile::initHeader() {
    fileMagic = kFileMagic;
    headerValue1 = kSavedHeaderValue1;
    headerValue2 = kSavedHeaderValue2;
    headerValue3 = kSavedHeaderValue3;
    archiveMagic = kArchiveMagic;
    dataMagic = kDataMagic;
    dataReserved = 0;
    dataSize = static_cast<std::int32_t>(packedData.size());
}

void THufFile::prepareToSave() {
    // A file's own packed stream may not match the tree rebuilt from its
    // texts, so an opened table is packed again before it is written; a set
    // table was packed, tree and all, when it was set.
    if (!packedFromTexts_) {
        repackTexts();
    }
    initHeader();
}

void THufFile::Save(MemoryStream& stream) {
    prepareToSave();
    stream.setPosition(0);
    stream.reserve(kFileHeaderSize + kArchiveHeaderSize + nodeCount * kNodeRecordSize + node2Count * kNode2RecordSize +
                   kDataHeaderSize + static_cast<std::size_t>(dataSize) + kStringCountSize +
                   static_cast<std::size_t>(stringCount) * kEntryRecordSize);
    layOut(*this, [&stream](std::span<const std::uint8_t> bytes) { stream.write(bytes.data(), bytes.size()); });
}

void THufFile::SaveToFile(const std::string& fileName) {
    prepareToSave();
    platform::ReplacementFile file(fileName);
    layOut(*this, [&file](std::span<const std::uint8_t> bytes) { file.write(bytes); });
    file.commit();
}

}  // namespace vellicord::huf

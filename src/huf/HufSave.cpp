// Writing a HUF container. The whole file is laid out in memory first and
// handed to the platform layer in one piece, which replaces the target
// atomically.
#include "huf/ByteOrder.h"
#include "huf/FileSystem.h"
#include "huf/HufError.h"
#include "huf/HufFile.h"

namespace huf {
namespace {

void put16(MemoryStream& stream, std::uint16_t value) {
    std::uint8_t bytes[2];
    storeLe16(bytes, value);
    stream.write(bytes, sizeof bytes);
}

void put32(MemoryStream& stream, std::uint32_t value) {
    std::uint8_t bytes[4];
    storeLe32(bytes, value);
    stream.write(bytes, sizeof bytes);
}

}  // namespace

void THufFile::initHeader() {
    fileMagic = kFileMagic;
    headerValue1 = 1;
    headerValue2 = 1;
    headerValue3 = 2048;
    archiveMagic = kArchiveMagic;
    dataMagic = kDataMagic;
    dataReserved = 0;
    dataSize = static_cast<std::int32_t>(packedData.size());
}

void THufFile::Save(MemoryStream& stream) {
    // A file's own packed stream may not match the tree rebuilt from its
    // texts, so an opened table is packed again before it is written.
    if (!packedFromTexts_) {
        repackTexts();
    }
    buildTree();
    initHeader();

    stream.setPosition(0);
    stream.reserve(kFileHeaderSize + kArchiveHeaderSize + nodeCount * kNodeRecordSize + node2Count * kNode2RecordSize +
                   kDataHeaderSize + static_cast<std::size_t>(dataSize) + 4 +
                   static_cast<std::size_t>(stringCount) * kEntryRecordSize);
    put32(stream, fileMagic);
    put32(stream, headerValue1);
    put32(stream, headerValue2);
    put32(stream, headerValue3);
    put32(stream, archiveMagic);
    put16(stream, nodeCount);
    put16(stream, rootIndex);
    put16(stream, node2Count);
    for (std::size_t i = 0; i < nodeCount; ++i) {
        const HufNode& node = nodes[i];
        put32(stream, static_cast<std::uint32_t>(node.weight));
        put16(stream, node.symbol);
        put16(stream, static_cast<std::uint16_t>(node.parent));
        put16(stream, static_cast<std::uint16_t>(node.child0));
        put16(stream, static_cast<std::uint16_t>(node.child1));
    }
    for (std::size_t i = 0; i < node2Count; ++i) {
        stream.write(nodes2[i].bytes.data(), kNode2RecordSize);
    }
    put32(stream, dataMagic);
    put32(stream, dataReserved);
    put32(stream, static_cast<std::uint32_t>(dataSize));
    stream.write(packedData.bytes().data(), static_cast<std::size_t>(dataSize));
    put32(stream, static_cast<std::uint32_t>(stringCount));
    for (std::size_t i = 0; i < static_cast<std::size_t>(stringCount); ++i) {
        put32(stream, table[i].id);
        put32(stream, table[i].bitOffset);
    }
}

void THufFile::SaveToFile(const std::string& fileName) {
    MemoryStream file;
    Save(file);
    platform::replaceFileContents(fileName, file.bytes());
}

}  // namespace huf

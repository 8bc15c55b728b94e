// Reading a HUF container. Short files are noticed where the format's magic
// words and the packed-stream copy notice them; beyond that every count is
// checked against the bytes that are really there before anything is sized
// from it, so a hostile header cannot make the reader allocate or walk more
// than the file backs.
#include <algorithm>
#include <array>
#include <string>

#include "huf/ByteOrder.h"
#include "huf/FileSystem.h"
#include "huf/HufError.h"
#include "huf/HufFile.h"

namespace huf {
namespace {

constexpr std::int64_t kMaxStringCount = std::int64_t{1} << 28;

// Reads a fixed block; bytes past the end of the stream stay zero.
template <std::size_t N>
std::array<std::uint8_t, N> readBlock(MemoryStream& stream) {
    std::array<std::uint8_t, N> block{};
    stream.read(block.data(), N);
    return block;
}

HufNode parseNode(const std::uint8_t* p) {
    HufNode node;
    node.weight = static_cast<std::int32_t>(loadLe32(p));
    node.symbol = loadLe16(p + 4);
    node.parent = static_cast<std::int16_t>(loadLe16(p + 6));
    node.child0 = static_cast<std::int16_t>(loadLe16(p + 8));
    node.child1 = static_cast<std::int16_t>(loadLe16(p + 10));
    return node;
}

void validateEntryOffsets(const HufTable& table, std::int32_t dataSize) {
    const std::uint64_t streamBits = static_cast<std::uint64_t>(dataSize) * 8;
    for (std::size_t i = 1; i < table.size(); ++i) {
        if (table[i].bitOffset < table[i - 1].bitOffset) {
            throw HufError("Not a huf file: invalid entry offset");
        }
    }
    if (!table.empty() && table.back().bitOffset > streamBits) {
        throw HufError("Not a huf file: invalid entry offset");
    }
}

}  // namespace

std::size_t THufFile::readContainer(MemoryStream& stream) {
    packedFromTexts_ = false;
    stream.setPosition(0);

    const auto fileHeader = readBlock<kFileHeaderSize>(stream);
    fileMagic = loadLe32(&fileHeader[0]);
    headerValue1 = loadLe32(&fileHeader[4]);
    headerValue2 = loadLe32(&fileHeader[8]);
    headerValue3 = loadLe32(&fileHeader[12]);
    if (fileMagic != kFileMagic) {
        throw HufError("Not a huf file: invalid header");
    }

    const auto archiveHeader = readBlock<kArchiveHeaderSize>(stream);
    archiveMagic = loadLe32(&archiveHeader[0]);
    nodeCount = loadLe16(&archiveHeader[4]);
    rootIndex = loadLe16(&archiveHeader[6]);
    node2Count = loadLe16(&archiveHeader[8]);
    if (archiveMagic != kArchiveMagic) {
        throw HufError("Not a huf file: invalid archive header");
    }

    // A file that ends before the data magic reads zeros there, which can
    // never match it; say so before sizing the tables from the counts.
    const std::size_t treeBytes = nodeCount * kNodeRecordSize + node2Count * kNode2RecordSize;
    if (stream.remaining() < treeBytes + 4) {
        throw HufError("Not a huf file: invalid data header");
    }
    const std::uint8_t* tree = stream.bytes().data() + stream.position();
    nodes.resize(nodeCount);
    for (std::size_t i = 0; i < nodeCount; ++i) {
        nodes[i] = parseNode(tree + i * kNodeRecordSize);
    }
    const std::uint8_t* records2 = tree + nodeCount * kNodeRecordSize;
    nodes2.resize(node2Count);
    for (std::size_t i = 0; i < node2Count; ++i) {
        std::copy_n(records2 + i * kNode2RecordSize, kNode2RecordSize, nodes2[i].bytes.begin());
    }
    stream.setPosition(stream.position() + treeBytes);

    const auto dataHeader = readBlock<kDataHeaderSize>(stream);
    dataMagic = loadLe32(&dataHeader[0]);
    dataReserved = loadLe32(&dataHeader[4]);
    dataSize = static_cast<std::int32_t>(loadLe32(&dataHeader[8]));
    if (dataMagic != kDataMagic) {
        throw HufError("Not a huf file: invalid data header");
    }
    if (dataSize < 0) {
        throw HufError("Not a huf file: invalid data size");
    }
    const auto packedSize = static_cast<std::size_t>(dataSize);
    if (stream.remaining() < packedSize) {
        throw HufError("Stream read error");
    }
    const std::size_t packedStart = stream.position();
    stream.setPosition(packedStart + packedSize);

    if (stream.remaining() < 4) {
        throw HufError("Not a huf file: truncated entry table");
    }
    const auto countBytes = readBlock<4>(stream);
    stringCount = static_cast<std::int32_t>(loadLe32(countBytes.data()));
    if (stringCount < 0 || stringCount >= kMaxStringCount) {
        throw HufError("Range check error");
    }
    const auto entries = static_cast<std::size_t>(stringCount);
    if (stream.remaining() / kEntryRecordSize < entries) {
        throw HufError("Not a huf file: truncated entry table");
    }
    const std::uint8_t* records = stream.bytes().data() + stream.position();
    table.resize(entries);
    ids.resize(entries);
    for (std::size_t i = 0; i < entries; ++i) {
        table[i].id = loadLe32(records + i * kEntryRecordSize);
        table[i].bitOffset = loadLe32(records + i * kEntryRecordSize + 4);
        ids[i] = table[i].id;
    }
    stream.setPosition(stream.position() + entries * kEntryRecordSize);
    validateEntryOffsets(table, dataSize);
    return packedStart;
}

void THufFile::Open(MemoryStream& stream) {
    const std::size_t packedStart = readContainer(stream);
    packedData.clear();
    packedData.write(stream.bytes().data() + packedStart, static_cast<std::size_t>(dataSize));
    packedData.setPosition(0);
    decodeTextsAndStream();
}

void THufFile::OpenContainerFromFile(const std::string& fileName) {
    MemoryStream file;
    file.assign(platform::readWholeFile(fileName));
    const std::size_t packedStart = readContainer(file);
    // The packed stream keeps the file's own buffer instead of a copy: the
    // bytes before it make way, and the entry table after it is cut off.
    std::vector<std::uint8_t> packed = file.takeBytes();
    packed.erase(packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(packedStart));
    packed.resize(static_cast<std::size_t>(dataSize));
    packedData.assign(std::move(packed));
    texts.clear();
    plainData.clear();
}

void THufFile::OpenFromFile(const std::string& fileName) {
    OpenContainerFromFile(fileName);
    decodeTextsAndStream();
}

}  // namespace huf

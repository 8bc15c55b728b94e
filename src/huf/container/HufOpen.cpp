// Reading a HUF container. Short files are noticed where the format's magic
// words and the packed-stream copy notice them; beyond that every count is
// checked against the bytes that are really there before anything is sized
// from it, so a hostile header cannot make the reader allocate or walk more
// than the file backs.
//
// The container is read through a byte source, so that a file on disk is
// read part by part where it lies, and its packed stream, the bulk of it,
// can stay there for a caller that reads it piece by piece.
#include <algorithm>
#include <array>
#include <string>

#include "vellicord/base/Error.h"
#include "vellicord/base/FileSystem.h"
#include "vellicord/base/HugePages.h"
#include "vellicord/base/Messages.h"
#include "vellicord/huf/HufFile.h"
#include "vellicord/huf/container/ByteOrder.h"

namespace vellicord::huf {

// The bytes of a container, wherever they are.
class THufFile::Source {
public:
    virtual ~Source() = default;
    virtual std::uint64_t size() const = 0;
    // Copies count bytes from offset on; offset + count <= size().
    virtual void copy(std::uint64_t offset, std::size_t count, std::uint8_t* into) const = 0;
};

namespace {

// Entry records are read this many at a time.
constexpr std::size_t kEntriesPerRead = 65536;

class MemorySource final : public THufFile::Source {
public:
    explicit MemorySource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    std::uint64_t size() const override { return bytes_.size(); }
    void copy(std::uint64_t offset, std::size_t count, std::uint8_t* into) const override {
        std::copy_n(bytes_.data() + offset, count, into);
    }

private:
    std::span<const std::uint8_t> bytes_;
};

class FileSource final : public THufFile::Source {
public:
    explicit FileSource(const platform::InputFile& file) : file_(file), size_(file.size()) {}
    std::uint64_t size() const override { return size_; }
    void copy(std::uint64_t offset, std::size_t count, std::uint8_t* into) const override {
        file_.readAt(offset, {into, count});
    }

private:
    const platform::InputFile& file_;
    std::uint64_t size_;
};

// Reads a source from its start. Reads near the end take fewer bytes
// instead of failing; the bytes past the end of a block stay zero.
class SourceReader {
public:
    explicit SourceReader(const THufFile::Source& source) : source_(source) {}

    std::uint64_t position() const { return position_; }
    std::uint64_t remaining() const { return position_ < source_.size() ? source_.size() - position_ : 0; }
    template <std::size_t N>
    std::array<std::uint8_t, N> block() {
        std::array<std::uint8_t, N> bytes{};
        take(N, bytes.data());
        return bytes;
    }
    // Exactly count bytes, which must remain.
    std::vector<std::uint8_t> bytes(std::size_t count) {
        std::vector<std::uint8_t> bytes(count);
        take(count, bytes.data());
        return bytes;
    }
    void skip(std::uint64_t count) { position_ += std::min(count, remaining()); }

private:
    void take(std::size_t count, std::uint8_t* into) {
        const auto taken = static_cast<std::size_t>(std::min<std::uint64_t>(count, remaining()));
        source_.copy(position_, taken, into);
        position_ += taken;
    }

    const THufFile::Source& source_;
    std::uint64_t position_ = 0;
};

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
            throw Error(messages::kInvalidEntryOffset);
        }
    }
    if (!table.empty() && table.back().bitOffset > streamBits) {
        throw Error(messages::kInvalidEntryOffset);
    }
}

}  // namespace

std::uint64_t THufFile::readContainer(const Source& source) {
    packedFromTexts_ = false;
    SourceReader in(source);

    const auto fileHeader = in.block<kFileHeaderSize>();
    fileMagic = loadLe32(&fileHeader[0]);
    headerValue1 = loadLe32(&fileHeader[4]);
    headerValue2 = loadLe32(&fileHeader[8]);
    headerValue3 = loadLe32(&fileHeader[12]);
    if (fileMagic != kFileMagic) {
        throw Error("Not a huf file: invalid header");
    }

    const auto archiveHeader = in.block<kArchiveHeaderSize>();
    archiveMagic = loadLe32(&archiveHeader[0]);
    nodeCount = loadLe16(&archiveHeader[4]);
    rootIndex = loadLe16(&archiveHeader[6]);
    node2Count = loadLe16(&archiveHeader[8]);
    if (archiveMagic != kArchiveMagic) {
        throw Error("Not a huf file: invalid archive header");
    }

    // A file that ends before the data magic reads zeros there, which can
    // never match it; say so before sizing the tables from the counts.
    const std::size_t treeBytes = nodeCount * kNodeRecordSize + node2Count * kNode2RecordSize;
    if (in.remaining() < treeBytes + sizeof kDataMagic) {
        throw Error(messages::kInvalidDataHeader);
    }
    const std::vector<std::uint8_t> tree = in.bytes(treeBytes);
    nodes.resize(nodeCount);
    for (std::size_t i = 0; i < nodeCount; ++i) {
        nodes[i] = parseNode(tree.data() + i * kNodeRecordSize);
    }
    const std::uint8_t* records2 = tree.data() + nodeCount * kNodeRecordSize;
    nodes2.resize(node2Count);
    for (std::size_t i = 0; i < node2Count; ++i) {
        std::copy_n(records2 + i * kNode2RecordSize, kNode2RecordSize, nodes2[i].bytes.begin());
    }

    const auto dataHeader = in.block<kDataHeaderSize>();
    dataMagic = loadLe32(&dataHeader[0]);
    dataReserved = loadLe32(&dataHeader[4]);
    dataSize = static_cast<std::int32_t>(loadLe32(&dataHeader[8]));
    if (dataMagic != kDataMagic) {
        throw Error(messages::kInvalidDataHeader);
    }
    if (dataSize < 0) {
        throw Error("Not a huf file: invalid data size");
    }
    const auto packedSize = static_cast<std::size_t>(dataSize);
    if (in.remaining() < packedSize) {
        throw Error(messages::kStreamReadError);
    }
    const std::uint64_t packedStart = in.position();
    in.skip(packedSize);

    if (in.remaining() < kStringCountSize) {
        throw Error(messages::kTruncatedEntryTable);
    }
    const auto countBytes = in.block<kStringCountSize>();
    stringCount = static_cast<std::int32_t>(loadLe32(countBytes.data()));
    if (stringCount < 0 || stringCount >= kMaxStringCount) {
        throw Error(messages::kRangeCheckError);
    }
    const auto entries = static_cast<std::size_t>(stringCount);
    if (in.remaining() / kEntryRecordSize < entries) {
        throw Error(messages::kTruncatedEntryTable);
    }
    platform::reserveLarge(table, entries);
    platform::reserveLarge(ids, entries);
    table.resize(entries);
    ids.resize(entries);
    for (std::size_t first = 0; first < entries; first += kEntriesPerRead) {
        const std::size_t count = std::min(kEntriesPerRead, entries - first);
        const std::vector<std::uint8_t> records = in.bytes(count * kEntryRecordSize);
        for (std::size_t k = 0; k < count; ++k) {
            table[first + k].id = loadLe32(records.data() + k * kEntryRecordSize);
            table[first + k].bitOffset = loadLe32(records.data() + k * kEntryRecordSize + 4);
            ids[first + k] = table[first + k].id;
        }
    }
    validateEntryOffsets(table, dataSize);
    return packedStart;
}

void THufFile::Open(MemoryStream& stream) {
    const std::uint64_t packedStart = readContainer(MemorySource(stream.bytes()));
    packedData.clear();
    packedData.write(stream.bytes().data() + packedStart, static_cast<std::size_t>(dataSize));
    packedData.setPosition(0);
    decodeTextsAndStream();
}

std::optional<std::uint64_t> THufFile::OpenContainer(platform::InputFile& file, bool readPacked) {
    texts.clear();
    plainData.clear();
    packedData.clear();
    if (!file.positional()) {
        // A pipe is read once, whole; the packed stream keeps its buffer
        // instead of a copy: the bytes before it make way, and the entry
        // table after it is cut off.
        std::vector<std::uint8_t> bytes = file.readAll();
        const auto packedStart = static_cast<std::ptrdiff_t>(readContainer(MemorySource(bytes)));
        bytes.erase(bytes.begin(), bytes.begin() + packedStart);
        bytes.resize(static_cast<std::size_t>(dataSize));
        packedData.assign(std::move(bytes));
        return std::nullopt;
    }
    const std::uint64_t packedStart = readContainer(FileSource(file));
    if (!readPacked) return packedStart;
    readPackedStream(file, packedStart);
    return std::nullopt;
}

std::uint64_t THufFile::OpenContainer(std::span<const std::uint8_t> bytes) {
    texts.clear();
    plainData.clear();
    packedData.clear();
    return readContainer(MemorySource(bytes));
}

void THufFile::readPackedStream(const platform::InputFile& file, std::uint64_t offset) {
    // In huge pages where there are any: tens of megabytes would otherwise
    // be faulted in page by page.
    std::vector<std::uint8_t> packed;
    platform::reserveLarge(packed, static_cast<std::size_t>(dataSize));
    packed.resize(static_cast<std::size_t>(dataSize));
    file.readAt(offset, packed);
    packedData.assign(std::move(packed));
}

void THufFile::OpenFromFile(const std::string& fileName) {
    {
        platform::InputFile file(fileName);
        OpenContainer(file, true);
    }
    decodeTextsAndStream();
}

}  // namespace vellicord::huf

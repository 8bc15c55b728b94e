/*
 * Lays out HUF files byte by byte, little-endian, from a HufImage that tests fill field by field,
 * and provides two known trees with ready-made images built on them. bytes() writes the image in
 * file order with no checks, so a damaged field goes out exactly as set. The helpers below then
 * drive the reader: openBytes hands the bytes to a THufFile, with16 and with32 patch one field of
 * finished bytes, and openOutcome and openedOutcome turn the result into one comparable string.
 * saveBytes gives the reverse path, from a table back to bytes.
 */
#include "testing/HufImage.h"

#include "testing/Failure.h"

#include "vellicord/base/Error.h"
#include "vellicord/huf/container/ByteOrder.h"

using namespace vellicord;

namespace testing_support {
namespace {

// The low byte goes first, so put32 built from two put16 calls also comes out little-endian.
void put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put16(out, static_cast<std::uint16_t>(v));
    put16(out, static_cast<std::uint16_t>(v >> 16));
}

}  // namespace

// Counts are cast to 16 or 32 bits without a check, so more than 0xFFFF nodes would wrap. Links
// cast from int16 keep their bits, so -1 is written as 0xFFFF. Each node record is 14 bytes:
// weight 4, then symbol, parent and the two links, 2 each. The five 32-bit words come first and
// fill bytes 0 to 19.
std::vector<std::uint8_t> HufImage::bytes() const {
    std::vector<std::uint8_t> out;
    for (const std::uint32_t v : {fileMagic, headerValue1, headerValue2, headerValue3, archiveMagic}) {
        put32(out, v);
    }
    put16(out, static_cast<std::uint16_t>(nodes.size()));
    put16(out, rootIndex);
    put16(out, static_cast<std::uint16_t>(nodes2.size()));
    for (const huf::HufNode& node : nodes) {
        put32(out, static_cast<std::uint32_t>(node.weight));
        put16(out, node.symbol);
        put16(out, static_cast<std::uint16_t>(node.parent));
        put16(out, static_cast<std::uint16_t>(node.child0));
        put16(out, static_cast<std::uint16_t>(node.child1));
    }
    for (const huf::HufNode2& record : nodes2) {
        out.insert(out.end(), record.bytes.begin(), record.bytes.end());
    }
    put32(out, dataMagic);
    put32(out, dataReserved);
    put32(out, static_cast<std::uint32_t>(packed.size()));
    out.insert(out.end(), packed.begin(), packed.end());
    put32(out, static_cast<std::uint32_t>(entries.size()));
    for (const huf::HufEntry& entry : entries) {
        put32(out, entry.id);
        put32(out, entry.bitOffset);
    }
    return out;
}

// Node 4 is the root, with parent -1. Its child0 is node 3, which parts into A (child0) and B, and
// its child1 is the leaf C. This gives the codes A 00, B 01 and C 1.
std::vector<huf::HufNode> abcTree() {
    return {
        {1, u'A', 3, -1, -1}, {1, u'B', 3, -1, -1}, {2, u'C', 4, -1, -1}, {2, 0, 4, 0, 1}, {4, 0, -1, 3, 2},
    };
}

HufImage baCaImage() {
    HufImage image;
    image.nodes = abcTree();
    image.rootIndex = 4;
    image.packed = {0x12};
    image.entries = {{77, 0}};
    return image;
}

HufImage abracadabraImage(std::vector<std::uint8_t> packed, std::uint32_t id) {
    HufImage image;
    image.nodes = abracadabraTree();
    image.rootIndex = 8;
    image.packed = std::move(packed);
    image.entries = {{id, 0}};
    return image;
}

// Root 8 parts into a and node 7. Node 7 parts into node 5 (d, c) and node 6 (b, r), which is
// where the three-bit codes come from.
std::vector<huf::HufNode> abracadabraTree() {
    return {
        {5, u'a', 8, -1, -1}, {2, u'b', 6, -1, -1}, {2, u'r', 6, -1, -1}, {1, u'd', 5, -1, -1}, {1, u'c', 5, -1, -1},
        {2, 0, 7, 3, 4},      {4, 0, 7, 1, 2},      {6, 0, 8, 5, 6},      {11, 0, -1, 0, 7},
    };
}

}  // namespace testing_support

namespace testing_support {

// The stream gets its own copy of the bytes, so the caller's vector is left as it was.
void openBytes(huf::THufFile& table, const std::vector<std::uint8_t>& bytes) {
    huf::MemoryStream stream;
    stream.assign(std::vector<std::uint8_t>(bytes));
    table.Open(stream);
}

// at + 2 here, or at + 4 in with32, must lie within the bytes.
std::vector<std::uint8_t> with16(std::vector<std::uint8_t> bytes, std::size_t at, std::uint16_t value) {
    huf::storeLe16(&bytes[at], value);
    return bytes;
}

std::vector<std::uint8_t> with32(std::vector<std::uint8_t> bytes, std::size_t at, std::uint32_t value) {
    huf::storeLe32(&bytes[at], value);
    return bytes;
}

std::string openOutcome(const std::vector<std::uint8_t>& bytes) {
    huf::THufFile table;
    // An empty string stands for success here, and the table's texts are read only then.
    const std::string failure = failureOf([&] { openBytes(table, bytes); }, "");
    return failure.empty() ? openedOutcome(table) : failure;
}

std::string openedOutcome(const huf::THufFile& table) {
    std::string outcome = "opened: ";
    for (std::size_t i = 0; i < table.texts.size(); ++i) {
        if (i != 0) outcome += '|';
        // Each UTF-16 unit is cast to char, keeping only its low byte, so only ASCII texts come
        // back as written.
        for (const char16_t unit : table.texts[i]) outcome += static_cast<char>(unit);
    }
    return outcome;
}

std::vector<std::uint8_t> saveBytes(huf::THufFile& table) {
    huf::MemoryStream stream;
    table.Save(stream);
    return {stream.bytes().begin(), stream.bytes().end()};
}

}  // namespace testing_support

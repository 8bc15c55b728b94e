// The damage is made by hand on small files whose every byte is known (the
// abc tree and the one byte that decodes as "BACA"), field by field: a
// wrong magic word, counts and offsets at their extremes, links and roots
// outside the node table, cycles, files cut short.
#include "testing/DamagedFiles.h"

#include <cctype>

#include "testing/HufImage.h"

using namespace vellicord;

namespace testing_support {
namespace {

// Where the fields of baCaImage() lie: five nodes, one packed byte.
constexpr std::size_t kNodeCountAt = 20;
// bytes() writes five 32-bit words first, filling bytes 0 to 19. That puts the node count at 20,
// the root index at 22 and the opaque record count at 24.
constexpr std::size_t kNode2CountAt = 24;
// The data header follows the five node records of baCaImage. Its size field comes after the data
// magic and the reserved word, hence the 8.
constexpr std::size_t kDataHeaderAt = huf::kFileHeaderSize + huf::kArchiveHeaderSize + 5 * huf::kNodeRecordSize;
constexpr std::size_t kDataSizeAt = kDataHeaderAt + 8;
// The 1 steps over the single packed byte of baCaImage, so this is where the entry count starts.
constexpr std::size_t kStringCountAt = kDataHeaderAt + huf::kDataHeaderSize + 1;

HufImage withRoot(HufImage image, std::uint16_t rootIndex) {
    image.rootIndex = rootIndex;
    return image;
}

// Sets the links of whichever node rootIndex names, so the root must already be set. With links 3
// and -1, byte 0x12 reads 0 to node 3, 1 to B, then 0 0 to A; its next 1 meets -1 and fails. Byte
// 0x00 takes only 0 branches and gives AAAA.
HufImage withRootLinks(HufImage image, std::int16_t child0, std::int16_t child1) {
    image.nodes[image.rootIndex].child0 = child0;
    image.nodes[image.rootIndex].child1 = child1;
    return image;
}

// one picks child1, the link a 1 bit follows. Setting child1 of node 3 to 4 sends code 01 back to
// the root, so 0x12 reads 0 1 (nothing), 0 0 A, 1 C, 0 0 A and a spare bit: ACA.
HufImage withNodeLink(HufImage image, std::size_t node, bool one, std::int16_t link) {
    (one ? image.nodes[node].child1 : image.nodes[node].child0) = link;
    return image;
}

HufImage withPacked(HufImage image, std::vector<std::uint8_t> packed) {
    image.packed = std::move(packed);
    return image;
}

HufImage withEntries(HufImage image, std::vector<huf::HufEntry> entries) {
    image.entries = std::move(entries);
    return image;
}

// The abc tree followed by zero nodes up to 0xFFFF of them; the zero nodes
// are inner nodes that no code of the abc tree reaches.
HufImage fullNodeTable(std::uint16_t rootIndex) {
    // resize appends value-initialized nodes after the five abc nodes. Indices then run from 0 to
    // 0xFFFE, so a root of 0xFFFF lies one past the end.
    HufImage image = withRoot(baCaImage(), rootIndex);
    image.nodes.resize(0xFFFF);
    return image;
}

// This helper and firstBytes take or copy the bytes and return the changed copy, so one good file
// feeds many cases. at and count must lie within it.
std::vector<std::uint8_t> withByte(std::vector<std::uint8_t> bytes, std::size_t at, std::uint8_t value) {
    bytes[at] = value;
    return bytes;
}

std::vector<std::uint8_t> firstBytes(const std::vector<std::uint8_t>& bytes, std::size_t count) {
    return {bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(count)};
}

}  // namespace

std::vector<DamagedFile> damagedHufFiles() {
    // Read from bit 0 upward, byte 0x12 gives 0 1 = B, 0 0 = A, 1 = C and 0 0 = A, with bit 7 left
    // over. This is the walk that the link cases below alter.
    const std::vector<std::uint8_t> good = baCaImage().bytes();
    // The cases expect a count of kMaxStringCount to fail the range check. One below it passes
    // that check and then runs out of entry bytes.
    const auto maxCount = static_cast<std::uint32_t>(huf::kMaxStringCount);
    // A lone leaf serving as root, while the packed byte still asks for codes to be walked.
    HufImage singleLeaf = withRoot(baCaImage(), 0);
    singleLeaf.nodes = {{1, u'A', -1, -1, -1}};
    // No nodes and root 0xFFFF, while the packed byte of baCaImage stays. The expected outcome is
    // still an opened, empty text.
    HufImage noNodes = withRoot(baCaImage(), 0xFFFF);
    noNodes.nodes.clear();
    // Node 1 leads back to itself: no bit ever reaches a leaf.
    HufImage cyclic;
    cyclic.nodes = {{1, u'A', 3, -1, -1}, {0, 0, -1, 1, 1}};
    cyclic.rootIndex = 1;
    // 4096 bytes of 1 bits are 32768 bits, and the second entry starts at bit 9000 inside them.
    // The offsets therefore pass, and only the walk meets the loop.
    cyclic.packed.assign(4096, 0xFF);
    cyclic.entries = {{1, 0}, {2, 9000}};
    // Three packed bytes make 24 bits, so an offset of 24 ends exactly at the stream's end. With
    // one byte, 8 is the end and 9 is one past it.
    const HufImage threeBytes = withPacked(baCaImage(), {0x12, 0x34, 0x56});

    // By the layout of bytes(), the counts take bytes 20 to 25 and each node 14 bytes, so a cut at
    // 40 ends right after node 0. After the size field the good file holds 13 bytes: one packed
    // byte, a 4-byte count and one 8-byte entry. A size of 14 therefore claims one byte more than
    // is there.
    return {
        // The headers, in file order.
        {"empty file", {}, "Not a huf file: invalid header"},
        {"short magic", {'C', 'L', 'F'}, "Not a huf file: invalid header"},
        {"wrong file magic", withByte(good, 0, 'X'), "Not a huf file: invalid header"},
        {"only CLFB", {'C', 'L', 'F', 'B'}, "Not a huf file: invalid archive header"},
        {"wrong archive magic", withByte(good, huf::kFileHeaderSize, 'X'), "Not a huf file: invalid archive header"},
        {"ends in the nodes", firstBytes(good, 40), "Not a huf file: invalid data header"},
        {"wrong data magic", withByte(good, kDataHeaderAt, 'X'), "Not a huf file: invalid data header"},
        {"packed stream cut", with32(good, kDataSizeAt, 14), "Stream read error"},

        // Counts at their extremes.
        {"0xFFFF nodes in a short file", with16(good, kNodeCountAt, 0xFFFF), "Not a huf file: invalid data header"},
        {"0xFFFF opaque records in a short file", with16(good, kNode2CountAt, 0xFFFF),
         "Not a huf file: invalid data header"},
        {"0xFFFF nodes, all present", fullNodeTable(4).bytes(), "opened: BACA"},
        {"0xFFFF nodes, root one past the last", fullNodeTable(0xFFFF).bytes(), "Not a huf file: invalid Huffman tree"},
        {"dataSize 2^31", with32(good, kDataSizeAt, 0x80000000u), "Not a huf file: invalid data size"},
        {"dataSize 2^32 - 1", with32(good, kDataSizeAt, 0xFFFFFFFFu), "Not a huf file: invalid data size"},
        {"dataSize 2^31 - 1", with32(good, kDataSizeAt, 0x7FFFFFFFu), "Stream read error"},
        {"stringCount 2^28 - 1", with32(good, kStringCountAt, maxCount - 1), "Not a huf file: truncated entry table"},
        {"stringCount 2^28", with32(good, kStringCountAt, maxCount), "Range check error"},
        {"stringCount 2^31 - 1", with32(good, kStringCountAt, 0x7FFFFFFFu), "Range check error"},
        {"negative stringCount", with32(good, kStringCountAt, 0xFFFFFFFFu), "Range check error"},
        {"file ends inside stringCount", firstBytes(good, kStringCountAt + 2), "Not a huf file: truncated entry table"},
        {"file ends inside an entry", firstBytes(good, good.size() - 1), "Not a huf file: truncated entry table"},

        // Entry offsets.
        {"only offset 2^32 - 1", withEntries(baCaImage(), {{1, 0xFFFFFFFF}}).bytes(),
         "Not a huf file: invalid entry offset"},
        {"offset 2^32 - 8, then 0", withEntries(baCaImage(), {{1, 0xFFFFFFF8}, {2, 0}}).bytes(),
         "Not a huf file: invalid entry offset"},
        {"offsets 0, 2^32 - 1, 8", withEntries(baCaImage(), {{1, 0}, {2, 0xFFFFFFFF}, {3, 8}}).bytes(),
         "Not a huf file: invalid entry offset"},
        {"offsets that decrease", withEntries(baCaImage(), {{1, 8}, {2, 4}}).bytes(),
         "Not a huf file: invalid entry offset"},
        {"last offset one past the stream", withEntries(baCaImage(), {{1, 0}, {2, 9}}).bytes(),
         "Not a huf file: invalid entry offset"},
        {"offset far past the stream", withEntries(baCaImage(), {{1, 0}, {2, 30}}).bytes(),
         "Not a huf file: invalid entry offset"},
        {"last offset at the end of the stream", withEntries(baCaImage(), {{1, 0}, {2, 8}}).bytes(), "opened: BACA|"},
        {"entry 0 from bit 0, empty and tail entries",
         withEntries(threeBytes, {{1, 9}, {2, 9}, {3, 12}, {4, 24}}).bytes(), "opened: |B|CCABCBB|"},

        // Links and roots; a bad link fails only where a walk meets it.
        {"link -1 on the path", withRootLinks(baCaImage(), 3, -1).bytes(), "Not a huf file: invalid Huffman tree"},
        {"link -1 off the path", withPacked(withRootLinks(baCaImage(), 3, -1), {0x00}).bytes(), "opened: AAAA"},
        {"link -1 below the root, off the path", withPacked(withNodeLink(baCaImage(), 3, true, -1), {0xFF}).bytes(),
         "opened: CCCCCCCC"},
        {"link -1 below the root, on the path", withPacked(withNodeLink(baCaImage(), 3, true, -1), {0x02}).bytes(),
         "Not a huf file: invalid Huffman tree"},
        {"link -2", withRootLinks(baCaImage(), 3, -2).bytes(), "Not a huf file: invalid Huffman tree"},
        {"link one past the last node", withRootLinks(baCaImage(), 3, 5).bytes(),
         "Not a huf file: invalid Huffman tree"},
        {"link 0x7FFF", withRootLinks(baCaImage(), 0x7FFF, 2).bytes(), "Not a huf file: invalid Huffman tree"},
        {"link below the root outside the table", withNodeLink(baCaImage(), 3, false, 40).bytes(),
         "Not a huf file: invalid Huffman tree"},
        {"cycle back to the root", withNodeLink(baCaImage(), 3, true, 4).bytes(), "opened: ACA"},
        {"cycle without a leaf", cyclic.bytes(), "opened: |"},
        {"root is a leaf", withRoot(baCaImage(), 0).bytes(), "Not a huf file: invalid Huffman tree"},
        {"tree of a single leaf", singleLeaf.bytes(), "Not a huf file: invalid Huffman tree"},
        {"root is a leaf, no bits", withPacked(withRoot(baCaImage(), 0), {}).bytes(), "opened: "},
        {"root one past the last node", withRoot(baCaImage(), 5).bytes(), "Not a huf file: invalid Huffman tree"},
        {"root outside the table, no bits", withPacked(withRoot(baCaImage(), 9), {}).bytes(), "opened: "},
        {"root 0xFFFF, no bits", withPacked(withRoot(baCaImage(), 0xFFFF), {}).bytes(), "opened: "},
        {"no nodes, root 0xFFFF", noNodes.bytes(), "opened: "},
    };
}

// Letters and digits are lower-cased, and each run of other characters becomes one dash, with none
// at the start or end. "dataSize 2^31 - 1" becomes "datasize-2-31-1".
std::string fileNameOf(const DamagedFile& file) {
    std::string name;
    for (const char c : file.name) {
        // The cast to unsigned char keeps isalnum and tolower within the values they accept when
        // char is signed and the byte is above 0x7F.
        const bool plain = std::isalnum(static_cast<unsigned char>(c)) != 0;
        if (plain) {
            name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        } else if (!name.empty() && name.back() != '-') {
            name += '-';
        }
    }
    while (!name.empty() && name.back() == '-') name.pop_back();
    return name;
}

}  // namespace testing_support

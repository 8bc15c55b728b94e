/*
 * Builds workbook packages by hand as zip bytes. zipOf writes each part as a local header, its
 * data and an optional data descriptor, then a central directory that reuses each part's recorded
 * offset, CRC and sizes, then, for ZIP64, an end record and its locator, and last the classic end
 * record. deflated supplies raw deflate data for method 8. workbookParts produces the text of the
 * package parts, and sheetXml wraps rows into a worksheet.
 */
#include "support/XlsxParts.h"

#include <zlib.h>

namespace testing_support {

namespace {

// Little-endian, low byte first: put16 of 0x0102 writes 02 01, and any bits above the width are
// dropped.
void put16(std::vector<std::uint8_t>& out, std::uint64_t value) {
    for (int k = 0; k < 2; ++k) out.push_back(static_cast<std::uint8_t>(value >> (8 * k)));
}
void put32(std::vector<std::uint8_t>& out, std::uint64_t value) {
    for (int k = 0; k < 4; ++k) out.push_back(static_cast<std::uint8_t>(value >> (8 * k)));
}
void put64(std::vector<std::uint8_t>& out, std::uint64_t value) {
    for (int k = 0; k < 8; ++k) out.push_back(static_cast<std::uint8_t>(value >> (8 * k)));
}

// Window bits of -15 give raw deflate with no zlib header or trailer, as zip method 8 stores it.
// The buffer is sized by deflateBound so that one Z_FINISH call can finish, and it is then cut to
// total_out.
std::string deflated(const std::string& data) {
    z_stream stream{};
    deflateInit2(&stream, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&stream, static_cast<uLong>(data.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

}  // namespace

std::vector<std::uint8_t> zipOf(const std::vector<Part>& parts, const ZipLayout& layout) {
    // Kept per part so that the central directory can repeat each local header's offset, CRC,
    // compressed size and plain size.
    struct Written {
        std::uint64_t offset, crc, compressed, size;
    };
    std::vector<std::uint8_t> out;
    std::vector<Written> written;
    // Method 8 is deflate and 0 is stored; flag bit 3 (value 8) announces a data descriptor after
    // the data.
    const std::uint16_t method = layout.deflate ? 8 : 0;
    const std::uint16_t flags = layout.dataDescriptors ? 8 : 0;
    for (const Part& part : parts) {
        const std::string data = layout.deflate ? deflated(part.content) : part.content;
        // The CRC is taken over the uncompressed content, even when the data is deflated.
        const auto crc =
            ::crc32(0, reinterpret_cast<const Bytef*>(part.content.data()), static_cast<uInt>(part.content.size()));
        written.push_back({out.size(), crc, data.size(), part.content.size()});
        put32(out, 0x04034b50);
        // The version needed to extract is 45 for ZIP64 and 20 otherwise.
        put16(out, layout.zip64 ? 45 : 20);
        put16(out, flags);
        put16(out, method);
        // Modification time and date are both zero.
        put32(out, 0);
        put32(out, layout.dataDescriptors ? 0 : crc);
        // With descriptors the local sizes are zero; with ZIP64 they are 0xFFFFFFFF and point to
        // the extra field. With both, the fields are 0xFFFFFFFF and the extra field holds zeros.
        const bool hideSizes = layout.dataDescriptors || layout.zip64;
        put32(out, hideSizes ? (layout.zip64 ? 0xFFFFFFFF : 0) : data.size());
        put32(out, hideSizes ? (layout.zip64 ? 0xFFFFFFFF : 0) : part.content.size());
        put16(out, part.name.size());
        // 20 bytes of extra field: a 4-byte header (id 1, size 16) followed by two 64-bit sizes.
        put16(out, layout.zip64 ? 20 : 0);
        out.insert(out.end(), part.name.begin(), part.name.end());
        if (layout.zip64) {
            put16(out, 1);
            put16(out, 16);
            // The ZIP64 local extra field holds the plain size first and then the compressed size.
            put64(out, layout.dataDescriptors ? 0 : part.content.size());
            put64(out, layout.dataDescriptors ? 0 : data.size());
        }
        out.insert(out.end(), data.begin(), data.end());
        // The descriptor carries the signature, the CRC and both sizes, the sizes being 64-bit
        // under ZIP64.
        if (layout.dataDescriptors) {
            put32(out, 0x08074b50);
            put32(out, crc);
            if (layout.zip64) {
                put64(out, data.size());
                put64(out, part.content.size());
            } else {
                put32(out, data.size());
                put32(out, part.content.size());
            }
        }
    }
    const std::uint64_t directory = out.size();
    for (std::size_t k = 0; k < parts.size(); ++k) {
        put32(out, 0x02014b50);
        put16(out, layout.zip64 ? 45 : 20);
        put16(out, layout.zip64 ? 45 : 20);
        put16(out, flags);
        put16(out, method);
        put32(out, 0);
        put32(out, written[k].crc);
        put32(out, layout.zip64 ? 0xFFFFFFFF : written[k].compressed);
        put32(out, layout.zip64 ? 0xFFFFFFFF : written[k].size);
        put16(out, parts[k].name.size());
        // 28 bytes of extra field: a 4-byte header followed by three 64-bit values (plain size,
        // compressed size and offset).
        put16(out, layout.zip64 ? 28 : 0);
        // Comment length, disk number, internal attributes and external attributes are all zero.
        put16(out, 0);
        put16(out, 0);
        put16(out, 0);
        put32(out, 0);
        put32(out, layout.zip64 ? 0xFFFFFFFF : written[k].offset);
        out.insert(out.end(), parts[k].name.begin(), parts[k].name.end());
        if (layout.zip64) {
            put16(out, 1);
            put16(out, 24);
            put64(out, written[k].size);
            put64(out, written[k].compressed);
            put64(out, written[k].offset);
        }
    }
    const std::uint64_t directorySize = out.size() - directory;
    // The ZIP64 end record's size field, 44, counts the bytes after itself. The locator that
    // follows points back at the record's offset and gives one disk in total.
    if (layout.zip64) {
        const std::uint64_t record = out.size();
        put32(out, 0x06064b50);
        put64(out, 44);
        put16(out, 45);
        put16(out, 45);
        put32(out, 0);
        put32(out, 0);
        put64(out, parts.size());
        put64(out, parts.size());
        put64(out, directorySize);
        put64(out, directory);
        put32(out, 0x07064b50);
        put32(out, 0);
        put64(out, record);
        put32(out, 1);
    }
    // Under ZIP64 the counts, size and offset are saturated to 0xFFFF or 0xFFFFFFFF, which sends a
    // reader to the ZIP64 record.
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, layout.zip64 ? 0xFFFF : parts.size());
    put16(out, layout.zip64 ? 0xFFFF : parts.size());
    put32(out, layout.zip64 ? 0xFFFFFFFF : directorySize);
    put32(out, layout.zip64 ? 0xFFFFFFFF : directory);
    put16(out, 0);
    return out;
}

// Parts come out in this order: package relationships, the sheets, shared strings, styles, the
// workbook, then the workbook's relationships. Sheet names and XML are inserted as given.
std::vector<Part> workbookParts(const std::vector<std::pair<std::string, std::string>>& sheets,
                                const std::string& sharedStrings, const std::string& styles) {
    const std::string relationships = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    std::vector<Part> parts;
    parts.push_back({"_rels/.rels",
                     "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                     "<Relationship Id=\"rId1\" Type=\"" +
                         relationships + "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"});
    std::string workbook = "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" xmlns:r=\"" +
                           relationships + "\"><sheets>";
    std::string rels = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    for (std::size_t k = 0; k < sheets.size(); ++k) {
        // Sheet k gets rId k+1 and sheetId k+1, but its file numbers run backwards: with three
        // sheets, the first is sheets/tab3.xml and the last is sheets/tab1.xml.
        const std::string id = "rId" + std::to_string(k + 1);
        // Named unlike the writer's parts, so that only the relationships
        // can find them.
        const std::string target = "sheets/tab" + std::to_string(sheets.size() - k) + ".xml";
        workbook +=
            "<sheet name=\"" + sheets[k].first + "\" sheetId=\"" + std::to_string(k + 1) + "\" r:id=\"" + id + "\"/>";
        rels += "<Relationship Id=\"" + id + "\" Type=\"" + relationships + "/worksheet\" Target=\"" + target + "\"/>";
        parts.push_back({"xl/" + target, sheets[k].second});
    }
    if (!sharedStrings.empty()) {
        // The shared strings target is absolute from the package root, while the styles target
        // below is relative to xl/.
        rels +=
            "<Relationship Id=\"rIdS\" Type=\"" + relationships + "/sharedStrings\" Target=\"/xl/sharedStrings.xml\"/>";
        parts.push_back({"xl/sharedStrings.xml", sharedStrings});
    }
    if (!styles.empty()) {
        rels += "<Relationship Id=\"rIdT\" Type=\"" + relationships + "/styles\" Target=\"styles.xml\"/>";
        parts.push_back({"xl/styles.xml", styles});
    }
    parts.push_back({"xl/workbook.xml", workbook + "</sheets></workbook>"});
    parts.push_back({"xl/_rels/workbook.xml.rels", rels + "</Relationships>"});
    return parts;
}

// The dimension is always A1, whatever rows are given.
std::string sheetXml(const std::string& rows) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
           "<dimension ref=\"A1\"/><sheetData>" +
           rows + "</sheetData></worksheet>";
}

}  // namespace testing_support

/*
 * Reads a zip file held in memory into a list of entries, and inflates single entries on request.
 * The constructor first refuses compound documents and sets the inflation budget from the file's
 * size. It then runs readDirectory(), which finds the end record, follows the ZIP64 records when a
 * 32-bit field is saturated, and reads every central directory record. Next it runs locateData(),
 * which reads each local header to find where the data starts and checks that no entries overlap.
 * read() looks a part up by name, checks its flags, method and declared size, and spends budget_,
 * so reading the same part twice charges it twice.
 */
#include "vellicord/xlsx/ZipReader.h"

#include <algorithm>

#include "vellicord/base/Error.h"
#include "vellicord/xlsx/Deflate.h"
#include "vellicord/xlsx/WorkbookName.h"
#include "vellicord/xlsx/ZipFormat.h"

namespace vellicord::xlsx {

namespace {

using namespace zip;
// This is the id of the extra field that carries the 64-bit sizes and offset.
constexpr std::uint16_t kZip64Extra = 0x0001;
// Bit 0 of the general purpose flags marks an encrypted entry, and bit 6 marks strong encryption.
constexpr std::uint16_t kEncrypted = 1;
constexpr std::uint16_t kStrongEncryption = 1 << 6;

[[noreturn]] void damaged(std::string_view workbook, const std::string& what) {
    throw Error("The " + std::string(workbook) + " is damaged (" + what +
                "): open it in the spreadsheet program and save it again as .xlsx.");
}

// Little-endian reads, each checked against the end of the file.
class Cursor {
public:
    // The check is written as a subtraction so that at + length cannot wrap. get() does no bounds
    // check of its own, so a cursor must not read beyond the length it was built with.
    Cursor(std::span<const std::uint8_t> bytes, std::string_view workbook, std::uint64_t at, std::uint64_t length,
           const char* what)
        : bytes_(bytes), at_(at) {
        if (at > bytes.size() || length > bytes.size() - at) {
            damaged(workbook, std::string(what) + " past the end of the file");
        }
    }
    std::uint64_t get(int size) {
        std::uint64_t value = 0;
        // The constructor checked that the bytes read lie within the file.
        const auto at = static_cast<std::size_t>(at_);
        // Bytes are assembled least significant first. For example, the bytes 50 4B 03 04 give
        // 0x04034b50, the local header's signature.
        for (int k = 0; k < size; ++k) value |= std::uint64_t{bytes_[at + static_cast<std::size_t>(k)]} << (8 * k);
        at_ += static_cast<std::uint64_t>(size);
        return value;
    }
    void skip(std::uint64_t count) { at_ += count; }
    std::uint16_t u16() { return static_cast<std::uint16_t>(get(2)); }
    std::uint32_t u32() { return static_cast<std::uint32_t>(get(4)); }
    std::uint64_t u64() { return get(8); }
    std::uint64_t at() const { return at_; }

private:
    std::span<const std::uint8_t> bytes_;
    std::uint64_t at_;
};

// Names are compared byte for byte, with only ASCII letters folded to lower case.
// "XL/Workbook.xml" matches "xl/workbook.xml", but non-ASCII bytes must match exactly, and names
// of different lengths never match.
bool sameName(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
        return lower(x) == lower(y);
    });
}

}  // namespace

ZipReader::ZipReader(std::span<const std::uint8_t> bytes, std::string_view fileName)
    : bytes_(bytes), workbook_(workbookNamed(fileName)) {
    // Workbooks saved with a password are not zip files but compound
    // documents, as are the older .xls files.
    static constexpr std::uint8_t kCompound[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    // A file shorter than 8 bytes skips this test and is refused later by readDirectory().
    if (bytes.size() >= 8 && std::equal(std::begin(kCompound), std::end(kCompound), bytes.begin())) {
        throw Error("The " + workbook_ +
                    " is encrypted or in the older .xls format: save it as .xlsx without a password.");
    }
    // The budget is 100 inflated bytes per file byte plus 16 MiB, capped at 3 GiB. A 1 MiB file
    // may inflate to 116 MiB in all, while a 40 MiB file would reach 4016 MiB and so gets the 3072
    // MiB cap.
    budget_ = std::min(kAbsoluteLimit, kRatioLimit * bytes.size() + kSlack);
    // The order matters: locateData() works on the entries and on the directoryOffset_ that
    // readDirectory() fills in.
    readDirectory();
    locateData();
}

void ZipReader::readDirectory() {
    if (bytes_.size() < kEndOfDirectorySize) damaged(workbook_, "too short for a zip file");
    // The end record sits within the last 64 KiB (its comment's longest).
    std::size_t end = bytes_.size() - kEndOfDirectorySize;
    const std::size_t lowest = end > 0xFFFF ? end - 0xFFFF : 0;
    // The scan runs backwards from the last offset where a 22-byte record fits. The signature
    // nearest the end of the file is taken, even if earlier bytes also match it.
    for (;; --end) {
        if (Cursor(bytes_, workbook_, end, 4, "end record").u32() == kEndOfDirectory) break;
        if (end == lowest) damaged(workbook_, "not a zip file: no central directory");
    }
    Cursor record(bytes_, workbook_, end, kEndOfDirectorySize, "end record");
    record.skip(4);
    const std::uint16_t disk = record.u16();
    const std::uint16_t directoryDisk = record.u16();
    // This skips the count of entries on this disk; the total count follows.
    record.u16();
    std::uint64_t count = record.u16();
    std::uint64_t directorySize = record.u32();
    std::uint64_t directoryOffset = record.u32();
    if (disk != 0 || directoryDisk != 0) damaged(workbook_, "split into several files");
    // A field of all ones means the real value is in the ZIP64 end record. That record is reached
    // through the 20-byte locator that sits just before the end record.
    if (count == 0xFFFF || directorySize == 0xFFFFFFFF || directoryOffset == 0xFFFFFFFF) {
        if (end < 20) damaged(workbook_, "ZIP64 locator missing");
        Cursor locator(bytes_, workbook_, end - 20, 20, "ZIP64 locator");
        if (locator.u32() != kZip64Locator) damaged(workbook_, "ZIP64 locator missing");
        locator.skip(4);
        const std::uint64_t recordOffset = locator.u64();
        Cursor zip64(bytes_, workbook_, recordOffset, 56, "ZIP64 end record");
        if (zip64.u32() != kZip64End) damaged(workbook_, "ZIP64 end record missing");
        // This skips the record's size, both versions, both disk numbers and this disk's entry
        // count (8+2+2+4+4+8 bytes) to reach the total count.
        zip64.skip(8 + 2 + 2 + 4 + 4 + 8);
        count = zip64.u64();
        directorySize = zip64.u64();
        directoryOffset = zip64.u64();
    }
    // Constructing this cursor checks that the whole directory lies in the file. After that, it
    // only serves as a position marker for the next record.
    Cursor directory(bytes_, workbook_, directoryOffset, directorySize, "central directory");
    directoryOffset_ = directoryOffset;
    // Each entry takes at least kCentralHeaderSize bytes, which bounds the count
    // before anything is reserved for it.
    if (count > directorySize / kCentralHeaderSize) damaged(workbook_, "more entries than the central directory holds");
    // For example, a 460-byte directory allows at most 10 entries, so a count of 65535 is refused
    // before reserve() allocates for it.
    entries_.reserve(static_cast<std::size_t>(count));
    const std::uint64_t directoryEnd = directoryOffset + directorySize;
    for (std::uint64_t k = 0; k < count; ++k) {
        Cursor header(bytes_, workbook_, directory.at(), kCentralHeaderSize, "central directory");
        // Each record's fixed part must lie inside the directory and start with the central header
        // signature.
        if (directory.at() + kCentralHeaderSize > directoryEnd || header.u32() != kCentralHeader) {
            damaged(workbook_, "central directory entry " + std::to_string(k + 1) + " is broken");
        }
        Entry entry;
        header.skip(4);
        entry.flags = header.u16();
        entry.method = header.u16();
        // This skips the modification time and date.
        header.skip(4);
        entry.crc = header.u32();
        entry.compressedSize = header.u32();
        entry.size = header.u32();
        const std::uint16_t nameLength = header.u16();
        const std::uint16_t extraLength = header.u16();
        const std::uint16_t commentLength = header.u16();
        // This skips the starting disk number and the internal and external attributes.
        header.skip(8);
        entry.headerOffset = header.u32();
        // The name, extra field and comment follow the fixed part in that order, and together they
        // must end within the directory.
        const std::uint64_t variable = std::uint64_t{nameLength} + extraLength + commentLength;
        if (header.at() + variable > directoryEnd)
            damaged(workbook_, "central directory entry " + std::to_string(k + 1) + " is broken");
        // The name is copied as raw bytes; its encoding is not checked.
        entry.name.assign(reinterpret_cast<const char*>(bytes_.data() + header.at()), nameLength);
        // ZIP64 sizes: the fields set to all ones follow in this order.
        std::uint64_t extra = header.at() + nameLength;
        const std::uint64_t extraEnd = extra + extraLength;
        // Each extra field is a 2-byte id, a 2-byte length and its data. Trailing bytes too short
        // for a field header are ignored.
        while (extra + 4 <= extraEnd) {
            Cursor field(bytes_, workbook_, extra, 4, "extra field");
            const std::uint16_t id = field.u16();
            const std::uint16_t length = field.u16();
            if (field.at() + length > extraEnd) damaged(workbook_, "an extra field of " + entry.name + " is broken");
            if (id == kZip64Extra) {
                Cursor values(bytes_, workbook_, field.at(), length, "ZIP64 field");
                std::uint64_t left = length;
                for (std::uint64_t* value : {&entry.size, &entry.compressedSize, &entry.headerOffset}) {
                    // Only fields saturated in the fixed record take a 64-bit value. For example,
                    // if only the offset is saturated, the ZIP64 field is 8 bytes long and fills
                    // headerOffset alone.
                    if (*value != 0xFFFFFFFF) continue;
                    if (left < 8) damaged(workbook_, "the ZIP64 field of " + entry.name + " is short");
                    *value = values.u64();
                    left -= 8;
                }
            }
            extra = field.at() + length;
        }
        entries_.push_back(std::move(entry));
        // This moves past the comment to the next record. The zero length makes the constructor
        // check only that this position is not past the end of the file.
        directory = Cursor(bytes_, workbook_, header.at() + variable, 0, "central directory");
    }
}

// Finds where each entry's data starts (after its local header, whose
// name and extra field may differ in length from the directory's) and
// checks that the entries lie one after another without overlapping,
// before the central directory.
void ZipReader::locateData() {
    std::vector<Entry*> byOffset;
    for (Entry& entry : entries_) {
        // The local header's name and extra field lengths can differ from the directory's, so they
        // are read here. The sizes are taken from the directory alone.
        Cursor local(bytes_, workbook_, entry.headerOffset, kLocalHeaderSize, "local header");
        if (local.u32() != kLocalHeader) damaged(workbook_, "the local header of " + entry.name + " is missing");
        // This skips the versions, flags, method, time, date, CRC and both sizes (22 bytes) to
        // reach the name length.
        local.skip(22);
        const std::uint64_t nameLength = local.u16();
        const std::uint64_t extraLength = local.u16();
        entry.dataOffset = local.at() + nameLength + extraLength;
        // The data must end at or before the central directory. The check subtracts rather than
        // adds, so a huge compressedSize cannot wrap.
        if (entry.dataOffset > directoryOffset_ || entry.compressedSize > directoryOffset_ - entry.dataOffset) {
            damaged(workbook_, "the data of " + entry.name + " lies outside the file's entries");
        }
        byOffset.push_back(&entry);
    }
    // Once sorted by header offset, each entry's data must end at or before the next entry's
    // header. For example, data that ends at byte 500 while the next header starts at 480 is an
    // overlap.
    std::sort(byOffset.begin(), byOffset.end(),
              [](const Entry* a, const Entry* b) { return a->headerOffset < b->headerOffset; });
    for (std::size_t k = 1; k < byOffset.size(); ++k) {
        const Entry& before = *byOffset[k - 1];
        if (before.dataOffset + before.compressedSize > byOffset[k]->headerOffset) {
            damaged(workbook_, "the entries " + before.name + " and " + byOffset[k]->name + " overlap");
        }
    }
}

// The search is linear, and when names differ only in ASCII case, the first entry in directory
// order wins.
const ZipReader::Entry* ZipReader::find(std::string_view name) const {
    for (const Entry& entry : entries_) {
        if (sameName(entry.name, name)) return &entry;
    }
    return nullptr;
}

bool ZipReader::has(std::string_view name) const {
    return find(name) != nullptr;
}

ZipPart ZipReader::read(std::string_view name) {
    const Entry* entry = find(name);
    if (entry == nullptr) damaged(workbook_, "the part " + std::string(name) + " is missing");
    // Encryption and method are checked per part when it is read, so an unreadable part that is
    // never asked for does not stop the others.
    if (entry->flags & (kEncrypted | kStrongEncryption)) {
        throw Error("The part " + entry->name + " of the " + workbook_ +
                    " is encrypted: save the workbook again without a password.");
    }
    if (entry->method != kStored && entry->method != kDeflated) {
        throw Error("The part " + entry->name + " of the " + workbook_ + " is compressed with method " +
                    std::to_string(entry->method) +
                    ", which is not deflate: save the workbook again in a spreadsheet program.");
    }
    // The declared size is charged against what is left of the budget before anything is
    // allocated. For example, with 116 MiB left, a part declaring 100 MiB leaves 16 MiB, and a
    // following part declaring 20 MiB is refused.
    if (entry->size > budget_) {
        throw Error("The part " + entry->name + " of the " + workbook_ + " would inflate to " +
                    std::to_string(entry->size) + " bytes, far more than a workbook of " +
                    std::to_string(bytes_.size()) + " bytes holds: it is a zip bomb or damaged.");
    }
    budget_ -= entry->size;
    // The directory's reading checked the data against the file's size, and
    // the budget bounds what it inflates to, so both fit in memory's sizes.
    const auto data =
        bytes_.subspan(static_cast<std::size_t>(entry->dataOffset), static_cast<std::size_t>(entry->compressedSize));
    // The buffer has exactly the declared size, so output longer or shorter than that is reported
    // as damage rather than grown or padded.
    ZipPart contents(static_cast<std::size_t>(entry->size));
    const std::span<std::uint8_t> out = contents.writable();
    if (entry->method == kStored) {
        // A stored part is copied straight into a buffer of the declared size, so its two sizes
        // must agree.
        if (entry->compressedSize != entry->size)
            damaged(workbook_, "the stored part " + entry->name + " has two sizes");
        std::copy(data.begin(), data.end(), out.begin());
    } else {
        switch (inflateRaw(data, out)) {
            case InflateResult::Complete:
                break;
            case InflateResult::LongerThanExpected:
                damaged(workbook_, "the part " + entry->name + " holds more than its stated size");
            case InflateResult::Damaged:
                damaged(workbook_, "the part " + entry->name + " does not inflate to its stated size");
        }
    }
#ifndef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
    // The checksum of the output must equal the directory's crc; fuzzing builds leave this check
    // out.
    if (crc32(0, out) != entry->crc) damaged(workbook_, "the part " + entry->name + " fails its checksum");
#endif
    return contents;
}

}  // namespace vellicord::xlsx

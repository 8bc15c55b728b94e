#include "vellicord/xlsx/ZipWriter.h"

#include <span>

#include "vellicord/base/Error.h"
#include "vellicord/base/Threads.h"
#include "vellicord/xlsx/ZipFormat.h"

namespace vellicord::xlsx {

namespace {

using namespace zip;

// Version 2.0 (deflate), made on MS-DOS: what every reader takes.
constexpr std::uint16_t kVersion = 20;
// 1 January 1980, 00:00, the earliest DOS date.
constexpr std::uint16_t kDosTime = 0;
constexpr std::uint16_t kDosDate = (1 << 5) | 1;
// Sizes and offsets stay below what needs ZIP64, which a workbook of text
// within the cell and row limits does not reach in practice.
constexpr std::uint64_t kZip32Limit = 0xFFFFFFFF;
// Pieces handed over before the caller waits: enough to keep the deflate
// thread fed, few enough that little is held.
constexpr std::size_t kPendingPieces = 2;

void put16(std::vector<std::uint8_t>& out, std::uint16_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void put32(std::vector<std::uint8_t>& out, std::uint64_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void patch32(std::vector<std::uint8_t>& out, std::size_t at, std::uint64_t value) {
    for (int k = 0; k < 4; ++k) out[at + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(value >> (8 * k));
}

void checkZip32(std::uint64_t value) {
    if (value > kZip32Limit) {
        throw Error(
            "The workbook would be larger than 4 GiB, more than a spreadsheet program opens: "
            "use a PO file or the text table for this table.");
    }
}

// The fields a local and a central header share, from "version needed" to
// the name's length.
void putCommonFields(std::vector<std::uint8_t>& out, std::uint32_t crc, std::uint64_t compressedSize,
                     std::uint64_t size, std::size_t nameLength) {
    put16(out, kVersion);
    put16(out, 0);  // flags
    put16(out, kDeflated);
    put16(out, kDosTime);
    put16(out, kDosDate);
    put32(out, crc);
    put32(out, compressedSize);
    put32(out, size);
    put16(out, static_cast<std::uint16_t>(nameLength));
}

}  // namespace

void ZipWriter::beginEntry(std::string name) {
    drainPieces();
    Entry entry;
    entry.headerOffset = out_.size();
    checkZip32(entry.headerOffset);
    put32(out_, kLocalHeader);
    putCommonFields(out_, 0, 0, 0, name.size());
    put16(out_, 0);  // extra field
    out_.insert(out_.end(), name.begin(), name.end());
    entry.name = std::move(name);
    entries_.push_back(std::move(entry));
    deflater_ = std::make_unique<RawDeflater>();
}

ZipWriter::~ZipWriter() {
    if (!thread_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        changed_.notify_all();
    }
    thread_.join();
}

void ZipWriter::take(std::string_view data) {
    Entry& entry = entries_.back();
    entry.crc = crc32(entry.crc, std::span(reinterpret_cast<const std::uint8_t*>(data.data()), data.size()));
    entry.size += data.size();
    deflater_->compress(data, out_);
}

void ZipWriter::write(std::string_view data) {
    drainPieces();
    take(data);
}

void ZipWriter::writePiece(std::string& piece) {
    if constexpr (!platform::kThreadsAvailable) {
        take(piece);
        piece.clear();
    } else {
        if (!thread_.joinable()) thread_ = std::thread([this] { deflatePieces(); });
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return pending_.size() < kPendingPieces || failure_; });
        if (failure_) std::rethrow_exception(failure_);
        pending_.push_back(std::move(piece));
        std::string reused;
        if (!spare_.empty()) {
            reused = std::move(spare_.back());
            spare_.pop_back();
        }
        piece = std::move(reused);
        piece.clear();
        changed_.notify_all();
    }
}

void ZipWriter::deflatePieces() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] { return stopping_ || !pending_.empty(); });
        if (stopping_) return;
        busy_ = true;
        std::string piece = std::move(pending_.front());
        pending_.pop_front();
        // After a failure the stream is spent: the pieces still coming are
        // only given back.
        const bool failed = failure_ != nullptr;
        lock.unlock();
        std::exception_ptr failure;
        try {
            if (!failed) take(piece);
        } catch (...) {
            failure = std::current_exception();
        }
        lock.lock();
        busy_ = false;
        if (failure && !failure_) failure_ = failure;
        spare_.push_back(std::move(piece));
        changed_.notify_all();
    }
}

void ZipWriter::drainPieces() {
    if (!thread_.joinable()) return;
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return (pending_.empty() && !busy_) || failure_; });
    if (failure_) std::rethrow_exception(failure_);
}

void ZipWriter::endEntry() {
    drainPieces();
    deflater_->finish(out_);
    deflater_.reset();
    Entry& entry = entries_.back();
    // The header was written into out_, so its offset fits out_'s size type.
    const auto headerAt = static_cast<std::size_t>(entry.headerOffset);
    const std::size_t dataStart = headerAt + kLocalHeaderSize + entry.name.size();
    entry.compressedSize = out_.size() - dataStart;
    checkZip32(entry.size);
    checkZip32(entry.compressedSize);
    patch32(out_, headerAt + 14, entry.crc);
    patch32(out_, headerAt + 18, entry.compressedSize);
    patch32(out_, headerAt + 22, entry.size);
}

std::vector<std::uint8_t> ZipWriter::finish() {
    const std::uint64_t directoryOffset = out_.size();
    checkZip32(directoryOffset);
    for (const Entry& entry : entries_) {
        put32(out_, kCentralHeader);
        put16(out_, kVersion);  // made by
        putCommonFields(out_, entry.crc, entry.compressedSize, entry.size, entry.name.size());
        put16(out_, 0);  // extra field
        put16(out_, 0);  // comment
        put16(out_, 0);  // disk
        put16(out_, 0);  // internal attributes
        put32(out_, 0);  // external attributes
        put32(out_, entry.headerOffset);
        out_.insert(out_.end(), entry.name.begin(), entry.name.end());
    }
    const std::uint64_t directorySize = out_.size() - directoryOffset;
    checkZip32(out_.size());
    put32(out_, kEndOfDirectory);
    put16(out_, 0);  // this disk
    put16(out_, 0);  // the directory's disk
    put16(out_, static_cast<std::uint16_t>(entries_.size()));
    put16(out_, static_cast<std::uint16_t>(entries_.size()));
    put32(out_, directorySize);
    put32(out_, directoryOffset);
    put16(out_, 0);  // comment
    return std::move(out_);
}

}  // namespace vellicord::xlsx

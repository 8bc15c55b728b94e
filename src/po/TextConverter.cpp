#include "vellicord/po/TextConverter.h"

#include <utility>

#include "vellicord/base/Error.h"
#include "vellicord/base/Threads.h"
#include "vellicord/po/Catalog.h"
#include "vellicord/po/TableText.h"

namespace vellicord::po {
namespace {

// Large enough that handing a batch over costs little per text, small
// enough to stay in cache between the threads.
constexpr std::size_t kBatchBytes = std::size_t{256} << 10;
// Batches on their way at most; the reader waits beyond that.
constexpr std::size_t kBatchesInFlight = 4;

[[noreturn]] void failUFFFF(std::size_t line) {
    throw Error(poLineError(line, "the character U+FFFF cannot be packed"));
}

}  // namespace

TextConverter::TextConverter(huf::WideStringArray& texts, bool onThread, UFFFF uffff)
    : texts_(texts), refuseUFFFF_(uffff == UFFFF::Refused) {
    if (!onThread || !platform::kThreadsAvailable) return;
    // Room for every batch there can be, so that moving one between the
    // lists never allocates (and cannot fail) on the thread.
    full_.reserve(kBatchesInFlight + 2);
    spare_.reserve(kBatchesInFlight + 2);
    thread_ = std::thread([this] { run(); });
}

TextConverter::~TextConverter() {
    stop();
}

void TextConverter::add(std::string_view poText, std::size_t line) {
    if (!thread_.joinable()) {
        if (appendTableText(poText, texts_.appendable()).holdsUFFFF && refuseUFFFF_) failUFFFF(line);
        texts_.closeText();
        return;
    }
    filling_.bytes.append(poText);
    filling_.ends.push_back(filling_.bytes.size());
    filling_.lines.push_back(line);
    if (filling_.bytes.size() >= kBatchBytes) send();
}

void TextConverter::send() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return full_.size() < kBatchesInFlight; });
    full_.push_back(std::move(filling_));
    changed_.notify_all();
    if (!spare_.empty()) {
        filling_ = std::move(spare_.back());
        spare_.pop_back();
    } else {
        filling_ = Batch();
    }
    filling_.clear();
}

void TextConverter::finish() {
    if (!thread_.joinable()) return;
    if (!filling_.ends.empty()) send();
    stop();
    if (threadFailure_) std::rethrow_exception(threadFailure_);
    if (failedLine_ != 0) failUFFFF(failedLine_);
}

void TextConverter::stop() {
    if (!thread_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        ending_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

std::size_t TextConverter::convert(const Batch& batch) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < batch.ends.size(); ++i) {
        const std::string_view text = std::string_view(batch.bytes).substr(start, batch.ends[i] - start);
        if (appendTableText(text, texts_.appendable()).holdsUFFFF && refuseUFFFF_) return batch.lines[i];
        texts_.closeText();
        start = batch.ends[i];
    }
    return 0;
}

void TextConverter::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return !full_.empty() || ending_; });
        if (full_.empty()) return;
        Batch batch = std::move(full_.front());
        full_.erase(full_.begin());
        changed_.notify_all();
        lock.unlock();
        // Past the first failure the texts are of no more use, but the
        // batches are still taken, so that the reader never waits in vain.
        if (failedLine_ == 0 && !threadFailure_) {
            try {
                failedLine_ = convert(batch);
            } catch (...) {
                threadFailure_ = std::current_exception();
            }
        }
        lock.lock();
        spare_.push_back(std::move(batch));
    }
}

}  // namespace vellicord::po

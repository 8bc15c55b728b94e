// The calling thread works too: a small table needs no second thread.
#include "vellicord/modes/check/Blocks.h"

#include <algorithm>
#include <atomic>
#include <future>
#include <thread>
#include <vector>

namespace vellicord::check {
namespace {

// The rules and the decoding are cheap beside fetching the texts from
// memory; more threads than this would mostly wait for it.
constexpr unsigned kMaxThreads = 4;

}  // namespace

unsigned workersFor(std::size_t blocks) {
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, kMaxThreads);
    return static_cast<unsigned>(std::clamp<std::size_t>(blocks, 1, threads));
}

void forEachBlock(std::size_t blocks, const std::function<void(std::size_t block, unsigned worker)>& job) {
    std::atomic<std::size_t> nextBlock{0};
    const auto work = [&](unsigned worker) {
        for (std::size_t block; (block = nextBlock++) < blocks;) job(block, worker);
    };
    std::vector<std::future<void>> helpers;
    for (unsigned worker = 1; worker < workersFor(blocks); ++worker) {
        helpers.push_back(std::async(std::launch::async, work, worker));
    }
    std::exception_ptr failure;
    try {
        work(0);
    } catch (...) {
        failure = std::current_exception();
        nextBlock = blocks;
    }
    for (std::future<void>& helper : helpers) {
        try {
            helper.get();
        } catch (...) {
            if (!failure) failure = std::current_exception();
            nextBlock = blocks;
        }
    }
    if (failure) std::rethrow_exception(failure);
}

}  // namespace vellicord::check

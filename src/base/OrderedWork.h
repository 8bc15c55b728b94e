// Work cut into runs, made side by side on worker threads into a few reused
// slots and taken out on the calling thread in run order, each as soon as
// it is made: the output is that of one pass, while no more than a few runs
// are ever held. A run's failure stays in its slot and is thrown when the
// run's turn to be taken out comes, so that the failure reported is the
// first in run order, as in one pass; the workers are joined however the
// work ends. A build without threads of its own (the page's) makes and
// takes out the runs in turn, in the first slot.
//
// Each slot lies on cache lines of its own: workers write to neighbouring
// slots all the time, and a line shared between two would pass back and
// forth between their cores at every write (a few percent of an export).
#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "vellicord/base/Threads.h"

namespace vellicord::platform {

// Two lines, as some processors fetch them in pairs.
constexpr std::size_t kSlotAlignment = 128;

// makeSlot() makes each of slotCount slots; make(slot, k) makes run k in
// one, on a worker; takeOut(slot, k) takes it out, here. At most slotCount
// runs are made or held at a time.
template <typename MakeSlot, typename Make, typename TakeOut>
void makeInOrder(std::size_t runs, std::size_t slotCount, unsigned maxWorkers, const MakeSlot& makeSlot,
                 const Make& make, const TakeOut& takeOut) {
    struct alignas(kSlotAlignment) Slot {
        decltype(makeSlot()) made;
    };
    std::vector<Slot> slots;
    slots.reserve(slotCount);
    for (std::size_t s = 0; s < slotCount; ++s) slots.push_back(Slot{makeSlot()});
    if constexpr (!kThreadsAvailable) {
        for (std::size_t k = 0; k < runs; ++k) {
            make(slots[0].made, k);
            takeOut(slots[0].made, k);
        }
    } else {
        std::mutex mutex;
        std::condition_variable changed;
        std::vector<char> ready(slotCount, 0);
        std::vector<std::exception_ptr> failures(slotCount);
        std::size_t next = 0;
        std::size_t written = 0;
        bool stopping = false;

        const auto work = [&] {
            for (;;) {
                std::size_t k = 0;
                {
                    std::unique_lock lock(mutex);
                    if (stopping || next == runs) return;
                    k = next++;
                    changed.wait(lock, [&] { return k < written + slotCount || stopping; });
                    if (stopping) return;
                }
                const std::size_t s = k % slotCount;
                failures[s] = nullptr;
                try {
                    make(slots[s].made, k);
                } catch (...) {
                    failures[s] = std::current_exception();
                }
                std::lock_guard lock(mutex);
                ready[s] = 1;
                changed.notify_all();
            }
        };
        std::vector<std::thread> threads;
        const auto stopWorkers = [&] {
            {
                std::lock_guard lock(mutex);
                stopping = true;
                changed.notify_all();
            }
            for (std::thread& thread : threads) thread.join();
        };
        try {
            const unsigned hardware = std::max(1u, std::thread::hardware_concurrency());
            const auto workers = static_cast<unsigned>(std::min<std::size_t>({hardware, maxWorkers, runs}));
            for (unsigned w = 0; w < workers; ++w) threads.emplace_back(work);
            for (std::size_t k = 0; k < runs; ++k) {
                const std::size_t s = k % slotCount;
                {
                    std::unique_lock lock(mutex);
                    changed.wait(lock, [&] { return ready[s] != 0; });
                }
                if (failures[s]) std::rethrow_exception(failures[s]);
                takeOut(slots[s].made, k);
                std::lock_guard lock(mutex);
                ready[s] = 0;
                ++written;
                changed.notify_all();
            }
        } catch (...) {
            stopWorkers();
            throw;
        }
        stopWorkers();
    }
}

}  // namespace vellicord::platform

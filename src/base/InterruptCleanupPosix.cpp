// POSIX form: the handlers for SIGINT, SIGTERM and SIGHUP unlink the
// registered files and raise the signal again with its default action, so
// the process ends as if it had not been caught (exit status 128 + signal in
// a shell). A handler may only touch what is async-signal-safe, so the names
// live in fixed arrays, published by an atomic flag each, never in strings.
// A signal that the caller set to be ignored (nohup) stays ignored.
//
// SIGXFSZ is ignored from the same first use on: a write beyond the file
// size limit then fails with EFBIG, which the converter reports, instead of
// killing the process with the temporary file left behind.
#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

#include "vellicord/base/InterruptCleanup.h"

namespace vellicord::platform {
namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kSlots = 4;

char slotPaths[kSlots][PATH_MAX];
std::atomic<bool> slotUsed[kSlots];
static_assert(std::atomic<bool>::is_always_lock_free, "a signal handler may only read lock-free atomics");

extern "C" void removeTemporariesAndEnd(int signalNumber) {
    for (int slot = 0; slot < kSlots; ++slot) {
        if (slotUsed[slot].load(std::memory_order_acquire)) ::unlink(slotPaths[slot]);
    }
    ::signal(signalNumber, SIG_DFL);
    // Delivered as soon as this handler returns, since the signal is blocked
    // while the handler runs.
    ::raise(signalNumber);
}

sigset_t interruptSignals() {
    sigset_t set;
    ::sigemptyset(&set);
    for (const int signalNumber : kSignals) ::sigaddset(&set, signalNumber);
    return set;
}

void installHandlers() {
    struct sigaction action {};
    action.sa_handler = removeTemporariesAndEnd;
    action.sa_mask = interruptSignals();
    for (const int signalNumber : kSignals) {
        struct sigaction previous {};
        if (::sigaction(signalNumber, nullptr, &previous) == 0 && previous.sa_handler != SIG_IGN) {
            ::sigaction(signalNumber, &action, nullptr);
        }
    }
    ::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace

void whileInterruptsHeld(const std::function<void()>& action) {
    const sigset_t held = interruptSignals();
    sigset_t previous;
    ::pthread_sigmask(SIG_BLOCK, &held, &previous);
    struct Restore {
        sigset_t mask;
        ~Restore() { ::pthread_sigmask(SIG_SETMASK, &mask, nullptr); }
    } restore{previous};
    action();
}

int rememberTemporary(const char* path) {
    static const bool installed = (installHandlers(), true);
    (void)installed;
    const std::size_t length = std::strlen(path);
    if (length >= PATH_MAX) return -1;
    for (int slot = 0; slot < kSlots; ++slot) {
        if (slotUsed[slot].load(std::memory_order_relaxed)) continue;
        std::memcpy(slotPaths[slot], path, length + 1);
        slotUsed[slot].store(true, std::memory_order_release);
        return slot;
    }
    return -1;
}

void forgetTemporary(int slot) {
    if (slot >= 0) slotUsed[slot].store(false, std::memory_order_release);
}

}  // namespace vellicord::platform

// Windows form: a console control handler for Ctrl+C, Ctrl+Break and the
// closing of the console window deletes the registered files and then lets
// the default handler end the process, as it would have without ours. The
// handler runs in a thread of its own, so an ordinary lock keeps it and the
// registering thread apart; it keeps the lock to the end, so no file is
// renamed or registered after it has looked. The temporary files are opened
// with delete sharing, so that deleting one while it is open succeeds: its
// name goes when the process's handle closes, at the latest on exit. Each
// name is kept in the wide form the file was created by, so that the handler
// has nothing left to convert.
#include <windows.h>

#include <array>
#include <mutex>
#include <string>

#include "vellicord/base/InterruptCleanup.h"
#include "vellicord/base/WindowsNames.h"

namespace vellicord::platform {
namespace {

constexpr int kSlots = 4;

struct Registry {
    std::mutex lock;
    std::array<std::wstring, kSlots> paths;
};

Registry& registry() {
    static Registry instance;
    return instance;
}

BOOL WINAPI deleteTemporaries(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT) return FALSE;
    Registry& files = registry();
    files.lock.lock();
    for (const std::wstring& path : files.paths) {
        if (!path.empty()) ::DeleteFileW(path.c_str());
    }
    return FALSE;
}

}  // namespace

void whileInterruptsHeld(const std::function<void()>& action) {
    const std::lock_guard held(registry().lock);
    action();
}

// Called with the lock held, by whileInterruptsHeld.
int rememberTemporary(const char* path) {
    static const bool installed = ::SetConsoleCtrlHandler(deleteTemporaries, TRUE) != 0;
    (void)installed;
    Registry& files = registry();
    for (int slot = 0; slot < kSlots; ++slot) {
        std::wstring& free = files.paths[static_cast<std::size_t>(slot)];
        if (!free.empty()) continue;
        free = systemName(path);
        return slot;
    }
    return -1;
}

void forgetTemporary(int slot) {
    if (slot >= 0) registry().paths[static_cast<std::size_t>(slot)].clear();
}

}  // namespace vellicord::platform

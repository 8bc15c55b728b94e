// Owns one Win32 handle and closes it when it goes, so that no early return
// or exception leaves a file open (and locked, with its sharing mode) behind.
#pragma once

#include <windows.h>

#include <utility>

namespace vellicord::platform {

class WindowsHandle {
public:
    explicit WindowsHandle(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
    WindowsHandle(const WindowsHandle&) = delete;
    WindowsHandle& operator=(const WindowsHandle&) = delete;
    ~WindowsHandle() { close(); }

    bool valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
    HANDLE get() const { return handle_; }
    void reset(HANDLE handle) {
        close();
        handle_ = handle;
    }

    // Closes now; false when the system reports a failure, which for a file
    // can be the last chance to learn that written data did not arrive.
    bool close() {
        const HANDLE handle = std::exchange(handle_, INVALID_HANDLE_VALUE);
        return handle == INVALID_HANDLE_VALUE || handle == nullptr || ::CloseHandle(handle) != 0;
    }

private:
    HANDLE handle_;
};

}  // namespace vellicord::platform

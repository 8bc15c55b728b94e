// Windows form of the platform layer. File names are UTF-8, as everywhere in
// the converter, and reach the wide functions through systemName
// (base/WindowsNames.h), so that no name depends on the ANSI code page and
// long paths work. Sharing modes keep readers and writers apart: an input is
// opened with read sharing only, so the open fails while another program has
// the file open for writing, and an output is held with no sharing at all
// until its new content is in place.
// Outputs are replaced through a temporary file in the target's own folder,
// because a move is atomic only within one volume; its name is short, so
// that any target name the file system takes can be replaced.
#include <windows.h>

#include <algorithm>
#include <memory>
#include <utility>

#include "vellicord/base/Error.h"
#include "vellicord/base/FileMessages.h"
#include "vellicord/base/FileSystem.h"
#include "vellicord/base/InterruptCleanup.h"
#include "vellicord/base/Messages.h"
#include "vellicord/base/WindowsHandle.h"
#include "vellicord/base/WindowsNames.h"

namespace vellicord::platform {
namespace {

// ReadFile and WriteFile take 32-bit counts.
constexpr std::size_t kMaxTransfer = std::size_t{1} << 30;

// Names tried for a temporary file before giving up on leftovers of crashed
// runs that happened to have the same process id.
constexpr unsigned kTemporaryNameAttempts = 100;

int lastError() {
    return static_cast<int>(::GetLastError());
}

// The new content's file until it is moved over the target, registered
// for deletion on interruption. On every other way out it is removed, after
// its handle is closed. Others may delete it only, so that the interruption
// handler can while it is open.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::string& fileName) {
        const std::size_t separator = fileName.find_last_of("\\/:");
        const std::string prefix = fileName.substr(0, separator == std::string::npos ? 0 : separator + 1) + ".vc-" +
                                   std::to_string(::GetCurrentProcessId()) + "-";
        int error = 0;
        for (unsigned attempt = 0; attempt < kTemporaryNameAttempts && !handle_.valid(); ++attempt) {
            std::string path = prefix + std::to_string(attempt);
            whileInterruptsHeld([&] {
                const HANDLE handle = ::CreateFileW(systemName(path).c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr,
                                                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
                error = lastError();
                if (handle == INVALID_HANDLE_VALUE) return;
                handle_.reset(handle);
                path_ = std::move(path);
                slot_ = rememberTemporary(path_.c_str());
            });
            if (!handle_.valid() && error != ERROR_FILE_EXISTS) break;
        }
        if (!handle_.valid()) {
            failCreate(fileName, error);
        }
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        whileInterruptsHeld([this] {
            handle_.close();
            if (path_.empty()) return;
            ::DeleteFileW(systemName(path_).c_str());
            forgetTemporary(slot_);
        });
    }
    HANDLE handle() const { return handle_.get(); }
    bool close() { return handle_.close(); }
    // Moves the file over the target: 0, or the error of the failure, when
    // the file stays to be removed.
    int moveTo(const std::string& target) {
        int error = 0;
        // MoveFileEx rather than ReplaceFile: a failed ReplaceFile can leave
        // the target deleted and the new content under the temporary name,
        // while a failed move leaves the target as it was.
        whileInterruptsHeld([&] {
            if (!::MoveFileExW(systemName(path_).c_str(), systemName(target).c_str(),
                               MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
                error = lastError();
                return;
            }
            forgetTemporary(slot_);
            path_.clear();
        });
        return error;
    }

private:
    std::string path_;
    WindowsHandle handle_;
    int slot_ = -1;
};

// 0, or the error of the failed write.
int writeAll(HANDLE file, std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        const auto wanted = static_cast<DWORD>(std::min(bytes.size(), kMaxTransfer));
        DWORD written = 0;
        if (!::WriteFile(file, bytes.data(), wanted, &written, nullptr)) {
            return lastError();
        }
        if (written == 0) {
            return ERROR_WRITE_FAULT;
        }
        bytes = bytes.subspan(written);
    }
    return 0;
}

struct LocalFreeDeleter {
    void operator()(wchar_t* buffer) const { ::LocalFree(buffer); }
};

}  // namespace

struct InputFile::State {
    explicit State(HANDLE handle) : file(handle) {}
    WindowsHandle file;
    bool positional = false;
    std::uint64_t size = 0;
};

InputFile::InputFile(const std::string& fileName)
    : state_(std::make_unique<State>(::CreateFileW(systemName(fileName).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                                   OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr))) {
    if (!state_->file.valid()) {
        failOpen(fileName, lastError());
    }
    LARGE_INTEGER size{};
    state_->positional =
        ::GetFileType(state_->file.get()) == FILE_TYPE_DISK && ::GetFileSizeEx(state_->file.get(), &size);
    state_->size = state_->positional ? static_cast<std::uint64_t>(size.QuadPart) : 0;
}

InputFile::~InputFile() = default;

bool InputFile::positional() const {
    return state_->positional;
}

std::uint64_t InputFile::size() const {
    return state_->size;
}

void InputFile::readAt(std::uint64_t offset, std::span<std::uint8_t> into) const {
    while (!into.empty()) {
        OVERLAPPED at{};
        at.Offset = static_cast<DWORD>(offset);
        at.OffsetHigh = static_cast<DWORD>(offset >> 32);
        const auto wanted = static_cast<DWORD>(std::min(into.size(), kMaxTransfer));
        DWORD got = 0;
        if (!::ReadFile(state_->file.get(), into.data(), wanted, &got, &at) || got == 0) {
            throw Error(messages::kStreamReadError);
        }
        into = into.subspan(got);
        offset += got;
    }
}

std::size_t InputFile::readSome(std::span<std::uint8_t> into) {
    const auto wanted = static_cast<DWORD>(std::min(into.size(), kMaxTransfer));
    DWORD got = 0;
    if (!::ReadFile(state_->file.get(), into.data(), wanted, &got, nullptr)) {
        // A pipe whose writer has gone ends this way instead of with 0 bytes.
        if (::GetLastError() == ERROR_BROKEN_PIPE) {
            return 0;
        }
        throw Error(messages::kStreamReadError);
    }
    return got;
}

std::vector<std::uint8_t> InputFile::readAll() {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(state_->size));
    std::size_t filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            // Files end here at once; pipes and growing files read on.
            bytes.resize(bytes.size() + 65536);
        }
        const auto wanted = static_cast<DWORD>(std::min(bytes.size() - filled, kMaxTransfer));
        DWORD got = 0;
        if (!::ReadFile(state_->file.get(), bytes.data() + filled, wanted, &got, nullptr)) {
            // A pipe whose writer has gone ends this way instead of with 0 bytes.
            if (::GetLastError() == ERROR_BROKEN_PIPE) {
                break;
            }
            throw Error(messages::kStreamReadError);
        }
        if (got == 0) {
            break;
        }
        filled += got;
    }
    bytes.resize(filled);
    return bytes;
}

std::vector<std::uint8_t> readWholeFile(const std::string& fileName) {
    return InputFile(fileName).readAll();
}

namespace {

// The target is held with no sharing until the move, so nobody opens it
// while its new content is written; one that another program has open, or
// that is read-only or a folder, is refused before anything is written.
HANDLE holdTarget(const std::string& fileName) {
    const HANDLE target = ::CreateFileW(systemName(fileName).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (target == INVALID_HANDLE_VALUE) {
        const int error = lastError();
        if (error != ERROR_FILE_NOT_FOUND) {
            failCreate(fileName, error);
        }
    }
    return target;
}

}  // namespace

struct ReplacementFile::State {
    explicit State(const std::string& name) : fileName(name), target(holdTarget(name)), temporary(name) {}
    std::string fileName;
    WindowsHandle target;
    TemporaryFile temporary;
};

ReplacementFile::ReplacementFile(const std::string& fileName) : state_(std::make_unique<State>(fileName)) {}

ReplacementFile::~ReplacementFile() = default;

void ReplacementFile::write(std::span<const std::uint8_t> bytes) {
    if (const int error = writeAll(state_->temporary.handle(), bytes); error != 0) {
        failWrite(error);
    }
}

void ReplacementFile::commit() {
    TemporaryFile& temporary = state_->temporary;
    if (!::FlushFileBuffers(temporary.handle()) || !temporary.close()) {
        failWrite(lastError());
    }
    state_->target.close();
    if (const int error = temporary.moveTo(state_->fileName); error != 0) {
        failCreate(state_->fileName, error);
    }
}

namespace {

// The volume and index that identify the file, however it was named; false
// when it cannot be opened to ask.
bool fileIdentity(const std::string& fileName, BY_HANDLE_FILE_INFORMATION& information) {
    // No access asked and every sharing allowed, so that a file that others
    // hold open can still be told; backup semantics let a folder be opened.
    const WindowsHandle file(::CreateFileW(systemName(fileName).c_str(), 0,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    return file.valid() && ::GetFileInformationByHandle(file.get(), &information);
}

}  // namespace

bool sameFile(const std::string& first, const std::string& second) {
    BY_HANDLE_FILE_INFORMATION a{};
    BY_HANDLE_FILE_INFORMATION b{};
    return fileIdentity(first, a) && fileIdentity(second, b) && a.dwVolumeSerialNumber == b.dwVolumeSerialNumber &&
           a.nFileIndexHigh == b.nFileIndexHigh && a.nFileIndexLow == b.nFileIndexLow;
}

std::string absolutePath(const std::string& fileName) {
    const std::wstring path = fullPathName(toUtf16(fileName));
    return path.empty() ? fileName : toUtf8(path);
}

std::string systemErrorText(int errorCode) {
    wchar_t* buffer = nullptr;
    const DWORD length =
        ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                         nullptr, static_cast<DWORD>(errorCode), 0, reinterpret_cast<LPWSTR>(&buffer), 0, nullptr);
    const std::unique_ptr<wchar_t, LocalFreeDeleter> owned(buffer);
    if (length == 0) {
        return "System error " + std::to_string(errorCode);
    }
    return withoutTrailingPunctuation(toUtf8(std::wstring_view(buffer, length)));
}

std::string executablePath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) {
            return {};
        }
        if (length < path.size()) {
            path.resize(length);
            return toUtf8(path);
        }
        // A path that filled the buffer may have been cut: try a larger one.
        path.resize(path.size() * 2);
    }
}

// Devices ("NUL", "CON", "\\.\pipe\...") resolve to the "\\.\" form; of
// the rest, a folder is no file to look into and what is not on a disk is
// no regular file.
std::optional<std::vector<std::uint8_t>> peekFile(const std::string& fileName, std::size_t maxBytes) {
    if (fullPathName(toUtf16(fileName)).starts_with(L"\\\\.\\")) return std::nullopt;
    const std::wstring name = systemName(fileName);
    WIN32_FILE_ATTRIBUTE_DATA attributes{};
    if (!::GetFileAttributesExW(name.c_str(), GetFileExInfoStandard, &attributes) ||
        (attributes.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return std::nullopt;
    }
    const WindowsHandle file(::CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size{};
    if (!file.valid() || ::GetFileType(file.get()) != FILE_TYPE_DISK || !::GetFileSizeEx(file.get(), &size)) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes(
        static_cast<std::size_t>(std::min(static_cast<std::uint64_t>(size.QuadPart), std::uint64_t{maxBytes})));
    std::span<std::uint8_t> rest(bytes);
    while (!rest.empty()) {
        DWORD got = 0;
        const auto wanted = static_cast<DWORD>(std::min(rest.size(), kMaxTransfer));
        if (!::ReadFile(file.get(), rest.data(), wanted, &got, nullptr) || got == 0) return std::nullopt;
        rest = rest.subspan(got);
    }
    return bytes;
}

std::string_view directorySeparators() {
    return "\\:";
}

// CP_THREAD_ACP: the code page of the running thread's locale, which may
// differ from the system's ANSI code page.
std::u16string widenAnsi(std::string_view text) {
    if (text.empty()) {
        return {};
    }
    const auto size = static_cast<int>(text.size());
    const int length = ::MultiByteToWideChar(CP_THREAD_ACP, 0, text.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_THREAD_ACP, 0, text.data(), size, wide.data(), length);
    return std::u16string(wide.begin(), wide.end());
}

}  // namespace vellicord::platform

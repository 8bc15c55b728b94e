// POSIX form of the platform layer. There are no sharing modes here: a file
// being read may be written by others, and that is accepted. Outputs are
// replaced atomically through a temporary file in the target's own folder,
// because rename() is atomic only within one file system. Its name is short
// and fixed in length, so that any target name the file system takes can be
// replaced.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>
#include <utility>

#include "vellicord/base/Error.h"
#include "vellicord/base/FileMessages.h"
#include "vellicord/base/FileSystem.h"
#include "vellicord/base/HugePages.h"
#include "vellicord/base/InterruptCleanup.h"
#include "vellicord/base/Messages.h"
#include "vellicord/base/Threads.h"

namespace vellicord::platform {
namespace {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }
    void reset(int fd) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_;
};

// A new file in the folder, created and registered for removal on
// interruption in one step; removed unless renamed over the target.
class TemporaryFile {
public:
    TemporaryFile() = default;
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        if (path_.empty()) return;
        whileInterruptsHeld([this] {
            ::unlink(path_.c_str());
            forgetTemporary(slot_);
        });
    }
    // The file descriptor, or -1 with the errno in error.
    int create(const std::filesystem::path& folder, int& error) {
        std::string pattern = (folder / ".vc-XXXXXX").string();
        int fd = -1;
        whileInterruptsHeld([&] {
            fd = ::mkstemp(pattern.data());
            error = errno;
            if (fd < 0) return;
            path_ = pattern;
            slot_ = rememberTemporary(path_.c_str());
        });
        return fd;
    }
    const std::string& path() const { return path_; }
    // Renames the file over the target: 0, or the errno of the failure,
    // when the file stays to be removed.
    int renameTo(const std::string& target) {
        int error = 0;
        whileInterruptsHeld([&] {
            if (::rename(path_.c_str(), target.c_str()) != 0) {
                error = errno;
                return;
            }
            forgetTemporary(slot_);
            path_.clear();
        });
        return error;
    }

private:
    std::string path_;
    int slot_ = -1;
};

// 0, or the errno of the failed write.
int writeAll(int fd, std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written < 0) {
            return errno;
        }
        if (written == 0) {
            return EIO;
        }
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
    return 0;
}

// A symbolic link is followed, so that the file it names is replaced and the
// link itself stays in place.
std::string resolveTarget(const std::string& fileName) {
    struct stat info {};
    if (::lstat(fileName.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        char resolved[PATH_MAX];
        if (::realpath(fileName.c_str(), resolved) != nullptr) {
            return resolved;
        }
    }
    return fileName;
}

mode_t newFileMode(const std::string& target) {
    struct stat info {};
    if (::stat(target.c_str(), &info) == 0) {
        return info.st_mode & 07777;
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}

}  // namespace

struct InputFile::State {
    FileDescriptor file{-1};
    struct stat info {};
};

InputFile::InputFile(const std::string& fileName) : state_(std::make_unique<State>()) {
    state_->file.reset(::open(fileName.c_str(), O_RDONLY | O_CLOEXEC));
    if (state_->file.get() < 0) {
        failOpen(fileName, errno);
    }
    if (::fstat(state_->file.get(), &state_->info) != 0) {
        failOpen(fileName, errno);
    }
    if (S_ISDIR(state_->info.st_mode)) {
        failOpen(fileName, EISDIR);
    }
}

InputFile::~InputFile() = default;

bool InputFile::positional() const {
    return S_ISREG(state_->info.st_mode);
}

std::uint64_t InputFile::size() const {
    return static_cast<std::uint64_t>(state_->info.st_size);
}

void InputFile::readAt(std::uint64_t offset, std::span<std::uint8_t> into) const {
    while (!into.empty()) {
        const ssize_t got = ::pread(state_->file.get(), into.data(), into.size(), static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            throw Error(messages::kStreamReadError);
        }
        into = into.subspan(static_cast<std::size_t>(got));
        offset += static_cast<std::uint64_t>(got);
    }
}

std::size_t InputFile::readSome(std::span<std::uint8_t> into) {
    for (;;) {
        const ssize_t got = ::read(state_->file.get(), into.data(), into.size());
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            throw Error(messages::kStreamReadError);
        }
        return static_cast<std::size_t>(got);
    }
}

std::vector<std::uint8_t> InputFile::readAll() {
    std::vector<std::uint8_t> bytes;
    std::size_t filled = 0;
    // One byte more than the file, so that reading up to its end never grows
    // (and copies) the buffer just to see that nothing follows.
    const std::size_t expected = positional() ? static_cast<std::size_t>(size()) + 1 : 0;
    reserveLarge(bytes, expected);
    bytes.resize(expected);
    for (;;) {
        if (filled == bytes.size()) {
            // Regular files end here at once; pipes and growing files read on.
            bytes.resize(bytes.size() + 65536);
        }
        const ssize_t got = ::read(state_->file.get(), bytes.data() + filled, bytes.size() - filled);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            throw Error(messages::kStreamReadError);
        }
        if (got == 0) {
            break;
        }
        filled += static_cast<std::size_t>(got);
    }
    bytes.resize(filled);
    return bytes;
}

std::vector<std::uint8_t> readWholeFile(const std::string& fileName) {
    return InputFile(fileName).readAll();
}

namespace {

// Flushes a file to disk in a thread of its own while more is being
// written, so that the fsync before the rename finds little left to do
// instead of waiting for the whole file. A failed flush is kept and makes
// that last step fail: the system reports a write error to one flush only.
// The thread takes no interruptions, so that their handler runs in the
// thread that registers and renames the file.
class BackgroundSync {
public:
    static constexpr std::uint64_t kStep = std::uint64_t{16} << 20;

    explicit BackgroundSync(int fd) : fd_(fd) {}
    BackgroundSync(const BackgroundSync&) = delete;
    BackgroundSync& operator=(const BackgroundSync&) = delete;
    ~BackgroundSync() { stop(); }

    void written(std::uint64_t total) {
        // Without threads, the fsync before the rename does it all.
        if (!kThreadsAvailable || total - requested_ < kStep) return;
        requested_ = total;
        std::lock_guard lock(mutex_);
        pending_ = true;
        if (!thread_.joinable()) {
            whileInterruptsHeld([this] { thread_ = std::thread([this] { run(); }); });
        }
        wake_.notify_one();
    }
    // Waits for a flush under way; returns 0 when every flush succeeded,
    // or the errno of the first that failed.
    int stop() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
            wake_.notify_one();
        }
        if (thread_.joinable()) thread_.join();
        return error_;
    }

private:
    void run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return pending_ || stopping_; });
            if (stopping_) return;
            pending_ = false;
            lock.unlock();
            const int error = ::fdatasync(fd_) == 0 ? 0 : errno;
            lock.lock();
            if (error_ == 0) error_ = error;
        }
    }

    int fd_;
    std::uint64_t requested_ = 0;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool pending_ = false;
    bool stopping_ = false;
    int error_ = 0;
    std::thread thread_;
};

}  // namespace

struct ReplacementFile::State {
    std::string fileName;
    std::string target;
    FileDescriptor file{-1};
    TemporaryFile temporary;
    std::uint64_t written = 0;
    // Declared last, so that it stops before the file is closed.
    std::unique_ptr<BackgroundSync> sync;
};

ReplacementFile::ReplacementFile(const std::string& fileName) : state_(std::make_unique<State>()) {
    state_->fileName = fileName;
    state_->target = resolveTarget(fileName);
    const std::string& target = state_->target;
    struct stat info {};
    if (::stat(target.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) {
            failCreate(fileName, EISDIR);
        }
        // Replacing by rename would bypass the file's own write protection.
        if (::access(target.c_str(), W_OK) != 0) {
            failCreate(fileName, errno);
        }
        // A device or pipe (/dev/null, /dev/stdout) cannot be replaced by a
        // rename, which would put a plain file in its place; it takes the
        // bytes as they come.
        if (!S_ISREG(info.st_mode)) {
            state_->file.reset(::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC));
            if (state_->file.get() < 0) {
                failCreate(fileName, errno);
            }
            return;
        }
    }
    const std::filesystem::path targetPath(target);
    const std::filesystem::path folder = targetPath.has_parent_path() ? targetPath.parent_path() : ".";
    int error = 0;
    const int fd = state_->temporary.create(folder, error);
    if (fd < 0) {
        failCreate(fileName, error);
    }
    state_->file.reset(fd);
    state_->sync = std::make_unique<BackgroundSync>(fd);
    ::fchmod(fd, newFileMode(target));
}

ReplacementFile::~ReplacementFile() = default;

void ReplacementFile::write(std::span<const std::uint8_t> bytes) {
    if (const int error = writeAll(state_->file.get(), bytes); error != 0) {
        failWrite(error);
    }
    state_->written += bytes.size();
    if (state_->sync) state_->sync->written(state_->written);
}

void ReplacementFile::commit() {
    if (state_->temporary.path().empty()) {
        if (::close(state_->file.release()) != 0) {
            failWrite(errno);
        }
        return;
    }
    if (const int error = state_->sync->stop(); error != 0) {
        failWrite(error);
    }
    if (::fsync(state_->file.get()) != 0 || ::close(state_->file.release()) != 0) {
        failWrite(errno);
    }
    if (const int error = state_->temporary.renameTo(state_->target); error != 0) {
        failCreate(state_->fileName, error);
    }
}

bool sameFile(const std::string& first, const std::string& second) {
    struct stat a {};
    struct stat b {};
    return ::stat(first.c_str(), &a) == 0 && ::stat(second.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

std::string absolutePath(const std::string& fileName) {
    std::error_code error;
    const std::filesystem::path path = std::filesystem::absolute(fileName, error);
    return error ? fileName : path.lexically_normal().string();
}

std::string systemErrorText(int errorCode) {
    return withoutTrailingPunctuation(std::strerror(errorCode));
}

std::string executablePath() {
    char path[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : std::string();
}

std::optional<std::vector<std::uint8_t>> peekFile(const std::string& fileName, std::size_t maxBytes) {
    std::error_code error;
    const std::filesystem::path path(fileName);
    if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error) return std::nullopt;
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::min<std::uintmax_t>(size, maxBytes)));
    file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (static_cast<std::size_t>(file.gcount()) != bytes.size()) return std::nullopt;
    return bytes;
}

std::string_view directorySeparators() {
    return "\\:/";
}

// POSIX streams never translate line ends; the program writes its own CR LF.
// No ANSI code page is in force here; ISO 8859-1 maps each byte to the code
// unit of the same value, which keeps every ASCII text unchanged.
std::u16string widenAnsi(std::string_view text) {
    std::u16string wide;
    wide.reserve(text.size());
    for (const char c : text) {
        wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
    }
    return wide;
}

}  // namespace vellicord::platform

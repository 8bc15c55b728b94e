// The few operating-system services the converter needs, behind one small
// interface so that the modules stay the same on every platform. Each failure
// is raised with the user's message text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vellicord::platform {

// A file open for reading; others may read it meanwhile. Opening fails with
// "Cannot open file \"<absolute path>\". <system text>", a failed read with
// "Stream read error".
class InputFile {
public:
    explicit InputFile(const std::string& fileName);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // Whether the file can be read at any position: a file on disk, not a
    // pipe or a device.
    bool positional() const;
    // Its size, when positional.
    std::uint64_t size() const;
    // Reads exactly into.size() bytes from offset on; a file that ends
    // before them fails the read.
    void readAt(std::uint64_t offset, std::span<std::uint8_t> into) const;
    // Reads on from the current position into the start of into: how many
    // bytes came, at least one, or 0 at the end of the file.
    std::size_t readSome(std::span<std::uint8_t> into);
    // Everything from the current position to the end.
    std::vector<std::uint8_t> readAll();

private:
    struct State;
    std::unique_ptr<State> state_;
};

// Reads the whole file (InputFile::readAll).
std::vector<std::uint8_t> readWholeFile(const std::string& fileName);

// A file's new content, written piece by piece to a temporary file beside
// it, which commit() flushes and renames over the target, atomically. Until
// then the old file stays as it was, and a replacement destroyed without
// commit() leaves no temporary file behind; so a large output need not be
// held in memory whole to be written safely. The temporary file is also
// removed when the run is interrupted (Ctrl+C, SIGTERM, SIGHUP, a closed
// console window), before the process ends as the interruption would end
// it. Fails with "Cannot create file ..." (on creation or commit) or
// "Stream write error: <system text>".
class ReplacementFile {
public:
    explicit ReplacementFile(const std::string& fileName);
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    void write(std::span<const std::uint8_t> bytes);
    void commit();

private:
    struct State;
    std::unique_ptr<State> state_;
};

// Whether both names lead to one existing file, however each is spelled
// and through any links: the same device and inode, or on Windows the same
// volume and file index. A name that leads to no file is no other's.
bool sameFile(const std::string& first, const std::string& second);

// The name resolved against the current directory, as the messages show it.
std::string absolutePath(const std::string& fileName);

// The system's text for an error code (errno, or GetLastError() on Windows),
// without trailing control characters,
// blanks and full stops.
std::string systemErrorText(int errorCode);

// The full path of the running executable, or an empty string.
std::string executablePath();

// Characters that end the directory part of a path on this platform.
std::string_view directorySeparators();

// Up to maxBytes of a regular file's beginning, or nothing when the name
// holds no regular file that can be read (none, a folder, a device, a
// pipe): for looking at what a name holds without failing, as the checks
// before a mode runs do. A pipe is never read, since reading it would take
// what the mode is to read.
std::optional<std::vector<std::uint8_t>> peekFile(const std::string& fileName, std::size_t maxBytes);

// The part of a path after its last directory separator: what the console
// names a file by.
std::string fileNamePart(std::string_view path);

// The path without its file name's extension ("de/german.po" gives
// "de/german"); a dot that begins the name or a folder's is no extension.
std::string_view withoutExtension(std::string_view path);

// Widens an 8-bit text through the platform's ANSI code page.
std::u16string widenAnsi(std::string_view text);

}  // namespace vellicord::platform

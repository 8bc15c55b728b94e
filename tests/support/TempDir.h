// A fresh directory per test, removed with everything in it afterwards.
// Names are UTF-8 strings, as the converter takes them, on every system.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // The directory's own name and that of a file in it, in UTF-8.
    std::string name() const;
    std::string file(std::string_view name) const;
    // Names of everything in the directory, sorted.
    std::vector<std::string> entries() const;

private:
    std::filesystem::path path_;
};

// A path from a UTF-8 name and back: a std::filesystem::path made from a
// plain string takes it in the locale's code page on Windows, not in UTF-8.
std::filesystem::path utf8Path(std::string_view name);
std::string utf8Name(const std::filesystem::path& path);

void writeBytes(const std::string& fileName, const std::vector<std::uint8_t>& bytes);
void writeText(const std::string& fileName, std::string_view text);
std::vector<std::uint8_t> readBytes(const std::string& fileName);
std::string readText(const std::string& fileName);

}  // namespace testing_support

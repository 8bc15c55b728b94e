// A fresh directory per test, removed with everything in it afterwards.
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
    std::string file(std::string_view name) const { return (path_ / name).string(); }
    // Names of everything in the directory, sorted.
    std::vector<std::string> entries() const;

private:
    std::filesystem::path path_;
};

void writeBytes(const std::string& fileName, const std::vector<std::uint8_t>& bytes);
void writeText(const std::string& fileName, std::string_view text);
std::vector<std::uint8_t> readBytes(const std::string& fileName);
std::string readText(const std::string& fileName);

}  // namespace testing_support

// Test directories under the system's temporary folder. Files are written
// and read in binary mode, so that tests see the very bytes on disk on every
// platform, and named through utf8Path, so that any name reaches the disk.
#include "support/TempDir.h"

#ifdef _WIN32
#include <windows.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace testing_support {
namespace {

#ifdef _WIN32
// Windows has no mkdtemp: names are tried until one is new, the process id
// keeping concurrent test programs apart.
std::filesystem::path makeUniqueDirectory() {
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    static unsigned counter = 0;
    for (unsigned attempt = 0; attempt < 1000; ++attempt) {
        const std::filesystem::path candidate =
            base / ("vellicord-test-" + std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(counter++));
        if (std::filesystem::create_directory(candidate)) {
            return candidate;
        }
    }
    throw std::runtime_error("cannot create a test directory");
}
#else
std::filesystem::path makeUniqueDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vellicord-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    return pattern;
}
#endif

}  // namespace

TempDir::TempDir() : path_(makeUniqueDirectory()) {}

std::string TempDir::name() const {
    return utf8Name(path_);
}

std::string TempDir::file(std::string_view name) const {
    return utf8Name(path_ / utf8Path(name));
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> TempDir::entries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_)) {
        names.push_back(utf8Name(entry.path().filename()));
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::filesystem::path utf8Path(std::string_view name) {
    return std::u8string(reinterpret_cast<const char8_t*>(name.data()), name.size());
}

std::string utf8Name(const std::filesystem::path& path) {
    const std::u8string name = path.u8string();
    return std::string(name.begin(), name.end());
}

void writeBytes(const std::string& fileName, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(utf8Path(fileName), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void writeText(const std::string& fileName, std::string_view text) {
    std::ofstream out(utf8Path(fileName), std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

std::vector<std::uint8_t> readBytes(const std::string& fileName) {
    std::ifstream in(utf8Path(fileName), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string readText(const std::string& fileName) {
    std::ifstream in(utf8Path(fileName), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace testing_support

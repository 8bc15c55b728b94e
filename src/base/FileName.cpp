#include "base/FileSystem.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace vellicord::platform {

std::string fileNamePart(std::string_view path) {
    const std::size_t separator = path.find_last_of(directorySeparators());
    return std::string(separator == std::string_view::npos ? path : path.substr(separator + 1));
}

std::string_view withoutExtension(std::string_view path) {
    // A name may come with either separator (from a script, from another
    // system), so "/" and "\\" both end a folder, besides the system's own.
    const std::string separators = std::string(directorySeparators()) + "/\\";
    const std::size_t separator = path.find_last_of(separators);
    const std::size_t nameStart = separator == std::string_view::npos ? 0 : separator + 1;
    const std::size_t dot = path.rfind('.');
    return dot == std::string_view::npos || dot <= nameStart ? path : path.substr(0, dot);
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

}  // namespace vellicord::platform

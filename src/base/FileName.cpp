#include "vellicord/base/FileSystem.h"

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

}  // namespace vellicord::platform

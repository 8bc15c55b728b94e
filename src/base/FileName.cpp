#include "base/FileSystem.h"

namespace vellicord::platform {

std::string fileNamePart(std::string_view path) {
    const std::size_t separator = path.find_last_of(directorySeparators());
    return std::string(separator == std::string_view::npos ? path : path.substr(separator + 1));
}

}  // namespace vellicord::platform

// One place for the system texts that differ between the platforms, so that
// the tests themselves read the same everywhere.
#include "support/SystemTexts.h"

#ifdef _WIN32
#include <windows.h>

#include "vellicord/base/FileSystem.h"

using namespace vellicord;
#endif

namespace testing_support {

#ifdef _WIN32
std::string fileNotFoundText() {
    return platform::systemErrorText(ERROR_FILE_NOT_FOUND);
}

std::string pathNotFoundText() {
    return platform::systemErrorText(ERROR_PATH_NOT_FOUND);
}
#else
std::string fileNotFoundText() {
    return "No such file or directory";
}

std::string pathNotFoundText() {
    return "No such file or directory";
}
#endif

}  // namespace testing_support

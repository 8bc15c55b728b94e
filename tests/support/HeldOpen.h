// A file held open the way another program holds it, with the access and
// sharing that program asked for, for tests of Windows' sharing rules.
#pragma once

#include <string>

#include "vellicord/base/WindowsHandle.h"
#include "vellicord/base/WindowsNames.h"

namespace testing_support {

inline vellicord::platform::WindowsHandle heldOpen(const std::string& fileName, DWORD access, DWORD sharing) {
    return vellicord::platform::WindowsHandle(::CreateFileW(vellicord::platform::toUtf16(fileName).c_str(), access,
                                                            sharing, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                                            nullptr));
}

}  // namespace testing_support

// The two messages for a file that cannot be opened or created, shared by
// every form of the platform layer so that users see the same wording
// whatever the system; only the system's own error text differs.
#pragma once

#include <string>

namespace vellicord::platform {

// "Cannot open file \"<absolute path>\". <system text>"
[[noreturn]] void failOpen(const std::string& fileName, int errorCode);

// "Cannot create file \"<absolute path>\". <system text>"
[[noreturn]] void failCreate(const std::string& fileName, int errorCode);

// "Stream write error: <system text>"
[[noreturn]] void failWrite(int errorCode);

// The text without its trailing control characters, blanks and full stops,
// which system messages carry but a message in the middle of ours must not.
std::string withoutTrailingPunctuation(std::string text);

}  // namespace vellicord::platform

// File names on Windows. Inside the converter a name is UTF-8 on every
// system, as the parameters, the messages and the console are; the system's
// wide functions take UTF-16. The two meet here alone, so that every file
// operation reaches any name a user has (Cyrillic, Japanese, an emoji)
// whatever the ANSI code page, and any length the file system allows.
#pragma once

#include <string>
#include <string_view>

namespace vellicord::platform {

// UTF-8 to UTF-16 and back.
std::wstring toUtf16(std::string_view utf8);
std::string toUtf8(std::wstring_view utf16);

// The name as the wide file functions take it. A name whose full path is
// longer than the classic limit (MAX_PATH) goes in the "\\?\" form, which
// lifts the limit: the full path made by GetFullPathNameW (the form skips
// that resolution of "." and ".." itself), behind "\\?\" or, for a share,
// "\\?\UNC\". Shorter names, and devices ("NUL", "\\.\pipe\..."), go as
// they were given.
std::wstring systemName(std::string_view utf8Name);

// GetFullPathNameW of a wide name: empty when the system cannot make one.
std::wstring fullPathName(const std::wstring& name);

}  // namespace vellicord::platform

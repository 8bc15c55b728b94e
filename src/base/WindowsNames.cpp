/*
 * Converts names between UTF-8 and UTF-16 by calling each Win32 conversion twice, once to measure
 * and once to fill, and builds the wide name that file calls take. systemName converts first and
 * asks fullPathName for the absolute path. It adds a long-path prefix only when that path reaches
 * MAX_PATH and does not already start with "\\?\" or "\\.\".
 */
#include "vellicord/base/WindowsNames.h"

#include <windows.h>

namespace vellicord::platform {

std::wstring toUtf16(std::string_view utf8) {
    if (utf8.empty()) return {};
    const auto size = static_cast<int>(utf8.size());
    // A null buffer with size zero makes the call return the needed count of UTF-16 units; a
    // failing call returns 0, which gives an empty result.
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), length);
    return wide;
}

std::string toUtf8(std::wstring_view utf16) {
    if (utf16.empty()) return {};
    const auto size = static_cast<int>(utf16.size());
    const int length = ::WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size, nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size, narrow.data(), length, nullptr, nullptr);
    return narrow;
}

std::wstring fullPathName(const std::wstring& name) {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetFullPathNameW(name.c_str(), static_cast<DWORD>(path.size()), path.data(), nullptr);
        if (length == 0) return {};
        // On success the count leaves out the terminating zero, so it is below the buffer size.
        // For a 300-unit path, the 260-unit buffer gets 301, grows to 301, and the retry returns
        // 300.
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        // Too small: length is the size needed, its terminating zero included.
        path.resize(length);
    }
}

std::wstring systemName(std::string_view utf8Name) {
    std::wstring name = toUtf16(utf8Name);
    const std::wstring full = fullPathName(name);
    // An empty result from a failed fullPathName passes this size test, so the name goes
    // unchanged.
    if (full.size() < MAX_PATH || full.starts_with(L"\\\\?\\") || full.starts_with(L"\\\\.\\")) return name;
    // A share such as "\\server\share\x" becomes "\\?\UNC\server\share\x".
    if (full.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

}  // namespace vellicord::platform

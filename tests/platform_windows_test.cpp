// The Windows platform layer against the system itself: the pieces of the
// file messages, the sharing of an opened input, the executable's own path,
// the code page through which the notice is widened and the long form of
// names.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/HeldOpen.h"
#include "support/TempDir.h"
#include "vellicord/base/Error.h"
#include "vellicord/base/FileSystem.h"
#include "vellicord/base/WindowsNames.h"
#include "vellicord/huf/HufFile.h"

using namespace vellicord;

using namespace testing_support;

namespace {

std::string formatMessage(DWORD code) {
    char buffer[1024];
    const DWORD length = ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                                          buffer, sizeof buffer, nullptr);
    return std::string(buffer, length);
}

// Runs a test step in another current folder and returns to the old one.
class CurrentFolder {
public:
    explicit CurrentFolder(const std::filesystem::path& folder) : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    CurrentFolder(const CurrentFolder&) = delete;
    CurrentFolder& operator=(const CurrentFolder&) = delete;
    ~CurrentFolder() { std::filesystem::current_path(previous_); }

private:
    std::filesystem::path previous_;
};

// Runs a test step under another thread locale and restores the old one.
class ThreadLocale {
public:
    explicit ThreadLocale(LANGID language) : previous_(::GetThreadLocale()) {
        ::SetThreadLocale(MAKELCID(language, SORT_DEFAULT));
    }
    ThreadLocale(const ThreadLocale&) = delete;
    ThreadLocale& operator=(const ThreadLocale&) = delete;
    ~ThreadLocale() { ::SetThreadLocale(previous_); }

private:
    LCID previous_;
};

}  // namespace

TEST(WindowsPlatform, SystemTextLosesOnlyItsClosingFullStopsBlanksAndLineBreaks) {
    const DWORD codes[] = {ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND, ERROR_ACCESS_DENIED, ERROR_SHARING_VIOLATION};
    for (const DWORD code : codes) {
        const std::string full = formatMessage(code);
        const std::string text = platform::systemErrorText(static_cast<int>(code));
        ASSERT_FALSE(text.empty()) << code;
        EXPECT_EQ(full.substr(0, text.size()), text) << code;
        EXPECT_NE(text.back(), '.') << code;
        EXPECT_GT(static_cast<unsigned char>(text.back()), 0x20) << code;
        for (const char cut : full.substr(text.size())) {
            EXPECT_TRUE(cut == '.' || static_cast<unsigned char>(cut) <= 0x20) << code;
        }
    }
    // A code without a text still gives the user something to go on.
    EXPECT_EQ(platform::systemErrorText(0x20000001), "System error 536870913");
}

TEST(WindowsPlatform, AbsolutePathsResolveAgainstTheCurrentFolder) {
    TempDir dir;
    const CurrentFolder inside(dir.path());
    EXPECT_EQ(platform::absolutePath("t.huf"), dir.file("t.huf"));
    EXPECT_EQ(platform::absolutePath("a/b/../t.huf"), (dir.path() / "a" / "t.huf").string());
    EXPECT_EQ(platform::absolutePath(dir.path().root_name().string() + "t.huf"), dir.file("t.huf"));
}

TEST(WindowsPlatform, AHufFileOpenForWritingElsewhereCannotBeOpened) {
    TempDir dir;
    const std::string name = dir.file("t.huf");
    writeBytes(name, {'C', 'L', 'F', 'B'});
    const auto writer = heldOpen(name, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
    ASSERT_TRUE(writer.valid());
    huf::THufFile table;
    try {
        table.OpenFromFile(name);
        FAIL() << "opened a file that is being written";
    } catch (const Error& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Cannot open file \"" + name + "\". " + platform::systemErrorText(ERROR_SHARING_VIOLATION));
    }
}

// Beyond the classic limit a name goes in the "\\?\" form of its full path;
// short names and devices as they were given.
TEST(WindowsPlatform, LongNamesTakeTheLongPathForm) {
    TempDir dir;
    const CurrentFolder inside(dir.path());
    const std::string folder = "перевод" + std::string(300, 'x');
    const std::wstring full = platform::toUtf16(dir.file(folder) + "\\t.huf");
    const std::vector<std::pair<std::string, std::wstring>> cases = {
        {"t.huf", L"t.huf"},
        {"NUL", L"NUL"},
        {"日本語\\翻訳.huf", L"\u65E5\u672C\u8A9E\\\u7FFB\u8A33.huf"},
        {folder + "\\t.huf", L"\\\\?\\" + full},
        {folder + "/sub/../t.huf", L"\\\\?\\" + full},
        {"\\\\?\\" + platform::toUtf8(full), L"\\\\?\\" + full},
        {"\\\\server\\share\\" + folder, L"\\\\?\\UNC\\server\\share\\" + platform::toUtf16(folder)},
    };
    for (const auto& [name, expected] : cases) {
        EXPECT_EQ(platform::systemName(name), expected) << name;
    }
    // Every character survives the way there and back.
    const std::string names = "перевод 日本語 emoji😀";
    EXPECT_EQ(platform::toUtf16(names),
              L"\u043F\u0435\u0440\u0435\u0432\u043E\u0434 \u65E5\u672C\u8A9E emoji\U0001F600");
    EXPECT_EQ(platform::toUtf8(platform::toUtf16(names)), names);
}

TEST(WindowsPlatform, ExecutablePathIsTheRunningProgramsFullPath) {
    const std::filesystem::path self = platform::executablePath();
    EXPECT_TRUE(self.is_absolute()) << self.string();
    EXPECT_EQ(self.filename().string(), "vellicord_tests.exe");
    EXPECT_TRUE(std::filesystem::is_regular_file(self)) << self.string();
}

TEST(WindowsPlatform, WideningFollowsTheThreadsCodePage) {
    const std::string bytes = "\xC1\xE1";
    std::u16string cyrillic;
    std::u16string greek;
    {
        const ThreadLocale russian(MAKELANGID(LANG_RUSSIAN, SUBLANG_DEFAULT));  // code page 1251
        cyrillic = platform::widenAnsi(bytes);
    }
    {
        const ThreadLocale greekLocale(MAKELANGID(LANG_GREEK, SUBLANG_DEFAULT));  // code page 1253
        greek = platform::widenAnsi(bytes);
    }
    EXPECT_EQ(cyrillic, u"\u0411\u0431");
    EXPECT_EQ(greek, u"\u0391\u03B1");
    EXPECT_EQ(platform::widenAnsi(std::string("ab\0", 3)), std::u16string(u"ab\0", 3));
}

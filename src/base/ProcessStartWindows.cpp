// Windows form: UTF-8 in, whatever the ANSI or console code page. A console
// gets its text through WriteConsoleW, which shows any character the font
// has without changing the console's code page, so nothing has to be
// restored when the run ends, however it ends.
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <fcntl.h>
#include <io.h>

#include <array>
#include <cstring>
#include <iostream>
#include <memory>
#include <streambuf>

#include "vellicord/base/ProcessStart.h"
#include "vellicord/base/WindowsNames.h"

namespace vellicord::platform {
namespace {

struct LocalFreeDeleter {
    void operator()(wchar_t** arguments) const { ::LocalFree(arguments); }
};

// How many of the first size bytes end with a whole character: a character
// cut at the end of the buffer waits for its other bytes, since its halves
// converted apart would show as two replacement marks.
std::size_t wholeCharacters(const char* bytes, std::size_t size) {
    for (std::size_t back = 1; back <= 4 && back <= size; ++back) {
        const auto byte = static_cast<unsigned char>(bytes[size - back]);
        if ((byte & 0xC0) == 0x80) continue;
        const std::size_t length = byte < 0x80 ? 1 : byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
        return length > back ? size - back : size;
    }
    return size;
}

// Collects UTF-8 and writes it to the console as UTF-16.
class ConsoleBuffer : public std::streambuf {
public:
    explicit ConsoleBuffer(HANDLE console) : console_(console) { setp(bytes_.data(), bytes_.data() + bytes_.size()); }
    ConsoleBuffer(const ConsoleBuffer&) = delete;
    ConsoleBuffer& operator=(const ConsoleBuffer&) = delete;
    ~ConsoleBuffer() override { sync(); }

protected:
    int_type overflow(int_type c) override {
        if (sync() != 0) return traits_type::eof();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }

    int sync() override {
        const auto filled = static_cast<std::size_t>(pptr() - pbase());
        const std::size_t whole = wholeCharacters(bytes_.data(), filled);
        const std::wstring text = toUtf16({bytes_.data(), whole});
        bool written = true;
        for (std::size_t done = 0; written && done < text.size();) {
            DWORD count = 0;
            written = ::WriteConsoleW(console_, text.data() + done, static_cast<DWORD>(text.size() - done), &count,
                                      nullptr) != 0 &&
                      count > 0;
            done += count;
        }
        std::memmove(bytes_.data(), bytes_.data() + whole, filled - whole);
        setp(bytes_.data(), bytes_.data() + bytes_.size());
        pbump(static_cast<int>(filled - whole));
        return written ? 0 : -1;
    }

private:
    HANDLE console_;
    std::array<char, 4096> bytes_{};
};

}  // namespace

std::vector<std::string> commandLineParameters(int, char**) {
    int count = 0;
    const std::unique_ptr<wchar_t*, LocalFreeDeleter> arguments(::CommandLineToArgvW(::GetCommandLineW(), &count));
    std::vector<std::string> parameters;
    for (int i = 1; arguments && i < count; ++i) {
        parameters.push_back(toUtf8(arguments.get()[i]));
    }
    return parameters;
}

std::ostream& standardOutput() {
    const HANDLE output = ::GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    if (output != INVALID_HANDLE_VALUE && output != nullptr && ::GetConsoleMode(output, &mode)) {
        static ConsoleBuffer buffer(output);
        static std::ostream console(&buffer);
        return console;
    }
    // The C runtime's text mode would turn every LF, including the one of
    // each CR LF the program writes, into CR LF.
    ::_setmode(::_fileno(stdout), _O_BINARY);
    return std::cout;
}

}  // namespace vellicord::platform

// Windows form of running the converter: CreateProcessW, so that parameters
// and the working folder may hold any character, with a pipe for its
// standard output. A second thread drains the pipe while this one waits for
// the process, so a child that writes more than the pipe holds never stalls,
// and a hung child is ended after the timeout.
#include "support/RunProgram.h"

#include <windows.h>

#include <stdexcept>
#include <string>
#include <thread>

#include "vellicord/base/FileSystem.h"
#include "vellicord/base/WindowsHandle.h"
#include "vellicord/base/WindowsNames.h"

using namespace vellicord;

using platform::WindowsHandle;

namespace testing_support {
namespace {

// Quotes one argument so that the C runtime's splitting of the command line
// gives it back unchanged: backslashes count only before a double quote.
std::string quoted(const std::string& argument) {
    if (!argument.empty() && argument.find_first_of(" \t\n\v\"") == std::string::npos) {
        return argument;
    }
    std::string result = "\"";
    std::size_t backslashes = 0;
    for (const char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        result.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
        result += c;
        backslashes = 0;
    }
    result.append(2 * backslashes, '\\');
    result += '"';
    return result;
}

// A copy of one of this process's handles that the child inherits.
HANDLE inheritableCopy(HANDLE handle) {
    HANDLE copy = INVALID_HANDLE_VALUE;
    const HANDLE self = ::GetCurrentProcess();
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE ||
        !::DuplicateHandle(self, handle, self, &copy, 0, TRUE, DUPLICATE_SAME_ACCESS)) {
        return INVALID_HANDLE_VALUE;
    }
    return copy;
}

// A pipe for the child's standard output: the end to read, and the end the
// child inherits.
struct OutputPipe {
    WindowsHandle readEnd;
    WindowsHandle childEnd;
};

OutputPipe makeOutputPipe() {
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE readEnd = INVALID_HANDLE_VALUE;
    HANDLE writeEnd = INVALID_HANDLE_VALUE;
    if (!::CreatePipe(&readEnd, &writeEnd, &inherited, 0)) {
        throw std::runtime_error("CreatePipe failed");
    }
    // Only the child's end is inherited: a copy of the read end in the child
    // would keep the pipe open.
    ::SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    return OutputPipe{WindowsHandle(readEnd), WindowsHandle(writeEnd)};
}

// Starts the converter with its output into the pipe's child end, which is
// closed here so that the pipe ends when the child's copy goes. Returns the
// process handle.
HANDLE startConverter(const std::vector<std::string>& parameters, const std::string& workingDirectory,
                      DWORD creationFlags, OutputPipe& pipe, DWORD* processId = nullptr) {
    std::string commandLine;
    for (const std::string& part : converterCommand(parameters)) {
        commandLine += (commandLine.empty() ? "" : " ") + quoted(part);
    }
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    WindowsHandle childInput(
        ::CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited, OPEN_EXISTING, 0, nullptr));
    // The converter's error stream stays the test's, as a crash report goes there.
    WindowsHandle childErrors(inheritableCopy(::GetStdHandle(STD_ERROR_HANDLE)));

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = childInput.get();
    startup.hStdOutput = pipe.childEnd.get();
    startup.hStdError = childErrors.valid() ? childErrors.get() : childInput.get();
    PROCESS_INFORMATION created{};
    std::wstring wideCommandLine = platform::toUtf16(commandLine);
    const std::wstring directory = platform::toUtf16(workingDirectory);
    // Under Wine on a busy machine, starting a process now and then fails
    // for no reason of the test's; a test that starts hundreds of them tries
    // again before it gives up.
    constexpr int kAttempts = 3;
    for (int attempt = 1;
         !::CreateProcessW(nullptr, wideCommandLine.data(), nullptr, nullptr, TRUE, creationFlags, nullptr,
                           directory.empty() ? nullptr : directory.c_str(), &startup, &created);
         ++attempt) {
        if (attempt == kAttempts) {
            throw std::runtime_error("CreateProcess failed (error " + std::to_string(::GetLastError()) + ") for " +
                                     commandLine);
        }
        ::Sleep(200);
    }
    ::CloseHandle(created.hThread);
    pipe.childEnd.close();
    if (processId != nullptr) *processId = created.dwProcessId;
    return created.hProcess;
}

}  // namespace

std::string converterPath() {
    const std::string path = platform::executablePath();
    if (path.empty()) {
        throw std::runtime_error("cannot find the test program's own path");
    }
    return path.substr(0, path.find_last_of("\\/") + 1) + VELLICORD_BINARY_NAME;
}

RunResult runConverter(const std::vector<std::string>& parameters, const RunOptions& options) {
    if (options.fileSizeLimit) {
        throw std::runtime_error("Windows has no file size limit per process");
    }
    OutputPipe pipe = makeOutputPipe();
    WindowsHandle& output = pipe.readEnd;
    const WindowsHandle process(startConverter(parameters, options.workingDirectory, 0, pipe));

    RunResult result;
    std::thread reader([&output, &result] {
        char buffer[65536];
        DWORD got = 0;
        while (::ReadFile(output.get(), buffer, sizeof buffer, &got, nullptr) && got > 0) {
            result.output.append(buffer, got);
        }
    });
    if (::WaitForSingleObject(process.get(), options.timeoutSeconds * 1000) == WAIT_TIMEOUT) {
        result.timedOut = true;
        ::TerminateProcess(process.get(), 1);
        ::WaitForSingleObject(process.get(), INFINITE);
    }
    reader.join();
    DWORD exitCode = 0;
    ::GetExitCodeProcess(process.get(), &exitCode);
    result.exitCode = static_cast<int>(exitCode);
    return result;
}

struct StartedConverter::State {
    OutputPipe pipe = makeOutputPipe();
    DWORD processId = 0;
    WindowsHandle process;
    bool ended = false;
};

StartedConverter::StartedConverter(const std::vector<std::string>& parameters, const std::string& workingDirectory)
    : state_(std::make_unique<State>()) {
    // A group of its own, so that Ctrl+Break reaches the converter and not
    // the test program.
    state_->process.reset(
        startConverter(parameters, workingDirectory, CREATE_NEW_PROCESS_GROUP, state_->pipe, &state_->processId));
}

StartedConverter::~StartedConverter() {
    if (!state_->ended) {
        ::TerminateProcess(state_->process.get(), 1);
        ::WaitForSingleObject(state_->process.get(), INFINITE);
    }
}

// Events reach only processes of the caller's console: a test run
// without one (as CTest under Wine runs it) cannot send any.
bool StartedConverter::interrupt(int) {
    return ::GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, state_->processId) != 0;
}

RunResult StartedConverter::finish(unsigned timeoutSeconds) {
    RunResult result;
    if (::WaitForSingleObject(state_->process.get(), timeoutSeconds * 1000) == WAIT_TIMEOUT) {
        result.timedOut = true;
        ::TerminateProcess(state_->process.get(), 1);
        ::WaitForSingleObject(state_->process.get(), INFINITE);
    }
    state_->ended = true;
    char buffer[65536];
    DWORD got = 0;
    while (::ReadFile(state_->pipe.readEnd.get(), buffer, sizeof buffer, &got, nullptr) && got > 0) {
        result.output.append(buffer, got);
    }
    DWORD exitCode = 0;
    ::GetExitCodeProcess(state_->process.get(), &exitCode);
    result.exitCode = static_cast<int>(exitCode);
    return result;
}

}  // namespace testing_support

// POSIX form of running the converter: fork and exec with a pipe for its
// standard output, read with poll so that a hung child is ended after the
// timeout.
#include "support/RunProgram.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace testing_support {

std::string converterPath() {
    return VELLICORD_BINARY;
}

RunResult runConverter(const std::vector<std::string>& parameters, const RunOptions& options) {
    std::vector<std::string> command = converterCommand(parameters);
    // argv points into the strings held in command, so command must outlive execvp. The null
    // pointer at the end marks the end of the list for execvp.
    std::vector<char*> argv;
    for (std::string& part : command) {
        argv.push_back(part.data());
    }
    argv.push_back(nullptr);

    int pipeFds[2];
    if (::pipe(pipeFds) != 0) {
        throw std::runtime_error("pipe failed");
    }
    const pid_t child = ::fork();
    if (child < 0) {
        throw std::runtime_error("fork failed");
    }
    // In the child, only standard output goes to the pipe; standard error is left as it is.
    if (child == 0) {
        ::dup2(pipeFds[1], STDOUT_FILENO);
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        // Exit 126 means the folder could not be entered and 127 means exec failed, so a test can
        // tell these from the converter's own codes.
        if (!options.workingDirectory.empty() && ::chdir(options.workingDirectory.c_str()) != 0) {
            ::_exit(126);
        }
        if (options.fileSizeLimit) {
            // The soft and hard limits are the same, so the child cannot raise its limit.
            const rlimit limit{*options.fileSizeLimit, *options.fileSizeLimit};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(pipeFds[1]);

    RunResult result;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options.timeoutSeconds);
    char buffer[65536];
    for (;;) {
        // The time left is recomputed on every pass and passed to poll in milliseconds.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            result.timedOut = true;
            ::kill(child, SIGKILL);
            break;
        }
        pollfd ready{pipeFds[0], POLLIN, 0};
        // A timeout (0) or an error such as an interrupted call (-1) goes back to the top, where
        // the deadline decides whether to stop.
        if (::poll(&ready, 1, static_cast<int>(left.count())) <= 0) {
            continue;
        }
        const ssize_t got = ::read(pipeFds[0], buffer, sizeof buffer);
        // Zero means every writer has closed the pipe, which is why the parent closed its own
        // write end after the fork. An error also ends the reading.
        if (got <= 0) {
            break;
        }
        result.output.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // A process ended by a signal is reported as 128 plus its number, so one killed with SIGKILL
    // (9) gives 137.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

struct StartedConverter::State {
    // ended is set once finish has reaped the child, so the destructor does not kill or wait for
    // it again.
    pid_t child = -1;
    int output = -1;
    bool ended = false;
};

StartedConverter::StartedConverter(const std::vector<std::string>& parameters, const std::string& workingDirectory)
    : state_(std::make_unique<State>()) {
    std::vector<std::string> command = converterCommand(parameters);
    std::vector<char*> argv;
    for (std::string& part : command) argv.push_back(part.data());
    argv.push_back(nullptr);
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) throw std::runtime_error("pipe failed");
    state_->child = ::fork();
    if (state_->child < 0) throw std::runtime_error("fork failed");
    if (state_->child == 0) {
        ::dup2(pipeFds[1], STDOUT_FILENO);
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        if (::chdir(workingDirectory.c_str()) != 0) ::_exit(126);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    state_->output = pipeFds[0];
}

StartedConverter::~StartedConverter() {
    // If finish was never called, the run is ended and reaped here, leaving no zombie.
    if (!state_->ended) {
        ::kill(state_->child, SIGKILL);
        ::waitpid(state_->child, nullptr, 0);
    }
    ::close(state_->output);
}

bool StartedConverter::interrupt(int signalNumber) {
    return ::kill(state_->child, signalNumber) == 0;
}

RunResult StartedConverter::finish(unsigned timeoutSeconds) {
    RunResult result;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    int status = 0;
    // WNOHANG checks without blocking. The poll with no descriptors serves as a 5 ms sleep between
    // checks.
    while (::waitpid(state_->child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            result.timedOut = true;
            ::kill(state_->child, SIGKILL);
            ::waitpid(state_->child, &status, 0);
            break;
        }
        ::poll(nullptr, 0, 5);
    }
    state_->ended = true;
    char buffer[65536];
    // The output is read only after the child has ended, so the whole of it must fit in the pipe's
    // buffer.
    for (ssize_t got; (got = ::read(state_->output, buffer, sizeof buffer)) > 0;) {
        result.output.append(buffer, static_cast<std::size_t>(got));
    }
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

}  // namespace testing_support

// Runs the built converter as a user does and captures exactly what it
// writes to standard output, with its exit code.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

struct RunResult {
    std::string output;
    int exitCode = -1;
    bool timedOut = false;
};

struct RunOptions {
    std::string workingDirectory;  // empty: the current one
    // RLIMIT_FSIZE, with SIGXFSZ left at its default action, which ends the
    // process unless the converter ignores it; POSIX only, as Windows has no
    // such limit per process (asking for one there throws).
    std::optional<std::uint64_t> fileSizeLimit;
    unsigned timeoutSeconds = 60;
};

// The path of the converter under test (on Windows the one beside the test
// program, so that no build-time path of the host is needed).
std::string converterPath();

// The command that runConverter starts: the launcher, if any, the converter
// and the parameters.
std::vector<std::string> converterCommand(const std::vector<std::string>& parameters);

// Runs the converter with these parameters (the program's name excluded).
// When the environment names a launcher in VELLICORD_TEST_LAUNCHER (an
// emulator, say), the converter is started through it.
RunResult runConverter(const std::vector<std::string>& parameters, const RunOptions& options = {});

// The converter started in the background, for tests that act on it while
// it runs. Its output goes to a pipe that is read when it has ended (the
// converter writes far less than a pipe holds); a run still going when the
// object goes is ended.
class StartedConverter {
public:
    StartedConverter(const std::vector<std::string>& parameters, const std::string& workingDirectory);
    ~StartedConverter();
    StartedConverter(const StartedConverter&) = delete;
    StartedConverter& operator=(const StartedConverter&) = delete;

    // Interrupts the run: on POSIX with this signal; on Windows (where the
    // number is not used) with Ctrl+Break, since a process started in a
    // group of its own takes no Ctrl+C. False when the system refuses to
    // deliver it.
    bool interrupt(int signalNumber);
    // Waits for the end (at most timeoutSeconds, then ends it) and returns
    // the output and exit code (128 + signal for a process a signal ended).
    RunResult finish(unsigned timeoutSeconds = 60);

private:
    struct State;
    std::unique_ptr<State> state_;
};

// What a text table's line that is not UTF-8 adds to its failure.
inline const std::string kNotUtf8 =
    "; the file is not UTF-8 (an editor may have saved it as Latin-1 or Windows ANSI): save it as UTF-8";

// The banner and the empty line after it, as every run begins.
std::string expectedBanner();
// All a run prints that fails after its progress line with this message.
std::string failed(const std::string& progress, const std::string& message);
// All a run prints that ends well, with any lines after its summary (each
// ending in CR LF).
std::string done(const std::string& progress, std::size_t count, const std::string& more = {});

}  // namespace testing_support

// A command-line mode as the driver runs it: its name, the line that says
// what it does, its usage, which parameters name the files it reads and
// the one it writes, and the conversion itself. Every mode is one row
// (ModeList.h), so that what concerns all modes alike (the banner's usage
// rows, --help, an output that is one of the inputs, an output that holds
// another kind of file) is done once, by the driver, from the rows.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vellicord/input/OutputGuard.h"

namespace vellicord::modes {

using Parameters = std::vector<std::string>;
// Writes one console line (the driver ends it); findings and warnings go
// out through it before the summary.
using LineWriter = std::function<void(std::string_view)>;

// What a conversion leaves for the console after its own lines: the
// summary's lines, which the driver ends as the console's lines end, and
// the exit code.
struct Outcome {
    Outcome(std::string line, int code = 0) : summary{std::move(line)}, exitCode(code) {}
    Outcome(std::vector<std::string> lines, int code = 0) : summary(std::move(lines)), exitCode(code) {}
    std::vector<std::string> summary;
    int exitCode;
};

struct Mode {
    std::string_view name;
    // What it does, for --help.
    std::string_view purpose;
    // The parameters after the program's name, as the banner shows them
    // ("-txt translations.huf mytranslations.cvs"); empty for a second row
    // of a mode whose first row shows them.
    std::string_view usage;
    // The progress line's first word(s); the line names the file-name part
    // of the first input.
    std::string_view progress;
    std::vector<std::size_t> inputs;
    // The kinds of file its first input may be; a mode that takes one kind
    // names a file of another kind as such before reading it.
    std::vector<input::InputKind> reads;
    std::optional<std::size_t> output;
    // What it writes there, for the check that it replaces no other kind.
    input::OutputKind writes = input::OutputKind::TextTable;
    Outcome (*run)(const Parameters& parameters, const LineWriter& writeLine) = nullptr;
    // The fewest parameters (the mode's name among them) the row takes: a
    // mode whose parameters name other files by their number has a row per
    // number, the longest first, and the first row that fits runs.
    std::size_t fewestParameters = 3;
    // Whether the mode reports an input text table's first line that reads
    // as an entry itself (-check, as a finding); for the others the console
    // warns of it after the mode's own lines.
    bool reportsHeaderLines = false;
};

}  // namespace vellicord::modes

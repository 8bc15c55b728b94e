// Everything the user sees on the console is written here, each line ended
// with CR LF on every platform, and every failure below is caught here and
// turned into "Fatal error!", its message and exit code 1.
//
// The modes are rows (modes/ModeList.h) that name the files each reads and
// the one it writes, so that checks which concern every mode alike (an
// output that is one of the inputs, or that holds another kind of file) are
// made once, here, before any mode writes.
#include "vellicord/main/Driver.h"

#include <exception>
#include <new>

#include "vellicord/base/Error.h"
#include "vellicord/base/FileSystem.h"
#include "vellicord/base/Messages.h"
#include "vellicord/input/MisplacedInput.h"
#include "vellicord/input/OutputGuard.h"
#include "vellicord/modes/ModeList.h"

namespace vellicord {
namespace {

constexpr std::string_view kEol = "\r\n";

void writeLine(std::ostream& out, std::string_view text = {}) {
    out << text << kEol;
}

std::string banner(std::string_view programName) {
    std::string text;
    const auto line = [&text](std::string_view a, std::string_view b = {}, std::string_view c = {}) {
        text.append(a).append(b).append(c).append(kEol);
    };
    line("");
    line("Vellicord v.0.1 beta [11/30/08]");
    line("Made by the Vellicord team, 2008-2026");
    line("https://vellicord.example.org/");
    line("Contact: team@vellicord.example.org");
    line("");
    line("Usage: ");
    for (const modes::Mode& mode : modes::allModes()) {
        if (!mode.usage.empty()) line("  ", programName, " " + std::string(mode.usage));
    }
    line("");
    return text;
}

// The usage of a mode, which its first row shows.
std::string_view firstUsage(const modes::Mode& mode) {
    for (const modes::Mode& row : modes::allModes()) {
        if (row.name == mode.name && !row.usage.empty()) return row.usage;
    }
    return mode.usage;
}

bool isModeName(std::string_view name) {
    for (const modes::Mode& mode : modes::allModes()) {
        if (mode.name == name) return true;
    }
    return false;
}

std::string modeNames() {
    std::string names;
    for (const modes::Mode& mode : modes::allModes()) {
        if (mode.usage.empty()) continue;
        if (!names.empty()) names += ", ";
        names += mode.name;
    }
    return names;
}

void writeHelp(std::ostream& out) {
    writeLine(out, "What each mode does:");
    for (const modes::Mode& mode : modes::allModes()) {
        if (mode.purpose.empty()) continue;
        std::string name(mode.name);
        name.resize(10, ' ');
        writeLine(out, "  " + name + std::string(mode.purpose));
    }
    writeLine(out);
    writeLine(out, "The guide (docs/guide.md, beside this program in the release) explains each mode.");
}

// The usage of the mode that reads a file of this kind, for an input of
// the wrong kind: none when the kind is the one the mode writes, where the
// names were most likely swapped.
std::string_view readerOf(input::InputKind kind, const modes::Mode& mode) {
    if (input::writesKind(mode.writes, kind)) return {};
    for (const modes::Mode& other : modes::allModes()) {
        if (other.reads.size() == 1 && other.reads.front() == kind && !other.usage.empty()) return other.usage;
    }
    return {};
}

// An output named for another kind than the mode writes (-po src.huf
// new.xlsx: a PO file under a workbook's name, which no spreadsheet program
// opens) is refused with the command of the mode that writes that kind from
// the same inputs.
void refuseOutputNamedForOtherMode(const modes::Mode& mode, const modes::Parameters& parameters) {
    if (!mode.output) return;
    const std::string& output = parameters[*mode.output];
    const std::optional<input::InputKind> named = input::kindNamedBy(output);
    if (!named || input::writesKind(mode.writes, *named)) return;
    for (const modes::Mode& other : modes::allModes()) {
        if (other.reads != mode.reads || other.fewestParameters != mode.fewestParameters ||
            !input::writesKind(other.writes, *named)) {
            continue;
        }
        std::string command = "vellicord " + std::string(other.name);
        for (std::size_t k = 1; k < parameters.size(); ++k) command += " " + parameters[k];
        throw Error(output + " is named as " + std::string(input::describeInputKind(*named)) + ", which " +
                    std::string(mode.name) + " does not write. Nothing was written; to make " +
                    std::string(input::describeInputKind(*named)) + ": " + command);
    }
}

// Replacing an input by the output would destroy what is being converted,
// whatever name either was given by (a link, "./a.huf").
void refuseOutputAmongInputs(const modes::Mode& mode, const modes::Parameters& parameters) {
    if (!mode.output) return;
    const std::string& output = parameters[*mode.output];
    for (const std::size_t input : mode.inputs) {
        if (platform::sameFile(parameters[input], output)) {
            throw Error("The output file \"" + output + "\" is the input file itself; give the output another name");
        }
    }
}

// Returns the exit code.
int runConversion(const modes::Parameters& parameters, std::ostream& out) {
    for (const modes::Mode& mode : modes::allModes()) {
        if (parameters[0] != mode.name || parameters.size() < mode.fewestParameters) continue;
        writeLine(out, std::string(mode.progress) + platform::fileNamePart(parameters[mode.inputs.front()]) + "...");
        refuseOutputAmongInputs(mode, parameters);
        refuseOutputNamedForOtherMode(mode, parameters);
        // Inputs run from the first to the output, or to the end (-check).
        for (std::size_t i = mode.inputs.front(); i < parameters.size() && i != mode.output; ++i) {
            input::refuseCompiledMo(parameters[i]);
        }
        if (mode.reads.size() == 1) {
            input::expectInputKind(parameters[mode.inputs.front()], mode.reads.front(), firstUsage(mode),
                                   [&mode](input::InputKind kind) { return readerOf(kind, mode); });
        }
        if (mode.output) {
            input::refuseReplacingOtherKind(parameters[*mode.output], mode.writes, mode.reads, firstUsage(mode),
                                            parameters);
        }
        const modes::Outcome outcome = mode.run(parameters, [&out](std::string_view line) { writeLine(out, line); });
        // A text table's first line is skipped as its header in every mode,
        // so an entry there is lost wherever the table is read.
        for (std::size_t i = mode.inputs.front(); !mode.reportsHeaderLines && i < parameters.size() && i != mode.output;
             ++i) {
            if (const auto header = input::headerLineAsEntry(parameters[i])) {
                writeLine(out, input::headerLineWarning(*header));
            }
        }
        writeLine(out);
        for (const std::string& line : outcome.summary) writeLine(out, line);
        return outcome.exitCode;
    }
    writeLine(out, "Too few parameters");
    return 1;
}

int fail(std::ostream& out, std::string_view message) {
    writeLine(out, "Fatal error!");
    writeLine(out, message);
    out.flush();
    return 1;
}

}  // namespace

int runDriver(const std::vector<std::string>& parameters, std::string_view executablePath, std::ostream& out) {
    if (!parameters.empty() && parameters[0] == "--version") {
        writeLine(out, "vellicord " VELLICORD_VERSION);
        out.flush();
        return 0;
    }
    out << banner(platform::fileNamePart(executablePath));
    writeLine(out);
    if (!parameters.empty() && (parameters[0] == "--help" || parameters[0] == "-h")) {
        writeHelp(out);
        out.flush();
        return 0;
    }
    if (!parameters.empty() && !isModeName(parameters[0])) {
        writeLine(out, "Unknown mode \"" + parameters[0] + "\": the modes are " + modeNames());
        out.flush();
        return 1;
    }
    if (parameters.size() < 3) {
        writeLine(out, "Too few parameters");
        out.flush();
        return 1;
    }
    int exitCode = 0;
    try {
        exitCode = runConversion(parameters, out);
    } catch (const std::bad_alloc&) {
        return fail(out, messages::kOutOfMemory);
    } catch (const std::exception& error) {
        return fail(out, error.what());
    }
    writeLine(out);
    out.flush();
    return exitCode;
}

}  // namespace vellicord

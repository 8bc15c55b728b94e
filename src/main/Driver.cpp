// Everything the user sees on the console is written here, each line ended
// with CR LF on every platform, and every failure below is caught here and
// turned into "Fatal error!", its message and exit code 1.
//
// Each mode is one row of a table that names the files it reads and the one
// it writes, so that checks which concern every mode alike (an output that
// is one of the inputs) are made once, here, before any mode writes.
#include "main/Driver.h"

#include <exception>
#include <memory>
#include <new>
#include <optional>

#include "HufCsv/HufCsv.h"
#include "HufCsv/PackWarnings.h"
#include "check/CharacterList.h"
#include "check/CheckRun.h"
#include "check/TableInput.h"
#include "huf/HufError.h"
#include "huf/HufFile.h"
#include "platform/FileSystem.h"
#include "po/MakePo.h"
#include "po/PackPo.h"
#include "tables/CountsLine.h"
#include "tables/MisplacedInput.h"

namespace vellicord {
namespace {

constexpr std::string_view kEol = "\r\n";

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
    line("  ", programName, " -txt translations.huf mytranslations.cvs");
    line("  ", programName, " -packtxt mytranslations.cvs translations.huf");
    line("  ", programName, " -po translations.huf [mytranslations.huf] mytranslations.po");
    line("  ", programName, " -packpo mytranslations.po translations.huf");
    line("  ", programName, " -check translations.huf mytranslations.cvs");
    line("  ", programName, " -chars mytranslations.cvs characters.txt");
    line("");
    return text;
}

void writeLine(std::ostream& out, std::string_view text = {}) {
    out << text << kEol;
}

// What a conversion leaves for the console after its own lines, if any:
// the summary (its lines joined by CR LF) and the exit code.
struct Outcome {
    Outcome(std::string text, int code = 0) : summary(std::move(text)), exitCode(code) {}
    std::string summary;
    int exitCode;
};

std::string stringsProcessed(std::size_t count) {
    return "Done, " + std::to_string(count) + " strings processed";
}

Outcome unpackToTextTable(const std::vector<std::string>& parameters, std::ostream&) {
    tables::expectInputKind(parameters[1], tables::InputKind::Huf, "-txt translations.huf mytranslations.cvs");
    auto table = std::make_unique<huf::THufFile>();
    HufCsv::HufFileToCsv(*table, parameters[1], parameters[2]);
    return stringsProcessed(table->ids.size());
}

void writeLines(std::ostream& out, const std::vector<std::string>& lines) {
    for (const std::string& line : lines) writeLine(out, line);
}

// A packing's warnings follow its progress line once the file is written.
Outcome packTextTable(const std::vector<std::string>& parameters, std::ostream& out) {
    tables::expectInputKind(parameters[1], tables::InputKind::TextTable,
                            "-packtxt mytranslations.cvs translations.huf");
    auto table = std::make_unique<huf::THufFile>();
    HufCsv::CsvToHuf(*table, parameters[1]);
    table->SaveToFile(parameters[2]);
    writeLines(out, HufCsv::packWarnings(*table));
    return stringsProcessed(table->ids.size());
}

std::string exportPo(const std::vector<std::string>& parameters, bool paired) {
    const po::PoReport report =
        po::makePoFileOnDisk(parameters[1], paired ? std::optional(parameters[2]) : std::nullopt, parameters.back());
    std::string summary = stringsProcessed(report.entries);
    if (!paired) return summary;
    summary.append(kEol).append(tables::countsLine(report.counts));
    if (report.emptyUnpaired > 0) {
        summary.append(kEol).append(std::to_string(report.emptyUnpaired) +
                                    " empty translation entries without a source entry left out");
    }
    if (report.lineBreakMismatches > 0) {
        summary.append(kEol).append(std::to_string(report.lineBreakMismatches) +
                                    " translations differ from their source in a leading or trailing line break;"
                                    " msgfmt -c reports them, see the README");
    }
    return summary;
}

Outcome exportPoTemplate(const std::vector<std::string>& parameters, std::ostream&) {
    return exportPo(parameters, false);
}

// The last parameter is always the output, so a fifth one cannot be ignored
// as the other modes ignore theirs.
Outcome exportPoPairs(const std::vector<std::string>& parameters, std::ostream&) {
    if (parameters.size() > 4) {
        throw huf::HufError("-po takes a source, an optional translation and the output file: too many parameters");
    }
    return exportPo(parameters, true);
}

Outcome packPo(const std::vector<std::string>& parameters, std::ostream& out) {
    const po::PackReport report = po::packPoFile(parameters[1], parameters[2]);
    writeLines(out, report.warnings);
    return stringsProcessed(report.strings) + std::string(kEol) + tables::countsLine(report.counts);
}

// The findings come before the summary; an error among them is exit code 1.
// The translation's progress line comes once the source is read, so that a
// failure to read follows the name of the file it is about.
Outcome checkTranslation(const std::vector<std::string>& parameters, std::ostream& out) {
    const std::string& translationName = parameters[2];
    const check::CheckOutcome outcome = check::checkFiles(
        parameters[1], translationName, [&] { writeLine(out, "Checking " + fileNamePart(translationName) + "..."); },
        [&out](std::string_view line) { writeLine(out, line); });
    std::string summary = check::summaryLine(outcome.counts);
    if (outcome.translationKind == tables::InputKind::Po) {
        summary.append(kEol).append(tables::countsLine(outcome.poCounts));
    }
    return {summary, outcome.counts.errors > 0 ? 1 : 0};
}

Outcome listCharacters(const std::vector<std::string>& parameters, std::ostream&) {
    const check::TableInput table = check::readTable(parameters[1]);
    const check::CharacterList characters = check::listCharacters(table);
    check::writeCharacterList(characters, parameters[2]);
    return check::charactersSummary(table.ids.size(), characters);
}

// A mode: its name on the command line, the word of its progress line (the
// line names the file-name part of the first input), the positions among
// the parameters of the files it reads and of the file it writes, and the
// conversion, which may write lines of its own (the findings of -check) and
// returns the summary and exit code.
struct Mode {
    std::string_view name;
    std::string_view progress;
    std::vector<std::size_t> inputs;
    std::optional<std::size_t> output;
    Outcome (*run)(const std::vector<std::string>& parameters, std::ostream& out);
    // The fewest parameters (the mode's name among them) the row takes: a
    // mode whose parameters name other files by their number has a row per
    // number, the longest first, and the first row that fits runs.
    std::size_t fewestParameters = 3;
};

const std::vector<Mode>& modes() {
    static const std::vector<Mode> table = {
        {"-txt", "Unpacking ", {1}, 2, unpackToTextTable},
        {"-packtxt", "Packing ", {1}, 2, packTextTable},
        {"-po", "Exporting ", {1, 2}, 3, exportPoPairs, 4},
        {"-po", "Exporting ", {1}, 2, exportPoTemplate},
        {"-packpo", "Packing ", {1}, 2, packPo},
        {"-check", "Reading ", {1, 2}, std::nullopt, checkTranslation},
        {"-chars", "Listing the characters of ", {1}, 2, listCharacters},
    };
    return table;
}

// Replacing an input by the output would destroy what is being converted,
// whatever name either was given by (a link, "./a.huf").
void refuseOutputAmongInputs(const Mode& mode, const std::vector<std::string>& parameters) {
    if (!mode.output) return;
    const std::string& output = parameters[*mode.output];
    for (const std::size_t input : mode.inputs) {
        if (platform::sameFile(parameters[input], output)) {
            throw huf::HufError("The output file \"" + output +
                                "\" is the input file itself; give the output another name");
        }
    }
}

// Returns the exit code.
int runConversion(const std::vector<std::string>& parameters, std::ostream& out) {
    for (const Mode& mode : modes()) {
        if (parameters[0] != mode.name || parameters.size() < mode.fewestParameters) continue;
        writeLine(out, std::string(mode.progress) + fileNamePart(parameters[mode.inputs.front()]) + "...");
        refuseOutputAmongInputs(mode, parameters);
        const Outcome outcome = mode.run(parameters, out);
        writeLine(out);
        writeLine(out, outcome.summary);
        return outcome.exitCode;
    }
    return 0;
}

}  // namespace

std::string fileNamePart(std::string_view path) {
    const std::size_t separator = path.find_last_of(platform::directorySeparators());
    return std::string(separator == std::string_view::npos ? path : path.substr(separator + 1));
}

int runDriver(const std::vector<std::string>& parameters, std::string_view executablePath, std::ostream& out) {
    out << banner(fileNamePart(executablePath));
    writeLine(out);
    if (parameters.size() < 3) {
        writeLine(out, "Too few parameters");
        out.flush();
        return 1;
    }
    int exitCode = 0;
    try {
        exitCode = runConversion(parameters, out);
    } catch (const std::bad_alloc&) {
        writeLine(out, "Fatal error!");
        writeLine(out, "Out of memory");
        out.flush();
        return 1;
    } catch (const std::exception& error) {
        writeLine(out, "Fatal error!");
        writeLine(out, error.what());
        out.flush();
        return 1;
    }
    writeLine(out);
    out.flush();
    return exitCode;
}

}  // namespace vellicord

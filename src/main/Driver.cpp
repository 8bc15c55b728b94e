// Everything the user sees on the console is written here, each line ended
// with CR LF on every platform, and every failure below is caught here and
// turned into "Fatal error!", its message and exit code 1.
#include "main/Driver.h"

#include <exception>
#include <memory>
#include <new>

#include "HufCsv/HufCsv.h"
#include "check/CharacterList.h"
#include "check/CheckRun.h"
#include "huf/HufFile.h"
#include "platform/FileSystem.h"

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
    line("  ", programName, " -check translations.huf mytranslations.cvs");
    line("  ", programName, " -chars mytranslations.cvs characters.txt");
    line("");
    return text;
}

void writeLine(std::ostream& out, std::string_view text = {}) {
    out << text << kEol;
}

// Returns the exit code: 1 when -check found an error.
int runConversion(const std::vector<std::string>& parameters, std::ostream& out) {
    const std::string& mode = parameters[0];
    const std::string& input = parameters[1];
    const std::string& output = parameters[2];
    if (mode == "-txt") {
        writeLine(out, "Unpacking " + fileNamePart(input) + "...");
        auto table = std::make_unique<huf::THufFile>();
        HufCsv::HufFileToCsv(*table, input, output);
        writeLine(out);
        writeLine(out, "Done, " + std::to_string(table->ids.size()) + " strings processed");
    }
    if (mode == "-packtxt") {
        writeLine(out, "Packing " + fileNamePart(input) + "...");
        auto table = std::make_unique<huf::THufFile>();
        HufCsv::CsvToHuf(*table, input);
        table->SaveToFile(output);
        writeLine(out);
        writeLine(out, "Done, " + std::to_string(table->ids.size()) + " strings processed");
    }
    if (mode == "-check") {
        // A progress line before each read, so that a failure follows the
        // name of the file it is about.
        writeLine(out, "Reading " + fileNamePart(input) + "...");
        const check::TableInput source = check::readTableInput(input);
        writeLine(out, "Checking " + fileNamePart(output) + "...");
        const check::TableInput translation = check::readTableInput(output);
        const check::CheckCounts counts =
            check::checkTables(source, translation, output, [&out](std::string_view line) { writeLine(out, line); });
        writeLine(out);
        writeLine(out, check::summaryLine(counts));
        return counts.errors > 0 ? 1 : 0;
    }
    if (mode == "-chars") {
        writeLine(out, "Listing the characters of " + fileNamePart(input) + "...");
        const check::TableInput table = check::readTableInput(input);
        const check::CharacterList characters = check::listCharacters(table.texts);
        check::writeCharacterList(characters, output);
        writeLine(out);
        writeLine(out, check::charactersSummary(table.ids.size(), characters));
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

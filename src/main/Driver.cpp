// Everything the user sees on the console is written here, each line ended
// with CR LF on every platform, and every failure below is caught here and
// turned into "Fatal error!", its message and exit code 1.
#include "main/Driver.h"

#include <exception>
#include <memory>
#include <new>

#include "HufCsv/HufCsv.h"
#include "huf/HufError.h"
#include "huf/HufFile.h"
#include "platform/FileSystem.h"
#include "po/MakePo.h"
#include "po/PackPo.h"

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
    line("");
    return text;
}

void writeLine(std::ostream& out, std::string_view text = {}) {
    out << text << kEol;
}

std::string countsLine(const po::PoCounts& counts) {
    std::string text = std::to_string(counts.translated) + " translated, " + std::to_string(counts.fuzzy) + " fuzzy, " +
                       std::to_string(counts.untranslated) + " untranslated";
    if (counts.obsolete > 0) text += ", " + std::to_string(counts.obsolete) + " obsolete";
    return text;
}

// "-po SOURCE OUTPUT" writes a template, "-po SOURCE TRANSLATION OUTPUT" the
// pairs: the last parameter is always the output, so a fifth one cannot be
// ignored as the other modes ignore theirs.
void runPo(const std::vector<std::string>& parameters, std::ostream& out) {
    writeLine(out, "Exporting " + fileNamePart(parameters[1]) + "...");
    if (parameters.size() > 4) {
        throw huf::HufError("-po takes a source, an optional translation and the output file: too many parameters");
    }
    const bool paired = parameters.size() == 4;
    const po::PoReport report =
        po::makePoFileOnDisk(parameters[1], paired ? std::optional(parameters[2]) : std::nullopt, parameters.back());
    writeLine(out);
    writeLine(out, "Done, " + std::to_string(report.entries) + " strings processed");
    if (!paired) return;
    writeLine(out, countsLine(report.counts));
    if (report.emptyUnpaired > 0) {
        writeLine(out,
                  std::to_string(report.emptyUnpaired) + " empty translation entries without a source entry left out");
    }
    if (report.lineBreakMismatches > 0) {
        writeLine(out, std::to_string(report.lineBreakMismatches) +
                           " translations differ from their source in a leading or trailing line break;"
                           " msgfmt -c reports them, see the README");
    }
}

void runConversion(const std::vector<std::string>& parameters, std::ostream& out) {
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
    if (mode == "-po") {
        runPo(parameters, out);
    }
    if (mode == "-packpo") {
        writeLine(out, "Packing " + fileNamePart(input) + "...");
        const po::PackReport report = po::packPoFile(input, output);
        writeLine(out);
        writeLine(out, "Done, " + std::to_string(report.strings) + " strings processed");
        writeLine(out, countsLine(report.counts));
    }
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
    try {
        runConversion(parameters, out);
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
    return 0;
}

}  // namespace vellicord

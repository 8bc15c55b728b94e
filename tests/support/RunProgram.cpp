// What every form of running the converter shares: the command line it
// starts and the banner that every run begins with.
#include "support/RunProgram.h"

#include <cstdlib>

namespace testing_support {

// A launcher named in the environment goes first, and an empty value counts as none. The
// converter's path and the parameters follow.
std::vector<std::string> converterCommand(const std::vector<std::string>& parameters) {
    std::vector<std::string> command;
    if (const char* launcher = std::getenv("VELLICORD_TEST_LAUNCHER"); launcher != nullptr && *launcher != '\0') {
        command.emplace_back(launcher);
    }
    command.push_back(converterPath());
    command.insert(command.end(), parameters.begin(), parameters.end());
    return command;
}

std::string expectedBanner() {
    // Compared byte for byte: every line ends in CR LF, and two empty lines close the banner.
    // VELLICORD_BINARY_NAME must expand to a string literal, so that it joins the neighbouring
    // literals.
    return "\r\n"
           "Vellicord v.0.1 beta [11/30/08]\r\n"
           "Made by the Vellicord team, 2008-2026\r\n"
           "https://vellicord.example.org/\r\n"
           "Contact: team@vellicord.example.org\r\n"
           "\r\n"
           "Usage: \r\n"
           "  " VELLICORD_BINARY_NAME
           " -txt translations.huf mytranslations.cvs\r\n"
           "  " VELLICORD_BINARY_NAME
           " -packtxt mytranslations.cvs translations.huf\r\n"
           "  " VELLICORD_BINARY_NAME
           " -po translations.huf [mytranslations.huf] mytranslations.po\r\n"
           "  " VELLICORD_BINARY_NAME
           " -packpo mytranslations.po translations.huf\r\n"
           "  " VELLICORD_BINARY_NAME
           " -xlsx translations.huf [mytranslations.huf] mytranslations.xlsx\r\n"
           "  " VELLICORD_BINARY_NAME
           " -packxlsx mytranslations.xlsx translations.huf\r\n"
           "  " VELLICORD_BINARY_NAME
           " -json translations.huf [mytranslations.huf] mytranslations.json\r\n"
           "  " VELLICORD_BINARY_NAME
           " -pack mytranslations.po translations.huf\r\n"
           "  " VELLICORD_BINARY_NAME
           " -check translations.huf mytranslations.cvs [more translations]\r\n"
           "  " VELLICORD_BINARY_NAME
           " -chars mytranslations.cvs characters.txt\r\n"
           "\r\n"
           "\r\n";
}

std::string failed(const std::string& progress, const std::string& message) {
    // The progress line is followed by "Fatal error!" and the message, each on its own CR LF line.
    return expectedBanner() + progress + "\r\nFatal error!\r\n" + message + "\r\n";
}

std::string done(const std::string& progress, std::size_t count, const std::string& more) {
    // For example, done("Packing in.cvs...", 2) gives the banner, the progress line, an empty
    // line, "Done, 2 strings processed", then a final CR LF. Any more lines go just before that
    // final CR LF.
    return expectedBanner() + progress + "\r\n\r\nDone, " + std::to_string(count) + " strings processed\r\n" + more +
           "\r\n";
}

}  // namespace testing_support

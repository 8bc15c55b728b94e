// gettext's own tools as oracles for the PO files the converter writes and
// reads. They are found on PATH; where one is missing (or on Windows, where
// the tests run under Wine) the test that needs it is skipped.
#pragma once

#include <cstdlib>
#include <string>

namespace testing_support {

// Whether the tool runs at all.
inline bool haveGettextTool(const std::string& tool) {
#ifdef _WIN32
    (void)tool;
    return false;
#else
    return std::system((tool + " --version >/dev/null 2>&1").c_str()) == 0;
#endif
}

// Runs a shell command line; true when it exits with 0. Its standard error
// is kept in errorsFile so that a failing test can show it.
inline bool runTool(const std::string& commandLine, const std::string& errorsFile) {
    return std::system((commandLine + " 2>'" + errorsFile + "'").c_str()) == 0;
}

}  // namespace testing_support

#define SKIP_WITHOUT_GETTEXT_TOOL(tool) \
    if (!::testing_support::haveGettextTool(tool)) GTEST_SKIP() << tool << " is not installed"

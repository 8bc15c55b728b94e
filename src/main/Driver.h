// The command-line front end: banner, parameter checks, one conversion, the
// summary, and the only place where failures are caught and reported.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace vellicord {

// Runs one conversion; parameters exclude the program's own name. Returns the
// process exit code.
int runDriver(const std::vector<std::string>& parameters, std::string_view executablePath, std::ostream& out);

}  // namespace vellicord

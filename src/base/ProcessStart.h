// What the process starts with, in the converter's own terms: its parameters
// as UTF-8 and a standard output that takes UTF-8, on every system.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace vellicord::platform {

// The parameters after the program's own name. On Windows they come from
// the wide command line, because argv carries them in the ANSI code page,
// which has no letters for most names (a Russian one under a Western code
// page comes as "???????").
std::vector<std::string> commandLineParameters(int argc, char** argv);

// Where the driver's lines go. A file or a pipe receives their bytes
// unchanged, the same on every system (on Windows without the C runtime's
// turning of LF into CR LF). A Windows console is written in UTF-16, so that
// it shows every name right whatever its code page.
std::ostream& standardOutput();

}  // namespace vellicord::platform

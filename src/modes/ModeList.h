// Every command-line mode, in the order the banner lists them. Each mode's
// row lives in its own file (TxtMode.cpp, PackTxtMode.cpp, ...).
#pragma once

#include <vector>

#include "vellicord/modes/Mode.h"

namespace vellicord::modes {

const std::vector<Mode>& allModes();

// The rows of each mode, defined beside the mode's own code.
std::vector<Mode> txtModes();
std::vector<Mode> packTxtModes();
std::vector<Mode> poModes();
std::vector<Mode> packPoModes();
std::vector<Mode> xlsxModes();
std::vector<Mode> jsonModes();
std::vector<Mode> packXlsxModes();
std::vector<Mode> packModes();
std::vector<Mode> checkModes();
std::vector<Mode> charsModes();

}  // namespace vellicord::modes

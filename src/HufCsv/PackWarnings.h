// What a translator is told after a table has been packed, when a text will
// not read back as it was given; each warning is one console line.
#pragma once

#include <string>
#include <vector>

#include "vellicord/huf/HufFile.h"

namespace vellicord::HufCsv {

// The warnings of a table just packed (setStringTable): at most one today,
// for a last text that the spare bits of a very small table lengthen.
std::vector<std::string> packWarnings(const huf::THufFile& packed);

}  // namespace vellicord::HufCsv

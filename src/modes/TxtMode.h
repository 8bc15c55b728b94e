// -txt: a HUF file into its text table, streamed from the file.
#pragma once

#include <string>

#include "huf/HufFile.h"

namespace vellicord::modes {

// Opens a HUF file into table without its texts and writes its text table,
// decoding the entries run by run as the lines go out: the file HufToCsv
// writes after OpenFromFile, without ever holding every text.
void HufFileToCsv(huf::THufFile& table, const std::string& hufName, const std::string& csvName);

}  // namespace vellicord::modes

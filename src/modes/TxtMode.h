// -txt: a HUF file into its text table, streamed from the file.
#pragma once

#include <cstddef>
#include <string>

namespace vellicord::modes {

// Writes a HUF file's text table, decoding the entries run by run as the
// lines go out: the file HufToCsv writes after OpenFromFile, without ever
// holding every text. Returns how many entries it holds.
std::size_t HufFileToCsv(const std::string& hufName, const std::string& csvName);

}  // namespace vellicord::modes

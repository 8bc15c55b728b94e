// -check from the two file names to the findings on the console: reads the
// source and the translation, pairs their entries by id, runs the rules on
// every pair and writes one line per finding, in the form compilers use,
// so that editors and CI logs link it to the file:
//
//   fr.cvs:7: error: id 4711: the translation lacks the placeholder "%s" [printf]
//
// The line is left out for a HUF file. Findings come in the translation's
// entry order; source entries the translation lacks come last, in source
// order, as they have no line of the translation to stand at. A PO file's
// unfinished entries are neither checked nor reported (see TableInput.h);
// a finished one whose msgid is not the source's current text is [stale].
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "vellicord/input/InputKind.h"
#include "vellicord/po/PackTable.h"

namespace vellicord::check {

using LineWriter = std::function<void(std::string_view)>;

struct CheckCounts {
    std::size_t checked = 0;  // pairs the rules ran on
    std::size_t errors = 0;
    std::size_t warnings = 0;
};

struct CheckOutcome {
    CheckCounts counts;
    input::InputKind translationKind = input::InputKind::TextTable;
    model::Counts poCounts;  // of a PO translation
};

// Reads the source and the translation (at once, on two threads) and runs
// the rules on them. A failure to read the source is raised first; once the
// source has been read, sourceRead is called (for the progress line that
// names the translation), then a failure to read the translation is raised,
// and only then are the findings written. So the console tells which file
// failed just as if they had been read one after the other, and a file that
// fails leaves no findings. translationName is the name each finding line
// begins with.
CheckOutcome checkFiles(const std::string& sourceName, const std::string& translationName,
                        const std::function<void()>& sourceRead, const LineWriter& writeLine);

// "Done, 12034 strings checked: 3 errors, 41 warnings"
std::string summaryLine(const CheckCounts& counts);

}  // namespace vellicord::check

// The names a sheet may have, as spreadsheet programs enforce them: 1 to
// 31 characters (UTF-16 code units), none of : \ / ? * [ ] nor a control
// character, no apostrophe first or last, not "History" (Excel's own), and
// unlike every other sheet's name in the workbook, ASCII case aside.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace vellicord::xlsx {

// Whether a name (UTF-8) may name a sheet, taken alone.
bool isSheetName(std::string_view name);

// A name with ASCII letters in lower case, as names are compared.
std::string foldedSheetName(std::string_view name);

// Whether a folded name is one of the names the writer gives its own
// sheets: entries, entries (N), removed.
bool isOwnSheetName(std::string_view folded);

// The names a team's sheets take in a new workbook, one after another:
// each its own where it may have it beside ours and those before, or else
// the name made valid, followed by " (kept)" (" (kept 2)", ...).
class KeptSheetNames {
public:
    std::string take(std::string_view name);

private:
    std::unordered_set<std::string> taken_;  // folded
    // By the base of a renamed sheet, the number of its next " (kept N)".
    std::unordered_map<std::string, std::size_t> next_;
};

}  // namespace vellicord::xlsx

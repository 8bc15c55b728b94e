/*
 * Builds the one list of every mode's rows on first call, moving each rows function's rows in
 * banner order; later calls return that same list.
 */
#include "vellicord/modes/ModeList.h"

namespace vellicord::modes {

const std::vector<Mode>& allModes() {
    static const std::vector<Mode> rows = [] {
        std::vector<Mode> all;
        for (auto rowsOf : {txtModes, packTxtModes, poModes, packPoModes, xlsxModes, packXlsxModes, jsonModes,
                            packModes, checkModes, charsModes}) {
            for (Mode& mode : rowsOf()) all.push_back(std::move(mode));
        }
        return all;
    }();
    return rows;
}

}  // namespace vellicord::modes

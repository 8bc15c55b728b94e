/*
 * Builds the two parameter rows an export mode offers and checks the translation row's count. The
 * first row takes source, translation and output file (at least four parameters counting the mode
 * name) and runs withTranslation. The second takes source and output and runs asTemplate.
 */
#include "vellicord/modes/ExportRows.h"

#include <string>

#include "vellicord/base/Error.h"

namespace vellicord::modes {

std::vector<Mode> exportRows(const ExportMode& mode) {
    const std::vector<input::InputKind> kSources = {input::InputKind::Huf, input::InputKind::TextTable};
    return {
        {.name = mode.name,
         .purpose = mode.purpose,
         .usage = mode.usage,
         .progress = "Exporting ",
         .inputs = {1, 2},
         .reads = kSources,
         .output = 3,
         .writes = mode.writes,
         .run = mode.withTranslation,
         .fewestParameters = 4},
        {.name = mode.name,
         .purpose = "",
         .usage = "",
         .progress = "Exporting ",
         .inputs = {1},
         .reads = kSources,
         .output = 2,
         .writes = mode.writesTemplate,
         .run = mode.asTemplate},
    };
}

void requireOneTranslation(const Parameters& parameters) {
    // That row's fewestParameters is 4, so anything beyond four is a second translation.
    if (parameters.size() > 4) {
        throw Error(parameters[0] +
                    " takes a source, an optional translation and the output file: too many parameters");
    }
}

}  // namespace vellicord::modes

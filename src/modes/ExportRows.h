// The rows every export mode has (-po, -xlsx, -json): SOURCE, an optional
// TRANSLATION, then the file written; a template when the translation is
// left out. Stated once, so that the three take their parameters alike.
#pragma once

#include <string_view>
#include <vector>

#include "vellicord/modes/Mode.h"

namespace vellicord::modes {

struct ExportMode {
    std::string_view name;
    std::string_view purpose;
    std::string_view usage;
    // What it writes with a translation, and as a template.
    input::OutputKind writes;
    input::OutputKind writesTemplate;
    Outcome (*withTranslation)(const Parameters& parameters, const LineWriter& writeLine);
    Outcome (*asTemplate)(const Parameters& parameters, const LineWriter& writeLine);
};

// Both rows, the longer first, as the driver tries them in order.
std::vector<Mode> exportRows(const ExportMode& mode);

// Fails when a translation row was given more than one translation.
void requireOneTranslation(const Parameters& parameters);

}  // namespace vellicord::modes

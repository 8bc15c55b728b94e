// The one table of rule names and severities.
#include "vellicord/modes/check/Finding.h"

namespace vellicord::check {
namespace {

struct RuleInfo {
    std::string_view name;
    Severity severity;
};

// Entries stand in the order of the Rule enumerators. A new rule needs its entry at the same
// position as its enumerator.
constexpr RuleInfo kRules[] = {
    {"printf", Severity::Error},       {"brace", Severity::Error},          {"markup", Severity::Error},
    {"newline-ends", Severity::Error}, {"empty", Severity::Error},          {"ids", Severity::Error},
    {"newlines", Severity::Warning},   {"blanks", Severity::Warning},       {"unchanged", Severity::Warning},
    {"length", Severity::Warning},     {"double-blank", Severity::Warning}, {"stale", Severity::Warning},
};

const RuleInfo& info(Rule rule) {
    // The enumerator's value is its index here: Printf at 0 through Stale at 11.
    return kRules[static_cast<std::size_t>(rule)];
}

}  // namespace

std::string_view ruleName(Rule rule) {
    return info(rule).name;
}

Severity ruleSeverity(Rule rule) {
    return info(rule).severity;
}

}  // namespace vellicord::check

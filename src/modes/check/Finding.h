// What a rule reports about one pair of texts. Every rule has a short,
// stable name that ends each console line ("[printf]"), so that people and
// scripts can grep for one kind of finding and filter out another; the
// names and severities live in one table here, never beside the rules.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vellicord::check {

enum class Rule {
    // errors: the game crashes, garbles a text or shows nothing
    Printf,
    Brace,
    Markup,
    NewlineEnds,
    Empty,
    Ids,
    // warnings: probably a slip, but a translation may have its reasons
    Newlines,
    Blanks,
    Unchanged,
    Length,
    DoubleBlank,
    Stale,
};

enum class Severity { Error, Warning };

std::string_view ruleName(Rule rule);
Severity ruleSeverity(Rule rule);

struct Finding {
    Rule rule;
    std::string message;  // "the translation lacks the placeholder \"%s\""
};

using Findings = std::vector<Finding>;

}  // namespace vellicord::check

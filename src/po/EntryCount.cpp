/*
 * Counts entries and finished translations line by line, reading no escapes and checking no
 * syntax. An entry starts at a msgctxt or msgid line and ends at a blank line, at end of input, or
 * at a comment or keyword after its msgstr. finish counts it only if it had a context or a
 * non-empty msgid, so a header without context is left out. Lines starting with "#~" are comments,
 * so obsolete entries never start one.
 */
#include "vellicord/po/EntryCount.h"

namespace vellicord::po {
namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// Whether a quoted string on the line holds anything: `"" ` holds nothing.
bool holdsText(std::string_view line) {
    const std::size_t open = line.find('"');
    // A line whose only quote is its last character also counts as holding nothing.
    return open != std::string_view::npos && open + 1 < line.size() && line[open + 1] != '"';
}

struct Entry {
    bool started = false;
    bool context = false;
    bool fuzzy = false;
    bool msgid = false;
    bool msgstr = false;
};

}  // namespace

EntryCount countEntries(std::string_view content) {
    EntryCount count;
    Entry entry;
    // Which string a continuation line ("...") belongs to.
    enum class Part { None, Msgid, Msgstr } part = Part::None;
    bool afterMsgstr = false;
    const auto finish = [&] {
        if (entry.started && (entry.context || entry.msgid)) {
            ++count.entries;
            // A fuzzy entry counts as an entry but not as a translation.
            if (entry.msgstr && !entry.fuzzy) ++count.translations;
        }
        entry = {};
        afterMsgstr = false;
    };
    while (!content.empty()) {
        const std::size_t end = content.find('\n');
        std::string_view line = content.substr(0, end);
        content.remove_prefix(end == std::string_view::npos ? content.size() : end + 1);
        while (!line.empty() && isBlank(line.front())) line.remove_prefix(1);
        // A lone "\r" is the blank line of a CR LF file.
        if (line.empty() || line == "\r") {
            finish();
            part = Part::None;
            continue;
        }
        if (line.starts_with("#")) {
            // A comment after msgstr opens the next entry, so the finished one is counted before
            // the flag is taken.
            if (afterMsgstr) finish();
            if (line.starts_with("#,") && line.find("fuzzy") != std::string_view::npos) entry.fuzzy = true;
            part = Part::None;
            continue;
        }
        // msgid_plural matches neither form and is ignored, while msgstr[0] is taken below as a
        // msgstr.
        if (line.starts_with("msgctxt") || line.starts_with("msgid ") || line.starts_with("msgid\"")) {
            if (afterMsgstr) finish();
            entry.started = true;
            if (line.starts_with("msgctxt")) {
                entry.context = true;
                // The context's text is not looked at, and its continuation lines belong to no
                // part.
                part = Part::None;
            } else {
                entry.msgid = holdsText(line);
                part = Part::Msgid;
            }
        } else if (line.starts_with("msgstr")) {
            entry.msgstr = holdsText(line);
            part = Part::Msgstr;
            afterMsgstr = true;
        } else if (line.starts_with("\"") && holdsText(line)) {
            if (part == Part::Msgid) entry.msgid = true;
            if (part == Part::Msgstr) entry.msgstr = true;
        }
    }
    // Counts the last entry, which no blank line may have closed.
    finish();
    return count;
}

}  // namespace vellicord::po

// The rules of -check on pairs of texts: for each rule the slips it must
// find, with the exact message, and the near misses that must stay quiet
// (a rule that cries wolf gets ignored).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vellicord/modes/CharsMode.h"
#include "vellicord/modes/check/PairCheck.h"

using namespace vellicord;

namespace {

// An empty findings list means the pair must stay quiet.
struct Case {
    std::u16string source;
    std::u16string translation;
    std::vector<std::string> findings;  // "message [rule]", in order
};

// Renders each finding the way the console prints it, but without FILE:LINE, error or warning, or
// id. The order is kept as checkPair gives it.
std::vector<std::string> run(const Case& c) {
    check::Findings findings;
    check::checkPair(c.source, c.translation, findings);
    std::vector<std::string> lines;
    for (const check::Finding& finding : findings) {
        lines.push_back(finding.message + " [" + std::string(check::ruleName(finding.rule)) + "]");
    }
    return lines;
}

void expectAll(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        // The source is narrowed unit by unit, only to label a failure.
        EXPECT_EQ(run(c), c.findings) << "source: " << std::string(c.source.begin(), c.source.end());
    }
}

TEST(CheckRules, Printf) {
    // Placeholders are compared as multisets, so two missing "%d" give one finding with "(2
    // times)". Width and precision may change, but "*", the length modifier and a "%(name)" may
    // not. "%i" matches "%d". Plain placeholders are matched in turn, numbered ones by argument
    // number, and mixing the two is allowed. "%%", a percent sign before a blank or full stop, and
    // the date line stay quiet, but "100%s" is flagged.
    expectAll({
        {u"Hello %s", u"Hallo %s", {}},
        {u"Hello %s", u"Hallo", {R"(the translation lacks the placeholder "%s" [printf])"}},
        {u"%d items", u"%d %d Dinge", {R"(the translation has the placeholder "%d" that the source lacks [printf])"}},
        {u"%d of %d", u"von", {R"(the translation lacks the placeholder "%d" (2 times) [printf])"}},
        {u"%s",
         u"%d",
         {R"(the translation lacks the placeholder "%s" [printf])",
          R"(the translation has the placeholder "%d" that the source lacks [printf])"}},
        // Width and precision are the translator's; the length modifier is not.
        {u"%5.2f km", u"%.1f km", {}},
        {u"%lld",
         u"%d",
         {R"(the translation lacks the placeholder "%lld" [printf])",
          R"(the translation has the placeholder "%d" that the source lacks [printf])"}},
        {u"%i", u"%d", {}},
        {u"%*d",
         u"%d",
         {R"(the translation lacks the placeholder "%*d" [printf])",
          R"(the translation has the placeholder "%d" that the source lacks [printf])"}},
        // Plain forms are handed their arguments in turn.
        {u"%s has %d",
         u"%d hat %s",
         {R"(the translation has "%d" where the source has "%s"; to reorder the placeholders, number them ("%1$s", "%2$d") [printf])"}},
        {u"%s has %d", u"%2$d hat %1$s", {}},
        {u"%1$s has %2$d", u"%2$d: %1$s", {}},
        {u"%1$s has %2$d",
         u"%2$s: %1$s",
         {R"(the translation has "%2$s" for argument 2 where the source has "%2$d" [printf])"}},
        {u"%s has %d", u"%1$s hat", {R"(the translation lacks the placeholder "%d" [printf])"}},
        {u"%(count)d files", u"%(count)d Dateien", {}},
        {u"%(count)d files",
         u"%(anzahl)d Dateien",
         {R"(the translation lacks the placeholder "%(count)d" [printf])",
          R"(the translation has the placeholder "%(anzahl)d" that the source lacks [printf])"}},
        // Near misses: literals, prose percentages, other format languages.
        {u"100%% done", u"100 %% fertig", {}},
        {u"100% of", u"100 % von", {}},
        {u"50%.", u"50 %.", {}},
        {u"Invalid %-encoding", u"Ung\u00FCltige %-Kodierung", {}},
        {u"%a %b %e %H:%M:%S %Y", u"%A, %d. %B %Y %T", {}},
        {u"100%", u"100%s", {R"(the translation has the placeholder "%s" that the source lacks [printf])"}},
    });
}

TEST(CheckRules, Braces) {
    // Numbered braces may be reordered and their format or alignment part may change, but a lost
    // or renamed name is flagged. Empty braces count like any placeholder, and an empty
    // translation gives only the empty finding. Doubled braces, "${...}", "\x{...}", an ellipsis
    // and blanks inside braces are not placeholders.
    expectAll({
        {u"{0} of {1}", u"{1} von {0}", {}},
        {u"{0} of {1}", u"{0} von", {R"(the translation lacks the placeholder "{1}" [brace])"}},
        {u"{name} won",
         u"{nom} a gagn\u00E9",
         {R"(the translation lacks the placeholder "{name}" [brace])",
          R"(the translation has the placeholder "{nom}" that the source lacks [brace])"}},
        {u"Cost: {0:N2}", u"Kosten: {0:N0}", {}},
        {u"{0,-8}|", u"{0,8}|", {}},
        {u"{}", u"", {R"(the translation is empty [empty])"}},
        {u"{} and {}", u"{}", {R"(the translation lacks the placeholder "{}" [brace])"}},
        // Near misses: literal braces, shell and regex syntax, prose.
        {u"{{0}}", u"{{1}}", {}},
        {u"Use ${HOME}", u"Nutze ${HEIM}", {}},
        {u"\\x{41}", u"\\x{ZAHL}", {}},
        {u"{...} at start", u"{\u2026} am Anfang", {}},
        {u"{ a }", u"{ b }", {}},
    });
}

TEST(CheckRules, Markup) {
    // Attribute values may differ, and tag names compare regardless of case. "</ b>" with a blank
    // is not a closing tag. Crossed nesting is reported at the tag that closes the wrong one.
    // "<br>" matches "<br/>" one way, but a missing "<br/>" is flagged. Square-bracket tags follow
    // the same rules. Comparisons, usage lines, links and bracketed options stay quiet.
    expectAll({
        {u"<b>Bold</b>", u"<b>Fett</b>", {}},
        {u"<color=red>Hot</color>", u"<color=#FF0000>Hei\u00DF</color>", {}},
        {u"<b>Bold</b>", u"<b>Fett", {R"(the translation lacks the tag "</b>" [markup])"}},
        {u"<b>Bold</b>", u"<b>Fett</ b>", {R"(the translation lacks the tag "</b>" [markup])"}},
        {u"<b>Bold</b>",
         u"<b>Fett<b>",
         {R"(the translation lacks the tag "</b>" [markup])",
          R"(the translation has the tag "<b>" that the source lacks [markup])"}},
        {u"<b><i>x</i></b>", u"<b><i>x</b></i>", {R"(the translation's tag "</b>" closes "<i>" [markup])"}},
        {u"[b]Bold[/b]", u"[b]Fett", {R"(the translation lacks the tag "[/b]" [markup])"}},
        {u"[color=red]Hot[/color]", u"[color=blue]Hei\u00DF[/color]", {}},
        {u"Line<br>break", u"Zeile<br/>umbruch", {}},
        {u"Line<br/>break", u"Zeilenumbruch", {R"(the translation lacks the tag "<br/>" [markup])"}},
        {u"<B>x</B>", u"<b>x</b>", {}},
        // Near misses: comparisons, usage lines, links and lone brackets.
        {u"a < b", u"a > b", {}},
        {u"Usage: copy <file>", u"Aufruf: copy <Datei>", {}},
        {u"See <https://example.org/>", u"Siehe <https://example.org/de/>", {}},
        {u"Options: [OPTION]", u"Optionen: [OPTION]...", {}},
        {u"Target[/prefix]", u"Ziel[/Pr\u00E4fix]", {}},
        {u"[OPTION] [FILE]", u"[OPTION]", {}},
    });
}

TEST(CheckRules, LineBreaksAndBlanks) {
    // CR LF, LF and lone CR each count as one line break. "Eins\r\nzwei\rdrei" has 2, and an
    // ending CR LF matches an ending LF. Extra breaks at an end that both texts already share stay
    // quiet. A no-break space counts as a trailing blank. A doubled blank is flagged only when the
    // source has none, and never right after a line break.
    expectAll({
        {u"Line\n", u"Zeile", {"the source ends with a line break and the translation does not [newline-ends]"}},
        {u"Line", u"\nZeile", {"the translation begins with a line break and the source does not [newline-ends]"}},
        {u"Line\r\n", u"Zeile\n", {}},
        {u"One\nTwo", u"Eins Zwei", {"the translation has 0 line breaks inside, the source 1 [newlines]"}},
        {u"One two", u"Eins\r\nzwei\rdrei", {"the translation has 2 line breaks inside, the source 0 [newlines]"}},
        {u"\nOne\n", u"\n\nEins\n", {}},
        {u"Name: ", u"Name:", {"the source ends with a blank and the translation does not [blanks]"}},
        {u"x", u" y", {"the translation begins with a blank and the source does not [blanks]"}},
        {u"Total: ", u"Gesamt:\u00A0", {}},
        {u"Two words",
         u"Zwei  W\u00F6rter",
         {"the translation has two blanks in a row and the source does not [double-blank]"}},
        {u"A.  B", u"A.  B  C", {}},
        // Indentation after a line break is layout, not a doubled blank.
        {u"Usage:\n  -a", u"Aufruf:\n  -a", {}},
        {u"Usage:\n-a all", u"Aufruf:\n  -a alle", {}},
    });
}

// The characters that decide which rules run are looked for eight code
// units at a time: they must be found in any place of a long text, the
// first and last unit of a block of eight, a pair of blanks across two
// blocks, and the units after the last whole block.
TEST(CheckRules, RuleCharactersAnywhereInLongTexts) {
    // 23 units: the blocks 0 to 7 and 8 to 15, then a tail of 16 to 22. Pairs at 7 and 8 or 15 and
    // 16 straddle a boundary; 20 falls in the tail.
    const std::u16string filler(23, u'x');
    for (const std::size_t at : {1u, 6u, 7u, 8u, 15u, 16u, 20u}) {
        std::u16string withBlanks = filler;
        withBlanks[at] = u' ';
        withBlanks.insert(at + 1, 1, u' ');
        const std::u16string source = filler + u" " + filler;
        EXPECT_EQ(run({source, withBlanks, {}}).back(),
                  "the translation has two blanks in a row and the source does not [double-blank]")
            << at;
        std::u16string withPercent = filler;
        // The printf finding is an error, so it comes first and front() is checked.
        withPercent.insert(at, u"%d");
        EXPECT_EQ(run({filler, withPercent, {}}).front(),
                  "the translation has the placeholder \"%d\" that the source lacks [printf]")
            << at;
        std::u16string withBreak = filler;
        withBreak.insert(at + 1, 1, u'\n');
        // Other findings may come first, so only the last one is compared.
        EXPECT_EQ(run({filler, withBreak, {}}).back(),
                  "the translation has 1 line break inside, the source 0 [newlines]")
            << at;
    }
    // Blanks that never meet, each at the end of a block of eight.
    std::u16string apart = filler;
    // Each blank is the last unit of its block, and with a single x between them they never touch.
    // No rule may fire at all.
    apart[7] = apart[15] = u' ';
    EXPECT_TRUE(run({filler, apart, {}}).empty());
}

TEST(CheckRules, EmptyUnchangedAndLength) {
    // An empty translation gives only the empty finding, and two empty texts give none. Identical
    // text of several words, including a CJK phrase, is flagged. Single words, a two-word name,
    // codes, identifiers and placeholder-only text are not. With a 30-unit source, 75 characters
    // pass and 76 are flagged. 20 to 55 and 4 to 18 pass, but 12 to 40 is flagged. The 16 emoji
    // count as 16 characters, not 32 units.
    expectAll({
        {u"Save", u"", {"the translation is empty [empty]"}},
        // An empty translation says nothing more about placeholders.
        {u"%s saved\n", u"", {"the translation is empty [empty]"}},
        {u"", u"", {}},
        {u"Press any key", u"Press any key", {"the translation is the same as the source [unchanged]"}},
        {u"\u6587\u4EF6\u672A\u627E\u5230",
         u"\u6587\u4EF6\u672A\u627E\u5230",
         {"the translation is the same as the source [unchanged]"}},
        // Names, codes, single words and numbers stay the same in every language.
        {u"OK", u"OK", {}},
        {u"Email", u"Email", {}},
        {u"Kaveh Ghazi", u"Kaveh Ghazi", {}},
        {u"Zamboanga del Sur", u"Zamboanga del Sur", {}},
        {u"Canon EF 28mm f/2.8", u"Canon EF 28mm f/2.8", {}},
        {u"type_name value", u"type_name value", {}},
        {u"%s: %s", u"%s: %s", {}},
        {u"Lens F Stops",
         u"Bloqueo de la apertura (F) del diafragma",
         {"the translation has 40 characters, the source 12 [length]"}},
        {u"Home", u"Asmeninis aplankas", {}},
        {std::u16string(30, u'a'),
         std::u16string(76, u'b'),
         {"the translation has 76 characters, the source 30 [length]"}},
        {std::u16string(30, u'a'), std::u16string(75, u'b'), {}},
        {std::u16string(20, u'a'), std::u16string(55, u'b'), {}},
        // A surrogate pair is one character.
        {u"Emoji",
         u"\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600"
         u"\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600",
         {}},
    });
}

TEST(CheckRules, ErrorsComeBeforeWarnings) {
    // The two printf errors come before both warnings, whatever order the rules apply in.
    expectAll({{u"%s\n",
                u" %d",
                {R"(the translation lacks the placeholder "%s" [printf])",
                 R"(the translation has the placeholder "%d" that the source lacks [printf])",
                 "the source ends with a line break and the translation does not [newline-ends]",
                 "the translation begins with a blank and the source does not [blanks]"}}});
}

TEST(CheckCharacters, CodePointsInOrderWithoutControlsAndWhiteSpace) {
    // Controls are left out (TAB, CR, LF, U+0085, U+0001, U+007F), and so is white space (the
    // blank, U+00A0, U+3000). U+200B is kept. Pairs join into one code point, and the lone U+D800
    // is counted as unpaired and left out. Duplicates such as "a" and U+1F600 appear once, sorted
    // by code point. Three of the six are above U+007F.
    const huf::WideStringArray texts{u"b a\t\r\n\u0085\u00A0\u3000", u"\U0001F600\u00E9\u0001\u007F\u200B", u"\xD800x",
                                     u"a\U0001F600"};
    const check::CharacterList list = check::listCharacters(texts);
    EXPECT_EQ(list.characters, (std::vector<char32_t>{U'a', U'b', U'x', 0xE9, 0x200B, 0x1F600}));
    EXPECT_EQ(list.unpairedSurrogates, 1u);
    EXPECT_EQ(check::formatCharacterList(list), "abx\xC3\xA9\xE2\x80\x8B\xF0\x9F\x98\x80\n");
    EXPECT_EQ(check::charactersSummary(4, list),
              "Done, 4 strings processed: 6 characters, 3 of them outside ASCII; 1 unpaired surrogate left out");
}

TEST(CheckCharacters, LinesOfSixtyFour) {
    std::u16string text;
    // 130 consecutive CJK code points from U+4E00, each three bytes in UTF-8, so a line's byte
    // count divided by 3 gives its characters: 64, 64 and 2.
    for (char16_t c = 0x4E00; c < 0x4E00 + 130; ++c) text += c;
    const std::string listed = check::formatCharacterList(check::listCharacters(huf::WideStringArray{text}));
    std::vector<std::size_t> lineLengths;
    // Only text before each '\n' is counted, so this also needs the last line to end in '\n'.
    for (std::size_t start = 0, end; (end = listed.find('\n', start)) != std::string::npos; start = end + 1) {
        lineLengths.push_back((end - start) / 3);
    }
    EXPECT_EQ(lineLengths, (std::vector<std::size_t>{64, 64, 2}));
    // An empty list formats to an empty string, with no line end.
    EXPECT_EQ(check::formatCharacterList({}), "");
}

}  // namespace

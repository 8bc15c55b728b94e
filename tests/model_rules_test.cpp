// The model's small rules that every format's update leans on: when a
// source counts as changed, what a change does to a translation, and how a
// context names an entry.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "vellicord/model/Context.h"
#include "vellicord/model/SourceChange.h"

using namespace vellicord::model;

TEST(ModelSourceChange, LineBreaksCompareAsLineBreaks) {
    struct Case {
        std::u16string earlier, now;
        bool changed;
    };
    for (const Case& c : std::vector<Case>{
             {u"a\r\nb", u"a\nb", false},  // a spreadsheet's save
             {u"a\nb", u"a\r\nb", false},
             {u"a\r\nb\r\n", u"a\nb\n", false},
             {u"a\rb", u"a\nb", true},  // CR alone is a character of its own
             {u"a\r\n", u"a", true},
             {u"", u"\r\n", true},
             {u"same", u"same", false},
             {u"one", u"two", true},
         }) {
        EXPECT_EQ(sourceChanged(c.earlier, c.now), c.changed);
    }
}

TEST(ModelSourceChange, CarryOverKeepsWhatTheTranslationWasMadeFor) {
    // Unchanged: the state stays, and a review keeps the text it names.
    EXPECT_FALSE(carryOver(EntryState::Translated, false, false).needsReview);
    EXPECT_EQ(carryOver(EntryState::NeedsReview, true, false).previous, PreviousSource::EarlierPrevious);
    // Changed: review beside the source the translation was made for.
    EXPECT_EQ(carryOver(EntryState::Translated, false, true).previous, PreviousSource::EarlierSource);
    EXPECT_EQ(carryOver(EntryState::NeedsReview, true, true).previous, PreviousSource::EarlierPrevious);
    EXPECT_TRUE(carryOver(EntryState::NeedsReview, false, true).needsReview);
    // No translation is never "needs review".
    EXPECT_FALSE(carryOver(EntryState::Untranslated, false, true).needsReview);
}

TEST(ModelContext, NamesAndReadsTheKthEntryOfAnId) {
    std::string scratch;
    EXPECT_EQ(context(42, 1, scratch), "42");
    EXPECT_EQ(context(4294967295u, 3, scratch), "4294967295 (3)");
    struct Case {
        std::string text;
        std::optional<std::pair<std::uint32_t, std::uint32_t>> name;
    };
    for (const Case& c : std::vector<Case>{{"42", {{42, 1}}},
                                           {"42 (2)", {{42, 2}}},
                                           {"42 (1)", {{42, 1}}},
                                           {"42 (0)", std::nullopt},
                                           {"42 (x)", std::nullopt},
                                           {"42 (2", std::nullopt},
                                           {"42x", std::nullopt},
                                           {"4294967296", std::nullopt},
                                           {"", std::nullopt},
                                           {"-1", std::nullopt}}) {
        SCOPED_TRACE(c.text);
        const std::optional<ContextName> name = parseContext(c.text);
        ASSERT_EQ(name.has_value(), c.name.has_value());
        if (name) {
            EXPECT_EQ(std::make_pair(name->id, name->k), *c.name);
        }
    }
}

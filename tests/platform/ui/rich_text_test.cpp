// Rich-text runs: the strike-through spans the quests write, and what happens to tags that are not tags.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/rich_text.h"
#include "platform/ui/text.h"

namespace pl {
namespace {

// Runs written compactly: text, then flags: 'b' bold, 'i' italic, 's' strike; "#rrggbb" colour.
struct ExpectedRun {
    std::string text;
    // Flags stand in the order Describe appends them, b, i, s, then the colour, so bold red is
    // "b#ff0000". An empty string means no flag and no colour.
    std::string style;
};

// The name becomes part of the generated test's name, so it must be unique in the table and hold
// no spaces or punctuation.
struct RichCase {
    const char* name;
    std::string input;
    std::vector<ExpectedRun> expect;
};

std::string Describe(const TextRun& r) {
    std::string s;
    if (r.bold) s += 'b';
    if (r.italic) s += 'i';
    if (r.strikethrough) s += 's';
    if (r.color) {
        char buf[16];
        // The cast truncates, so adding 0.5 rounds to the nearest step: a channel of 1.0 gives
        // 255.5, then 255, printed as ff.
        std::snprintf(buf, sizeof buf, "#%02x%02x%02x", static_cast<int>(r.color->r * 255.f + 0.5f),
                      static_cast<int>(r.color->g * 255.f + 0.5f), static_cast<int>(r.color->b * 255.f + 0.5f));
        s += buf;
    }
    return s;
}

class RichTable : public testing::TestWithParam<RichCase> {};

TEST_P(RichTable, SplitsIntoStyledRuns) {
    const RichCase& c = GetParam();
    const std::vector<TextRun> runs = RichText::Parse(c.input);
    // A fatal check, because the loop below indexes c.expect by the size of runs and would read
    // past its end if Parse returned more runs than expected.
    ASSERT_EQ(runs.size(), c.expect.size());
    for (std::size_t i = 0; i < runs.size(); ++i) {
        EXPECT_EQ(runs[i].text, c.expect[i].text) << "run " << i;
        EXPECT_EQ(Describe(runs[i]), c.expect[i].style) << "run " << i;
    }
}

// Runs are split by style, not by tag: in NoParseKeepsTagsAsText the "a" and the protected
// "<s>x</s>" are both bold and come back as one run. The last case feeds Literal a text that
// itself holds noparse tags, which must not end its protection early.
INSTANTIATE_TEST_SUITE_P(
    UI, RichTable,
    testing::Values(RichCase{"StrikeThenPlain", "<s>Quest</s> done", {{"Quest", "s"}, {" done", ""}}},
                    RichCase{"WholeTextStruck", "<s>Ride 500m</s>", {{"Ride 500m", "s"}}},
                    RichCase{"PlainTextOneRun", "Day 3", {{"Day 3", ""}}},
                    RichCase{"NestedBoldInsideColor",
                             "<color=#ff0000>a<b>b</b></color>c",
                             {{"a", "#ff0000"}, {"b", "b#ff0000"}, {"c", ""}}},
                    RichCase{"UnclosedRunsToEnd", "x<b>y", {{"x", ""}, {"y", "b"}}},
                    RichCase{"StrayCloseStaysLiteral", "a</s>b", {{"a</s>b", ""}}},
                    RichCase{"UnknownTagStaysLiteral", "<q>hi</q>", {{"<q>hi</q>", ""}}},
                    RichCase{"BadColourStaysLiteral", "<color=#zz0000>x</color>", {{"<color=#zz0000>x</color>", ""}}},
                    RichCase{"LessThanSignIsText", "1 < 2 <s>x</s>", {{"1 < 2 ", ""}, {"x", "s"}}},
                    RichCase{"EmptySpanVanishes", "<s></s>ok", {{"ok", ""}}},
                    RichCase{"NoParseKeepsTagsAsText", "<b>a<noparse><s>x</s></noparse></b>", {{"a<s>x</s>", "b"}}},
                    RichCase{"NoParseRunsToTheEnd", "<NOPARSE><b>x", {{"<b>x", ""}}},
                    RichCase{"LiteralOfMarkupIsText",
                             RichText::Literal("<size=200><color=red>Big</noparse><noparse></color>"),
                             {{"<size=200><color=red>Big</noparse><noparse></color>", ""}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UIText, PlainTextAndRichTextSwitch) {
    Text t;
    t.text = "<s>Quest</s> done";
    EXPECT_EQ(t.plainText(), "Quest done");
    // Flag and text change on the same object between calls to Runs(), so a result kept from an
    // earlier call would fail the checks below.
    t.richText = false;
    ASSERT_EQ(t.Runs().size(), 1u);
    EXPECT_EQ(t.Runs()[0].text, "<s>Quest</s> done");
    t.richText = true;
    t.text = "<b>x</b>";
    ASSERT_EQ(t.Runs().size(), 1u);
    EXPECT_TRUE(t.Runs()[0].bold);
}

}  // namespace
}  // namespace pl

// The combo box's data without windows: inserting (at an index, at the end,
// sorted), deleting with the selection, highlight and first row following,
// the single selection, searching, scrolling, and the entry field's edits.
#include "pm/controls/combobox_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace os2::controls {
namespace {

std::vector<std::string> texts(const ComboModel& m) {
    std::vector<std::string> out;
    for (size_t i = 0; i < m.count(); ++i) out.push_back(m.text(LONG(i)));
    return out;
}

ComboModel drives() {
    ComboModel m;
    for (const char* d : {"C:", "D:", "E:", "F:"}) m.insert(LIT_END, d);
    return m;
}

TEST(ComboModel, InsertWhereAsked) {
    struct Case {
        std::vector<std::pair<LONG, const char*>> inserts;
        std::vector<LONG> indexes;
        std::vector<std::string> items;
    } cases[] = {
        {{{LIT_END, "C:"}, {LIT_END, "D:"}, {LIT_END, "E:"}}, {0, 1, 2}, {"C:", "D:", "E:"}},
        {{{LIT_END, "b"}, {0, "a"}, {1, "ab"}, {9, "z"}}, {0, 0, 1, 3}, {"a", "ab", "b", "z"}},
        {{{LIT_SORTASCENDING, "b"},
          {LIT_SORTASCENDING, "A"},
          {LIT_SORTASCENDING, "c"},
          {LIT_SORTASCENDING, "a"}},
         {0, 0, 2, 1},
         {"A", "a", "b", "c"}},  // case-blind, equal ones after the earlier
        {{{LIT_SORTDESCENDING, "b"}, {LIT_SORTDESCENDING, "c"}, {LIT_SORTDESCENDING, "a"}},
         {0, 0, 2},
         {"c", "b", "a"}},
    };
    for (const Case& c : cases) {
        ComboModel m;
        std::vector<LONG> got;
        for (auto& [where, text] : c.inserts) got.push_back(m.insert(where, text));
        EXPECT_EQ(got, c.indexes);
        EXPECT_EQ(texts(m), c.items);
    }
}

TEST(ComboModel, TheSelectionHighlightAndTopFollowTheirItems) {
    ComboModel m = drives();
    ASSERT_TRUE(m.select(2, true));  // E:
    m.setHot(3);                     // F:
    m.setTop(1, 2);
    m.insert(0, "A:");
    EXPECT_EQ(m.selected(), 3);
    EXPECT_EQ(m.hot(), 4);
    EXPECT_EQ(m.erase(0), 4);  // A: again
    EXPECT_EQ(m.selected(), 2);
    EXPECT_EQ(m.erase(3), 3);  // F:, the highlight's
    EXPECT_EQ(m.hot(), LIT_NONE);
    EXPECT_EQ(m.selected(), 2);
    EXPECT_EQ(m.erase(2), 2);  // E:, the selection's
    EXPECT_EQ(m.selected(), LIT_NONE);
    EXPECT_EQ(m.erase(7), LIT_ERROR);
    EXPECT_EQ(m.erase(-1), LIT_ERROR);
    EXPECT_EQ(texts(m), (std::vector<std::string>{"C:", "D:"}));
    m.clear();
    EXPECT_EQ(m.count(), 0u);
    EXPECT_EQ(m.selected(), LIT_NONE);
    EXPECT_EQ(m.top(), 0);
}

TEST(ComboModel, OneSelectionAndTheQueryAfterAnItem) {
    ComboModel m = drives();
    EXPECT_EQ(m.selectionAfter(LIT_FIRST), LIT_NONE);  // nothing preselected
    EXPECT_TRUE(m.select(1, true));
    EXPECT_TRUE(m.select(3, true));  // one at a time
    struct Case {
        LONG after, expected;
    } cases[] = {{LIT_FIRST, 3}, {0, 3}, {2, 3}, {3, LIT_NONE}, {5, LIT_NONE}};
    for (const Case& c : cases) EXPECT_EQ(m.selectionAfter(c.after), c.expected) << c.after;
    EXPECT_TRUE(m.select(1, false));  // not the selected one: no change
    EXPECT_EQ(m.selected(), 3);
    EXPECT_FALSE(m.select(4, true));
    EXPECT_FALSE(m.select(-2, true));
    EXPECT_EQ(m.selected(), 3);
    EXPECT_TRUE(m.select(3, false));
    EXPECT_EQ(m.selected(), LIT_NONE);
    EXPECT_TRUE(m.select(2, true));
    EXPECT_TRUE(m.select(LIT_NONE, false));
    EXPECT_EQ(m.selected(), LIT_NONE);
}

TEST(ComboModel, StepsKeptWithinTheList) {
    ComboModel m = drives();
    struct Case {
        LONG from, by, expected;
    } cases[] = {{LIT_NONE, 1, 0}, {LIT_NONE, -1, 3}, {0, 1, 1}, {0, -1, 0},
                 {2, 7, 3},        {3, -7, 0},        {1, 0, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(m.step(c.from, c.by), c.expected) << c.from << " " << c.by;
    EXPECT_EQ(ComboModel().step(LIT_NONE, 1), LIT_NONE);
}

TEST(ComboModel, SearchFromAnItemRoundTheEnd) {
    ComboModel m;
    for (const char* t : {"Alpha", "beta", "Bravo", "alpine", "Beta"}) m.insert(LIT_END, t);
    struct Case {
        ULONG flags;
        LONG start;
        const char* text;
        LONG expected;
    } cases[] = {
        {0, LIT_FIRST, "beta", 1},  // a whole item, case-blind
        {LSS_CASESENSITIVE, LIT_FIRST, "Beta", 4},
        {0, 1, "beta", 4},  // after item 1
        {0, 4, "beta", 1},  // round the end
        {LSS_PREFIX, LIT_FIRST, "al", 0},
        {LSS_PREFIX, 0, "al", 3},
        {LSS_PREFIX, 3, "b", 4},
        {LSS_PREFIX | LSS_CASESENSITIVE, LIT_FIRST, "B", 2},
        {LSS_SUBSTRING, LIT_FIRST, "AV", 2},
        {LSS_SUBSTRING, LIT_FIRST, "x", LIT_NONE},
        {0, LIT_FIRST, "bet", LIT_NONE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m.search(c.flags, c.start, c.text), c.expected) << c.text << " " << c.start;
    EXPECT_EQ(ComboModel().search(LSS_PREFIX, LIT_FIRST, "a"), LIT_NONE);
}

TEST(ComboModel, RowsShownFollowTheItemAsked) {
    ComboModel m;
    for (int i = 0; i < 20; ++i) m.insert(LIT_END, std::to_string(i));
    struct Case {
        LONG top;   // before
        LONG show;  // the item to show; -1: none, just keep within range
        size_t rows;
        LONG expected;
    } cases[] = {
        {0, 5, 8, 0},     // already shown
        {0, 8, 8, 1},     // one past the last row: one row on
        {0, 19, 8, 12},   // the last item: the last page
        {12, 3, 8, 3},    // above: it becomes the first row
        {15, -1, 8, 12},  // too far: back to the last page
        {5, -1, 30, 0},   // all fit
        {4, 7, 1, 7},
    };
    for (const Case& c : cases) {
        m.setTop(0, 1);
        m.setTop(c.top, 1);
        m.showItem(c.show, c.rows);
        EXPECT_EQ(m.top(), c.expected) << c.top << " " << c.show << " " << c.rows;
    }
}

TEST(EntryText, EditsWithinTheLimit) {
    EntryText e;
    e.setLimit(5);
    e.set("abcdefg");
    EXPECT_EQ(e.text(), "abcde");  // cut to the limit
    EXPECT_EQ(e.selFirst(), 0u);   // all of it selected, the caret at its end
    EXPECT_EQ(e.selLast(), 5u);
    EXPECT_TRUE(e.takeChanged());
    EXPECT_FALSE(e.takeChanged());

    EXPECT_TRUE(e.type('x'));  // replaces the selection
    EXPECT_EQ(e.text(), "x");
    for (char c : std::string("yzuv")) EXPECT_TRUE(e.type(c));
    EXPECT_FALSE(e.type('w'));  // full
    EXPECT_EQ(e.text(), "xyzuv");
    e.moveTo(2, false);
    e.moveTo(4, true);  // "zu" selected
    EXPECT_EQ(e.selFirst(), 2u);
    EXPECT_EQ(e.selLast(), 4u);
    EXPECT_TRUE(e.type('Q'));  // the selection makes room
    EXPECT_EQ(e.text(), "xyQv");
    EXPECT_EQ(e.caret(), 3u);
    EXPECT_TRUE(e.eraseBack());
    EXPECT_EQ(e.text(), "xyv");
    EXPECT_TRUE(e.eraseForward());
    EXPECT_EQ(e.text(), "xy");
    EXPECT_FALSE(e.eraseForward());  // at the end
    e.moveTo(0, false);
    EXPECT_FALSE(e.eraseBack());  // at the start
    e.select(1, 99);
    EXPECT_EQ(e.selLast(), 2u);  // clamped to the text
    EXPECT_TRUE(e.eraseSelection());
    EXPECT_EQ(e.text(), "x");
    EXPECT_TRUE(e.takeChanged());
    e.setLimit(0);
    EXPECT_EQ(e.text(), "");
    EXPECT_EQ(e.caret(), 0u);
}

}  // namespace
}  // namespace os2::controls

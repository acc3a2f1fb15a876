// Colour indexes, logical colour tables and system colours.
#include "gpi_test_util.h"

using gpitest::WindowPS;

namespace {

// Gives each test a fresh window PS, so a colour table changed by one test does not reach the
// next.
class ColorTest : public ::testing::Test {
protected:
    // Sets the colour, fills the box (0, 0)-(3, 3) and reads a pixel inside it, which tests the
    // colour as it is drawn and not merely as it is stored. A refused colour is reported as a
    // failure here, so refusals are tested with GpiSetColor directly.
    uint32_t boxColor(LONG color) {
        EXPECT_TRUE(GpiSetColor(win, color));
        POINTL a{0, 0}, b{3, 3};
        GpiMove(win, &a);
        GpiBox(win, DRO_FILL, &b, 0, 0);
        return win.pel(1, 1);
    }
    WindowPS win{700, 600, 20, 20};
};

struct IndexCase {
    LONG index;
    uint32_t rgb;
};

class DefaultTableTest : public ColorTest, public ::testing::WithParamInterface<IndexCase> {};

TEST_P(DefaultTableTest, IndexesHaveTheirStandardColours) {
    const IndexCase c = GetParam();
    EXPECT_EQ(boxColor(c.index), c.rgb);
    // The query must agree with the drawn pixel, including for special values such as CLR_DEFAULT.
    EXPECT_EQ(GpiQueryRGBColor(win, 0, c.index), LONG(c.rgb));
}

INSTANTIATE_TEST_SUITE_P(
    Colors, DefaultTableTest,
    ::testing::Values(IndexCase{CLR_BLACK, 0x000000}, IndexCase{CLR_WHITE, 0xFFFFFF},
                      IndexCase{CLR_BLUE, 0x0000FF}, IndexCase{CLR_RED, 0xFF0000},
                      IndexCase{CLR_PINK, 0xFF00FF}, IndexCase{CLR_GREEN, 0x00FF00},
                      IndexCase{CLR_CYAN, 0x00FFFF}, IndexCase{CLR_YELLOW, 0xFFFF00},
                      IndexCase{CLR_NEUTRAL, 0x000000}, IndexCase{CLR_DARKGRAY, 0x808080},
                      IndexCase{CLR_PALEGRAY, 0xCCCCCC}, IndexCase{CLR_BACKGROUND, 0xFFFFFF},
                      IndexCase{CLR_DEFAULT, 0x000000}));

TEST_F(ColorTest, PureRgbTableTakesRgbValues) {
    ASSERT_TRUE(GpiCreateLogColorTable(win, LCOL_PURECOLOR, LCOLF_RGB, 0, 0, nullptr));
    EXPECT_EQ(boxColor(0x123456), 0x123456u);
    // The special negative values keep their meaning in RGB mode, and GpiQueryColor returns the
    // value that was set, not the RGB colour it stands for.
    EXPECT_EQ(boxColor(CLR_WHITE), 0xFFFFFFu);
    EXPECT_EQ(GpiQueryColor(win), CLR_WHITE);
    EXPECT_EQ(GpiQueryRGBColor(win, 0, 0x00ABCDEF), 0x00ABCDEF);
    // In RGB mode a colour is its own index, so no nearest match is searched.
    EXPECT_EQ(GpiQueryColorIndex(win, 0, 0x00102030), 0x00102030);
    // Back to indexes: RGB values are no longer colours.
    ASSERT_TRUE(GpiCreateLogColorTable(win, LCOL_RESET, LCOLF_DEFAULT, 0, 0, nullptr));
    EXPECT_FALSE(GpiSetColor(win, 0x123456));
    EXPECT_EQ(boxColor(CLR_RED), 0xFF0000u);
}

TEST_F(ColorTest, ConsecutiveAndIndexedTables) {
    LONG consec[3] = {0x010203, 0x040506, 0x070809};
    // Loads three entries from index 16 on, so 17 gets the second value.
    ASSERT_TRUE(GpiCreateLogColorTable(win, 0, LCOLF_CONSECRGB, 16, 3, consec));
    EXPECT_EQ(boxColor(17), 0x040506u);
    EXPECT_EQ(boxColor(CLR_RED), 0xFF0000u);  // the rest of the table stays
    // Index and colour alternate, and the count passed is that of the numbers, not of the pairs: 4
    // for two entries.
    LONG pairs[4] = {2, 0x0A0B0C, 40, 0x0D0E0F};
    ASSERT_TRUE(GpiCreateLogColorTable(win, 0, LCOLF_INDRGB, 0, 4, pairs));
    EXPECT_EQ(boxColor(2), 0x0A0B0Cu);
    EXPECT_EQ(boxColor(40), 0x0D0E0Fu);
    EXPECT_FALSE(GpiSetColor(win, 300));
    LONG reset[1] = {0x112233};
    // LCOL_RESET first restores the default table and then applies the one new entry. Index 0
    // therefore changes, 2 is red again, and 17 is no longer defined.
    ASSERT_TRUE(GpiCreateLogColorTable(win, LCOL_RESET, LCOLF_CONSECRGB, 0, 1, reset));
    EXPECT_EQ(boxColor(0), 0x112233u);
    EXPECT_EQ(boxColor(2), 0xFF0000u);
    EXPECT_FALSE(GpiSetColor(win, 17));
}

TEST_F(ColorTest, NearestIndexOfAnRgbValue) {
    // None of these values is in the table, so the closest entry wins: 0x7F7F80 is one step away
    // from 0x808080 in red and green.
    EXPECT_EQ(GpiQueryColorIndex(win, 0, 0xFE0101), CLR_RED);
    EXPECT_EQ(GpiQueryColorIndex(win, 0, 0x7F7F80), CLR_DARKGRAY);
    EXPECT_EQ(GpiQueryColorIndex(win, 0, 0x0000F0), CLR_BLUE);
}

TEST_F(ColorTest, BadTablesAreRefused) {
    LONG odd[3] = {1, 2, 3};
    // Three numbers do not form whole pairs.
    EXPECT_FALSE(GpiCreateLogColorTable(win, 0, LCOLF_INDRGB, 0, 3, odd));
    EXPECT_FALSE(GpiCreateLogColorTable(win, 0, 77, 0, 0, nullptr));
    // Entries 250 to 259 would run past index 255. The array holds only three values, so the call
    // has to refuse before reading ten.
    EXPECT_FALSE(GpiCreateLogColorTable(win, 0, LCOLF_CONSECRGB, 250, 10, odd));
}

struct SysCase {
    LONG index;
    uint32_t rgb;
};

class SystemColorTest : public ColorTest, public ::testing::WithParamInterface<SysCase> {};

// Checks that the query and WinFillRect resolve a system colour in the same way; the fill takes
// the negative index directly as its colour.
TEST_P(SystemColorTest, WarpGreyLook) {
    const SysCase c = GetParam();
    EXPECT_EQ(WinQuerySysColor(HWND(1), c.index, 0), LONG(c.rgb));
    RECTL r{0, 0, 20, 20};
    ASSERT_TRUE(WinFillRect(win, &r, c.index));
    EXPECT_EQ(win.pel(5, 5), c.rgb);
}

INSTANTIATE_TEST_SUITE_P(
    System, SystemColorTest,
    ::testing::Values(SysCase{SYSCLR_FIELDBACKGROUND, 0xCCCCCC},
                      SysCase{SYSCLR_DIALOGBACKGROUND, 0xCCCCCC},
                      SysCase{SYSCLR_BUTTONLIGHT, 0xFFFFFF}, SysCase{SYSCLR_BUTTONMIDDLE, 0xCCCCCC},
                      SysCase{SYSCLR_BUTTONDARK, 0x808080}, SysCase{SYSCLR_WINDOW, 0xFFFFFF},
                      SysCase{SYSCLR_WINDOWTEXT, 0x000000}, SysCase{SYSCLR_ACTIVETITLE, 0x000080},
                      SysCase{SYSCLR_HILITEFOREGROUND, 0xFFFFFF},
                      SysCase{SYSCLR_SHADOW, 0x808080}));

TEST(SystemColors, ValuesAndRange) {
    EXPECT_EQ(SYSCLR_FIELDBACKGROUND, -42);
    EXPECT_EQ(SYSCLR_SHADOWHILITEBGND, -50);
    // Indexes just outside the range yield 0, which is also the value of black, so the result
    // alone does not reveal a bad index.
    EXPECT_EQ(WinQuerySysColor(HWND(1), -9, 0), 0);
    EXPECT_EQ(WinQuerySysColor(HWND(1), -51, 0), 0);
}

TEST(SystemColors, SetSysColorsChangesTheTable) {
    // System colours belong to no PS, so the old value is saved and put back for the tests that
    // follow. Restoring it as an index and colour pair covers the second table format as well.
    const LONG old = WinQuerySysColor(HWND(1), SYSCLR_HELPHILITE, 0);
    LONG v[1] = {0x123456};
    ASSERT_TRUE(WinSetSysColors(HWND(1), 0, LCOLF_CONSECRGB, SYSCLR_HELPHILITE, 1, v));
    EXPECT_EQ(WinQuerySysColor(HWND(1), SYSCLR_HELPHILITE, 0), 0x123456);
    LONG pair[2] = {SYSCLR_HELPHILITE, old};
    ASSERT_TRUE(WinSetSysColors(HWND(1), 0, LCOLF_INDRGB, 0, 2, pair));
    EXPECT_EQ(WinQuerySysColor(HWND(1), SYSCLR_HELPHILITE, 0), old);
}

}  // namespace

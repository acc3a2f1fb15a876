// WinDrawText and WinDrawBorder.
#include "gpi_test_util.h"

#include <cstring>
#include <string>

using gpitest::kBlack;
using gpitest::kWhite;
using gpitest::WindowPS;

namespace {

class WinTextTest : public ::testing::Test {
protected:
    // Gives each test a black window, so drawn pixels can be counted against a known background.
    void SetUp() override {
        win.clear(300, 60, CLR_BLACK);
        os2::gpi::setPSFontFromName(win, "10.System VIO");  // 8 x 16 cells keep sums simple
    }
    // Takes the rectangle by value, since the call overwrites it with the text's extent. The
    // length of -1 means the text ends at its zero byte.
    RECTL extent(const char* text, ULONG flags, RECTL r = {0, 0, 300, 60}) {
        WinDrawText(win, -1, text, &r, CLR_WHITE, CLR_BLACK, flags | DT_QUERYEXTENT);
        return r;
    }
    WindowPS win{0, 500, 300, 60};
};

TEST_F(WinTextTest, QueryExtentMeasuresWithoutDrawing) {
    const RECTL r = extent("Hello", DT_LEFT | DT_TOP);
    EXPECT_EQ(r.xLeft, 0);
    // Five cells of 8 pixels make 40, and one line is 16 high, hanging from the top edge at 60.
    EXPECT_EQ(r.xRight, 40);
    EXPECT_EQ(r.yTop, 60);
    EXPECT_EQ(r.yTop - r.yBottom, 16);
    EXPECT_EQ(win.count(kBlack, 0, 0, 300, 60), 300 * 60);
}

struct AlignCase {
    ULONG flags;
    LONG left, bottom;
};

// Adds the parameter to the existing fixture, so the window and font set up there are shared.
class AlignTest : public WinTextTest, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(AlignTest, PlacesTheLineInTheRectangle) {
    const AlignCase c = GetParam();
    // The rectangle is 100 x 40 and the text 32 x 16. Centred, it starts at 10 + (100 - 32) / 2 =
    // 44 and 10 + (40 - 16) / 2 = 22; at the right it starts at 110 - 32 = 78.
    const RECTL r = extent("abcd", c.flags, {10, 10, 110, 50});
    EXPECT_EQ(r.xLeft, c.left);
    EXPECT_EQ(r.yBottom, c.bottom);
    EXPECT_EQ(r.xRight - r.xLeft, 32);
}

INSTANTIATE_TEST_SUITE_P(Align, AlignTest,
                         ::testing::Values(AlignCase{DT_LEFT | DT_TOP, 10, 34},
                                           AlignCase{DT_CENTER | DT_VCENTER, 44, 22},
                                           AlignCase{DT_RIGHT | DT_BOTTOM, 78, 10}));

TEST_F(WinTextTest, MnemonicHidesTheTildeAndUnderlinesTheNextCharacter) {
    const RECTL plain = extent("Cancel", DT_LEFT);
    const RECTL mn = extent("~Cancel", DT_LEFT | DT_MNEMONIC);
    // The tilde takes no room, so both strings measure six cells.
    EXPECT_EQ(mn.xRight - mn.xLeft, plain.xRight - plain.xLeft);
    RECTL r{0, 0, 300, 60};
    WinDrawText(win, -1, "~C", &r, CLR_WHITE, CLR_BLACK, DT_LEFT | DT_BOTTOM | DT_MNEMONIC);
    FONTMETRICS fm;
    GpiQueryFontMetrics(win, sizeof fm, &fm);
    // The underline fills the row below the baseline under the 'C' only.
    const LONG row = fm.lMaxDescender - fm.lUnderscorePosition;
    EXPECT_EQ(win.count(kWhite, 0, row, 8, row + 1), 8);
    // Nothing may appear beyond the first cell, neither a tilde nor a longer underline.
    EXPECT_EQ(win.count(kWhite, 8, 0, 300, 60), 0);
}

TEST_F(WinTextTest, WordBreakReturnsWhatFitsAndSkipsTheBlank) {
    const char* text = "one two three four";
    RECTL r{0, 0, 8 * 9, 60};  // room for nine cells: "one two" fits, "one two three" does not
    const LONG n =
        WinDrawText(win, -1, text, &r, CLR_WHITE, CLR_BLACK, DT_LEFT | DT_TOP | DT_WORDBREAK);
    EXPECT_EQ(n, 8);  // "one two " including the blank before the next word
    // The rest, "three four", needs 80 pixels and has 72, so it breaks after "three". The blank
    // counts as consumed but not in the width.
    RECTL next{0, 0, 8 * 9, 60};
    EXPECT_EQ(WinDrawText(win, -1, text + n, &next, CLR_WHITE, CLR_BLACK,
                          DT_LEFT | DT_TOP | DT_WORDBREAK | DT_QUERYEXTENT),
              6);  // "three "
    EXPECT_EQ(next.xRight - next.xLeft, 5 * 8);
    // A word longer than the line is drawn as one line on its own.
    RECTL narrow{0, 0, 16, 60};
    // The line has room for two cells, yet the six-letter word is taken whole. The blank after it
    // brings the count to 7, so a caller that loops still moves on.
    EXPECT_EQ(WinDrawText(win, -1, "abcdef gh", &narrow, CLR_WHITE, CLR_BLACK,
                          DT_LEFT | DT_TOP | DT_WORDBREAK | DT_QUERYEXTENT),
              7);
}

TEST_F(WinTextTest, LineBreaksEndTheLine) {
    RECTL r{0, 0, 300, 60};
    // Carriage return and line feed count as one break of two bytes, which with "ab" makes 4.
    EXPECT_EQ(WinDrawText(win, -1, "ab\r\ncd", &r, CLR_WHITE, CLR_BLACK, DT_LEFT | DT_TOP), 4);
    // Two cells end at x = 16. Anything beyond would mean that "cd" or the break itself had been
    // drawn.
    EXPECT_EQ(win.countNot(kBlack, 16, 0, 300, 60), 0);
    EXPECT_GT(win.countNot(kBlack, 0, 0, 16, 60), 10);
}

TEST_F(WinTextTest, EraseRectAndClipping) {
    // Ten cells need 80 pixels and the rectangle is 20 wide, so the text has to be cut at x = 120.
    RECTL r{100, 10, 120, 50};
    WinDrawText(win, -1, "WWWWWWWWWW", &r, CLR_BLACK, CLR_WHITE,
                DT_LEFT | DT_VCENTER | DT_ERASERECT);
    EXPECT_EQ(win.pel(100, 10), kWhite);  // erased
    EXPECT_EQ(win.pel(119, 49), kWhite);
    EXPECT_GT(win.countNot(kWhite, 100, 10, 120, 50), 20);  // the text
    EXPECT_EQ(win.countNot(kBlack, 120, 0, 300, 60), 0);    // clipped to the rectangle
}

TEST_F(WinTextTest, HalftoneDrawsGreyText) {
    RECTL r{0, 0, 300, 60};
    WinDrawText(win, -1, "Disabled", &r, CLR_WHITE, CLR_BLACK, DT_LEFT | DT_TOP | DT_HALFTONE);
    // The text must contain no pure white, as the halfway colour between white and black is used
    // for all of it.
    EXPECT_EQ(win.count(kWhite, 0, 0, 300, 60), 0);
    EXPECT_GT(win.count(0x7F7F7F, 0, 0, 300, 60), 20);
}

TEST_F(WinTextTest, RaisedBorderIsLightAboveAndDarkBelow) {
    // Right and top are exclusive, so the outermost pixels lie at x 10 and 49 and at y 10 and 29,
    // where the checks look.
    RECTL r{10, 10, 50, 30};
    ASSERT_TRUE(
        WinDrawBorder(win, &r, 2, 2, CLR_BLACK, SYSCLR_BUTTONMIDDLE, DB_RAISED | DB_INTERIOR));
    EXPECT_EQ(win.pel(20, 29), kWhite);     // top edge
    EXPECT_EQ(win.pel(10, 20), kWhite);     // left edge
    EXPECT_EQ(win.pel(20, 10), 0x808080u);  // bottom edge
    EXPECT_EQ(win.pel(49, 20), 0x808080u);  // right edge
    EXPECT_EQ(win.pel(30, 20), 0xCCCCCCu);  // interior
    EXPECT_EQ(win.pel(50, 20), kBlack);     // outside
    // A depressed border swaps the two shades: the top edge is now the dark one and the bottom the
    // light one.
    RECTL d{60, 10, 100, 30};
    WinDrawBorder(win, &d, 1, 1, CLR_BLACK, CLR_BLACK, DB_DEPRESSED);
    EXPECT_EQ(win.pel(70, 29), 0x808080u);
    EXPECT_EQ(win.pel(70, 10), kWhite);
}

TEST_F(WinTextTest, PlainBorderUsesTheForegroundColour) {
    RECTL r{10, 10, 50, 30};
    ASSERT_TRUE(WinDrawBorder(win, &r, 3, 1, CLR_RED, CLR_BLACK, DB_STANDARD));
    // The frame is the 40 x 20 rectangle less its inside, which loses 3 pixels on each side and 1
    // above and below: 800 - 612 = 188.
    EXPECT_EQ(win.count(0xFF0000, 0, 0, 300, 60), 40 * 20 - 34 * 18);
}

}  // namespace

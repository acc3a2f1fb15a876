// The MLE font choice over the platform's font list, and a help text shown
// in an MLE: imported whole, once, with its marker lines as they stand.
#include "explain/helptext.h"

#include "explain/tests/explain_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace korvex::explaintest;

// Tests the choice of the MLE font on hand-made font lists, then takes the chosen font and the
// help texts through a live MLE window. The table test needs no window: it passes arrays of
// metrics straight to ChooseMleFont and compares the index. Each fixture test gets its own MLE and
// checks what the explain functions did by reading the font or the text back from it. The
// fixture's font list and index are filled by fGetFonts and consumed by fSetMleFont, so those two
// must run in that order.
FONTMETRICS font(const char *face, LONG width, LONG height, bool fixed, bool outline)
{
    FONTMETRICS fm;
    std::memset(&fm, 0, sizeof(fm));
    // The memset above leaves the last byte zero, so a copy of at most FACESIZE - 1 characters
    // stays terminated.
    std::strncpy(fm.szFacename, face, FACESIZE - 1);
    fm.lAveCharWidth = width;
    fm.lMaxBaselineExt = height;
    fm.fsType = fixed ? FM_TYPE_FIXED : 0;
    fm.fsDefn = outline ? FM_DEFN_OUTLINE : 0;
    return fm;
}

TEST(MleFontChoice, TheLastSystemMonospaced8x16ElseTheFirstFixedBitmapFont)
{
    const FONTMETRICS helv = font("Helv", 6, 13, false, false);
    const FONTMETRICS courierOutline = font("Courier", 8, 16, true, true);
    const FONTMETRICS vio = font("System VIO", 8, 16, true, false);
    const FONTMETRICS mono = font("System Monospaced", 8, 16, true, false);
    const FONTMETRICS monoUpper = font("SYSTEM MONOSPACED", 8, 16, true, false);
    const FONTMETRICS monoSmall = font("System Monospaced", 8, 14, true, false);
    // 0x10008 & 0xFFFF is 8, so the last case expects this font to match as 8 wide and to win at
    // index 1 over the fixed font before it.
    const FONTMETRICS wide = font("System Monospaced", 0x10008, 16, true, false);  // low 16 bits: 8
    const struct {
        std::vector<FONTMETRICS> list;
        LONG chosen;
    } cases[] = {
        {{}, 0},
        {{helv, courierOutline}, 0},   // nothing qualifies
        {{helv, vio, monoSmall}, 1},   // no name matches: the first fixed bitmap font
        {{helv, mono, vio, mono}, 3},  // the last match wins
        {{helv, courierOutline, vio, monoUpper}, 3},  // case is ignored
        {{mono, vio}, 0},                             // the first qualifying is the match itself
        {{vio, wide}, 1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ChooseMleFont(c.list.data(), LONG(c.list.size())), c.chosen);
}

class HelpTextMle : public ::testing::Test {
protected:
    void SetUp() override
    {
        korvex::pagetest::startPm();
        mle = WinCreateWindow(HWND_DESKTOP, WC_MLE, "",
                              WS_VISIBLE | MLS_BORDER | MLS_VSCROLL | MLS_HSCROLL | MLS_READONLY, 0,
                              0, 500, 300, 0, HWND_TOP, 50002, nullptr, nullptr);
        ASSERT_NE(mle, 0u);
    }
    void TearDown() override
    {
        // Tests that never fetch a font list leave this null, and free then does nothing.
        free(pfm);
        WinDestroyWindow(mle);
    }

    // The length comes from the size query, not from a terminator, and the bytes are copied before
    // the resource is freed.
    static std::string resource(ULONG id)
    {
        PVOID p = nullptr;
        ULONG cb = 0;
        EXPECT_EQ(DosGetResource(NULLHANDLE, RT_HELPTEXT, id, &p), NO_ERROR);
        EXPECT_EQ(DosQueryResourceSize(NULLHANDLE, RT_HELPTEXT, id, &cb), NO_ERROR);
        std::string s(static_cast<const char *>(p), cb);
        DosFreeResource(p);
        return s;
    }

    HWND mle = 0;
    PFONTMETRICS pfm = nullptr;
    LONG lIndex = -1;
};

TEST_F(HelpTextMle, ThePlatformsFontListGivesSystemMonospaced8x16)
{
    ASSERT_TRUE(fGetFonts(mle, &pfm, &lIndex));
    // pfm is indexed with this value next, so the test must stop here if the initial -1 is still
    // in place.
    ASSERT_GE(lIndex, 0);
    EXPECT_STREQ(pfm[lIndex].szFacename, "System Monospaced");
    EXPECT_EQ(pfm[lIndex].lAveCharWidth, 8);
    EXPECT_EQ(pfm[lIndex].lMaxBaselineExt, 16);
    EXPECT_FALSE(pfm[lIndex].fsDefn & FM_DEFN_OUTLINE);
    EXPECT_TRUE(pfm[lIndex].fsType & FM_TYPE_FIXED);
    ASSERT_TRUE(fSetMleFont(mle, lIndex, pfm));
    FATTRS fat;
    std::memset(&fat, 0, sizeof(fat));
    ASSERT_TRUE(LONGFROMMR(WinSendMsg(mle, MLM_QUERYFONT, MPFROMP(&fat), nullptr)));
    EXPECT_EQ(fat.usRecordLength, 56);
    EXPECT_STREQ(fat.szFacename, "System Monospaced");
    EXPECT_EQ(fat.lMatch, pfm[lIndex].lMatch);
    EXPECT_EQ(fat.fsFontUse, FATTR_FONTUSE_NOMIX);
}

TEST_F(HelpTextMle, ATextIsShownWholeAndOnceWithItsMarkers)
{
    const std::string text = resource(36);
    ASSERT_TRUE(fShowHelpText(mle, 36));
    EXPECT_EQ(mleText(mle), text);  // exported as CR LF: the resource's own bytes
    EXPECT_NE(mleText(mle).find("\r\n<<=TIP=>>\r\n"), std::string::npos);
    // The second call meets an MLE that is already empty. The equality check after the reload
    // would fail if old text were left in front of the new.
    EmptyMle(mle);
    EmptyMle(mle);
    ASSERT_TRUE(fShowHelpText(mle, 36));
    EXPECT_EQ(mleText(mle), text);
    EmptyMle(mle);
    ASSERT_TRUE(fShowHelpText(mle, 411));
    // Ten characters: the eight of WPFOLDER and its CR LF.
    EXPECT_EQ(mleText(mle).substr(0, 10), "WPFOLDER\r\n");
}

TEST_F(HelpTextMle, AMissingTextSaysSoAndLeavesTheMleEmpty)
{
    // Set up before the failing call, so that the box raised during the call is caught.
    korvex::pagetest::BoxWatcher boxes;
    EXPECT_FALSE(fShowHelpText(mle, 999));
    EXPECT_EQ(mleText(mle), "");
    ASSERT_EQ(boxes.texts(), std::vector<std::string>{"Can't load help text resource"});
}

}  // namespace

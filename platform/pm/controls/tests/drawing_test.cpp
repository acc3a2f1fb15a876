// Mnemonics, the image decoder, and what the controls put on the desktop.
#include "controls_fixture.h"

#include "dos/resources.h"
#include "gpi/desktop_surface.h"
#include "pm/controls/image.h"
#include "pm/controls/mnemonic.h"
#include "pm/controls/sys_icons.h"

namespace controls_test {
namespace {

using namespace os2::controls;

// Checks the mnemonic parser, the BMP decoder, the scaler and the icon renderer on their return
// values, then loads dialog 100 and compares what its controls drew with expected colours. The
// rendering tests depend on order: the dialog is loaded, settle() runs, and only then does pixelAt
// read single pels from the shared desktop surface. desktopRect and centre supply the desktop
// coordinates that pixelAt takes.
TEST(Mnemonic, MarksTheCharacterAfterTheTilde) {
    struct Case {
        const char* text;
        const char* shown;
        // An index into shown, not into text: "Semaph~ores" gives 6, the place of 'o' once the
        // tilde is gone. -1 goes with key 0 and means no mnemonic, as for a doubled tilde or one
        // at the end.
        int underline;
        char key;
    } cases[] = {{"~Settings", "Settings", 0, 's'},
                 {"Semaph~ores", "Semaphores", 6, 'o'},
                 {"About", "About", -1, 0},
                 {"a~~b", "a~b", -1, 0},
                 {"Diskbench ~1", "Diskbench 1", 10, '1'},
                 {"end~", "end~", -1, 0},
                 {"~A~B", "AB", 0, 'a'}};
    for (const Case& c : cases) {
        MnemonicText m = parseMnemonic(c.text);
        EXPECT_EQ(m.shown, c.shown) << c.text;
        EXPECT_EQ(m.underline, c.underline) << c.text;
        EXPECT_EQ(mnemonicKey(c.text), c.key) << c.text;
    }
}

TEST(Image, DecodesBmpResourcesWithTheCornerColourTransparent) {
    const os2::dos::ResourceEntry* e = os2::dos::findResource(RT_POINTER, 1);
    ASSERT_TRUE(e);
    auto img = decodeBmp(e->data, e->size);
    ASSERT_TRUE(img);
    EXPECT_EQ(img->width, 32);
    EXPECT_EQ(img->height, 32);
    EXPECT_EQ(img->argb[0], 0u);                      // magenta corner: transparent
    EXPECT_EQ(img->argb[16 * 32 + 16], 0xff0000ffu);  // the blue middle
    // Halving maps pel (16, 16) to (8, 8), index 8 * 16 + 8 = 136. The blue must come through
    // exactly, so blending it with another colour would fail.
    Image half = scaleImage(*img, 16, 16);
    EXPECT_EQ(half.argb[8 * 16 + 8], 0xff0000ffu);
    EXPECT_EQ(half.argb[0] >> 24, 0u);
    // Input with the right signature but no header behind it has to be refused.
    EXPECT_FALSE(decodeBmp("BM", 2));
    const unsigned char gif[] = "GIF89a................................";
    EXPECT_FALSE(decodeBmp(gif, sizeof gif));
}

TEST(Image, SystemIconsHaveTheirColours) {
    struct Case {
        SysIcon icon;
        uint32_t edgeOrBody;
    } cases[] = {{SysIcon::Error, 0xd01010}, {SysIcon::Warning, 0xffd800}};
    for (const Case& c : cases) {
        Image img = renderSysIcon(c.icon, 32);
        ASSERT_EQ(img.argb.size(), 32u * 32u);
        EXPECT_EQ(img.argb[0] >> 24, 0u);  // corners stay clear
        bool found = false;
        // The alpha byte is masked off and the whole image searched, so the test fixes the colour
        // but not where it is drawn.
        for (uint32_t px : img.argb) found = found || (px & 0xffffff) == c.edgeOrBody;
        EXPECT_TRUE(found);
    }
    EXPECT_EQ(iconForMessageBoxStyle(MB_OK | MB_ICONQUESTION), SysIcon::Question);
    EXPECT_EQ(iconForMessageBoxStyle(MB_ERROR), SysIcon::Error);
    EXPECT_EQ(iconForMessageBoxStyle(MB_WARNING), SysIcon::Warning);
    EXPECT_EQ(iconForMessageBoxStyle(MB_INFORMATION), SysIcon::Information);
    EXPECT_EQ(iconForMessageBoxStyle(MB_OK), SysIcon::None);
}

// Desktop y counts up from the bottom row while the surface stores its top row first, so y is
// flipped: at a height of 480, y = 0 reads row 479. The mask drops the top byte, leaving a plain
// 0xRRGGBB value. x and y must lie on the desktop.
uint32_t pixelAt(LONG x, LONG y) {
    auto& d = os2::gpi::desktop();
    std::lock_guard lock(d.mutex());
    return d.pixels()[size_t(d.height() - 1 - y) * size_t(d.stride()) + size_t(x)] & 0xffffff;
}

class RenderTest : public ControlsTest {};

MRESULT EXPENTRY plainDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

TEST_F(RenderTest, DialogShowsItsBitmapButtonsAndBackground) {
    HWND dlg = keep(WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, plainDlgProc, 0, 100, nullptr));
    ASSERT_TRUE(dlg);
    // Without SWP_MOVE and SWP_SIZE the four zeros are ignored; the call only raises and activates
    // the dialog.
    WinSetWindowPos(dlg, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER | SWP_ACTIVATE);
    settle();
    // The 16 x 8 bitmap is drawn at its own size in the middle of the static.
    POINTL bm = centre(WinWindowFromID(dlg, 50));
    EXPECT_EQ(pixelAt(bm.x, bm.y), 0x2080c0u);
    RECTL sr = desktopRect(WinWindowFromID(dlg, 50));
    EXPECT_EQ(pixelAt(sr.xLeft + 1, sr.yBottom + 1),
              uint32_t(WinQuerySysColor(HWND_DESKTOP, SYSCLR_DIALOGBACKGROUND, 0)));
    // A push button: raised face, light top-left edge.
    RECTL br = desktopRect(WinWindowFromID(dlg, 120));
    EXPECT_EQ(pixelAt(br.xLeft + 4, br.yBottom + 3),
              uint32_t(WinQuerySysColor(HWND_DESKTOP, SYSCLR_BUTTONMIDDLE, 0)));
    // yTop is exclusive, so yTop - 1 is the top row and this pel is in the leftmost column, just
    // below the corner.
    EXPECT_EQ(pixelAt(br.xLeft, br.yTop - 2),
              uint32_t(WinQuerySysColor(HWND_DESKTOP, SYSCLR_BUTTONLIGHT, 0)));
    // The label's text is drawn: some pel differs from the background.
    RECTL lr = desktopRect(WinWindowFromID(dlg, 101));
    uint32_t bg = WinQuerySysColor(HWND_DESKTOP, SYSCLR_DIALOGBACKGROUND, 0);
    int ink = 0;
    for (LONG y = lr.yBottom; y < lr.yTop; ++y)
        for (LONG x = lr.xLeft; x < lr.xRight; ++x) ink += pixelAt(x, y) != bg;
    EXPECT_GT(ink, 20);
}

TEST_F(RenderTest, StaticBitmapTakesAHandle) {
    HWND dlg = keep(WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, plainDlgProc, 0, 100, nullptr));
    ASSERT_TRUE(dlg);
    settle();
    HWND st = WinWindowFromID(dlg, 50);
    HBITMAP loaded = LONGFROMMR(WinSendMsg(st, SM_QUERYHANDLE, MPVOID, MPVOID));
    EXPECT_NE(loaded, 0u);  // "#50" was loaded at the first paint
    HPS hps = WinGetPS(st);
    HBITMAP other = GpiLoadBitmap(hps, 0, 50, 0, 0);
    WinReleasePS(hps);
    ASSERT_NE(other, 0u);
    EXPECT_TRUE(LONGFROMMR(WinSendMsg(st, SM_SETHANDLE, MPFROMLONG(other), MPVOID)));
    EXPECT_EQ(LONGFROMMR(WinSendMsg(st, SM_QUERYHANDLE, MPVOID, MPVOID)), other);
    settle();
    POINTL bm = centre(st);
    // Both bitmaps come from resource 50, so the colour matches the first one's; the handle query
    // above is what tells them apart.
    EXPECT_EQ(pixelAt(bm.x, bm.y), 0x2080c0u);
    WinDestroyWindow(dlg);
    GpiDeleteBitmap(other);  // a handle given with SM_SETHANDLE stays the caller's
}

TEST_F(RenderTest, CheckedRadioButtonShowsItsDot) {
    HWND dlg = keep(WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, plainDlgProc, 0, 100, nullptr));
    ASSERT_TRUE(dlg);
    HWND radio = WinWindowFromID(dlg, 111);
    settle();
    RECTL r = desktopRect(radio);
    LONG h = r.yTop - r.yBottom;
    // Counts pure black pels in a square at the control's left end, as wide as the control is
    // high, so label text further right stays out of the count.
    auto darkPels = [&] {
        int n = 0;
        for (LONG y = r.yBottom; y < r.yTop; ++y)
            for (LONG x = r.xLeft; x < r.xLeft + h; ++x) n += pixelAt(x, y) == 0;
        return n;
    };
    // The square may hold black pels already, so the dot is measured as growth over this count.
    int before = darkPels();
    WinSendMsg(radio, BM_SETCHECK, MPFROMSHORT(1), MPVOID);
    settle();
    EXPECT_GT(darkPels(), before + 4);
}

}  // namespace
}  // namespace controls_test

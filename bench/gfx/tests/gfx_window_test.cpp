// The graphics tests in their windows: the rate of each entry point on a
// test clock whose readings are 10 s apart (one final run of 100
// iterations), the test window's place, size and life, the pixels each
// drawing routine leaves, and a closed test window ending the program.
#include "bench/gfx/gfx.h"

#include "bench/common/tests/page_fixture.h"
#include "platform/gpi/desktop_surface.h"
#include "shell/shell.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace korvex::pagetest;

constexpr uint32_t kBlack = 0x000000, kWhite = 0xFFFFFF, kPink = 0xFF00FF;

// The client area's pixels, (x, y) in window coordinates (y upward).
struct Client {
    std::vector<uint32_t> px = std::vector<uint32_t>(size_t(GFX_CX) * GFX_CY);
    uint32_t at(LONG x, LONG y) const
    {
        return px[size_t(y) * GFX_CX + size_t(x)];
    }
    bool operator==(const Client &) const = default;
};

Client readClient()
{
    Client c;
    POINTL o{0, 0};
    EXPECT_TRUE(WinMapWindowPoints(hwndTest, HWND_DESKTOP, &o, 1));
    os2::gpi::DesktopSurface &d = os2::gpi::desktop();
    std::lock_guard lock(d.mutex());
    for (LONG y = 0; y < GFX_CY; y++) {
        const uint32_t *row = d.pixels() + size_t(d.height() - 1 - (o.y + y)) * d.stride();
        for (LONG x = 0; x < GFX_CX; x++)
            c.px[size_t(y) * GFX_CX + size_t(x)] = row[o.x + x] & 0xFFFFFF;
    }
    return c;
}

class GfxWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        startPm();
    }
    void TearDown() override
    {
        close_test_window();
    }
    // The routine's one final run of 100 iterations; its window stays open.
    void draw(PFNTHREAD paint)
    {
        BenchTestClock clock(10.0);
        run_test_window(paint);
        pump();
    }
};

TEST_F(GfxWindow, PixelsPerSecondOfEachTest)
{
    struct Case {
        const char *name;
        double (*run)(void);
        double pixelsPerIteration;
    };
    // W = end of the string less 30: 32 + 74 x 8 - 30 = 594, H = 16
    const Case cases[] = {
        {"dlines", zel_gfx_dlines, 2 * 458},         {"hlines", zel_gfx_hlines, 2 * 458},
        {"vlines", zel_gfx_vlines, 2 * 458},         {"textrender", zel_gfx_textrender, 594 * 16},
        {"patrect", zel_gfx_patrect, 2 * 458 * 638}, {"fillrect", zel_gfx_fillrect, 2 * 458 * 638},
        {"bitblitss", zel_gfx_bitblitss, 303 * 303}, {"bitblitms", zel_gfx_bitblitms, 303 * 303},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BenchTestClock clock(10.0);
        // 100 iterations in 10 s
        EXPECT_DOUBLE_EQ(c.run(), 100 * c.pixelsPerIteration / 10.0);
        // the window is gone, the calling thread's queue still serves it
        EXPECT_EQ(hwndTestFrame, 0u);
        EXPECT_EQ(hwndTest, 0u);
        EXPECT_TRUE(WinPostQueueMsg(sessionHmq(), WM_USER + 7, nullptr, nullptr));
        QMSG q;
        ASSERT_TRUE(WinPeekMsg(sessionHab(), &q, 0, WM_USER + 7, WM_USER + 7, PM_REMOVE));
    }
}

TEST_F(GfxWindow, CentredFrameWithoutTitleAroundA640x460Client)
{
    draw(paint_fillrect);
    ASSERT_NE(hwndTestFrame, 0u);
    ASSERT_TRUE(WinIsWindowVisible(hwndTestFrame));
    EXPECT_EQ(WinQueryWindow(hwndTest, QW_PARENT), hwndTestFrame);
    EXPECT_EQ(WinWindowFromID(hwndTestFrame, FID_TITLEBAR), 0u);
    EXPECT_EQ(WinWindowFromID(hwndTestFrame, FID_SYSMENU), 0u);
    EXPECT_EQ(WinQueryWindowUShort(hwndTestFrame, QWS_ID), GFX_ID_TESTWINDOW);
    EXPECT_EQ(windowText(hwndTestFrame), "KorvEx");
    char cls[32] = "";
    WinQueryClassName(hwndTest, sizeof(cls), cls);
    EXPECT_STREQ(cls, "KorvEx");
    SWP client, frame;
    ASSERT_TRUE(WinQueryWindowPos(hwndTest, &client));
    ASSERT_TRUE(WinQueryWindowPos(hwndTestFrame, &frame));
    EXPECT_EQ(client.cx, GFX_CX);
    EXPECT_EQ(client.cy, GFX_CY);
    RECTL desk;
    WinQueryWindowRect(HWND_DESKTOP, &desk);
    // ((desktop + 1) - frame) / 2, truncated
    EXPECT_EQ(frame.x, (desk.xRight - desk.xLeft + 1 - frame.cx) / 2);
    EXPECT_EQ(frame.y, (desk.yTop - desk.yBottom + 1 - frame.cy) / 2);
    EXPECT_EQ(frame.cx, client.cx + 2 * client.x);
    EXPECT_EQ(frame.cy, client.cy + 2 * client.y);
}

// After 100 iterations of interval 10 the ninth colour change has made the
// foreground pink; everything the routine did not draw is black.
TEST_F(GfxWindow, LinesLieBetweenTheirPoints)
{
    struct Case {
        PFNTHREAD paint;
        POINTL a, b;
    };
    const Case cases[] = {
        {paint_hlines, {91, 230}, {548, 230}},
        {paint_vlines, {320, 1}, {320, 458}},
        {paint_dlines, {91, 116}, {548, 343}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.b.x);
        draw(c.paint);
        Client px = readClient();
        close_test_window();
        const bool diagonal = c.a.x != c.b.x && c.a.y != c.b.y;
        // pink only within half a pixel of the ideal line, on its span, and
        // black elsewhere; every column (row) of the span has its pixel
        long pink = 0, wrong = 0;
        std::vector<int> inColumn(GFX_CX);
        for (LONG y = 0; y < GFX_CY; y++) {
            for (LONG x = 0; x < GFX_CX; x++) {
                const uint32_t p = px.at(x, y);
                if (p == kBlack)
                    continue;
                const double ideal =
                    diagonal ? c.a.y + double(x - c.a.x) * (c.b.y - c.a.y) / (c.b.x - c.a.x) : y;
                const bool on = x >= std::min(c.a.x, c.b.x) && x <= std::max(c.a.x, c.b.x) &&
                                y >= c.a.y && y <= c.b.y && std::fabs(y - ideal) <= 0.5;
                if (p != kPink || !on)
                    wrong++;
                pink++;
                inColumn[size_t(c.a.x == c.b.x ? y : x)]++;
            }
        }
        const LONG first = c.a.x == c.b.x ? c.a.y : c.a.x, last = c.a.x == c.b.x ? c.b.y : c.b.x;
        for (LONG i = first; i <= last; i++)
            EXPECT_GE(inColumn[size_t(i)], 1) << i;
        EXPECT_EQ(wrong, 0);
        // the longer axis has 458 pixels; a diagonal drawn there and back
        // may take a second pixel where the ideal line passes halfway
        EXPECT_GE(pink, 458);
        EXPECT_LE(pink, diagonal ? 2 * 458 : 458);
        EXPECT_EQ(px.at(c.a.x, c.a.y), kPink);
        EXPECT_EQ(px.at(c.b.x, c.b.y), kPink);
    }
}

TEST_F(GfxWindow, BoxesFillTheAreaInsideTheEdge)
{
    struct Case {
        PFNTHREAD paint;
        uint32_t odd;  // where x + y is odd: white between the halftone's pink
    };
    const Case cases[] = {{paint_patrect, kWhite}, {paint_fillrect, kPink}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.odd);
        draw(c.paint);
        Client px = readClient();
        close_test_window();
        long wrong = 0;
        for (LONG y = 0; y < GFX_CY; y++)
            for (LONG x = 0; x < GFX_CX; x++) {
                const bool inside = x >= 1 && x <= 638 && y >= 1 && y <= 458;
                const uint32_t want = !inside ? kBlack : ((x + y) % 2 == 0 ? kPink : c.odd);
                if (px.at(x, y) != want)
                    wrong++;
            }
        EXPECT_EQ(wrong, 0);
    }
}

// Both boxes of an iteration cover the area: drawn with XOR, one iteration
// leaves it black. A box to the current position itself covers one pixel
// only, which is why an iteration moves to each corner it drew to.
TEST_F(GfxWindow, BothBoxesOfAnIterationCount)
{
    draw(paint_fillrect);
    HPS hps = WinGetPS(hwndTest);
    RECTL all{0, 0, GFX_CX, GFX_CY};
    WinFillRect(hps, &all, CLR_BLACK);
    GpiSetMix(hps, FM_XOR);
    GpiSetColor(hps, CLR_WHITE);
    POINTL near{1, 1};
    GpiMove(hps, &near);
    lGfxColorInterval = 10;
    gfx_run_boxes(hps, 1);
    Client once = readClient();
    GpiBox(hps, DRO_FILL, &near, 0, 0);
    POINTL far{638, 458};
    GpiBox(hps, DRO_FILL, &far, 0, 0);
    Client more = readClient();
    WinReleasePS(hps);
    long wrong = 0, white = 0;
    for (LONG y = 0; y < GFX_CY; y++)
        for (LONG x = 0; x < GFX_CX; x++) {
            wrong += once.at(x, y) != kBlack;
            white += more.at(x, y) == kWhite;
        }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(white, 638L * 458L - 1);
}

// The last of the 100 strings is drawn at x = 99 mod 29 + 3 = 15 and
// y = 428 - (100 x 19 mod 412) = 176 and nothing covers it: drawing it
// there once more in the exact 8 x 16 font changes no pixel.
TEST_F(GfxWindow, TextInTheExactEightBySixteenFont)
{
    draw(paint_text);
    Client before = readClient();
    HPS hps = WinGetPS(hwndTest);
    FATTRS fat{};
    fat.usRecordLength = sizeof(fat);
    strcpy(fat.szFacename, "System VIO");
    fat.usCodePage = 850;
    fat.lMaxBaselineExt = 16;
    fat.lAveCharWidth = 8;
    fat.fsFontUse = FATTR_FONTUSE_NOMIX;
    ASSERT_EQ(GpiCreateLogFont(hps, nullptr, 1, &fat), FONT_MATCH);
    GpiSetCharSet(hps, 1);
    FONTMETRICS fm;
    ASSERT_TRUE(GpiQueryFontMetrics(hps, sizeof(fm), &fm));
    EXPECT_EQ(fm.lMaxBaselineExt, 16);
    EXPECT_EQ(fm.lAveCharWidth, 8);
    GpiSetMix(hps, FM_OVERPAINT);
    GpiSetBackMix(hps, BM_OVERPAINT);
    GpiSetColor(hps, CLR_BLACK);
    GpiSetBackColor(hps, CLR_WHITE);
    POINTL at{15, 176};
    GpiCharStringAt(hps, &at, GFX_TEXT_LENGTH, GFX_TEXT);
    POINTL end;
    GpiQueryCurrentPosition(hps, &end);
    EXPECT_EQ(end.x, 15 + 74 * 8);
    WinReleasePS(hps);
    Client after = readClient();
    EXPECT_TRUE(before == after);
    // each of the 74 cells of 8 x 16 holds ink, dark strokes with grey at
    // their edges on white
    long black = 0, grey = 0;
    for (LONG i = 0; i < GFX_TEXT_LENGTH; i++) {
        long ink = 0;
        for (LONG y = 176 - fm.lMaxDescender; y < 176 - fm.lMaxDescender + 16; y++)
            for (LONG x = 15 + 8 * i; x < 15 + 8 * i + 8; x++) {
                const uint32_t p = after.at(x, y);
                ink += p != kWhite;
                black += p == kBlack;
                grey += p != kBlack && p != kWhite;
            }
        EXPECT_GT(ink, 0) << GFX_TEXT[i];
    }
    EXPECT_GT(black, 0);
    EXPECT_GT(grey, 0);
}

// Both transfer tests drag the square at (0, 157) right by one pixel per
// transfer: after 100 of them columns 100 to 402 hold the square and
// columns 1 to 99 its first column; the rest is the background as drawn.
TEST_F(GfxWindow, BlockTransfersDragTheSquareRight)
{
    struct Case {
        PFNTHREAD paint;
        LONG color1, color2;
    };
    const Case cases[] = {{paint_bitblitss, CLR_PINK, CLR_YELLOW},
                          {paint_bitblitms, CLR_GREEN, CLR_BLUE}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.color1);
        draw(c.paint);
        Client got = readClient();
        // the background once more, as the routine drew it
        HPS hps = WinGetPS(hwndTest);
        RECTL all{0, 0, GFX_CX, GFX_CY};
        WinFillRect(hps, &all, CLR_BLACK);
        GpiSetMix(hps, FM_OVERPAINT);
        for (int fan = 0; fan < 2; fan++) {
            GpiSetColor(hps, fan == 0 ? c.color1 : c.color2);
            for (LONG x = fan == 0 ? -460 : 0; x <= (fan == 0 ? 620 : 1080); x += 20) {
                POINTL a{x, 0}, b{fan == 0 ? x + 459 : x - 459, 459};
                GpiMove(hps, &a);
                GpiLine(hps, &b);
            }
        }
        WinReleasePS(hps);
        Client bg = readClient();
        close_test_window();
        EXPECT_FALSE(bg == got);
        long wrong = 0;
        for (LONG y = 0; y < GFX_CY; y++)
            for (LONG x = 0; x < GFX_CX; x++) {
                uint32_t want = bg.at(x, y);
                if (y >= 157 && y < 157 + 303) {
                    if (x >= 1 && x < 100)
                        want = bg.at(0, y);
                    else if (x >= 100 && x < 100 + 303)
                        want = bg.at(x - 100, y);
                }
                if (got.at(x, y) != want)
                    wrong++;
            }
        EXPECT_EQ(wrong, 0);
    }
}

// Closing a test window ends the program with exit code 1; the settings
// are saved first, as closing the main window would.
TEST(GfxWindowClose, EndsTheProgramWithCodeOneAndKeepsTheSettings)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // the child runs this test again: it finds the directory in the environment
    if (!getenv("KORVEX_GFX_CLOSE_DIR")) {
        char templ[] = "/tmp/korvex-gfxclose-XXXXXX";
        ASSERT_NE(mkdtemp(templ), nullptr);
        setenv("KORVEX_GFX_CLOSE_DIR", templ, 1);
    }
    const std::string dir = getenv("KORVEX_GFX_CLOSE_DIR");
    setenv("KORVEX_CONFIG_DIR", dir.c_str(), 1);
    EXPECT_EXIT(
        {
            startPm();
            ULONG fl = FRAME_FLAGS;
            hwndFrame =
                WinCreateStdWindow(HWND_DESKTOP, 0, &fl, nullptr, nullptr, 0, 0, 0, nullptr);
            WinSetWindowPos(hwndFrame, 0, 30, 40, 500, 300, SWP_MOVE | SWP_SIZE | SWP_SHOW);
            iThreadPriority = 3;
            test_window_proc(0, WM_CLOSE, nullptr, nullptr);
        },
        ::testing::ExitedWithCode(1), "");
    SETTINGSREC rec;
    memset(&rec, 0, sizeof(rec));
    ULONG cb = sizeof(rec);
    EXPECT_TRUE(PrfQueryProfileData(HINI_USERPROFILE, SETTINGS_APP, SETTINGS_KEY, &rec, &cb));
    EXPECT_EQ(cb, ULONG(SETTINGS_SIZE));
    EXPECT_EQ(rec.x, 30);
    EXPECT_EQ(rec.y, 40);
    EXPECT_EQ(rec.cx, 500);
    EXPECT_EQ(rec.cy, 300);
    EXPECT_EQ(rec.priority, 3u);
    unsetenv("KORVEX_CONFIG_DIR");
    unsetenv("KORVEX_GFX_CLOSE_DIR");
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

}  // namespace

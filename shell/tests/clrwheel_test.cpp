// The Colour Wheel control paints a hue circle: white in the middle, pure
// hues at the rim, the dialog background outside.
#include "shell/shell.h"

#include <gtest/gtest.h>

namespace {

struct Rgb {
    int r, g, b;
};

Rgb split(LONG c)
{
    return {int((c >> 16) & 0xFF), int((c >> 8) & 0xFF), int(c & 0xFF)};
}

TEST(ClrWheel, PaintsHuesAroundAWhiteCentre)
{
    HAB habTest = WinInitialize(0);
    ASSERT_NE(habTest, 0u);
    HMQ hmqTest = WinCreateMsgQueue(habTest, 0);
    ASSERT_TRUE(WinRegisterClass(habTest, "ClrWheel", ClrWheelWndProc,
                                 CS_CLIPCHILDREN | CS_SYNCPAINT | CS_SIZEREDRAW, 16));
    HWND hwnd = WinCreateWindow(HWND_DESKTOP, "ClrWheel", "", WS_VISIBLE, 100, 100, 200, 200,
                                HWND_DESKTOP, HWND_TOP, 1, NULL, NULL);
    ASSERT_NE(hwnd, 0u);
    WinUpdateWindow(hwnd);

    HPS hps = WinGetPS(hwnd);
    ASSERT_NE(hps, 0u);
    GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, NULL);
    auto pel = [&](LONG x, LONG y) {
        POINTL ptl = {x, y};
        return split(GpiQueryPel(hps, &ptl));
    };
    Rgb centre = pel(100, 100);
    EXPECT_GT(centre.r, 200);
    EXPECT_GT(centre.g, 200);
    EXPECT_GT(centre.b, 200);
    Rgb east = pel(192, 100);  // hue 0: red
    EXPECT_GT(east.r, 200);
    EXPECT_LT(east.g, 80);
    EXPECT_LT(east.b, 80);
    Rgb west = pel(8, 100);  // hue 180: cyan
    EXPECT_LT(west.r, 80);
    EXPECT_GT(west.g, 200);
    EXPECT_GT(west.b, 200);
    Rgb south = pel(100, 8);  // hue 270: violet
    EXPECT_GT(south.b, 200);
    EXPECT_LT(south.g, 80);
    Rgb corner = pel(2, 2);  // outside the circle
    LONG bg = GpiQueryRGBColor(hps, 0, SYSCLR_DIALOGBACKGROUND);
    Rgb expect = split(bg);
    EXPECT_EQ(corner.r, expect.r);
    EXPECT_EQ(corner.g, expect.g);
    EXPECT_EQ(corner.b, expect.b);
    WinReleasePS(hps);

    WinDestroyWindow(hwnd);
    WinDestroyMsgQueue(hmqTest);
    WinTerminate(habTest);
}

}  // namespace

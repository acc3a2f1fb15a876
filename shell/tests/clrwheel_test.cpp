// The Colour Wheel control: hue by angle and saturation by radius at the
// value of its control data, the rim, the page's colour beyond it and the
// value bar, at chosen pixels of the desktop; without control data it
// shows the page's own.
#include "shell/shell.h"

#include "platform/gpi/desktop_surface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <mutex>

namespace {

// A desktop pixel, (x, y) in PM coordinates.
uint32_t desktopPel(LONG x, LONG y)
{
    os2::gpi::DesktopSurface &d = os2::gpi::desktop();
    std::lock_guard lock(d.mutex());
    return d.pixels()[size_t(d.height() - 1 - y) * d.stride() + size_t(x)] & 0xFFFFFF;
}

// The wheel at (50, 50) of a window, 200 x 200, control data (16, 3, 3, V):
// a disc of radius 84 round (88, 100), rim at 85, value bar x 180..195.
struct WheelPel {
    double degrees, radius;
    uint32_t v100, v50;  // expected 0xRRGGBB at value 100 and 50
};

class ColorWheel : public ::testing::Test {
protected:
    void SetUp() override
    {
        hab = WinInitialize(0);
        ASSERT_NE(hab, 0u);
        hmq = WinCreateMsgQueue(hab, 0);
        ASSERT_TRUE(WinRegisterClass(hab, "ClrWheel", ClrWheelWndProc,
                                     CS_SIZEREDRAW | CS_SYNCPAINT | CS_CLIPCHILDREN, 16));
    }
    HAB hab = 0;
    HMQ hmq = 0;
    HWND parent = 0, wheel = 0;
    void make(ULONG value, bool withData = true)
    {
        parent = WinCreateWindow(HWND_DESKTOP, WC_STATIC, "", WS_VISIBLE, 100, 100, 300, 300, 0,
                                 HWND_TOP, 7, nullptr, nullptr);
        ULONG data[4] = {16, 3, 3, value};
        wheel = WinCreateWindow(parent, "ClrWheel", "", WS_VISIBLE | 0x0038, 50, 50, 200, 200,
                                parent, HWND_TOP, 1, withData ? data : nullptr, nullptr);
        ASSERT_NE(wheel, 0u);
        WinUpdateWindow(parent);
        QMSG qmsg;
        while (WinPeekMsg(hab, &qmsg, 0, 0, 0, PM_REMOVE))
            WinDispatchMsg(hab, &qmsg);
    }
    void TearDown() override
    {
        if (parent)
            WinDestroyWindow(parent);
        if (hmq)
            WinDestroyMsgQueue(hmq);
        WinTerminate(hab);
    }
    uint32_t at(double degrees, double radius)
    {
        const double a = degrees * M_PI / 180.0;
        return desktopPel(150 + 88 + LONG(std::lround(radius * std::cos(a))),
                          150 + 100 + LONG(std::lround(radius * std::sin(a))));
    }
};

bool near(uint32_t got, uint32_t want)
{
    for (int shift = 0; shift <= 16; shift += 8)
        if (std::abs(int((got >> shift) & 0xFF) - int((want >> shift) & 0xFF)) > 3)
            return false;
    return true;
}

TEST_F(ColorWheel, HueByAngleSaturationByRadiusValueFromTheControlData)
{
    // radius 80 is a saturation of 80 / 84 = 0.952: 255 x 0.048 = 12;
    // the middle of a sector (hue 90, 270) has 255 x (1 - 0.952 / 2) = 134
    const WheelPel cases[] = {
        {0, 0, 0xFFFFFF, 0x808080},    {0, 80, 0xFF0C0C, 0x800606},   {90, 80, 0x86FF0C, 0x438006},
        {120, 80, 0x0CFF0C, 0x068006}, {180, 80, 0x0CFFFF, 0x068080}, {240, 80, 0x0C0CFF, 0x060680},
        {270, 80, 0x860CFF, 0x430680}, {0, 42, 0xFF8080, 0x804040},   {60, 42, 0xFFFF80, 0x808040},
    };
    // without control data: the page's own, (16, 3, 3, 100)
    for (const auto &[value, withData] :
         {std::pair{100u, true}, std::pair{50u, true}, std::pair{100u, false}}) {
        SCOPED_TRACE(value);
        SCOPED_TRACE(withData);
        make(withData ? value : 7, withData);
        EXPECT_EQ(WinQueryWindowULong(wheel, 0), 16u);
        EXPECT_EQ(WinQueryWindowULong(wheel, 12), value);
        for (const WheelPel &c : cases) {
            const uint32_t want = value == 100 ? c.v100 : c.v50;
            EXPECT_TRUE(near(at(c.degrees, c.radius), want))
                << c.degrees << " deg r " << c.radius << ": " << std::hex << at(c.degrees, c.radius)
                << " not " << want;
        }
        // the rim, and the page's colour beyond it
        EXPECT_EQ(at(0, 85), 0x404040u);
        EXPECT_EQ(at(180, 85), 0x404040u);
        const uint32_t page = at(45, 95);
        EXPECT_NE(page, at(45, 80));
        EXPECT_EQ(page, desktopPel(150 + 2, 150 + 2));
        // the value bar: black at the bottom, white at the top
        EXPECT_EQ(desktopPel(150 + 187, 150 + 16), 0x000000u);
        EXPECT_EQ(desktopPel(150 + 187, 150 + 184), 0xFFFFFFu);
        EXPECT_TRUE(near(desktopPel(150 + 187, 150 + 100), 0x808080));
        WinDestroyWindow(parent);
        parent = 0;
    }
}

}  // namespace

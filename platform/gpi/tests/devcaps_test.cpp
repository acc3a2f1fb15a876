// Device capabilities of the display.
#include "gpi_test_util.h"

namespace {

struct CapsCase {
    LONG index;
    LONG value;  // -1: the desktop width, -2: its height
};

class DevCapsTest : public ::testing::TestWithParam<CapsCase> {};

TEST_P(DevCapsTest, AnswersForTheDesktop) {
    const CapsCase c = GetParam();
    HDC hdc = DevOpenDC(0, OD_MEMORY, "*", 0, nullptr, 0);
    ASSERT_NE(hdc, 0u);
    LONG v = -99;
    ASSERT_TRUE(DevQueryCaps(hdc, c.index, 1, &v));
    LONG want = c.value;
    if (want == -1) want = os2::gpi::desktop().width();
    if (want == -2) want = os2::gpi::desktop().height();
    EXPECT_EQ(v, want) << c.index;
    DevCloseDC(hdc);
}

INSTANTIATE_TEST_SUITE_P(
    Caps, DevCapsTest,
    ::testing::Values(CapsCase{CAPS_WIDTH, -1}, CapsCase{CAPS_HEIGHT, -2},
                      CapsCase{CAPS_TECHNOLOGY, CAPS_TECH_RASTER_DISPLAY},
                      CapsCase{CAPS_HORIZONTAL_RESOLUTION, 3780}, CapsCase{CAPS_CHAR_WIDTH, 8},
                      CapsCase{CAPS_CHAR_HEIGHT, 16}, CapsCase{CAPS_COLORS, 16777216},
                      CapsCase{CAPS_COLOR_BITCOUNT, 24}, CapsCase{CAPS_HORIZONTAL_FONT_RES, 96},
                      CapsCase{CAPS_GRAPHICS_CHAR_WIDTH, 8}, CapsCase{CAPS_GRAPHICS_CHAR_HEIGHT, 16},
                      CapsCase{CAPS_MOUSE_BUTTONS, 3},
                      CapsCase{CAPS_WINDOW_BYTE_ALIGNMENT, CAPS_BYTE_ALIGN_NOT_REQUIRED},
                      CapsCase{256, 0}, CapsCase{512, 0}));

TEST(DevCaps, RangesAndWindowContexts) {
    HDC hdc = os2::gpi::windowDC(0x4242);
    ASSERT_NE(hdc, 0u);
    EXPECT_EQ(os2::gpi::windowDC(0x4242), hdc);
    LONG v[CAPS_DEVICE_POLYSET_POINTS + 1];
    ASSERT_TRUE(DevQueryCaps(hdc, CAPS_FAMILY, CAPS_DEVICE_POLYSET_POINTS + 1, v));
    EXPECT_EQ(v[CAPS_WIDTH_IN_CHARS], os2::gpi::desktop().width() / 8);
    EXPECT_TRUE(v[CAPS_RASTER_CAPS] & CAPS_RASTER_BITBLT);
    EXPECT_TRUE(v[CAPS_FOREGROUND_MIX_SUPPORT] & CAPS_FM_XOR);
    os2::gpi::releaseWindowDC(0x4242);
    EXPECT_FALSE(DevQueryCaps(hdc, CAPS_WIDTH, 1, v));
    EXPECT_FALSE(DevQueryCaps(0, CAPS_WIDTH, 1, v));
    EXPECT_EQ(DevOpenDC(0, OD_QUEUED, "*", 0, nullptr, 0), 0u);
}

}  // namespace

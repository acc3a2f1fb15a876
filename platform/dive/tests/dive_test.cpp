// DIVE over the desktop: DiveQueryCaps's insufficient-length protocol, a
// screen instance's frame buffer being the desktop's pixels (row 0 the top),
// one holder at a time, and writes while the presenter copies the desktop.
#include "dive/frame_buffer.h"
#include "dive/screen_caps.h"
#include "gpi/desktop_surface.h"
#include "host/host.h"

#include <os2/dive.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

namespace {

using namespace os2;

// One record serves both calls: the format length that the first call writes back is the length
// the second call offers.
TEST(DiveQueryCaps, InsufficientLengthThenTheFormats) {
    // A scan line is 1024 * 4 = 4096 bytes plus 64 of padding, so a result worked out from the
    // width alone would fail.
    const dive::ScreenMode mode{1024, 768, 4160};
    DIVE_CAPS caps{};
    caps.ulStructLen = 56;
    caps.ulFormatLength = 0;
    ASSERT_EQ(dive::queryCaps(&caps, DIVE_BUFFER_SCREEN, mode),
              ULONG(DIVE_ERR_INSUFFICIENT_LENGTH));
    EXPECT_EQ(caps.ulFormatLength, 4u);
    EXPECT_EQ(caps.ulVerticalResolution, 768u);
    EXPECT_EQ(caps.ulScanLineBytes, 4160u);
    EXPECT_EQ(caps.ulHorizontalResolution, 1024u);
    EXPECT_EQ(caps.ulDepth, 32u);

    std::vector<BYTE> formats(caps.ulFormatLength, 0);
    caps.pFormatData = formats.data();
    ASSERT_EQ(dive::queryCaps(&caps, DIVE_BUFFER_SCREEN, mode), ULONG(DIVE_SUCCESS));
    FOURCC fcc = 0;
    std::memcpy(&fcc, formats.data(), 4);
    EXPECT_EQ(fcc, FOURCC_BGR4);
    EXPECT_EQ(caps.fccColorEncoding, FOURCC_BGR4);
    // The aperture counts the padding: 3194880 bytes, not the 3145728 of the visible pixels.
    EXPECT_EQ(caps.ulApertureSize, 768u * 4160);
}

// Each refused row spoils one condition and keeps the others good, so its code can come only from
// that check. The last row shows that a longer record and a larger buffer than needed are
// accepted.
TEST(DiveQueryCaps, RefusedRequests) {
    const dive::ScreenMode mode{640, 480, 2624};
    struct Case {
        ULONG structLen, buffer, formatLength;
        bool formats;
        ULONG rc;
    };
    const Case cases[] = {
        {55, DIVE_BUFFER_SCREEN, 4, true, DIVE_ERR_INVALID_PARAMETER},  // record too short
        {56, 2, 4, true, DIVE_ERR_INVALID_PARAMETER},                   // not the screen
        {56, DIVE_BUFFER_SCREEN, 3, true, DIVE_ERR_INSUFFICIENT_LENGTH},
        {56, DIVE_BUFFER_SCREEN, 4, false, DIVE_ERR_INVALID_PARAMETER},  // no buffer
        {64, DIVE_BUFFER_SCREEN, 16, true, DIVE_SUCCESS},
    };
    for (const Case& c : cases) {
        // As long as the largest formatLength in the table, so no case offers more room than there
        // is.
        BYTE formats[16] = {};
        DIVE_CAPS caps{};
        caps.ulStructLen = c.structLen;
        caps.ulFormatLength = c.formatLength;
        caps.pFormatData = c.formats ? formats : nullptr;
        EXPECT_EQ(dive::queryCaps(&caps, c.buffer, mode), c.rc) << c.structLen << " " << c.buffer;
    }
    // Outside the table, whose loop passes a real record each time.
    EXPECT_EQ(dive::queryCaps(nullptr, DIVE_BUFFER_SCREEN, mode),
              ULONG(DIVE_ERR_INVALID_PARAMETER));
    // Ties the literal 55 and 56 above to the record's real size.
    EXPECT_EQ(sizeof(DIVE_CAPS), 56u);
}

TEST(Dive, TheScreenInstanceWritesTheDesktop) {
    gpi::DesktopSurface& d = gpi::desktop();
    DIVE_CAPS caps{};
    caps.ulStructLen = sizeof caps;
    std::vector<BYTE> formats(64);
    caps.ulFormatLength = ULONG(formats.size());
    caps.pFormatData = formats.data();
    // Through the exported call, so the mode is the live desktop's and not a made-up one.
    ASSERT_EQ(DiveQueryCaps(&caps, DIVE_BUFFER_SCREEN), ULONG(DIVE_SUCCESS));
    EXPECT_EQ(caps.ulVerticalResolution, ULONG(d.height()));
    EXPECT_EQ(caps.ulScanLineBytes, ULONG(d.stride()) * 4);

    HDIVE h = 0, other = 0;
    PBYTE fb = nullptr, fb2 = nullptr;
    ASSERT_EQ(DiveOpen(&h, FALSE, &fb), ULONG(DIVE_SUCCESS));
    ASSERT_EQ(DiveOpen(&other, FALSE, &fb2), ULONG(DIVE_SUCCESS));
    EXPECT_EQ(fb, reinterpret_cast<PBYTE>(d.pixels()));
    EXPECT_EQ(fb2, fb);
    // A refused open returns before it writes the handle or the address, so h and fb stay good for
    // the steps below.
    EXPECT_EQ(DiveOpen(&h, TRUE, &fb), ULONG(DIVE_ERR_INVALID_PARAMETER));

    RECTL all{0, 0, d.width(), d.height()};
    // An open instance that holds nothing gets a different code from a closed one, which is
    // checked at the end.
    EXPECT_EQ(DiveDeacquireFrameBuffer(h), ULONG(DIVE_ERR_NOT_ACQUIRED));
    ASSERT_EQ(DiveAcquireFrameBuffer(h, &all), ULONG(DIVE_SUCCESS));
    EXPECT_EQ(DiveAcquireFrameBuffer(other, &all), ULONG(DIVE_ERR_ALREADY_ACQUIRED));
    // Clears what was marked so far, so that the rectangle taken below comes from the hold's
    // repeated marking and not from its start.
    d.takeDirty();
    // scan line 0 is the top of the screen: the surface's row 0
    const uint32_t red = 0x00FF0000;
    // Pixel 7 of row 5, addressed in bytes from the reported scan line length; the check below
    // finds it again in pixels through the stride.
    std::memcpy(fb + 5 * caps.ulScanLineBytes + 7 * 4, &red, 4);
    // Three periods, so that a refresher woken late still has time to mark the rectangle.
    std::this_thread::sleep_for(dive::FrameBufferHold::kRefresh * 3);
    auto dirty = d.takeDirty();
    ASSERT_TRUE(dirty.has_value()) << "the presenter hears of the held frame buffer";
    EXPECT_EQ(dirty->x1 - dirty->x0, d.width());
    EXPECT_EQ(DiveDeacquireFrameBuffer(h), ULONG(DIVE_SUCCESS));
    {
        std::lock_guard lock(d.mutex());
        EXPECT_EQ(d.pixels()[5 * d.stride() + 7], red);
    }
    // a hold that is not given back ends with its instance
    ASSERT_EQ(DiveAcquireFrameBuffer(other, &all), ULONG(DIVE_SUCCESS));
    EXPECT_EQ(DiveClose(other), ULONG(DIVE_SUCCESS));
    // Succeeds only if closing the other instance also cleared the holder; otherwise it would
    // report the buffer as already acquired.
    EXPECT_EQ(DiveAcquireFrameBuffer(h, &all), ULONG(DIVE_SUCCESS));
    EXPECT_EQ(DiveClose(h), ULONG(DIVE_SUCCESS));
    EXPECT_EQ(DiveClose(h), ULONG(DIVE_ERR_INVALID_INSTANCE));
    EXPECT_EQ(DiveAcquireFrameBuffer(h, &all), ULONG(DIVE_ERR_INVALID_INSTANCE));
    std::lock_guard lock(d.mutex());
    // Closing h ended the last hold, and with it the surface's direct access.
    EXPECT_FALSE(d.directAccess());
}

// The frame buffer written without a lock while the desktop is copied for a
// screenshot (the presenter's way of reading it): no race is reported.
TEST(Dive, WritesWhileTheDesktopIsCopied) {
    gpi::DesktopSurface& d = gpi::desktop();
    HDIVE h = 0;
    PBYTE fb = nullptr;
    ASSERT_EQ(DiveOpen(&h, FALSE, &fb), ULONG(DIVE_SUCCESS));
    RECTL all{0, 0, d.width(), d.height()};
    ASSERT_EQ(DiveAcquireFrameBuffer(h, &all), ULONG(DIVE_SUCCESS));
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        // The whole surface, padding included, so that the writer touches every row the copy
        // reads.
        const size_t bytes = size_t(d.height()) * d.stride() * 4;
        for (int v = 0; !stop; v++) std::memset(fb, v & 0xFF, bytes);
    });
    const std::string path = std::filesystem::temp_directory_path() / "korvex-dive-shot.png";
    // Only the success of each save is checked; the picture may mix several fill values.
    for (int i = 0; i < 5; i++) EXPECT_TRUE(host::saveDesktopPng(path));
    stop = true;
    // The writer must be done before DiveClose ends the hold that lets it write without the lock.
    writer.join();
    std::filesystem::remove(path);
    EXPECT_EQ(DiveClose(h), ULONG(DIVE_SUCCESS));
}

}  // namespace

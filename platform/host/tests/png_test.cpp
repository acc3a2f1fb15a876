/*
 * Writes pixels out as PNG files and reads them back, first from plain buffers and then from the
 * desktop surface. A pattern computed from the coordinates fills the source, so any pixel read
 * back can be checked without keeping a copy, and a shifted or flipped row shows up. The desktop
 * tests add the conversion from PM rectangles to rows and the behaviour without a host window.
 */
#include "gpi/desktop_surface.h"
#include "host/host.h"
#include "host/png_file.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace os2::host {
namespace {

// The directory lives as long as the object, so it is removed even when a failed ASSERT leaves the
// test early.
class TempDir {
public:
    TempDir() {
        char tmpl[] = "/tmp/korvex-png-XXXXXX";
        path_ = mkdtemp(tmpl);
    }
    ~TempDir() { std::filesystem::remove_all(path_); }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Each channel wraps at 256 and the top byte stays 0, as in the pixels readPng returns. For (2, 1)
// red is 75, green 11 and blue 3, which gives 0x4b0b03.
uint32_t patternPixel(int x, int y) {
    return (static_cast<uint32_t>(x * 37 + y) & 0xff) << 16 |
           (static_cast<uint32_t>(y * 11) & 0xff) << 8 | (static_cast<uint32_t>(x ^ y) & 0xff);
}

// The stride counts pixels, not bytes, and is at least the width.
struct SizeCase {
    int width, height, stride;
};

class PngRoundTrip : public ::testing::TestWithParam<SizeCase> {};

TEST_P(PngRoundTrip, PixelsComeBackExactly) {
    const SizeCase c = GetParam();
    // The filler stays in the columns past the width. With width 3 and stride 5, a writer that
    // took rows as packed would start the second row with filler and fail the comparison.
    std::vector<uint32_t> pixels(static_cast<size_t>(c.stride) * c.height, 0xdeadbeef);
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x)
            pixels[static_cast<size_t>(y) * c.stride + x] = patternPixel(x, y);
    // The top byte is not part of the colour and must not leak into the file.
    pixels[0] |= 0xff000000u;

    TempDir dir;
    std::string error;
    ASSERT_TRUE(writePng(dir.file("a.png"), pixels.data(), c.width, c.height, c.stride, &error))
        << error;

    // The header as libpng reads it: 8-bit RGB without alpha.
    png_image header;
    // libpng's simplified API wants the structure zeroed and its version set before the first
    // call.
    std::memset(&header, 0, sizeof header);
    header.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&header, dir.file("a.png").c_str()));
    EXPECT_EQ(header.width, static_cast<png_uint_32>(c.width));
    EXPECT_EQ(header.height, static_cast<png_uint_32>(c.height));
    EXPECT_EQ(header.format & PNG_FORMAT_FLAG_ALPHA, 0u);
    EXPECT_NE(header.format & PNG_FORMAT_FLAG_COLOR, 0u);
    // Only the header was read, so the state libpng holds for the rest of the picture has to be
    // released by hand.
    png_image_free(&header);

    auto image = readPng(dir.file("a.png"), &error);
    ASSERT_TRUE(image) << error;
    ASSERT_EQ(image->width, c.width);
    ASSERT_EQ(image->height, c.height);
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x)
            ASSERT_EQ(image->at(x, y), patternPixel(x, y)) << "at " << x << "," << y;
}

// The sizes cover a single pixel, rows with padding, a width just past 256 and an image taller
// than wide.
INSTANTIATE_TEST_SUITE_P(Sizes, PngRoundTrip,
                         ::testing::Values(SizeCase{1, 1, 1}, SizeCase{3, 2, 5},
                                           SizeCase{257, 13, 257}, SizeCase{64, 300, 100}));

TEST(PngFile, ReportsFailures) {
    TempDir dir;
    uint32_t pixel = 0x123456;
    std::string error;
    EXPECT_FALSE(writePng(dir.file("missing/dir/a.png"), &pixel, 1, 1, 1, &error));
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
    // The path is writable here; the zero width alone must make the call fail.
    EXPECT_FALSE(writePng(dir.file("b.png"), &pixel, 0, 1, 1, &error));

    FILE* f = std::fopen(dir.file("not.png").c_str(), "w");
    ASSERT_TRUE(f);
    std::fputs("this is not a picture", f);
    std::fclose(f);
    // Without this the message left by the failed writes would satisfy the check below.
    error.clear();
    EXPECT_FALSE(readPng(dir.file("not.png"), &error));
    EXPECT_FALSE(error.empty());
}

// Desktop screenshots take PM rectangles (origin lower left) and flip them
// onto the surface's top-down rows.
TEST(DesktopScreenshot, RectangleInPmCoordinates) {
    gpi::DesktopSurface& d = gpi::desktop();
    {
        // The surface is filled under its mutex, and the block releases it before the screenshots
        // are taken.
        std::lock_guard lock(d.mutex());
        for (int y = 0; y < d.height(); ++y)
            for (int x = 0; x < d.width(); ++x)
                d.pixels()[static_cast<size_t>(y) * d.stride() + x] = patternPixel(x, y);
    }
    TempDir dir;
    std::string error;

    ASSERT_TRUE(saveDesktopPng(dir.file("whole.png"), &error)) << error;
    auto whole = readPng(dir.file("whole.png"));
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->width, d.width());
    EXPECT_EQ(whole->height, d.height());
    EXPECT_EQ(whole->at(0, 0), patternPixel(0, 0));
    EXPECT_EQ(whole->at(d.width() - 1, d.height() - 1),
              patternPixel(d.width() - 1, d.height() - 1));

    // PM x 10..29, y 0..4 is the bottom band: surface rows H-5 .. H-1.
    ASSERT_TRUE(saveDesktopPng(dir.file("part.png"), 10, 0, 30, 5, &error)) << error;
    auto part = readPng(dir.file("part.png"));
    ASSERT_TRUE(part);
    // The right and top bounds are exclusive: 30 - 10 = 20 columns and 5 - 0 = 5 rows.
    ASSERT_EQ(part->width, 20);
    ASSERT_EQ(part->height, 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(part->at(x, y), patternPixel(10 + x, d.height() - 5 + y));

    // Clipped to the desktop; nothing left is an error.
    ASSERT_TRUE(
        saveDesktopPng(dir.file("clip.png"), -5, d.height() - 2, 3, d.height() + 10, &error));
    auto clip = readPng(dir.file("clip.png"));
    ASSERT_TRUE(clip);
    // x from -5 to 3 is cut to columns 0..2, and y from H-2 to H+10 to the top two rows. The
    // clipped picture therefore starts at the surface's first pixel.
    EXPECT_EQ(clip->width, 3);
    EXPECT_EQ(clip->height, 2);
    EXPECT_EQ(clip->at(0, 0), patternPixel(0, 0));
    EXPECT_FALSE(saveDesktopPng(dir.file("none.png"), d.width(), 0, d.width() + 5, 5, &error));
}

TEST(DesktopScreenshot, WindowShotNeedsAWindow) {
    // Tests run headless (KORVEX_PRESENTER=headless).
    setenv("KORVEX_PRESENTER", "headless", 1);
    ensureStarted();
    EXPECT_FALSE(isWindowed());
    // With no window to wait for, the wait counts as successful.
    EXPECT_TRUE(waitPresented(10));
    std::string error;
    EXPECT_FALSE(saveWindowPng("/tmp/never-written.png", &error));
    EXPECT_NE(error.find("headless"), std::string::npos) << error;

    // Without a window the title is only kept.
    setWindowTitle("KorvEX 1.31");
    EXPECT_EQ(windowTitle(), "KorvEX 1.31");
}

}  // namespace
}  // namespace os2::host

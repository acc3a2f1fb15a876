// Bitmap data in and out: .bmp files (resources) and the scan-line
// buffers of BITMAPINFO2 descriptions.
#pragma once

#include <os2/pmgpi.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace os2::gpi {

struct Image {
    int width = 0;
    int height = 0;
    int bitCount = 24;
    std::vector<uint32_t> pixels;  // top-down 0x00RRGGBB
};

// A Windows or OS/2 2.x .bmp file (file header + info header), 1, 4, 8, 16,
// 24 or 32 bits per pel, uncompressed or bit fields.
std::optional<Image> decodeBmpFile(const uint8_t* data, size_t size);

// The layout a BITMAPINFO2 (or a 12-byte BITMAPINFO) describes.
struct BitsFormat {
    int width = 0;
    int height = 0;
    int bitCount = 0;
    std::vector<uint32_t> palette;  // 0x00RRGGBB, for 1, 4 and 8 bits
    size_t rowBytes() const { return ((size_t(width) * size_t(bitCount) + 31) / 32) * 4; }
};
// Where the colours of 1, 4 and 8 bits come from: the table after the header
// (a BITMAPINFO2), or, for a bare BITMAPINFOHEADER2 that has none, the
// standard palette of the depth; nothing after a bare header is read.
enum class PaletteFrom { Table, Standard };
std::optional<BitsFormat> parseBitsFormat(const void* info,
                                          PaletteFrom palette = PaletteFrom::Table);

// Rows of scan lines, bottom-up from scan line `first`; top-down pixels.
void decodeScans(const BitsFormat& f, const uint8_t* bits, int first, int count, uint32_t* pixels,
                 int width, int height);
// Writes scan lines in format f, filling the palette entries of an info
// table with 1, 4 or 8 bits.
void encodeScans(const BitsFormat& f, const uint32_t* pixels, int width, int height, int first,
                 int count, uint8_t* bits);
std::vector<uint32_t> standardPalette(int bitCount);
void writePalette(void* info, const std::vector<uint32_t>& palette);

}  // namespace os2::gpi

// Small images the controls draw themselves: the frame icon (an RT_POINTER
// .bmp resource) and SS_ICON statics. Decoded from the .bmp bytes, scaled
// with area averaging and drawn pel run by pel run over a background.
#pragma once

#include "pm/controls/draw.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace os2::controls {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> argb;  // rows top down, 0xAARRGGBB
};

// Uncompressed .bmp of 1, 4, 8, 24 or 32 bits per pel (Windows and OS/2
// headers). 32-bit images with an alpha channel keep it; in all others
// the colour of the top-left pel is transparent.
std::optional<Image> decodeBmp(const void* data, size_t size);

// The RT_POINTER resource id of this executable, decoded.
std::optional<Image> loadPointerImage(ULONG id);

// Scales the image to w x h (area averaging, premultiplied).
Image scaleImage(const Image& src, int w, int h);

// Draws the image with its lower-left corner at (x, y), blended over bg.
void drawImage(Painter& p, const Image& img, LONG x, LONG y, LONG bg);

}  // namespace os2::controls

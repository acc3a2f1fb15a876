/*
 * Turns .bmp bytes into top-down ARGB pels, resamples them and paints them through a Painter.
 * Decoding settles transparency once, in the alpha byte, so scaling and drawing need not know
 * about key colours or source formats. Colours are stored unmultiplied; scaling weights them by
 * alpha only while it sums. The functions share no state: decoding and scaling return new images,
 * and a resource that is absent or not accepted gives nullopt.
 */
#include "pm/controls/image.h"

#include "dos/resources.h"

#include <algorithm>
#include <cstring>

namespace os2::controls {
namespace {

uint32_t le16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
uint32_t le32(const uint8_t* p) { return le16(p) | le16(p + 2) << 16; }

}  // namespace

std::optional<Image> decodeBmp(const void* data, size_t size) {
    auto b = static_cast<const uint8_t*>(data);
    // 26 bytes are the 14-byte file header plus the smallest info header, enough for the reads up
    // to the header-size check.
    if (!b || size < 26 || b[0] != 'B' || b[1] != 'M') return std::nullopt;
    uint32_t offBits = le32(b + 10);
    uint32_t hdr = le32(b + 14);
    if (14 + size_t(hdr) > size) return std::nullopt;
    int32_t w, h;
    uint32_t bpp, compression = 0, colorsUsed = 0;
    size_t paletteEntry = 4;
    if (hdr == 12) {  // core header: 16-bit sizes, 3-byte palette entries
        w = int32_t(le16(b + 18));
        h = int16_t(le16(b + 20));
        bpp = le16(b + 24);
        paletteEntry = 3;
    } else if (hdr >= 16) {
        w = int32_t(le32(b + 18));
        h = int32_t(le32(b + 22));
        bpp = le16(b + 28);
        // Shorter headers lack the later fields, so each is read only if the header reaches it;
        // otherwise the defaults of 0 stand.
        if (hdr >= 20) compression = le32(b + 30);
        if (hdr >= 36) colorsUsed = le32(b + 46);
    } else {
        return std::nullopt;
    }
    // A negative height marks rows stored from the top down; the sign is dropped once noted.
    bool topDown = h < 0;
    if (topDown) h = -h;
    // The limit also bounds the allocation, to 4096 x 4096 pels.
    if (w <= 0 || h <= 0 || w > 4096 || h > 4096) return std::nullopt;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) return std::nullopt;
    // Uncompressed only; 32-bit bit fields are taken as BGRA.
    if (compression != 0 && !(compression == 3 && bpp == 32)) return std::nullopt;

    std::vector<uint32_t> palette;
    if (bpp <= 8) {
        // A colour count of 0 means the full table, such as 16 entries at 4 bits per pel.
        size_t count = colorsUsed ? colorsUsed : (size_t(1) << bpp);
        const uint8_t* pal = b + 14 + hdr;
        if (pal + count * paletteEntry > b + size) return std::nullopt;
        for (size_t i = 0; i < count; ++i, pal += paletteEntry)
            palette.push_back(0xff000000u | uint32_t(pal[2]) << 16 | uint32_t(pal[1]) << 8 |
                              pal[0]);
    }
    // Rows are padded to a multiple of 4 bytes: 5 pels at 24 bits are 120 bits, which gives 16
    // bytes.
    size_t stride = ((size_t(w) * bpp + 31) / 32) * 4;
    if (offBits > size || size_t(offBits) + stride * size_t(h) > size) return std::nullopt;

    Image img;
    img.width = w;
    img.height = h;
    img.argb.resize(size_t(w) * size_t(h));
    bool anyAlpha = false;
    for (int row = 0; row < h; ++row) {
        const uint8_t* src = b + offBits + stride * size_t(row);
        // Bottom-up files start with the lowest row, so it goes to the last row of the image.
        int y = topDown ? row : h - 1 - row;
        uint32_t* dst = &img.argb[size_t(y) * size_t(w)];
        for (int x = 0; x < w; ++x) {
            uint32_t c = 0;
            if (bpp == 32) {
                const uint8_t* q = src + x * 4;
                c = uint32_t(q[3]) << 24 | uint32_t(q[2]) << 16 | uint32_t(q[1]) << 8 | q[0];
                if (q[3]) anyAlpha = true;
            } else if (bpp == 24) {
                const uint8_t* q = src + x * 3;
                c = 0xff000000u | uint32_t(q[2]) << 16 | uint32_t(q[1]) << 8 | q[0];
            } else {
                int perByte = 8 / int(bpp);
                uint8_t byte = src[x / perByte];
                // The leftmost pel sits in the highest bits. At 4 bits per pel, x = 0 shifts by 4
                // and x = 1 by 0.
                int shift = 8 - int(bpp) * (x % perByte + 1);
                uint32_t index = (byte >> shift) & ((1u << bpp) - 1);
                // An index beyond a shortened palette becomes opaque black instead of reading past
                // the table.
                c = index < palette.size() ? palette[index] : 0xff000000u;
            }
            dst[x] = c;
        }
    }
    // A 32-bit image whose alpha bytes are all 0 would be invisible, so it is treated as having no
    // alpha and gets the key colour below.
    if (bpp == 32 && anyAlpha) return img;
    // Taken before the loop, which clears this very pel. Pels are compared without alpha, and
    // matches anywhere in the image become transparent, not just those at the edge.
    uint32_t key = img.argb[0] & 0x00ffffffu;
    for (uint32_t& c : img.argb) {
        c |= 0xff000000u;
        if ((c & 0x00ffffffu) == key) c = 0;
    }
    return img;
}

std::optional<Image> loadPointerImage(ULONG id) {
    const os2::dos::ResourceEntry* e = os2::dos::findResource(RT_POINTER, id);
    if (!e) return std::nullopt;
    return decodeBmp(e->data, e->size);
}

// Each target pel averages the source area it covers, with partly covered pels counting by their
// share. From width 3 to 2, the first target pel spans 0 to 1.5 and weighs source pels 0 and 1 by
// 1 and 0.5. Non-positive sizes give an image without pels, an empty source a fully transparent
// one.
Image scaleImage(const Image& src, int w, int h) {
    Image out;
    out.width = w;
    out.height = h;
    out.argb.assign(size_t(std::max(w, 0)) * size_t(std::max(h, 0)), 0);
    if (w <= 0 || h <= 0 || src.width <= 0 || src.height <= 0) return out;
    for (int y = 0; y < h; ++y) {
        double sy0 = double(y) * src.height / h, sy1 = double(y + 1) * src.height / h;
        for (int x = 0; x < w; ++x) {
            double sx0 = double(x) * src.width / w, sx1 = double(x + 1) * src.width / w;
            double a = 0, r = 0, g = 0, bl = 0, area = 0;
            for (int yy = int(sy0); yy < std::min(src.height, int(sy1 + 0.999)); ++yy) {
                double fy = std::min(sy1, yy + 1.0) - std::max(sy0, double(yy));
                if (fy <= 0) continue;
                for (int xx = int(sx0); xx < std::min(src.width, int(sx1 + 0.999)); ++xx) {
                    double fx = std::min(sx1, xx + 1.0) - std::max(sx0, double(xx));
                    if (fx <= 0) continue;
                    double f = fx * fy;
                    uint32_t c = src.argb[size_t(yy) * size_t(src.width) + size_t(xx)];
                    double ca = (c >> 24) / 255.0;
                    a += ca * f;
                    // Weighting by alpha keeps the hidden colour of transparent pels out of the
                    // edges.
                    r += ((c >> 16) & 0xff) * ca * f;
                    g += ((c >> 8) & 0xff) * ca * f;
                    bl += (c & 0xff) * ca * f;
                    area += f;
                }
            }
            // Nothing visible was covered: the pel stays 0, and the division by a below is
            // avoided.
            if (area <= 0 || a <= 0) continue;
            uint32_t oa = uint32_t(std::clamp(a / area * 255.0 + 0.5, 0.0, 255.0));
            // Dividing by a, not area, undoes the alpha weighting. Half opaque red and half
            // transparent gives red 255 with alpha 128, not a darkened red.
            uint32_t orr = uint32_t(std::clamp(r / a + 0.5, 0.0, 255.0));
            uint32_t og = uint32_t(std::clamp(g / a + 0.5, 0.0, 255.0));
            uint32_t ob = uint32_t(std::clamp(bl / a + 0.5, 0.0, 255.0));
            out.argb[size_t(y) * size_t(w) + size_t(x)] = oa << 24 | orr << 16 | og << 8 | ob;
        }
    }
    return out;
}

void drawImage(Painter& p, const Image& img, LONG x, LONG y, LONG bg) {
    // Returns the mixed RGB colour, or -1 for a fully transparent pel, which leaves the background
    // untouched. Adding 127 rounds to nearest: 255 over 0 at alpha 128 gives 128.
    auto blend = [bg](uint32_t c) -> LONG {
        uint32_t a = c >> 24;
        if (a == 0) return -1;
        auto mix = [a](uint32_t f, uint32_t b) { return (f * a + b * (255 - a) + 127) / 255; };
        uint32_t r = mix((c >> 16) & 0xff, (uint32_t(bg) >> 16) & 0xff);
        uint32_t g = mix((c >> 8) & 0xff, (uint32_t(bg) >> 8) & 0xff);
        uint32_t b = mix(c & 0xff, uint32_t(bg) & 0xff);
        return LONG(r << 16 | g << 8 | b);
    };
    for (int row = 0; row < img.height; ++row) {
        const uint32_t* line = &img.argb[size_t(row) * size_t(img.width)];
        LONG py = y + img.height - 1 - row;  // rows are top down
        int start = 0;
        LONG color = blend(line[0]);
        for (int col = 1; col <= img.width; ++col) {
            // The value -2 past the last column matches no colour, so it ends the final run and
            // gets it drawn.
            LONG c = col < img.width ? blend(line[col]) : -2;
            if (c != color) {
                if (color >= 0) p.hline(x + start, x + col - 1, py, color);
                start = col;
                color = c;
            }
        }
    }
}

}  // namespace os2::controls

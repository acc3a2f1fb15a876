/*
 * Converts bitmaps between packed file or buffer bytes and rows of 0x00RRGGBB words. Files and
 * caller buffers share one row unpacker, which turns palette indexes or colour fields into
 * colours; only the file path checks a byte count, while the buffer path relies on the caller's
 * memory being large enough. For buffers, the header is parsed into a layout first, and that
 * layout then drives scan decoding or encoding. Scan lines count from the bottom and pixel rows
 * from the top, so rows are flipped on the way. Encoding to 1, 4 or 8 bits picks the closest
 * colour of the standard palette, not of the layout's own palette.
 */
#include "gpi/bitmap_io.h"

#include "gpi/color.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace os2::gpi {
namespace {

uint16_t u16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t u32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// Value of a bit-field mask as 8 bits.
uint32_t field(uint32_t v, uint32_t mask) {
    if (!mask) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    uint32_t bits = 0;
    while (((mask >> (shift + int(bits))) & 1) && shift + int(bits) < 32) ++bits;
    uint32_t x = (v & mask) >> shift;
    // Wide fields keep their top 8 bits, so a 10-bit field loses its lowest 2.
    if (bits >= 8) return x >> (bits - 8);
    // Scales the field's full range onto 0..255, rounding to nearest: a 5-bit value of 16 gives
    // (16 * 255 + 15) / 31 = 132, and 31 gives exactly 255.
    return bits ? (x * 255 + ((1u << bits) - 1) / 2) / ((1u << bits) - 1) : 0;
}

// Unpacks width pixels into out. The row must hold all of them, because nothing is checked here;
// masks is null or points to the red, green and blue masks, and matters at 16 and 32 bits only.
void decodeRow(const uint8_t* row, int bitCount, const std::vector<uint32_t>& palette, int width,
               uint32_t* out, const uint32_t* masks) {
    // An index past the end of a short palette gives black instead of reading outside the vector.
    auto pal = [&](unsigned i) { return i < palette.size() ? palette[i] : 0u; };
    switch (bitCount) {
    case 1:
        // The leftmost pixel is the highest bit of its byte: x = 10 reads bit 5 of byte 1.
        for (int x = 0; x < width; ++x) out[x] = pal((row[x >> 3] >> (7 - (x & 7))) & 1);
        break;
    case 4:
        // Even columns sit in the high four bits, odd columns in the low four.
        for (int x = 0; x < width; ++x) out[x] = pal((row[x >> 1] >> ((x & 1) ? 0 : 4)) & 15);
        break;
    case 8:
        for (int x = 0; x < width; ++x) out[x] = pal(row[x]);
        break;
    case 16:
        for (int x = 0; x < width; ++x) {
            const uint32_t v = u16(row + 2 * x);
            if (masks)
                out[x] =
                    (field(v, masks[0]) << 16) | (field(v, masks[1]) << 8) | field(v, masks[2]);
            else
                out[x] = (field(v, 0x7C00) << 16) | (field(v, 0x03E0) << 8) | field(v, 0x001F);
        }
        break;
    case 24:
        // The bytes of a pel are stored blue, green, red.
        for (int x = 0; x < width; ++x)
            out[x] =
                (uint32_t(row[3 * x + 2]) << 16) | (uint32_t(row[3 * x + 1]) << 8) | row[3 * x];
        break;
    case 32:
        for (int x = 0; x < width; ++x) {
            const uint32_t v = u32(row + 4 * x);
            if (masks)
                out[x] =
                    (field(v, masks[0]) << 16) | (field(v, masks[1]) << 8) | field(v, masks[2]);
            else
                out[x] = v & 0xFFFFFF;
        }
        break;
    default: std::fill_n(out, width, 0u); break;
    }
}

// Palette index with the smallest squared RGB distance to c. Ties keep the lowest index, so white
// in the 8-bit standard palette gives 0 although the colour cube ends in white too. An empty
// palette gives 0.
int nearest(const std::vector<uint32_t>& palette, uint32_t c) {
    int best = 0;
    long bestD = LONG_MAX;
    for (size_t i = 0; i < palette.size(); ++i) {
        const uint32_t p = palette[i];
        const long dr = long((p >> 16) & 255) - long((c >> 16) & 255);
        const long dg = long((p >> 8) & 255) - long((c >> 8) & 255);
        const long db = long(p & 255) - long(c & 255);
        const long d = dr * dr + dg * dg + db * db;
        if (d < bestD) {
            bestD = d;
            best = int(i);
            if (d == 0) break;
        }
    }
    return best;
}

}  // namespace

std::optional<Image> decodeBmpFile(const uint8_t* data, size_t size) {
    // 26 bytes are the 14-byte file header plus the smallest info header of 12, so the fixed reads
    // up to the header size stay inside the data.
    if (!data || size < 26 || data[0] != 'B' || data[1] != 'M') return std::nullopt;
    const uint32_t offBits = u32(data + 10);
    const uint8_t* h = data + 14;
    const uint32_t hsize = u32(h);
    if (14 + size_t(hsize) > size || hsize < 12) return std::nullopt;
    int width, height, bitCount;
    uint32_t compression = 0, colorsUsed = 0;
    bool topDown = false;
    size_t paletteEntrySize = 4;
    // The 12-byte header has 16-bit unsigned sizes and 3-byte palette entries; the longer ones
    // have 32-bit signed sizes and 4-byte entries.
    if (hsize == 12) {
        width = u16(h + 4);
        height = u16(h + 6);
        bitCount = u16(h + 10);
        paletteEntrySize = 3;
    } else {
        if (hsize < 16) return std::nullopt;
        width = int32_t(u32(h + 4));
        height = int32_t(u32(h + 8));
        bitCount = u16(h + 14);
        // Fields beyond the stated header length keep their zero defaults, meaning uncompressed
        // and a full palette.
        if (hsize >= 20) compression = u32(h + 16);
        if (hsize >= 36) colorsUsed = u32(h + 32);
        // A negative height marks rows stored from the top down.
        if (height < 0) {
            topDown = true;
            height = -height;
        }
    }
    // Capping both sides at 16384 keeps the row and image sizes computed below small: at 32 bits
    // the pixel data is at most 1 GiB.
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) return std::nullopt;
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 &&
        bitCount != 32)
        return std::nullopt;
    uint32_t masks[3] = {0, 0, 0};
    bool useMasks = false;
    const size_t afterHeader = 14 + size_t(hsize);
    size_t paletteAt = afterHeader;
    if (compression == 3 && (bitCount == 16 || bitCount == 32)) {  // bit fields
        // A header of 52 bytes or more holds the three masks itself at offset 40; with a shorter
        // one they are the 12 bytes that follow it.
        if (hsize >= 52) {
            for (int i = 0; i < 3; ++i) masks[i] = u32(h + 40 + 4 * i);
        } else {
            if (afterHeader + 12 > size) return std::nullopt;
            for (int i = 0; i < 3; ++i) masks[i] = u32(data + afterHeader + 4 * size_t(i));
            paletteAt += 12;
        }
        useMasks = true;
    } else if (compression != 0) {
        return std::nullopt;  // run-length encoded files are not taken
    }
    std::vector<uint32_t> palette;
    if (bitCount <= 8) {
        size_t n = colorsUsed ? colorsUsed : (size_t(1) << bitCount);
        // A colour count from the file may be any 32-bit number, but an 8-bit index reaches no
        // further than 256 entries.
        n = std::min(n, size_t(256));
        for (size_t i = 0; i < n; ++i) {
            const size_t at = paletteAt + i * paletteEntrySize;
            // Three bytes suffice, as the fourth of a long entry is not used. A table cut off by
            // the end of the data just ends early, and decodeRow shows the absent colours as
            // black.
            if (at + 3 > size) break;
            palette.push_back((uint32_t(data[at + 2]) << 16) | (uint32_t(data[at + 1]) << 8) |
                              data[at]);
        }
    }
    // Rows are padded to whole 32-bit words: 5 pels of 24 bits are 120 bits, rounded up to 128, or
    // 16 bytes.
    const size_t rowBytes = ((size_t(width) * size_t(bitCount) + 31) / 32) * 4;
    // This one check covers every row, which is what lets decodeRow run without bounds tests.
    if (offBits > size || size_t(offBits) + rowBytes * size_t(height) > size) return std::nullopt;
    Image img;
    img.width = width;
    img.height = height;
    img.bitCount = bitCount;
    img.pixels.resize(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y) {
        // For a bottom-up file of height 3, output row 0 comes from file row 2.
        const int fileRow = topDown ? y : height - 1 - y;
        decodeRow(data + offBits + rowBytes * size_t(fileRow), bitCount, palette, width,
                  &img.pixels[size_t(y) * size_t(width)], useMasks ? masks : nullptr);
    }
    return img;
}

// Takes no buffer length, so info must be readable for the whole header it declares and, with
// PaletteFrom::Table at up to 8 bits, for the colour table behind it. Unlike decodeBmpFile, it
// refuses negative heights.
std::optional<BitsFormat> parseBitsFormat(const void* info, PaletteFrom palette) {
    if (!info) return std::nullopt;
    const auto* p = static_cast<const uint8_t*>(info);
    const uint32_t cbFix = u32(p);
    BitsFormat f;
    size_t entrySize = 4;
    uint32_t used = 0;
    if (cbFix == 12) {
        f.width = u16(p + 4);
        f.height = u16(p + 6);
        f.bitCount = u16(p + 10);
        entrySize = 3;
    } else if (cbFix >= 16 && cbFix <= 64) {
        f.width = int(u32(p + 4));
        f.height = int(u32(p + 8));
        f.bitCount = u16(p + 14);
        if (cbFix >= 36) used = u32(p + 32);
    } else {
        return std::nullopt;
    }
    if (f.width <= 0 || f.height <= 0) return std::nullopt;
    if (f.bitCount != 1 && f.bitCount != 4 && f.bitCount != 8 && f.bitCount != 24 &&
        f.bitCount != 32 && f.bitCount != 16)
        return std::nullopt;
    if (f.bitCount <= 8 && palette == PaletteFrom::Standard) {
        f.palette = standardPalette(f.bitCount);
    } else if (f.bitCount <= 8) {
        // A used count of zero, or a header too short to carry one, means the full 2^bitCount
        // entries.
        const size_t n = std::min<size_t>(used ? used : (size_t(1) << f.bitCount), 256);
        for (size_t i = 0; i < n; ++i) {
            const uint8_t* e = p + cbFix + i * entrySize;
            f.palette.push_back((uint32_t(e[2]) << 16) | (uint32_t(e[1]) << 8) | e[0]);
        }
    }
    return f;
}

void decodeScans(const BitsFormat& f, const uint8_t* bits, int first, int count, uint32_t* pixels,
                 int width, int height) {
    const size_t rowBytes = f.rowBytes();
    const int w = std::min(width, f.width);
    // Each line is decoded at its full width f.width into this buffer and then clipped to w, so a
    // source wider than the target cannot spill into the next pixel row.
    std::vector<uint32_t> row(size_t(f.width));
    for (int i = 0; i < count; ++i) {
        const int scan = first + i;  // 0 is the bottom line
        // Skipped lines still occupy their place in bits, since the source offset follows i and
        // not scan.
        if (scan < 0 || scan >= height) continue;
        decodeRow(bits + rowBytes * size_t(i), f.bitCount, f.palette, f.width, row.data(), nullptr);
        std::copy_n(row.data(), w, pixels + size_t(height - 1 - scan) * size_t(width));
    }
}

std::vector<uint32_t> standardPalette(int bitCount) {
    std::vector<uint32_t> pal;
    // Index 0 is black here, whereas the deeper palettes start with the default colour table,
    // whose index 0 is white.
    if (bitCount == 1) return {0x000000, 0xFFFFFF};
    for (int i = 0; i < 16; ++i) pal.push_back(defaultIndexColor(i));
    if (bitCount == 4) return pal;
    // 16 default colours and a 6 x 6 x 6 cube in steps of 51 make 232 entries; the greys below
    // fill the other 24, from 8 to 238 in steps of 10.
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                pal.push_back(uint32_t(r * 51) << 16 | uint32_t(g * 51) << 8 | uint32_t(b * 51));
    for (int i = 0; pal.size() < 256; ++i) {
        const uint32_t v = uint32_t(8 + i * 10) & 0xFF;
        pal.push_back(v << 16 | v << 8 | v);
    }
    return pal;
}

// Writes the colours right behind the header, whose own length field must already be set because
// it gives both the table's position and its entry size. The caller provides room for
// palette.size() entries.
void writePalette(void* info, const std::vector<uint32_t>& palette) {
    auto* p = static_cast<uint8_t*>(info);
    const uint32_t cbFix = u32(p);
    const size_t entrySize = cbFix == 12 ? 3 : 4;
    for (size_t i = 0; i < palette.size(); ++i) {
        uint8_t* e = p + cbFix + i * entrySize;
        e[0] = uint8_t(palette[i]);
        e[1] = uint8_t(palette[i] >> 8);
        e[2] = uint8_t(palette[i] >> 16);
        if (entrySize == 4) e[3] = 0;
    }
}

void encodeScans(const BitsFormat& f, const uint32_t* pixels, int width, int height, int first,
                 int count, uint8_t* bits) {
    const size_t rowBytes = f.rowBytes();
    std::vector<uint32_t> pal =
        f.bitCount <= 8 ? standardPalette(f.bitCount) : std::vector<uint32_t>{};
    for (int i = 0; i < count; ++i) {
        const int scan = first + i;
        uint8_t* out = bits + rowBytes * size_t(i);
        // Clearing comes before the range test so that lines outside the bitmap are written as
        // zeros. It also clears the row padding and columns beyond the source, and the 1 and 4 bit
        // cases need it because they OR pels into shared bytes.
        std::memset(out, 0, rowBytes);
        if (scan < 0 || scan >= height) continue;
        const uint32_t* in = pixels + size_t(height - 1 - scan) * size_t(width);
        const int w = std::min(width, f.width);
        for (int x = 0; x < w; ++x) {
            const uint32_t c = in[x];
            switch (f.bitCount) {
            case 1: out[x >> 3] |= uint8_t(nearest(pal, c) << (7 - (x & 7))); break;
            case 4: out[x >> 1] |= uint8_t(nearest(pal, c) << ((x & 1) ? 0 : 4)); break;
            case 8: out[x] = uint8_t(nearest(pal, c)); break;
            case 16: {
                // Keeps the top five bits of each component: 0xFF8040 becomes 31, 16 and 8, packed
                // as 0x7E08.
                const uint16_t v =
                    uint16_t(((c >> 19) & 31) << 10 | ((c >> 11) & 31) << 5 | ((c >> 3) & 31));
                out[2 * x] = uint8_t(v);
                out[2 * x + 1] = uint8_t(v >> 8);
                break;
            }
            case 24:
                out[3 * x] = uint8_t(c);
                out[3 * x + 1] = uint8_t(c >> 8);
                out[3 * x + 2] = uint8_t(c >> 16);
                break;
            case 32:
                out[4 * x] = uint8_t(c);
                out[4 * x + 1] = uint8_t(c >> 8);
                out[4 * x + 2] = uint8_t(c >> 16);
                out[4 * x + 3] = 0;
                break;
            default: break;
            }
        }
    }
}

}  // namespace os2::gpi

// DevQueryCaps answers for the display: every DC of the process is
// compatible with the desktop surface, so all of them answer alike (but for
// the family of a memory DC).
#include "gpi/devcaps.h"

#include "gpi/color.h"
#include "gpi/desktop_surface.h"
#include "gpi/font_catalog.h"
#include "gpi/window_ps.h"

#include <os2/pmgpi.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <string_view>

namespace os2::gpi {
namespace {

constexpr double kMetersPerInch = 0.0254;
// Fonts are sized at 96 dots per inch whatever the display's own resolution.
constexpr LONG kFontDpi = 96;
constexpr LONG kDriverVersion = 0x0100;

struct Facts {
    std::mutex mutex;
    DisplayFacts display;
};

Facts& facts() {
    static Facts* f = new Facts;  // never destroyed: the host may still set it at exit
    return *f;
}

std::atomic<LONG> gPointerButtons{3};

LONG pelsPerMeter(double dpi) { return LONG(std::lround(dpi / kMetersPerInch)); }

LONG colorsOf(int bits) { return bits >= 31 ? 0x7FFFFFFF : LONG(1) << bits; }

struct Cell {
    LONG cx = 0, cy = 0;
};

// The character cells of the VIO face: the default is the system's fixed
// font's cell, the small one the VIO face's smallest.
struct VioCells {
    Cell normal, small;
};

VioCells vioCells() {
    static const VioCells cells = [] {
        VioCells v;
        for (const CatalogFont& c : catalog()) {
            if (c.outline) continue;
            const std::string_view face = c.face->name;
            const Cell cell{c.req.cellWidth, c.req.cellHeight};
            if (face == "System Monospaced" && v.normal.cy == 0) v.normal = cell;
            if (face == "System VIO" && (v.small.cy == 0 || cell.cy < v.small.cy)) v.small = cell;
        }
        return v;
    }();
    return cells;
}

LONG imageFontCount() {
    LONG n = 0;
    for (const CatalogFont& c : catalog())
        if (!c.outline) ++n;
    return n;
}

// What the engine does: every one of the 16 boolean mixes, and for the
// background also the two transparent ones; bit maps of 1, 4, 8, 16, 24 and
// 32 bits per pel; GpiBitBlt with and without stretching, GpiSetPel and text.
constexpr LONG kForegroundMixes = CAPS_FM_OR | CAPS_FM_OVERPAINT | CAPS_FM_XOR |
                                  CAPS_FM_LEAVEALONE | CAPS_FM_AND | CAPS_FM_GENERAL_BOOLEAN;
constexpr LONG kBackgroundMixes = CAPS_BM_OR | CAPS_BM_OVERPAINT | CAPS_BM_XOR |
                                  CAPS_BM_LEAVEALONE | CAPS_BM_AND | CAPS_BM_GENERAL_BOOLEAN |
                                  CAPS_BM_SRCTRANSPARENT | CAPS_BM_DESTTRANSPARENT;
constexpr LONG kBitmapFormats = 6;
constexpr LONG kRasterCaps =
    CAPS_RASTER_BITBLT | CAPS_RASTER_BITBLT_SCALING | CAPS_RASTER_SET_PEL | CAPS_RASTER_FONTS;
constexpr LONG kFontSimulations = CAPS_DEV_FONT_SIM_BOLD | CAPS_DEV_FONT_SIM_ITALIC |
                                  CAPS_DEV_FONT_SIM_UNDERSCORE | CAPS_DEV_FONT_SIM_STRIKEOUT;

}  // namespace

void setDisplayFacts(const DisplayFacts& f) {
    std::lock_guard lock(facts().mutex);
    facts().display = f;
}

DisplayFacts displayFacts() {
    std::lock_guard lock(facts().mutex);
    return facts().display;
}

void setPointerButtons(LONG buttons) { gPointerButtons.store(buttons); }

LONG deviceCaps(LONG index, LONG dcType) {
    const DesktopSurface& d = desktop();
    const VioCells vio = vioCells();
    switch (index) {
    case CAPS_FAMILY: return dcType == OD_MEMORY ? OD_MEMORY : OD_DIRECT;
    case CAPS_IO_CAPS: return CAPS_IO_SUPPORTS_IO;
    case CAPS_TECHNOLOGY: return CAPS_TECH_RASTER_DISPLAY;
    case CAPS_DRIVER_VERSION: return kDriverVersion;
    case CAPS_WIDTH: return d.width();
    case CAPS_HEIGHT: return d.height();
    case CAPS_WIDTH_IN_CHARS: return vio.normal.cx ? d.width() / vio.normal.cx : 0;
    case CAPS_HEIGHT_IN_CHARS: return vio.normal.cy ? d.height() / vio.normal.cy : 0;
    case CAPS_HORIZONTAL_RESOLUTION: return pelsPerMeter(displayFacts().dpiX);
    case CAPS_VERTICAL_RESOLUTION: return pelsPerMeter(displayFacts().dpiY);
    case CAPS_CHAR_WIDTH: return vio.normal.cx;
    case CAPS_CHAR_HEIGHT: return vio.normal.cy;
    case CAPS_SMALL_CHAR_WIDTH: return vio.small.cx;
    case CAPS_SMALL_CHAR_HEIGHT: return vio.small.cy;
    case CAPS_COLORS: return colorsOf(DesktopSurface::kColorBits);
    case CAPS_COLOR_PLANES: return 1;
    case CAPS_COLOR_BITCOUNT: return DesktopSurface::kColorBits;
    case CAPS_COLOR_TABLE_SUPPORT: return CAPS_COLTABL_RGB_8 | CAPS_COLTABL_TRUE_MIX;
    case CAPS_MOUSE_BUTTONS: return gPointerButtons.load();
    case CAPS_FOREGROUND_MIX_SUPPORT: return kForegroundMixes;
    case CAPS_BACKGROUND_MIX_SUPPORT: return kBackgroundMixes;
    case CAPS_VIO_LOADABLE_FONTS: return 0;
    case CAPS_WINDOW_BYTE_ALIGNMENT: return CAPS_BYTE_ALIGN_NOT_REQUIRED;
    case CAPS_BITMAP_FORMATS: return kBitmapFormats;
    case CAPS_RASTER_CAPS: return kRasterCaps;
    case CAPS_MARKER_HEIGHT: return 0;  // no markers
    case CAPS_MARKER_WIDTH: return 0;
    case CAPS_DEVICE_FONTS: return imageFontCount();
    case CAPS_GRAPHICS_SUBSET: return 0;  // no retained drawing orders
    case CAPS_GRAPHICS_VERSION: return 0;
    case CAPS_GRAPHICS_VECTOR_SUBSET: return 0;
    case CAPS_DEVICE_WINDOWING: return CAPS_DEV_WINDOWING_SUPPORT;
    case CAPS_ADDITIONAL_GRAPHICS: return CAPS_FONT_OUTLINE_DEFAULT | CAPS_FONT_IMAGE_DEFAULT;
    case CAPS_PHYS_COLORS:
        return colorsOf(std::min(DesktopSurface::kColorBits, displayFacts().bitsPerPel));
    case CAPS_COLOR_INDEX: return ColorTable::kMaxIndex;
    case CAPS_GRAPHICS_CHAR_WIDTH: return systemCharBox().cx;
    case CAPS_GRAPHICS_CHAR_HEIGHT: return systemCharBox().cy;
    case CAPS_HORIZONTAL_FONT_RES: return kFontDpi;
    case CAPS_VERTICAL_FONT_RES: return kFontDpi;
    case CAPS_DEVICE_FONT_SIM: return kFontSimulations;
    case CAPS_LINEWIDTH_THICK: return 1;  // lines are one pel wide
    case CAPS_DEVICE_POLYSET_POINTS: return 0;
    default: return 0;
    }
}

}  // namespace os2::gpi

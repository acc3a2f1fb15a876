// Device contexts, presentation spaces and device capabilities.
#include "gpi/desktop_surface.h"
#include "gpi/font_catalog.h"
#include "gpi/gpi_error.h"
#include "gpi/ps.h"
#include "gpi/window_ps.h"

#include <os2/pmgpi.h>

#include <cstring>

namespace os2::gpi {
namespace {

constexpr LONG kPelsPerMeter = 3780;  // 96 dots per inch
constexpr LONG kDpi = 96;

LONG imageFontCount() {
    LONG n = 0;
    for (const CatalogFont& c : catalog())
        if (!c.outline) ++n;
    return n;
}

// What the desktop device offers; every DC of the process is compatible with it.
LONG capsValue(LONG index, LONG dcType) {
    const DesktopSurface& d = desktop();
    const SIZEL box = systemCharBox();
    switch (index) {
    case CAPS_FAMILY: return dcType == OD_MEMORY ? OD_MEMORY : OD_DIRECT;
    case CAPS_IO_CAPS: return CAPS_IO_SUPPORTS_IO;
    case CAPS_TECHNOLOGY: return CAPS_TECH_RASTER_DISPLAY;
    case CAPS_DRIVER_VERSION: return 0x0100;
    case CAPS_WIDTH: return d.width();
    case CAPS_HEIGHT: return d.height();
    case CAPS_WIDTH_IN_CHARS: return d.width() / 8;
    case CAPS_HEIGHT_IN_CHARS: return d.height() / 16;
    case CAPS_HORIZONTAL_RESOLUTION: return kPelsPerMeter;
    case CAPS_VERTICAL_RESOLUTION: return kPelsPerMeter;
    case CAPS_CHAR_WIDTH: return 8;
    case CAPS_CHAR_HEIGHT: return 16;
    case CAPS_SMALL_CHAR_WIDTH: return 8;
    case CAPS_SMALL_CHAR_HEIGHT: return 8;
    case CAPS_COLORS: return 16777216;
    case CAPS_COLOR_PLANES: return 1;
    case CAPS_COLOR_BITCOUNT: return 24;
    case CAPS_COLOR_TABLE_SUPPORT: return CAPS_COLTABL_RGB_8 | CAPS_COLTABL_TRUE_MIX;
    case CAPS_MOUSE_BUTTONS: return 3;
    case CAPS_FOREGROUND_MIX_SUPPORT:
        return CAPS_FM_OR | CAPS_FM_OVERPAINT | CAPS_FM_XOR | CAPS_FM_LEAVEALONE | CAPS_FM_AND |
               CAPS_FM_GENERAL_BOOLEAN;
    case CAPS_BACKGROUND_MIX_SUPPORT:
        return CAPS_BM_OR | CAPS_BM_OVERPAINT | CAPS_BM_XOR | CAPS_BM_LEAVEALONE | CAPS_BM_AND |
               CAPS_BM_GENERAL_BOOLEAN | CAPS_BM_SRCTRANSPARENT | CAPS_BM_DESTTRANSPARENT;
    case CAPS_VIO_LOADABLE_FONTS: return 0;
    case CAPS_WINDOW_BYTE_ALIGNMENT: return CAPS_BYTE_ALIGN_NOT_REQUIRED;
    case CAPS_BITMAP_FORMATS: return 5;  // 1, 4, 8, 24 and 32 bits per pel
    case CAPS_RASTER_CAPS:
        return CAPS_RASTER_BITBLT | CAPS_RASTER_BITBLT_SCALING | CAPS_RASTER_SET_PEL |
               CAPS_RASTER_FONTS;
    case CAPS_MARKER_HEIGHT: return 0;
    case CAPS_MARKER_WIDTH: return 0;
    case CAPS_DEVICE_FONTS: return imageFontCount();
    case CAPS_GRAPHICS_SUBSET: return 0;
    case CAPS_GRAPHICS_VERSION: return 0;
    case CAPS_GRAPHICS_VECTOR_SUBSET: return 0;
    case CAPS_DEVICE_WINDOWING: return CAPS_DEV_WINDOWING_SUPPORT;
    case CAPS_ADDITIONAL_GRAPHICS: return CAPS_FONT_OUTLINE_DEFAULT | CAPS_FONT_IMAGE_DEFAULT;
    case CAPS_PHYS_COLORS: return 16777216;
    case CAPS_COLOR_INDEX: return ColorTable::kMaxIndex;
    case CAPS_GRAPHICS_CHAR_WIDTH: return box.cx;
    case CAPS_GRAPHICS_CHAR_HEIGHT: return box.cy;
    case CAPS_HORIZONTAL_FONT_RES: return kDpi;
    case CAPS_VERTICAL_FONT_RES: return kDpi;
    case CAPS_DEVICE_FONT_SIM:
        return CAPS_DEV_FONT_SIM_BOLD | CAPS_DEV_FONT_SIM_ITALIC | CAPS_DEV_FONT_SIM_UNDERSCORE |
               CAPS_DEV_FONT_SIM_STRIKEOUT;
    case CAPS_LINEWIDTH_THICK: return 1;
    case CAPS_DEVICE_POLYSET_POINTS: return 0;
    default: return 0;
    }
}

void bindToDC(PresentationSpace& ps, HDC hdc, const DeviceContext& dc) {
    ps.hdc = hdc;
    if (dc.type == OD_MEMORY) {
        ps.kind = PresentationSpace::Kind::Memory;
    } else if (dc.type == 0) {
        ps.kind = PresentationSpace::Kind::Window;
        ps.hwnd = dc.hwnd;
    } else {
        ps.kind = PresentationSpace::Kind::Unbound;
    }
    ps.invalidateClip();
}

void dropBitmap(PresentationSpace& ps) {
    if (ps.bitmap) {
        std::lock_guard lock(Objects::get().mutex());
        ps.bitmap->selectedInto = 0;
    }
    ps.bitmap.reset();
    ps.hbitmap = 0;
    ps.invalidateClip();
}

}  // namespace
}  // namespace os2::gpi

using namespace os2::gpi;

extern "C" {

HDC DevOpenDC(HAB, LONG lType, PCSZ, LONG, PDEVOPENDATA, HDC) {
    if (lType != OD_MEMORY && lType != OD_INFO) {
        reportError(err::kInvalidDcType);
        return 0;
    }
    auto dc = std::make_shared<DeviceContext>();
    dc->type = lType;
    return Objects::get().add(std::move(dc));
}

HMF DevCloseDC(HDC hdc) {
    std::shared_ptr<DeviceContext> dc = Objects::get().dc(hdc);
    if (!dc || dc->type == 0) {
        reportError(err::kInvalidHdc);
        return DEV_ERROR;
    }
    if (dc->associated) {
        withPS(dc->associated, 0, [&](PresentationSpace& ps) {
            dropBitmap(ps);
            ps.hdc = 0;
            ps.kind = PresentationSpace::Kind::Unbound;
            return 0;
        });
    }
    Objects::get().removeDC(hdc);
    return DEV_OK;
}

BOOL DevQueryCaps(HDC hdc, LONG lStart, LONG lCount, PLONG alArray) {
    std::shared_ptr<DeviceContext> dc = Objects::get().dc(hdc);
    if (!dc) {
        reportError(err::kInvalidHdc);
        return FALSE;
    }
    if (lStart < 0 || lCount < 0 || (lCount > 0 && !alArray)) {
        reportError(err::kParameterOutOfRange);
        return FALSE;
    }
    for (LONG i = 0; i < lCount; ++i) alArray[i] = capsValue(lStart + i, dc->type);
    return TRUE;
}

HPS GpiCreatePS(HAB, HDC hdc, PSIZEL, ULONG flOptions) {
    auto ps = std::make_shared<PresentationSpace>(PresentationSpace::Kind::Unbound);
    std::shared_ptr<DeviceContext> dc;
    if ((flOptions & GPIA_ASSOC) || hdc) {
        dc = Objects::get().dc(hdc);
        if (!dc) {
            reportError(err::kInvalidHdc);
            return 0;
        }
        if (dc->associated && Objects::get().ps(dc->associated)) {
            reportError(err::kHdcBusy);
            return 0;
        }
        bindToDC(*ps, hdc, *dc);
    }
    const HPS h = Objects::get().add(ps);
    if (dc) dc->associated = h;
    return h;
}

BOOL GpiDestroyPS(HPS hps) {
    std::shared_ptr<PresentationSpace> ps = Objects::get().ps(hps);
    if (!ps) {
        reportError(err::kInvalidHps);
        return FALSE;
    }
    {
        std::lock_guard lock(ps->mutex);
        if (ps->kind == PresentationSpace::Kind::Window && !ps->hdc) {
            // Cached window spaces belong to the window manager.
            reportError(err::kInvalidMicroPsFunction);
            return FALSE;
        }
        dropBitmap(*ps);
        if (auto dc = Objects::get().dc(ps->hdc); dc && dc->associated == hps) dc->associated = 0;
    }
    Objects::get().removePS(hps);
    return TRUE;
}

BOOL GpiAssociate(HPS hps, HDC hdc) {
    return withPS(hps, BOOL(FALSE), [&](PresentationSpace& ps) -> BOOL {
        if (!hdc) {
            if (auto old = Objects::get().dc(ps.hdc); old && old->associated == hps) old->associated = 0;
            dropBitmap(ps);
            ps.hdc = 0;
            ps.kind = PresentationSpace::Kind::Unbound;
            return TRUE;
        }
        std::shared_ptr<DeviceContext> dc = Objects::get().dc(hdc);
        if (!dc) {
            reportError(err::kInvalidHdc);
            return FALSE;
        }
        if (ps.hdc) {
            reportError(err::kPsBusy);
            return FALSE;
        }
        if (dc->associated && Objects::get().ps(dc->associated)) {
            reportError(err::kHdcBusy);
            return FALSE;
        }
        bindToDC(ps, hdc, *dc);
        dc->associated = hps;
        return TRUE;
    });
}

HDC GpiQueryDevice(HPS hps) {
    return withPS(hps, HDC(HDC(-1)), [](PresentationSpace& ps) {
        if (ps.kind == PresentationSpace::Kind::Window && !ps.hdc && ps.hwnd)
            return windowDC(ps.hwnd);
        return ps.hdc;
    });
}

BOOL GpiResetPS(HPS hps, ULONG) {
    return withPS(hps, BOOL(FALSE), [](PresentationSpace& ps) {
        ps.resetAttributes();
        ps.userClip.reset();
        ps.clipRegion = 0;
        ps.invalidateClip();
        return BOOL(TRUE);
    });
}

BOOL GpiErase(HPS hps) {
    return withPS(hps, BOOL(FALSE), [](PresentationSpace& ps) {
        CanvasAccess ca(ps);
        if (!ca.valid()) return BOOL(TRUE);
        AreaPaint a;
        a.fg = ps.colors.resolve(CLR_BACKGROUND).value_or(0xFFFFFF);
        a.fgMix = FM_OVERPAINT;
        fillRect(ca.canvas(), ca.clip(), ca.canvas().bounds(), a, ca.touched());
        return BOOL(TRUE);
    });
}

}  // extern "C"

// Device contexts, presentation spaces and the DevQueryCaps entry.
#include "gpi/devcaps.h"
#include "gpi/gpi_error.h"
#include "gpi/ps.h"
#include "gpi/window_ps.h"

#include <os2/pmgpi.h>

#include <cstring>

namespace os2::gpi {
namespace {

// Opens, closes and queries device contexts, and creates, binds, resets, erases and destroys
// presentation spaces. The two kinds of object refer to each other by handle: ps.hdc names the
// context and dc->associated names the space, so code that binds or unbinds has to keep both sides
// in step. bindToDC fills in only the space's side, and its callers then set dc->associated. Work
// on an existing space runs through withPS or under the space's own mutex, while handles are
// looked up in the Objects registry.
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

// Clears the link from both ends: the bitmap's selectedInto under the registry mutex, then the
// space's own fields once that lock is released. The clip is invalidated even when no bitmap was
// selected.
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
    // Only memory and information contexts can be opened here. Type 0, which bindToDC treats as a
    // window's context, is refused, and DevCloseDC refuses to close one.
    if (lType != OD_MEMORY && lType != OD_INFO) {
        reportError(err::kInvalidDcType);
        return 0;
    }
    auto dc = std::make_shared<DeviceContext>();
    dc->type = lType;
    return Objects::get().add(std::move(dc));
}

HMF DevCloseDC(HDC hdc) {
    std::shared_ptr<DeviceContext> dc = Objects::get().find<DeviceContext>(hdc);
    if (!dc || dc->type == 0) {
        reportError(err::kInvalidHdc);
        return DEV_ERROR;
    }
    // Unbind the space before the context leaves the registry, so that it does not keep a handle
    // to a removed object. The space itself survives as Unbound and can be associated again.
    if (dc->associated) {
        withPS(dc->associated, 0, [&](PresentationSpace& ps) {
            dropBitmap(ps);
            ps.hdc = 0;
            ps.kind = PresentationSpace::Kind::Unbound;
            return 0;
        });
    }
    Objects::get().remove<DeviceContext>(hdc);
    return DEV_OK;
}

BOOL DevQueryCaps(HDC hdc, LONG lStart, LONG lCount, PLONG alArray) {
    std::shared_ptr<DeviceContext> dc = Objects::get().find<DeviceContext>(hdc);
    if (!dc) {
        reportError(err::kInvalidHdc);
        return FALSE;
    }
    // A null array is accepted when lCount is 0; the call then succeeds and writes nothing.
    if (lStart < 0 || lCount < 0 || (lCount > 0 && !alArray)) {
        reportError(err::kParameterOutOfRange);
        return FALSE;
    }
    for (LONG i = 0; i < lCount; ++i) alArray[i] = deviceCaps(lStart + i, dc->type);
    return TRUE;
}

HPS GpiCreatePS(HAB, HDC hdc, PSIZEL, ULONG flOptions) {
    auto ps = std::make_shared<PresentationSpace>(PresentationSpace::Kind::Unbound);
    std::shared_ptr<DeviceContext> dc;
    // A nonzero hdc binds even without GPIA_ASSOC. With the flag set and hdc 0, the lookup decides
    // whether the call fails.
    if ((flOptions & GPIA_ASSOC) || hdc) {
        dc = Objects::get().find<DeviceContext>(hdc);
        if (!dc) {
            reportError(err::kInvalidHdc);
            return 0;
        }
        // A context counts as busy only while the space it names still exists; a leftover handle
        // to a destroyed space does not block it.
        if (dc->associated && Objects::get().find<PresentationSpace>(dc->associated)) {
            reportError(err::kHdcBusy);
            return 0;
        }
        bindToDC(*ps, hdc, *dc);
    }
    const HPS h = Objects::get().add(ps);
    // The back link needs the new space's handle, so it can be set only after add().
    if (dc) dc->associated = h;
    return h;
}

BOOL GpiDestroyPS(HPS hps) {
    std::shared_ptr<PresentationSpace> ps = Objects::get().find<PresentationSpace>(hps);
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
        // Both links are undone while the space is locked. The inner scope then releases the mutex
        // before the registry entry is removed, and the local shared_ptr keeps the object alive
        // until the function returns.
        dropBitmap(*ps);
        if (auto dc = Objects::get().find<DeviceContext>(ps->hdc); dc && dc->associated == hps)
            dc->associated = 0;
    }
    Objects::get().remove<PresentationSpace>(hps);
    return TRUE;
}

BOOL GpiAssociate(HPS hps, HDC hdc) {
    return withPS(hps, BOOL(FALSE), [&](PresentationSpace& ps) -> BOOL {
        // A null hdc means dissociate. It succeeds even if the space had no context, and the old
        // context is released only if it still names this space.
        if (!hdc) {
            if (auto old = Objects::get().find<DeviceContext>(ps.hdc);
                old && old->associated == hps)
                old->associated = 0;
            dropBitmap(ps);
            ps.hdc = 0;
            ps.kind = PresentationSpace::Kind::Unbound;
            return TRUE;
        }
        std::shared_ptr<DeviceContext> dc = Objects::get().find<DeviceContext>(hdc);
        if (!dc) {
            reportError(err::kInvalidHdc);
            return FALSE;
        }
        // A space must be dissociated first; it cannot be moved straight from one context to
        // another.
        if (ps.hdc) {
            reportError(err::kPsBusy);
            return FALSE;
        }
        if (dc->associated && Objects::get().find<PresentationSpace>(dc->associated)) {
            reportError(err::kHdcBusy);
            return FALSE;
        }
        bindToDC(ps, hdc, *dc);
        dc->associated = hps;
        return TRUE;
    });
}

HDC GpiQueryDevice(HPS hps) {
    // The failure value is -1 because 0 is a valid answer: the space exists but has no context.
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
        // With no canvas to draw on there is nothing to erase, and that counts as success.
        if (!ca.valid()) return BOOL(TRUE);
        AreaPaint a;
        a.fg = ps.colors.resolve(CLR_BACKGROUND).value_or(0xFFFFFF);
        a.fgMix = FM_OVERPAINT;
        fillRect(ca.canvas(), ca.clip(), ca.canvas().bounds(), a, ca.touched());
        return BOOL(TRUE);
    });
}

}  // extern "C"

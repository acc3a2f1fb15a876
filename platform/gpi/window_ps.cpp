// Window presentation spaces for the window manager.
#include "gpi/window_ps.h"

#include "gpi/gpi_error.h"
#include "gpi/ps.h"

#include <string_view>

namespace os2::gpi {
namespace {

// Creation and retargeting both go through here, so a new and a moved window leave the space set
// up alike. The clip is invalidated last, once the new rectangles and origin are in place.
void applyTarget(PresentationSpace& ps, const WindowTarget& t) {
    ps.hwnd = t.hwnd;
    ps.origin = t.origin;
    ps.deviceClip = t.clip;
    ps.invalidateClip();
}

}  // namespace

HPS createWindowPS(const WindowTarget& target) {
    auto ps = std::make_shared<PresentationSpace>(PresentationSpace::Kind::Window);
    applyTarget(*ps, target);
    return Objects::get().add(std::move(ps));
}

void retargetWindowPS(HPS hps, const WindowTarget& target) {
    withPS(hps, 0, [&](PresentationSpace& ps) {
        applyTarget(ps, target);
        return 0;
    });
}

void destroyWindowPS(HPS hps) {
    // The local reference keeps the space, and with it the mutex, alive until the guard below has
    // unlocked it. An unknown handle ends here.
    std::shared_ptr<PresentationSpace> ps = Objects::get().ps(hps);
    if (!ps) return;
    {
        std::lock_guard lock(ps->mutex);  // waits for a drawing call in progress
    }
    Objects::get().removePS(hps);
}

HWND windowOfPS(HPS hps) {
    return withPS(hps, HWND(0), [](PresentationSpace& ps) { return ps.hwnd; });
}

BOOL setPSFontFromName(HPS hps, PCSZ fontNameSize) {
    if (!fontNameSize) return FALSE;
    SelectedFont f;
    // The name is resolved before the space is touched, so an unknown font leaves it unchanged.
    if (!fontFromName(std::string_view(fontNameSize), f)) return FALSE;
    return withPS(hps, BOOL(FALSE), [&](PresentationSpace& ps) {
        ps.defaultFont = f;
        // Only outline fonts set the character box, in 16.16 fixed point: an emHeight of 16
        // becomes 0x00100000.
        if (f.outline) {
            const FontMetricsPx& m = f.instance->metrics();
            ps.charBox = {FIXED(m.emHeight) << 16, FIXED(m.emHeight) << 16};
        }
        ps.fontChanged();
        return BOOL(TRUE);
    });
}

SIZEL systemCharBox() { return {8, 16}; }

HDC windowDC(HWND hwnd) { return Objects::get().windowDC(hwnd); }

void releaseWindowDC(HWND hwnd) { Objects::get().releaseWindowDC(hwnd); }

}  // namespace os2::gpi

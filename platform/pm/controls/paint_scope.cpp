/*
 * Brackets a control's painting by object lifetime; if WinBeginPaint yields no presentation space,
 * the font selection and WinEndPaint are both skipped.
 */
#include "pm/controls/paint_scope.h"

namespace os2::controls {

PaintScope::PaintScope(HWND hwnd, Options options) {
    WinQueryWindowRect(hwnd, &rect_);
    hps_ = WinBeginPaint(hwnd, NULLHANDLE, &update_);
    if (hps_ && (options & WindowFont)) selectWindowFont(hwnd, hps_);
}

PaintScope::~PaintScope() {
    if (hps_) WinEndPaint(hps_);
}

Painter& PaintScope::painter() {
    if (!painter_) painter_.emplace(hps_);
    return *painter_;
}

}  // namespace os2::controls

// The frame of a control's WM_PAINT: WinBeginPaint when the scope opens,
// WinEndPaint when it closes, with the window's rectangle, optionally its
// font, and a Painter made on first use.
#pragma once

#include "pm/controls/draw.h"

#include <os2/os2.h>

#include <optional>

namespace os2::controls {

class PaintScope {
public:
    enum Options { Plain = 0, WindowFont = 1 };  // WindowFont: select PP_FONTNAMESIZE

    explicit PaintScope(HWND hwnd, Options options = Plain);
    ~PaintScope();
    PaintScope(const PaintScope&) = delete;
    PaintScope& operator=(const PaintScope&) = delete;

    // False when there is nothing to paint with (no presentation space).
    explicit operator bool() const { return hps_ != NULLHANDLE; }

    HPS hps() const { return hps_; }
    const RECTL& rect() const { return rect_; }      // the whole window
    const RECTL& update() const { return update_; }  // the part to be painted
    // The PS in RGB colour mode from the first call on.
    Painter& painter();

private:
    HPS hps_ = NULLHANDLE;
    RECTL rect_{};
    RECTL update_{};
    std::optional<Painter> painter_;
};

}  // namespace os2::controls

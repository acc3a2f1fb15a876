/*
 * Reads display, pointer, cursor and keyboard settings over a short-lived connection that is
 * closed before returning. Values the server does not supply keep the defaults of X11Facts, so
 * only a failed connection makes the whole query fail.
 */
#include "host/x11_facts.h"

#include "host/x11_errors.h"

#include <X11/XKBlib.h>
#include <X11/Xcursor/Xcursor.h>
#include <X11/Xlib.h>

namespace os2::host {

std::optional<X11Facts> queryX11Facts(const std::string& display) {
    installX11ErrorHandler();
    Display* dpy = XOpenDisplay(display.empty() ? nullptr : display.c_str());
    if (!dpy) return std::nullopt;
    X11Facts d;
    const int screen = DefaultScreen(dpy);
    constexpr double kMmPerInch = 25.4;
    // Some servers report a size of 0 mm, which would divide by zero. Otherwise 1920 pixels over
    // 508 mm give 1920 * 25.4 / 508 = 96 dpi.
    if (DisplayWidthMM(dpy, screen) > 0 && DisplayHeightMM(dpy, screen) > 0) {
        d.dpiX = DisplayWidth(dpy, screen) * kMmPerInch / DisplayWidthMM(dpy, screen);
        d.dpiY = DisplayHeight(dpy, screen) * kMmPerInch / DisplayHeightMM(dpy, screen);
    }
    unsigned char map[256];
    // The return value is the full number of buttons, even if it exceeded the array; the map
    // itself is not used.
    d.pointerButtons = XGetPointerMapping(dpy, map, sizeof map);
    d.cursorSize = XcursorGetDefaultSize(dpy);
    XKeyboardState keyboard{};
    XGetKeyboardControl(dpy, &keyboard);
    int opcode = 0, event = 0, error = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
    unsigned int delay = 0, interval = 0;
    // The order matters: Xkb requests need the extension to be negotiated first, and major and
    // minor go in as the library's version. If any test fails, both repeat values stay unset.
    if (keyboard.global_auto_repeat == AutoRepeatModeOn &&
        XkbQueryExtension(dpy, &opcode, &event, &error, &major, &minor) &&
        XkbGetAutoRepeatRate(dpy, XkbUseCoreKbd, &delay, &interval)) {
        d.repeatDelayMs = static_cast<int>(delay);
        d.repeatIntervalMs = static_cast<int>(interval);
    }
    XCloseDisplay(dpy);
    return d;
}

}  // namespace os2::host

/*
 * Collects resolution and colour depth from SDL and, under the x11 driver, pointer and key repeat
 * figures from the X server. Display facts go to the graphics engine first; the window manager
 * gets its devices only if the X11 query gave a result.
 */
#include "host/host_devices.h"

#include "gpi/devcaps.h"
#include "host/presenter.h"
#include "host/x11_facts.h"
#include "pm/host_devices.h"

#include <algorithm>

namespace os2::host {
namespace {

// Presenters pass on buttons 1 to 3 only.
constexpr int kButtonsPassedOn = static_cast<int>(InputSink::Button::Middle);

}  // namespace

void installDevices(const SdlDisplay* display) {
    if (!display) return;
    std::optional<X11Facts> x;
    if (display->driver == "x11") x = queryX11Facts("");

    gpi::DisplayFacts facts;
    // Both axes must be positive for a source to count; if neither source qualifies, the defaults
    // of DisplayFacts stand.
    if (display->dpiX > 0 && display->dpiY > 0) {
        facts.dpiX = display->dpiX;
        facts.dpiY = display->dpiY;
    } else if (x && x->dpiX > 0 && x->dpiY > 0) {
        facts.dpiX = x->dpiX;  // SDL tells none where the server gives its outputs no size
        facts.dpiY = x->dpiY;
    }
    if (display->bitsPerPel > 0) facts.bitsPerPel = display->bitsPerPel;
    gpi::setDisplayFacts(facts);

    if (!x) return;
    pm::HostDevices devices;
    devices.pointerButtons = std::min(x->pointerButtons, kButtonsPassedOn);
    if (x->cursorSize > 0) devices.pointerSize = x->cursorSize;
    // Delay and interval are taken only as a pair.
    if (x->repeatDelayMs && x->repeatIntervalMs) {
        devices.repeatDelayMs = *x->repeatDelayMs;
        devices.repeatIntervalMs = *x->repeatIntervalMs;
    }
    pm::setHostDevices(devices);
}

}  // namespace os2::host

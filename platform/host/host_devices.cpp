#include "host/host_devices.h"

#include "gpi/devcaps.h"
#include "host/presenter.h"
#include "host/x11_devices.h"
#include "pm/host_devices.h"

#include <algorithm>

namespace os2::host {
namespace {

// Presenters pass on buttons 1 to 3 only.
constexpr int kButtonsPassedOn = static_cast<int>(InputSink::Button::Middle);

}  // namespace

void installDevices(const SdlDisplay* display) {
    if (!display) return;
    gpi::DisplayFacts facts;
    if (display->dpiX > 0 && display->dpiY > 0) {
        facts.dpiX = display->dpiX;
        facts.dpiY = display->dpiY;
    }
    if (display->bitsPerPel > 0) facts.bitsPerPel = display->bitsPerPel;
    gpi::setDisplayFacts(facts);

    if (display->driver != "x11") return;
    std::optional<X11Devices> x = queryX11Devices("");
    if (!x) return;
    pm::HostDevices devices;
    devices.pointerButtons = std::min(x->pointerButtons, kButtonsPassedOn);
    if (x->cursorSize > 0) devices.pointerSize = x->cursorSize;
    if (x->repeatDelayMs && x->repeatIntervalMs) {
        devices.repeatDelayMs = *x->repeatDelayMs;
        devices.repeatIntervalMs = *x->repeatIntervalMs;
    }
    pm::setHostDevices(devices);
}

}  // namespace os2::host

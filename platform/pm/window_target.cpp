/*
 * Answers where a window or presentation space may draw by finding it and computing its target
 * under one hold of the window manager's mutex; out is written only when the lookup succeeds.
 */
#include "pm/window_target.h"

#include "pm/window_manager.h"

namespace os2::pm {

bool queryWindowTarget(HWND hwnd, gpi::WindowTarget& out) {
    Lock lock(wm().mutex);
    Window* w = wm().find(hwnd);
    if (!w) return false;
    out = wm().targetFor(w, nullptr);
    return true;
}

bool queryPSTarget(HPS hps, gpi::WindowTarget& out) {
    Lock lock(wm().mutex);
    const LivePS* info = wm().findLivePS(hps);
    if (!info) return false;
    auto target = wm().targetOf(*info);
    if (!target) return false;
    out = std::move(*target);
    return true;
}

uint64_t visibleRegionGeneration() {
    Lock lock(wm().mutex);
    return wm().geometryGen();
}

}  // namespace os2::pm

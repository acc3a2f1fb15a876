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
    auto it = wm().livePS.find(hps);
    if (it == wm().livePS.end()) return false;
    const LivePS& info = it->second;
    if (info.kind == LivePS::Kind::Screen) {
        out.hwnd = HWND_DESKTOP;
        out.origin = POINTL{0, 0};
        out.clip.assign(1, wm().desktop()->rect());
        return true;
    }
    Window* w = wm().find(info.hwnd);
    if (!w) return false;
    bool paint = info.kind != LivePS::Kind::Get;
    out = wm().targetFor(w, paint ? &info.paintClip : nullptr);
    return true;
}

uint64_t visibleRegionGeneration() {
    Lock lock(wm().mutex);
    return wm().geometryGen();
}

}  // namespace os2::pm

// The DIVE calls: screen instances, each with the frame buffer's address, of
// which one at a time holds the frame buffer.
#include "dive/frame_buffer.h"
#include "dive/screen_caps.h"

#include <os2/dive.h>

#include <map>
#include <memory>
#include <mutex>

namespace os2::dive {
namespace {

constexpr std::size_t kMaxInstances = 64;

struct Instance {
    std::unique_ptr<FrameBufferHold> hold;
};

struct Instances {
    std::mutex mutex;
    std::map<HDIVE, Instance> open;
    HDIVE next = 1;
    HDIVE holder = 0;  // the instance that holds the frame buffer
};

Instances& instances() {
    static Instances* all = new Instances;  // outlives threads still at work at exit
    return *all;
}

// PM's rectangle (lower left origin, right and top exclusive) in surface
// pixels, clipped to the surface.
gpi::PixelRect surfaceRect(const RECTL& r, const gpi::DesktopSurface& d) {
    auto clip = [](LONG v, int hi) { return v < 0 ? 0 : v > hi ? hi : int(v); };
    return {clip(r.xLeft, d.width()), clip(d.height() - r.yTop, d.height()),
            clip(r.xRight, d.width()), clip(d.height() - r.yBottom, d.height())};
}

}  // namespace
}  // namespace os2::dive

using namespace os2::dive;

extern "C" {

ULONG APIENTRY DiveQueryCaps(PDIVE_CAPS pDiveCaps, ULONG ulPlaneBufNum) {
    return queryCaps(pDiveCaps, ulPlaneBufNum, desktopMode());
}

ULONG APIENTRY DiveOpen(PHDIVE phDiveInst, BOOL fNonScreenInstance, PVOID ppFrameBuffer) {
    if (!phDiveInst || fNonScreenInstance || !ppFrameBuffer) return DIVE_ERR_INVALID_PARAMETER;
    os2::gpi::DesktopSurface& d = os2::gpi::desktop();
    Instances& all = instances();
    std::lock_guard lock(all.mutex);
    if (all.open.size() >= kMaxInstances) return DIVE_ERR_TOO_MANY_INSTANCES;
    const HDIVE h = all.next++;
    all.open.emplace(h, Instance{});
    *phDiveInst = h;
    *static_cast<PBYTE*>(ppFrameBuffer) = reinterpret_cast<PBYTE>(d.pixels());
    return DIVE_SUCCESS;
}

ULONG APIENTRY DiveAcquireFrameBuffer(HDIVE hDiveInst, PRECTL prectlDst) {
    if (!prectlDst) return DIVE_ERR_INVALID_PARAMETER;
    os2::gpi::DesktopSurface& d = os2::gpi::desktop();
    const os2::gpi::PixelRect rect = surfaceRect(*prectlDst, d);
    Instances& all = instances();
    std::lock_guard lock(all.mutex);
    auto it = all.open.find(hDiveInst);
    if (it == all.open.end()) return DIVE_ERR_INVALID_INSTANCE;
    if (all.holder) return DIVE_ERR_ALREADY_ACQUIRED;
    if (rect.empty()) return DIVE_ERR_INVALID_PARAMETER;
    it->second.hold = std::make_unique<FrameBufferHold>(d, rect);
    all.holder = hDiveInst;
    return DIVE_SUCCESS;
}

ULONG APIENTRY DiveDeacquireFrameBuffer(HDIVE hDiveInst) {
    Instances& all = instances();
    std::unique_ptr<FrameBufferHold> hold;
    {
        std::lock_guard lock(all.mutex);
        auto it = all.open.find(hDiveInst);
        if (it == all.open.end()) return DIVE_ERR_INVALID_INSTANCE;
        if (!it->second.hold) return DIVE_ERR_NOT_ACQUIRED;
        hold = std::move(it->second.hold);
        all.holder = 0;
    }
    return DIVE_SUCCESS;  // the hold ends here, outside the table's lock
}

ULONG APIENTRY DiveClose(HDIVE hDiveInst) {
    Instances& all = instances();
    std::unique_ptr<FrameBufferHold> hold;
    {
        std::lock_guard lock(all.mutex);
        auto it = all.open.find(hDiveInst);
        if (it == all.open.end()) return DIVE_ERR_INVALID_INSTANCE;
        hold = std::move(it->second.hold);
        if (hold) all.holder = 0;
        all.open.erase(it);
    }
    return DIVE_SUCCESS;
}

}  // extern "C"

/*
 * Turns two front-to-back window lists into a plan of host operations, and converts points and
 * rectangles between a bottom-left origin and a top-left one. planSync matches windows by id: an
 * id only in the old list is destroyed, one only in the new list is created, and a shared one is
 * compared field by field. It also simulates the stacking those steps leave behind, so a raise is
 * planned only when that differs from the wanted order. No state is kept between calls.
 */
#include "host/window_sync.h"

#include <algorithm>

namespace os2::host {

ScreenRect toScreen(const DesktopRect& r, long desktopHeight) {
    // yTop is the edge just above the top row, so no 1 is subtracted: on a desktop 768 high, yTop
    // 768 gives screen y 0.
    return ScreenRect{r.xLeft, desktopHeight - r.yTop, r.width(), r.height()};
}

void toDesktopPoint(long screenX, long screenY, long desktopHeight, long& x, long& y) {
    x = screenX;
    // Rows are counted from 0 at both ends, hence the 1: with height 768, screen row 0 is desktop
    // row 767 and row 767 is 0.
    y = desktopHeight - 1 - screenY;
}

void toDesktopCorner(long screenX, long screenY, long h, long desktopHeight, long& x, long& y) {
    x = screenX;
    // Undoes toScreen for the corner: height 768, screenY 100 and h 200 give 468, whose top edge
    // 668 maps back to 100.
    y = desktopHeight - screenY - h;
}

bool isFullScreen(const ShownWindow& w, long desktopWidth, long desktopHeight) {
    return !w.maximized && !w.minimized && w.rect.xLeft <= 0 && w.rect.yBottom <= 0 &&
           w.rect.xRight >= desktopWidth && w.rect.yTop >= desktopHeight;
}

namespace {

const ShownWindow* findId(const std::vector<ShownWindow>& list, unsigned long id) {
    auto it =
        std::find_if(list.begin(), list.end(), [id](const ShownWindow& w) { return w.id == id; });
    // Points into the caller's vector, so it holds only while that vector is unchanged.
    return it == list.end() ? nullptr : &*it;
}

}  // namespace

SyncPlan planSync(const std::vector<ShownWindow>& before, const std::vector<ShownWindow>& after,
                  long desktopWidth, long desktopHeight) {
    SyncPlan plan;
    // The host's stacking once windows are made: the survivors as they were,
    // then each new window on top of them.
    std::vector<unsigned long> stacking;  // back to front
    for (auto it = before.rbegin(); it != before.rend(); ++it) {
        if (findId(after, it->id))
            stacking.push_back(it->id);
        else
            plan.destroy.push_back(it->id);
    }
    for (auto it = after.rbegin(); it != after.rend(); ++it) {
        const ShownWindow* old = findId(before, it->id);
        if (!old) {
            plan.create.push_back(*it);
            stacking.push_back(it->id);
            continue;
        }
        WindowChange c;
        c.id = it->id;
        c.now = *it;
        // A minimized window keeps its host window's place; PM's icon slot is not shown.
        c.minimize = it->minimized && !old->minimized;
        c.restore = !it->minimized && old->minimized;
        // Rectangle changes are skipped while minimized, so a restore sends the geometry even when
        // the last two rectangles are equal.
        c.geometry = !it->minimized && (c.restore || it->rect != old->rect);
        // isFullScreen is false for a minimized window, so minimizing or restoring one that covers
        // the desktop sets this flag too.
        c.fullScreen = isFullScreen(*it, desktopWidth, desktopHeight) !=
                       isFullScreen(*old, desktopWidth, desktopHeight);
        c.title = it->title != old->title;
        c.maximize = it->maximized != old->maximized;
        if (c.minimize || c.restore || c.geometry || c.fullScreen || c.title || c.maximize)
            plan.change.push_back(c);
    }
    std::vector<unsigned long> wanted;  // back to front
    for (auto it = after.rbegin(); it != after.rend(); ++it) wanted.push_back(it->id);
    // One misplaced window puts the whole list in the plan: raising every window in turn, back to
    // front, yields the order whatever it was before.
    if (stacking != wanted) plan.raise = wanted;

    auto activeOf = [](const std::vector<ShownWindow>& list) -> std::optional<unsigned long> {
        for (const ShownWindow& w : list)
            if (w.active) return w.id;
        return std::nullopt;
    };
    auto active = activeOf(after);
    // When no window is active any more, nothing is planned and the host's focus stays as it is.
    if (active && active != activeOf(before)) plan.activate = active;
    return plan;
}

}  // namespace os2::host

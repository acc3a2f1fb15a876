/*
 * Lists the children of a parent and answers questions about single items. Groups are cut out of
 * that same filtered list, so frame controls neither join nor end a group. Nothing is cached:
 * styles and dialog codes are asked of the windows each time.
 */
#include "pm/controls/dialog_items.h"

#include "pm/controls/window_state.h"

#include <algorithm>
#include <string_view>

namespace os2::controls {

std::vector<HWND> dialogItems(HWND parent) {
    std::vector<HWND> out;
    HENUM e = WinBeginEnumWindows(parent);
    if (!e) return out;
    while (HWND h = WinGetNextWindow(e)) {
        USHORT id = windowId(h);
        if (id >= FID_SYSMENU && id <= FID_CLIENT) continue;
        out.push_back(h);
    }
    WinEndEnumWindows(e);
    return out;
}

// With WS_GROUP on items 1 and 4, item 2 yields items 1 to 3. Items before the first WS_GROUP form
// a group too, and an item not in the list is returned alone.
std::vector<HWND> groupOf(HWND item) {
    std::vector<HWND> items = dialogItems(WinQueryWindow(item, QW_PARENT));
    auto it = std::find(items.begin(), items.end(), item);
    if (it == items.end()) return {item};
    // Back to the group's first item, then on to the next group start.
    auto first = it;
    while (first != items.begin() && !(windowStyle(*first) & WS_GROUP)) --first;
    auto last = it + 1;
    while (last != items.end() && !(windowStyle(*last) & WS_GROUP)) ++last;
    return std::vector<HWND>(first, last);
}

bool canFocus(HWND item) {
    ULONG style = windowStyle(item);
    return (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

ULONG dialogCode(HWND item) {
    return LONGFROMMR(WinSendMsg(item, WM_QUERYDLGCODE, MPVOID, MPVOID));
}

bool isAutoRadio(HWND item) {
    char cls[16] = {};
    WinQueryClassName(item, sizeof cls, cls);
    return std::string_view(cls) == WC_BUTTON &&
           (windowStyle(item) & BS_PRIMARYSTYLES) == BS_AUTORADIOBUTTON;
}

}  // namespace os2::controls

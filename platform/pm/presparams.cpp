// Presentation parameters: set on a window, inherited by its descendants.
#include "pm/window_manager.h"

#include <os2/pmgpi.h>
#include <os2/pmwin.h>

#include <cstring>

using namespace os2::pm;

namespace {

// The windows that see a change of id on w: w and the descendants that do
// not set id themselves.
void collectAffected(const Window* w, ULONG id, std::vector<HWND>& out) {
    // A child with its own value shields its whole subtree: if w has child A that sets id, and A
    // has child B, neither is listed, as B inherits from A.
    out.push_back(w->hwnd);
    for (const Window* ch : w->children)
        if (!ch->presParams.count(id)) collectAffected(ch, id, out);
}

// Call without the mutex, since each send may run a window procedure. A window destroyed by an
// earlier one only makes its own send fail.
void notify(const std::vector<HWND>& list, ULONG id) {
    for (HWND h : list) WinSendMsg(h, WM_PRESPARAMCHANGED, MPFROMLONG(id), nullptr);
}

// The default colour table, 0x00RRGGBB.
LONG indexToRgb(LONG index) {
    static const LONG table[16] = {0xFFFFFF, 0x0000FF, 0xFF0000, 0xFF00FF, 0x00FF00, 0x00FFFF,
                                   0xFFFF00, 0x000000, 0x808080, 0x000080, 0x800000, 0x800080,
                                   0x008000, 0x008080, 0x808000, 0xCCCCCC};
    // Indices 0 to 15 come from the table, so 2 gives 0xFF0000. A value that is neither an index,
    // a named colour nor a system colour is returned unchanged.
    if (index >= 0 && index < 16) return table[index];
    if (index == CLR_WHITE) return 0xFFFFFF;
    if (index == CLR_BLACK) return 0x000000;
    if (index <= SYSCLR_HELPHILITE && index >= SYSCLR_SHADOWHILITEBGND)
        return WinQuerySysColor(HWND_DESKTOP, index, 0);
    return index;
}

}  // namespace

extern "C" {

// A null pointer is accepted with a zero length and stores an empty value. That still counts as
// set, so it hides the value of an ancestor.
BOOL WinSetPresParam(HWND hwnd, ULONG id, ULONG cbParam, PVOID pbParam) {
    if (!pbParam && cbParam) {
        setError(PMERR_INVALID_PARAMETERS);
        return FALSE;
    }
    std::vector<HWND> affected;
    {
        Lock lock(wm().mutex);
        Window* w = findOrFail(lock, hwnd);
        if (!w) return FALSE;
        const uint8_t* p = static_cast<const uint8_t*>(pbParam);
        w->presParams[id].assign(p, p + cbParam);
        // Collected under the mutex, but notified after it is released.
        collectAffected(w, id, affected);
    }
    notify(affected, id);
    return TRUE;
}

ULONG WinQueryPresParam(HWND hwnd, ULONG id1, ULONG id2, PULONG pulId, ULONG cbBuf, PVOID pbBuf,
                        ULONG fs) {
    std::vector<uint8_t> value;
    ULONG found = 0;
    {
        Lock lock(wm().mutex);
        Window* w = findOrFail(lock, hwnd);
        if (!w) return 0;
        // The nearest window wins over the order of the ids: if the window sets id2 and its parent
        // id1, id2 is found. Within one window id1 is tried first. QPF_NOINHERIT stops after the
        // window itself.
        for (; w && !found; w = (fs & QPF_NOINHERIT) ? nullptr : w->parent) {
            for (ULONG id : {id1, id2}) {
                if (id == 0) continue;
                auto it = w->presParams.find(id);
                if (it != w->presParams.end()) {
                    found = id;
                    value = it->second;
                    break;
                }
            }
        }
    }
    if (!found) {
        setError(PMERR_PRESPARAM_NOT_FOUND);
        return 0;
    }
    // When both ids are the same, only the flag for id1 decides.
    bool isIndex = (found == id1 && (fs & QPF_ID1COLORINDEX)) ||
                   (found == id2 && id2 != id1 && (fs & QPF_ID2COLORINDEX));
    // A value shorter than 4 bytes cannot hold an index and is passed on as stored.
    if (isIndex && value.size() >= 4) {
        LONG index;
        std::memcpy(&index, value.data(), 4);
        LONG rgb = indexToRgb(index);
        value.assign(4, 0);
        std::memcpy(value.data(), &rgb, 4);
    }
    if (pulId) *pulId = found;
    // A longer value is cut to the buffer without an error: 20 bytes into a buffer of 8 return 8.
    // With no buffer the result is 0, though pulId still receives the id found.
    ULONG n = std::min<ULONG>(cbBuf, ULONG(value.size()));
    if (pbBuf && n) std::memcpy(pbBuf, value.data(), n);
    return pbBuf ? n : 0;
}

BOOL WinRemovePresParam(HWND hwnd, ULONG id) {
    std::vector<HWND> affected;
    {
        Lock lock(wm().mutex);
        Window* w = findOrFail(lock, hwnd);
        if (!w) return FALSE;
        if (!w->presParams.erase(id)) {
            lock.unlock();
            setError(PMERR_PRESPARAM_NOT_FOUND);
            return FALSE;
        }
        // The windows listed are those that now see an inherited value, or none at all.
        collectAffected(w, id, affected);
    }
    notify(affected, id);
    return TRUE;
}

}  // extern "C"

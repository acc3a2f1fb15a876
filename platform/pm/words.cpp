// Window words: the class's window data and the reserved negative indexes.
#include "pm/window_manager.h"

#include <os2/pmwin.h>

#include <climits>
#include <cstring>
#include <optional>

using namespace os2::pm;

namespace {

// Byte writes keep the pointer slots they touch equal to the 32-bit word.
void syncPtrSlots(Window* w, LONG offset, size_t n) {
    // Visits each 4-byte slot that the written range overlaps: offset 6 with n 4 covers bytes 6 to
    // 9, so slots 1 and 2 are refreshed.
    for (size_t slot = size_t(offset) / 4; slot * 4 < size_t(offset) + n; ++slot) {
        // A last slot with fewer than 4 bytes behind it is skipped, because the copy below would
        // read past the end of words.
        if (slot >= w->wordPtrs.size() || slot * 4 + 4 > w->words.size()) continue;
        ULONG v;
        std::memcpy(&v, &w->words[slot * 4], 4);
        w->wordPtrs[slot] = v;
    }
}

bool inData(const Window* w, LONG index, size_t n) {
    // The sign test must come first: size_t(-2) + 4 wraps round to 2 and would pass the size
    // check.
    return index >= 0 && size_t(index) + n <= w->words.size();
}

void badIndex(Lock& lock) {
    // Gives up the caller's lock, so a caller must return without touching the window again.
    lock.unlock();
    setError(PMERR_INVALID_WINDOW_WORD);
}

// The restore indexes descend, so QWS_XRESTORE is the upper bound and QWS_CYRESTORE the lower.
bool isRestoreWord(LONG index) { return index <= QWS_XRESTORE && index >= QWS_CYRESTORE; }

// One value of the restore rectangle, or none when it does not fit 16 bits.
std::optional<USHORT> restoreWord(const Window* w, LONG index) {
    // The saved rectangle counts only while the window is minimized or maximized; otherwise the
    // current position and size are the answer.
    const bool saved = w->hasRestore && (w->style & (WS_MINIMIZED | WS_MAXIMIZED));
    LONG v = 0;
    switch (index) {
    case QWS_XRESTORE: v = saved ? w->rx : w->x; break;
    case QWS_YRESTORE: v = saved ? w->ry : w->y; break;
    case QWS_CXRESTORE: v = saved ? w->rcx : w->cx; break;
    // Stands for QWS_CYRESTORE, so callers must have checked the index with isRestoreWord.
    default: v = saved ? w->rcy : w->cy; break;
    }
    const bool isSigned = index == QWS_XRESTORE || index == QWS_YRESTORE;
    // Positions are signed and sizes unsigned: x = -5 fits and is returned as 0xFFFB, a width of
    // 40000 fits, but an x of 40000 gives none.
    const LONG lo = isSigned ? SHRT_MIN : 0, hi = isSigned ? SHRT_MAX : USHRT_MAX;
    if (v < lo || v > hi) return std::nullopt;
    return USHORT(v);
}

}  // namespace

extern "C" {

ULONG WinQueryWindowULong(HWND hwnd, LONG index) {
    Lock lock(wm().mutex);
    Window* w = findOrFail(lock, hwnd);
    if (!w) return 0;
    switch (index) {
    case QWL_STYLE: return w->style;
    case QWL_HMQ: return w->queue ? w->queue->hmq : 0;
    case QWS_ID: return w->id;
    default: break;
    }
    if (!inData(w, index, 4)) {
        badIndex(lock);
        return 0;
    }
    ULONG v;
    // Copied bytewise because index need not be a multiple of 4.
    std::memcpy(&v, &w->words[size_t(index)], 4);
    return v;
}

BOOL WinSetWindowULong(HWND hwnd, LONG index, ULONG ul) {
    Lock lock(wm().mutex);
    Window* w = findOrFail(lock, hwnd);
    if (!w) return FALSE;
    if (index == QWL_STYLE) {
        w->style = ul;
        return TRUE;
    }
    if (index == QWS_ID) {
        // Keeps the id within the 16 bits that WinQueryWindowUShort can return: 0x12345 is stored
        // as 0x2345.
        w->id = ul & 0xffff;
        return TRUE;
    }
    if (!inData(w, index, 4)) {
        badIndex(lock);
        return FALSE;
    }
    std::memcpy(&w->words[size_t(index)], &ul, 4);
    syncPtrSlots(w, index, 4);
    return TRUE;
}

USHORT WinQueryWindowUShort(HWND hwnd, LONG index) {
    Lock lock(wm().mutex);
    Window* w = findOrFail(lock, hwnd);
    if (!w) return 0;
    if (index == QWS_ID) return USHORT(w->id);
    if (isRestoreWord(index)) {
        // Zero is a valid coordinate, so failure is told apart by the empty optional and the error
        // set below.
        if (auto v = restoreWord(w, index)) return *v;
        lock.unlock();
        setError(PMERR_PARAMETER_OUT_OF_RANGE);
        return 0;
    }
    if (!inData(w, index, 2)) {
        badIndex(lock);
        return 0;
    }
    USHORT v;
    std::memcpy(&v, &w->words[size_t(index)], 2);
    return v;
}

BOOL WinSetWindowUShort(HWND hwnd, LONG index, USHORT us) {
    Lock lock(wm().mutex);
    Window* w = findOrFail(lock, hwnd);
    if (!w) return FALSE;
    if (index == QWS_ID) {
        w->id = us;
        return TRUE;
    }
    if (!inData(w, index, 2)) {
        badIndex(lock);
        return FALSE;
    }
    std::memcpy(&w->words[size_t(index)], &us, 2);
    syncPtrSlots(w, index, 2);
    return TRUE;
}

PVOID WinQueryWindowPtr(HWND hwnd, LONG index) {
    Lock lock(wm().mutex);
    Window* w = findOrFail(lock, hwnd);
    if (!w) return nullptr;
    if (index == QWP_PFNWP) return reinterpret_cast<PVOID>(w->proc);
    // Each pointer slot mirrors one aligned 32-bit word, index 8 being slot 2, so an index between
    // slots is refused.
    if (!inData(w, index, 4) || index % 4) {
        badIndex(lock);
        return nullptr;
    }
    return reinterpret_cast<PVOID>(w->wordPtrs[size_t(index) / 4]);
}

BOOL WinSetWindowPtr(HWND hwnd, LONG index, PVOID p) {
    Lock lock(wm().mutex);
    Window* w = findOrFail(lock, hwnd);
    if (!w) return FALSE;
    if (index == QWP_PFNWP) {
        // A null procedure is refused and the window keeps the one it has.
        if (!p) {
            badIndex(lock);
            return FALSE;
        }
        w->proc = reinterpret_cast<PFNWP>(p);
        return TRUE;
    }
    if (!inData(w, index, 4) || index % 4) {
        badIndex(lock);
        return FALSE;
    }
    // The value is kept twice: whole in wordPtrs for WinQueryWindowPtr, and its low 32 bits in
    // words for the integer queries. On a 64-bit host 0x7f0012345678 reads back through
    // WinQueryWindowULong as 0x12345678.
    uintptr_t v = reinterpret_cast<uintptr_t>(p);
    ULONG low = ULONG(v);
    std::memcpy(&w->words[size_t(index)], &low, 4);
    w->wordPtrs[size_t(index) / 4] = v;
    return TRUE;
}

BOOL WinSetWindowBits(HWND hwnd, LONG index, ULONG flData, ULONG flMask) {
    Lock lock(wm().mutex);
    Window* w = findOrFail(lock, hwnd);
    if (!w) return FALSE;
    if (index == QWL_STYLE) {
        w->style = (w->style & ~flMask) | (flData & flMask);
        return TRUE;
    }
    if (!inData(w, index, 4)) {
        badIndex(lock);
        return FALSE;
    }
    ULONG v;
    std::memcpy(&v, &w->words[size_t(index)], 4);
    // Only bits set in flMask change: 0xF0 with mask 0x3C and data 0x0C becomes 0xC0 | 0x0C =
    // 0xCC.
    v = (v & ~flMask) | (flData & flMask);
    std::memcpy(&w->words[size_t(index)], &v, 4);
    syncPtrSlots(w, index, 4);
    return TRUE;
}

}  // extern "C"

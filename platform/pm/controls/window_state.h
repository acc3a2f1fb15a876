// Per-window state of the built-in controls: a C++ object whose pointer sits
// in the window words at kStateIndex. Offsets 0..7 stay free for the
// program (QWL_USER), as on the frame windows of dialogs.
#pragma once

#include <os2/os2.h>

#include <algorithm>
#include <string>

namespace os2::controls {

inline constexpr LONG kStateIndex = 8;
inline constexpr ULONG kWindowData = 16;
// Frames also carry the dialog state of a dialog window.
inline constexpr LONG kDialogIndex = 16;
inline constexpr ULONG kFrameWindowData = 24;

template <class T>
T* stateOf(HWND hwnd) {
    return static_cast<T*>(WinQueryWindowPtr(hwnd, kStateIndex));
}

template <class T>
T* attachState(HWND hwnd, T* state) {
    WinSetWindowPtr(hwnd, kStateIndex, state);
    return state;
}

template <class T>
void destroyState(HWND hwnd) {
    T* s = stateOf<T>(hwnd);
    WinSetWindowPtr(hwnd, kStateIndex, nullptr);
    delete s;
}

inline ULONG windowStyle(HWND hwnd) { return WinQueryWindowULong(hwnd, QWL_STYLE); }
inline USHORT windowId(HWND hwnd) { return WinQueryWindowUShort(hwnd, QWS_ID); }

inline std::string windowText(HWND hwnd) {
    LONG n = WinQueryWindowTextLength(hwnd);
    std::string s(size_t(std::max<LONG>(n, 0)) + 1, '\0');
    LONG got = WinQueryWindowText(hwnd, LONG(s.size()), s.data());
    s.resize(size_t(std::max<LONG>(got, 0)));
    return s;
}

// Lets the default procedure handle msg, then repaints the whole window.
inline MRESULT defaultThenRepaint(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    MRESULT r = WinDefWindowProc(hwnd, msg, mp1, mp2);
    WinInvalidateRect(hwnd, nullptr, FALSE);
    return r;
}

}  // namespace os2::controls

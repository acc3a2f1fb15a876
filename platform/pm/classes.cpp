// Window classes: WinRegisterClass, WinQueryClassInfo, WinQueryClassName.
#include "pm/window_manager.h"

#include <os2/pmwin.h>

#include <cstring>

using namespace os2::pm;

namespace {

// Keeps window classes in the window manager's table and answers queries about them. Arguments are
// checked first, then the lookup or registration runs under the window manager's lock.
// WinRegisterClass and WinQueryClassInfo drop that lock again before they record an error of their
// own.
bool validHab(HAB hab) {
    if (hab == 0) return true;  // the process's classes
    return wm().hasThread(hab);
}

}  // namespace

extern "C" {

BOOL WinRegisterClass(HAB hab, PCSZ pszClassName, PFNWP pfnWndProc, ULONG flStyle,
                      ULONG cbWindowData) {
    if (!pszClassName || !*pszClassName || !pfnWndProc) {
        setError(PMERR_INVALID_PARAMETERS);
        return FALSE;
    }
    // The limit itself still passes: 0x10000 bytes are accepted, 0x10001 are not.
    if (cbWindowData > 0x10000) {
        setError(PMERR_PARAMETER_OUT_OF_RANGE);
        return FALSE;
    }
    Lock lock(wm().mutex);
    if (!validHab(hab)) {
        lock.unlock();
        setError(PMERR_INVALID_HAB);
        return FALSE;
    }
    auto cls = std::make_shared<WindowClass>();
    cls->name = pszClassName;
    cls->proc = pfnWndProc;
    cls->style = flStyle;
    cls->cbWindowData = cbWindowData;
    wm().setClass(cls);  // registering again replaces it for new windows
    return TRUE;
}

BOOL WinQueryClassInfo(HAB, PCSZ pszClassName, PCLASSINFO pClassInfo) {
    if (!pszClassName || !pClassInfo) {
        setError(PMERR_INVALID_PARAMETERS);
        return FALSE;
    }
    // Called before the lock is taken, so that the lookup below can also find the system classes.
    ensureSystemClasses();
    Lock lock(wm().mutex);
    auto cls = wm().findClass(pszClassName);
    if (!cls) {
        lock.unlock();
        setError(PMERR_CLASS_NOT_FOUND);
        return FALSE;
    }
    pClassInfo->flClassStyle = cls->style;
    pClassInfo->pfnWindowProc = cls->proc;
    pClassInfo->cbWindowData = cls->cbWindowData;
    return TRUE;
}

LONG WinQueryClassName(HWND hwnd, LONG cchMax, PCH pch) {
    if (!pch || cchMax <= 0) {
        setError(PMERR_INVALID_PARAMETERS);
        return 0;
    }
    Lock lock(wm().mutex);
    Window* w = findOrFail(lock, hwnd);
    if (!w) return 0;
    const std::string& name = w->cls->name;
    // One byte is kept for the terminator: with cchMax 4 and a nine-character name, n is 3, the
    // buffer gets three characters and a zero, and 3 is returned.
    size_t n = std::min(name.size(), size_t(cchMax - 1));
    std::memcpy(pch, name.data(), n);
    pch[n] = 0;
    return LONG(n);
}

}  // extern "C"

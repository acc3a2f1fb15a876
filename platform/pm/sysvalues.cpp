// WinQuerySysValue / WinSetSysValue and WinAlarm.
#include "pm/sysvalues.h"

#include "pm/message_filter.h"
#include "pm/window_manager.h"

#include <os2/pmwin.h>

namespace os2::pm {

namespace {

// Mouse actions: the message that triggers them and its KC_* flags.
constexpr LONG mouseAction(ULONG msg, USHORT kc) { return LONG(MAKEULONG(msg, kc)); }

LONG defaultSysValue(LONG index) {
    const Window* d = wm().desktop();
    switch (index) {
    case SV_SWAPBUTTON: return 0;
    case SV_DBLCLKTIME: return 500;
    case SV_CXDBLCLK: return 4;
    case SV_CYDBLCLK: return 4;
    case SV_CXSIZEBORDER: return 4;
    case SV_CYSIZEBORDER: return 4;
    case SV_ALARM: return 1;
    case SV_CURSORRATE: return 530;
    case SV_FIRSTSCROLLRATE: return 200;
    case SV_SCROLLRATE: return 50;
    case SV_NUMBEREDLISTS: return 0;
    case SV_WARNINGFREQ: return 1000;
    case SV_NOTEFREQ: return 2000;
    case SV_ERRORFREQ: return 200;
    case SV_WARNINGDURATION: return 100;
    case SV_NOTEDURATION: return 100;
    case SV_ERRORDURATION: return 100;
    case SV_CXSCREEN: return d->cx;
    case SV_CYSCREEN: return d->cy;
    case SV_CXVSCROLL: return 16;
    case SV_CYHSCROLL: return 16;
    case SV_CYVSCROLLARROW: return 16;
    case SV_CXHSCROLLARROW: return 16;
    case SV_CXBORDER: return 1;
    case SV_CYBORDER: return 1;
    case SV_CXDLGFRAME: return 3;
    case SV_CYDLGFRAME: return 3;
    case SV_CYTITLEBAR: return 20;
    case SV_CYVSLIDER: return 16;
    case SV_CXHSLIDER: return 16;
    case SV_CXMINMAXBUTTON: return 20;
    case SV_CYMINMAXBUTTON: return 20;
    case SV_CYMENU: return 20;
    case SV_CXFULLSCREEN: return d->cx;
    case SV_CYFULLSCREEN: return d->cy - 20;
    case SV_CXICON: return 32;
    case SV_CYICON: return 32;
    case SV_CXPOINTER: return 32;
    case SV_CYPOINTER: return 32;
    case SV_DEBUG: return 0;
    case SV_CMOUSEBUTTONS: return 3;
    case SV_POINTERLEVEL: return 0;
    case SV_CURSORLEVEL: return 0;
    case SV_TRACKRECTLEVEL: return 0;
    case SV_CTIMERS: return LONG(256 - runningTimers());
    case SV_MOUSEPRESENT: return 1;
    case SV_CXBYTEALIGN: return 1;
    case SV_CYBYTEALIGN: return 1;
    case SV_NOTRESERVED: return 0;
    case SV_EXTRAKEYBEEP: return 0;
    case SV_SETLIGHTS: return 1;
    case SV_INSERTMODE: return 1;
    case SV_MENUROLLDOWNDELAY: return 250;
    case SV_MENUROLLUPDELAY: return 500;
    case SV_ALTMNEMONIC: return 1;
    case SV_TASKLISTMOUSEACCESS: return 0;
    case SV_CXICONTEXTWIDTH: return 100;
    case SV_CICONTEXTLINES: return 3;
    case SV_CHORDTIME: return 100;
    case SV_CXCHORD: return 4;
    case SV_CYCHORD: return 4;
    case SV_CXMOTIONSTART: return 4;
    case SV_CYMOTIONSTART: return 4;
    case SV_BEGINDRAG: return mouseAction(WM_BUTTON2MOTIONSTART, 0);
    case SV_ENDDRAG: return mouseAction(WM_BUTTON2MOTIONEND, 0);
    case SV_SINGLESELECT: return mouseAction(WM_BUTTON1CLICK, 0);
    case SV_OPEN: return mouseAction(WM_BUTTON1DBLCLK, 0);
    case SV_CONTEXTMENU: return mouseAction(WM_BUTTON2CLICK, 0);
    case SV_CONTEXTHELP: return 0;
    case SV_TEXTEDIT: return mouseAction(WM_BUTTON1CLICK, KC_ALT);
    case SV_BEGINSELECT: return mouseAction(WM_BUTTON1MOTIONSTART, 0);
    case SV_ENDSELECT: return mouseAction(WM_BUTTON1MOTIONEND, 0);
    case SV_BEGINDRAGKB: return 0;
    case SV_ENDDRAGKB: return 0;
    case SV_SELECTKB: return LONG(MAKEULONG(VK_SPACE, 0));
    case SV_OPENKB: return LONG(MAKEULONG(VK_NEWLINE, 0));
    case SV_CONTEXTMENUKB: return LONG(MAKEULONG(VK_F10, KC_SHIFT));
    case SV_CONTEXTHELPKB: return LONG(MAKEULONG(VK_F1, KC_SHIFT));
    case SV_TEXTEDITKB: return LONG(MAKEULONG(VK_F2, 0));
    case SV_BEGINSELECTKB: return LONG(MAKEULONG(VK_F8, 0));
    case SV_ENDSELECTKB: return 0;
    case SV_ANIMATION: return 0;
    case SV_ANIMATIONSPEED: return 0;
    case SV_MONOICONS: return 0;
    case SV_KBDALTERED: return 0;
    case SV_PRINTSCREEN: return 1;
    case SV_LOCKSTARTINPUT: return 0;
    case SV_DYNAMICDRAG: return 0;
    default: return 0;  // reserved indexes
    }
}

}  // namespace

LONG querySysValueLocked(LONG index) {
    if (auto v = wm().sysValueOverride(index)) return *v;
    return defaultSysValue(index);
}

}  // namespace os2::pm

using namespace os2::pm;

extern "C" {

LONG WinQuerySysValue(HWND, LONG iSysValue) {
    if (iSysValue < 0 || iSysValue >= SV_CSYSVALUES) {
        setError(PMERR_PARAMETER_OUT_OF_RANGE);
        return 0;
    }
    Lock lock(wm().mutex);
    return querySysValueLocked(iSysValue);
}

BOOL WinSetSysValue(HWND, LONG iSysValue, LONG lValue) {
    // Screen metrics follow the desktop; they cannot be set.
    if (iSysValue < 0 || iSysValue >= SV_CSYSVALUES || iSysValue == SV_CXSCREEN ||
        iSysValue == SV_CYSCREEN || iSysValue == SV_CTIMERS) {
        setError(PMERR_PARAMETER_OUT_OF_RANGE);
        return FALSE;
    }
    Lock lock(wm().mutex);
    wm().overrideSysValue(iSysValue, lValue);
    return TRUE;
}

// There is no speaker to drive; the alarm is accepted and makes no sound.
BOOL WinAlarm(HWND, ULONG rgfType) {
    if (rgfType > WA_ERROR) {
        setError(PMERR_PARAMETER_OUT_OF_RANGE);
        return FALSE;
    }
    return TRUE;
}

}  // extern "C"

// WinQuerySysValue / WinSetSysValue and WinAlarm. A value is either one the
// window manager reads where it acts (double clicks, the button swap, frame
// metrics, the alarm), and then WinSetSysValue may change it; or one that
// follows the platform's state (the desktop, the host's pointer and key
// repeat, the free timers); or a documented constant for what this platform
// does not have. Nothing shown is a value the platform does not act on.
#include "pm/sysvalues.h"

#include "gpi/desktop_surface.h"
#include "gpi/devcaps.h"
#include "pm/host_devices.h"
#include "pm/message_filter.h"
#include "pm/window_manager.h"

#include <os2/pmwin.h>

#include <unistd.h>

#include <map>
#include <optional>

namespace os2::pm {

namespace {

// Mouse actions: the message that triggers them and its KC_* flags.
constexpr LONG mouseAction(ULONG msg, USHORT kc) { return LONG(MAKEULONG(msg, kc)); }
constexpr LONG keyAction(USHORT vk, USHORT kc) { return LONG(MAKEULONG(vk, kc)); }

constexpr LONG kTimerSlots = 256;    // WinStartTimer's limit
constexpr LONG kPointerButtons = 3;  // the window manager takes buttons 1 to 3
constexpr LONG kPointerSize = 32;
constexpr LONG kRepeatDelayMs = 500;
constexpr LONG kRepeatIntervalMs = 33;

// Values the window manager reads where it acts; WinSetSysValue takes values
// within [min, max].
struct Setting {
    LONG index;
    LONG value;
    LONG min, max;
};

constexpr LONG kMaxMetric = 255;

constexpr Setting kSettings[] = {
    {SV_SWAPBUTTON, 0, 0, 1},             // input: buttons 1 and 2 exchanged
    {SV_DBLCLKTIME, 500, 0, 0x7FFFFFFF},  // input: double clicks
    {SV_CXDBLCLK, 4, 0, kMaxMetric},
    {SV_CYDBLCLK, 4, 0, kMaxMetric},
    {SV_CXSIZEBORDER, 4, 1, kMaxMetric},  // frames: borders on all four sides
    {SV_ALARM, 1, 0, 1},                  // WinAlarm rings or keeps quiet
    {SV_CXBORDER, 1, 1, kMaxMetric},
    {SV_CXDLGFRAME, 3, 1, kMaxMetric},
    {SV_CYTITLEBAR, 20, 1, kMaxMetric},  // frames: title bar, its buttons' height
    {SV_CXMINMAXBUTTON, 20, 1, kMaxMetric},
    {SV_CYMENU, 20, 1, kMaxMetric},
};

// Constants: what the controls draw with (scroll bars, icons), and what this
// platform does not have (a tone generator, a cursor, chords, animation, a
// print-screen key).
struct Fixed {
    LONG index;
    LONG value;
};

constexpr Fixed kFixed[] = {
    {SV_CURSORRATE, 530},
    {SV_NUMBEREDLISTS, 0},
    {SV_WARNINGFREQ, 1000},
    {SV_NOTEFREQ, 2000},
    {SV_ERRORFREQ, 200},
    {SV_WARNINGDURATION, 100},
    {SV_NOTEDURATION, 100},
    {SV_ERRORDURATION, 100},
    {SV_CXVSCROLL, 16},
    {SV_CYHSCROLL, 16},
    {SV_CYVSCROLLARROW, 16},
    {SV_CXHSCROLLARROW, 16},
    {SV_CYVSLIDER, 16},
    {SV_CXHSLIDER, 16},
    {SV_CXICON, 32},
    {SV_CYICON, 32},
    {SV_DEBUG, 0},
    {SV_POINTERLEVEL, 0},
    {SV_CURSORLEVEL, 0},
    {SV_TRACKRECTLEVEL, 0},
    {SV_CXBYTEALIGN, 1},
    {SV_CYBYTEALIGN, 1},
    {SV_NOTRESERVED, 0},
    {SV_EXTRAKEYBEEP, 0},
    {SV_SETLIGHTS, 1},
    {SV_INSERTMODE, 1},
    {SV_MENUROLLDOWNDELAY, 250},
    {SV_MENUROLLUPDELAY, 500},
    {SV_ALTMNEMONIC, 1},
    {SV_TASKLISTMOUSEACCESS, 0},
    {SV_CXICONTEXTWIDTH, 100},
    {SV_CICONTEXTLINES, 3},
    {SV_CHORDTIME, 100},
    {SV_CXCHORD, 4},
    {SV_CYCHORD, 4},
    {SV_CXMOTIONSTART, 4},
    {SV_CYMOTIONSTART, 4},
    {SV_BEGINDRAG, mouseAction(WM_BUTTON2MOTIONSTART, 0)},
    {SV_ENDDRAG, mouseAction(WM_BUTTON2MOTIONEND, 0)},
    {SV_SINGLESELECT, mouseAction(WM_BUTTON1CLICK, 0)},
    {SV_OPEN, mouseAction(WM_BUTTON1DBLCLK, 0)},
    {SV_CONTEXTMENU, mouseAction(WM_BUTTON2CLICK, 0)},
    {SV_CONTEXTHELP, 0},
    {SV_TEXTEDIT, mouseAction(WM_BUTTON1CLICK, KC_ALT)},
    {SV_BEGINSELECT, mouseAction(WM_BUTTON1MOTIONSTART, 0)},
    {SV_ENDSELECT, mouseAction(WM_BUTTON1MOTIONEND, 0)},
    {SV_BEGINDRAGKB, 0},
    {SV_ENDDRAGKB, 0},
    {SV_SELECTKB, keyAction(VK_SPACE, 0)},
    {SV_OPENKB, keyAction(VK_NEWLINE, 0)},
    {SV_CONTEXTMENUKB, keyAction(VK_F10, KC_SHIFT)},
    {SV_CONTEXTHELPKB, keyAction(VK_F1, KC_SHIFT)},
    {SV_TEXTEDITKB, keyAction(VK_F2, 0)},
    {SV_BEGINSELECTKB, keyAction(VK_F8, 0)},
    {SV_ENDSELECTKB, 0},
    {SV_ANIMATION, 0},
    {SV_ANIMATIONSPEED, 0},
    {SV_MONOICONS, 0},
    {SV_KBDALTERED, 0},
    {SV_PRINTSCREEN, 0},
    {SV_LOCKSTARTINPUT, 0},
    {SV_DYNAMICDRAG, 0},
};

const Setting* findSetting(LONG index) {
    for (const Setting& s : kSettings)
        if (s.index == index) return &s;
    return nullptr;
}

// All state is used with the window manager's mutex held.
class SystemValues {
public:
    LONG query(LONG index) const {
        if (const Setting* s = findSetting(index)) {
            auto it = set_.find(index);
            return it != set_.end() ? it->second : s->value;
        }
        if (std::optional<LONG> v = followed(index)) return *v;
        for (const Fixed& f : kFixed)
            if (f.index == index) return f.value;
        return 0;  // reserved indexes
    }

    bool set(LONG index, LONG value) {
        const Setting* s = findSetting(index);
        if (!s || value < s->min || value > s->max) return false;
        set_[index] = value;
        return true;
    }

    void setHost(const HostDevices& devices) { host_ = devices; }

private:
    // Values that follow the platform's state or another value.
    std::optional<LONG> followed(LONG index) const {
        const gpi::DesktopSurface& d = gpi::desktop();
        switch (index) {
        case SV_CXSCREEN:
        case SV_CXFULLSCREEN: return d.width();
        case SV_CYSCREEN: return d.height();
        case SV_CYFULLSCREEN: return d.height() - query(SV_CYTITLEBAR);
        // Frames draw one border width on all four sides, and their
        // buttons as high as the title bar.
        case SV_CYSIZEBORDER: return query(SV_CXSIZEBORDER);
        case SV_CYBORDER: return query(SV_CXBORDER);
        case SV_CYDLGFRAME: return query(SV_CXDLGFRAME);
        case SV_CYMINMAXBUTTON: return query(SV_CYTITLEBAR);
        // A held key (an arrow key scrolling a list) repeats at the host's rate.
        case SV_FIRSTSCROLLRATE: return host_.repeatDelayMs.value_or(kRepeatDelayMs);
        case SV_SCROLLRATE: return host_.repeatIntervalMs.value_or(kRepeatIntervalMs);
        case SV_CXPOINTER:
        case SV_CYPOINTER: return host_.pointerSize.value_or(kPointerSize);
        case SV_CMOUSEBUTTONS: return pointerButtons();
        case SV_MOUSEPRESENT: return pointerButtons() > 0 ? 1 : 0;
        case SV_CTIMERS: return kTimerSlots - LONG(runningTimers());
        default: return std::nullopt;
        }
    }

    LONG pointerButtons() const { return host_.pointerButtons.value_or(kPointerButtons); }

    std::map<LONG, LONG> set_;  // WinSetSysValue
    HostDevices host_;
};

SystemValues& values() {
    static SystemValues* v = new SystemValues;  // never destroyed: threads may ask at exit
    return *v;
}

}  // namespace

LONG querySysValueLocked(LONG index) { return values().query(index); }

MouseButton logicalButton(MouseButton physical) {
    if (physical == MouseButton::Middle) return physical;
    Lock lock(wm().mutex);
    if (!values().query(SV_SWAPBUTTON)) return physical;
    return physical == MouseButton::Left ? MouseButton::Right : MouseButton::Left;
}

void setHostDevices(const HostDevices& devices) {
    {
        Lock lock(wm().mutex);
        values().setHost(devices);
    }
    gpi::setPointerButtons(devices.pointerButtons.value_or(kPointerButtons));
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

// Only values the window manager reads where it acts can be set; the others
// follow the platform or are constants.
BOOL WinSetSysValue(HWND, LONG iSysValue, LONG lValue) {
    Lock lock(wm().mutex);
    if (!values().set(iSysValue, lValue)) {
        lock.unlock();
        setError(PMERR_PARAMETER_OUT_OF_RANGE);
        return FALSE;
    }
    return TRUE;
}

// Rings the terminal's bell, when alarms are on and there is a terminal. The
// bell has no pitch or length: the alarms' tones are constants.
BOOL WinAlarm(HWND, ULONG rgfType) {
    if (rgfType >= WA_CWINALARMS) {
        setError(PMERR_PARAMETER_OUT_OF_RANGE);
        return FALSE;
    }
    LONG on;
    {
        Lock lock(wm().mutex);
        on = querySysValueLocked(SV_ALARM);
    }
    if (on && isatty(STDERR_FILENO)) {
        ssize_t ignored = write(STDERR_FILENO, "\a", 1);
        (void)ignored;
    }
    return TRUE;
}

}  // extern "C"

// What a multi-line entry field keeps (in its window words), shared by its
// window procedure and its painting.
#pragma once

#include "pm/controls/mle_layout.h"
#include "pm/controls/mle_model.h"

#include <os2/os2.h>

#include <optional>
#include <string>
#include <string_view>

namespace os2::controls {

struct MleFont {
    std::optional<FATTRS> attrs;  // MLM_SETFONT; else the PP_FONTNAMESIZE font
    std::string presName;         // that font by name ("8.Helv"), empty for the system font
};

struct MleState {
    HWND hwnd = 0;
    MleText text;
    size_t anchor = 0, cursor = 0;  // the selection runs between them
    LONG wantX = -1;                // x kept while moving up and down
    size_t topLine = 0;
    LONG xOffset = 0;
    bool readOnly = false;
    bool changed = false;
    bool hasFocus = false;
    int refreshOff = 0;  // MLM_DISABLEREFRESH depth
    ULONG format = MLFIE_CFTEXT;
    char* importBuffer = nullptr;  // MLM_SETIMPORTEXPORT: import reads it, export writes it
    ULONG importSize = 0;
    LONG textLimit = -1;  // -1: none

    MleFont font;
    bool metricsKnown = false;
    MleGlyphs glyphs;
    bool tabStopSet = false;  // MLM_SETTABSTOP, else eight average characters
    LONG lineHeight = 16;
    LONG descent = 3;
    LONG contentWidth = 0;  // widest line, measured when widthsStale is clear
    bool widthsStale = true;

    // Pointer drags: selecting text or moving a thumb.
    MlePart drag = MlePart::None;
    LONG dragGrab = 0;                  // pointer offset into the thumb
    MlePart repeating = MlePart::None;  // an arrow or page part held down
};

inline constexpr ULONG kMleQueryView = 0x01ef;    // mp1: MleView*, answered on the field's thread
inline constexpr ULONG kMleRepeatTimer = 0x7e01;  // an arrow or page part held down

// From mle_edit.cpp: what the field does to its text and view.
void notify(const MleState& s, USHORT code);  // WM_CONTROL to the owner
void invalidate(const MleState& s);           // unless MLM_DISABLEREFRESH
void ensureMeasured(MleState& s);             // font metrics and line widths
MleLayout layoutOf(MleState& s);
void scrollTo(MleState& s, long long topLine, LONG xOffset);  // clamped; MLN_VSCROLL/MLN_HSCROLL
void scrollLines(MleState& s, long long delta);
LONG columnStep(const MleState& s);  // a character's width, for the arrows
void showCursor(MleState& s);        // scrolls the caret into view
void setSelection(MleState& s, size_t anchor, size_t cursor, bool keepX = false);
// Replaces [from, to) with LF-form bytes (cut by the text limit); returns what went in.
size_t replaceRange(MleState& s, size_t from, size_t to, std::string_view bytes);
std::string selectedText(const MleState& s);
bool copySelection(const MleState& s);  // to the host's clipboard; false when none
void clearSelection(MleState& s);
void insertTyped(MleState& s, std::string_view bytes);  // replaces the selection, caret after it
void paste(MleState& s);

// From mle_input.cpp: keys, the pointer, scroll bar parts, WM_VSCROLL/WM_HSCROLL.
bool mleKey(MleState& s, MPARAM mp1, MPARAM mp2);  // false: not taken (to the owner)
void mleButtonDown(MleState& s, LONG x, LONG y, USHORT kc, bool dbl);
void mleMouseMove(MleState& s, LONG x, LONG y);
void mleButtonUp(MleState& s);
void mleRepeat(MleState& s);  // kMleRepeatTimer
MRESULT mleScroll(MleState& s, bool vertical, MPARAM mp2);

// From mle_messages.cpp.
MRESULT mleMessage(MleState& s, ULONG msg, MPARAM mp1, MPARAM mp2);  // MLM_*
MRESULT queryWindowParams(MleState& s, WNDPARAMS* wp);
struct MleView;
void fillView(MleState& s, MleView* v);

// From mle_paint.cpp.
// Selects the field's font into the PS (logical font 1 when set by
// MLM_SETFONT; release it with releaseMleFont before the PS goes).
void selectMleFont(const MleState& s, HPS hps);
void releaseMleFont(const MleState& s, HPS hps);
void paintMle(const MleState& s, HPS hps, const MleLayout& l, const RECTL& update);

}  // namespace os2::controls

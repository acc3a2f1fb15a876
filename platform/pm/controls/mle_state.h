// What a multi-line entry field keeps (in its window words), shared by its
// window procedure and its painting.
#pragma once

#include "pm/controls/mle_layout.h"
#include "pm/controls/mle_model.h"

#include <os2/os2.h>

#include <optional>
#include <string>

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
    int refreshOff = 0;             // MLM_DISABLEREFRESH depth
    ULONG format = MLFIE_CFTEXT;
    char* importBuffer = nullptr;   // MLM_SETIMPORTEXPORT: import reads it, export writes it
    ULONG importSize = 0;
    LONG textLimit = -1;            // -1: none

    MleFont font;
    bool metricsKnown = false;
    MleGlyphs glyphs;
    bool tabStopSet = false;        // MLM_SETTABSTOP, else eight average characters
    LONG lineHeight = 16;
    LONG descent = 3;
    LONG contentWidth = 0;          // widest line, measured when widthsStale is clear
    bool widthsStale = true;

    // Pointer drags: selecting text or moving a thumb.
    MlePart drag = MlePart::None;
    LONG dragGrab = 0;              // pointer offset into the thumb
    MlePart repeating = MlePart::None;  // an arrow or page part held down
};

// From mle_paint.cpp.
// Selects the field's font into the PS (logical font 1 when set by
// MLM_SETFONT; release it with releaseMleFont before the PS goes).
void selectMleFont(const MleState& s, HPS hps);
void releaseMleFont(const MleState& s, HPS hps);
void paintMle(const MleState& s, HPS hps, const MleLayout& l, const RECTL& update);

}  // namespace os2::controls

// Drawing a string of code-page bytes with the PS's font.
#pragma once

#include "gpi/ps.h"

namespace os2::gpi {

struct TextStyle {
    uint32_t color = 0;
    LONG mix = FM_OVERPAINT;
    uint32_t backColor = 0xFFFFFF;
    LONG backMix = BM_LEAVEALONE;
    bool underscore = false;
    bool strikeout = false;
};

TextStyle textStyleOf(PresentationSpace& ps);

// Draws at baseline point (x, y) in PS coordinates; returns the advance.
// mnemonic: index of a byte to underline, or -1.
int drawString(CanvasAccess& ca, const SelectedFont& font, LONG x, LONG y, const char* text,
               size_t length, const TextStyle& style, long mnemonic = -1);

}  // namespace os2::gpi

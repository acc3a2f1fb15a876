// Drawing helpers of the controls: the Warp-era 3-D look (bevels, etched
// lines, dotted focus boxes, halftoned disabled text) and text layout with
// '~' mnemonics and word breaks, on top of the public GPI.
#pragma once

#include "pm/controls/geometry.h"
#include "pm/controls/mnemonic.h"

#include <os2/os2.h>

#include <string>
#include <string_view>
#include <vector>

namespace os2::controls {

// RGB (0x00RRGGBB) of a system colour (SYSCLR_*).
LONG sysColor(LONG sysclr);

// A colour from the window's presentation parameters (inherited), given as
// RGB or index, else the system colour.
LONG presColor(HWND hwnd, ULONG ppRgb, ULONG ppIndex, LONG sysclrDefault);

// Selects the window's PP_FONTNAMESIZE font (inherited) into the PS.
void selectWindowFont(HWND hwnd, HPS hps);

struct TextMetrics {
    LONG ascent = 0;
    LONG descent = 0;
    LONG height = 0;  // ascent + descent
    LONG avgCharWidth = 0;
};

class Painter {
public:
    // Puts the PS into RGB colour mode with transparent text backgrounds.
    explicit Painter(HPS hps);

    HPS hps() const { return hps_; }

    // Rectangles are PM style: xRight and yTop exclusive.
    void fill(const RECTL& r, LONG rgb);
    void hline(LONG x0, LONG x1, LONG y, LONG rgb);  // x0..x1 inclusive
    void vline(LONG x, LONG y0, LONG y1, LONG rgb);  // y0..y1 inclusive
    void line(LONG x0, LONG y0, LONG x1, LONG y1, LONG rgb);
    void pel(LONG x, LONG y, LONG rgb);
    void outline(const RECTL& r, LONG rgb);
    // Top and left edges in one colour, bottom and right in the other.
    void bevel(const RECTL& r, LONG topLeft, LONG bottomRight, int width = 1);
    // Every other pel of r in rgb (checkerboard), the rest left alone.
    void halftone(const RECTL& r, LONG rgb);
    void dottedOutline(const RECTL& r, LONG rgb);

    // Limits drawing to r, within the PS's own clipping, until unclip().
    void clipTo(const RECTL& r);
    void unclip();

    // A raised face in the button colours, its edges edge pels wide.
    void buttonFace(const RECTL& r, int edge = 1);
    // Scroll bars: the track (its colour dithered with white, paler than the
    // thumb) and an arrow button pointing d.
    void scrollTrack(const RECTL& r);
    void arrowButton(const RECTL& r, Direction d);

    TextMetrics metrics();
    LONG textWidth(std::string_view s);
    void text(LONG x, LONG baseline, std::string_view s, LONG rgb);
    // One line of text in r, cut off at its edges, placed by DT_LEFT/CENTER/
    // RIGHT and DT_TOP/VCENTER/BOTTOM (WinDrawText's rules).
    void textIn(const RECTL& r, std::string_view s, ULONG dt, LONG rgb);
    // A line whose character at m.underline is underlined.
    void mnemonicText(LONG x, LONG baseline, const MnemonicText& m, LONG rgb);

private:
    HPS hps_;
    bool haveMetrics_ = false;
    TextMetrics metrics_;
};

// Splits text into lines no wider than width: at '\n' always, at blanks when
// wordBreak is set (a word wider than the line is cut).
std::vector<std::string> breakLines(Painter& p, std::string_view text, LONG width, bool wordBreak);

// Draws text in r with DT_LEFT/CENTER/RIGHT, DT_TOP/VCENTER/BOTTOM,
// DT_WORDBREAK and DT_MNEMONIC; disabled text is halftoned with bg.
// Returns the bounding box of the text drawn.
RECTL drawTextBlock(Painter& p, const RECTL& r, std::string_view text, ULONG dt, LONG fg, LONG bg,
                    bool disabled);

}  // namespace os2::controls

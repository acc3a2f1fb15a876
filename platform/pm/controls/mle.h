// The multi-line entry field (WC_MLE). What it shows, for tests and the
// automation driver.
#pragma once

#include <os2/os2.h>

#include <cstddef>
#include <string>

namespace os2::controls {

struct MleView {
    std::string text;  // the text, LF line ends
    size_t lineCount = 0;
    size_t topLine = 0;     // first line shown
    size_t fullLines = 0;   // lines that show whole
    size_t maxTopLine = 0;  // topLine when scrolled to the end
    LONG xOffset = 0, maxXOffset = 0;
    size_t anchor = 0, cursor = 0;
    bool readOnly = false;
    bool hasFocus = false;
    std::string fontFace;  // of the font the text is drawn in
    LONG fontWidth = 0;    // its average character width and line height
    LONG fontHeight = 0;
};

// Asks the field (on its own thread, so any thread may call it); false when
// hwnd is no MLE.
bool queryMleView(HWND hwndMle, MleView* view);

}  // namespace os2::controls

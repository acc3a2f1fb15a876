// What a container window keeps, shared by its window procedure and its
// painting: the data, the font and the widths measured with it, the scroll
// positions and a drag in progress. It sits in the window words.
#pragma once

#include "pm/controls/container_layout.h"
#include "pm/controls/container_model.h"

#include <os2/os2.h>

#include <string>
#include <vector>

namespace os2::controls {

class PaintScope;

struct ContainerDrag {
    ContainerPart part = ContainerPart::None;  // VThumb, HThumb or Split while dragging
    int pane = 0;
    LONG grab = 0;  // pointer offset from the thumb's or split bar's edge
};

struct Container {
    HWND hwnd = 0;
    ContainerModel model;
    std::string font = "8.Helv";
    bool fontKnown = false;  // rowHeight is the font's
    LONG rowHeight = 16;
    std::vector<LONG> textWidths;  // per column: its widest heading or cell
    size_t measuredRows = 0;       // rows already folded into textWidths
    bool remeasure = true;
    size_t topRow = 0;
    LONG scroll[2] = {0, 0};
    bool hasFocus = false;
    ContainerDrag drag;
};

// From container_state.cpp.
void loadFont(Container& c);
void selectFont(Container& c, HPS hps);
// Folds rows not measured yet into the column widths (all of them after a
// change that calls for it).
void measure(Container& c, HPS hps);
// measure() with a PS of its own, for input and queries before a paint.
void ensureMeasured(Container& c);
std::string titleOf(const FIELDINFO* fi);
// The layout of the window as it is now, with the widths measured so far.
ContainerLayout layoutOf(const Container& c);

// From container_paint.cpp.
void paintContainer(Container& c, PaintScope& scope);

}  // namespace os2::controls

// The platform's font faces as PM names them, the fonts GpiQueryFonts
// reports, and the choice of a sized instance for a request.
#pragma once

#include "gpi/font_engine.h"

#include <os2/pmgpi.h>

#include <memory>
#include <string_view>
#include <vector>

namespace os2::gpi {

struct FaceDef {
    const char* name;
    FaceStyle style;
    bool image;    // offered in fixed sizes
    bool outline;  // scalable
};

// Case-insensitive; also takes "Face Bold", "Face Italic".
const FaceDef* findFace(std::string_view name, bool* bold = nullptr, bool* italic = nullptr);
const FaceDef& systemFace();  // "System Proportional"

// A font the PS can use: face, sized instance and how it is reported.
struct SelectedFont {
    const FaceDef* face = nullptr;
    std::shared_ptr<const FontInstance> instance;
    LONG match = 0;  // lMatch of a listed font, 0 for others
    bool outline = false;
    int pointSize = 0;  // decipoints
    USHORT codePage = 850;
    USHORT selection = 0;  // FATTR_SEL_* as requested
};

struct CatalogFont {
    const FaceDef* face;
    FontSpec req;
    bool outline;
    int pointSize;  // decipoints
    LONG match;
};
const std::vector<CatalogFont>& catalog();

// "10.System Proportional" and its kin: points, face and attributes.
bool fontFromName(std::string_view fontNameSize, SelectedFont& out);
// The system font of dialogs (System Proportional 10).
SelectedFont systemFont();
// The font of a logical font request; *exact tells FONT_MATCH from FONT_DEFAULT.
SelectedFont fontFromAttrs(const FATTRS& attrs, const SIZEF* charBox, bool* exact);
// Resizes an outline font to a character box (world units are pels).
SelectedFont sizeOutline(const SelectedFont& font, const SIZEF& charBox);

int pixelsFromPoints(int decipoints);
void fillFontMetrics(const SelectedFont& font, FONTMETRICS& fm);

}  // namespace os2::gpi

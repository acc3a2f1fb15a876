// Face names, the reported font list and font matching.
#include "gpi/font_catalog.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <string>

namespace os2::gpi {
namespace {

// Turns PM face names, "points.face" strings and logical font requests into sized fonts, and
// describes a chosen font as FONTMETRICS. Names resolve to entries of one constant table, so a
// face is identified by its address there. The list of reported fonts is built once from that
// table, and its entries are numbered in building order; these numbers are the match values
// requests refer to. Requests by name or by attributes end in a FontSpec, for which the font
// engine supplies the instance that measures and draws. Outline fonts can afterwards be resized to
// a character box.
constexpr FaceDef kFaces[] = {
    {"System Proportional", FaceStyle::Sans, true, false},
    {"System Monospaced", FaceStyle::Cell, true, false},
    {"System VIO", FaceStyle::Cell, true, false},
    {"Helv", FaceStyle::Sans, true, false},
    {"Tms Rmn", FaceStyle::Serif, true, false},
    {"Courier", FaceStyle::Mono, true, true},
    {"Helvetica", FaceStyle::Sans, false, true},
    {"Times New Roman", FaceStyle::Serif, false, true},
    {"WarpSans", FaceStyle::Sans, true, false},
};

constexpr int kDefaultOutlinePx = 16;  // 12 points

bool equalNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// The suffix must be shorter than the name, so a name that is just "Bold" is left whole and never
// becomes empty. No blank is required before the suffix: "HelvBold" and "Helv Bold" both leave
// "Helv".
bool stripSuffix(std::string_view& s, std::string_view suffix) {
    if (s.size() > suffix.size() && equalNoCase(s.substr(s.size() - suffix.size()), suffix)) {
        s.remove_suffix(suffix.size());
        s = trim(s);
        return true;
    }
    return false;
}

FontSpec cellSpec(int w, int h) {
    FontSpec s;
    s.style = FaceStyle::Cell;
    s.cellWidth = w;
    s.cellHeight = h;
    return s;
}

FontSpec pxSpec(FaceStyle style, int px) {
    FontSpec s;
    s.style = style;
    s.pixelHeight = px;
    return s;
}

// Nominal size of a cell font: its cell height as a line of text.
int cellPoints(int h) { return int(std::lround(h * 720.0 / 96.0 / 1.25)); }

// The order of the calls below is part of the result. The first entry serves as the system font,
// and each entry's match value is its position plus one: System VIO gets 3 to 10, Helv 11 to 16.
// Inserting a font in the middle renumbers those after it.
std::vector<CatalogFont> buildCatalog() {
    std::vector<CatalogFont> list;
    auto add = [&](const char* face, FontSpec req, bool outline, int points) {
        // The size is read before the entry is added, so numbering starts at 1 and leaves 0 to
        // mean a font that is not listed.
        list.push_back({findFace(face), req, outline, points, LONG(list.size() + 1)});
    };
    add("System Proportional", pxSpec(FaceStyle::Sans, pixelsFromPoints(100)), false, 100);
    add("System Monospaced", cellSpec(8, 16), false, 100);
    static constexpr int kVio[][2] = {{8, 8},  {8, 10}, {8, 12},  {8, 14},
                                      {8, 16}, {8, 18}, {10, 18}, {12, 20}};
    for (const auto& c : kVio) add("System VIO", cellSpec(c[0], c[1]), false, cellPoints(c[1]));
    for (int pt : {8, 10, 12, 14, 18, 24})
        add("Helv", pxSpec(FaceStyle::Sans, pixelsFromPoints(pt * 10)), false, pt * 10);
    for (int pt : {8, 10, 12, 14, 18, 24})
        add("Tms Rmn", pxSpec(FaceStyle::Serif, pixelsFromPoints(pt * 10)), false, pt * 10);
    for (int pt : {8, 10, 12})
        add("Courier", pxSpec(FaceStyle::Mono, pixelsFromPoints(pt * 10)), false, pt * 10);
    // The outline entries share one default size of 16 pixels, reported as 120 tenths of a point;
    // sizeOutline replaces it when a character box applies.
    add("Courier", pxSpec(FaceStyle::Mono, kDefaultOutlinePx), true, 120);
    add("Helvetica", pxSpec(FaceStyle::Sans, kDefaultOutlinePx), true, 120);
    add("Times New Roman", pxSpec(FaceStyle::Serif, kDefaultOutlinePx), true, 120);
    return list;
}

SelectedFont make(const FaceDef* face, FontSpec req, bool outline, int points, LONG match) {
    SelectedFont f;
    f.face = face;
    f.instance = FontInstance::get(req);
    f.outline = outline;
    f.pointSize = points;
    f.match = match;
    return f;
}

// The listed font of a face nearest to a cell or line height.
const CatalogFont* nearestListed(const FaceDef* face, int lineHeight, int width) {
    // One pixel of line height weighs as much as 16 pixels of average width, and a width of 0
    // leaves width out of the score. Only a strictly better score replaces the choice, so the
    // earliest listed font wins a tie. Null means that the face has no image font in the list.
    const CatalogFont* best = nullptr;
    int bestScore = 1 << 30;
    for (const CatalogFont& c : catalog()) {
        if (c.face != face || c.outline) continue;
        const auto& m = FontInstance::get(c.req)->metrics();
        int score = std::abs(m.lineHeight() - lineHeight) * 16;
        if (width > 0) score += std::abs(m.avgCharWidth - width);
        if (score < bestScore) {
            bestScore = score;
            best = &c;
        }
    }
    return best;
}

}  // namespace

// Takes tenths of a point at 96 dots per inch, where a point is 1/72 inch: 100 gives 13.33 and so
// 13 pixels, 120 gives 16. The result is at least 1.
int pixelsFromPoints(int decipoints) {
    return std::max(1, int(std::lround(decipoints * 96.0 / 720.0)));
}

const FaceDef* findFace(std::string_view name, bool* bold, bool* italic) {
    std::string_view n = trim(name);
    bool b = false, i = false;
    // Repeats until neither suffix is found, so the order of the words does not matter. "Helv Bold
    // Italic" loses "Italic" in the first pass and "Bold" in the second, which leaves "Helv" with
    // both flags set.
    for (bool again = true; again;) {
        again = false;
        if (stripSuffix(n, "Bold")) b = again = true;
        if (stripSuffix(n, "Italic")) i = again = true;
    }
    for (const FaceDef& f : kFaces) {
        if (equalNoCase(n, f.name)) {
            // The flags are written only when a face is found; after a null result the caller's
            // variables keep their old values.
            if (bold) *bold = b;
            if (italic) *italic = i;
            return &f;
        }
    }
    return nullptr;
}

// Relies on System Proportional being the first row of the face table.
const FaceDef& systemFace() { return kFaces[0]; }

// Built on first use and constant from then on, so pointers to its entries stay valid.
// buildCatalog must not call this function, since the list would still be under construction.
const std::vector<CatalogFont>& catalog() {
    static const std::vector<CatalogFont> list = buildCatalog();
    return list;
}

SelectedFont systemFont() {
    const CatalogFont& c = catalog().front();
    return make(c.face, c.req, false, c.pointSize, c.match);
}

// Gives false for a missing or leading dot, a size that is not all digits, a size of 0 or above
// 1000, or an unknown face; out is then untouched. "12.Helv" becomes 120 tenths of a point, 16
// pixels high, with match value 13.
bool fontFromName(std::string_view text, SelectedFont& out) {
    const size_t dot = text.find('.');
    if (dot == std::string_view::npos || dot == 0) return false;
    int points = 0;
    for (char ch : text.substr(0, dot)) {
        if (!std::isdigit(static_cast<unsigned char>(ch))) return false;
        points = points * 10 + (ch - '0');
        // Tested after each digit, so a long row of digits is refused before the number can
        // overflow.
        if (points > 1000) return false;
    }
    if (points <= 0) return false;
    std::string_view rest = text.substr(dot + 1);
    // Attributes follow the face after further dots: "10.Helv.Bold".
    USHORT selection = 0;
    bool bold = false, italic = false;
    std::string_view faceName = rest;
    const size_t more = rest.find('.');
    if (more != std::string_view::npos) {
        faceName = rest.substr(0, more);
        std::string_view attrs = rest.substr(more + 1);
        while (!attrs.empty()) {
            const size_t d = attrs.find('.');
            // With no further dot, d is npos and substr takes all that is left. Words not
            // recognised below are skipped without failing the whole name.
            const std::string_view a = trim(attrs.substr(0, d));
            if (equalNoCase(a, "Bold"))
                bold = true;
            else if (equalNoCase(a, "Italic"))
                italic = true;
            else if (equalNoCase(a, "Underscore"))
                selection |= FATTR_SEL_UNDERSCORE;
            else if (equalNoCase(a, "Strikeout"))
                selection |= FATTR_SEL_STRIKEOUT;
            else if (equalNoCase(a, "Outline"))
                selection |= FATTR_SEL_OUTLINE;
            // This must come before the next line: npos + 1 wraps to 0, so nothing would be
            // removed and the loop would not end.
            if (d == std::string_view::npos) break;
            attrs.remove_prefix(d + 1);
        }
    }
    bool nb = false, ni = false;
    const FaceDef* face = findFace(faceName, &nb, &ni);
    if (!face) return false;
    // Style words may be part of the face or follow it after a dot, so "10.Helv Bold" and
    // "10.Helv.Bold" give the same font.
    bold = bold || nb;
    italic = italic || ni;
    const int px = pixelsFromPoints(points * 10);
    FontSpec req;
    LONG match = 0;
    if (face->style == FaceStyle::Cell) {
        // The listed cell nearest to a line of that point size.
        const CatalogFont* c = nearestListed(face, int(std::lround(px * 1.2)), 0);
        // A cell face with no listed font gets an 8 by 16 cell. A listed font's match value is
        // passed on only for the plain style, because the list holds no bold or italic entries.
        req = c ? c->req : cellSpec(8, 16);
        if (c && !bold && !italic) match = c->match;
    } else {
        req = pxSpec(face->style, px);
        for (const CatalogFont& c : catalog())
            if (c.face == face && !c.outline && c.pointSize == points * 10 && !bold && !italic)
                match = c.match;
    }
    req.bold = bold;
    req.italic = italic;
    // A face that has both forms, such as Courier, is taken as an image font here; only faces
    // without fixed sizes become outline fonts.
    out = make(face, req, !face->image, points * 10, match);
    out.selection =
        USHORT(selection | (bold ? FATTR_SEL_BOLD : 0) | (italic ? FATTR_SEL_ITALIC : 0));
    return true;
}

SelectedFont sizeOutline(const SelectedFont& font, const SIZEF& box) {
    // Image fonts, and fonts without a face, come back unchanged, whatever the box.
    if (!font.outline || !font.face) return font;
    // The box is in 16.16 fixed point, so 65536 is one pel. A box of 10 by 20 pels gives a font 20
    // pixels high and 10 wide, reported as 150 tenths of a point. The height is held to at least
    // 1.
    const int h = std::max(1, int(std::lround(box.cy / 65536.0)));
    const int w = std::max(0, int(std::lround(box.cx / 65536.0)));
    // Starting from the present instance's spec keeps its bold and italic through the change of
    // size.
    FontSpec req = font.instance ? font.instance->req() : pxSpec(font.face->style, h);
    if (req.style == FaceStyle::Cell) req.style = FaceStyle::Mono;
    req.pixelHeight = h;
    // A width of 0 asks the engine for the face's natural proportions. That is used for a square
    // box and also for a box without a width.
    req.pixelWidth = w == h ? 0 : w;
    SelectedFont out = font;
    out.instance = FontInstance::get(req);
    out.pointSize = int(std::lround(h * 720.0 / 96.0));
    return out;
}

SelectedFont fontFromAttrs(const FATTRS& a, const SIZEF* charBox, bool* exact) {
    // The extra zero byte ends the string even when the request fills all FACESIZE characters.
    char name[FACESIZE + 1] = {};
    std::memcpy(name, a.szFacename, FACESIZE);
    bool nb = false, ni = false;
    const FaceDef* face = findFace(name, &nb, &ni);
    const bool bold = nb || (a.fsSelection & FATTR_SEL_BOLD);
    const bool italic = ni || (a.fsSelection & FATTR_SEL_ITALIC);
    SelectedFont out;
    // An unknown face yields the system font with the requested code page, and exact reports
    // false. Without a code page, 850 is assumed.
    if (!face) {
        if (exact) *exact = false;
        out = systemFont();
        out.codePage = a.usCodePage ? a.usCodePage : 850;
        return out;
    }
    if (exact) *exact = true;
    const CatalogFont* chosen = nullptr;
    // The match value counts only together with its own face: 13 with "Helv" picks the 12-point
    // font, while 13 with "Courier" is ignored and the size fields decide.
    if (a.lMatch > 0) {
        for (const CatalogFont& c : catalog())
            if (c.match == a.lMatch && c.face == face) chosen = &c;
    }
    // Faces without fixed sizes are outline fonts even if the request does not ask for one. The
    // reverse does not hold: an outline request for an image-only face such as Helv passes on to
    // the branches below.
    const bool wantOutline = (a.fsFontUse & FATTR_FONTUSE_OUTLINE) || !face->image;
    FontSpec req;
    bool outline = false;
    int points = 0;
    LONG match = 0;
    if (chosen) {
        req = chosen->req;
        outline = chosen->outline;
        points = chosen->pointSize;
        match = chosen->match;
    } else if (wantOutline && face->outline) {
        req = pxSpec(face->style == FaceStyle::Cell ? FaceStyle::Mono : face->style,
                     kDefaultOutlinePx);
        outline = true;
        points = 120;
    } else if (a.lMaxBaselineExt <= 0 && a.lAveCharWidth <= 0) {
        const CatalogFont* c = nullptr;
        for (const CatalogFont& f : catalog())
            if (f.face == face && !f.outline && !c) c = &f;
        if (face == &systemFace() || !c) c = &catalog().front();
        req = c->req;
        points = c->pointSize;
        match = c->match;
        if (c->face != face) req.style = face->style;
    } else if (face->style == FaceStyle::Cell) {
        // A missing height becomes 16 and a missing width half the height, so a request for height
        // 20 alone gives a 10 by 20 cell. Sizes outside the list are allowed and simply have no
        // match value.
        const int h = a.lMaxBaselineExt > 0 ? int(a.lMaxBaselineExt) : 16;
        const int w = a.lAveCharWidth > 0 ? int(a.lAveCharWidth) : std::max(1, h / 2);
        req = cellSpec(w, h);
        points = cellPoints(h);
        for (const CatalogFont& c : catalog())
            if (c.face == face && c.req == req) match = c.match;
    } else {
        // If only a width is given, the line is taken as 2.2 times as high: an average width of 6
        // gives 13. The engine then finds the em size whose line comes closest.
        const int h = a.lMaxBaselineExt > 0 ? int(a.lMaxBaselineExt)
                                            : int(std::lround(a.lAveCharWidth * 2.2));
        req = pxSpec(face->style, FontInstance::pixelHeightForLine(face->style, h));
        points = int(std::lround(req.pixelHeight * 720.0 / 96.0));
        for (const CatalogFont& c : catalog())
            if (c.face == face && !c.outline && c.req == req) match = c.match;
    }
    // Set after the comparisons with the list, whose specs are all plain; set earlier, they could
    // keep a listed size from being recognised.
    req.bold = bold;
    req.italic = italic;
    out = make(face, req, outline, points, (bold || italic) ? 0 : match);
    out.codePage = a.usCodePage ? a.usCodePage : 850;
    out.selection = a.fsSelection;
    // The box is applied last, to the finished font, so style, code page and selection carry over
    // into the resized one.
    if (outline && charBox) out = sizeOutline(out, *charBox);
    return out;
}

void fillFontMetrics(const SelectedFont& font, FONTMETRICS& fm) {
    // Clearing first also ends both names, as strncpy writes at most FACESIZE - 1 characters. A
    // font without a face is reported under the system face's name, but its instance must not be
    // null.
    std::memset(&fm, 0, sizeof fm);
    const FaceDef* face = font.face ? font.face : &systemFace();
    const FontMetricsPx& m = font.instance->metrics();
    const FontSpec& req = font.instance->req();
    std::strncpy(fm.szFamilyname, face->name, FACESIZE - 1);
    std::strncpy(fm.szFacename, face->name, FACESIZE - 1);
    fm.idRegistry = 0;
    fm.usCodePage = font.codePage ? font.codePage : 850;
    fm.lEmHeight = m.emHeight;
    fm.lXHeight = m.xHeight;
    fm.lMaxAscender = m.ascent;
    fm.lMaxDescender = m.descent;
    fm.lLowerCaseAscent = m.ascent;
    fm.lLowerCaseDescent = m.descent;
    fm.lInternalLeading = std::max(0, m.lineHeight() - m.emHeight);
    fm.lExternalLeading = m.externalLeading;
    fm.lAveCharWidth = m.avgCharWidth;
    fm.lMaxCharInc = m.maxCharInc;
    fm.lEmInc = req.style == FaceStyle::Cell ? m.avgCharWidth : m.emHeight;
    fm.lMaxBaselineExt = m.lineHeight();
    fm.usWeightClass = req.bold ? 7 : 5;
    fm.usWidthClass = 5;
    fm.sXDeviceRes = font.outline ? 1000 : 96;
    fm.sYDeviceRes = font.outline ? 1000 : 96;
    fm.sFirstChar = 1;
    // PM counts the last, default and break characters from the first one: 1 + 254 is code 255,
    // and 1 + 31 is code 32, the blank.
    fm.sLastChar = 254;
    fm.sDefaultChar = 31;
    fm.sBreakChar = 31;
    fm.sNominalPointSize = SHORT(font.pointSize);
    // Sizes are in tenths of a point, so an outline font offers 4 to 720 points, while an image
    // font gives its one size as both limits.
    fm.sMinimumPointSize = SHORT(font.outline ? 40 : font.pointSize);
    fm.sMaximumPointSize = SHORT(font.outline ? 7200 : font.pointSize);
    fm.fsType = m.fixedPitch ? FM_TYPE_FIXED : 0;
    fm.fsDefn = font.outline ? FM_DEFN_OUTLINE : 0;
    // Taken from the spec that is drawn, not from the requested selection, so underscore,
    // strikeout and outline do not appear here.
    fm.fsSelection = USHORT((req.bold ? FM_SEL_BOLD : 0) | (req.italic ? FM_SEL_ITALIC : 0));
    fm.fsCapabilities = 0;
    fm.lSubscriptXSize = fm.lSuperscriptXSize = std::lround(m.avgCharWidth * 0.65);
    // For an em of 16 pixels the small characters are 10 high, lowered by 2 for subscripts and
    // raised by 7 for superscripts.
    fm.lSubscriptYSize = fm.lSuperscriptYSize = std::lround(m.emHeight * 0.65);
    fm.lSubscriptXOffset = fm.lSuperscriptXOffset = 0;
    fm.lSubscriptYOffset = std::lround(m.emHeight * 0.15);
    fm.lSuperscriptYOffset = std::lround(m.emHeight * 0.45);
    fm.lUnderscoreSize = m.underscoreSize;
    fm.lUnderscorePosition = m.underscorePosition;
    fm.lStrikeoutSize = m.strikeoutSize;
    fm.lStrikeoutPosition = m.strikeoutPosition;
    fm.sKerningPairs = 0;
    fm.sFamilyClass = SHORT(req.style == FaceStyle::Sans    ? (8 << 8)
                            : req.style == FaceStyle::Serif ? (1 << 8)
                                                            : 0);
    fm.lMatch = font.match;
    fm.panose.bFamilyType = 2;
    fm.panose.bSerifStyle = req.style == FaceStyle::Serif ? 2 : 11;
    fm.panose.bWeight = req.bold ? 8 : 5;
    fm.panose.bProportion = m.fixedPitch ? 9 : 3;
}

}  // namespace os2::gpi

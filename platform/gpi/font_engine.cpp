// FreeType rendering and fontconfig lookup.
#include "gpi/font_engine.h"

#include "gpi/codepage.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <strings.h>

namespace os2::gpi {
namespace {

// ---------------------------------------------------------------- faces

struct FaceFile {
    std::string path;
    int index = 0;
    std::string family;
    // This and the next flag describe the file that was found, which may differ from the request.
    // FontInstance compares the two to decide whether a style must be made artificially.
    bool bold = false;       // the file itself is bold
    bool italic = false;     // the file itself is slanted
    double ascender = 0.9;   // per em, from the face (typical sans)
    double descender = 0.2;  // per em, positive
};

// Owns the process's one FreeType library and the results of the fontconfig searches. A single
// mutex guards both, because opening and closing faces changes the FreeType library they share,
// and instances may be created on different threads.
class Library {
public:
    static Library& instance() {
        static Library* lib = new Library;  // outlives every font
        return *lib;
    }

    // Each call makes a new handle, which the caller must give back through close(). Null means
    // that FreeType did not start or the file could not be opened.
    FT_Face open(const FaceFile& f) {
        std::lock_guard lock(mutex_);
        if (!ft_) return nullptr;
        FT_Face face = nullptr;
        if (FT_New_Face(ft_, f.path.c_str(), f.index, &face) != 0) return nullptr;
        return face;
    }

    void close(FT_Face face) {
        if (!face) return;
        std::lock_guard lock(mutex_);
        FT_Done_Face(face);
    }

    // The preferred face for a style, cached.
    std::optional<FaceFile> find(FaceStyle style, bool bold, bool italic, bool fallback) {
        // Held through the whole search. The mutex is not recursive, so lookup, match and
        // readProportions must not call open(), close() or find().
        std::lock_guard lock(mutex_);
        const auto key = std::make_tuple(int(style), bold, italic, fallback);
        if (auto it = faces_.find(key); it != faces_.end()) return it->second;
        std::optional<FaceFile> f = lookup(style, bold, italic, fallback);
        // A failed search is stored too, as an empty value, so it is not repeated; a font
        // installed later is not noticed by the running process.
        faces_[key] = f;
        return f;
    }

private:
    Library() {
        if (FT_Init_FreeType(&ft_) != 0) ft_ = nullptr;
        fcOk_ = FcInit();
    }

    // In the main lists the last name must be a generic family, since lookup treats that position
    // differently. The fallback lists name one concrete family each.
    static const std::vector<const char*>& families(FaceStyle style, bool fallback) {
        static const std::vector<const char*> sans{"Liberation Sans", "DejaVu Sans", "sans-serif"};
        static const std::vector<const char*> serif{"Liberation Serif", "DejaVu Serif", "serif"};
        static const std::vector<const char*> mono{"Liberation Mono", "DejaVu Sans Mono",
                                                   "monospace"};
        static const std::vector<const char*> cell{"DejaVu Sans Mono", "Liberation Mono",
                                                   "monospace"};
        static const std::vector<const char*> fbSans{"DejaVu Sans"};
        static const std::vector<const char*> fbSerif{"DejaVu Serif"};
        static const std::vector<const char*> fbMono{"DejaVu Sans Mono"};
        switch (style) {
        case FaceStyle::Sans: return fallback ? fbSans : sans;
        case FaceStyle::Serif: return fallback ? fbSerif : serif;
        case FaceStyle::Mono: return fallback ? fbMono : mono;
        case FaceStyle::Cell: return fallback ? fbMono : cell;
        }
        return sans;
    }

    std::optional<FaceFile> lookup(FaceStyle style, bool bold, bool italic, bool fallback) {
        if (!fcOk_) return std::nullopt;
        const auto& list = families(style, fallback);
        for (size_t i = 0; i < list.size(); ++i) {
            // fontconfig usually answers with some substitute when a family is absent. Concrete
            // names therefore have to match exactly, so that the next name gets its turn; only the
            // closing generic name takes whatever is offered. Fallback lists have no such entry
            // and can end without a result.
            const bool generic = !fallback && i + 1 == list.size();
            if (auto f = match(list[i], bold, italic, !generic)) return f;
        }
        return std::nullopt;
    }

    // fontconfig's best file for a family; with exact, only that family.
    std::optional<FaceFile> match(const char* family, bool bold, bool italic, bool exact) {
        FcPattern* pat = FcPatternCreate();
        FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
        FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        FcPatternAddInteger(pat, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
        FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
        // Both substitutions must be done before FcFontMatch: they apply the configured aliases
        // and fill in the values the pattern leaves open.
        FcConfigSubstitute(nullptr, pat, FcMatchPattern);
        FcDefaultSubstitute(pat);
        FcResult result = FcResultNoMatch;
        FcPattern* m = FcFontMatch(nullptr, pat, &result);
        FcPatternDestroy(pat);
        if (!m) return std::nullopt;
        std::optional<FaceFile> out;
        FcChar8* file = nullptr;
        if (FcPatternGetString(m, FC_FILE, 0, &file) == FcResultMatch) {
            bool familyOk = !exact;
            std::string found;
            FcChar8* fam = nullptr;
            // A font may carry several family names, for instance in different languages, and any
            // of them satisfies an exact request. Otherwise the first one is kept as the name to
            // report.
            for (int i = 0; FcPatternGetString(m, FC_FAMILY, i, &fam) == FcResultMatch; ++i) {
                if (i == 0) found = reinterpret_cast<const char*>(fam);
                if (strcasecmp(reinterpret_cast<const char*>(fam), family) == 0) {
                    familyOk = true;
                    found = reinterpret_cast<const char*>(fam);
                }
            }
            if (familyOk) {
                FaceFile f;
                f.path = reinterpret_cast<const char*>(file);
                int index = 0, weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
                FcPatternGetInteger(m, FC_INDEX, 0, &index);
                FcPatternGetInteger(m, FC_WEIGHT, 0, &weight);
                FcPatternGetInteger(m, FC_SLANT, 0, &slant);
                f.index = index;
                f.family = found;
                // A demibold file already counts as bold, and an oblique one as slanted, so
                // neither is thickened or sheared again.
                f.bold = weight >= FC_WEIGHT_DEMIBOLD;
                f.italic = slant != FC_SLANT_ROMAN;
                readProportions(f);
                out = f;
            }
        }
        // The file and family strings belong to this pattern and become invalid here, which is why
        // they were copied into the FaceFile first.
        FcPatternDestroy(m);
        return out;
    }

    // Opens the file briefly for its vertical proportions. The handle is made directly rather than
    // through open(), because find() already holds the mutex. If the file cannot be read, the
    // defaults of 0.9 and 0.2 remain.
    void readProportions(FaceFile& f) {
        if (!ft_) return;
        FT_Face face = nullptr;
        if (FT_New_Face(ft_, f.path.c_str(), f.index, &face) != 0) return;
        if (face->units_per_EM > 0) {
            f.ascender = double(face->ascender) / face->units_per_EM;
            // FreeType gives the descender as a negative number below the baseline; here it is
            // kept positive.
            f.descender = -double(face->descender) / face->units_per_EM;
        }
        FT_Done_Face(face);
    }

    std::mutex mutex_;
    FT_Library ft_ = nullptr;
    bool fcOk_ = false;
    std::map<std::tuple<int, bool, bool, bool>, std::optional<FaceFile>> faces_;
};

// Used when no face file is found: ascender and descender per em of a
// typical sans face (DejaVu and Liberation are within a few hundredths).
constexpr double kFallbackAscender = 0.9;
constexpr double kFallbackDescender = 0.2;
// A fixed cell's em is 7/8 of its height: the rest leaves room for accents
// above and descenders below, as on the bitmap system fonts.
constexpr double kCellEmPerHeight = 0.875;
// Synthetic bold thickens outlines by 1/20 em (at least half a pixel), and
// synthetic italic slants by 0x3800 / 0x10000 = 0.22 (about 12.4 degrees).
constexpr int kBoldStrengthPerEm = 20;
constexpr FT_Fixed kItalicShear = 0x3800;

// With 0.9 and 0.2 per em, 16 pixels give an ascent of 14.4, rounded to 14, and a descent of 3.2,
// rounded up to 4. The line is thus 18 pixels high.
int lineAscent(double asc, int px) { return int(std::lround(asc * px)); }
// Rounds up so that descenders have room, but an excess of up to 0.05 pixel does not cost another
// row: 3.04 gives 3, 3.2 gives 4.
int lineDescent(double desc, int px) { return int(std::ceil(desc * px - 0.05)); }

// Takes 26.6 fixed point, where 64 is one pixel, and rounds to the nearest: 95 gives 1, 96 gives
// 2.
int roundPx(FT_Pos v) { return int((v + 32) >> 6); }

}  // namespace

// The FreeType handles of one instance. They are not shared with other instances, so the pixel
// size set on them stays valid for each later glyph. Either handle may be null.
struct FontInstance::Faces {
    FT_Face primary = nullptr;
    FT_Face fallback = nullptr;
    bool synthBold = false;
    bool synthItalic = false;
    ~Faces() {
        Library::instance().close(primary);
        Library::instance().close(fallback);
    }
};

// Equal specs share one instance. The lock is held while a new one is constructed, so two threads
// cannot build the same font twice; the constructor takes the Library mutex inside it, and code
// holding that mutex must not call here. Entries are never removed, so an instance lives as long
// as the process.
std::shared_ptr<const FontInstance> FontInstance::get(const FontSpec& req) {
    static std::mutex mutex;
    static auto* instances = new std::map<FontSpec, std::shared_ptr<const FontInstance>>;
    std::lock_guard lock(mutex);
    auto it = instances->find(req);
    if (it != instances->end()) return it->second;
    auto inst = std::make_shared<const FontInstance>(req);
    (*instances)[req] = inst;
    return inst;
}

// Reverses lineAscent plus lineDescent. Both round, so the division gives only an estimate, and
// nearby sizes are tried. With 0.9 and 0.2, a line of 16 starts at 14, and 14 pixels give 13 + 3 =
// 16. The plain upright face is measured, whatever style is drawn later.
int FontInstance::pixelHeightForLine(FaceStyle style, int lineHeight) {
    auto f = Library::instance().find(style, false, false, false);
    const double asc = f ? f->ascender : kFallbackAscender,
                 desc = f ? f->descender : kFallbackDescender;
    int best = std::max(1, int(lineHeight / (asc + desc)));
    int bestDiff = 1 << 30;
    for (int px = std::max(1, best - 4); px <= best + 4; ++px) {
        const int diff = std::abs(lineAscent(asc, px) + lineDescent(desc, px) - lineHeight);
        // Between two sizes that miss the line height by the same amount, the larger is taken.
        if (diff < bestDiff || (diff == bestDiff && px > best)) {
            bestDiff = diff;
            best = px;
        }
        if (diff == 0) best = px;
    }
    return best;
}

// Finds and opens the files, sets their size, then derives the metrics. Sizes must be set before
// any advance is measured. The constructor also completes without any font file: the metrics then
// come from the fallback proportions, and glyphs are blank.
FontInstance::FontInstance(const FontSpec& req) : spec_(req), faces_(std::make_unique<Faces>()) {
    Library& lib = Library::instance();
    std::optional<FaceFile> file = lib.find(req.style, req.bold, req.italic, false);
    std::optional<FaceFile> fb = lib.find(req.style, false, false, true);
    if (file) faces_->primary = lib.open(*file);
    // A fallback from the same file could add no characters, so it is not opened a second time.
    if (fb && (!file || fb->path != file->path)) faces_->fallback = lib.open(*fb);
    if (file) {
        faces_->synthBold = req.bold && !file->bold;
        faces_->synthItalic = req.italic && !file->italic;
        metrics_.family = file->family;
        metrics_.file = file->path;
    }
    FT_Face face = faces_->primary;
    const bool cell = req.style == FaceStyle::Cell;
    metrics_.fixedPitch = cell || req.style == FaceStyle::Mono;

    // Both faces get the same size, so a character from the fallback fits among the others.
    // FreeType takes a width of 0 as equal to the height.
    auto setSize = [&](int px, int pxw) {
        if (face) FT_Set_Pixel_Sizes(face, FT_UInt(pxw), FT_UInt(px));
        if (faces_->fallback) FT_Set_Pixel_Sizes(faces_->fallback, FT_UInt(pxw), FT_UInt(px));
    };
    // Advance in whole pixels at the current size, or 0 if there is no face or the character
    // cannot be loaded. The callers treat 0 as unknown.
    auto hintedAdvance = [&](char32_t c) -> int {
        if (!face) return 0;
        if (FT_Load_Char(face, c, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0) return 0;
        return roundPx(face->glyph->advance.x);
    };

    const double asc = file ? file->ascender : kFallbackAscender,
                 desc = file ? file->descender : kFallbackDescender;
    if (cell) {
        const int w = std::max(1, req.cellWidth), h = std::max(1, req.cellHeight);
        // A cell 16 high starts with an em of 14 pixels. The em then shrinks until the digit 0
        // fits the cell's width, but not below 4 pixels.
        int px = std::max(4, int(std::lround(h * kCellEmPerHeight)));
        setSize(px, 0);
        while (px > 4 && hintedAdvance('0') > w) {
            --px;
            setSize(px, 0);
        }
        metrics_.emHeight = px;
        // The height is divided in the face's own proportion: 16 rows at 0.9 and 0.2 give 13 above
        // the baseline. The descent is the remainder, so the two always add up to the cell height.
        metrics_.ascent = std::clamp(int(std::lround(h * asc / (asc + desc))), 1, h);
        metrics_.descent = h - metrics_.ascent;
        metrics_.avgCharWidth = w;
        metrics_.maxCharInc = w;
        const int natural = hintedAdvance('0');
        // Centres narrow glyphs in the cell: a digit 7 wide in a cell of 10 moves right by 3 / 2 =
        // 1 pixel.
        cellOffset_ = natural > 0 && natural < w ? (w - natural) / 2 : 0;
    } else {
        const int px = std::max(1, req.pixelHeight);
        const int pxw = req.pixelWidth > 0 ? req.pixelWidth : 0;
        setSize(px, pxw);
        metrics_.emHeight = px;
        metrics_.ascent = lineAscent(asc, px);
        metrics_.descent = lineDescent(desc, px);
        // Horizontal metrics scale with the requested width where one is set, since the font is
        // then stretched or narrowed against its height.
        const double xs = double(pxw > 0 ? pxw : px);
        if (face && face->units_per_EM) {
            const double perEm = xs / face->units_per_EM;
            auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
            if (os2 && os2->xAvgCharWidth > 0)
                metrics_.avgCharWidth = int(std::lround(os2->xAvgCharWidth * perEm));
            metrics_.maxCharInc = int(std::lround(face->max_advance_width * perEm));
        }
        // For a fixed pitch the advance of a digit is what the text really moves by, so it
        // replaces the scaled table values.
        if (metrics_.fixedPitch && hintedAdvance('0') > 0) {
            metrics_.avgCharWidth = metrics_.maxCharInc = hintedAdvance('0');
        }
        // Still 0 when there is no usable face or table; half an em, and a full em for the widest
        // character, stand in.
        if (metrics_.avgCharWidth <= 0) metrics_.avgCharWidth = std::max(1, px / 2);
        if (metrics_.maxCharInc <= 0) metrics_.maxCharInc = px;
    }
    spaceAdvance_ = cell ? metrics_.avgCharWidth : hintedAdvance(' ');
    // An unknown blank becomes a quarter of an em, and at least 1 pixel, so that blanks still move
    // the text on.
    if (spaceAdvance_ <= 0) spaceAdvance_ = std::max(1, metrics_.emHeight / 4);
    // Thickening widens the glyphs, and render() adds to their advance. The width of a cell must
    // stay as requested, so its average does not change.
    if (faces_->synthBold) {
        metrics_.maxCharInc += 1;
        if (!cell) metrics_.avgCharWidth += 1;
    }

    // Proportions of the face for x height, underscore and strikeout, used
    // where the face's OS/2 table gives none: x height half an em, a line
    // 1/14 em thick, the underscore 1/10 em below the baseline and the
    // strikeout 1/4 em above it.
    const int em = metrics_.emHeight;
    metrics_.xHeight = em / 2;
    metrics_.underscoreSize = std::max(1, em / 14);
    // For an em of 16 the underscore lies 16 / 10 + 1 = 2 pixels below the baseline. It is limited
    // by the descent so that it stays within the line.
    metrics_.underscorePosition = std::max(1, std::min(metrics_.descent, em / 10 + 1));
    metrics_.strikeoutSize = metrics_.underscoreSize;
    metrics_.strikeoutPosition = em / 4 + 1;
    if (face && face->units_per_EM) {
        const double perEm = double(em) / face->units_per_EM;
        auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        if (os2) {
            // The x height field exists only from version 2 of the OS/2 table onwards.
            if (os2->version >= 2 && os2->sxHeight > 0)
                metrics_.xHeight = int(std::lround(os2->sxHeight * perEm));
            if (os2->yStrikeoutSize > 0)
                metrics_.strikeoutSize = std::max(1, int(std::lround(os2->yStrikeoutSize * perEm)));
            if (os2->yStrikeoutPosition > 0)
                metrics_.strikeoutPosition = int(std::lround(os2->yStrikeoutPosition * perEm));
            metrics_.weightClass = os2->usWeightClass ? os2->usWeightClass : 400;
            metrics_.widthClass = os2->usWidthClass ? os2->usWidthClass : 5;
        }
        if (face->underline_thickness > 0)
            metrics_.underscoreSize =
                std::max(1, int(std::lround(face->underline_thickness * perEm)));
        // FreeType counts upwards, so a position below the baseline is negative; it is turned
        // positive and held within the descent.
        if (face->underline_position < 0)
            metrics_.underscorePosition =
                std::clamp(int(std::lround(-face->underline_position * perEm)), 1,
                           std::max(1, metrics_.descent));
    }
    // A bold request reports at least 700 even if the file itself is lighter and the weight is
    // produced by thickening.
    if (req.bold && metrics_.weightClass < 700) metrics_.weightClass = 700;
}

// Defined here because Faces is complete only in this source file, and deleting it needs the full
// type.
FontInstance::~FontInstance() = default;

// The first look takes no lock: acquire pairs with the release below, so a pointer seen here leads
// to a fully built glyph. On a miss the slot is read again under the mutex, as another thread may
// have filled it meanwhile. The mutex also keeps two threads from using the FreeType handles at
// once.
const Glyph& FontInstance::glyph(unsigned char byte, unsigned codePage) const {
    // Code page 437 has its own row of the cache; all others share row 0.
    const size_t page = codePage == 437 ? 1 : 0;
    const Glyph* g = cache_[page][byte].load(std::memory_order_acquire);
    if (g) return *g;
    std::lock_guard lock(mutex_);
    g = cache_[page][byte].load(std::memory_order_relaxed);
    if (!g) {
        g = render(byte, codePage);
        cache_[page][byte].store(g, std::memory_order_release);
    }
    return *g;
}

int FontInstance::textWidth(const char* text, size_t length, unsigned codePage) const {
    // Adds up whole-pixel advances without kerning. The length alone decides where it stops, so
    // zero bytes count as characters. The cast to unsigned keeps bytes above 127 from becoming
    // negative indexes.
    int w = 0;
    for (size_t i = 0; i < length; ++i)
        w += glyph(static_cast<unsigned char>(text[i]), codePage).advance;
    return w;
}

// Called with mutex_ held.
const Glyph* FontInstance::render(unsigned char byte, unsigned codePage) const {
    auto g = std::make_unique<Glyph>();
    const bool cell = spec_.style == FaceStyle::Cell;
    const char32_t u = toUnicode(byte, codePage);
    FT_Face face = faces_->primary;
    FT_UInt index = face ? FT_Get_Char_Index(face, u) : 0;
    // Index 0 means that the face lacks the character. If the fallback lacks it too, the primary
    // face stays with index 0 and draws its own sign for a missing glyph.
    if (!index && faces_->fallback) {
        const FT_UInt fi = FT_Get_Char_Index(faces_->fallback, u);
        if (fi) {
            face = faces_->fallback;
            index = fi;
        }
    }
    const bool control = u < 0x20 || u == 0x7F;
    // Control characters, and all characters when there is no face, become blank glyphs that still
    // advance the text.
    if (!face || control) {
        g->advance = cell ? metrics_.avgCharWidth : spaceAdvance_;
        // The plain pointer is taken before the move, which empties g. The glyph then belongs to
        // store_, and the cache only points to it.
        const Glyph* out = g.get();
        store_.push_back(std::move(g));
        return out;
    }
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) == 0) {
        FT_GlyphSlot slot = face->glyph;
        FT_Pos extra = 0;
        // Both artificial styles alter the outline, so they must be applied before the glyph is
        // rendered to pixels.
        if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
            if (faces_->synthBold) {
                // In 1/64 pixel: an em of 16 gives 16 * 64 / 20 = 51, and sizes up to 10 get the
                // minimum of 32, half a pixel.
                const FT_Pos strength =
                    std::max<FT_Pos>(32, FT_Pos(metrics_.emHeight) * 64 / kBoldStrengthPerEm);
                FT_Outline_Embolden(&slot->outline, strength);
                extra = strength;
            }
            if (faces_->synthItalic) {
                // Moves each point right by 0.22 of its height, so a point 10 pixels above the
                // baseline shifts by about 2.2 while the baseline stays in place.
                FT_Matrix shear{0x10000, kItalicShear, 0, 0x10000};
                FT_Outline_Transform(&slot->outline, &shear);
            }
        }
        g->advance = roundPx(slot->advance.x + extra);
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0) {
            const FT_Bitmap& bm = slot->bitmap;
            g->left = slot->bitmap_left;
            g->top = slot->bitmap_top;
            g->width = int(bm.width);
            g->height = int(bm.rows);
            g->coverage.resize(size_t(g->width) * size_t(g->height));
            for (int y = 0; y < g->height; ++y) {
                // Rows are pitch bytes apart, which can be more than the width, so they are copied
                // one at a time into the tightly packed coverage.
                const unsigned char* src = bm.buffer + ptrdiff_t(y) * bm.pitch;
                if (bm.pixel_mode == FT_PIXEL_MODE_MONO) {
                    // Eight pixels share a byte, leftmost in the highest bit: pixel 10 is in byte
                    // 1 under mask 0x20. Set bits become full coverage.
                    for (int x = 0; x < g->width; ++x)
                        g->coverage[size_t(y) * g->width + x] =
                            (src[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
                } else {
                    std::memcpy(&g->coverage[size_t(y) * g->width], src, size_t(g->width));
                }
            }
        }
    }
    if (cell) {
        g->advance = metrics_.avgCharWidth;
        g->left += cellOffset_;
        // Keep every glyph inside its cell (rows relative to the baseline, down positive).
        const int a = std::max(-g->top, -metrics_.ascent);
        const int b = std::min(-g->top + g->height, metrics_.descent);
        if (g->height > 0 && (a != -g->top || b != -g->top + g->height)) {
            const int rows = std::max(0, b - a);
            // Number of rows to drop at the top. With an ascent of 13 and a descent of 3, a glyph
            // with top 15 and height 18 covers rows -15 to 3; rows -13 to 3 are kept, so 2 are cut
            // and 16 remain.
            const int cutTop = a + g->top;
            std::vector<uint8_t> kept;
            if (rows > 0)
                kept.assign(g->coverage.begin() + ptrdiff_t(cutTop) * g->width,
                            g->coverage.begin() + ptrdiff_t(cutTop + rows) * g->width);
            g->coverage.swap(kept);
            g->top = -a;
            g->height = rows;
        }
        // And inside its columns.
        const int l = std::max(g->left, 0), r = std::min(g->left + g->width, g->advance);
        // In a cell 8 wide, a glyph at -1 with width 10 keeps columns 0 to 8: its first and last
        // columns go. The rows were cut before this, so height already has its final value for the
        // copy.
        if (g->width > 0 && (l != g->left || r != g->left + g->width)) {
            const int cols = std::max(0, r - l);
            std::vector<uint8_t> kept(size_t(cols) * size_t(g->height));
            for (int y = 0; y < g->height && cols > 0; ++y)
                std::memcpy(&kept[size_t(y) * cols],
                            &g->coverage[size_t(y) * g->width + (l - g->left)], size_t(cols));
            g->coverage.swap(kept);
            g->left = l;
            g->width = cols;
        }
    }
    // Built last, so that the runs describe the clipped pixels. The bitmap has no padding, hence
    // the width serves as the row distance too.
    g->runs = CoverageRuns::of(g->coverage.data(), g->width, g->height, g->width);
    const Glyph* out = g.get();
    store_.push_back(std::move(g));
    return out;
}

}  // namespace os2::gpi

// Colour resolution: default table, loaded tables, RGB mode, system colours.
#include "gpi/color.h"

#include <os2/pmgpi.h>

#include <array>
#include <atomic>
#include <climits>

namespace os2::gpi {
namespace {

// Position is the colour index. ColorTable::reset copies this table, and standardPalette reads it
// through defaultIndexColor, so a change here also alters the 4 and 8 bit bitmap palettes.
constexpr std::array<uint32_t, 16> kDefaultTable = {
    0xFFFFFF,  // CLR_BACKGROUND
    0x0000FF,  // CLR_BLUE
    0xFF0000,  // CLR_RED
    0xFF00FF,  // CLR_PINK
    0x00FF00,  // CLR_GREEN
    0x00FFFF,  // CLR_CYAN
    0xFFFF00,  // CLR_YELLOW
    0x000000,  // CLR_NEUTRAL
    0x808080,  // CLR_DARKGRAY
    0x000080,  // CLR_DARKBLUE
    0x800000,  // CLR_DARKRED
    0x800080,  // CLR_DARKPINK
    0x008000,  // CLR_DARKGREEN
    0x008080,  // CLR_DARKCYAN
    0x808000,  // CLR_BROWN
    0xCCCCCC,  // CLR_PALEGRAY
};

// Both ends are inclusive and the lowest index comes first, so index - kFirstSys is the slot: -50
// maps to 0 and -10 to 40.
constexpr LONG kFirstSys = SYSCLR_SHADOWHILITEBGND;  // -50
constexpr LONG kLastSys = SYSCLR_HELPHILITE;         // -10

// Grey 3-D look of the Warp era.
uint32_t initialSystemColor(LONG index) {
    // Starting values only: systemTable copies them once, and setSystemColor changes the copy.
    switch (index) {
    case SYSCLR_SHADOWHILITEBGND: return 0x808080;
    case SYSCLR_SHADOWHILITEFGND: return 0xFFFFFF;
    case SYSCLR_SHADOWTEXT: return 0x808080;
    case SYSCLR_ENTRYFIELD: return 0xFFFFFF;
    case SYSCLR_MENUDISABLEDTEXT: return 0x808080;
    case SYSCLR_MENUHILITE: return 0xFFFFFF;
    case SYSCLR_MENUHILITEBGND: return 0x808080;
    case SYSCLR_PAGEBACKGROUND: return 0xFFFFFF;
    case SYSCLR_FIELDBACKGROUND: return 0xCCCCCC;
    case SYSCLR_BUTTONLIGHT: return 0xFFFFFF;
    case SYSCLR_BUTTONMIDDLE: return 0xCCCCCC;
    case SYSCLR_BUTTONDARK: return 0x808080;
    case SYSCLR_BUTTONDEFAULT: return 0x000000;
    case SYSCLR_TITLEBOTTOM: return 0xCCCCCC;
    case SYSCLR_SHADOW: return 0x808080;
    case SYSCLR_ICONTEXT: return 0xFFFFFF;
    case SYSCLR_DIALOGBACKGROUND: return 0xCCCCCC;
    case SYSCLR_HILITEFOREGROUND: return 0xFFFFFF;
    case SYSCLR_HILITEBACKGROUND: return 0x808080;
    case SYSCLR_INACTIVETITLETEXTBGND: return 0xCCCCCC;
    case SYSCLR_ACTIVETITLETEXTBGND: return 0x000080;
    case SYSCLR_INACTIVETITLETEXT: return 0x808080;
    case SYSCLR_ACTIVETITLETEXT: return 0xFFFFFF;
    case SYSCLR_OUTPUTTEXT: return 0x000000;
    case SYSCLR_WINDOWSTATICTEXT: return 0x000080;
    case SYSCLR_SCROLLBAR: return 0xCCCCCC;
    case SYSCLR_BACKGROUND: return 0x008080;
    case SYSCLR_ACTIVETITLE: return 0x000080;
    case SYSCLR_INACTIVETITLE: return 0xCCCCCC;
    case SYSCLR_MENU: return 0xCCCCCC;
    case SYSCLR_WINDOW: return 0xFFFFFF;
    case SYSCLR_WINDOWFRAME: return 0x000000;
    case SYSCLR_MENUTEXT: return 0x000000;
    case SYSCLR_WINDOWTEXT: return 0x000000;
    case SYSCLR_TITLETEXT: return 0xFFFFFF;
    case SYSCLR_ACTIVEBORDER: return 0xCCCCCC;
    case SYSCLR_INACTIVEBORDER: return 0xCCCCCC;
    case SYSCLR_APPWORKSPACE: return 0xCCCCCC;
    case SYSCLR_HELPBACKGROUND: return 0xFFFFFF;
    case SYSCLR_HELPTEXT: return 0x000080;
    case SYSCLR_HELPHILITE: return 0x008080;
    default: return 0;
    }
}

using SystemTable = std::array<std::atomic<uint32_t>, kLastSys - kFirstSys + 1>;

// Built on first use, by one thread even if several arrive together. The table is never deleted,
// so it stays usable while the process exits.
SystemTable& systemTable() {
    static SystemTable* table = [] {
        auto* t = new SystemTable;
        for (LONG i = kFirstSys; i <= kLastSys; ++i) (*t)[i - kFirstSys] = initialSystemColor(i);
        return t;
    }();
    return *table;
}

}  // namespace

// The mask wraps any index into the table: 16 gives entry 0.
uint32_t defaultIndexColor(int index) { return kDefaultTable[size_t(index) & 15]; }

bool isSystemColorIndex(LONG index) { return index >= kFirstSys && index <= kLastSys; }

std::optional<uint32_t> systemColor(LONG index) {
    if (!isSystemColorIndex(index)) return std::nullopt;
    // Relaxed order is enough for a single colour, which is read whole. It promises nothing about
    // the order in which changes to several colours are seen.
    return systemTable()[index - kFirstSys].load(std::memory_order_relaxed);
}

bool setSystemColor(LONG index, uint32_t rgb) {
    if (!isSystemColorIndex(index)) return false;
    systemTable()[index - kFirstSys].store(rgb & 0xFFFFFF, std::memory_order_relaxed);
    return true;
}

ColorTable::ColorTable() { reset(); }

void ColorTable::reset() {
    rgbMode_ = false;
    // Replaces the whole vector, so loaded indexes above 15 disappear. No path makes it shorter
    // than these 16 entries, which resolve relies on.
    entries_.assign(kDefaultTable.begin(), kDefaultTable.end());
}

// Each format checks its arguments before changing anything, so a false return leaves the table
// and mode as they were. Of the options only LCOL_RESET has an effect; the other known ones are
// accepted.
bool ColorTable::load(ULONG options, LONG format, LONG start, LONG count, const LONG* table) {
    constexpr ULONG kKnown =
        LCOL_RESET | LCOL_REALIZABLE | LCOL_PURECOLOR | LCOL_OVERRIDE_DEFAULT_COLORS;
    if (options & ~kKnown) return false;
    if (count < 0 || (count > 0 && !table)) return false;
    switch (format) {
    case LCOLF_DEFAULT: reset(); return true;
    // The entries are kept while RGB mode is on, and a later indexed load without LCOL_RESET
    // builds on them.
    case LCOLF_RGB:
        if (options & LCOL_RESET) reset();
        rgbMode_ = true;
        return true;
    case LCOLF_CONSECRGB: {
        // Subtracting from the limit avoids overflow in start + count: with start 250 at most 6
        // entries fit.
        if (start < 0 || start > kMaxIndex || count > kMaxIndex + 1 - start) return false;
        if (options & LCOL_RESET) reset();
        rgbMode_ = false;
        // Indexes skipped over become valid and black: loading 2 colours at 20 into the default
        // table adds 16 to 19 as zeros.
        if (size_t(start + count) > entries_.size()) entries_.resize(size_t(start + count), 0);
        for (LONG i = 0; i < count; ++i)
            entries_[size_t(start + i)] = uint32_t(table[i]) & 0xFFFFFF;
        return true;
    }
    case LCOLF_INDRGB: {
        // The table holds pairs of index and colour, so an odd count is refused.
        if (count % 2) return false;
        // All indexes are checked in a pass of their own, because a bad one found while storing
        // would leave the table half changed.
        for (LONG i = 0; i < count; i += 2)
            if (table[i] < 0 || table[i] > kMaxIndex) return false;
        if (options & LCOL_RESET) reset();
        rgbMode_ = false;
        for (LONG i = 0; i < count; i += 2) {
            size_t idx = size_t(table[i]);
            if (idx >= entries_.size()) entries_.resize(idx + 1, 0);
            entries_[idx] = uint32_t(table[i + 1]) & 0xFFFFFF;
        }
        return true;
    }
    default: return false;
    }
}

bool ColorTable::valid(LONG color) const { return resolve(color).has_value(); }

std::optional<uint32_t> ColorTable::resolve(LONG color, bool background) const {
    // The special values come first since they hold in both modes, and the negative ones among
    // them would otherwise be looked up as system colours.
    switch (color) {
    case CLR_FALSE: return 0x000000;
    case CLR_TRUE: return 0xFFFFFF;
    case CLR_DEFAULT:
        // In index mode the default follows entry 0 or CLR_NEUTRAL, so a loaded table can change
        // it; in RGB mode it is fixed at white or black.
        if (background) return rgbMode_ ? 0xFFFFFF : entries_[0];
        return rgbMode_ ? 0x000000 : entries_[CLR_NEUTRAL];
    case CLR_WHITE: return 0xFFFFFF;
    case CLR_BLACK: return 0x000000;
    default: break;
    }
    // Negative values outside the system range come back empty from systemColor.
    if (color < 0) return systemColor(color);
    if (rgbMode_) {
        if (color > 0xFFFFFF) return std::nullopt;
        return uint32_t(color);
    }
    if (size_t(color) >= entries_.size()) return std::nullopt;
    return entries_[size_t(color)];
}

// Ties keep the lowest index, so black in the default table gives 7 even when zero-filled gaps lie
// above it. The top byte of rgb is ignored.
LONG ColorTable::nearestIndex(uint32_t rgb) const {
    rgb &= 0xFFFFFF;
    if (rgbMode_) return LONG(rgb);
    LONG best = 0;
    long bestDist = LONG_MAX;
    for (size_t i = 0; i < entries_.size(); ++i) {
        const uint32_t e = entries_[i];
        const long dr = long((e >> 16) & 0xFF) - long((rgb >> 16) & 0xFF);
        const long dg = long((e >> 8) & 0xFF) - long((rgb >> 8) & 0xFF);
        const long db = long(e & 0xFF) - long(rgb & 0xFF);
        const long d = dr * dr + dg * dg + db * db;
        if (d < bestDist) {
            bestDist = d;
            best = LONG(i);
        }
    }
    return best;
}

}  // namespace os2::gpi

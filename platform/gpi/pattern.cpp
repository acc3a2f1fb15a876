// Pattern bitmaps. The dense shades come from an ordered-dither matrix, so
// each level covers the pixels of the lighter ones.
#include "gpi/pattern.h"

#include <os2/pmgpi.h>

#include <array>

namespace os2::gpi {
namespace {

using Bits = std::array<uint8_t, 8>;

// Holds each value from 0 to 63 once, so comparing against n selects exactly n of the 64 pixels.
constexpr int kBayer[8][8] = {
    {0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26},
    {12, 44, 4, 36, 14, 46, 6, 38}, {60, 28, 52, 20, 62, 30, 54, 22},
    {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37}, {63, 31, 55, 23, 61, 29, 53, 21},
};

// For setPixels 4 the values 0 to 3 pass, which gives 0x88 in rows 0 and 4 and zero elsewhere.
constexpr Bits dense(int setPixels) {
    Bits b{};
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            if (kBayer[y][x] < setPixels) b[size_t(y)] |= uint8_t(0x80 >> x);
    return b;
}

// Lines every four pixels; thick variants two pixels wide.
constexpr Bits diagonal(bool rising, int width) {
    Bits b{};
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            // Rising lines keep x + y constant: width 1 gives 0x88 in row 0 and 0x11 in row 1.
            // Adding 8 keeps x - y from going negative without changing the result modulo 4.
            const int d = rising ? (x + y) & 3 : (x - y + 8) & 3;
            if (d < width) b[size_t(y)] |= uint8_t(0x80 >> x);
        }
    return b;
}

struct Table {
    Bits dense[8];
    Bits vert, horiz, diag1, diag2, diag3, diag4, blank, halftone, hatch, diagHatch;
};

constexpr Table makeTable() {
    Table t{};
    // Pixels set out of 64, from the darkest shade, PATSYM_DENSE1, down to PATSYM_DENSE8; the
    // order must follow the symbols because patternBits indexes by symbol.
    constexpr int kLevels[8] = {56, 48, 40, 32, 24, 16, 8, 4};
    for (int i = 0; i < 8; ++i) t.dense[i] = dense(kLevels[i]);
    t.vert = {0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88};
    t.horiz = {0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00};
    t.diag1 = diagonal(true, 1);
    t.diag2 = diagonal(true, 2);
    t.diag3 = diagonal(false, 1);
    t.diag4 = diagonal(false, 2);
    t.blank = {};
    t.halftone = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
    t.hatch = {0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88};
    for (int y = 0; y < 8; ++y) t.diagHatch[size_t(y)] = t.diag1[size_t(y)] | t.diag3[size_t(y)];
    return t;
}

// Built at compile time and constant, so the row pointers that patternBits hands out stay valid
// and need no lock.
constexpr Table kTable = makeTable();

}  // namespace

const uint8_t* patternBits(LONG symbol) {
    if (symbol >= PATSYM_DENSE1 && symbol <= PATSYM_DENSE8) return kTable.dense[symbol - 1].data();
    switch (symbol) {
    case PATSYM_VERT: return kTable.vert.data();
    case PATSYM_HORIZ: return kTable.horiz.data();
    case PATSYM_DIAG1: return kTable.diag1.data();
    case PATSYM_DIAG2: return kTable.diag2.data();
    case PATSYM_DIAG3: return kTable.diag3.data();
    case PATSYM_DIAG4: return kTable.diag4.data();
    case PATSYM_NOSHADE:
    case PATSYM_BLANK: return kTable.blank.data();
    case PATSYM_HALFTONE: return kTable.halftone.data();
    case PATSYM_HATCH: return kTable.hatch.data();
    case PATSYM_DIAGHATCH: return kTable.diagHatch.data();
    default: return nullptr;
    }
}

// Tells a solid symbol from an unknown one, which patternBits cannot, as it returns null for both.
// PATSYM_BLANK lies outside the contiguous range and needs its own test.
bool isValidPattern(LONG symbol) {
    return (symbol >= PATSYM_DEFAULT && symbol <= PATSYM_DIAGHATCH) || symbol == PATSYM_BLANK;
}

}  // namespace os2::gpi

// Character cells of a fixed-cell font drawn once per colour pair, so that
// text on an opaque background is one copy of each character's cell. Each
// thread keeps the cells of its last few colour pairs.
#pragma once

#include "gpi/font_engine.h"

#include <bitset>
#include <cstdint>
#include <vector>

namespace os2::gpi {

class GlyphCells {
public:
    // The cells of a cell font in fg on bg, of this thread.
    static GlyphCells& of(const FontInstance& font, unsigned codePage, uint32_t fg, uint32_t bg);

    int width() const { return width_; }    // the advance
    int height() const { return height_; }  // ascent + descent
    // width x height pixels, rows top-down; row 0 is the ascent's top row.
    const uint32_t* cell(unsigned char byte);

private:
    friend struct CellCache;
    void reset(const FontInstance& font, unsigned codePage, uint32_t fg, uint32_t bg);

    const FontInstance* font_ = nullptr;
    unsigned codePage_ = 0;
    uint32_t fg_ = 0, bg_ = 0;
    int width_ = 0, height_ = 0;
    uint64_t lastUse_ = 0;
    std::vector<uint32_t> pixels_;
    std::bitset<256> built_;
};

}  // namespace os2::gpi

// Colour indexes, logical colour tables and the system colours.
#pragma once

#include <os2/os2def.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace os2::gpi {

// System colour of a SYSCLR_* index (-50 .. -10), 0x00RRGGBB.
std::optional<uint32_t> systemColor(LONG index);
bool setSystemColor(LONG index, uint32_t rgb);
bool isSystemColorIndex(LONG index);

// A presentation space's logical colour table: the 16 default indexes,
// loaded indexes up to 255, or RGB mode where colours are 0x00RRGGBB.
class ColorTable {
public:
    static constexpr int kMaxIndex = 255;

    ColorTable();

    void reset();
    // GpiCreateLogColorTable: false for bad options or values.
    bool load(ULONG options, LONG format, LONG start, LONG count, const LONG* table);

    bool rgbMode() const { return rgbMode_; }
    bool valid(LONG color) const;
    // background selects what CLR_DEFAULT means.
    std::optional<uint32_t> resolve(LONG color, bool background = false) const;
    // GpiQueryColorIndex: the index nearest to an RGB value (the value itself in RGB mode).
    LONG nearestIndex(uint32_t rgb) const;
    LONG lastIndex() const { return LONG(entries_.size()) - 1; }

private:
    bool rgbMode_ = false;
    std::vector<uint32_t> entries_;
};

uint32_t defaultIndexColor(int index);  // 0 .. 15

}  // namespace os2::gpi

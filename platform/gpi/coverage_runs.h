// A coverage mask as runs per row: runs of full coverage (filled with the
// colour) and runs of partial coverage (blended); uncovered pixels belong
// to no run. Text draws its glyphs through these, so that the blend runs
// only where a glyph's edge is.
#pragma once

#include <cstdint>
#include <vector>

namespace os2::gpi {

struct CoverageRun {
    uint16_t x = 0;  // first column
    uint16_t length = 0;
    bool full = false;  // every pixel 255
};

struct CoverageRuns {
    std::vector<CoverageRun> runs;
    std::vector<uint32_t> rowStart;  // runs of row y: [rowStart[y], rowStart[y + 1])

    // The runs of a width x height mask with pitch bytes per row.
    static CoverageRuns of(const uint8_t* coverage, int width, int height, int pitch);
};

}  // namespace os2::gpi

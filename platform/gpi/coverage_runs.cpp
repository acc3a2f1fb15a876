// Splitting a coverage mask into runs.
#include "gpi/coverage_runs.h"

#include <cstddef>

namespace os2::gpi {

// Columns and lengths are stored in 16 bits, so width must not exceed 65535.
CoverageRuns CoverageRuns::of(const uint8_t* coverage, int width, int height, int pitch) {
    CoverageRuns out;
    out.rowStart.reserve(std::size_t(height > 0 ? height : 0) + 1);
    for (int y = 0; y < height; ++y) {
        out.rowStart.push_back(uint32_t(out.runs.size()));
        const uint8_t* row = coverage + std::ptrdiff_t(y) * pitch;
        for (int x = 0; x < width;) {
            if (row[x] == 0) {
                ++x;
                continue;
            }
            // A change between full and partial coverage ends a run: 0, 128, 255, 255 gives a
            // partial run at 1 and a full run of 2 at 2.
            const bool full = row[x] == 255;
            const int start = x;
            while (x < width && row[x] != 0 && (row[x] == 255) == full) ++x;
            out.runs.push_back({uint16_t(start), uint16_t(x - start), full});
        }
    }
    // Closing entry that gives the last row its end.
    out.rowStart.push_back(uint32_t(out.runs.size()));
    return out;
}

}  // namespace os2::gpi

// Fonts rendered with FreeType from faces that fontconfig finds: sized
// instances with their metrics and a glyph cache indexed by code-page byte.
#pragma once

#include "gpi/coverage_runs.h"

#include <array>
#include <atomic>
#include <compare>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace os2::gpi {

// The kinds of face the platform offers. Cell faces are fixed pitch and
// rendered into exact character cells.
enum class FaceStyle { Sans, Serif, Mono, Cell };

struct FontSpec {
    FaceStyle style = FaceStyle::Sans;
    int pixelHeight = 13;  // em height in pixels (ignored for Cell)
    int pixelWidth = 0;    // em width in pixels, 0 = same as the height
    int cellWidth = 0;     // Cell only
    int cellHeight = 0;    // Cell only
    bool bold = false;
    bool italic = false;
    auto operator<=>(const FontSpec&) const = default;
};

struct Glyph {
    int advance = 0;
    int left = 0;  // from the pen position to the first column
    int top = 0;   // rows above the baseline
    int width = 0;
    int height = 0;
    std::vector<uint8_t> coverage;  // width * height, 0..255
    CoverageRuns runs;              // of the coverage
};

struct FontMetricsPx {
    int emHeight = 0;
    int ascent = 0;   // rows above the baseline
    int descent = 0;  // rows below it
    int xHeight = 0;
    int avgCharWidth = 0;
    int maxCharInc = 0;
    int externalLeading = 0;
    int underscoreSize = 1;
    int underscorePosition = 1;  // below the baseline
    int strikeoutSize = 1;
    int strikeoutPosition = 0;  // above the baseline
    int weightClass = 400;
    int widthClass = 5;
    bool fixedPitch = false;
    std::string family;  // the real face behind it
    std::string file;
    int lineHeight() const { return ascent + descent; }
};

class FontInstance {
public:
    // Shared instances, one per font request.
    static std::shared_ptr<const FontInstance> get(const FontSpec& req);

    // The em height in pixels whose line height (ascent + descent) is
    // closest to lineHeight for a proportional style.
    static int pixelHeightForLine(FaceStyle style, int lineHeight);

    explicit FontInstance(const FontSpec& req);
    ~FontInstance();
    FontInstance(const FontInstance&) = delete;
    FontInstance& operator=(const FontInstance&) = delete;

    const FontSpec& req() const { return spec_; }
    const FontMetricsPx& metrics() const { return metrics_; }

    // The glyph of one byte of text in a code page (850 when 0).
    const Glyph& glyph(unsigned char byte, unsigned codePage) const;
    int textWidth(const char* text, size_t length, unsigned codePage) const;

private:
    struct Faces;
    const Glyph* render(unsigned char byte, unsigned codePage) const;

    FontSpec spec_;
    FontMetricsPx metrics_;
    int cellOffset_ = 0;  // centring of glyphs in a cell
    int spaceAdvance_ = 0;
    std::unique_ptr<Faces> faces_;
    mutable std::mutex mutex_;
    mutable std::array<std::array<std::atomic<const Glyph*>, 256>, 2> cache_{};
    mutable std::vector<std::unique_ptr<Glyph>> store_;
};

}  // namespace os2::gpi

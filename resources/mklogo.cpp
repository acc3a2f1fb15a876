// Draws the KorvEX logo (bitmap 50, 241 x 240, 8 bits per pel with a
// 256-colour palette) and the frame icon (pointer 1, 32 x 32, 32 bits per pel
// with alpha) as .bmp files:
//   g++ -std=c++20 -O2 -o /tmp/mklogo resources/mklogo.cpp && /tmp/mklogo resources
// A bold "K" on a blue gradient disc, benchmark bars rising behind it.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Channels run from 0 to 255 but stay fractional, so blending and averaging lose nothing until the
// pels are written.
struct Rgb {
    double r = 0, g = 0, b = 0;
};

// Clamping t lets callers pass a ratio that runs past its ends. The icon's enlarged K starts at v
// = 0.182, where (v - 0.2) / 0.6 is -0.03 and counts as 0.
Rgb mix(Rgb a, Rgb b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Rgb hex(uint32_t v) { return {double((v >> 16) & 255), double((v >> 8) & 255), double(v & 255)}; }

struct Pt {
    double x, y;
};

// Point inside a convex polygon given clockwise or counter-clockwise.
bool inConvex(const std::vector<Pt>& poly, double x, double y) {
    int sign = 0;
    for (size_t i = 0; i < poly.size(); ++i) {
        const Pt& a = poly[i];
        const Pt& b = poly[(i + 1) % poly.size()];
        // The cross product's sign tells on which side of the edge the point lies. Inside a convex
        // polygon the side is the same for all edges, whichever way round they run.
        double c = (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
        int s = c > 0 ? 1 : (c < 0 ? -1 : 0);
        // A point on the edge's line has no side; skipping it makes the border count as inside.
        if (s == 0) continue;
        if (sign == 0)
            sign = s;
        else if (s != sign)
            return false;
    }
    return true;
}

bool inRoundRect(double x, double y, double x0, double y0, double x1, double y1, double r) {
    if (x < x0 || x > x1 || y < y0 || y > y1) return false;
    // The nearest point of the rectangle shrunk by r; only near a corner do both axes differ,
    // which gives the round corner. Twice r must not exceed either side, or clamp gets its bounds
    // in the wrong order.
    double cx = std::clamp(x, x0 + r, x1 - r);
    double cy = std::clamp(y, y0 + r, y1 - r);
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
}

// The picture in a unit square (0..1, y downward); the same drawing makes
// the logo and the icon.
struct Scene {
    Rgb background;
    bool icon;

    // coverage of the icon's disc (the logo is opaque)
    double alpha(double u, double v) const {
        if (!icon) return 1.0;
        double dx = u - 0.5, dy = v - 0.5;
        // The edge is hard, 0 or 1; render softens it by averaging samples. The radius must match
        // the icon's R in sample, or background would show inside the rim or the rim would be cut.
        return dx * dx + dy * dy <= 0.48 * 0.48 ? 1.0 : 0.0;
    }

    // Paints from back to front, each layer mixed over c: shadow, disc, bars, the K's shadow, the
    // K and the gloss. Reordering the steps changes what covers what.
    Rgb sample(double u, double v) const {
        // the logo is drawn a little smaller and lower: a page too short for
        // the bitmap cuts its top first
        if (!icon) {
            // Maps picture to drawing coordinates, so the factor above 1 shrinks the result: the
            // radius of 0.465 appears as 0.45. With its centre at 0.535 the disc spans 0.085 to
            // 0.985 in height.
            u = 0.5 + (u - 0.5) * (0.465 / 0.45);
            v = 0.5 + (v - 0.535) * (0.465 / 0.45);
        }
        const double cx = 0.5, cy = 0.5;
        const double R = icon ? 0.48 : 0.465;
        double dx = u - cx, dy = v - cy;
        double d = std::sqrt(dx * dx + dy * dy);

        Rgb c = background;

        // soft shadow under the disc
        if (!icon) {
            double sx = u - (cx + 0.012), sy = v - (cy + 0.022);
            double sd = std::sqrt(sx * sx + sy * sy);
            // Full strength up to 0.445 from the shadow's centre, falling to nothing at 0.495;
            // squaring it below makes the outer end fade gently.
            double a = 1.0 - std::clamp((sd - (R - 0.02)) / 0.05, 0.0, 1.0);
            c = mix(c, hex(0x202838), 0.35 * a * a);
        }
        // Everything after this is clipped to the disc, so bars or letter parts reaching past the
        // rim need no test of their own.
        if (d > R) return c;

        // disc: light blue top left to deep indigo bottom right
        double t = std::clamp((dx + dy) / (2 * R) * 0.9 + 0.5, 0.0, 1.0);
        // At the centre t is 0.5. On the rim at top left it would be about -0.14 and at bottom
        // right 1.14, so the clamp leaves a small area of pure colour at both ends.
        Rgb disc = mix(hex(0x42A5F5), hex(0x1A237E), t);
        // darker towards the rim for depth
        disc = mix(disc, hex(0x0D1440), std::pow(d / R, 4) * 0.45);
        // rim: a bright ring
        if (d > R - (icon ? 0.045 : 0.022)) disc = mix(disc, hex(0xBBDEFB), 0.55);
        c = disc;

        // benchmark bars, rising to the right, behind the K
        const double barW = icon ? 0.085 : 0.062;
        const double gap = icon ? 0.03 : 0.022;
        const double base = 0.80;
        const int bars = icon ? 3 : 5;
        const double x0 = icon ? 0.55 : 0.47;
        // Bars share the base and grow by a smaller top, since y runs downward. The logo's last
        // one, i = 4, starts at 0.47 + 4 * 0.084 = 0.806 and is 0.12 + 4 * 0.075 = 0.42 high, so
        // its top is at 0.38.
        for (int i = 0; i < bars; ++i) {
            double bx0 = x0 + i * (barW + gap);
            double bx1 = bx0 + barW;
            double h = (icon ? 0.16 : 0.12) + i * (icon ? 0.10 : 0.075);
            double by0 = base - h;
            if (inRoundRect(u, v, bx0, by0, bx1, base, barW * 0.3)) {
                double k = (v - by0) / h;
                c = mix(hex(0xFFE082), hex(0xFF6F00), k);
                if (u < bx0 + barW * 0.28) c = mix(c, hex(0xFFFFFF), 0.25);
            }
        }

        // the K: stem, upper arm, lower leg
        const double s = icon ? 1.06 : 1.0;
        // Scales about the centre, so the icon's K grows evenly: x = 0.24 becomes 0.5 - 0.26 *
        // 1.06 = 0.2244.
        auto P = [&](double x, double y) { return Pt{0.5 + (x - 0.5) * s, 0.5 + (y - 0.5) * s}; };
        // The K is three overlapping pieces because inConvex cannot test its whole outline; each
        // piece must stay convex when its corners are moved.
        std::vector<Pt> stem = {P(0.24, 0.20), P(0.37, 0.20), P(0.37, 0.80), P(0.24, 0.80)};
        std::vector<Pt> arm = {P(0.33, 0.56), P(0.62, 0.20), P(0.79, 0.20), P(0.42, 0.66)};
        std::vector<Pt> leg = {P(0.43, 0.46), P(0.53, 0.37), P(0.80, 0.80), P(0.64, 0.80)};
        auto inK = [&](double x, double y) {
            return inConvex(stem, x, y) || inConvex(arm, x, y) || inConvex(leg, x, y);
        };
        const double so = icon ? 0.025 : 0.018;
        // Testing the point moved back by so draws the shape moved right and down by so. It comes
        // before the K, which then covers all but the edge of it.
        if (inK(u - so, v - so)) c = mix(c, hex(0x0A0F2E), 0.55);  // shadow
        if (inK(u, v)) c = mix(hex(0xFFFFFF), hex(0xD6E6FA), (v - 0.2) / 0.6);

        // gloss on the upper half
        double gx = (u - 0.45) / 0.36, gy = (v - 0.28) / 0.2;
        // Below 1 inside an ellipse around (0.45, 0.28). The white is strongest at its centre and
        // reaches zero at the border, so no edge shows.
        double g = gx * gx + gy * gy;
        if (g < 1.0) c = mix(c, hex(0xFFFFFF), 0.18 * (1.0 - g));
        return c;
    }
};

// Averages ss * ss samples per pel, which smooths the hard edges of the drawing. With coverage
// given, it also stores the share of samples inside the shape.
std::vector<Rgb> render(const Scene& scene, int w, int h, int ss,
                        std::vector<double>* coverage = nullptr) {
    std::vector<Rgb> img(size_t(w) * h);
    if (coverage) coverage->assign(size_t(w) * h, 0.0);
    double side = std::min(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Rgb acc;
            double cover = 0;
            for (int j = 0; j < ss; ++j)
                for (int i = 0; i < ss; ++i) {
                    // Centres the unit square on the shorter side. At 241 x 240 half a pel is left
                    // over on the left and right, so px can fall just outside 0..1.
                    double px = (x + (i + 0.5) / ss - (w - side) / 2) / side;
                    double py = (y + (j + 0.5) / ss - (h - side) / 2) / side;
                    double a = scene.alpha(px, py);
                    Rgb c = scene.sample(px, py);
                    // Weighted by alpha, so the background outside the disc does not tint the
                    // icon's edge. With 16 of 64 samples covered, the colour is the mean of those
                    // 16 and the coverage 0.25.
                    acc.r += c.r * a;
                    acc.g += c.g * a;
                    acc.b += c.b * a;
                    cover += a;
                }
            double n = ss * ss;
            // colour without premultiplication; alpha in coverage
            if (cover > 0)
                img[size_t(y) * w + x] = {acc.r / cover, acc.g / cover, acc.b / cover};
            else
                img[size_t(y) * w + x] = scene.background;
            if (coverage) (*coverage)[size_t(y) * w + x] = cover / n;
        }
    return img;
}

struct Box {
    std::vector<std::array<uint8_t, 3>> px;
};

// Median cut down to at most 256 colours; the background colour is entry 0.
std::vector<std::array<uint8_t, 3>> palette(const std::vector<Rgb>& img, Rgb bg) {
    std::vector<std::array<uint8_t, 3>> all;
    std::array<uint8_t, 3> bgc = {uint8_t(bg.r), uint8_t(bg.g), uint8_t(bg.b)};
    for (const Rgb& c : img) {
        std::array<uint8_t, 3> p = {uint8_t(std::lround(c.r)), uint8_t(std::lround(c.g)),
                                    uint8_t(std::lround(c.b))};
        // Background pels are left out, as entry 0 already holds their exact colour. Duplicates of
        // other colours stay, so frequent colours weigh more in the medians and averages.
        if (p != bgc) all.push_back(p);
    }
    std::vector<Box> boxes(1);
    boxes[0].px = std::move(all);
    // 255 boxes and the background make up the 256 entries.
    while (boxes.size() < 255) {
        // split the box with the widest channel range
        size_t best = 0;
        int bestRange = -1, bestCh = 0;
        for (size_t i = 0; i < boxes.size(); ++i) {
            if (boxes[i].px.size() < 2) continue;
            for (int ch = 0; ch < 3; ++ch) {
                auto [mn, mx] = std::minmax_element(
                    boxes[i].px.begin(), boxes[i].px.end(),
                    [ch](const auto& a, const auto& b) { return a[ch] < b[ch]; });
                int range = (*mx)[ch] - (*mn)[ch];
                if (range > bestRange) {
                    bestRange = range;
                    best = i;
                    bestCh = ch;
                }
            }
        }
        // The range is -1 when no box has two pels and 0 when the boxes left hold a single colour
        // each; either way another split gains nothing.
        if (bestRange <= 0) break;
        Box& b = boxes[best];
        std::sort(b.px.begin(), b.px.end(),
                  [bestCh](const auto& a, const auto& c) { return a[bestCh] < c[bestCh]; });
        Box upper;
        // Copied before the box is cut: 5 pels become 2 below and 3 above. With at least two pels
        // neither half is empty.
        upper.px.assign(b.px.begin() + b.px.size() / 2, b.px.end());
        b.px.resize(b.px.size() / 2);
        // This may move the boxes in memory, so b must not be used afterwards.
        boxes.push_back(std::move(upper));
    }
    // The background goes in first, and black entries later fill the table to 256, the count for
    // which writeBmp8 computes its offsets.
    std::vector<std::array<uint8_t, 3>> pal = {bgc};
    for (const Box& b : boxes) {
        if (b.px.empty()) continue;
        double r = 0, g = 0, bl = 0;
        for (const auto& p : b.px) {
            r += p[0];
            g += p[1];
            bl += p[2];
        }
        double n = double(b.px.size());
        pal.push_back({uint8_t(std::lround(r / n)), uint8_t(std::lround(g / n)),
                       uint8_t(std::lround(bl / n))});
    }
    while (pal.size() < 256) pal.push_back({0, 0, 0});
    return pal;
}

uint8_t nearest(const std::vector<std::array<uint8_t, 3>>& pal, Rgb c) {
    int best = 0;
    double bestD = 1e30;
    for (int i = 0; i < int(pal.size()); ++i) {
        double dr = pal[i][0] - c.r, dg = pal[i][1] - c.g, db = pal[i][2] - c.b;
        // Green differences weigh most and blue least, roughly as the eye sees brightness.
        double d = dr * dr * 0.3 + dg * dg * 0.59 + db * db * 0.11;
        // The strict comparison keeps the first of equal entries, so a pel of exactly the
        // background colour gets index 0.
        if (d < bestD) {
            bestD = d;
            best = i;
        }
    }
    return uint8_t(best);
}

// Low byte first, as BMP files require, whatever the machine's own byte order.
void put16(std::vector<uint8_t>& v, uint32_t x) {
    v.push_back(uint8_t(x));
    v.push_back(uint8_t(x >> 8));
}
void put32(std::vector<uint8_t>& v, uint32_t x) {
    put16(v, x & 0xffff);
    put16(v, x >> 16);
}

bool writeBmp8(const std::string& path, int w, int h, const std::vector<Rgb>& img, Rgb bg) {
    auto pal = palette(img, bg);
    // Rows are padded to a multiple of four bytes: 241 becomes 244. With 1078 bytes before the
    // pels, the 240-row logo takes 1078 + 244 * 240 = 59638 bytes.
    int stride = (w + 3) & ~3;
    uint32_t offBits = 14 + 40 + 256 * 4;
    uint32_t size = offBits + uint32_t(stride) * h;
    std::vector<uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    put32(out, size);
    put32(out, 0);
    put32(out, offBits);
    put32(out, 40);
    put32(out, uint32_t(w));
    put32(out, uint32_t(h));
    put16(out, 1);
    put16(out, 8);
    put32(out, 0);  // no compression
    put32(out, uint32_t(stride) * h);
    put32(out, 2835);
    put32(out, 2835);
    put32(out, 256);
    put32(out, 256);
    for (const auto& p : pal) {
        // Palette entries are stored blue, green, red and a zero byte.
        out.push_back(p[2]);
        out.push_back(p[1]);
        out.push_back(p[0]);
        out.push_back(0);
    }
    for (int y = h - 1; y >= 0; --y) {  // bottom row first
        for (int x = 0; x < w; ++x) out.push_back(nearest(pal, img[size_t(y) * w + x]));
        for (int x = w; x < stride; ++x) out.push_back(0);
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    // fclose comes first so that the file is closed even after a short write; its result counts
    // because buffered data may fail only then.
    return std::fclose(f) == 0 && ok;
}

bool writeBmp32(const std::string& path, int w, int h, const std::vector<Rgb>& img,
                const std::vector<double>& alpha) {
    uint32_t offBits = 14 + 40;
    // Four bytes per pel keep the rows aligned without padding. The 32 x 32 icon takes 54 + 4096 =
    // 4150 bytes.
    uint32_t size = offBits + uint32_t(w) * h * 4;
    std::vector<uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    put32(out, size);
    put32(out, 0);
    put32(out, offBits);
    put32(out, 40);
    put32(out, uint32_t(w));
    put32(out, uint32_t(h));
    put16(out, 1);
    put16(out, 32);
    put32(out, 0);  // BGRA, no compression
    put32(out, uint32_t(w) * h * 4);
    put32(out, 2835);
    put32(out, 2835);
    put32(out, 0);
    put32(out, 0);
    // A positive height in the header means that the bottom row is stored first.
    for (int y = h - 1; y >= 0; --y)
        for (int x = 0; x < w; ++x) {
            const Rgb& c = img[size_t(y) * w + x];
            out.push_back(uint8_t(std::lround(std::clamp(c.b, 0.0, 255.0))));
            out.push_back(uint8_t(std::lround(std::clamp(c.g, 0.0, 255.0))));
            out.push_back(uint8_t(std::lround(std::clamp(c.r, 0.0, 255.0))));
            // Coverage becomes the alpha byte, 0.25 giving 64; the colour bytes are not multiplied
            // by it.
            out.push_back(
                uint8_t(std::lround(std::clamp(alpha[size_t(y) * w + x], 0.0, 1.0) * 255)));
        }
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    std::string dir = argc > 1 ? argv[1] : ".";
    // the dialog background of the pages
    Rgb bg = hex(0xCCCCCC);
    Scene logo{bg, false};
    Scene icon{bg, true};
    std::vector<double> cover;
    // More samples than the logo's 4 x 4, because one icon pel covers far more of the drawing.
    std::vector<Rgb> iconPx = render(icon, 32, 32, 8, &cover);
    // The icon is written only if the logo succeeded. The directory must exist already, since
    // fopen does not create it.
    bool ok = writeBmp8(dir + "/logo.bmp", 241, 240, render(logo, 241, 240, 4), bg) &&
              writeBmp32(dir + "/korvex.bmp", 32, 32, iconPx, cover);
    if (!ok) std::fprintf(stderr, "mklogo: cannot write the bitmaps\n");
    return ok ? 0 : 1;
}

// The raster engine. Every loop runs on raw rows; mixes and ROPs are chosen
// once per span, never per pixel through a call.
#include "gpi/raster.h"

#include "gpi/span_fill.h"

#include <cstdlib>
#include <cstring>

namespace os2::gpi {
namespace {

// The unsigned subtraction wraps, so the mask gives the row modulo 8 even above the origin: with
// patternY 5 and y 2, -3 & 7 selects row 5.
inline uint8_t patternRow(const AreaPaint& a, int y) {
    return a.pattern[unsigned(y - a.patternY) & 7u];
}
// Bit 7 is the leftmost pixel of the pattern. With patternX 0, x = 10 has phase 2 and tests bit 5.
inline bool patternBit(uint8_t bits, const AreaPaint& a, int x) {
    return (bits >> (7 - (unsigned(x - a.patternX) & 7u))) & 1u;
}

// One row of [x0, x1) through the pattern (or solid).
void paintRow(uint32_t* row, int y, int x0, int x1, const AreaPaint& a) {
    const int n = x1 - x0;
    if (!a.pattern) {
        mixSpan(row + x0, n, a.fg, a.fgMix);
        return;
    }
    // The pattern byte is constant along a row, so a row of all ones or all zeros is a
    // single-colour span and needs no bit tests.
    const uint8_t bits = patternRow(a, y);
    if (bits == 0xFF) {
        mixSpan(row + x0, n, a.fg, a.fgMix);
        return;
    }
    if (bits == 0x00) {
        mixSpan(row + x0, n, a.bg, a.bgMix);
        return;
    }
    if (a.fgMix == FM_OVERPAINT && a.bgMix == FM_OVERPAINT) {
        if (a.fg == a.bg) {
            fillPixels(row + x0, size_t(n), a.fg);
            return;
        }
        // Whole periods of 8 pixels, from the phase of x0.
        uint32_t period[8];
        // Entry 0 belongs to pixel x0, not to the pattern origin. With patternX 0 and x0 = 3,
        // period[0] reads bit 4 and period[5], for x = 8, is back at bit 7.
        for (int i = 0; i < 8; ++i) period[i] = patternBit(bits, a, x0 + i) ? a.fg : a.bg;
        fillPeriod(row + x0, size_t(n), period);
        return;
    }
    for (int x = x0; x < x1; ++x) {
        uint32_t& d = row[x];
        d = patternBit(bits, a, x) ? mixPixel(a.fgMix, a.fg, d) : mixPixel(a.bgMix, a.bg, d);
    }
}

// Division truncates toward zero, which is already the ceiling for a negative quotient: -7 / 2
// gives -3. A positive one needs b - 1 added first: 7 / 2 becomes 8 / 2 = 4.
inline int64_t ceilDiv(int64_t a, int64_t b) {  // b > 0
    return a >= 0 ? (a + b - 1) / b : -((-a) / b);
}

// A solid slanted run without a per-pixel decision: the minor offset of
// step t is floor((2tm + M) / 2M), here t * S + 1/2 in 32.32 fixed point
// with S = m / M rounded up. The excess is below t / 2^32, and the exact
// value is either a whole number or at least 1 / 2M short of one, so for
// M < 2^15 (2Mt < 2^31) the floor is the same. Four steps at a time, on
// four accumulators, so that the stores do not wait on one another.
constexpr int64_t kDdaLimit = int64_t(1) << 15;

// With kMajor fixed at compile time the pixel offsets in the loop are constants; only the 0
// instance reads majorStep.
template <int kMajor>  // the major step when it is +1 or -1, else 0 (given)
inline void lineRunDdaOf(uint32_t* p, int64_t count, int64_t t0, int64_t m, int64_t M,
                         ptrdiff_t majorStep, ptrdiff_t minorStep, uint32_t color) {
    const ptrdiff_t major = kMajor ? kMajor : majorStep;
    const uint64_t slope = ((uint64_t(m) << 32) + uint64_t(M) - 1) / uint64_t(M);
    uint64_t f = uint64_t(t0) * slope + (uint64_t(1) << 31);
    // The caller's p already stands at the minor offset of step t0, so keeping the whole part of f
    // would apply that offset twice.
    f &= 0xFFFFFFFF;  // the fraction only: offsets count from the first pixel
    // For m = 1, M = 3 from t0 = 0, the accumulators start near 0.5, 0.83, 1.17 and 1.5, so the
    // first four pixels get minor offsets 0, 0, 1, 1.
    uint64_t f0 = f, f1 = f + slope, f2 = f + 2 * slope, f3 = f + 3 * slope;
    const uint64_t slope4 = 4 * slope;
    int64_t i = 0;
    // Here p moves along the major axis only. The minor offset is never added to p: it stays in
    // the whole parts of the accumulators, which keep growing over the run.
    for (; i + 4 <= count; i += 4, p += 4 * major) {
        p[ptrdiff_t(f0 >> 32) * minorStep] = color;
        p[ptrdiff_t(f1 >> 32) * minorStep + major] = color;
        p[ptrdiff_t(f2 >> 32) * minorStep + 2 * major] = color;
        p[ptrdiff_t(f3 >> 32) * minorStep + 3 * major] = color;
        f0 += slope4;
        f1 += slope4;
        f2 += slope4;
        f3 += slope4;
    }
    // The last zero to three pixels. After the block loop f0 and p both stand at step i, so f0
    // alone can carry on.
    for (; i < count; ++i, p += major, f0 += slope) p[ptrdiff_t(f0 >> 32) * minorStep] = color;
}

inline void lineRunDda(uint32_t* p, int64_t count, int64_t t0, int64_t m, int64_t M,
                       ptrdiff_t majorStep, ptrdiff_t minorStep, uint32_t color) {
    if (majorStep == 1)
        lineRunDdaOf<1>(p, count, t0, m, M, majorStep, minorStep, color);
    else if (majorStep == -1)
        lineRunDdaOf<-1>(p, count, t0, m, M, majorStep, minorStep, color);
    else
        lineRunDdaOf<0>(p, count, t0, m, M, majorStep, minorStep, color);
}

// Error-accumulating line walk, used where the fixed-point run does not apply. On entry p is the
// pixel of step t0 and rem is the remainder of (2 * t0 * m + M) / 2M, within [0, twoM). As m <= M,
// one subtraction per step brings rem back into that range. For m = 1, M = 3 rem runs 3, 5, 1, 3,
// which gives the offsets 0, 0, 1, 1. Passing op as a template argument lets the mix be inlined
// into the loop.
template <class Op>
void lineRun(uint32_t* p, int64_t count, int64_t rem, int64_t twoM, int64_t twoMinor,
             ptrdiff_t majorStep, ptrdiff_t minorStep, const LineStyle& style, int64_t t0, Op op) {
    if (style.solid()) {
        for (int64_t i = 0; i < count; ++i) {
            op(*p);
            rem += twoMinor;
            if (rem >= twoM) {
                rem -= twoM;
                p += minorStep;
            }
            p += majorStep;
        }
        return;
    }
    for (int64_t i = 0; i < count; ++i) {
        // The dash index counts from the start of the line, not of the clipped run, so the dashes
        // join up across clip rectangles. Steps that are off still have to update rem and p below.
        if (style.on(style.phase + t0 + i)) op(*p);
        rem += twoMinor;
        if (rem >= twoM) {
            rem -= twoM;
            p += minorStep;
        }
        p += majorStep;
    }
}

// Expects only the low byte of a ROP code. The named cases are shortcuts for the general
// evaluation at the end. Results that involve a complement are masked to 24 bits, because ~ would
// set the top byte.
inline uint32_t rop3(unsigned rop, uint32_t p, uint32_t s, uint32_t d) {
    switch (rop) {
    case ROP_SRCCOPY: return s;
    case ROP_SRCPAINT: return s | d;
    case ROP_SRCAND: return s & d;
    case ROP_SRCINVERT: return s ^ d;
    case ROP_SRCERASE: return s & ~d & 0xFFFFFF;
    case ROP_NOTSRCCOPY: return ~s & 0xFFFFFF;
    case ROP_NOTSRCERASE: return ~(s | d) & 0xFFFFFF;
    case ROP_MERGECOPY: return p & s;
    case ROP_MERGEPAINT: return (~s | d) & 0xFFFFFF;
    case ROP_PATCOPY: return p;
    case ROP_PATINVERT: return p ^ d;
    case ROP_DSTINVERT: return ~d & 0xFFFFFF;
    case ROP_ZERO: return 0;
    case ROP_ONE: return 0xFFFFFF;
    default: break;
    }
    // Ors together one term for each set bit of the truth table. For 0x66 the bits 1, 2, 5 and 6
    // are set; they leave (~s & d) | (s & ~d) whatever p is, which is s ^ d.
    uint32_t r = 0;
    for (unsigned i = 0; i < 8; ++i) {
        if (!(rop & (1u << i))) continue;
        r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    }
    return r & 0xFFFFFF;
}

// A raster operation is the truth table of (pattern, source, destination):
// bit i of rop is the result for P = i & 4, S = i & 2, D = i & 1. It depends
// on the pattern when the half with P set differs from the half without,
// and on the source likewise for the bits with S set (0xCC) and clear (0x33).
inline bool ropUsesPattern(unsigned rop) { return ((rop >> 4) & 0x0F) != (rop & 0x0F); }
// For 0xCC the two sides are 0x33 and 0, so the source matters. For 0xF0 both are 0x30, so it does
// not, while the pattern test above compares 0xF with 0.
inline bool ropUsesSource(unsigned rop) { return ((rop >> 2) & 0x33) != (rop & 0x33); }

// The mixes in the paint play no part here: in a blit the pattern is just an operand, and the ROP
// decides how it combines.
inline uint32_t patternColor(const AreaPaint& a, int x, int y) {
    if (!a.pattern) return a.fg;
    return patternBit(patternRow(a, y), a, x) ? a.fg : a.bg;
}

// The generic transfer of one clipped rectangle; the source pixel of
// (x, y) is src(x + dx, y + dy).
void blitGeneric(const Canvas& dst, const PixelRect& r, const Canvas* src, int dx, int dy,
                 const BlitOptions& opt) {
    const unsigned rop = unsigned(opt.rop) & 0xFF;
    const bool usePat = ropUsesPattern(rop);
    for (int y = r.y0; y < r.y1; ++y) {
        uint32_t* drow = dst.row(y);
        // The row pointer is shifted by dx so that source and destination can both be indexed by
        // the destination x.
        const uint32_t* srow = src ? src->row(y + dy) + dx : nullptr;
        for (int x = r.x0; x < r.x1; ++x) {
            const uint32_t s = srow ? srow[x] : 0;
            // Both transparency tests compare whole 32-bit pixels, and they come before the ROP:
            // mode 18 skips source pixels equal to the key, mode 19 writes only where the
            // destination still holds the key.
            if (opt.transparency == 18 && s == opt.transparentColor) continue;
            uint32_t& d = drow[x];
            if (opt.transparency == 19 && d != opt.transparentColor) continue;
            const uint32_t p = usePat ? patternColor(opt.pattern, x, y) : 0;
            d = rop3(rop, p, s, d);
        }
    }
}

}  // namespace

// A count of zero or less draws nothing, so callers need not test for it. The frequent mixes have
// their own loops; the rest share mixPixel.
void mixSpan(uint32_t* p, int n, uint32_t color, LONG mix) {
    if (n <= 0) return;
    switch (mix) {
    case FM_DEFAULT:
    case FM_OVERPAINT:
        if (n < 8) {
            for (int i = 0; i < n; ++i) p[i] = color;
            return;
        }
        fillPixels(p, size_t(n), color);
        return;
    case FM_LEAVEALONE: return;
    case FM_XOR:
        for (int i = 0; i < n; ++i) p[i] ^= color;
        return;
    case FM_OR:
        for (int i = 0; i < n; ++i) p[i] |= color;
        return;
    case FM_AND:
        for (int i = 0; i < n; ++i) p[i] &= color;
        return;
    case FM_INVERT:
        // The complement would set the unused top byte, so it is masked. The XOR, OR and AND loops
        // need no mask as long as colour and pixels have that byte clear.
        for (int i = 0; i < n; ++i) p[i] = ~p[i] & 0xFFFFFF;
        return;
    default:
        for (int i = 0; i < n; ++i) p[i] = mixPixel(mix, color, p[i]);
        return;
    }
}

void fillRect(const Canvas& c, const ClipList& clip, const PixelRect& r, const AreaPaint& paint,
              Touched& touched) {
    // Only a solid paint can be dropped here. With a pattern, bgMix may still draw through the
    // clear bits.
    if (!paint.pattern && paint.fgMix == FM_LEAVEALONE) return;
    const PixelRect rr = intersect(r, c.bounds());
    if (rr.empty()) return;
    // Relies on the clip rectangles being disjoint: where two overlapped, a mix such as XOR would
    // be applied twice and cancel itself.
    for (const PixelRect& cr : clip) {
        const PixelRect i = intersect(rr, cr);
        if (i.empty()) continue;
        for (int y = i.y0; y < i.y1; ++y) paintRow(c.row(y), y, i.x0, i.x1, paint);
        touched.add(i);
    }
}

void fillSpan(const Canvas& c, const ClipList& clip, int y, int x0, int x1, const AreaPaint& paint,
              Touched& touched) {
    fillRect(c, clip, {x0, y, x1, y + 1}, paint, touched);
}

void setPixel(const Canvas& c, const ClipList& clip, int x, int y, uint32_t color, LONG mix,
              Touched& touched) {
    if (x < 0 || y < 0 || x >= c.width || y >= c.height) return;
    for (const PixelRect& r : clip) {
        if (x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1) {
            uint32_t& d = c.row(y)[x];
            d = mixPixel(mix, color, d);
            touched.add({x, y, x + 1, y + 1});
            // Disjoint clip rectangles mean that at most one holds the pixel, so the search can
            // end at the first hit.
            return;
        }
    }
}

// Numbers the pixels by step t along the longer axis, 0 to M, with minor offset k(t) = floor((2tm
// + M) / 2M). For each clip rectangle it solves for the range [ta, tb] of steps inside and starts
// the run there with the exact remainder. Clipping therefore never moves a pixel: a line drawn in
// pieces matches the same line drawn whole.
void drawLine(const Canvas& c, const ClipList& clip, int x0, int y0, int x1, int y1, uint32_t color,
              LONG mix, LineStyle& style, bool skipLast, Touched& touched) {
    // Widened before subtracting, since the difference of two int coordinates may not fit in an
    // int.
    const int64_t dx = int64_t(x1) - x0, dy = int64_t(y1) - y0;
    const int64_t adx = std::llabs(dx), ady = std::llabs(dy);
    const bool xMajor = adx >= ady;
    const int64_t M = xMajor ? adx : ady;
    const int64_t m = xMajor ? ady : adx;
    const int sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
    const int sM = xMajor ? sx : sy, sm = xMajor ? sy : sx;
    // With skipLast a single-point line gives tLast = -1, so it draws nothing and leaves the phase
    // alone.
    const int64_t tLast = skipLast ? M - 1 : M;
    if (tLast < 0) return;
    // A single point has no direction, and the divisions by 2 * M below would divide by zero.
    if (M == 0) {
        if (style.on(style.phase)) setPixel(c, clip, x0, y0, color, mix, touched);
        style.advance(1);
        return;
    }
    // Nothing is drawn, but the dash phase must still move on, or the next segment would start at
    // the wrong place in the pattern.
    if (mix == FM_LEAVEALONE) {
        style.advance(tLast + 1);
        return;
    }
    const int aM0 = xMajor ? x0 : y0, am0 = xMajor ? y0 : x0;
    const ptrdiff_t majorStep = xMajor ? sx : ptrdiff_t(sy) * c.stride;
    const ptrdiff_t minorStep = xMajor ? ptrdiff_t(sy) * c.stride : sx;
    const PixelRect cb = c.bounds();

    for (const PixelRect& clipRect : clip) {
        const PixelRect r = intersect(clipRect, cb);
        if (r.empty()) continue;
        const int lo = xMajor ? r.x0 : r.y0, hi = (xMajor ? r.x1 : r.y1) - 1;
        int64_t ta, tb;
        // Turns the clip edges into step numbers; going in the negative direction swaps their
        // roles. Starting at 10 and moving left through pixels 2 to 7, ta is 10 - 7 = 3 and tb is
        // 10 - 2 = 8.
        if (sM > 0) {
            ta = int64_t(lo) - aM0;
            tb = int64_t(hi) - aM0;
        } else {
            ta = int64_t(aM0) - hi;
            tb = int64_t(aM0) - lo;
        }
        ta = std::max<int64_t>(ta, 0);
        tb = std::min<int64_t>(tb, tLast);
        if (ta > tb) continue;
        const int mlo = xMajor ? r.y0 : r.x0, mhi = (xMajor ? r.y1 : r.x1) - 1;
        int64_t kMin, kMax;
        if (sm > 0) {
            kMin = int64_t(mlo) - am0;
            kMax = int64_t(mhi) - am0;
        } else {
            kMin = int64_t(am0) - mhi;
            kMax = int64_t(am0) - mlo;
        }
        // An axis-parallel line stays at minor offset 0, so it is wholly in or out on this axis.
        // It must not reach the divisions by 2 * m.
        if (m == 0) {
            if (kMin > 0 || kMax < 0) continue;
        } else if (kMin > 0 || kMax < m) {
            // clipped across the minor axis too
            kMin = std::max<int64_t>(kMin, 0);
            kMax = std::min<int64_t>(kMax, m);
            if (kMin > kMax) continue;
            // k(t) = floor((2tm + M) / 2M): the steps whose minor offset is in range.
            const int64_t tk0 = kMin == 0 ? 0 : ceilDiv((2 * kMin - 1) * M, 2 * m);
            // The last step before the offset passes kMax. For M = 10, m = 4 and offsets 1 to 2,
            // tk0 = ceil(10 / 8) = 2 and tk1 = ceil(50 / 8) - 1 = 6; indeed k(1) = 0, k(2) = 1,
            // k(6) = 2 and k(7) = 3.
            const int64_t tk1 = ceilDiv((2 * kMax + 1) * M, 2 * m) - 1;
            ta = std::max(ta, tk0);
            tb = std::min(tb, tk1);
            if (ta > tb) continue;
        }
        // k(0) = 0 with remainder M, and k(M) = m, without dividing
        const int64_t num = 2 * ta * m + M;
        // Quotient and remainder put the walk in the state it would have had after ta steps from
        // the start. For M = 10, m = 4, ta = 3, num is 34, so k = 1 and rem = 14; the next step
        // adds 8, passes 20 and moves to offset 2.
        const int64_t k = ta == 0 ? 0 : num / (2 * M);
        const int64_t rem = ta == 0 ? M : num % (2 * M);
        const int64_t kEnd = tb == M ? m : (2 * tb * m + M) / (2 * M);
        const int majA = int(aM0 + sM * ta), minA = int(am0 + sm * k);
        const int majB = int(aM0 + sM * tb), minB = int(am0 + sm * kEnd);
        const int px = xMajor ? majA : minA, py = xMajor ? minA : majA;
        const int qx = xMajor ? majB : minB, qy = xMajor ? minB : majB;
        uint32_t* p = c.row(py) + px;
        const int64_t count = tb - ta + 1;
        // When the line runs leftwards px is its right end, so the span starts at the smaller of
        // the two ends.
        if (m == 0 && xMajor && style.solid()) {  // horizontal: one span
            const int x = std::min(px, qx);
            mixSpan(c.row(py) + x, int(count), color, mix);
            touched.add({x, py, x + int(count), py + 1});
            continue;
        }
        // A dashed line needs a test at each step, and for M of 2^15 or more the fixed-point slope
        // is no longer proven exact, so both take lineRun even when overpainting.
        switch (mix) {
        case FM_DEFAULT:
        case FM_OVERPAINT:
            // Axis-parallel and 45-degree runs predict their one branch
            // perfectly; the others go without it.
            if (style.solid() && m > 0 && m < M && M < kDdaLimit)
                lineRunDda(p, count, ta, m, M, majorStep, minorStep, color);
            else
                lineRun(p, count, rem, 2 * M, 2 * m, majorStep, minorStep, style, ta,
                        [color](uint32_t& d) { d = color; });
            break;
        case FM_XOR:
            lineRun(p, count, rem, 2 * M, 2 * m, majorStep, minorStep, style, ta,
                    [color](uint32_t& d) { d ^= color; });
            break;
        default:
            lineRun(p, count, rem, 2 * M, 2 * m, majorStep, minorStep, style, ta,
                    [color, mix](uint32_t& d) { d = mixPixel(mix, color, d); });
            break;
        }
        // The run is monotonic in x and y, so its two end pixels span everything drawn in this
        // clip rectangle.
        touched.add(
            {std::min(px, qx), std::min(py, qy), std::max(px, qx) + 1, std::max(py, qy) + 1});
    }
    // Advanced once, after the loop, because every clip rectangle reads the same starting phase.
    // Clipped steps count too, so dashes do not depend on what is visible.
    style.advance(tLast + 1);
}

void blit(const Canvas& dst, const ClipList& clip, const PixelRect& drIn, const Canvas* src, int sx,
          int sy, const BlitOptions& opt, Touched& touched) {
    const unsigned rop = unsigned(opt.rop) & 0xFF;
    // Dropping an unused source also keeps its bounds from cutting down the destination below.
    if (!ropUsesSource(rop)) src = nullptr;
    PixelRect dr = intersect(drIn, dst.bounds());
    // Taken from the unclipped rectangle, so that clipping its left or top edge does not shift the
    // image.
    int dx = sx - drIn.x0, dy = sy - drIn.y0;
    // The source bounds are moved into destination coordinates. With a source 100 wide, drIn.x0 =
    // 20 and sx = 50, dx is 30 and only x from -30 up to 70 has a source pixel.
    if (src) {
        // Only where the source exists.
        dr = intersect(dr, {-dx, -dy, src->width - dx, src->height - dy});
    }
    if (dr.empty()) return;

    std::vector<uint32_t> temp;
    Canvas tempCanvas;
    const bool simpleCopy = rop == ROP_SRCCOPY && opt.transparency == 0;
    if (src && src->pixels == dst.pixels) {
        const PixelRect sr{dr.x0 + dx, dr.y0 + dy, dr.x1 + dx, dr.y1 + dy};
        const bool overlap = !intersect(sr, dr).empty();
        // A plain copy into one clip rectangle can work in place by choosing the row order. With
        // several rectangles an early one may overwrite what a later one reads, and the generic
        // loop always runs left to right and top down, so these cases read from a copy.
        if (overlap && !(simpleCopy && clip.size() == 1)) {
            const int w = sr.x1 - sr.x0, h = sr.y1 - sr.y0;
            temp.resize(size_t(w) * size_t(h));
            for (int y = 0; y < h; ++y)
                std::memcpy(&temp[size_t(y) * w], src->row(sr.y0 + y) + sr.x0,
                            size_t(w) * sizeof(uint32_t));
            tempCanvas = {temp.data(), w, h, w};
            src = &tempCanvas;
            // The copy starts at the clipped rectangle, so destination pixel (dr.x0, dr.y0) must
            // now read its pixel (0, 0).
            dx = -dr.x0;
            dy = -dr.y0;
        }
    }

    for (const PixelRect& cr : clip) {
        const PixelRect r = intersect(dr, cr);
        if (r.empty()) continue;
        if (src && simpleCopy) {
            const size_t bytes = size_t(r.x1 - r.x0) * sizeof(uint32_t);
            // With the source above the destination, rows go bottom up. For dy = -1, row 5 reads
            // row 4, which a top-down pass would already have overwritten. For dy = 0 the overlap
            // lies within a row, and memmove deals with that.
            if (dy < 0) {
                for (int y = r.y1 - 1; y >= r.y0; --y)
                    std::memmove(dst.row(y) + r.x0, src->row(y + dy) + r.x0 + dx, bytes);
            } else {
                for (int y = r.y0; y < r.y1; ++y)
                    std::memmove(dst.row(y) + r.x0, src->row(y + dy) + r.x0 + dx, bytes);
            }
        } else if (!src && rop == ROP_PATCOPY && opt.transparency == 0) {
            // The ROP replaces the destination outright, so the mixes carried by the pattern are
            // overridden in a local copy before paintRow sees them.
            AreaPaint a = opt.pattern;
            a.fgMix = FM_OVERPAINT;
            a.bgMix = FM_OVERPAINT;
            for (int y = r.y0; y < r.y1; ++y) paintRow(dst.row(y), y, r.x0, r.x1, a);
        } else {
            blitGeneric(dst, r, src, dx, dy, opt);
        }
        touched.add(r);
    }
}

void stretchBlit(const Canvas& dst, const ClipList& clip, const PixelRect& drIn,
                 const Canvas& srcIn, const PixelRect& srIn, bool flipX, bool flipY,
                 const BlitOptions& opt, Touched& touched) {
    // The clipped sr says only which source pixels exist. The scale still comes from the full
    // srIn, so a source partly off its canvas is not stretched to fill the gap.
    const PixelRect sr = intersect(srIn, srcIn.bounds());
    if (sr.empty() || drIn.empty() || srIn.empty()) return;
    const int dw = drIn.x1 - drIn.x0, dh = drIn.y1 - drIn.y0;
    const int sw = srIn.x1 - srIn.x0, sh = srIn.y1 - srIn.y0;
    // Copy the source aside when it may be overwritten.
    std::vector<uint32_t> temp;
    Canvas src = srcIn;
    int ox = 0, oy = 0;
    if (srcIn.pixels == dst.pixels) {
        const int w = sr.x1 - sr.x0, h = sr.y1 - sr.y0;
        temp.resize(size_t(w) * size_t(h));
        for (int y = 0; y < h; ++y)
            std::memcpy(&temp[size_t(y) * w], srcIn.row(sr.y0 + y) + sr.x0,
                        size_t(w) * sizeof(uint32_t));
        src = {temp.data(), w, h, w};
        // The copy begins at the corner of sr, so ox and oy are taken off the source coordinates
        // on each access. They stay 0 when the source is read directly.
        ox = sr.x0;
        oy = sr.y0;
    }
    const unsigned rop = unsigned(opt.rop) & 0xFF;
    const bool usePat = ropUsesPattern(rop);
    const PixelRect dr = intersect(drIn, dst.bounds());
    std::vector<int> xmap(size_t(std::max(dw, 0)));
    for (int i = 0; i < dw; ++i) {
        // Samples at the centre of each destination pixel. Shrinking 4 columns to 2 gives (1 * 4)
        // / 4 = 1 and (3 * 4) / 4 = 3. As 2i + 1 < 2 * dw, s stays below sw, and the flip keeps it
        // in range.
        int s = int((int64_t(2 * i + 1) * sw) / (2 * int64_t(dw)));
        if (flipX) s = sw - 1 - s;
        xmap[size_t(i)] = srIn.x0 + s;
    }
    for (const PixelRect& cr : clip) {
        const PixelRect r = intersect(dr, cr);
        if (r.empty()) continue;
        for (int y = r.y0; y < r.y1; ++y) {
            // The same mapping for rows, counted from the unclipped top edge so that clipping does
            // not change the sampling.
            int s = int((int64_t(2 * (y - drIn.y0) + 1) * sh) / (2 * int64_t(dh)));
            if (flipY) s = sh - 1 - s;
            const int syy = srIn.y0 + s;
            // Rows and columns that map outside the existing source leave the destination as it
            // was.
            if (syy < sr.y0 || syy >= sr.y1) continue;
            const uint32_t* srow = src.row(syy - oy);
            uint32_t* drow = dst.row(y);
            for (int x = r.x0; x < r.x1; ++x) {
                const int sxx = xmap[size_t(x - drIn.x0)];
                if (sxx < sr.x0 || sxx >= sr.x1) continue;
                const uint32_t sp = srow[sxx - ox];
                if (opt.transparency == 18 && sp == opt.transparentColor) continue;
                uint32_t& d = drow[x];
                if (opt.transparency == 19 && d != opt.transparentColor) continue;
                const uint32_t p = usePat ? patternColor(opt.pattern, x, y) : 0;
                d = rop3(rop, p, sp, d);
            }
        }
        touched.add(r);
    }
}

void drawCoverage(const Canvas& c, const ClipList& clip, int x, int y, int w, int h,
                  const uint8_t* coverage, int pitch, const CoverageRuns& runs, uint32_t color,
                  LONG mix, Touched& touched) {
    if (w <= 0 || h <= 0 || mix == FM_LEAVEALONE) return;
    const PixelRect box = intersect({x, y, x + w, y + h}, c.bounds());
    if (box.empty()) return;
    const bool overpaint = mix == FM_OVERPAINT || mix == 0;
    for (const PixelRect& cr : clip) {
        const PixelRect r = intersect(box, cr);
        if (r.empty()) continue;
        for (int yy = r.y0; yy < r.y1; ++yy) {
            // Offset so that cov can be indexed by the surface x: cov[xx] is mask column xx - x.
            const uint8_t* cov = coverage + ptrdiff_t(yy - y) * pitch - x;
            uint32_t* row = c.row(yy);
            if (overpaint) {
                const uint32_t end = runs.rowStart[size_t(yy - y) + 1];
                // The runs of a mask row lie between two neighbouring rowStart entries, so
                // rowStart needs one entry more than the mask has rows.
                for (uint32_t k = runs.rowStart[size_t(yy - y)]; k < end; ++k) {
                    const CoverageRun& run = runs.runs[k];
                    // Run positions are relative to the mask. A run wholly outside the clip gives
                    // a >= b, and neither loop executes.
                    const int a = std::max(x + run.x, r.x0);
                    const int b = std::min(x + run.x + run.length, r.x1);
                    if (run.full) {
                        for (int xx = a; xx < b; ++xx) row[xx] = color;
                    } else {
                        for (int xx = a; xx < b; ++xx)
                            row[xx] = blendPixel(color, row[xx], cov[xx]);
                    }
                }
            } else {
                // These mixes work on bits and cannot be applied in part, so coverage is cut to
                // yes or no at 128 and the runs are not used.
                for (int xx = r.x0; xx < r.x1; ++xx)
                    if (cov[xx] >= 128) row[xx] = mixPixel(mix, color, row[xx]);
            }
        }
        touched.add(r);
    }
}

}  // namespace os2::gpi

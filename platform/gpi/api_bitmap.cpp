// Bitmaps and block transfers.
#include "dos/resources.h"
#include "gpi/bitmap_io.h"
#include "gpi/gpi_error.h"
#include "gpi/pattern.h"
#include "gpi/ps.h"

#include <os2/pmgpi.h>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace os2::gpi {
namespace {

// Creates, loads and queries bitmaps, copies their bits to and from caller buffers, and moves
// blocks of pixels between canvases. The block calls share one path: validBlitArgs checks the
// points and the raster operation, the canvases are locked, transfer converts the corners to pixel
// rectangles, and blit or stretchBlit does the work. Spaces are locked before canvases, and where
// a call publishes the touched area itself it does so after the canvas locks are released. A
// bitmap's selectedInto field ties it to one memory space and is guarded by the mutex of the
// Objects table.
bool ropUsesSource(LONG rop) {
    const unsigned r = unsigned(rop) & 0xFF;
    // The operation is a truth table whose bit number is pattern 4, source 2 and destination 1.
    // Shifting by two lines up the entries that differ in the source alone; if the halves match,
    // the source has no effect. For 0xCC they are 0x33 and 0, so it is used; for 0xF0 both are
    // 0x30, so it is not.
    return ((r >> 2) & 0x33) != (r & 0x33);
}

// Locks up to two mutexes, once each, deadlock-free.
class DualLock {
public:
    // std::lock takes the pair without deadlock even if another thread wants the same two in the
    // opposite order. When both pointers name one mutex it must be locked once, as a std::mutex
    // cannot be taken twice by its owner.
    DualLock(std::mutex* a, std::mutex* b) {
        if (a && b && a != b) {
            std::lock(*a, *b);
            a_ = a;
            b_ = b;
        } else if (a || b) {
            // With a single mutex, whichever pointer is set goes into a_ and b_ stays null. Two
            // null pointers lock nothing.
            a_ = a ? a : b;
            a_->lock();
        }
    }
    ~DualLock() {
        if (b_) b_->unlock();
        if (a_) a_->unlock();
    }
    // A copy would unlock the same mutexes a second time.
    DualLock(const DualLock&) = delete;
    DualLock& operator=(const DualLock&) = delete;

private:
    std::mutex* a_ = nullptr;
    std::mutex* b_ = nullptr;
};

// Gathers what a transfer needs from the target's attributes: the fill pattern, the operation, and
// a transparent colour if the background mix asks for one.
BlitOptions blitOptions(PresentationSpace& target, const Canvas& c, LONG rop) {
    BlitOptions o;
    o.rop = rop;
    o.pattern = areaPaint(target, c);
    const LONG bm = target.backMix;
    // The colour to leave out is the target's background colour. With other background mixes the
    // transparency fields keep their defaults.
    if (bm == BM_SRCTRANSPARENT || bm == BM_DESTTRANSPARENT) {
        o.transparency = int(bm);
        o.transparentColor = background(target);
    }
    return o;
}

// Pixel rectangle of a PS rectangle given by its lower-left (included)
// and upper-right (excluded) corners, normalised; reports flips.
PixelRect pixelRect(const PresentationSpace& ps, const Canvas& c, POINTL a, POINTL b, bool& flipX,
                    bool& flipY) {
    // The flips are recorded before the corners are sorted, since the order is lost afterwards.
    flipX = a.x > b.x;
    flipY = a.y > b.y;
    const LONG x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x);
    const LONG y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
    const int ox = int(ps.origin.x), oy = int(ps.origin.y);
    // On a canvas 100 high with origin (0, 0), corners (10, 20) and (30, 50) give columns 10 to 30
    // and rows 50 to 80. The right and bottom edges are excluded, so the size is 20 by 30.
    return {int(ox + x0), c.height - int(oy + y1), int(ox + x1), c.height - int(oy + y0)};
}

// The transfer of a source canvas (or none) into a target PS.
LONG transfer(PresentationSpace& target, const Canvas* src, const PresentationSpace* srcPS,
              LONG count, const POINTL* pts, LONG rop, Touched& touched, const Canvas& dst,
              const ClipList& clip) {
    bool fx = false, fy = false;
    const PixelRect dr = pixelRect(target, dst, pts[0], pts[1], fx, fy);
    const BlitOptions opt = blitOptions(target, dst, rop);
    // Without a source the operation works on the pattern and the destination alone.
    if (!src) {
        blit(dst, clip, dr, nullptr, 0, 0, opt, touched);
        return GPI_OK;
    }
    // A bare bitmap or a block of bits has no space around it, so its origin is (0, 0).
    const int sox = srcPS ? int(srcPS->origin.x) : 0, soy = srcPS ? int(srcPS->origin.y) : 0;
    // Three points give the source's lower-left corner alone; its size is that of the target, so
    // nothing is scaled.
    if (count == 3) {
        const int w = dr.x1 - dr.x0, h = dr.y1 - dr.y0;
        const int sx = sox + int(pts[2].x);
        // Finds the top row from the bottom corner. With a source 50 high, y 10 and a block 20
        // high, the top row is 50 - (10 + 20) = 20.
        const int sy = src->height - (soy + int(pts[2].y) + h);
        // The plain copy cannot mirror, so a target with swapped corners goes through stretchBlit
        // at equal size.
        if (!fx && !fy) {
            blit(dst, clip, dr, src, sx, sy, opt, touched);
        } else {
            stretchBlit(dst, clip, dr, *src, {sx, sy, sx + w, sy + h}, fx, fy, opt, touched);
        }
        return GPI_OK;
    }
    bool sfx = false, sfy = false;
    const PixelRect sr = srcPS ? pixelRect(*srcPS, *src, pts[2], pts[3], sfx, sfy)
                               : PixelRect{int(std::min(pts[2].x, pts[3].x)),
                                           src->height - int(std::max(pts[2].y, pts[3].y)),
                                           int(std::max(pts[2].x, pts[3].x)),
                                           src->height - int(std::min(pts[2].y, pts[3].y))};
    // pixelRect needs a space to work with, so for a bare source the rectangle above and the flips
    // here are worked out by hand, by the same rules.
    if (!srcPS) {
        sfx = pts[2].x > pts[3].x;
        sfy = pts[2].y > pts[3].y;
    }
    // Equal sizes and equal directions need no scaling. If both rectangles are flipped on an axis
    // the flips cancel out, which is why stretchBlit is given fx != sfx and fy != sfy.
    if (sr.x1 - sr.x0 == dr.x1 - dr.x0 && sr.y1 - sr.y0 == dr.y1 - dr.y0 && fx == sfx && fy == sfy)
        blit(dst, clip, dr, src, sr.x0, sr.y0, opt, touched);
    else
        stretchBlit(dst, clip, dr, *src, sr, fx != sfx, fy != sfy, opt, touched);
    return GPI_OK;
}

// Reports the error itself, so callers just return. The upper limit of four points also bounds the
// copy into the four-element array in GpiWCBitBlt.
bool validBlitArgs(LONG count, const POINTL* pts, LONG rop) {
    if (!pts || count < 2 || count > 4) {
        reportError(err::kParameterOutOfRange);
        return false;
    }
    if (rop < 0 || rop > 0xFF) {
        reportError(err::kInvalidRop);
        return false;
    }
    // An operation that reads the source needs at least a third point to say where the source
    // lies.
    if (ropUsesSource(rop) && count < 3) {
        reportError(err::kParameterOutOfRange);
        return false;
    }
    return true;
}

// Scales a decoded image to the wanted size by picking the nearest earlier pixel. A width or
// height of 0 or less keeps the image's own.
std::shared_ptr<Bitmap> makeBitmap(const Image& img, LONG cx, LONG cy) {
    const int w = cx > 0 ? int(cx) : img.width, h = cy > 0 ? int(cy) : img.height;
    auto bm = std::make_shared<Bitmap>(w, h, img.bitCount, 1);
    for (int y = 0; y < h; ++y) {
        // For 10 rows stretched to 20, row 15 reads row 7 and the last row, 19, reads row 9, so
        // the index stays inside the image. The product is formed in 64 bits so that large sizes
        // do not overflow.
        const int sy = int((int64_t(y) * img.height) / h);
        for (int x = 0; x < w; ++x) {
            const int sx = int((int64_t(x) * img.width) / w);
            bm->pixels[size_t(y) * size_t(w) + size_t(x)] =
                img.pixels[size_t(sy) * size_t(img.width) + size_t(sx)];
        }
    }
    return bm;
}

}  // namespace
}  // namespace os2::gpi

using namespace os2::gpi;

extern "C" {

HBITMAP GpiCreateBitmap(HPS hps, PBITMAPINFOHEADER2 pbmpNew, ULONG flOptions, PBYTE pbInitData,
                        PBITMAPINFO2 pbmiInfoTable) {
    if (!Objects::get().find<PresentationSpace>(hps)) {
        reportError(err::kInvalidHps);
        return GPI_ERROR;
    }
    // pbmpNew is a header only: no colour table may be read after it.
    std::optional<BitsFormat> f = parseBitsFormat(pbmpNew, PaletteFrom::Standard);
    // Sizes are limited before the pixels are allocated. At the limit a bitmap has 268,435,456
    // pixels of four bytes, which is already 1 GiB.
    if (!f || f->width > 16384 || f->height > 16384) {
        reportError(err::kInvalidBitmapFormat);
        return GPI_ERROR;
    }
    auto bm = std::make_shared<Bitmap>(f->width, f->height, f->bitCount, 1);
    // Both the flag and the data are needed; with either one absent the bitmap keeps the contents
    // its constructor gave it.
    if ((flOptions & CBM_INIT) && pbInitData) {
        // Without a table the bits are read as pbmpNew describes them, in the
        // standard palette of its depth.
        std::optional<BitsFormat> src = pbmiInfoTable ? parseBitsFormat(pbmiInfoTable) : f;
        if (!src) {
            reportError(err::kInvalidBitmapFormat);
            return GPI_ERROR;
        }
        decodeScans(*src, pbInitData, 0, src->height, bm->pixels.data(), bm->width, bm->height);
    }
    return Objects::get().add(std::move(bm));
}

BOOL GpiDeleteBitmap(HBITMAP hbm) {
    std::shared_ptr<Bitmap> bm = Objects::get().find<Bitmap>(hbm);
    if (!bm) {
        reportError(err::kInvalidHbitmap);
        return FALSE;
    }
    {
        // selectedInto belongs to the table's mutex, not to the bitmap's own, because GpiSetBitmap
        // writes it under the same lock.
        std::lock_guard lock(Objects::get().mutex());
        if (bm->selectedInto) {
            reportError(err::kBitmapIsSelected);
            return FALSE;
        }
    }
    Objects::get().remove<Bitmap>(hbm);
    return TRUE;
}

// Selects a bitmap into a memory space and returns the handle that was there, so the caller can
// put it back. A zero handle takes the current bitmap out and selects none.
HBITMAP GpiSetBitmap(HPS hps, HBITMAP hbm) {
    std::shared_ptr<Bitmap> bm;
    if (hbm) {
        bm = Objects::get().find<Bitmap>(hbm);
        if (!bm) {
            reportError(err::kInvalidHbitmap);
            return HBM_ERROR;
        }
    }
    return withPS(hps, HBM_ERROR, [&](PresentationSpace& ps) -> HBITMAP {
        if (ps.kind != PresentationSpace::Kind::Memory) {
            reportError(err::kInvalidDcType);
            return HBM_ERROR;
        }
        const HBITMAP old = ps.hbitmap;
        {
            std::lock_guard lock(Objects::get().mutex());
            // A bitmap can be selected into one space at a time, but selecting it again into the
            // space that has it is allowed.
            if (bm && bm->selectedInto && bm->selectedInto != hps) {
                reportError(err::kBitmapIsSelected);
                return HBM_ERROR;
            }
            // The old bitmap is released before the new one is marked. If both are the same
            // bitmap, the other order would leave it marked as free while still in use.
            if (ps.bitmap) ps.bitmap->selectedInto = 0;
            if (bm) bm->selectedInto = hps;
        }
        ps.bitmap = bm;
        ps.hbitmap = hbm;
        // The space now draws on another canvas, perhaps of another size, so the old pixel clip no
        // longer fits.
        ps.invalidateClip();
        return old;
    });
}

// The module argument is ignored and the resource is found by type and number. A width or height
// that is not positive keeps the size stored in the resource.
HBITMAP GpiLoadBitmap(HPS hps, HMODULE, ULONG idBitmap, LONG lWidth, LONG lHeight) {
    if (!Objects::get().find<PresentationSpace>(hps)) {
        reportError(err::kInvalidHps);
        return GPI_ERROR;
    }
    const os2::dos::ResourceEntry* res = os2::dos::findResource(RT_BITMAP, idBitmap);
    if (!res) {
        reportError(err::kBitmapNotFound);
        return GPI_ERROR;
    }
    std::optional<Image> img = decodeBmpFile(res->data, res->size);
    if (!img) {
        reportError(err::kInvalidBitmapFormat);
        return GPI_ERROR;
    }
    return Objects::get().add(makeBitmap(*img, lWidth, lHeight));
}

BOOL GpiQueryBitmapInfoHeader(HBITMAP hbm, PBITMAPINFOHEADER2 pbmp) {
    std::shared_ptr<Bitmap> bm = Objects::get().find<Bitmap>(hbm);
    if (!bm || !pbmp) {
        reportError(bm ? err::kParameterOutOfRange : err::kInvalidHbitmap);
        return FALSE;
    }
    const ULONG cbFix = pbmp->cbFix;
    // The caller's cbFix says which structure it passed. The older header has 16-bit sizes and a
    // different layout, so it is filled field by field.
    if (cbFix == sizeof(BITMAPINFOHEADER)) {
        auto* old = reinterpret_cast<PBITMAPINFOHEADER>(pbmp);
        old->cx = USHORT(bm->width);
        old->cy = USHORT(bm->height);
        old->cPlanes = USHORT(bm->planes);
        old->cBitCount = USHORT(bm->bitCount);
        return TRUE;
    }
    // Sixteen bytes is the least that reaches through cBitCount: three fields of four bytes and
    // two of two.
    if (cbFix < 16 || cbFix > sizeof(BITMAPINFOHEADER2)) {
        reportError(err::kParameterOutOfRange);
        return FALSE;
    }
    BITMAPINFOHEADER2 h{};
    h.cbFix = cbFix;
    h.cx = ULONG(bm->width);
    h.cy = ULONG(bm->height);
    h.cPlanes = USHORT(bm->planes);
    h.cBitCount = USHORT(bm->bitCount);
    // Copies as much of the header as the caller said it has room for. Within that length, the
    // fields not set above are written as zero.
    std::memcpy(pbmp, &h, cbFix);
    return TRUE;
}

// Unlike GpiQueryBitmapInfoHeader, this does not read cbFix; it fills in the older header and sets
// the size itself.
BOOL GpiQueryBitmapParameters(HBITMAP hbm, PBITMAPINFOHEADER pbmp) {
    std::shared_ptr<Bitmap> bm = Objects::get().find<Bitmap>(hbm);
    if (!bm || !pbmp) {
        reportError(bm ? err::kParameterOutOfRange : err::kInvalidHbitmap);
        return FALSE;
    }
    pbmp->cbFix = sizeof(BITMAPINFOHEADER);
    pbmp->cx = USHORT(bm->width);
    pbmp->cy = USHORT(bm->height);
    pbmp->cPlanes = USHORT(bm->planes);
    pbmp->cBitCount = USHORT(bm->bitCount);
    return TRUE;
}

// Copies rows of the bitmap selected into the space to the caller's buffer, in the format pbmi
// describes, and returns the number of rows copied.
LONG GpiQueryBitmapBits(HPS hps, LONG lScanStart, LONG lScans, PBYTE pbBuffer, PBITMAPINFO2 pbmi) {
    return withPS(hps, LONG(BMB_ERROR), [&](PresentationSpace& ps) -> LONG {
        std::optional<BitsFormat> f = parseBitsFormat(pbmi);
        if (!ps.bitmap || !f || !pbBuffer || lScanStart < 0 || lScans < 0) {
            reportError(ps.bitmap ? err::kParameterOutOfRange : err::kBitmapNotFound);
            return BMB_ERROR;
        }
        Bitmap& bm = *ps.bitmap;
        std::lock_guard lock(bm.mutex);
        // Rows beyond the bitmap are dropped. With height 100 and start 90, a request for 20 rows
        // gives 10; a start of 120 gives 0.
        const LONG n = std::max<LONG>(0, std::min<LONG>(lScans, bm.height - lScanStart));
        // The rows are laid out for the bitmap's width, whatever width the caller's header states,
        // so the buffer must be large enough for that.
        f->width = bm.width;
        encodeScans(*f, bm.pixels.data(), bm.width, bm.height, int(lScanStart), int(n), pbBuffer);
        // Formats of up to 8 bits hold palette indexes, so the standard palette of that depth is
        // written to the caller's table for reading them.
        if (f->bitCount <= 8) writePalette(pbmi, standardPalette(f->bitCount));
        return n;
    });
}

LONG GpiSetBitmapBits(HPS hps, LONG lScanStart, LONG lScans, PBYTE pbBuffer, PBITMAPINFO2 pbmi) {
    return withPS(hps, LONG(BMB_ERROR), [&](PresentationSpace& ps) -> LONG {
        std::optional<BitsFormat> f = parseBitsFormat(pbmi);
        if (!ps.bitmap || !f || !pbBuffer || lScanStart < 0 || lScans < 0) {
            reportError(ps.bitmap ? err::kParameterOutOfRange : err::kBitmapNotFound);
            return BMB_ERROR;
        }
        Bitmap& bm = *ps.bitmap;
        std::lock_guard lock(bm.mutex);
        // Clamped as in GpiQueryBitmapBits, so the returned count can be lower than the one asked
        // for.
        const LONG n = std::max<LONG>(0, std::min<LONG>(lScans, bm.height - lScanStart));
        decodeScans(*f, pbBuffer, int(lScanStart), int(n), bm.pixels.data(), bm.width, bm.height);
        return n;
    });
}

LONG GpiBitBlt(HPS hpsTarget, HPS hpsSource, LONG lCount, PPOINTL aptl, LONG lRop, ULONG) {
    if (!validBlitArgs(lCount, aptl, lRop)) return GPI_ERROR;
    std::shared_ptr<PresentationSpace> target = Objects::get().find<PresentationSpace>(hpsTarget);
    if (!target) {
        reportError(err::kInvalidHps);
        return GPI_ERROR;
    }
    const bool needSource = ropUsesSource(lRop);
    std::shared_ptr<PresentationSpace> source;
    // The source handle is looked up just when the operation reads it, so a pattern fill may pass
    // any value there.
    if (needSource) {
        source = Objects::get().find<PresentationSpace>(hpsSource);
        if (!source) {
            reportError(err::kInvalidHps);
            return GPI_ERROR;
        }
    }
    std::unique_lock<std::mutex> l1, l2;
    // Two different spaces are locked together, so that two threads copying in opposite directions
    // cannot block each other. A copy within one space locks it once.
    if (source && source != target) {
        std::lock(target->mutex, source->mutex);
        l1 = std::unique_lock(target->mutex, std::adopt_lock);
        l2 = std::unique_lock(source->mutex, std::adopt_lock);
    } else {
        l1 = std::unique_lock(target->mutex);
    }
    CanvasRef t = canvasOf(*target);
    // A space with nothing to draw on makes the call succeed without effect.
    if (!t.mutex) return GPI_OK;
    CanvasRef s = source ? canvasOf(*source) : CanvasRef{};
    if (needSource && !s.mutex) return GPI_OK;  // nothing to copy from
    Touched touched;
    {
        // The two spaces may draw on the same canvas even though they differ; DualLock then takes
        // its mutex once.
        DualLock lock(t.mutex, s.mutex);
        const ClipList& clip = target->clipFor(t.canvas);
        transfer(*target, needSource ? &s.canvas : nullptr, source.get(), lCount, aptl, lRop,
                 touched, t.canvas, clip);
    }
    publishDirty(t.desktop, touched);
    return GPI_OK;
}

LONG GpiWCBitBlt(HPS hpsTarget, HBITMAP hbmSource, LONG lCount, PPOINTL aptl, LONG lRop, ULONG) {
    if (!validBlitArgs(lCount, aptl, lRop)) return GPI_ERROR;
    std::shared_ptr<Bitmap> bm = Objects::get().find<Bitmap>(hbmSource);
    if (!bm && ropUsesSource(lRop)) {
        reportError(err::kInvalidHbitmap);
        return GPI_ERROR;
    }
    // The target corners are both included here.
    POINTL pts[4];
    // Works on a copy, so the caller's points stay as they are. Below, the larger coordinate on
    // each axis goes up by one, since transfer excludes that edge: 10 to 19 becomes 10 to 20, and
    // a reversed 19 to 10 becomes 20 to 10, which keeps the flip.
    for (LONG i = 0; i < lCount; ++i) pts[i] = aptl[i];
    (pts[0].x <= pts[1].x ? pts[1].x : pts[0].x) += 1;
    (pts[0].y <= pts[1].y ? pts[1].y : pts[0].y) += 1;
    return withPS(hpsTarget, LONG(GPI_ERROR), [&](PresentationSpace& ps) -> LONG {
        CanvasRef t = canvasOf(ps);
        if (!t.mutex) return GPI_OK;
        Touched touched;
        {
            DualLock lock(t.mutex, bm ? &bm->mutex : nullptr);
            Canvas src = bm ? bm->canvas() : Canvas{};
            transfer(ps, bm ? &src : nullptr, nullptr, lCount, pts, lRop, touched, t.canvas,
                     ps.clipFor(t.canvas));
        }
        publishDirty(t.desktop, touched);
        return GPI_OK;
    });
}

LONG GpiDrawBits(HPS hps, PVOID pBits, PBITMAPINFO2 pbmi, LONG lCount, PPOINTL aptl, LONG lRop,
                 ULONG) {
    // All four points are needed here, whatever the operation, because they are read without a
    // further check.
    if (!validBlitArgs(lCount, aptl, lRop) || lCount < 4 || !pBits) {
        if (lCount < 4 || !pBits) reportError(err::kParameterOutOfRange);
        return GPI_ERROR;
    }
    std::optional<BitsFormat> f = parseBitsFormat(pbmi);
    if (!f) {
        reportError(err::kInvalidBitmapFormat);
        return GPI_ERROR;
    }
    // The bits are decoded into a private buffer before the space is entered. No other thread can
    // see it, so the source needs no lock, but it must live until transfer returns.
    std::vector<uint32_t> pixels(size_t(f->width) * size_t(f->height));
    decodeScans(*f, static_cast<const uint8_t*>(pBits), 0, f->height, pixels.data(), f->width,
                f->height);
    Canvas src{pixels.data(), f->width, f->height, f->width};
    POINTL pts[4] = {aptl[0], aptl[1], aptl[2], aptl[3]};
    (pts[0].x <= pts[1].x ? pts[1].x : pts[0].x) += 1;
    (pts[0].y <= pts[1].y ? pts[1].y : pts[0].y) += 1;
    return withPS(hps, LONG(GPI_ERROR), [&](PresentationSpace& ps) -> LONG {
        CanvasAccess ca(ps);
        if (!ca.valid()) return GPI_OK;
        return transfer(ps, &src, nullptr, 4, pts, lRop, ca.touched(), ca.canvas(), ca.clip());
    });
}

BOOL WinDrawBitmap(HPS hpsDst, HBITMAP hbm, PRECTL pwrcSrc, PPOINTL pptlDst, LONG, LONG, ULONG fl) {
    std::shared_ptr<Bitmap> bm = Objects::get().find<Bitmap>(hbm);
    if (!bm) {
        reportError(err::kInvalidHbitmap);
        return FALSE;
    }
    if (!pptlDst) {
        reportError(err::kParameterOutOfRange);
        return FALSE;
    }
    // Without a source rectangle the whole bitmap is drawn.
    RECTL src = pwrcSrc ? *pwrcSrc : RECTL{0, 0, bm->width, bm->height};
    POINTL pts[4];
    if (fl & DBM_STRETCH) {
        // With DBM_STRETCH the point argument really addresses a rectangle, and its size sets the
        // scale. Otherwise the target takes the source's size and the pixels are copied one to
        // one.
        const RECTL* dst = reinterpret_cast<const RECTL*>(pptlDst);
        pts[0] = {dst->xLeft, dst->yBottom};
        pts[1] = {dst->xRight, dst->yTop};
    } else {
        pts[0] = *pptlDst;
        pts[1] = {pptlDst->x + (src.xRight - src.xLeft), pptlDst->y + (src.yTop - src.yBottom)};
    }
    pts[2] = {src.xLeft, src.yBottom};
    pts[3] = {src.xRight, src.yTop};
    LONG rop = (fl & DBM_INVERT) ? ROP_NOTSRCCOPY : ROP_SRCCOPY;
    return withPS(hpsDst, BOOL(FALSE), [&](PresentationSpace& ps) -> BOOL {
        CanvasRef t = canvasOf(ps);
        if (!t.mutex) return TRUE;
        Touched touched;
        {
            DualLock lock(t.mutex, &bm->mutex);
            Canvas s = bm->canvas();
            if (fl & DBM_HALFTONE) {
                // Every other pel of the image, the rest left as it was.
                const LONG saved = ps.pattern;
                const LONG savedColor = ps.color, savedBack = ps.backColor;
                // The pattern serves as a mask: white gives all ones in the pels to draw, black
                // gives zeros in those to leave. The caller's attributes are put back after the
                // transfer.
                ps.pattern = PATSYM_HALFTONE;
                ps.color = CLR_WHITE;
                ps.backColor = CLR_BLACK;
                // Where the pattern is one, 0xCA yields the source and 0x3A the inverted source;
                // where it is zero, both yield the destination.
                transfer(ps, &s, nullptr, 4, pts, (fl & DBM_INVERT) ? 0x3A : 0xCA, touched,
                         t.canvas, ps.clipFor(t.canvas));
                ps.pattern = saved;
                ps.color = savedColor;
                ps.backColor = savedBack;
            } else {
                transfer(ps, &s, nullptr, 4, pts, rop, touched, t.canvas, ps.clipFor(t.canvas));
            }
        }
        publishDirty(t.desktop, touched);
        return TRUE;
    });
}

}  // extern "C"

// Presentation spaces, device contexts, bitmaps and regions, and the table
// of handles that names them.
#pragma once

#include "gpi/color.h"
#include "gpi/font_catalog.h"
#include "gpi/handle_table.h"
#include "gpi/raster.h"
#include "gpi/region.h"

#include <os2/pmgpi.h>

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace os2::gpi {

// Pixels of a bitmap, always kept as 0x00RRGGBB whatever its declared
// format; rows top-down like the desktop.
class Bitmap {
public:
    Bitmap(int width, int height, int bitCount, int planes)
        : width(width),
          height(height),
          bitCount(bitCount),
          planes(planes),
          pixels(size_t(width) * size_t(height), 0xFFFFFF) {}

    Canvas canvas() { return {pixels.data(), width, height, width}; }

    std::mutex mutex;
    const int width;
    const int height;
    const int bitCount;
    const int planes;
    std::vector<uint32_t> pixels;
    HPS selectedInto = 0;  // guarded by the object table
};

struct DeviceContext {
    LONG type = OD_MEMORY;  // OD_MEMORY, OD_INFO, or 0 for a window DC
    HWND hwnd = 0;
    HPS associated = 0;
};

struct LogicalFont {
    FATTRS attrs{};
    SelectedFont font;
};

class PresentationSpace {
public:
    enum class Kind { Window, Memory, Unbound };

    explicit PresentationSpace(Kind kind) : kind(kind) { resetAttributes(); }

    void resetAttributes();
    void invalidateClip() { clipValid = false; }
    // The effective clip in pixels of a canvas of that size.
    const ClipList& clipFor(const Canvas& c);

    // The font that text is drawn with now.
    const SelectedFont& font();
    void fontChanged() { fontValid = false; }

    std::mutex mutex;
    Kind kind;
    HPS handle = 0;
    HWND hwnd = 0;
    HDC hdc = 0;

    // Where PS point (0, 0) lies on the canvas, in PM coordinates.
    POINTL origin{0, 0};
    std::vector<RECTL> deviceClip;   // window PS: visible region, canvas PM coordinates
    std::optional<Region> userClip;  // PS coordinates; none means unlimited
    HRGN clipRegion = 0;
    ClipList clip;
    bool clipValid = false;
    int clipCanvasHeight = -1;

    std::shared_ptr<Bitmap> bitmap;  // memory PS
    HBITMAP hbitmap = 0;

    // Attributes.
    LONG color = CLR_DEFAULT;
    LONG backColor = CLR_DEFAULT;
    LONG mix = FM_DEFAULT;
    LONG backMix = BM_DEFAULT;
    LONG pattern = PATSYM_DEFAULT;
    LONG lineType = LINETYPE_DEFAULT;
    LineStyle lineStyle;
    ARCPARAMS arc{1, 1, 0, 0};
    POINTL position{0, 0};
    ColorTable colors;

    // Fonts.
    SelectedFont defaultFont;  // lcid 0: the system font or a presentation parameter's
    std::map<LONG, LogicalFont> logicalFonts;
    LONG charSet = LCID_DEFAULT;
    SIZEF charBox{};
    bool charBoxSet = false;
    SelectedFont current;
    bool fontValid = false;
};

// Locks what a PS draws into and converts its coordinates to pixels; on
// release, records the changed pixels and tells the presenter.
class CanvasAccess {
public:
    explicit CanvasAccess(PresentationSpace& ps);
    ~CanvasAccess();
    CanvasAccess(const CanvasAccess&) = delete;
    CanvasAccess& operator=(const CanvasAccess&) = delete;

    bool valid() const { return canvas_.pixels != nullptr; }
    const Canvas& canvas() const { return canvas_; }
    const ClipList& clip() const { return *clip_; }
    Touched& touched() { return touched_; }

    // Limits drawing to part of the clip (pixels), for this access only.
    void narrow(const PixelRect& r);

    int px(LONG x) const { return int(ps_.origin.x + x); }
    int py(LONG y) const { return canvas_.height - 1 - int(ps_.origin.y + y); }

private:
    PresentationSpace& ps_;
    std::unique_lock<std::mutex> lock_;
    Canvas canvas_;
    const ClipList* clip_ = nullptr;
    ClipList narrowed_;
    bool desktop_ = false;
    Touched touched_;
};

// The canvas behind a PS without locking it (for two-canvas transfers).
struct CanvasRef {
    Canvas canvas;
    std::mutex* mutex = nullptr;
    bool desktop = false;
};
CanvasRef canvasOf(PresentationSpace& ps);
void publishDirty(bool desktop, const Touched& touched);

// The handle table of every graphics object: one table per kind
// (PresentationSpace, DeviceContext, Bitmap, Region), one way to use them.
class Objects {
public:
    static Objects& get();

    template <class T>
    LHANDLE add(std::shared_ptr<T> obj) {
        if constexpr (std::is_same_v<T, PresentationSpace>)
            return ps_.add(std::move(obj), [](PresentationSpace* raw, HPS h) { raw->handle = h; });
        else
            return table<T>().add(std::move(obj));
    }
    // nullptr when h names no object of that kind.
    template <class T>
    std::shared_ptr<T> find(LHANDLE h) {
        return table<T>().find(h);
    }
    template <class T>
    void remove(LHANDLE h) {
        table<T>().remove(h);
    }

    // Rises on every removal of a space (see PinnedPS).
    uint64_t psRemovals() const { return ps_.removals(); }

    HDC windowDC(HWND hwnd);
    void releaseWindowDC(HWND hwnd);

    std::mutex& mutex() { return mutex_; }

private:
    Objects();

    template <class T>
    HandleTable<T>& table() {
        if constexpr (std::is_same_v<T, PresentationSpace>)
            return ps_;
        else if constexpr (std::is_same_v<T, DeviceContext>)
            return dc_;
        else if constexpr (std::is_same_v<T, Bitmap>)
            return bitmaps_;
        else
            return regions_;
    }

    std::mutex mutex_;
    ULONG next_ = 1;  // shared by every kind
    HandleTable<PresentationSpace> ps_;
    HandleTable<DeviceContext> dc_;
    HandleTable<Bitmap> bitmaps_;
    HandleTable<Region> regions_;
    std::unordered_map<HWND, HDC> windowDCs_;
};

void reportInvalidHps();

// A space held for one call. Each thread keeps the space it used last, while
// no space has been removed since, so that a drawing call needs neither the
// table's lock nor a count of its own; a call made during another (a nested
// one) holds its own reference.
class PinnedPS {
public:
    explicit PinnedPS(HPS hps);
    ~PinnedPS();
    PinnedPS(const PinnedPS&) = delete;
    PinnedPS& operator=(const PinnedPS&) = delete;

    PresentationSpace* get() const { return ps_; }

private:
    std::shared_ptr<PresentationSpace> own_;
    PresentationSpace* ps_ = nullptr;
    bool pinned_ = false;
};

// Runs f on the locked PS, or reports an invalid handle and returns fail.
template <class R, class F>
R withPS(HPS hps, R fail, F&& f) {
    PinnedPS pinned(hps);
    PresentationSpace* ps = pinned.get();
    if (!ps) {
        reportInvalidHps();
        return fail;
    }
    std::lock_guard lock(ps->mutex);
    return f(*ps);
}

// Attribute helpers shared by the drawing calls.
uint32_t foreground(PresentationSpace& ps);
uint32_t background(PresentationSpace& ps);
LONG foregroundMix(const PresentationSpace& ps);
LONG backgroundMix(const PresentationSpace& ps);
AreaPaint areaPaint(PresentationSpace& ps, const CanvasAccess& ca);
AreaPaint areaPaint(PresentationSpace& ps, const Canvas& c);

}  // namespace os2::gpi

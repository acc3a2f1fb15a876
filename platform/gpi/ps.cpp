// Presentation space state, canvas access, the handle table and the window
// presentation spaces of the window manager (one file, so that linking any
// graphics call brings them in).
#include "gpi/ps.h"

#include "gpi/desktop_surface.h"
#include "gpi/gpi_error.h"
#include "gpi/pattern.h"
#include "gpi/window_ps.h"

#include <string_view>

namespace os2::gpi {
namespace {

// Handle kinds live in the top byte so a handle of one kind is never
// mistaken for another.
constexpr ULONG kTagPS = 0x50000000;
constexpr ULONG kTagDC = 0x5D000000;
constexpr ULONG kTagBitmap = 0x5B000000;
constexpr ULONG kTagRegion = 0x5E000000;

}  // namespace

void reportInvalidHps() { reportError(err::kInvalidHps); }

// Origin, clip and bitmap are left alone, and a default font that was already set survives; the
// system font is loaded only when there is none.
void PresentationSpace::resetAttributes() {
    color = CLR_DEFAULT;
    backColor = CLR_DEFAULT;
    mix = FM_DEFAULT;
    backMix = BM_DEFAULT;
    pattern = PATSYM_DEFAULT;
    lineType = LINETYPE_DEFAULT;
    lineStyle = LineStyle{};
    arc = {1, 1, 0, 0};
    position = {0, 0};
    colors.reset();
    logicalFonts.clear();
    charSet = LCID_DEFAULT;
    charBoxSet = false;
    if (!defaultFont.instance) defaultFont = systemFont();
    const FontMetricsPx& m = defaultFont.instance->metrics();
    // The box is 16.16 fixed point: an em height of 13 is stored as 13 * 65536 = 851968.
    charBox = {FIXED(m.emHeight) << 16, FIXED(m.emHeight) << 16};
    fontValid = false;
}

// The result is kept until invalidateClip() or a canvas of another height, so code that changes
// origin, deviceClip or userClip must invalidate it.
const ClipList& PresentationSpace::clipFor(const Canvas& c) {
    if (clipValid && clipCanvasHeight == c.height) return clip;
    Region r;
    const RECTL whole{0, 0, c.width, c.height};
    if (kind == Kind::Window) {
        for (const RECTL& d : deviceClip) r.add(d);
        r.intersectWith(whole);
    } else {
        r.add(whole);
    }
    if (userClip) {
        // Works on a copy, because userClip stays in PS coordinates and is shifted by the current
        // origin at each rebuild.
        Region u = *userClip;
        u.offset(origin.x, origin.y);
        r.intersectWith(u);
    }
    clip.clear();
    // PM counts y upwards and the canvas rows downwards: at height 600, yBottom 100 and yTop 150
    // become rows 450 to 500.
    for (const RECTL& q : r.rects())
        clip.push_back(
            {int(q.xLeft), int(c.height - q.yTop), int(q.xRight), int(c.height - q.yBottom)});
    clipValid = true;
    clipCanvasHeight = c.height;
    return clip;
}

// An unknown charSet quietly keeps the default font. The result is cached, so a change to the
// character box, set or fonts takes effect only after fontChanged().
const SelectedFont& PresentationSpace::font() {
    if (fontValid) return current;
    current = defaultFont;
    if (charSet != LCID_DEFAULT) {
        auto it = logicalFonts.find(charSet);
        if (it != logicalFonts.end()) current = it->second.font;
    }
    if (current.outline) current = sizeOutline(current, charBox);
    if (!current.instance) current = systemFont();
    fontValid = true;
    return current;
}

// The mutex stays null for an unbound space and for a memory space without a bitmap; callers take
// that as having nothing to draw on.
CanvasRef canvasOf(PresentationSpace& ps) {
    CanvasRef r;
    if (ps.kind == PresentationSpace::Kind::Window) {
        DesktopSurface& d = desktop();
        r.canvas = {d.pixels(), d.width(), d.height(), d.stride()};
        r.mutex = &d.mutex();
        r.desktop = true;
    } else if (ps.kind == PresentationSpace::Kind::Memory && ps.bitmap) {
        r.canvas = ps.bitmap->canvas();
        r.mutex = &ps.bitmap->mutex;
    }
    return r;
}

void publishDirty(bool isDesktop, const Touched& touched) {
    if (!isDesktop || touched.box.empty()) return;
    desktop().addDirty(touched.box);
}

CanvasAccess::CanvasAccess(PresentationSpace& ps) : ps_(ps) {
    CanvasRef r = canvasOf(ps);
    // Without a canvas clip_ stays null, so clip() must not be called on such an access.
    if (!r.mutex) return;
    lock_ = std::unique_lock(*r.mutex);
    canvas_ = r.canvas;
    desktop_ = r.desktop;
    // This points into the space itself, so the space must stay locked for as long as the access
    // lives.
    clip_ = &ps.clipFor(canvas_);
}

void CanvasAccess::narrow(const PixelRect& r) {
    if (!clip_) return;
    // Collected apart from narrowed_, because clip_ may already point there after an earlier call;
    // repeated calls thus narrow further, and the space's cached clip is untouched.
    ClipList out;
    for (const PixelRect& c : *clip_) {
        const PixelRect i = intersect(c, r);
        if (!i.empty()) out.push_back(i);
    }
    narrowed_.swap(out);
    clip_ = &narrowed_;
}

CanvasAccess::~CanvasAccess() {
    // The canvas lock is let go first, so that addDirty runs without it.
    if (lock_.owns_lock()) lock_.unlock();
    publishDirty(desktop_, touched_);
}

uint32_t foreground(PresentationSpace& ps) {
    return ps.colors.resolve(ps.color, false).value_or(0x000000);
}

uint32_t background(PresentationSpace& ps) {
    return ps.colors.resolve(ps.backColor, true).value_or(0xFFFFFF);
}

LONG foregroundMix(const PresentationSpace& ps) {
    return ps.mix == FM_DEFAULT ? FM_OVERPAINT : ps.mix;
}

LONG backgroundMix(const PresentationSpace& ps) {
    return ps.backMix == BM_DEFAULT ? BM_LEAVEALONE : ps.backMix;
}

AreaPaint areaPaint(PresentationSpace& ps, const Canvas& c) {
    AreaPaint a;
    a.fg = foreground(ps);
    a.bg = background(ps);
    a.fgMix = foregroundMix(ps);
    a.bgMix = backgroundMix(ps);
    a.pattern = patternBits(ps.pattern);
    a.patternX = int(ps.origin.x);
    // Anchors the pattern to the PS origin's pixel row, so it moves with the window: height 600
    // and origin.y 100 give row 499.
    a.patternY = c.height - 1 - int(ps.origin.y);
    return a;
}

AreaPaint areaPaint(PresentationSpace& ps, const CanvasAccess& ca) {
    return areaPaint(ps, ca.canvas());
}

// ------------------------------------------------------------ handles

Objects& Objects::get() {
    static Objects* objects = new Objects;  // used until the process ends
    return *objects;
}

// All tables get the same mutex, so code holding mutex_ must call removeLocked; remove would lock
// it a second time.
Objects::Objects()
    : ps_(mutex_, next_, kTagPS),
      dc_(mutex_, next_, kTagDC),
      bitmaps_(mutex_, next_, kTagBitmap),
      regions_(mutex_, next_, kTagRegion) {}

namespace {

// The space a thread used last, and whether a call holds it now.
struct LastPS {
    // 0 while no space is kept.
    HPS handle = 0;
    uint64_t removals = 0;
    std::shared_ptr<PresentationSpace> ps;
    bool pinned = false;
};
thread_local LastPS gLastPs;

}  // namespace

// The outermost call on a thread borrows the kept space. A nested call takes its own reference
// instead, since replacing the kept one could free the space the outer call is still using.
PinnedPS::PinnedPS(HPS hps) {
    LastPS& last = gLastPs;
    if (last.pinned) {
        own_ = Objects::get().find<PresentationSpace>(hps);
        ps_ = own_.get();
        return;
    }
    // read before the lookup: a removal after it makes the next call look again
    const uint64_t removals = Objects::get().psRemovals();
    // Any removal, even of another space, forces a fresh lookup. A failed lookup stores handle 0,
    // so the next call searches again.
    if (!hps || last.handle != hps || last.removals != removals) {
        last.ps = Objects::get().find<PresentationSpace>(hps);
        last.handle = last.ps ? hps : 0;
        last.removals = removals;
    }
    last.pinned = true;
    pinned_ = true;
    ps_ = last.ps.get();
}

PinnedPS::~PinnedPS() {
    // Only the pin is dropped; the reference stays, so a removed space can live on until this
    // thread's next outermost lookup.
    if (pinned_) gLastPs.pinned = false;
}

HDC Objects::windowDC(HWND hwnd) {
    {
        std::lock_guard lock(mutex_);
        auto it = windowDCs_.find(hwnd);
        if (it != windowDCs_.end()) return it->second;
    }
    auto dc = std::make_shared<DeviceContext>();
    dc->type = 0;
    dc->hwnd = hwnd;
    // add takes mutex_ itself, so it must run between the two locked parts. If two threads both
    // get here, the later emplace fails, and that thread removes its own DC and returns the first
    // one's handle.
    const HDC h = add(dc);
    std::lock_guard lock(mutex_);
    auto [it, inserted] = windowDCs_.emplace(hwnd, h);
    if (!inserted) dc_.removeLocked(h);  // another thread was first
    return it->second;
}

void Objects::releaseWindowDC(HWND hwnd) {
    std::lock_guard lock(mutex_);
    auto it = windowDCs_.find(hwnd);
    if (it == windowDCs_.end()) return;
    dc_.removeLocked(it->second);
    windowDCs_.erase(it);
}

// ------------------------------------------ window spaces for the window manager
namespace {

void applyTarget(PresentationSpace& ps, const WindowTarget& t) {
    ps.hwnd = t.hwnd;
    ps.origin = t.origin;
    ps.deviceClip = t.clip;
    // The cached clip was built from the old origin and visible region.
    ps.invalidateClip();
}

}  // namespace

HPS createWindowPS(const WindowTarget& target) {
    auto ps = std::make_shared<PresentationSpace>(PresentationSpace::Kind::Window);
    applyTarget(*ps, target);
    return Objects::get().add(std::move(ps));
}

void retargetWindowPS(HPS hps, const WindowTarget& target) {
    // The 0 is only a filler result; an invalid handle is reported by withPS.
    withPS(hps, 0, [&](PresentationSpace& ps) {
        applyTarget(ps, target);
        return 0;
    });
}

void destroyWindowPS(HPS hps) {
    // This reference keeps the space and its mutex alive through the wait and the removal. An
    // unknown handle is ignored without a report.
    std::shared_ptr<PresentationSpace> ps = Objects::get().find<PresentationSpace>(hps);
    if (!ps) return;
    {
        std::lock_guard lock(ps->mutex);  // waits for a drawing call in progress
    }
    Objects::get().remove<PresentationSpace>(hps);
}

HWND windowOfPS(HPS hps) {
    return withPS(hps, HWND(0), [](PresentationSpace& ps) { return ps.hwnd; });
}

BOOL setPSFontFromName(HPS hps, PCSZ fontNameSize) {
    if (!fontNameSize) return FALSE;
    SelectedFont f;
    // The name is parsed before the space is locked; a null or unusable name gives FALSE and
    // changes nothing.
    if (!fontFromName(std::string_view(fontNameSize), f)) return FALSE;
    return withPS(hps, BOOL(FALSE), [&](PresentationSpace& ps) {
        ps.defaultFont = f;
        // An outline font is sized by the character box, so the box must follow the new em height
        // or font() would scale it to the old one.
        if (f.outline) {
            const FontMetricsPx& m = f.instance->metrics();
            ps.charBox = {FIXED(m.emHeight) << 16, FIXED(m.emHeight) << 16};
        }
        ps.fontChanged();
        return BOOL(TRUE);
    });
}

SIZEL systemCharBox() { return {8, 16}; }

HDC windowDC(HWND hwnd) { return Objects::get().windowDC(hwnd); }

void releaseWindowDC(HWND hwnd) { Objects::get().releaseWindowDC(hwnd); }

}  // namespace os2::gpi

// Handles of graphics objects: distinct for every object of every kind, never
// given again, and refused with the kind's error once the object is gone,
// also by the drawing calls on a presentation space destroyed after use.
#include "gpi/gpi_error.h"
#include "gpi_test_util.h"

#include <functional>
#include <optional>
#include <set>
#include <vector>

namespace {

namespace err = os2::gpi::err;

// Lives at namespace scope because the error sink is a plain function pointer, so the callback
// cannot capture a local. Zero stands for "nothing reported yet", which is why the tests clear it
// before a call whose error they check.
ULONG gLastError = 0;

// Catches the errors the graphics calls report while it lives.
class ErrorCatcher {
public:
    // Clears the last code before installing the sink, so an error left by an earlier test cannot
    // satisfy a check in this one.
    ErrorCatcher() {
        gLastError = 0;
        os2::gpi::setErrorSink([](ULONG e) { gLastError = e; });
    }
    // Sets the sink to null instead of restoring an earlier one, so catchers must not nest: the
    // end of the inner one would silence the outer one as well.
    ~ErrorCatcher() { os2::gpi::setErrorSink(nullptr); }
    // A copy's destructor would remove the sink while the original still counts on it.
    ErrorCatcher(const ErrorCatcher&) = delete;
    ErrorCatcher& operator=(const ErrorCatcher&) = delete;
};

// A drawable memory space: its device context, the space and its bitmap.
struct MemorySpace {
    // The order matters: the space is associated with the device context, the bitmap is created
    // through the space, and selecting it gives the drawing calls their pixels. At 16 x 16 it
    // holds the points used by drawCalls(), which reach (8, 8).
    MemorySpace() {
        hdc = DevOpenDC(0, OD_MEMORY, "*", 0, nullptr, 0);
        SIZEL size{0, 0};
        hps = GpiCreatePS(0, hdc, &size, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
        BITMAPINFOHEADER2 bih{};
        bih.cbFix = sizeof bih;
        bih.cx = 16;
        bih.cy = 16;
        bih.cPlanes = 1;
        bih.cBitCount = 24;
        hbm = GpiCreateBitmap(hps, &bih, 0, nullptr, nullptr);
        GpiSetBitmap(hps, hbm);
    }
    // Undoes the constructor: the bitmap is deselected first, then the space goes before the
    // device context it is associated with, and the bitmap is deleted last. This is a method and
    // not a destructor because the test destroys the space halfway through; call it once per
    // object.
    void destroy() {
        GpiSetBitmap(hps, 0);
        GpiDestroyPS(hps);
        DevCloseDC(hdc);
        GpiDeleteBitmap(hbm);
    }
    HDC hdc = 0;
    HPS hps = 0;
    HBITMAP hbm = 0;
};

// A drawing call on hps; true when it succeeded.
struct DrawCall {
    const char* name;
    std::function<bool(HPS)> call;
};

// The list is built on first use and shared, so the same calls run before and after the
// destruction. Each lambda turns its function's own failure value (FALSE, CLR_ERROR or GPI_ERROR)
// into a plain bool.
const std::vector<DrawCall>& drawCalls() {
    static const std::vector<DrawCall> calls = {
        {"GpiSetColor", [](HPS h) { return GpiSetColor(h, CLR_RED) != FALSE; }},
        {"GpiQueryColor", [](HPS h) { return GpiQueryColor(h) != CLR_ERROR; }},
        {"GpiMove",
         [](HPS h) {
             POINTL p{1, 1};
             return GpiMove(h, &p) != FALSE;
         }},
        {"GpiLine",
         [](HPS h) {
             POINTL p{8, 8};
             return GpiLine(h, &p) != GPI_ERROR;
         }},
        {"GpiBox",
         [](HPS h) {
             POINTL p{4, 4};
             return GpiBox(h, DRO_FILL, &p, 0, 0) != GPI_ERROR;
         }},
        {"GpiSetPel",
         [](HPS h) {
             POINTL p{2, 2};
             return GpiSetPel(h, &p) != GPI_ERROR;
         }},
        {"GpiCharStringAt",
         [](HPS h) {
             POINTL p{0, 0};
             return GpiCharStringAt(h, &p, 2, "Kx") != GPI_ERROR;
         }},
        {"GpiBitBlt",
         [](HPS h) {
             // Copies the 4 x 4 block at (8, 8) to (0, 0). The two blocks do not overlap and both
             // fit the 16 x 16 bitmap. The space is source and target at once, so after the
             // destruction both handles are stale.
             POINTL pts[3] = {{0, 0}, {4, 4}, {8, 8}};
             return GpiBitBlt(h, h, 3, pts, ROP_SRCCOPY, BBO_IGNORE) != GPI_ERROR;
         }},
        {"GpiErase", [](HPS h) { return GpiErase(h) != FALSE; }},
        {"WinFillRect",
         [](HPS h) {
             RECTL r{0, 0, 4, 4};
             return WinFillRect(h, &r, CLR_BLUE) != FALSE;
         }},
    };
    return calls;
}

// Every call works on the space, and after it is destroyed fails with
// PMERR_INVALID_HPS; the space made next has a handle of its own.
void expectRefusedAfterDestroy(HPS hps, const std::function<void()>& destroy,
                               const std::function<HPS()>& makeAnother) {
    ErrorCatcher errors;
    // Shows that each call can succeed on this space, so a later failure comes from the
    // destruction and not from bad arguments.
    for (const DrawCall& c : drawCalls()) EXPECT_TRUE(c.call(hps)) << c.name << " before";
    destroy();
    // Made before the stale calls on purpose: had it received the old number, those calls would
    // reach a live space and succeed.
    const HPS another = makeAnother();
    ASSERT_NE(another, 0u);
    EXPECT_NE(another, hps);
    for (const DrawCall& c : drawCalls()) {
        // Reset for each call, or the code left by the previous one would hide a call that fails
        // without reporting.
        gLastError = 0;
        EXPECT_FALSE(c.call(hps)) << c.name << " after";
        EXPECT_EQ(gLastError, err::kInvalidHps) << c.name;
    }
    // The refused calls must not have harmed the live space.
    EXPECT_TRUE(GpiSetColor(another, CLR_RED));
}

TEST(HandleTable, DrawingWithADestroyedMemorySpaceFails) {
    MemorySpace a;
    // Starts empty because the second space has to be created after the first is gone; emplace()
    // builds it inside the helper's callback.
    std::optional<MemorySpace> b;
    expectRefusedAfterDestroy(
        a.hps, [&] { a.destroy(); }, [&] { return b.emplace().hps; });
    if (b) b->destroy();
}

TEST(HandleTable, DrawingWithADestroyedWindowSpaceFails) {
    os2::gpi::WindowTarget t;
    t.hwnd = 0x1234;
    // The clip's corner is also the origin, so window points 0 to 29 are visible each way; window
    // point (8, 8) is desktop point (18, 18).
    t.origin = {10, 10};
    t.clip = {{10, 10, 40, 40}};
    const HPS win = os2::gpi::createWindowPS(t);
    HPS other = 0;
    expectRefusedAfterDestroy(
        win, [&] { os2::gpi::destroyWindowPS(win); },
        [&] { return other = os2::gpi::createWindowPS(t); });
    os2::gpi::destroyWindowPS(other);
}

// One kind of object: how one is made, destroyed and used, and the error a
// call with a handle of a gone one reports.
struct Kind {
    const char* name;
    // Receives the owner space, which some kinds need to create their object and others ignore.
    // The common LHANDLE type lets one set compare handles across kinds.
    std::function<LHANDLE(HPS)> make;
    std::function<bool(HPS, LHANDLE)> destroy;
    std::function<bool(HPS, LHANDLE)> use;
    ULONG error;
};

TEST(HandleTable, HandlesAreDistinctNeverReusedAndInvalidAfterDestroy) {
    const Kind kinds[] = {
        {"presentation space",
         [](HPS) {
             SIZEL size{0, 0};
             return LHANDLE(GpiCreatePS(0, 0, &size, PU_PELS));
         },
         [](HPS, LHANDLE h) { return GpiDestroyPS(h) != FALSE; },
         [](HPS, LHANDLE h) { return GpiSetColor(h, CLR_RED) != FALSE; }, err::kInvalidHps},
        {"device context", [](HPS) { return LHANDLE(DevOpenDC(0, OD_MEMORY, "*", 0, nullptr, 0)); },
         [](HPS, LHANDLE h) { return DevCloseDC(h) == DEV_OK; },
         [](HPS, LHANDLE h) {
             LONG v = 0;
             return DevQueryCaps(h, CAPS_FAMILY, 1, &v) != FALSE;
         },
         err::kInvalidHdc},
        {"bitmap",
         [](HPS hps) {
             BITMAPINFOHEADER2 bih{};
             bih.cbFix = sizeof bih;
             bih.cx = 4;
             bih.cy = 4;
             bih.cPlanes = 1;
             bih.cBitCount = 24;
             return LHANDLE(GpiCreateBitmap(hps, &bih, 0, nullptr, nullptr));
         },
         [](HPS, LHANDLE h) { return GpiDeleteBitmap(h) != FALSE; },
         [](HPS, LHANDLE h) {
             BITMAPINFOHEADER2 bih{};
             bih.cbFix = sizeof bih;
             return GpiQueryBitmapInfoHeader(h, &bih) != FALSE;
         },
         err::kInvalidHbitmap},
        {"region",
         [](HPS hps) {
             RECTL r{0, 0, 4, 4};
             return LHANDLE(GpiCreateRegion(hps, 1, &r));
         },
         [](HPS hps, LHANDLE h) { return GpiDestroyRegion(hps, h) != FALSE; },
         [](HPS hps, LHANDLE h) {
             RECTL box{};
             return GpiQueryRegionBox(hps, h, &box) != RGN_ERROR;
         },
         err::kInvalidHrgn},
    };
    SIZEL size{0, 0};
    const HPS owner = GpiCreatePS(0, 0, &size, PU_PELS);
    ASSERT_NE(owner, 0u);
    ErrorCatcher errors;
    // Seeded with the owner's handle and never shrunk, so it also remembers handles of destroyed
    // objects. After four kinds with four objects each it holds 1 + 4 * 4 = 17 handles if none
    // repeats.
    std::set<LHANDLE> given{owner};
    for (const Kind& k : kinds) {
        std::vector<LHANDLE> alive;
        for (int i = 0; i < 3; ++i) {
            const LHANDLE h = k.make(owner);
            ASSERT_NE(h, 0u) << k.name;
            // insert() reports false when the number was given before, to this kind or another.
            EXPECT_TRUE(given.insert(h).second) << k.name << ": handle " << h << " given twice";
            EXPECT_TRUE(k.use(owner, h)) << k.name;
            alive.push_back(h);
        }
        const LHANDLE gone = alive.front();
        ASSERT_TRUE(k.destroy(owner, gone)) << k.name;
        gLastError = 0;
        EXPECT_FALSE(k.use(owner, gone)) << k.name;
        EXPECT_EQ(gLastError, k.error) << k.name;
        gLastError = 0;
        // A second destroy must fail with the same error as a use, not succeed quietly.
        EXPECT_FALSE(k.destroy(owner, gone)) << k.name << " destroyed twice";
        EXPECT_EQ(gLastError, k.error) << k.name;
        // The next object does not get the gone one's number back.
        const LHANDLE next = k.make(owner);
        EXPECT_TRUE(given.insert(next).second) << k.name << ": handle " << next << " given twice";
        alive.push_back(next);
        // Starts at 1 because alive[0] is the handle already destroyed. The remaining two and the
        // replacement must still work, which shows that the destruction touched only its own
        // object.
        for (size_t i = 1; i < alive.size(); ++i) {
            EXPECT_TRUE(k.use(owner, alive[i])) << k.name;
            EXPECT_TRUE(k.destroy(owner, alive[i])) << k.name;
        }
    }
    // Goes last, as the bitmaps and regions are created through it and the regions destroyed
    // through it.
    GpiDestroyPS(owner);
}

}  // namespace

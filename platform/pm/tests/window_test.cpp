// Windows, classes, words, text, presentation parameters and errors.
#include "pm_test_util.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace pmtest;

namespace {

// Filled from the return value of WinSubclassWindow. Until that assignment it is null, so no
// WM_USER or other message may reach subclassProc before the test has stored it.
PFNWP gOldProc = nullptr;
int gSubclassSeen = 0;

// Forwards each message to gOldProc and hands its result back untouched. Only WM_USER is altered
// on the way: it is counted and its mp1 doubled, so a number that arrives doubled proves the
// message passed through here first.
MRESULT EXPENTRY subclassProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_USER) {
        ++gSubclassSeen;
        return gOldProc(hwnd, msg, MPFROMLONG(LONGFROMMP(mp1) * 2), mp2);
    }
    return gOldProc(hwnd, msg, mp1, mp2);
}

// A refused creation returns 0 to the caller, so the procedure has to note the handle itself for
// the test to ask about that window later.
HWND gRefused = 0;

// Refuses creation by answering WM_CREATE with TRUE. It writes to the log directly because its
// class does not use recordingProc, and without those entries the test could not count WM_CREATE
// and WM_DESTROY.
MRESULT EXPENTRY refusingProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    Log::get().add(Entry{hwnd, msg, mp1, mp2, std::this_thread::get_id()});
    gRefused = hwnd;
    if (msg == WM_CREATE) return MRFROMSHORT(TRUE);
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// Answers text queries with a fixed string instead of the stored text. WPM_TEXT and WPM_CCHTEXT
// are tested separately, as a query may ask for the length alone.
MRESULT EXPENTRY overridingTextProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_QUERYWINDOWPARAMS) {
        auto* wp = static_cast<PWNDPARAMS>(mp1);
        // The copy must come before the next line: cchText is the room in the buffer on the way in
        // and the length of the text, 16 characters, on the way out.
        if (wp->fsStatus & WPM_TEXT) std::strncpy(wp->pszText, "from the control", wp->cchText);
        if (wp->fsStatus & WPM_CCHTEXT) wp->cchText = 16;
        return MRFROMSHORT(TRUE);
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace

// Hit testing and the QW_ relations read the same sibling order but differ on invisible windows:
// WinWindowFromPoint skips them, WinQueryWindow counts them. Each window has its own id so that
// the lookups by id below are unambiguous.
TEST(Windows, ZOrderAndWindowFromPoint) {
    PmThread pm;
    HWND parent = makeWindow(HWND_DESKTOP, 0, 0, 200, 200);
    HWND first = makeWindow(parent, 10, 10, 100, 100, WS_VISIBLE, 1);
    HWND second = makeWindow(parent, 50, 50, 100, 100, WS_VISIBLE, 2);
    HWND hidden = makeWindow(parent, 0, 0, 200, 200, 0, 3);
    HWND grandchild = makeWindow(second, 0, 0, 20, 20, WS_VISIBLE, 4);
    // In the parent's coordinates the point lies in first (10 to 110), second (50 to 150), hidden,
    // and the grandchild, which starts at second's corner and covers 50 to 70. FALSE stops at the
    // direct child, TRUE descends to the grandchild.
    POINTL overlap{60, 60};
    EXPECT_EQ(WinWindowFromPoint(parent, &overlap, FALSE), second) << "created later, on top";
    EXPECT_EQ(WinWindowFromPoint(parent, &overlap, TRUE), grandchild);
    EXPECT_EQ(WinQueryWindow(parent, QW_TOP), hidden);
    // Only SWP_ZORDER is given, so the zero position and size are ignored. The order from the top
    // becomes first, hidden, second.
    ASSERT_TRUE(WinSetWindowPos(first, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER));
    EXPECT_EQ(WinWindowFromPoint(parent, &overlap, FALSE), first);
    EXPECT_EQ(WinQueryWindow(parent, QW_TOP), first);
    EXPECT_EQ(WinQueryWindow(first, QW_NEXT), hidden);
    // A window handle in place of HWND_TOP means directly behind that window. The order is now
    // hidden, second, first.
    ASSERT_TRUE(WinSetWindowPos(first, second, 0, 0, 0, 0, SWP_ZORDER));
    EXPECT_EQ(WinQueryWindow(second, QW_NEXT), first);
    EXPECT_EQ(WinQueryWindow(first, QW_PREV), second);
    EXPECT_EQ(WinQueryWindow(parent, QW_BOTTOM), first);
    // Outside both visible children but still inside hidden, which covers the whole parent. Since
    // hidden is not hit, the search falls back to the parent itself.
    POINTL onlyParent{190, 5};
    EXPECT_EQ(WinWindowFromPoint(parent, &onlyParent, TRUE), parent);
    POINTL outside{500, 500};
    EXPECT_EQ(WinWindowFromPoint(parent, &outside, TRUE), HWND(0));
    EXPECT_EQ(WinWindowFromID(parent, 2), second);
    EXPECT_EQ(WinWindowFromID(parent, 4), HWND(0)) << "only direct children";
    EXPECT_EQ(WinQueryWindow(grandchild, QW_PARENT), second);
    EXPECT_EQ(WinQueryWindow(parent, QW_PARENT), HWND_DESKTOP);
    EXPECT_TRUE(WinIsChild(grandchild, parent));
    EXPECT_FALSE(WinIsChild(parent, grandchild));
}

TEST(Windows, SubclassChainsToTheOldProcedure) {
    PmThread pm;
    HWND w = makeWindow(HWND_OBJECT, 0, 0, 1, 1, 0);
    LONG seenByOld = 0;
    gSubclassSeen = 0;
    // The handler sits behind recordingProc, at the end of the chain, so seenByOld holds mp1 as
    // subclassProc passed it on, not as it was sent.
    Log::get().setHandler(w, [&](HWND, ULONG msg, MPARAM mp1, MPARAM) -> std::optional<MRESULT> {
        if (msg != WM_USER) return std::nullopt;
        seenByOld = LONG(LONGFROMMP(mp1));
        return MRFROMLONG(5);
    });
    gOldProc = WinSubclassWindow(w, subclassProc);
    EXPECT_EQ(gOldProc, &recordingProc);
    EXPECT_EQ(WinQueryWindowPtr(w, QWP_PFNWP), reinterpret_cast<PVOID>(&subclassProc));
    // 21 is sent, subclassProc doubles it to 42, the handler stores that and answers 5, and the 5
    // comes back through both procedures.
    EXPECT_EQ(LONGFROMMR(WinSendMsg(w, WM_USER, MPFROMLONG(21), nullptr)), 5u);
    EXPECT_EQ(gSubclassSeen, 1);
    EXPECT_EQ(seenByOld, 42);
    // Putting the old procedure back returns the one being replaced, which shows that the subclass
    // was still in force until now.
    EXPECT_EQ(WinSubclassWindow(w, gOldProc), &subclassProc);
}

TEST(Windows, WindowWordsHoldNumbersAndPointers) {
    PmThread pm;
    HWND w = makeWindow(HWND_OBJECT, 0, 0, 1, 1, 0, 77);  // class has 16 bytes
    int object = 0;
    // The two pointers are stored only four bytes apart, yet both must read back whole: setting
    // the one at 4 may not disturb the one at QWL_USER.
    EXPECT_TRUE(WinSetWindowPtr(w, QWL_USER, &object));
    EXPECT_TRUE(WinSetWindowPtr(w, 4, &pm));
    EXPECT_EQ(WinQueryWindowPtr(w, QWL_USER), &object);
    EXPECT_EQ(WinQueryWindowPtr(w, 4), &pm);
    EXPECT_TRUE(WinSetWindowULong(w, 8, 0xDEADBEEF));
    EXPECT_EQ(WinQueryWindowULong(w, 8), 0xDEADBEEFu);
    // Offset 10 is the upper half of the ULONG at 8, because the low half is stored first: 0xBEEF
    // at 8, 0xDEAD at 10.
    EXPECT_EQ(WinQueryWindowUShort(w, 10), 0xDEADu);
    // Writes just the lower half of the last ULONG. Reading 0x1234 back from all four bytes also
    // shows that the untouched half at 14 was zero from creation.
    EXPECT_TRUE(WinSetWindowUShort(w, 12, 0x1234));
    EXPECT_EQ(WinQueryWindowULong(w, 12), 0x1234u);
    EXPECT_EQ(WinQueryWindowUShort(w, QWS_ID), 77u);
    // The last argument is the mask of bits that may change, the one before it their new values,
    // so the other style bits stay as they were.
    EXPECT_TRUE(WinSetWindowBits(w, QWL_STYLE, WS_GROUP, WS_GROUP));
    EXPECT_TRUE(WinQueryWindowULong(w, QWL_STYLE) & WS_GROUP);
    EXPECT_EQ(WinQueryWindowULong(w, QWL_HMQ), pm.hmq);
}

TEST(Windows, TextGoesThroughWindowParams) {
    PmThread pm;
    HWND w = makeWindow(HWND_OBJECT, 0, 0, 1, 1, 0);
    ASSERT_TRUE(WinSetWindowText(w, "Hello PM"));
    char buf[64];
    EXPECT_EQ(WinQueryWindowText(w, sizeof buf, buf), 8);
    EXPECT_STREQ(buf, "Hello PM");
    // The buffer size includes the terminating zero: 4 leaves room for "Hel", and the return value
    // counts the 3 characters without it.
    EXPECT_EQ(WinQueryWindowText(w, 4, buf), 3);
    EXPECT_STREQ(buf, "Hel");
    EXPECT_EQ(WinQueryWindowTextLength(w), 8);
    ASSERT_EQ(Log::get().count(w, WM_SETWINDOWPARAMS), 1u);

    // A control answering WM_QUERYWINDOWPARAMS itself is heard.
    WinSubclassWindow(w, overridingTextProc);
    // The stored text is still "Hello PM". The different answer shows that both text queries ask
    // the window procedure and do not read the stored text directly.
    EXPECT_EQ(WinQueryWindowText(w, sizeof buf, buf), 16);
    EXPECT_STREQ(buf, "from the control");
    EXPECT_EQ(WinQueryWindowTextLength(w), 16);
}

// The text is set by sending a message, which has to run on the thread that owns the window, even
// when the sender has no queue.
TEST(Windows, TextSetFromAThreadWithoutQueue) {
    PmThread pm;
    HWND w = makeWindow(HWND_OBJECT, 0, 0, 1, 1, 0);
    std::atomic<bool> done{false};
    BOOL ok = FALSE;
    runWithWatchdog([&] {
        std::thread worker([&] {
            ok = WinSetWindowText(w, "calculating, stand by...");
            // Set only once the call has returned, so the pump below cannot stop while the worker
            // still waits for its answer.
            done = true;
        });
        // Pumping on the owning thread lets the send be delivered. Joining the worker straight
        // away would leave both threads waiting for each other.
        pm.pumpUntil([&] { return done.load(); });
        worker.join();
    });
    EXPECT_TRUE(ok);
    char buf[64];
    WinQueryWindowText(w, sizeof buf, buf);
    EXPECT_STREQ(buf, "calculating, stand by...");
    EXPECT_EQ(Log::get().of(w, WM_SETWINDOWPARAMS).at(0).thread, std::this_thread::get_id());
}

TEST(Windows, RefusedCreateLeavesNoWindowAndNoDestroy) {
    PmThread pm;
    ASSERT_TRUE(WinRegisterClass(pm.hab, "Refusing", refusingProc, 0, 0));
    // Drops entries from earlier windows, so that the counts below belong to this creation alone.
    Log::get().clear();
    HWND w = WinCreateWindow(HWND_DESKTOP, "Refusing", "", WS_VISIBLE, 0, 0, 10, 10, 0, HWND_TOP, 1,
                             nullptr, nullptr);
    EXPECT_EQ(w, HWND(0));
    EXPECT_EQ(lastError(), PMERR_WINDOW_NOT_CREATED);
    // Guards the checks that follow: with a handle of 0, the count of no WM_DESTROY would hold
    // without proving anything.
    ASSERT_NE(gRefused, HWND(0));
    EXPECT_EQ(Log::get().count(gRefused, WM_CREATE), 1u);
    EXPECT_EQ(Log::get().count(gRefused, WM_DESTROY), 0u);
    EXPECT_FALSE(WinIsWindow(pm.hab, gRefused));
    // Refusing a window leaves its class registered, with the same procedure.
    CLASSINFO ci;
    ASSERT_TRUE(WinQueryClassInfo(pm.hab, "Refusing", &ci));
    EXPECT_EQ(ci.pfnWindowProc, &refusingProc);
}

TEST(Windows, CreateSendsCreateThenSizeThenShowAndDestroyGoesParentFirst) {
    PmThread pm;
    // Only the address matters: it is passed as control data and must arrive unchanged as mp1 of
    // WM_CREATE.
    int ctl = 42;
    HWND w = WinCreateWindow(HWND_DESKTOP, kClass, "t", WS_VISIBLE, 1, 2, 30, 40, 0, HWND_TOP, 9,
                             &ctl, nullptr);
    ASSERT_NE(w, HWND(0));
    // The two messages bound a range of message numbers, and WM_SHOW lies between them, which is
    // why it appears in the result.
    auto msgs = Log::get().messages(w, WM_CREATE, WM_SIZE);
    EXPECT_EQ(msgs, (std::vector<ULONG>{WM_CREATE, WM_SIZE, WM_SHOW}));
    auto create = Log::get().of(w, WM_CREATE);
    ASSERT_EQ(create.size(), 1u);
    EXPECT_EQ(create[0].mp1, &ctl);
    // mp2 carries the new size, width in the low half and height in the high half.
    EXPECT_EQ(Log::get().of(w, WM_SIZE).at(0).mp2, MPFROM2SHORT(30, 40));
    EXPECT_EQ(LONGFROMMP(Log::get().of(w, WM_SHOW).at(0).mp1), 1u);
    HWND child = makeWindow(w, 0, 0, 5, 5);
    std::vector<HWND> order;
    // Shared by parent and child, so the order of the pushes is the order of destruction. It also
    // checks the child during both calls, including the child's own WM_DESTROY. It captures locals
    // by reference, which holds because both windows are destroyed before the test ends.
    auto rec = [&](HWND h, ULONG msg, MPARAM, MPARAM) -> std::optional<MRESULT> {
        if (msg == WM_DESTROY) {
            order.push_back(h);
            EXPECT_TRUE(WinIsWindow(pm.hab, child)) << "children still exist during WM_DESTROY";
        }
        return std::nullopt;
    };
    Log::get().setHandler(w, rec);
    Log::get().setHandler(child, rec);
    ASSERT_TRUE(WinDestroyWindow(w));
    EXPECT_EQ(order, (std::vector<HWND>{w, child}));
    EXPECT_FALSE(WinIsWindow(pm.hab, w));
    EXPECT_FALSE(WinIsWindow(pm.hab, child));
}

TEST(Windows, PresParamsInheritUnlessNoInherit) {
    PmThread pm;
    HWND parent = makeWindow(HWND_DESKTOP, 0, 0, 100, 100);
    HWND child = makeWindow(parent, 0, 0, 10, 10);
    const char font[] = "8.Helv";
    ASSERT_TRUE(WinSetPresParam(parent, PP_FONTNAMESIZE, sizeof font, (PVOID)font));
    // The parameter was set on the parent, but the child inherits it and is told of the change as
    // well.
    EXPECT_EQ(Log::get().count(child, WM_PRESPARAMCHANGED), 1u);
    char buf[32] = {};
    ULONG id = 0;
    // The result is the size in bytes with the terminating zero, 7 for "8.Helv". The value is
    // found on the parent, as the child has none of its own.
    EXPECT_EQ(WinQueryPresParam(child, PP_FONTNAMESIZE, 0, &id, sizeof buf, buf, 0), sizeof font);
    EXPECT_EQ(id, ULONG(PP_FONTNAMESIZE));
    EXPECT_STREQ(buf, "8.Helv");
    EXPECT_EQ(WinQueryPresParam(child, PP_FONTNAMESIZE, 0, &id, sizeof buf, buf, QPF_NOINHERIT),
              0u);
    LONG index = CLR_BLUE;
    ASSERT_TRUE(WinSetPresParam(child, PP_BACKGROUNDCOLORINDEX, sizeof index, &index));
    LONG rgb = 0;
    // Two ids are offered and only the second, the color index, is set. The call reports through
    // id which one it found, and QPF_ID2COLORINDEX turns the index CLR_BLUE into the RGB value
    // 0x0000FF, four bytes long.
    EXPECT_EQ(WinQueryPresParam(child, PP_BACKGROUNDCOLOR, PP_BACKGROUNDCOLORINDEX, &id, sizeof rgb,
                                &rgb, QPF_ID2COLORINDEX),
              4u);
    EXPECT_EQ(id, ULONG(PP_BACKGROUNDCOLORINDEX));
    EXPECT_EQ(rgb, 0x0000FF);
    EXPECT_TRUE(WinRemovePresParam(parent, PP_FONTNAMESIZE));
    // Nothing is left to remove the second time, so the call fails and sets an error.
    EXPECT_FALSE(WinRemovePresParam(parent, PP_FONTNAMESIZE));
    EXPECT_EQ(lastError(), PMERR_PRESPARAM_NOT_FOUND);
}

// The calls report failure in different ways (0, FALSE, a null result), so each case reduces its
// own to one bool and the loop can treat them alike.
struct ErrorCase {
    const char* name;
    std::function<bool()> call;  // true when the call reported failure
    USHORT code;
};

TEST(Errors, FailingCallsSetRealCodes) {
    PmThread pm;
    HWND w = makeWindow(HWND_OBJECT, 0, 0, 1, 1, 0);
    // A value that belongs to no window. The cases capture it and w by reference, so both must
    // outlive the vector.
    const HWND bad = 0xBAD0BAD;
    std::vector<ErrorCase> cases = {
        {"query word of bad hwnd", [&] { return WinQueryWindowULong(bad, QWL_STYLE) == 0; },
         PMERR_INVALID_HWND},
        {"send to bad hwnd", [&] { return WinSendMsg(bad, WM_USER, nullptr, nullptr) == nullptr; },
         PMERR_INVALID_HWND},
        {"destroy bad hwnd", [&] { return !WinDestroyWindow(bad); }, PMERR_INVALID_HWND},
        {"set pos of bad hwnd", [&] { return !WinSetWindowPos(bad, 0, 0, 0, 1, 1, SWP_SIZE); },
         PMERR_INVALID_HWND},
        {"begin paint bad hwnd", [&] { return WinBeginPaint(bad, 0, nullptr) == 0; },
         PMERR_INVALID_HWND},
        {"bad hmq", [&] { return !WinDestroyMsgQueue(0x7777); }, PMERR_INVALID_HMQ},
        {"bad hab", [&] { return !WinTerminate(0x7777); }, PMERR_INVALID_HAB},
        {"unknown class",
         [&] {
             return WinCreateWindow(HWND_DESKTOP, "NoSuchClass", "", 0, 0, 0, 1, 1, 0, HWND_TOP, 0,
                                    nullptr, nullptr) == 0;
         },
         PMERR_CLASS_NOT_FOUND},
        {"sys value out of range", [&] { return WinQuerySysValue(HWND_DESKTOP, -5) == 0; },
         PMERR_PARAMETER_OUT_OF_RANGE},
        {"bad relation", [&] { return WinQueryWindow(w, 99) == 0; }, PMERR_PARAMETER_OUT_OF_RANGE},
        {"word beyond the data", [&] { return WinQueryWindowULong(w, 100) == 0; },
         PMERR_INVALID_WINDOW_WORD},
        {"release unknown ps", [&] { return !WinReleasePS(0x12345); }, PMERR_INVALID_HPS_WIN},
        {"end paint of no paint", [&] { return !WinEndPaint(0x12345); }, PMERR_NOT_PAINTING},
        {"stop unknown timer", [&] { return !WinStopTimer(pm.hab, w, 55); }, PMERR_INVALID_TIMER},
    };
    for (auto& c : cases) {
        // Discards any error left by the case before, so that the code read below can only come
        // from this call.
        WinGetLastError(pm.hab);
        EXPECT_TRUE(c.call()) << c.name;
        // Read once into a variable because reading clears the error: code and severity must be
        // taken from the same value.
        ERRORID e = WinGetLastError(pm.hab);
        EXPECT_EQ(ERRORIDERROR(e), c.code) << c.name;
        EXPECT_EQ(ERRORIDSEV(e), SEVERITY_ERROR) << c.name;
        EXPECT_EQ(WinGetLastError(pm.hab), 0u) << c.name << ": reading clears it";
    }
}

TEST(Errors, LastErrorIsPerThread) {
    PmThread pm;
    WinQueryWindowULong(0xBAD0BAD, QWL_STYLE);
    // Starts at something other than 0, so a 0 afterwards must have come from the new thread's
    // call.
    ERRORID other = 1;
    std::thread([&] { other = WinGetLastError(0); }).join();
    EXPECT_EQ(other, 0u);
    EXPECT_EQ(lastError(), PMERR_INVALID_HWND);
}

// Works without PmThread, since the pairing of the calls is itself under test. The class
// makeWindow uses is therefore registered by hand.
TEST(Anchor, SecondInitializeAndTerminateLeaveTheFirstUsable) {
    HAB hab = WinInitialize(0);
    ASSERT_NE(hab, HAB(0));
    HMQ hmq = WinCreateMsgQueue(hab, 0);
    ASSERT_NE(hmq, HMQ(0));
    ASSERT_TRUE(WinRegisterClass(hab, kClass, recordingProc, 0, 16));
    HWND w = makeWindow(HWND_OBJECT, 0, 0, 1, 1, 0);
    // A nested host on the same thread, as the graphics tests do.
    HAB hab2 = WinInitialize(0);
    // The nested calls return the same handles and are counted: each needs its own destroy or
    // terminate, and only the last one takes effect.
    EXPECT_EQ(hab2, hab);
    HMQ hmq2 = WinCreateMsgQueue(hab2, 0);
    EXPECT_EQ(hmq2, hmq);
    EXPECT_TRUE(WinDestroyMsgQueue(hmq2));
    EXPECT_TRUE(WinTerminate(hab2));
    EXPECT_TRUE(WinIsWindow(hab, w));
    // A post and a get after the inner pair is gone show that the queue still works, not merely
    // that its handle is still known.
    ASSERT_TRUE(WinPostMsg(w, WM_USER, nullptr, nullptr));
    QMSG q;
    ASSERT_TRUE(WinGetMsg(hab, &q, 0, 0, 0));
    EXPECT_EQ(q.msg, ULONG(WM_USER));
    EXPECT_TRUE(WinDestroyMsgQueue(hmq));
    EXPECT_FALSE(WinIsWindow(hab, w)) << "the last WinDestroyMsgQueue destroys the windows";
    EXPECT_TRUE(WinTerminate(hab));
    // Both initializations have been undone by now, so one more terminate has nothing to release
    // and must fail.
    EXPECT_FALSE(WinTerminate(hab));
}

// A dialog unit is a quarter of the box's width and an eighth of its height. With 8 by 16 both
// come to 2 pixels, so 333 becomes 666 and 200 becomes 400. The points are converted in place, so
// the second call starts from the first one's results.
TEST(Coordinates, DialogUnitsUseTheEightBySixteenBox) {
    PmThread pm;
    POINTL p[2] = {{10, 10}, {333, 200}};
    ASSERT_TRUE(WinMapDlgPoints(HWND_DESKTOP, p, 2, TRUE));
    EXPECT_EQ(p[0].x, 20);
    EXPECT_EQ(p[0].y, 20);
    EXPECT_EQ(p[1].x, 666);
    EXPECT_EQ(p[1].y, 400);
    ASSERT_TRUE(WinMapDlgPoints(HWND_DESKTOP, p, 2, FALSE));
    EXPECT_EQ(p[1].x, 333);
    EXPECT_EQ(p[1].y, 200);
    EXPECT_FALSE(WinMapDlgPoints(0xBAD0BAD, p, 2, TRUE));
    EXPECT_EQ(lastError(), PMERR_INVALID_HWND);
}

TEST(Coordinates, MapWindowPointsBetweenWindows) {
    PmThread pm;
    HWND a = makeWindow(HWND_DESKTOP, 100, 50, 200, 200);
    HWND b = makeWindow(a, 10, 20, 50, 50);
    POINTL p{1, 2};
    // Each origin on the way up is added: 100 + 10 + 1 = 111 and 50 + 20 + 2 = 72. Mapping down
    // into a then subtracts its origin, giving 11 and 22.
    ASSERT_TRUE(WinMapWindowPoints(b, HWND_DESKTOP, &p, 1));
    EXPECT_EQ(p.x, 111);
    EXPECT_EQ(p.y, 72);
    ASSERT_TRUE(WinMapWindowPoints(HWND_DESKTOP, a, &p, 1));
    EXPECT_EQ(p.x, 11);
    EXPECT_EQ(p.y, 22);
    RECTL r;
    ASSERT_TRUE(WinQueryWindowRect(HWND_DESKTOP, &r));
    // The right and top edges are exclusive, so with the origin at 0 they equal the screen's width
    // and height.
    EXPECT_EQ(r.xRight, WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN));
    EXPECT_EQ(r.yTop, WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN));
}

TEST(Windows, WindowDeviceContextAndGpiErrorsReachTheLastError) {
    PmThread pm;
    HWND w = makeWindow(HWND_DESKTOP, 0, 0, 50, 50);
    HDC hdc = WinOpenWindowDC(w);
    ASSERT_NE(hdc, HDC(0));
    EXPECT_EQ(WinOpenWindowDC(w), hdc) << "one device context per window";
    LONG width = 0;
    EXPECT_TRUE(DevQueryCaps(hdc, CAPS_WIDTH, 1, &width));
    EXPECT_GT(width, 0);
    EXPECT_EQ(WinOpenWindowDC(0xBAD0BAD), HDC(0));
    EXPECT_EQ(lastError(), PMERR_INVALID_HWND);
    // Clears the error of the window call above, so that the last check can only be met by the
    // failing Gpi call.
    WinGetLastError(pm.hab);
    EXPECT_FALSE(GpiSetColor(0x7654321, CLR_RED));
    EXPECT_NE(lastError(), 0) << "a failing Gpi call sets the thread's last error";
}

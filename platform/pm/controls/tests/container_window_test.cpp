// The container as a window: columns laid out, rows painted, selection by
// mouse and keyboard, notifications to the owner, split panes that scroll
// apart, and a long list that scrolls.
#include "gpi/desktop_surface.h"
#include "pm/controls/container.h"
#include "pm/pm_host.h"

#include <os2/os2.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// Drives a live container control inside an owner window, then checks what the control reports and
// which pels it draws. Each test calls columns() to set up the details view, then add() for its
// rows, whose text lives in the records themselves. Input goes through click() and key(), which
// inject events and then pump the queue, so that their effects can be checked on return. ownerProc
// gathers notifications and the keys that reach the owner in two globals, which SetUp empties.
// Tests with a second thread keep pumping on the window's own thread, since messages sent from
// elsewhere wait for it.
struct Row {
    MINIRECORDCORE core;
    char name[64];
    char value[64];
    PSZ pszName;
    PSZ pszValue;
    ULONG number;
};
// The bytes asked for beyond the record header. A new field in Row is counted by itself, but core
// must stay the first member, because the address of the record is also used as the address of the
// Row.
constexpr ULONG kExtra = sizeof(Row) - sizeof(MINIRECORDCORE);
constexpr ULONG kCnrId = 1001;

// The record stays null for codes other than CN_ENTER and CN_EMPHASIS. Tests compare the pointer
// and never read through it, so a note may outlive its record.
struct Note {
    USHORT code;
    PRECORDCORE record;
};
// In order of arrival. A test clears it just before the step it examines, then looks at the last
// entry or searches them all.
std::vector<Note> gNotes;
std::vector<USHORT> gKeys;  // virtual keys that reached the owner

// For WM_CONTROL, mp1 holds the control's id in its low half and the notification code in its high
// half. Checking the id keeps notes from any other control out of gNotes.
MRESULT ownerProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_CONTROL && SHORT1FROMMP(mp1) == kCnrId) {
        const USHORT code = SHORT2FROMMP(mp1);
        PRECORDCORE rec = nullptr;
        // What mp2 points to depends on the code, so the cast is made only once the code is known.
        if (code == CN_ENTER) rec = static_cast<NOTIFYRECORDENTER*>(PVOIDFROMMP(mp2))->pRecord;
        if (code == CN_EMPHASIS)
            rec = static_cast<NOTIFYRECORDEMPHASIS*>(PVOIDFROMMP(mp2))->pRecord;
        gNotes.push_back({code, rec});
        return 0;
    }
    // Key releases are skipped because key() injects a press and a release: one key handed on to
    // the owner then counts once.
    if (msg == WM_CHAR && !(SHORT1FROMMP(mp1) & KC_KEYUP)) gKeys.push_back(SHORT2FROMMP(mp2));
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

class ContainerWindow : public ::testing::Test {
protected:
    void SetUp() override {
        hab = WinInitialize(0);
        // The queue has to exist before this thread creates its windows, which receive their
        // messages through it.
        hmq = WinCreateMsgQueue(hab, 0);
        WinRegisterClass(hab, "CnrTestOwner", ownerProc, 0, 0);
        owner = WinCreateWindow(HWND_DESKTOP, "CnrTestOwner", "", WS_VISIBLE, 0, 0, 600, 400, 0,
                                HWND_TOP, 1, nullptr, nullptr);
        // The owner window is both parent and owner here, so notifications go to ownerProc.
        // CCS_MINIRECORDCORE must agree with the header at the start of Row.
        cnr =
            WinCreateWindow(owner, WC_CONTAINER, "", WS_VISIBLE | CCS_READONLY | CCS_MINIRECORDCORE,
                            10, 10, 500, 300, owner, HWND_TOP, kCnrId, nullptr, nullptr);
        // A fatal failure here skips the test body, but TearDown still runs.
        ASSERT_NE(cnr, 0u);
        // The length counts the terminating zero: six characters and one more make 7. A fixed font
        // keeps row heights and column widths independent of the default one.
        WinSetPresParam(cnr, PP_FONTNAMESIZE, 7, const_cast<char*>("8.Helv"));
        // Emptied last, so that nothing recorded while the windows were being created counts for
        // the test.
        gNotes.clear();
        gKeys.clear();
    }
    void TearDown() override {
        // Destroying the owner takes the container, its child, along. Windows go before the queue
        // that serves them, and the queue before the anchor block.
        WinDestroyWindow(owner);
        WinDestroyMsgQueue(hmq);
        WinTerminate(hab);
    }

    // Runs until the queue is empty, but at most 10000 messages, so a window that keeps posting to
    // itself cannot hang the test.
    void pump() {
        QMSG q;
        for (int i = 0; i < 10000 && WinPeekMsg(hab, &q, 0, 0, 0, PM_REMOVE); ++i)
            WinDispatchMsg(hab, &q);
    }

    // With split, the Name column alone makes up the left pane and the bar stands at 120. The
    // ASSERT inside leaves only this method on failure; the calling test goes on.
    void columns(bool split) {
        // The three structures come back as a linked chain. The loop below walks fi to its end, so
        // the head is kept in first for the insertion.
        auto* fi = static_cast<FIELDINFO*>(
            PVOIDFROMMR(WinSendMsg(cnr, CM_ALLOCDETAILFIELDINFO, MPFROMLONG(3), nullptr)));
        ASSERT_NE(fi, nullptr);
        FIELDINFO* first = fi;
        // For the string columns the offset leads to a PSZ in the record, not to the characters,
        // hence pszName and not name. For the CFA_ULONG column it leads to the number itself.
        const struct {
            const char* title;
            ULONG data;
            ULONG off;
        } defs[3] = {
            {"Name", CFA_STRING | CFA_LEFT | CFA_HORZSEPARATOR | CFA_SEPARATOR,
             offsetof(Row, pszName)},
            {"Value", CFA_STRING | CFA_RIGHT | CFA_HORZSEPARATOR | CFA_SEPARATOR,
             offsetof(Row, pszValue)},
            {"Number", CFA_ULONG | CFA_RIGHT | CFA_HORZSEPARATOR, offsetof(Row, number)},
        };
        for (const auto& d : defs) {
            fi->flData = d.data;
            fi->flTitle = CFA_CENTER;
            fi->pTitleData = const_cast<char*>(d.title);
            fi->offStruct = d.off;
            if (&d == &defs[0]) leftLast = fi;
            fi = fi->pNextFieldInfo;
        }
        // CMA_FIRST stands where a pointer to the preceding column could be. The count must match
        // both the allocated chain and the number of entries in defs.
        FIELDINFOINSERT fii{sizeof fii, reinterpret_cast<PFIELDINFO>(CMA_FIRST), TRUE, 3};
        EXPECT_EQ(
            LONGFROMMR(WinSendMsg(cnr, CM_INSERTDETAILFIELDINFO, MPFROMP(first), MPFROMP(&fii))),
            3u);
        CNRINFO info{};
        info.cb = sizeof info;
        info.pszCnrTitle = const_cast<PSZ>("Test list");
        info.flWindowAttr = CV_DETAIL | CV_MINI | CA_CONTAINERTITLE | CA_TITLESEPARATOR |
                            CA_TITLECENTER | CA_DETAILSVIEWTITLES;
        // The container takes only the CNRINFO fields named by these flags, so the split fields
        // need their own flags and the zeroed rest does no harm.
        ULONG flags = CMA_CNRTITLE | CMA_FLWINDOWATTR;
        if (split) {
            info.pFieldInfoLast = leftLast;
            info.xVertSplitbar = 120;
            flags |= CMA_PFIELDINFOLAST | CMA_XVERTSPLITBAR;
        }
        WinSendMsg(cnr, CM_SETCNRINFO, MPFROMP(&info), MPFROMLONG(flags));
    }

    // Allocates, fills and appends one record, or returns null if the allocation fails. It only
    // sends messages and does not pump, so another thread can call it as long as the window's
    // thread keeps running its messages.
    Row* add(const char* name, const char* value, ULONG number) {
        auto* r = static_cast<Row*>(
            PVOIDFROMMR(WinSendMsg(cnr, CM_ALLOCRECORD, MPFROMLONG(kExtra), MPFROMLONG(1))));
        if (!r) return nullptr;
        // The text is copied into the record, so the caller may reuse its buffer at once, as the
        // loops with a local name do. Text over 63 characters is cut.
        std::snprintf(r->name, sizeof r->name, "%s", name);
        std::snprintf(r->value, sizeof r->value, "%s", value ? value : "");
        r->pszName = r->name;
        // With a null value the pointer is left as the allocation returned it. That is how a test
        // asks for a cell without text.
        if (value) r->pszValue = r->value;
        r->number = number;
        // Appends one record at the top level (no parent) and asks for no redraw. Several tests
        // therefore send one CM_INVALIDATERECORD after all their rows.
        RECORDINSERT ri{sizeof ri, reinterpret_cast<PRECORDCORE>(CMA_END), nullptr, FALSE, CMA_TOP,
                        1};
        WinSendMsg(cnr, CM_INSERTRECORD, MPFROMP(r), MPFROMP(&ri));
        return r;
    }

    // Desktop point at the middle of a record's row.
    POINTL rowPoint(Row* r) {
        RECTL rc{};
        EXPECT_TRUE(os2::controls::containerRowRect(cnr, &r->core, &rc));
        POINTL p{(rc.xLeft + rc.xRight) / 2, (rc.yBottom + rc.yTop) / 2};
        // The row rectangle is in container coordinates, while injected input needs desktop ones.
        // With the container at (10, 10), the point (250, 200) becomes (260, 210).
        WinMapWindowPoints(cnr, HWND_DESKTOP, &p, 1);
        return p;
    }

    // For a double click both press and release pairs are injected before any message is run, so
    // that little time passes between them.
    void click(POINTL p, bool twice = false) {
        for (int i = 0; i < (twice ? 2 : 1); ++i) {
            os2::pm::injectMouseButton(os2::pm::MouseButton::Left, true, p.x, p.y);
            os2::pm::injectMouseButton(os2::pm::MouseButton::Left, false, p.x, p.y);
        }
        pump();
    }

    void key(USHORT vk, USHORT mods = 0) {
        os2::pm::injectKey(vk, 0, mods, true);
        os2::pm::injectKey(vk, 0, mods, false);
        pump();
    }

    // The pel at container coordinates (x, y), as drawn on the desktop.
    uint32_t pel(LONG x, LONG y) {
        POINTL p{x, y};
        WinMapWindowPoints(cnr, HWND_DESKTOP, &p, 1);
        auto& d = os2::gpi::desktop();
        std::lock_guard lock(d.mutex());
        return d.pixels()[size_t(d.height() - 1 - p.y) * size_t(d.stride()) + size_t(p.x)] &
               0xFFFFFF;
    }

    static uint32_t sys(LONG clr) { return uint32_t(WinQuerySysColor(HWND_DESKTOP, clr, 0)); }

    RECTL rowRect(Row* r) {
        RECTL rc{};
        EXPECT_TRUE(os2::controls::containerRowRect(cnr, &r->core, &rc));
        return rc;
    }

    // The share of the top edge of the row's first cell (up to its separator) in rgb.
    double topEdgeShare(Row* r, uint32_t rgb) {
        const RECTL rc = rowRect(r);
        const LONG w = os2::controls::containerColumnWidths(cnr).at(0) - 1;
        int n = 0;
        for (LONG x = rc.xLeft; x < rc.xLeft + w; ++x) n += pel(x, rc.yTop - 1) == rgb;
        return double(n) / double(w);
    }

    // The search starts at the first record and gives the first one with the attribute, or null
    // when no record has it.
    MINIRECORDCORE* withEmphasis(USHORT attr) {
        return static_cast<MINIRECORDCORE*>(PVOIDFROMMR(
            WinSendMsg(cnr, CM_QUERYRECORDEMPHASIS, MPFROMLONG(CMA_FIRST), MPFROMSHORT(attr))));
    }

    HAB hab = 0;
    HMQ hmq = 0;
    HWND owner = 0;
    HWND cnr = 0;
    FIELDINFO* leftLast = nullptr;
};

TEST_F(ContainerWindow, ColumnsFitTheirWidestTextAndUnsetCellsStayEmpty) {
    columns(false);
    add("short", "1", 5);
    // 4000000000 is above the largest signed 32-bit value, so a cell formatted as signed would
    // show -294967296.
    add("a much longer name here", nullptr, 4000000000u);
    pump();
    auto widths = os2::controls::containerColumnWidths(cnr);
    ASSERT_EQ(widths.size(), 3u);
    EXPECT_GT(widths[0], widths[1]);  // the long name makes the first column widest
    auto rows = os2::controls::containerRowTexts(cnr);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], "short\t1\t5");
    // Cells are joined by tabs. The unset Value still takes its place, which leaves two tabs in a
    // row.
    EXPECT_EQ(rows[1], "a much longer name here\t\t4000000000");
}

TEST_F(ContainerWindow, TableGivesTitleColumnKindsAndCellsInDisplayOrder) {
    columns(false);
    // A tab inside a cell would look like a cell boundary in the joined row texts. The table keeps
    // cells apart, so it must come back whole.
    add("tab\there", "1", 5);
    add("second", nullptr, 4000000000u);
    pump();
    const os2::controls::ContainerTable t = os2::controls::containerTable(cnr);
    EXPECT_EQ(t.title, "Test list");
    ASSERT_EQ(t.columns.size(), 3u);
    EXPECT_EQ(t.columns[0].title, "Name");
    EXPECT_FALSE(t.columns[0].number);
    EXPECT_EQ(t.columns[1].title, "Value");
    EXPECT_FALSE(t.columns[1].number);
    EXPECT_EQ(t.columns[2].title, "Number");
    EXPECT_TRUE(t.columns[2].number);
    const std::vector<std::vector<std::string>> rows = {{"tab\there", "1", "5"},
                                                        {"second", "", "4000000000"}};
    EXPECT_EQ(t.rows, rows);
}

TEST_F(ContainerWindow, ClickSelectsDoubleClickAndEnterNotify) {
    columns(false);
    Row* a = add("alpha", "1", 1);
    Row* b = add("beta", "2", 2);
    // A null array with a count of 0 means all records, so one message brings every inserted row
    // to the screen.
    WinSendMsg(cnr, CM_INVALIDATERECORD, nullptr, MPFROM2SHORT(0, CMA_NOREPOSITION));
    pump();

    click(rowPoint(b));
    auto* sel = PVOIDFROMMR(
        WinSendMsg(cnr, CM_QUERYRECORDEMPHASIS, MPFROMLONG(CMA_FIRST), MPFROMSHORT(CRA_SELECTED)));
    EXPECT_EQ(sel, &b->core);
    ASSERT_FALSE(gNotes.empty());
    EXPECT_EQ(gNotes.back().code, CN_EMPHASIS);

    gNotes.clear();
    // The double click also moves the selection to alpha, so CN_ENTER may stand among emphasis
    // notes. The loop accepts it at any place.
    click(rowPoint(a), true);
    bool entered = false;
    for (const Note& n : gNotes)
        if (n.code == CN_ENTER && n.record == reinterpret_cast<PRECORDCORE>(&a->core))
            entered = true;
    EXPECT_TRUE(entered);

    // arrow down moves the selection; Enter notifies for it
    gNotes.clear();
    // Starts from alpha, which the double click left selected, so one step down must reach beta.
    key(VK_DOWN);
    sel = PVOIDFROMMR(
        WinSendMsg(cnr, CM_QUERYRECORDEMPHASIS, MPFROMLONG(CMA_FIRST), MPFROMSHORT(CRA_SELECTED)));
    EXPECT_EQ(sel, &b->core);
    key(VK_ENTER);
    ASSERT_FALSE(gNotes.empty());
    EXPECT_EQ(gNotes.back().code, CN_ENTER);
    // The notes hold PRECORDCORE although the records are mini ones; only the address is compared,
    // so the cast is enough.
    EXPECT_EQ(gNotes.back().record, reinterpret_cast<PRECORDCORE>(&b->core));
}

TEST_F(ContainerWindow, SplitPanesScrollApart) {
    columns(true);
    for (int i = 0; i < 5; ++i)
        add("a name that is rather long for a pane", "a value that is long too", 123456);
    pump();
    EXPECT_EQ(os2::controls::containerSplitBar(cnr), 120);
    // The long name needs more than the 120 pels of the left pane, which leaves room to scroll by
    // 30. The right pane must not follow.
    WinSendMsg(cnr, CM_HORZSCROLLSPLITWINDOW, MPFROMSHORT(CMA_LEFT), MPFROMLONG(30));
    EXPECT_EQ(os2::controls::containerPaneScroll(cnr, false), 30);
    EXPECT_EQ(os2::controls::containerPaneScroll(cnr, true), 0);
}

TEST_F(ContainerWindow, TenThousandRowsScrollAndRemoveAll) {
    columns(false);
    char name[32];
    for (int i = 0; i < 10000; ++i) {
        std::snprintf(name, sizeof name, "row %d", i);
        ASSERT_NE(add(name, "x", static_cast<ULONG>(i)), nullptr);
    }
    WinSendMsg(cnr, CM_INVALIDATERECORD, nullptr, MPFROM2SHORT(0, CMA_NOREPOSITION));
    pump();
    EXPECT_EQ(os2::controls::containerTopRow(cnr), 0);
    // Injected keys go to the window with the focus, so the container must have it before Home and
    // End.
    WinSetFocus(HWND_DESKTOP, cnr);
    key(VK_HOME);
    key(VK_END);
    const LONG top = os2::controls::containerTopRow(cnr);
    // The last row has index 9999, so a top row above 9900 means that the view holds no more than
    // 99 rows and stands at the end.
    EXPECT_GT(top, 9900);
    auto* last = PVOIDFROMMR(
        WinSendMsg(cnr, CM_QUERYRECORD, nullptr, MPFROM2SHORT(CMA_LAST, CMA_ITEMORDER)));
    auto* sel = PVOIDFROMMR(
        WinSendMsg(cnr, CM_QUERYRECORDEMPHASIS, MPFROMLONG(CMA_FIRST), MPFROMSHORT(CRA_SELECTED)));
    EXPECT_EQ(sel, last);
    // A count of 0 removes every record and CMA_FREE releases them, so last and sel must not be
    // read through after this. The result is the number of records left.
    EXPECT_EQ(LONGFROMMR(WinSendMsg(cnr, CM_REMOVERECORD, nullptr,
                                    MPFROM2SHORT(0, CMA_FREE | CMA_INVALIDATE))),
              0u);
    EXPECT_EQ(WinSendMsg(cnr, CM_QUERYRECORD, nullptr, MPFROM2SHORT(CMA_FIRST, CMA_ITEMORDER)),
              nullptr);
    pump();
    // The scroll position was above 9900 and must not outlive the rows.
    EXPECT_EQ(os2::controls::containerTopRow(cnr), 0);
}

// Rows another thread appends keep the newest row in view while the last
// one was in view; scrolled up, the list stays; rows of its own thread (a
// refresh) leave it at the top.
TEST_F(ContainerWindow, RowsAppendedByAnotherThreadKeepTheNewestInView) {
    columns(false);
    auto appendFromAnotherThread = [&](int count) {
        std::atomic<bool> done{false};
        std::thread worker([&] {
            // The worker needs an anchor block and a queue of its own before it can send messages.
            HAB h = WinInitialize(0);
            HMQ q = WinCreateMsgQueue(h, 0);
            for (int i = 0; i < count; ++i) add("row", "x", static_cast<ULONG>(i));
            WinDestroyMsgQueue(q);
            WinTerminate(h);
            done = true;
        });
        QMSG qm;
        // Each message the worker sends waits until this thread takes it. Joining before done is
        // set would leave both threads waiting for each other.
        while (!done) {
            if (WinPeekMsg(hab, &qm, 0, 0, 0, PM_REMOVE)) WinDispatchMsg(hab, &qm);
            std::this_thread::yield();
        }
        worker.join();
        pump();
    };
    // The rectangle itself is not used: that containerRowRect finds one is the sign that the last
    // row is in view.
    auto lastShown = [&] {
        auto* last = static_cast<MINIRECORDCORE*>(PVOIDFROMMR(
            WinSendMsg(cnr, CM_QUERYRECORD, nullptr, MPFROM2SHORT(CMA_LAST, CMA_ITEMORDER))));
        RECTL rc;
        return last && os2::controls::containerRowRect(cnr, last, &rc);
    };
    appendFromAnotherThread(100);
    EXPECT_GT(os2::controls::containerTopRow(cnr), 50);
    EXPECT_TRUE(lastShown());

    // One line up is enough to take the last row out of view, which must stop the list from
    // following the five rows added next.
    WinSendMsg(cnr, WM_VSCROLL, MPFROMSHORT(0), MPFROM2SHORT(0, SB_LINEUP));
    const LONG up = os2::controls::containerTopRow(cnr);
    appendFromAnotherThread(5);
    EXPECT_EQ(os2::controls::containerTopRow(cnr), up);
    EXPECT_FALSE(lastShown());

    WinSendMsg(cnr, CM_REMOVERECORD, nullptr, MPFROM2SHORT(0, CMA_FREE | CMA_INVALIDATE));
    // The same number of rows as the worker added at first, but from the window's own thread: here
    // the top row must stay 0.
    for (int i = 0; i < 100; ++i) ASSERT_NE(add("row", "x", static_cast<ULONG>(i)), nullptr);
    pump();
    EXPECT_EQ(os2::controls::containerTopRow(cnr), 0);
}

// The mouse wheel sends WM_VSCROLL to the window under the pointer.
TEST_F(ContainerWindow, VerticalScrollMessagesMoveByRowsAndPagesWithinTheList) {
    columns(false);
    for (int i = 0; i < 100; ++i) ASSERT_NE(add("row", "x", static_cast<ULONG>(i)), nullptr);
    WinSendMsg(cnr, CM_INVALIDATERECORD, nullptr, MPFROM2SHORT(0, CMA_NOREPOSITION));
    pump();
    // Sends the command straight to the container, so neither focus nor pointer position matters,
    // and returns the top row after it.
    auto scroll = [&](USHORT command) {
        WinSendMsg(cnr, WM_VSCROLL, MPFROMSHORT(0), MPFROM2SHORT(0, command));
        return os2::controls::containerTopRow(cnr);
    };
    EXPECT_EQ(scroll(SB_LINEUP), 0);
    EXPECT_EQ(scroll(SB_LINEDOWN), 1);
    EXPECT_EQ(scroll(SB_LINEDOWN), 2);
    EXPECT_EQ(scroll(SB_LINEUP), 1);
    // The top row was 1 before, so the difference is the length of a page. Paging up must then
    // lead back to exactly 1.
    const LONG page = scroll(SB_PAGEDOWN) - 1;
    EXPECT_GT(page, 1);
    EXPECT_EQ(scroll(SB_PAGEUP), 1);
    LONG top = 0;
    // 200 steps are more than 100 rows can take, so the list has to stop by itself. A further page
    // down must then leave the top row where it is.
    for (int i = 0; i < 200; ++i) top = scroll(SB_LINEDOWN);
    EXPECT_GT(top, 50);
    EXPECT_LT(top, 100);
    EXPECT_EQ(scroll(SB_PAGEDOWN), top);
}

TEST_F(ContainerWindow, SelectionAndCursorShowWhetherTheContainerHasTheFocus) {
    columns(false);
    add("alpha", "1", 1);
    Row* b = add("beta", "2", 2);
    WinSendMsg(cnr, CM_INVALIDATERECORD, nullptr, MPFROM2SHORT(0, CMA_NOREPOSITION));
    pump();
    click(rowPoint(b));  // selects it and takes the focus
    ASSERT_EQ(WinQueryFocus(HWND_DESKTOP), cnr);
    RECTL r = rowRect(b);
    const LONG midY = (r.yBottom + r.yTop) / 2;
    // Two pels from the left edge lies within the gap kept before the text, so the sample shows
    // the row's background and no letter.
    EXPECT_EQ(pel(r.xLeft + 2, midY), sys(SYSCLR_HILITEBACKGROUND));
    // the cursor box: every other pel of the edge in the highlight text colour
    EXPECT_GE(topEdgeShare(b, sys(SYSCLR_HILITEFOREGROUND)), 0.4);

    WinSetFocus(HWND_DESKTOP, owner);
    pump();
    EXPECT_EQ(pel(r.xLeft + 2, midY), sys(SYSCLR_BUTTONMIDDLE)) << "grey without the focus";
    // A share of exactly 1.0 allows no pel of another colour along the edge, so even a single dot
    // left from the box would fail.
    EXPECT_EQ(topEdgeShare(b, sys(SYSCLR_BUTTONMIDDLE)), 1.0) << "and no cursor box";
    EXPECT_EQ(withEmphasis(CRA_SELECTED), &b->core) << "the selection stays";
}

TEST_F(ContainerWindow, FocusPutsTheCursorOnTheFirstRowAndSpaceSelectsIt) {
    columns(false);
    Row* a = add("alpha", "1", 1);
    add("beta", "2", 2);
    WinSendMsg(cnr, CM_INVALIDATERECORD, nullptr, MPFROM2SHORT(0, CMA_NOREPOSITION));
    pump();
    EXPECT_EQ(topEdgeShare(a, sys(SYSCLR_WINDOWTEXT)), 0.0);
    WinSetFocus(HWND_DESKTOP, cnr);
    pump();
    // Taking the focus places the cursor without selecting; the two attributes are separate, and
    // the selection waits for the space bar.
    EXPECT_EQ(withEmphasis(CRA_CURSORED), &a->core);
    EXPECT_EQ(withEmphasis(CRA_SELECTED), nullptr);
    EXPECT_GE(topEdgeShare(a, sys(SYSCLR_WINDOWTEXT)), 0.4)
        << "the cursor box on an unselected row";
    key(VK_SPACE);
    EXPECT_EQ(withEmphasis(CRA_SELECTED), &a->core);
}

TEST_F(ContainerWindow, AltKeysAreLeftToTheOwner) {
    columns(false);
    Row* a = add("alpha", "1", 1);
    add("beta", "2", 2);
    pump();
    // Gives the container the focus and a known selection, so an Alt key it wrongly used would
    // show as a move to beta.
    click(rowPoint(a));
    key(VK_PAGEDOWN, KC_ALT);
    key(VK_DOWN, KC_ALT);
    EXPECT_EQ(withEmphasis(CRA_SELECTED), &a->core);
    ASSERT_EQ(gKeys.size(), 2u);
    EXPECT_EQ(gKeys[0], VK_PAGEDOWN);
    EXPECT_EQ(gKeys[1], VK_DOWN);
    key(VK_PAGEDOWN);  // without Alt the container's own
    EXPECT_EQ(gKeys.size(), 2u);
    EXPECT_NE(withEmphasis(CRA_SELECTED), &a->core);
}

TEST_F(ContainerWindow, ScrollBarThumbIsRaisedOnAPalerTrack) {
    columns(false);
    for (int i = 0; i < 100; ++i) add("row", "x", ULONG(i));
    pump();
    // the vertical bar: the 16 pels inside the right border, above the
    // horizontal bar and its down arrow; the thumb at the top of the track
    RECTL wr{};
    WinQueryWindowRect(cnr, &wr);
    // In a container 500 wide the bar spans x 483 to 498, with xc at 491. The start for y steps
    // over the border, the horizontal bar, the arrow and one pel more: 34.
    const LONG x0 = wr.xRight - 1 - 16, x1 = wr.xRight - 1, xc = (x0 + x1) / 2;
    LONG y = wr.yBottom + 1 + 16 + 16 + 1;
    // the track dithers its colour with white
    EXPECT_NE(pel(xc, y), pel(xc + 1, y));
    for (LONG x : {xc, xc + 1}) {
        const uint32_t c = pel(x, y);
        EXPECT_TRUE(c == sys(SYSCLR_SCROLLBAR) || c == sys(SYSCLR_BUTTONLIGHT)) << std::hex << c;
    }
    while (y < wr.yTop && pel(xc, y) != sys(SYSCLR_BUTTONDARK)) ++y;  // the thumb's lower edge
    ASSERT_LT(y, wr.yTop);
    // Four pels above the lower edge is clear of the bottom shading, so this line crosses only the
    // two light pels on the left, the face, and the two dark pels on the right.
    const LONG face = y + 4;
    EXPECT_EQ(pel(x0, face), sys(SYSCLR_BUTTONLIGHT));
    EXPECT_EQ(pel(x0 + 1, face), sys(SYSCLR_BUTTONLIGHT));
    EXPECT_EQ(pel(x1 - 1, face), sys(SYSCLR_BUTTONDARK));
    EXPECT_EQ(pel(x1 - 2, face), sys(SYSCLR_BUTTONDARK));
    for (LONG x = x0 + 2; x < x1 - 2; ++x) EXPECT_EQ(pel(x, face), sys(SYSCLR_BUTTONMIDDLE)) << x;
}

TEST_F(ContainerWindow, CellsKeepAGapToTheirSeparators) {
    columns(false);
    Row* r = add("left", "123456789", 7);
    pump();
    const auto widths = os2::controls::containerColumnWidths(cnr);
    ASSERT_EQ(widths.size(), 3u);
    const RECTL rc = rowRect(r);
    // A column's width includes its separator as the last pel. With a start of 0 and widths of 50
    // and 70, the separators are at 49 and 119.
    const LONG start = rc.xLeft, sep0 = start + widths[0] - 1, sep1 = sep0 + widths[1];
    // True if any pel of the row at this x differs from the window colour. This works because the
    // row is not selected and so has the plain background.
    auto ink = [&](LONG x) {
        for (LONG y = rc.yBottom; y < rc.yTop; ++y)
            if (pel(x, y) != sys(SYSCLR_WINDOW)) return true;
        return false;
    };
    ASSERT_TRUE(ink(sep0) && ink(sep1)) << "the separators";
    LONG first = start;  // the left-aligned text
    while (first < sep0 && !ink(first)) ++first;
    LONG last = sep1 - 1;  // the right-aligned one
    while (last > sep0 && !ink(last)) --last;
    EXPECT_GE(first - start, 5);
    // Counts only the blank pels between: with the separator at 119 and the last ink at 113, 114
    // to 118 are free, which makes 5.
    EXPECT_GE(sep1 - last - 1, 5);
}

}  // namespace

namespace {

// What the automation driver does from its own thread: read the rows, bring
// a row into view by the text of a cell (of any or of one column), click it.
TEST_F(ContainerWindow, RowsAndShowRowAnswerFromAnotherThread) {
    columns(true);
    for (int i = 0; i < 300; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "row %d", i);
        // "17" occurs twice by design: as the Value of row 250 and as the Number of row 17. The
        // column argument decides which one is found.
        add(name, i == 250 ? "17" : nullptr, static_cast<ULONG>(i));
    }
    pump();

    std::vector<std::string> rows;
    RECTL anyColumn{}, numberColumn{}, none{};
    // foundNone starts as true, so the test cannot pass unless the call really answered false. The
    // driver only stores results; they are checked after the join.
    bool foundAny = false, foundNumber = false, foundNone = true;
    std::atomic<bool> done{false};
    std::thread driver([&] {
        rows = os2::controls::containerRowTexts(cnr);
        foundAny = os2::controls::containerShowRow(cnr, "17", 0, &anyColumn);
        // Columns count from 1, and 0 means any. This is the last search that finds a row, so row
        // 17 is still in view for the click below.
        foundNumber = os2::controls::containerShowRow(cnr, "17", 3, &numberColumn);
        foundNone = os2::controls::containerShowRow(cnr, "nowhere", 0, &none);
        done = true;
    });
    while (!done) {
        pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    driver.join();

    ASSERT_EQ(rows.size(), 300u);
    EXPECT_EQ(rows[250], "row 250\t17\t250");
    EXPECT_TRUE(foundAny);
    EXPECT_TRUE(foundNumber);
    EXPECT_FALSE(foundNone);
    // "17" in any column is the Value of row 250; in the third, row 17's Number
    EXPECT_GT(anyColumn.yTop, anyColumn.yBottom);
    POINTL p{numberColumn.xLeft + 4, (numberColumn.yBottom + numberColumn.yTop) / 2};
    WinMapWindowPoints(cnr, HWND_DESKTOP, &p, 1);
    click(p);
    auto* sel = static_cast<Row*>(PVOIDFROMMR(
        WinSendMsg(cnr, CM_QUERYRECORDEMPHASIS, MPFROMLONG(CMA_FIRST), MPFROMSHORT(CRA_SELECTED))));
    ASSERT_NE(sel, nullptr);
    EXPECT_STREQ(sel->name, "row 17");
    EXPECT_LE(os2::controls::containerTopRow(cnr), 17);
}

}  // namespace

// The main window in this process on the headless presenter: notebook pages,
// loading a page once, the About page's priority buttons.
#include "shell/shell.h"
#include "base/pages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Runs the real client and notebook in one main window that the tests of the suite share, kept in
// the shell's own globals hab, hmq, hwndFrame and hwndClient. The tests question the notebook by
// messages, reading the page ids in notebook order so that ids[i] pairs with nbpage[i]. Loaded
// pages and iThreadPriority outlast a test, so a test that changes the priority has to put it
// back, and one that expects an unloaded page depends on what ran before it.
class MainWindow : public ::testing::Test {
protected:
    // Follows main's order: queue, both classes, then the frame, whose client creates the notebook
    // and so needs its class registered first.
    static void SetUpTestSuite()
    {
        hab = WinInitialize(0);
        ASSERT_NE(hab, 0u);
        hmq = WinCreateMsgQueue(hab, 0);
        ASSERT_NE(hmq, 0u);
        WinRegisterClass(hab, "KorvEX", wpClient, CS_CLIPCHILDREN | CS_SIZEREDRAW, 0);
        ASSERT_TRUE(WinRegisterClass(hab, "ClrWheel", ClrWheelWndProc,
                                     CS_CLIPCHILDREN | CS_SYNCPAINT | CS_SIZEREDRAW, 16));
        // A variable, since the call takes the flags by address.
        ULONG fl = FRAME_FLAGS;
        hwndFrame =
            WinCreateStdWindow(HWND_DESKTOP, 0, &fl, "KorvEX", NULL, 0, 0, ID_ICON, &hwndClient);
        ASSERT_NE(hwndFrame, 0u);
        ASSERT_NE(hwndClient, 0u);
        SetFramePos(hwndFrame);
    }
    static void TearDownTestSuite()
    {
        if (hwndFrame)
            WinDestroyWindow(hwndFrame);
        // Cleared before the queue goes, so that no handle of the destroyed window is left in the
        // globals.
        hwndFrame = hwndClient = 0;
        WinDestroyMsgQueue(hmq);
        WinTerminate(hab);
    }
    static HWND notebook()
    {
        return WinWindowFromID(hwndClient, ID_NOTEBOOK);
    }
    // Works off the queued messages and returns once there are none, where WinGetMsg would wait
    // for the next.
    static void pump()
    {
        QMSG qmsg;
        while (WinPeekMsg(hab, &qmsg, 0, 0, 0, PM_REMOVE))
            WinDispatchMsg(hab, &qmsg);
    }
    static std::vector<ULONG> pageIds()
    {
        std::vector<ULONG> ids;
        ULONG id =
            LONGFROMMR(WinSendMsg(notebook(), BKM_QUERYPAGEID, MPVOID, MPFROM2SHORT(BKA_FIRST, 0)));
        // Ends at id 0 or the error value; the limit of 100 keeps a notebook that answers in a
        // circle from hanging the test.
        while (id && id != 0xFFFFFFFFUL && ids.size() < 100) {
            ids.push_back(id);
            id = LONGFROMMR(
                WinSendMsg(notebook(), BKM_QUERYPAGEID, MPFROMLONG(id), MPFROM2SHORT(BKA_NEXT, 0)));
        }
        return ids;
    }
    // The notebook writes into sz through the BOOKTEXT; the returned string is a copy, so it
    // outlives the buffer. No answer leaves it empty.
    static std::string tabText(ULONG id)
    {
        char sz[64] = "";
        BOOKTEXT bt = {sz, sizeof(sz)};
        WinSendMsg(notebook(), BKM_QUERYTABTEXT, MPFROMLONG(id), MPFROMP(&bt));
        return sz;
    }
    // 0 stands for a page whose dialog has not been loaded.
    static HWND pageWindow(ULONG id)
    {
        return (HWND)LONGFROMMR(
            WinSendMsg(notebook(), BKM_QUERYPAGEWINDOWHWND, MPFROMLONG(id), MPVOID));
    }
    // Pumps after the turn, so that messages it leaves in the queue are handled before the caller
    // looks at the page.
    static void turnTo(ULONG id)
    {
        WinSendMsg(notebook(), BKM_TURNTOPAGE, MPFROMLONG(id), MPVOID);
        pump();
    }
};

TEST_F(MainWindow, NotebookHasOnePagePerRowInOrder)
{
    std::vector<ULONG> ids = pageIds();
    // Stops here on a wrong count, as the loop indexes ids by table row.
    ASSERT_EQ(ids.size(), cNbPages);
    for (ULONG i = 0; i < cNbPages; i++) {
        SCOPED_TRACE(nbpage[i].pszTabText);
        EXPECT_EQ(tabText(ids[i]), nbpage[i].pszTabText);
        char sz[64] = "";
        BOOKTEXT bt = {sz, sizeof(sz)};
        WinSendMsg(notebook(), BKM_QUERYSTATUSLINETEXT, MPFROMLONG(ids[i]), MPFROMP(&bt));
        EXPECT_STREQ(sz, nbpage[i].pszStatusText);
        ULONG style =
            LONGFROMMR(WinSendMsg(notebook(), BKM_QUERYPAGESTYLE, MPFROMLONG(ids[i]), MPVOID));
        // Masked, because the style word carries other bits too, two of which are tested next.
        EXPECT_EQ(style & (BKA_MAJOR | BKA_MINOR), nbpage[i].usTabKind);
        EXPECT_TRUE(style & BKA_AUTOPAGESIZE);
        EXPECT_TRUE(style & BKA_STATUSTEXTON);
        // Compares addresses: the page data must be the table row itself and not a copy of it.
        EXPECT_EQ(
            PVOIDFROMMR(WinSendMsg(notebook(), BKM_QUERYPAGEDATA, MPFROMLONG(ids[i]), MPVOID)),
            (const void *)&nbpage[i]);
    }
}

// Works out the expected width from the table with the shell's own GetStringSize, then compares it
// with the tab windows' real width.
TEST_F(MainWindow, MajorTabsAreAsWideAsTheWidestMajorTextPlusFive)
{
    HPS hps = WinGetPS(notebook());
    ASSERT_NE(hps, 0u);
    LONG cxMajor = 0;
    for (ULONG i = 0; i < cNbPages; i++)
        if (nbpage[i].usTabKind == BKA_MAJOR)
            cxMajor = std::max(cxMajor, GetStringSize(hps, nbpage[i].pszTabText, notebook()));
    // the tilde is measured as a character
    EXPECT_GT(GetStringSize(hps, "~Graphic bench", notebook()),
              GetStringSize(hps, "Graphic bench", notebook()));
    WinReleasePS(hps);
    ASSERT_GT(cxMajor, 0);

    // the notebook's major tabs are child windows of their own
    int tabs = 0;
    // Tabs are told from other children by their text, which must equal a major row's text, tilde
    // included, and by being visible.
    HENUM henum = WinBeginEnumWindows(notebook());
    for (HWND h; (h = WinGetNextWindow(henum)) != 0;) {
        char szText[64] = "";
        WinQueryWindowText(h, sizeof(szText), szText);
        SWP swp;
        WinQueryWindowPos(h, &swp);
        for (ULONG i = 0; i < cNbPages; i++)
            if (nbpage[i].usTabKind == BKA_MAJOR && std::string(szText) == nbpage[i].pszTabText &&
                WinIsWindowVisible(h)) {
                // The same width for a short tab such as "~PM" as for the widest one.
                EXPECT_EQ(swp.cx, cxMajor + 5) << szText;
                tabs++;
            }
    }
    WinEndEnumWindows(henum);
    // The table has 19 major rows with the Dive page among them; the count also catches a loop
    // that matched no tab at all.
    EXPECT_EQ(tabs, 19);
}

// Window handles serve as proof of loading: 0 before the first turn, and the same handle after
// coming back.
TEST_F(MainWindow, FirstPageIsLoadedOnceAndOthersOnDemand)
{
    std::vector<ULONG> ids = pageIds();
    ASSERT_EQ(ids.size(), cNbPages);
    ASSERT_NE(TurnToFirstPage(hwndClient), 0u);
    pump();
    HWND hwndTitle = pageWindow(ids[0]);
    ASSERT_NE(hwndTitle, 0u);
    EXPECT_EQ(WinQueryWindowUShort(hwndTitle, QWS_ID), 900);
    // Row 2, Modules, holds only while no earlier test has turned to it.
    EXPECT_EQ(pageWindow(ids[2]), 0u) << "a page not shown yet has no dialog";

    turnTo(ids[cNbPages - 1]);
    HWND hwndAbout = pageWindow(ids[cNbPages - 1]);
    ASSERT_NE(hwndAbout, 0u);
    EXPECT_EQ(WinQueryWindowUShort(hwndAbout, QWS_ID), 60000);

    // Leaves the About page and returns, so that a second load would show as a changed handle.
    turnTo(ids[0]);
    turnTo(ids[cNbPages - 1]);
    EXPECT_EQ(pageWindow(ids[0]), hwndTitle);
    EXPECT_EQ(pageWindow(ids[cNbPages - 1]), hwndAbout);

    // a second selection of a loaded page answers its window without a load
    PAGESELECTNOTIFY psn = {notebook(), ids[0], ids[cNbPages - 1]};
    // Calls the handler directly with the first page as the old one and About as the new one; it
    // has to answer the dialog already there.
    EXPECT_EQ(SetNBPage(hwndClient, &psn), hwndAbout);

    // exactly one dialog 60000 exists
    int count = 0;
    // Looks among the dialog's siblings, where a duplicate with the same parent would turn up even
    // if the notebook had lost its handle.
    HENUM henum = WinBeginEnumWindows(WinQueryWindow(hwndAbout, QW_PARENT));
    for (HWND h; (h = WinGetNextWindow(henum)) != 0;)
        count += WinQueryWindowUShort(h, QWS_ID) == 60000;
    WinEndEnumWindows(henum);
    EXPECT_EQ(count, 1);
}

TEST_F(MainWindow, AboutPageShowsAndSetsThePriority)
{
    std::vector<ULONG> ids = pageIds();
    ASSERT_EQ(ids.size(), cNbPages);
    turnTo(ids[cNbPages - 1]);
    HWND hwndAbout = pageWindow(ids[cNbPages - 1]);
    ASSERT_NE(hwndAbout, 0u);

    // Priorities 1 to 3 check one button each; 7 is out of range and must leave the three
    // unchecked.
    struct {
        ULONG prio;
        USHORT idle, regular, timecrit;
    } cases[] = {{1, 1, 0, 0}, {2, 0, 1, 0}, {3, 0, 0, 1}, {7, 0, 0, 0}};
    // Put back at the end. The EXPECT checks in between do not leave the test when they fail, so
    // that line is still reached.
    ULONG saved = iThreadPriority;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.prio);
        iThreadPriority = c.prio;
        // Sent again to the loaded dialog, which makes it set its buttons from the priority just
        // stored.
        WinSendMsg(hwndAbout, WM_INITDLG, MPVOID, MPVOID);
        EXPECT_EQ(SHORT1FROMMR(WinSendDlgItemMsg(hwndAbout, 60004, BM_QUERYCHECK, MPVOID, MPVOID)),
                  c.idle);
        EXPECT_EQ(SHORT1FROMMR(WinSendDlgItemMsg(hwndAbout, 60005, BM_QUERYCHECK, MPVOID, MPVOID)),
                  c.regular);
        EXPECT_EQ(SHORT1FROMMR(WinSendDlgItemMsg(hwndAbout, 60006, BM_QUERYCHECK, MPVOID, MPVOID)),
                  c.timecrit);
    }

    // a click notification sets the value; other notifications do not
    struct {
        // Control 60004 gives 1, 60005 gives 2 and 60006 gives 3. The last two rows must change
        // nothing: a double-click code on a priority button, and a click from control 50.
        USHORT id, code;
        ULONG before, after;
    } clicks[] = {{60004, BN_CLICKED, 2, 1},    {60006, BN_CLICKED, 1, 3},
                  {60005, BN_CLICKED, 3, 2},    {60005, BN_CLICKED, 2, 2},
                  {60004, BN_DBLCLICKED, 2, 2}, {50, BN_CLICKED, 3, 3}};
    for (const auto &c : clicks) {
        iThreadPriority = c.before;
        // Packs id and code as a button's own notification does, so the dialog procedure is tested
        // without the button.
        WinSendMsg(hwndAbout, WM_CONTROL, MPFROM2SHORT(c.id, c.code), MPVOID);
        EXPECT_EQ(iThreadPriority, c.after) << c.id << " " << c.code;
    }
    // clicking the button itself
    iThreadPriority = 2;
    // Goes the whole way from button to notification to value; the pump lets a queued notification
    // arrive before the check.
    WinSendDlgItemMsg(hwndAbout, 60006, BM_CLICK, MPVOID, MPVOID);
    pump();
    EXPECT_EQ(iThreadPriority, 3u);
    iThreadPriority = saved;
}

}  // namespace

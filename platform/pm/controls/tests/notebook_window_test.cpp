// The notebook as a window in a frame like the shell's: 26 pages with major
// and minor tabs, turning by message, by clicks on tabs and page buttons and
// by keys, BKN_PAGESELECTED once per turn, page windows sized to the page on
// every resize, '~' mnemonics, and the answers for bad page ids.
#include "controls_fixture.h"

#include "gpi/desktop_surface.h"
#include "pm/controls/notebook.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>

namespace controls_test {
namespace {

using os2::controls::notebookPageButtonRect;
using os2::controls::notebookScrollArrowRect;
using os2::controls::notebookShownTabs;
using os2::controls::notebookTabRect;

// clientProc compares this id with the low half of mp1, so notifications of other controls are not
// counted as turns.
constexpr ULONG kBookId = 10;
constexpr ULONG kShellStyle = WS_VISIBLE | WS_TABSTOP | WS_GROUP | BKS_BACKPAGESBR |
                              BKS_MAJORTABRIGHT | BKS_ROUNDEDTABS | BKS_SPIRALBIND |
                              BKS_STATUSTEXTCENTER;

// The address of a row is stored as its page's data and compared later, so the rows must stay in
// place while a notebook refers to them.
struct Row {
    const char* tab;
    const char* status;
    USHORT kind;
};

// The shell's book: 19 major and 7 minor tabs.
const Row kRows[] = {
    {"KorvEX", "KorvEX", BKA_MAJOR},
    {"~Settings", "Settings page 1 of 1", BKA_MAJOR},
    {"~Modules", "Modules page 1 of 2", BKA_MAJOR},
    {"~References", "Modules page 2 of 2", BKA_MINOR},
    {"Semaph~ores", "Semaphores page 1 of 1", BKA_MAJOR},
    {"Sh~ared mem", "Shared memory page 1 of 1", BKA_MAJOR},
    {"Proc~esses", "Processes page 1 of 2", BKA_MAJOR},
    {"~Threads", "Processes page 2 of 2", BKA_MINOR},
    {"~Hardware", "Hardware page 1 of 1", BKA_MAJOR},
    {"~PM", "PM page 1 of 1", BKA_MAJOR},
    {"~Devcaps", "Devcaps page 1 of 1", BKA_MINOR},
    {"~WPS", "WPS classes page 1 of 1", BKA_MAJOR},
    {"Dri~ve Info", "Drive Info page 1 of 2", BKA_MAJOR},
    {"Driv~e Info", "Drive Info page 2 of 2", BKA_MINOR},
    {"~Diskbench", "Diskbench page 1 of 4", BKA_MAJOR},
    {"Diskbench ~1", "Diskbench page 2 of 4", BKA_MINOR},
    {"Diskbench ~2", "Diskbench page 3 of 4", BKA_MINOR},
    {"Diskbench ~3", "Diskbench page 4 of 4", BKA_MINOR},
    {"~CPU bench", "CPU bench page 1 of 1", BKA_MAJOR},
    {"~FPU bench", "FPU bench page 1 of 1", BKA_MAJOR},
    {"~Graphic bench", "Graphic bench page 1 of 1", BKA_MAJOR},
    {"~Mem bench", "Mem bench page 1 of 1", BKA_MAJOR},
    {"Dive benc~h", "Dive bench page 1 of 1", BKA_MAJOR},
    {"Monito~r", "Monitor Test page 1 of 1", BKA_MAJOR},
    {"CONFIG.S~YS", "CONFIG.SYS page 1 of 1", BKA_MAJOR},
    {"About", "About", BKA_MAJOR},
};
constexpr size_t kPages = std::size(kRows);

// from is 0 when no page was on top before the turn, or when the page that was on top has been
// deleted.
struct Turn {
    ULONG from, to;
};

// Window procedures get no pointer to the fixture, so what they record goes into these globals.
// SetUp clears them, which keeps one test's turns out of the next.
std::vector<Turn> gTurns;  // BKN_PAGESELECTED in order
int gPending = 0;          // BKN_PAGESELECTEDPENDING
// Zero until the notebook exists. The client can get WM_SIZE while the frame is being created, and
// clientProc then has nothing to size.
HWND gBook = 0;
std::map<HWND, std::vector<SIZEL>> gAdjust;  // WM_ADJUSTWINDOWPOS sizes per page window

// Stands in for the shell's client window: it stretches the notebook over the whole client area on
// WM_SIZE and records the notebook's notifications for the tests to compare.
MRESULT EXPENTRY clientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_SIZE:
        if (gBook)
            WinSetWindowPos(gBook, 0, 0, 0, SHORT1FROMMP(mp2), SHORT2FROMMP(mp2),
                            SWP_SIZE | SWP_SHOW);
        break;
    case WM_CONTROL:
        // WM_CONTROL carries the control's id in the low half of mp1 and the notification code in
        // the high half; mp2 points to the PAGESELECTNOTIFY.
        if (SHORT1FROMMP(mp1) == kBookId && SHORT2FROMMP(mp1) == BKN_PAGESELECTED) {
            auto* psn = static_cast<PPAGESELECTNOTIFY>(PVOIDFROMMP(mp2));
            EXPECT_EQ(psn->hwndBook, gBook);
            // The two ids are copied, so nothing holds on to the notification's structure after
            // the message returns.
            gTurns.push_back({psn->ulPageIdCur, psn->ulPageIdNew});
            return nullptr;
        }
        if (SHORT1FROMMP(mp1) == kBookId && SHORT2FROMMP(mp1) == BKN_PAGESELECTEDPENDING)
            ++gPending;
        return nullptr;
    default: break;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// Records the size proposed in each WM_ADJUSTWINDOWPOS and then lets the default procedure go on,
// so the page window behaves like an ordinary one.
MRESULT EXPENTRY pageProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_ADJUSTWINDOWPOS) {
        const SWP* swp = static_cast<const SWP*>(PVOIDFROMMP(mp1));
        // Without SWP_SIZE, cx and cy do not state a new size, so such a message must not be
        // recorded as a resize.
        if (swp->fl & SWP_SIZE) gAdjust[hwnd].push_back(SIZEL{swp->cx, swp->cy});
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// Reads an answer as a signed number, so that an answer of 0xFFFFFFFF compares as -1.
LONG asLong(MRESULT mr) { return static_cast<LONG>(LONGFROMMR(mr)); }

class NotebookWindow : public ControlsTest {
protected:
    // Builds the frame, the client and an empty notebook, leaving the pages to the tests. The
    // recorders are cleared first, because creating the windows already sends messages to
    // clientProc.
    void SetUp() override {
        gTurns.clear();
        gPending = 0;
        gAdjust.clear();
        gBook = 0;
        WinRegisterClass(pm_.hab, "NbTestClient", clientProc, CS_CLIPCHILDREN | CS_SIZEREDRAW, 0);
        WinRegisterClass(pm_.hab, "NbTestPage", pageProc, 0, 0);
        ULONG fl = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_MINBUTTON | FCF_MAXBUTTON;
        frame = keep(WinCreateStdWindow(HWND_DESKTOP, 0, &fl, "NbTestClient", "Notebook test", 0, 0,
                                        0, &client));
        ASSERT_NE(frame, 0u);
        // The notebook starts at 0 by 0. gBook has to be set before the frame gets its size at the
        // end of SetUp, since it is the client's WM_SIZE that then gives the notebook its real
        // size.
        gBook = book = WinCreateWindow(client, WC_NOTEBOOK, nullptr, kShellStyle, 0, 0, 0, 0,
                                       client, HWND_TOP, kBookId, nullptr, nullptr);
        ASSERT_NE(book, 0u);
        WinSendMsg(book, BKM_SETNOTEBOOKCOLORS, MPFROMLONG(SYSCLR_FIELDBACKGROUND),
                   MPFROMLONG(BKA_BACKGROUNDPAGECOLORINDEX));
        char font[] = "8.Helv";
        // The length includes the closing zero: "8.Helv" is passed as 7 bytes.
        WinSetPresParam(book, PP_FONTNAMESIZE, sizeof font, font);
        // the shell's 333 x 200 dialog units
        WinSetWindowPos(frame, 0, 20, 20, 666, 400, SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE);
    }
    void TearDown() override {
        // gBook stays set while the base class tears down, so a BKN_PAGESELECTED that came in
        // meanwhile would still match the comparison in clientProc. It is cleared afterwards, so
        // no later client sizes a dead handle.
        ControlsTest::TearDown();
        gBook = 0;
    }

    // The shell's tab sizes: widest text + 5, font height + 9.
    void setShellDimensions() {
        HPS hps = WinGetPS(book);
        FONTMETRICS fm{};
        GpiQueryFontMetrics(hps, sizeof fm, &fm);
        LONG major = 0, minor = 0;
        for (const Row& r : kRows) {
            POINTL box[TXTBOX_COUNT];
            // The x of TXTBOX_CONCAT is where a following string would start, so it is the full
            // advance width. The text goes in with its '~', which makes the measured width a
            // little larger than what is drawn. The conditional below picks which of the two
            // maxima is updated.
            GpiQueryTextBox(hps, LONG(std::strlen(r.tab)), r.tab, TXTBOX_COUNT, box);
            (r.kind == BKA_MAJOR ? major : minor) =
                std::max(r.kind == BKA_MAJOR ? major : minor, box[TXTBOX_CONCAT].x);
        }
        WinReleasePS(hps);
        const LONG h = fm.lMaxBaselineExt + 9;
        EXPECT_TRUE(WinSendMsg(book, BKM_SETDIMENSIONS, MPFROM2SHORT(major + 5, h),
                               MPFROMSHORT(BKA_MAJORTAB)));
        EXPECT_TRUE(WinSendMsg(book, BKM_SETDIMENSIONS, MPFROM2SHORT(minor + 5, h),
                               MPFROMSHORT(BKA_MINORTAB)));
        // The page buttons are square, at three quarters of the tab height in whole numbers: a
        // height of 24 gives 18.
        EXPECT_TRUE(WinSendMsg(book, BKM_SETDIMENSIONS, MPFROM2SHORT(3 * h / 4, 3 * h / 4),
                               MPFROMSHORT(BKA_PAGEBUTTON)));
    }

    // Fills the notebook so that ids[i] is the page of kRows[i]; the tests lean on this pairing
    // throughout. It is to be called once per test, as ids is appended to and not cleared.
    void insertShellPages() {
        setShellDimensions();
        for (size_t i = 0; i < kPages; ++i) {
            const Row& r = kRows[i];
            // The low half of mp2 holds the page's style and the high half its place in the book.
            // With BKA_LAST no reference page is needed, hence the null first parameter.
            const ULONG id = LONGFROMMR(
                WinSendMsg(book, BKM_INSERTPAGE, nullptr,
                           MPFROM2SHORT(r.kind | BKA_AUTOPAGESIZE | BKA_STATUSTEXTON, BKA_LAST)));
            // A failed ASSERT leaves this helper but not the calling test, which would go on with
            // a shorter ids.
            ASSERT_NE(id, 0u) << i;
            ids.push_back(id);
            // Giving the row itself as page data lets a test check by address that the notebook
            // returns the same pointer it was given.
            ASSERT_TRUE(WinSendMsg(book, BKM_SETPAGEDATA, MPFROMLONG(id), MPFROMP(&kRows[i])));
            ASSERT_TRUE(WinSendMsg(book, BKM_SETSTATUSLINETEXT, MPFROMLONG(id), MPFROMP(r.status)));
            ASSERT_TRUE(WinSendMsg(book, BKM_SETTABTEXT, MPFROMLONG(id), MPFROMP(r.tab)));
        }
    }

    // Answers 0 while no page has been turned to, even if the book has pages.
    ULONG top() {
        return LONGFROMMR(WinSendMsg(book, BKM_QUERYPAGEID, nullptr, MPFROM2SHORT(BKA_TOP, 0)));
    }

    // A page window of the test class, set for the page.
    HWND attachPage(ULONG id) {
        // The window starts as a visible child of the client at 50 by 50. Setting it for a page
        // makes the notebook its parent and replaces that size, so the tests can tell whether the
        // notebook did its part.
        HWND page = WinCreateWindow(client, "NbTestPage", "", WS_VISIBLE, 0, 0, 50, 50, client,
                                    HWND_TOP, 900, nullptr, nullptr);
        EXPECT_TRUE(WinSendMsg(book, BKM_SETPAGEWINDOWHWND, MPFROMLONG(id), MPFROMHWND(page)));
        return page;
    }

    // BKM_CALCPAGERECT works in place: the rectangle goes in as the notebook's and, with TRUE,
    // comes back as that of the page window. The tests take it as the expected position instead of
    // repeating the layout.
    RECTL pageRect() {
        RECTL r{};
        WinQueryWindowRect(book, &r);
        WinSendMsg(book, BKM_CALCPAGERECT, MPFROMP(&r), MPFROMLONG(TRUE));
        return r;
    }

    // Clicks the middle of a rectangle given in notebook coordinates.
    void clickAt(const RECTL& r) {
        // The middle is used so that rounded corners and borders do not matter. The point is
        // mapped to the desktop before the click is made there.
        POINTL p{(r.xLeft + r.xRight) / 2, (r.yBottom + r.yTop) / 2};
        WinMapWindowPoints(book, HWND_DESKTOP, &p, 1);
        click(p.x, p.y);
        settle();
    }

    bool clickTab(ULONG id) {
        RECTL r{};
        // No rectangle means the tab is not in view, either scrolled away or a minor tab of
        // another section. Returning false lets the caller report which tab it was.
        if (!notebookTabRect(book, id, &r)) return false;
        clickAt(r);
        return true;
    }

    void clickPageButton(bool forward) {
        RECTL r{};
        ASSERT_TRUE(notebookPageButtonRect(book, forward, &r));
        clickAt(r);  // a quick second click (a double click) turns again
    }

    // An id that is not in the list gives ids.size(). With the shell's pages that is 26, which
    // matches no expected index, so an empty top page fails a comparison instead of passing as
    // page 0.
    size_t indexOf(ULONG id) { return size_t(std::find(ids.begin(), ids.end(), id) - ids.begin()); }

    HWND frame = 0, client = 0, book = 0;
    std::vector<ULONG> ids;
};

TEST_F(NotebookWindow, PagesAndTheirQueries) {
    insertShellPages();
    EXPECT_EQ(LONGFROMMR(WinSendMsg(book, BKM_QUERYPAGECOUNT, nullptr, MPFROMSHORT(BKA_END))),
              kPages);
    EXPECT_EQ(std::set<ULONG>(ids.begin(), ids.end()).size(), kPages);
    EXPECT_EQ(
        LONGFROMMR(WinSendMsg(book, BKM_QUERYPAGEID, nullptr, MPFROM2SHORT(BKA_FIRST, BKA_MAJOR))),
        ids[0]);
    // Row 3, References, is the first minor page of the book.
    EXPECT_EQ(
        LONGFROMMR(WinSendMsg(book, BKM_QUERYPAGEID, nullptr, MPFROM2SHORT(BKA_FIRST, BKA_MINOR))),
        ids[3]);
    EXPECT_EQ(LONGFROMMR(WinSendMsg(book, BKM_QUERYPAGEID, nullptr, MPFROM2SHORT(BKA_LAST, 0))),
              ids[25]);
    // next and previous walk the whole book in order
    ULONG id = ids[0];
    // Each answer is the reference of the next question, so one wrong link spoils the rest of the
    // walk. After the loop id is the last page, and asking once more must give 0.
    for (size_t i = 1; i < kPages; ++i) {
        id = LONGFROMMR(
            WinSendMsg(book, BKM_QUERYPAGEID, MPFROMLONG(id), MPFROM2SHORT(BKA_NEXT, 0)));
        EXPECT_EQ(id, ids[i]);
    }
    EXPECT_EQ(
        LONGFROMMR(WinSendMsg(book, BKM_QUERYPAGEID, MPFROMLONG(id), MPFROM2SHORT(BKA_NEXT, 0))),
        0u);
    EXPECT_EQ(LONGFROMMR(
                  WinSendMsg(book, BKM_QUERYPAGEID, MPFROMLONG(ids[7]), MPFROM2SHORT(BKA_PREV, 0))),
              ids[6]);
    // Page 3 is minor and page 4 the next major. Going back from page 4, the minor page 3 is
    // skipped and Modules at 2 answers.
    EXPECT_EQ(LONGFROMMR(WinSendMsg(book, BKM_QUERYPAGEID, MPFROMLONG(ids[3]),
                                    MPFROM2SHORT(BKA_NEXT, BKA_MAJOR))),
              ids[4]);
    EXPECT_EQ(LONGFROMMR(WinSendMsg(book, BKM_QUERYPAGEID, MPFROMLONG(ids[4]),
                                    MPFROM2SHORT(BKA_PREV, BKA_MAJOR))),
              ids[2]);
    for (size_t i = 0; i < kPages; ++i) {
        EXPECT_EQ(PVOIDFROMMR(WinSendMsg(book, BKM_QUERYPAGEDATA, MPFROMLONG(ids[i]), nullptr)),
                  &kRows[i]);
        // The style comes back in the low half with the flags of the insert, not just the page's
        // kind.
        EXPECT_EQ(SHORT1FROMMR(WinSendMsg(book, BKM_QUERYPAGESTYLE, MPFROMLONG(ids[i]), nullptr)),
                  kRows[i].kind | BKA_AUTOPAGESIZE | BKA_STATUSTEXTON);
        char text[64] = {};
        // One buffer serves the tab text and then the status text. The answer is the length
        // without the closing zero, and the comparison of the strings shows that the zero was
        // written.
        BOOKTEXT bt{text, sizeof text};
        EXPECT_EQ(LONGFROMMR(WinSendMsg(book, BKM_QUERYTABTEXT, MPFROMLONG(ids[i]), MPFROMP(&bt))),
                  std::strlen(kRows[i].tab));
        EXPECT_STREQ(text, kRows[i].tab);
        EXPECT_EQ(
            LONGFROMMR(WinSendMsg(book, BKM_QUERYSTATUSLINETEXT, MPFROMLONG(ids[i]), MPFROMP(&bt))),
            std::strlen(kRows[i].status));
        EXPECT_STREQ(text, kRows[i].status);
    }
    // a short buffer gets what fits and the closing zero
    char small[5];
    // Five bytes hold four characters and the zero, so "~Settings" comes back as "~Set". The
    // answer is the copied length 4, not the full 9, and '~' counts as a character.
    BOOKTEXT bt{small, sizeof small};
    EXPECT_EQ(LONGFROMMR(WinSendMsg(book, BKM_QUERYTABTEXT, MPFROMLONG(ids[1]), MPFROMP(&bt))), 4u);
    EXPECT_STREQ(small, "~Set");
}

TEST_F(NotebookWindow, BadPageIdsAndEmptyAnswers) {
    insertShellPages();
    // Well past the last id handed out, so it belongs to no page of this notebook.
    const ULONG bad = ids.back() + 1000;
    struct Case {
        ULONG msg;
        MPARAM mp2;
    } invalid[] = {{BKM_QUERYPAGEDATA, nullptr},
                   {BKM_QUERYPAGEWINDOWHWND, nullptr},
                   {BKM_QUERYPAGESTYLE, nullptr},
                   {BKM_QUERYPAGECOUNT, MPFROMSHORT(BKA_END)},
                   {BKM_QUERYPAGEID, MPFROM2SHORT(BKA_NEXT, 0)},
                   {BKM_QUERYPAGEID, MPFROM2SHORT(BKA_PREV, BKA_MAJOR)}};
    for (const Case& c : invalid) {
        EXPECT_EQ(asLong(WinSendMsg(book, c.msg, MPFROMLONG(bad), c.mp2)),
                  BOOKERR_INVALID_PARAMETERS)
            << c.msg;
        // For page 0 the count is the exception: it means the whole book and gives a real number,
        // while the other messages here answer -1. The comparison is made in pointer width, so the
        // -1 has to fill the whole result.
        EXPECT_EQ(reinterpret_cast<intptr_t>(WinSendMsg(book, c.msg, MPFROMLONG(0), c.mp2)) == -1,
                  c.msg != BKM_QUERYPAGECOUNT)
            << "page 0, message " << c.msg;
    }
    // a page without data or window answers 0
    const ULONG plain =
        LONGFROMMR(WinSendMsg(book, BKM_INSERTPAGE, nullptr, MPFROM2SHORT(BKA_MAJOR, BKA_LAST)));
    EXPECT_EQ(LONGFROMMR(WinSendMsg(book, BKM_QUERYPAGEDATA, MPFROMLONG(plain), nullptr)), 0u);
    EXPECT_EQ(LONGFROMMR(WinSendMsg(book, BKM_QUERYPAGEWINDOWHWND, MPFROMLONG(plain), nullptr)),
              0u);
    // setters refuse a bad id and leave an error code
    for (ULONG msg : {ULONG(BKM_SETPAGEDATA), ULONG(BKM_SETTABTEXT), ULONG(BKM_SETSTATUSLINETEXT),
                      ULONG(BKM_TURNTOPAGE), ULONG(BKM_SETPAGEWINDOWHWND), ULONG(BKM_DELETEPAGE)}) {
        // Reading the last error also resets it, so the code read after the message can only come
        // from that message.
        WinGetLastError(pm_.hab);
        // BKM_DELETEPAGE reads a flag here. It gets a valid one, so that the bad page id is what
        // makes it fail.
        MPARAM mp2 = msg == BKM_DELETEPAGE ? MPFROMSHORT(BKA_SINGLE) : MPFROMP("x");
        EXPECT_FALSE(WinSendMsg(book, msg, MPFROMLONG(bad), mp2)) << msg;
        EXPECT_NE(ERRORIDERROR(WinGetLastError(pm_.hab)), 0u) << msg;
    }
    // a page without a tab takes no tab text
    const ULONG noTab =
        LONGFROMMR(WinSendMsg(book, BKM_INSERTPAGE, nullptr, MPFROM2SHORT(0, BKA_LAST)));
    EXPECT_FALSE(WinSendMsg(book, BKM_SETTABTEXT, MPFROMLONG(noTab), MPFROMP("none")));
    // These two calls use flags that the notebook does not accept as a part to size or to colour.
    // They must be refused and not quietly ignored.
    EXPECT_FALSE(WinSendMsg(book, BKM_SETDIMENSIONS, MPFROM2SHORT(10, 10), MPFROMSHORT(0x4000)));
    EXPECT_FALSE(WinSendMsg(book, BKM_SETNOTEBOOKCOLORS, MPFROMLONG(0), MPFROMLONG(0x8000)));
    EXPECT_FALSE(
        WinSendMsg(book, BKM_INSERTPAGE, MPFROMLONG(bad), MPFROM2SHORT(BKA_MAJOR, BKA_NEXT)));
}

TEST_F(NotebookWindow, PageSelectedOncePerTurnWithOldAndNewIds) {
    insertShellPages();
    // Inserting pages puts none on top. The first turn therefore reports 0 as the old page.
    EXPECT_EQ(top(), 0u);
    ASSERT_TRUE(WinSendMsg(book, BKM_TURNTOPAGE, MPFROMLONG(ids[0]), nullptr));
    ASSERT_EQ(gTurns.size(), 1u);
    EXPECT_EQ(gTurns[0].from, 0u);
    EXPECT_EQ(gTurns[0].to, ids[0]);
    // Turning to the page already on top succeeds but sends nothing. Of the four messages in this
    // test three are real turns, none to 0, 0 to 13 and 13 to 2, and the pending notification is
    // counted the same way.
    ASSERT_TRUE(WinSendMsg(book, BKM_TURNTOPAGE, MPFROMLONG(ids[13]), nullptr));
    ASSERT_TRUE(WinSendMsg(book, BKM_TURNTOPAGE, MPFROMLONG(ids[13]), nullptr));  // already there
    ASSERT_TRUE(WinSendMsg(book, BKM_TURNTOPAGE, MPFROMLONG(ids[2]), nullptr));
    ASSERT_EQ(gTurns.size(), 3u);
    EXPECT_EQ(gTurns[1].from, ids[0]);
    EXPECT_EQ(gTurns[1].to, ids[13]);
    EXPECT_EQ(gTurns[2].from, ids[13]);
    EXPECT_EQ(gTurns[2].to, ids[2]);
    EXPECT_EQ(gPending, 3);
    EXPECT_EQ(top(), ids[2]);
}

TEST_F(NotebookWindow, EveryMajorTabIsShownAndTurnsItsPageWhenClicked) {
    insertShellPages();
    // Page 0 starts on top and is clicked last, when another page has taken its place. The 19
    // clicks therefore make 19 turns, provided that this first one is cleared from gTurns.
    WinSendMsg(book, BKM_TURNTOPAGE, MPFROMLONG(ids[0]), nullptr);
    settle();
    gTurns.clear();
    std::vector<size_t> majors;
    for (size_t i = 0; i < kPages; ++i)
        if (kRows[i].kind == BKA_MAJOR) majors.push_back(i);
    ASSERT_EQ(majors.size(), 19u);
    // click them from the last to the first, so every click is a turn
    for (auto it = majors.rbegin(); it != majors.rend(); ++it) {
        // Taken before the click, because the notification has to name the page that was on top
        // until then.
        const ULONG before = top();
        ASSERT_TRUE(clickTab(ids[*it])) << kRows[*it].tab << " has no tab shown";
        ASSERT_EQ(top(), ids[*it]) << kRows[*it].tab;
        ASSERT_FALSE(gTurns.empty());
        EXPECT_EQ(gTurns.back().from, before);
        EXPECT_EQ(gTurns.back().to, ids[*it]);
        // the tab is legible: as tall as the text plus a margin, inside the notebook
        RECTL r{}, win{};
        // Asked again after the click, since turning can lay the tabs out anew.
        notebookTabRect(book, ids[*it], &r);
        WinQueryWindowRect(book, &win);
        EXPECT_GE(r.yTop - r.yBottom, 16);
        EXPECT_GE(r.xLeft, win.xLeft);
        EXPECT_LE(r.xRight, win.xRight);
        EXPECT_GE(r.yBottom, win.yBottom);
        EXPECT_LE(r.yTop, win.yTop);
    }
    EXPECT_EQ(gTurns.size(), majors.size());
    // At the frame size of SetUp the 19 major tabs fit at once, with no scrolling. The test with a
    // small frame covers the other case.
    EXPECT_EQ(notebookShownTabs(book, true).size(), 19u);
}

TEST_F(NotebookWindow, MinorTabsOfTheSectionOnTopAreShownAndClickable) {
    insertShellPages();
    WinSendMsg(book, BKM_TURNTOPAGE, MPFROMLONG(ids[14]), nullptr);  // Diskbench
    settle();
    // Pages 15 to 17 follow the major page 14, up to the next major at 18. The minor tabs of other
    // sections must not be in the list.
    EXPECT_EQ(notebookShownTabs(book, false), (std::vector<ULONG>{ids[15], ids[16], ids[17]}));
    gTurns.clear();
    ASSERT_TRUE(clickTab(ids[16]));
    EXPECT_EQ(top(), ids[16]);
    ASSERT_EQ(gTurns.size(), 1u);
    EXPECT_EQ(gTurns[0].from, ids[14]);
    // a section without minor pages shows none
    WinSendMsg(book, BKM_TURNTOPAGE, MPFROMLONG(ids[1]), nullptr);
    EXPECT_TRUE(notebookShownTabs(book, false).empty());
    RECTL r;
    // Page 15 still exists, but its section is no longer on top, so its tab has no rectangle. r is
    // not read after the refusal and needs no initial value.
    EXPECT_FALSE(notebookTabRect(book, ids[15], &r));
}

TEST_F(NotebookWindow, PageButtonsTurnThroughAllPagesInOrder) {
    insertShellPages();
    WinSendMsg(book, BKM_TURNTOPAGE, MPFROMLONG(ids[0]), nullptr);
    settle();
    gTurns.clear();
    for (size_t i = 1; i < kPages; ++i) {
        // Steps through major and minor pages alike, one page per click, so 25 clicks take the
        // book from page 0 to page 25.
        clickPageButton(true);
        ASSERT_EQ(top(), ids[i]) << "forward to " << kRows[i].tab;
        // the tab of the page (or of its section) is in view
        RECTL r{};
        const bool minor = kRows[i].kind == BKA_MINOR;
        // Turning by button has to bring the new page's tab into view too, even where the strip is
        // scrolled.
        EXPECT_TRUE(notebookTabRect(book, ids[i], &r)) << kRows[i].tab << (minor ? " (minor)" : "");
    }
    ASSERT_EQ(gTurns.size(), kPages - 1);
    // The turns form a chain: the old page of each is the new page of the one before, with no page
    // skipped or reported twice.
    for (size_t i = 0; i + 1 < kPages; ++i) {
        EXPECT_EQ(gTurns[i].from, ids[i]);
        EXPECT_EQ(gTurns[i].to, ids[i + 1]);
    }
    clickPageButton(true);  // the last page: nothing further
    EXPECT_EQ(top(), ids.back());
    EXPECT_EQ(gTurns.size(), kPages - 1);
    // The index is lowered before the body runs, so the clicks lead from page 25 to pages 24, 23,
    // 22, 21 and 20.
    for (size_t i = kPages - 1; i-- > 20;) {
        clickPageButton(false);
        EXPECT_EQ(top(), ids[i]);
    }
}

TEST_F(NotebookWindow, PageWindowIsSizedToThePageAndFollowsEveryResize) {
    insertShellPages();
    HWND page0 = attachPage(ids[0]);
    HWND page5 = attachPage(ids[5]);
    WinSendMsg(book, BKM_TURNTOPAGE, MPFROMLONG(ids[0]), nullptr);
    settle();
    // Setting the window for a page changes its parent to the notebook but not its owner, so the
    // client keeps that link to its page windows.
    EXPECT_EQ(WinQueryWindow(page0, QW_PARENT), book);
    EXPECT_EQ(WinQueryWindow(page0, QW_OWNER), client) << "the notebook keeps the owner";
    EXPECT_TRUE(WinIsWindowVisible(page0));
    // The window's own style bit is read here, as WinIsWindowVisible also depends on the windows
    // above it.
    EXPECT_FALSE(WinQueryWindowULong(page5, QWL_STYLE) & WS_VISIBLE) << "only the top page shows";
    // Compares the page window with the rectangle from BKM_CALCPAGERECT, and the last size
    // announced by WM_ADJUSTWINDOWPOS with the one it really has. The ASSERT protects back() from
    // an empty list; it ends the lambda only, not the test.
    auto expectSized = [&](HWND page) {
        const RECTL want = pageRect();
        SWP swp{};
        WinQueryWindowPos(page, &swp);
        EXPECT_EQ(swp.x, want.xLeft);
        EXPECT_EQ(swp.y, want.yBottom);
        EXPECT_EQ(swp.cx, want.xRight - want.xLeft);
        EXPECT_EQ(swp.cy, want.yTop - want.yBottom);
        ASSERT_FALSE(gAdjust[page].empty());
        EXPECT_EQ(gAdjust[page].back().cx, swp.cx);
        EXPECT_EQ(gAdjust[page].back().cy, swp.cy);
    };
    expectSized(page0);
    // the page window lies inside the notebook, above the status line
    RECTL page{}, win{}, fwd{};
    page = pageRect();
    WinQueryWindowRect(book, &win);
    notebookPageButtonRect(book, true, &fwd);
    EXPECT_GT(page.xLeft, win.xLeft);
    EXPECT_LT(page.xRight, win.xRight);
    EXPECT_GE(page.yBottom, fwd.yTop);
    // Each size differs from the one before it, beginning with the 666 by 400 of SetUp. The page
    // window must therefore get a new size in each round.
    const SIZEL sizes[] = {{800, 560}, {500, 330}, {666, 400}, {1000, 700}};
    for (const SIZEL& s : sizes) {
        // The list already holds sizes from earlier rounds, so only growth proves that this resize
        // reached the page window.
        const size_t before = gAdjust[page0].size();
        WinSetWindowPos(frame, 0, 10, 10, s.cx, s.cy, SWP_SIZE | SWP_MOVE);
        settle();
        EXPECT_GT(gAdjust[page0].size(), before)
            << "WM_ADJUSTWINDOWPOS after the resize to " << s.cx;
        expectSized(page0);
        // The hidden page is kept at the right size as well. It can then be shown on a turn
        // without first appearing at an old size.
        expectSized(page5);
    }
    WinSendMsg(book, BKM_TURNTOPAGE, MPFROMLONG(ids[5]), nullptr);
    EXPECT_TRUE(WinIsWindowVisible(page5));
    EXPECT_FALSE(WinQueryWindowULong(page0, QWL_STYLE) & WS_VISIBLE);
    // the page window answers its page's query; detached, the page has none
    EXPECT_EQ(LONGFROMMR(WinSendMsg(book, BKM_QUERYPAGEWINDOWHWND, MPFROMLONG(ids[5]), nullptr)),
              page5);
    // A null handle takes the window off the page, after which the query answers 0 as for a page
    // that never had one.
    EXPECT_TRUE(WinSendMsg(book, BKM_SETPAGEWINDOWHWND, MPFROMLONG(ids[5]), MPFROMHWND(0)));
    EXPECT_EQ(LONGFROMMR(WinSendMsg(book, BKM_QUERYPAGEWINDOWHWND, MPFROMLONG(ids[5]), nullptr)),
              0u);
}

TEST_F(NotebookWindow, PageWindowSetDuringTheSelectionIsShown) {
    // what the shell does: load the page's window when it is first selected
    insertShellPages();
    // The window procedure is a static function of a local struct and cannot reach the test's
    // automatic variables. A static one outlives the test, hence the reset that follows.
    static HWND made = 0;
    made = 0;
    struct Loader {
        static MRESULT EXPENTRY proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
            if (msg == WM_CONTROL && SHORT2FROMMP(mp1) == BKN_PAGESELECTED) {
                auto* psn = static_cast<PPAGESELECTNOTIFY>(PVOIDFROMMP(mp2));
                // A window is created only if the page has none yet, so turning back to a page
                // would not load it again.
                if (!LONGFROMMR(WinSendMsg(psn->hwndBook, BKM_QUERYPAGEWINDOWHWND,
                                           MPFROMLONG(psn->ulPageIdNew), 0))) {
                    made = WinCreateWindow(hwnd, "NbTestPage", "", WS_VISIBLE, 0, 0, 10, 10, hwnd,
                                           HWND_TOP, 1, nullptr, nullptr);
                    // Sent while the notebook is still handling BKM_TURNTOPAGE. It has to accept a
                    // window for the page it is just bringing up, not only for one that has
                    // settled.
                    WinSendMsg(psn->hwndBook, BKM_SETPAGEWINDOWHWND, MPFROMLONG(psn->ulPageIdNew),
                               MPFROMHWND(made));
                }
                // clientProc does not see this notification, so gTurns stays empty after the
                // subclassing. Other messages are passed on, so the client still sizes its
                // notebook.
                return nullptr;
            }
            return clientProc(hwnd, msg, mp1, mp2);
        }
    };
    WinSubclassWindow(client, Loader::proc);
    WinSendMsg(book, BKM_TURNTOPAGE, MPFROMLONG(ids[9]), nullptr);
    ASSERT_NE(made, 0u);
    // Checked with no settle() in between: the window has to be shown and sized by the time
    // BKM_TURNTOPAGE returns.
    EXPECT_TRUE(WinIsWindowVisible(made));
    EXPECT_EQ(WinQueryWindow(made, QW_PARENT), book);
    const RECTL want = pageRect();
    SWP swp{};
    WinQueryWindowPos(made, &swp);
    EXPECT_EQ(swp.cx, want.xRight - want.xLeft);
    EXPECT_EQ(swp.cy, want.yTop - want.yBottom);
}

TEST_F(NotebookWindow, KeysTurnPagesWhenTheNotebookHasTheFocus) {
    insertShellPages();
    WinSendMsg(book, BKM_TURNTOPAGE, MPFROMLONG(ids[2]), nullptr);  // Modules
    // Without the focus on the notebook, the plain keys and letters below would go elsewhere.
    WinSetFocus(HWND_DESKTOP, book);
    settle();
    struct Step {
        USHORT vk, ch, mods;
        size_t want;
    } steps[] = {
        {VK_PAGEDOWN, 0, 0, 3},       // References
        {VK_PAGEDOWN, 0, KC_ALT, 4},  // Semaphores
        {VK_PAGEUP, 0, 0, 3},         // References
        {VK_UP, 0, 0, 2},             // back to its major page, Modules
        {VK_DOWN, 0, 0, 4},           // next major: Semaphores
        {VK_DOWN, 0, 0, 5},           // Shared mem
        {VK_DOWN, 0, 0, 6},           // Processes
        {VK_RIGHT, 0, 0, 7},          // its minor page, Threads
        {VK_LEFT, 0, 0, 6},           // Processes
        {0, 'w', 0, 11},              // ~WPS
        {0, 'c', KC_ALT, 18},         // ~CPU bench
        {0, 'e', 0, 6},   // Proc~esses comes after Driv~e Info when searching from CPU bench
        {0, 'e', 0, 13},  // and Driv~e Info after it
        {VK_END, 0, 0, 25},
        {VK_HOME, 0, 0, 0},
    };
    // Each step starts from the page the one before it reached, so the order of the rows matters.
    // The letters are lower case though the tabs have capitals: 'w' finds "~WPS". The search
    // starts behind the page on top and wraps, so 'e' goes from 18 past the end to 6, then to 13,
    // a minor page of another section.
    for (const Step& s : steps) {
        key(s.vk, s.ch, s.mods);
        settle();
        EXPECT_EQ(indexOf(top()), s.want) << "key vk " << s.vk << " ch " << char(s.ch ? s.ch : ' ');
    }
}

// Page dialog 400 (a check box 401, push buttons 402 "~Mark" and 403) loaded
// as the shell loads its pages: the client as parent and owner, then handed
// to the notebook.
HWND loadPage(HWND client, HWND book, ULONG id) {
    HWND dlg = WinLoadDlg(client, client, WinDefDlgProc, 0, 400, nullptr);
    // EXPECT is used since ASSERT cannot stand in a function that returns a value.
    EXPECT_NE(dlg, 0u);
    EXPECT_TRUE(WinSendMsg(book, BKM_SETPAGEWINDOWHWND, MPFROMLONG(id), MPFROMHWND(dlg)));
    return dlg;
}

TEST_F(NotebookWindow, KeyboardWalksFromTheTabsIntoAPageAndBack) {
    insertShellPages();
    // Just pages 1 and 2 get windows. Page 9, reached later with Alt+P, has none and shows where
    // the focus goes when there is nothing to go into.
    HWND settings = loadPage(client, book, ids[1]);
    HWND modules = loadPage(client, book, ids[2]);
    WinSendMsg(book, BKM_TURNTOPAGE, MPFROMLONG(ids[1]), nullptr);
    WinSetFocus(HWND_DESKTOP, book);
    settle();
    struct Step {
        USHORT vk, ch, mods;
        HWND page;  // 0: the focus is on the notebook
        ULONG item;
        size_t top;
        const char* what;
    } steps[] = {
        {VK_TAB, 0, 0, settings, 401, 1, "Tab goes into the page"},
        {VK_TAB, 0, 0, settings, 402, 1, "and through its tab stops"},
        {VK_TAB, 0, 0, settings, 403, 1, "to the last"},
        {VK_TAB, 0, 0, 0, 0, 1, "then on to the tabs"},
        {VK_BACKTAB, 0, KC_SHIFT, settings, 403, 1, "Shift+Tab goes to the page's last stop"},
        {VK_BACKTAB, 0, KC_SHIFT, settings, 402, 1, "back"},
        {VK_BACKTAB, 0, KC_SHIFT, settings, 401, 1, "to the first"},
        {VK_BACKTAB, 0, KC_SHIFT, 0, 0, 1, "and to the tabs"},
        {VK_NEWLINE, 0, 0, settings, 401, 1, "Enter goes into the page"},
        {VK_UP, 0, KC_ALT, 0, 0, 1, "Alt+Up to the tabs"},
        {VK_DOWN, 0, KC_ALT, settings, 401, 1, "Alt+Down into the page"},
        {0, 'p', 0, settings, 401, 1, "a letter in a page is no tab's mnemonic"},
        {0, 'm', KC_ALT, settings, 401, 1, "the page's own ~Mark comes before the tab ~Modules"},
        {VK_PAGEDOWN, 0, KC_ALT, modules, 401, 2, "Alt+PgDn turns and stays in the pages"},
        {VK_PAGEUP, 0, KC_ALT, settings, 401, 1, "Alt+PgUp turns back"},
        {VK_PAGEDOWN, 0, 0, settings, 401, 1, "PgDn alone in a page turns nothing"},
        {0, 'p', KC_ALT, 0, 0, 9,
         "Alt and a tab's mnemonic turn to it; without a window the tabs keep the focus"},
        {0, 's', 0, 0, 0, 1, "on the tabs the letter alone is enough"},
        {VK_TAB, 0, 0, settings, 401, 1, "and Tab is back in the page"},
    };
    for (const Step& s : steps) {
        key(s.vk, s.ch, s.mods);
        settle();
        // Both pages come from the same dialog and share the ids 401 to 403. The control is
        // therefore looked up inside the expected page, which also tells a focus in the wrong page
        // from one in the right page.
        const HWND want = s.page ? WinWindowFromID(s.page, s.item) : book;
        // The focus and the page on top are checked separately, because a key can move one without
        // the other: Tab moves only the focus, and a letter on the tabs only turns.
        EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), want) << s.what;
        EXPECT_EQ(indexOf(top()), s.top) << s.what;
    }
}

TEST_F(NotebookWindow, PageLoadedOnAKeyTurnLeavesTheFocusOnTheTabs) {
    insertShellPages();
    static HWND made = 0;
    made = 0;
    struct Loader {
        static MRESULT EXPENTRY proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
            if (msg == WM_CONTROL && SHORT2FROMMP(mp1) == BKN_PAGESELECTED) {
                auto* psn = static_cast<PPAGESELECTNOTIFY>(PVOIDFROMMP(mp2));
                // The page's window is loaded at its first selection, in the middle of the key's
                // turn. Loading a dialog can move the focus, and this test checks that the tabs
                // have it in the end.
                if (!LONGFROMMR(WinSendMsg(psn->hwndBook, BKM_QUERYPAGEWINDOWHWND,
                                           MPFROMLONG(psn->ulPageIdNew), 0)))
                    made = loadPage(hwnd, psn->hwndBook, psn->ulPageIdNew);
                return nullptr;
            }
            return clientProc(hwnd, msg, mp1, mp2);
        }
    };
    WinSubclassWindow(client, Loader::proc);
    WinSendMsg(book, BKM_TURNTOPAGE, MPFROMLONG(ids[0]), nullptr);
    WinSetFocus(HWND_DESKTOP, book);
    settle();
    // The turn to page 0 has already loaded a window. Clearing the handle makes sure that the next
    // one comes from the key.
    made = 0;
    // Down goes to the next major page, which from page 0 is page 1.
    key(VK_DOWN);
    settle();
    ASSERT_NE(made, 0u);
    EXPECT_EQ(indexOf(top()), 1u);
    EXPECT_TRUE(WinIsWindowVisible(made));
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), book);
    key(VK_TAB);
    settle();
    // The focus was left on the tabs but the way into the new page is open: one Tab reaches its
    // first control.
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), WinWindowFromID(made, 401));
}

TEST_F(NotebookWindow, TabFromTheClientReachesTheNotebook) {
    insertShellPages();
    WinSendMsg(book, BKM_TURNTOPAGE, MPFROMLONG(ids[0]), nullptr);  // a page without a window
    WinSetFocus(HWND_DESKTOP, client);
    settle();
    key(VK_TAB);
    settle();
    // The page on top has no window, so the notebook itself is the tab stop.
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), book);
    // nothing to go into: the notebook is the only stop
    key(VK_TAB);
    settle();
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), book);
    // Started from the client again, so that the backward direction is tested on its own and not
    // from a notebook that already has the focus.
    WinSetFocus(HWND_DESKTOP, client);
    key(VK_BACKTAB, 0, KC_SHIFT);
    settle();
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), book);
}

TEST_F(NotebookWindow, TildeMarksTheMnemonicAndIsNotDrawn) {
    insertShellPages();
    WinSendMsg(book, BKM_TURNTOPAGE, MPFROMLONG(ids[0]), nullptr);
    // two tabs with the same letters, one with a mnemonic
    const ULONG a = LONGFROMMR(
        WinSendMsg(book, BKM_INSERTPAGE, MPFROMLONG(ids[0]), MPFROM2SHORT(BKA_MAJOR, BKA_NEXT)));
    const ULONG b = LONGFROMMR(
        WinSendMsg(book, BKM_INSERTPAGE, MPFROMLONG(a), MPFROM2SHORT(BKA_MAJOR, BKA_NEXT)));
    // Both tabs are major and carry the same letters, so apart from the underline they should be
    // drawn alike and can be compared pel by pel.
    WinSendMsg(book, BKM_SETTABTEXT, MPFROMLONG(a), MPFROMP("Hxxxx"));
    WinSendMsg(book, BKM_SETTABTEXT, MPFROMLONG(b), MPFROMP("~Hxxxx"));
    settle();
    // the tab windows carry the text as given (the driver matches it without '~')
    bool foundA = false, foundB = false;
    for (const auto& w : os2::pm::windowTree()) {
        // The tree holds windows of the whole desktop, so both the parent and the window id are
        // needed to find this notebook's major tabs.
        if (w.parent != book || w.id != os2::controls::kMajorTabWindowId) continue;
        foundA |= w.text == "Hxxxx";
        foundB |= w.text == "~Hxxxx";
    }
    EXPECT_TRUE(foundA);
    EXPECT_TRUE(foundB);
    RECTL ra{}, rb{};
    ASSERT_TRUE(notebookTabRect(book, a, &ra));
    ASSERT_TRUE(notebookTabRect(book, b, &rb));
    // Equal width and height show that '~' takes up no room, and they are what allows both tabs to
    // be scanned with the same x and y.
    ASSERT_EQ(ra.xRight - ra.xLeft, rb.xRight - rb.xLeft);
    ASSERT_EQ(ra.yTop - ra.yBottom, rb.yTop - rb.yBottom);
    // pels of both tabs: the same except for one underline under the H
    POINTL oa{ra.xLeft, ra.yBottom}, ob{rb.xLeft, rb.yBottom};
    WinMapWindowPoints(book, HWND_DESKTOP, &oa, 1);
    WinMapWindowPoints(book, HWND_DESKTOP, &ob, 1);
    auto& d = os2::gpi::desktop();
    // Window coordinates count from the bottom while the surface stores its rows from the top, so
    // the row is turned over. With a height of 768, y 0 is row 767. The stride is used as a number
    // of pels per row.
    auto pel = [&](POINTL o, LONG x, LONG y) {
        return d
            .pixels()[size_t(d.height() - 1 - (o.y + y)) * size_t(d.stride()) + size_t(o.x + x)];
    };
    const LONG w = ra.xRight - ra.xLeft, h = ra.yTop - ra.yBottom;
    std::vector<LONG> rowsDiffering;
    LONG runInB = 0;
    {
        // Held over the whole scan, so that both tabs are read from one state of the surface.
        std::lock_guard lock(d.mutex());
        for (LONG y = 0; y < h; ++y) {
            LONG diff = 0, run = 0, best = 0;
            for (LONG x = 0; x < w; ++x) {
                const bool differs = pel(oa, x, y) != pel(ob, x, y);
                diff += differs;
                // Counts neighbouring pels that differ and are black in the tab with the mnemonic;
                // anything else starts the run again. A line gives one long run, whereas scattered
                // differences would give short ones.
                run = differs && pel(ob, x, y) == 0x000000 ? run + 1 : 0;
                best = std::max(best, run);
            }
            if (diff) rowsDiffering.push_back(y);
            runInB = std::max(runInB, best);
        }
    }
    ASSERT_FALSE(rowsDiffering.empty()) << "the mnemonic is underlined";
    // Two rows leave room for a thicker underline, but a shifted letter would differ in more rows
    // than that.
    EXPECT_LE(rowsDiffering.size(), 2u) << "and nothing else differs";
    EXPECT_GE(runInB, 4) << "a line under the H";
    // the key turns to it, and the tilde itself is no key
    WinSetFocus(HWND_DESKTOP, book);
    // The search begins behind page 0, where a comes first and b second. a starts with H but has
    // no '~', so it is passed over, and b is found before "~Hardware" further on.
    key(0, 'h');
    settle();
    EXPECT_EQ(top(), b);
}

TEST_F(NotebookWindow, SmallNotebookScrollsItsTabsAndReachesEveryTab) {
    insertShellPages();
    WinSendMsg(book, BKM_TURNTOPAGE, MPFROMLONG(ids[0]), nullptr);
    WinSetWindowPos(frame, 0, 10, 10, 420, 260, SWP_SIZE | SWP_MOVE);
    settle();
    RECTL fwdArrow{};
    // A scroll arrow exists when the strip is longer than the room for it, so finding one proves
    // that this frame is small enough for the test.
    ASSERT_TRUE(notebookScrollArrowRect(book, true, true, &fwdArrow)) << "the tabs do not all fit";
    EXPECT_LT(notebookShownTabs(book, true).size(), 19u);
    // page by page every tab comes into view
    for (size_t i = 1; i < kPages; ++i) {
        clickPageButton(true);
        ASSERT_EQ(top(), ids[i]);
        RECTL r{};
        // Turning a page has to scroll the strip by itself, for here the new tab may lie outside
        // the visible part.
        EXPECT_TRUE(notebookTabRect(book, ids[i], &r)) << kRows[i].tab;
    }
    // the arrows scroll the strip without turning
    const ULONG last = top();
    // The last page is on top now and its tab in view, so there are tabs to scroll back to.
    const auto shownBefore = notebookShownTabs(book, true);
    RECTL backArrow{};
    ASSERT_TRUE(notebookScrollArrowRect(book, true, false, &backArrow));
    clickAt(backArrow);
    clickAt(backArrow);
    const auto shownAfter = notebookShownTabs(book, true);
    EXPECT_NE(shownAfter.front(), shownBefore.front());
    // Scrolling may move the tab of the page on top out of view, yet the page must stay where it
    // is.
    EXPECT_EQ(top(), last);
    // and a tab scrolled into view that way turns its page
    ASSERT_TRUE(clickTab(shownAfter.front()));
    EXPECT_EQ(top(), shownAfter.front());
}

TEST_F(NotebookWindow, PageColourIsTheSystemColourSet) {
    insertShellPages();
    WinSendMsg(book, BKM_TURNTOPAGE, MPFROMLONG(ids[1]), nullptr);
    settle();
    RECTL status{};
    // status receives the rectangle of the back button. The point taken from it lies 2 pels to the
    // left and 2 above, on the bare page.
    notebookPageButtonRect(book, false, &status);
    // a pel of the page just left of the page buttons, clear of any text
    POINTL p{status.xLeft - 2, status.yTop + 2};
    WinMapWindowPoints(book, HWND_DESKTOP, &p, 1);
    auto& d = os2::gpi::desktop();
    auto pelAt = [&] {
        // The lock is taken for a single read and given back, so it is not held during the
        // settle() calls between the comparisons.
        std::lock_guard lock(d.mutex());
        return LONG(d.pixels()[size_t(d.height() - 1 - p.y) * size_t(d.stride()) + size_t(p.x)]);
    };
    // SetUp gave the page colour as the index of a system colour, so the pel must match what the
    // system answers for that index.
    EXPECT_EQ(pelAt(), WinQuerySysColor(HWND_DESKTOP, SYSCLR_FIELDBACKGROUND, 0));
    // This flag takes an RGB value directly. The index flag further down takes CLR_PALEGRAY, which
    // has to be translated and ends up as 0x00CCCCCC on the screen.
    EXPECT_TRUE(WinSendMsg(book, BKM_SETNOTEBOOKCOLORS, MPFROMLONG(0x00FF8000),
                           MPFROMLONG(BKA_BACKGROUNDPAGECOLOR)));
    settle();
    EXPECT_EQ(pelAt(), 0x00FF8000);
    EXPECT_TRUE(WinSendMsg(book, BKM_SETNOTEBOOKCOLORS, MPFROMLONG(CLR_PALEGRAY),
                           MPFROMLONG(BKA_BACKGROUNDPAGECOLORINDEX)));
    settle();
    EXPECT_EQ(pelAt(), 0x00CCCCCC);
}

TEST_F(NotebookWindow, DeletingPagesNotifiesAndBringsUpTheNextPage) {
    insertShellPages();
    HWND page = attachPage(ids[14]);
    WinSendMsg(book, BKM_TURNTOPAGE, MPFROMLONG(ids[14]),
               nullptr);  // Diskbench and its 3 minor pages
    gTurns.clear();
    // BKA_TAB on the major page 14 also removes its minor pages 15 to 17. 26 pages become 22, and
    // page 18, the next one left, comes up.
    EXPECT_TRUE(WinSendMsg(book, BKM_DELETEPAGE, MPFROMLONG(ids[14]), MPFROMSHORT(BKA_TAB)));
    EXPECT_EQ(LONGFROMMR(WinSendMsg(book, BKM_QUERYPAGECOUNT, nullptr, MPFROMSHORT(BKA_END))),
              kPages - 4);
    EXPECT_EQ(top(), ids[18]);
    ASSERT_EQ(gTurns.size(), 1u);
    // The page that was on top is gone by then, so 0 is reported instead of an id the client could
    // no longer use.
    EXPECT_EQ(gTurns[0].from, 0u);
    EXPECT_EQ(gTurns[0].to, ids[18]);
    // Deleting a page hides its window but does not destroy it; the handle stays valid and whoever
    // created the window still has to deal with it.
    EXPECT_TRUE(WinIsWindow(pm_.hab, page)) << "the page window belongs to the application";
    EXPECT_FALSE(WinQueryWindowULong(page, QWL_STYLE) & WS_VISIBLE);
    RECTL r;
    EXPECT_FALSE(notebookTabRect(book, ids[14], &r));
    // BKA_ALL needs no page id. It leaves no page on top and no tabs shown.
    EXPECT_TRUE(WinSendMsg(book, BKM_DELETEPAGE, nullptr, MPFROMSHORT(BKA_ALL)));
    EXPECT_EQ(LONGFROMMR(WinSendMsg(book, BKM_QUERYPAGECOUNT, nullptr, MPFROMSHORT(BKA_END))), 0u);
    EXPECT_EQ(top(), 0u);
    EXPECT_TRUE(notebookShownTabs(book, true).empty());
}

TEST_F(NotebookWindow, CalcPageRectBothWays) {
    insertShellPages();
    RECTL win{};
    WinQueryWindowRect(book, &win);
    // A copy, because the message overwrites the rectangle it is given and win is needed again for
    // the comparison.
    RECTL page = win;
    ASSERT_TRUE(WinSendMsg(book, BKM_CALCPAGERECT, MPFROMP(&page), MPFROMLONG(TRUE)));
    EXPECT_GT(page.xLeft, win.xLeft);
    EXPECT_LT(page.yTop, win.yTop);
    RECTL back = page;
    // FALSE asks the reverse: the notebook rectangle that would give this page rectangle. Going
    // both ways must return the exact start, so neither direction may round or clip.
    ASSERT_TRUE(WinSendMsg(book, BKM_CALCPAGERECT, MPFROMP(&back), MPFROMLONG(FALSE)));
    EXPECT_EQ(back.xLeft, win.xLeft);
    EXPECT_EQ(back.yBottom, win.yBottom);
    EXPECT_EQ(back.xRight, win.xRight);
    EXPECT_EQ(back.yTop, win.yTop);
}

}  // namespace
}  // namespace controls_test

namespace controls_test {
namespace {

TEST_F(NotebookWindow, FontPresentationParameterChangesTheLayout) {
    insertShellPages();
    HWND page = attachPage(ids[0]);
    WinSendMsg(book, BKM_TURNTOPAGE, MPFROMLONG(ids[0]), nullptr);
    settle();
    const RECTL small = pageRect();
    // The page window was already sized during the turn, so the later check looks for more entries
    // than this.
    const size_t adjusts = gAdjust[page].size();
    char big[] = "24.Helv";
    ASSERT_TRUE(WinSetPresParam(book, PP_FONTNAMESIZE, sizeof big, big));
    settle();
    const RECTL large = pageRect();
    // Coordinates count from the bottom, so a taller status line under the page raises the page's
    // lower edge.
    EXPECT_GT(large.yBottom, small.yBottom) << "a taller status line";
    EXPECT_GT(gAdjust[page].size(), adjusts) << "the page window is sized again";
    SWP swp{};
    WinQueryWindowPos(page, &swp);
    // The window has to follow the new rectangle, which shows that a font change repeats the
    // layout as a resize of the frame does.
    EXPECT_EQ(swp.y, large.yBottom);
    EXPECT_EQ(swp.cy, large.yTop - large.yBottom);
}

TEST_F(NotebookWindow, PageInfoSetsAndQueriesSeveralFieldsAtOnce) {
    insertShellPages();
    HWND page = WinCreateWindow(client, "NbTestPage", "", WS_VISIBLE, 0, 0, 5, 5, client, HWND_TOP,
                                901, nullptr, nullptr);
    // Only its address matters: a value no other page has, to be compared when it comes back.
    static int marker;
    PAGEINFO pi{};
    pi.cb = sizeof pi;
    // fl names the fields that count, so one message can set the data, status line, tab text and
    // window together.
    pi.fl = BFA_PAGEDATA | BFA_STATUSLINE | BFA_MAJORTABTEXT | BFA_PAGEFROMHWND;
    pi.ulPageData = reinterpret_cast<uintptr_t>(&marker);
    pi.pszStatusLine = const_cast<PSZ>("New status");
    pi.pszMajorTab = const_cast<PSZ>("~New tab");
    pi.hwndPage = page;
    ASSERT_TRUE(WinSendMsg(book, BKM_SETPAGEINFO, MPFROMLONG(ids[1]), MPFROMP(&pi)));
    EXPECT_EQ(PVOIDFROMMR(WinSendMsg(book, BKM_QUERYPAGEDATA, MPFROMLONG(ids[1]), nullptr)),
              &marker);
    EXPECT_EQ(LONGFROMMR(WinSendMsg(book, BKM_QUERYPAGEWINDOWHWND, MPFROMLONG(ids[1]), nullptr)),
              page);
    // A window set through PAGEINFO gets the notebook as its parent, just as with
    // BKM_SETPAGEWINDOWHWND.
    EXPECT_EQ(WinQueryWindow(page, QW_PARENT), book);
    char status[32] = {}, tab[32] = {};
    PAGEINFO q{};
    q.cb = sizeof q;
    q.fl = BFA_PAGEDATA | BFA_STATUSLINE | BFA_MAJORTABTEXT | BFA_PAGEFROMHWND;
    // For a query the text pointers name the caller's buffers and the cb fields their sizes, so
    // both must be filled in before the message is sent.
    q.pszStatusLine = status;
    q.cbStatusLine = sizeof status;
    q.pszMajorTab = tab;
    q.cbMajorTab = sizeof tab;
    ASSERT_TRUE(WinSendMsg(book, BKM_QUERYPAGEINFO, MPFROMLONG(ids[1]), MPFROMP(&q)));
    EXPECT_EQ(q.ulPageData, reinterpret_cast<uintptr_t>(&marker));
    EXPECT_EQ(q.hwndPage, page);
    EXPECT_STREQ(status, "New status");
    EXPECT_STREQ(tab, "~New tab");
    EXPECT_FALSE(WinSendMsg(book, BKM_QUERYPAGEINFO, MPFROMLONG(ids.back() + 99), MPFROMP(&q)));
}

TEST_F(NotebookWindow, CountsPagesOfASection) {
    insertShellPages();
    struct Case {
        size_t from;
        USHORT kind;
        ULONG want;
    } cases[] = {{14, BKA_MAJOR, 4}, {15, BKA_MINOR, 1}, {14, BKA_END, 12}, {2, BKA_MAJOR, 2}};
    // The same rules as in the model, asked by message. Diskbench at 14 has pages 14 to 17, so 4;
    // from there to the end it is 26 - 14 = 12. A minor count from 15 stops at 16 and gives 1, and
    // Modules with References makes 2.
    for (const Case& c : cases)
        EXPECT_EQ(LONGFROMMR(WinSendMsg(book, BKM_QUERYPAGECOUNT, MPFROMLONG(ids[c.from]),
                                        MPFROMSHORT(c.kind))),
                  c.want)
            << kRows[c.from].tab;
}

}  // namespace
}  // namespace controls_test

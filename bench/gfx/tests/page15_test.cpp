// The Graphic bench page: its eight rows, a fresh page, "All" greying out
// the buttons, the refusals, the Log block with its closing line, and one
// test run through the worker, its window opened and closed on the way.
#include "bench/gfx/page15.h"

#include "bench/gfx/gfx.h"
#include "bench/common/tests/page_fixture.h"
#include "base/pages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace korvex::pagetest;

TEST(GfxPage, EightTestsInTheirOrder)
{
    struct Row {
        const char *status, *name;
    };
    const Row rows[GFX_TESTS] = {
        {"Graphic Diagonal Lines", "Diagonal Lines"},
        {"Horiz Lines", "Horiz Lines"},
        {"Vert Lines", "Vert Lines"},
        {"Graphic Textrender", "Textrender"},
        {"Graphic Rectangle", "Rectangle"},
        {"Graphic Fillrect", "Fillrect"},
        {"Graphic BitBlt S->S", "BitBlt S->S"},
        {"Graphic BitBlt M->S", "BitBlt M->S"},
    };
    for (int i = 0; i < GFX_TESTS; i++) {
        SCOPED_TRACE(i);
        EXPECT_STREQ(aGfxTests[i].pszStatus, rows[i].status);
        EXPECT_STREQ(aGfxTests[i].pszName, rows[i].name);
        EXPECT_STREQ(aGfxTests[i].pszComment, "MPixel/s");
        EXPECT_NE(aGfxTests[i].pfnRun, nullptr);
    }
}

class GfxPageDialog : public BenchPageDialog {
protected:
    GfxPageDialog() : BenchPageDialog(wpPage15, bpGfx)
    {
    }
};

TEST_F(GfxPageDialog, FreshPageChecksDiagonalLinesAndAllGreysTheEightOut)
{
    EXPECT_TRUE(checked(15010));
    for (ULONG id = 15011; id <= 15017; id++)
        EXPECT_FALSE(checked(id)) << id;
    EXPECT_FALSE(checked(ID_ALL_PAGE15));
    CNRINFO info = {};
    WinSendDlgItemMsg(hwndPage, ID_CNR_PAGE15, CM_QUERYCNRINFO, MPFROMP(&info),
                      MPFROMSHORT(sizeof(info)));
    EXPECT_STREQ(info.pszCnrTitle, "Graphic Benchmarks");
    // The ids run on from 15010, so the eighth button is 15010 + 7 = 15017.
    EXPECT_EQ(hwndRB1_NBS15, WinWindowFromID(hwndPage, 15010));
    EXPECT_EQ(hwndRB8_NBS15, WinWindowFromID(hwndPage, 15017));
    EXPECT_EQ(hwndST1_NBS15, WinWindowFromID(hwndPage, ID_STATUS_PAGE15));

    HWND all = WinWindowFromID(hwndPage, ID_ALL_PAGE15);
    WinSendMsg(all, BM_CLICK, MPFROMSHORT(0), nullptr);
    pump();
    // Each id is read, since a page that greyed out just the checked button must fail.
    for (ULONG id = 15010; id <= 15017; id++)
        EXPECT_FALSE(enabled(id)) << id;
    WinSendMsg(all, BM_CLICK, MPFROMSHORT(0), nullptr);
    pump();
    for (ULONG id = 15010; id <= 15017; id++)
        EXPECT_TRUE(enabled(id)) << id;
    // the selection is kept while greyed out
    EXPECT_TRUE(checked(15010));
}

TEST_F(GfxPageDialog, CalcAndLogRefusedWhileItsWorkerRunsAndLogClosesTheBlock)
{
    ScratchDir scratch;
    BoxWatcher boxes;
    // Put in by hand, so that Log has a row to write without a test run.
    addRow("BitBlt M->S", "1.2346", "MPixel/s");

    // The flag alone stands for a busy worker, so the refusals need no thread and no timing.
    bThread15Running = 1;
    press(ID_CALC_PAGE15);
    press(ID_LOG_PAGE15);
    EXPECT_EQ(boxes.texts(), (std::vector<std::string>{"Please wait, thread still running !",
                                                       "Please wait, thread still running !"}));
    // A refused Log leaves no text in the file, and a refused Calc leaves the page handle unset.
    EXPECT_EQ(ScratchDir::read("KorvEx.log"), "");
    EXPECT_EQ(hwndPage15, 0u);

    bThread15Running = 0;
    press(ID_LOG_PAGE15);
    std::vector<std::string> lines = ScratchDir::lines("KorvEx.log");
    // The blank fourth line comes from the newline that ends pszLogHeader; the memory page's
    // header has none, and its rows follow directly.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], std::string(90, '='));
    EXPECT_EQ(lines[1], "graphic benchmark");
    EXPECT_EQ(lines[2], "mode \t\t\t value \t\t\t comment");
    EXPECT_EQ(lines[3], "");
    // Widths 20, 10 and 30 with a space between make 62 characters: the name is padded on the
    // right, value and comment on the left.
    EXPECT_EQ(lines[4], "BitBlt M->S              1.2346                       MPixel/s");
    EXPECT_EQ(lines[5], std::string(89, '='));
}

// What the worker shows in the status line and the test windows it opens,
// seen by the status line's window procedure.
std::vector<std::string> statuses;
int windowsSeen;
PFNWP oldStatusProc;
// Records each text on its way to the status line and counts the changes made while a test window
// is visible. Its results are globals because a window procedure has no argument for a test's own
// data.
MRESULT EXPENTRY statusSpy(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == WM_SETWINDOWPARAMS) {
        auto *wp = static_cast<PWNDPARAMS>(PVOIDFROMMP(mp1));
        // The text member counts only when WPM_TEXT is set. A null text is stored as "", as a
        // std::string cannot be built from null.
        if (wp && (wp->fsStatus & WPM_TEXT))
            statuses.push_back(wp->pszText ? wp->pszText : "");
        // the status of a test is set before its window opens, and cleared
        // after it has gone
        windowsSeen += hwndTestFrame != 0 && WinIsWindowVisible(hwndTestFrame);
    }
    // Passed on in every case, so the status line still works as usual under the spy.
    return oldStatusProc(hwnd, msg, mp1, mp2);
}

TEST_F(GfxPageDialog, OneTestOpensItsWindowAndAddsItsRow)
{
    BenchTestClock clock(10.0);
    // The spy's globals outlive a test, so they are reset before it is installed.
    statuses.clear();
    windowsSeen = 0;
    // Must come before Calc is pressed, or the first status text could be missed.
    oldStatusProc = WinSubclassWindow(WinWindowFromID(hwndPage, ID_STATUS_PAGE15), statusSpy);
    WinSendDlgItemMsg(hwndPage, 15011, BM_SETCHECK, MPFROMSHORT(1), nullptr);
    press(ID_CALC_PAGE15);
    // Rows and globals are read only once the worker has ended; until then it may still change
    // them, and it still needs the clock above.
    ASSERT_TRUE(workerEnded());
    EXPECT_EQ(statuses, (std::vector<std::string>{"Horiz Lines", ""}));
    EXPECT_EQ(windowsSeen, 0);
    EXPECT_EQ(hwndTestFrame, 0u);
    std::vector<BENCHRECORD> got = rows();
    ASSERT_EQ(got.size(), 1u);
    // 2 x 100 x 458 pixels in 10 s
    EXPECT_STREQ(got[0].pszName, "Horiz Lines");
    // 91600 pixels / 10 s = 9160 per second, which is 0.00916 million and prints as 0.0092.
    EXPECT_STREQ(got[0].pszValue, "0.0092");
    EXPECT_STREQ(got[0].pszComment, "MPixel/s");
    EXPECT_EQ(pusrrec15, nullptr);
    EXPECT_EQ(hwndPage15, 0u);
}

}  // namespace

// The Mem bench page: its three kinds and nine sizes, a fresh page, "All"
// greying out the buttons, the refusals, the Log block with its own header
// and closing line, and runs of one kind and of all through the worker on
// a test clock whose readings are 10 s apart.
#include "bench/gfx/page16.h"

#include "bench/gfx/memspeed.h"
#include "bench/common/tests/page_fixture.h"
#include "base/pages.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace korvex::pagetest;

TEST(MemPage, KindsSizesAndTexts)
{
    EXPECT_STREQ(aMemTests[0].pszNameFormat, "Mem %d kB Copy");
    EXPECT_STREQ(aMemTests[1].pszNameFormat, "Mem %d kB Read");
    EXPECT_STREQ(aMemTests[2].pszNameFormat, "Mem %d kB Write");
    EXPECT_EQ(aMemTests[0].pfnRun, zel_memspeed);
    EXPECT_EQ(aMemTests[1].pfnRun, zel_memspeedr);
    EXPECT_EQ(aMemTests[2].pfnRun, zel_memspeedw);
    // five times the powers of two from 1 to 256
    for (int i = 0; i < MEM_SIZES; i++)
        EXPECT_EQ(alMemSizesKB[i], 5L << i) << i;
}

class MemPageDialog : public BenchPageDialog {
protected:
    MemPageDialog() : BenchPageDialog(wpPage16, bpMem)
    {
    }
    // Calc on the 10-second clock, then the worker's end; all rows after it
    std::vector<BENCHRECORD> calc()
    {
        // The clock is local to the call: it is in place before Calc is pressed and stays until
        // the base class has seen the worker end, so each run gets a fresh one.
        BenchTestClock clock(10.0);
        return BenchPageDialog::calc();
    }
};

TEST_F(MemPageDialog, FreshPageChecksCopyAndAllGreysTheThreeOut)
{
    EXPECT_TRUE(checked(16010));
    EXPECT_FALSE(checked(16011));
    EXPECT_FALSE(checked(16012));
    EXPECT_FALSE(checked(ID_ALL_PAGE16));
    CNRINFO info = {};
    WinSendDlgItemMsg(hwndPage, ID_CNR_PAGE16, CM_QUERYCNRINFO, MPFROMP(&info),
                      MPFROMSHORT(sizeof(info)));
    EXPECT_STREQ(info.pszCnrTitle, "Mem Benchmarks");
    HWND all = WinWindowFromID(hwndPage, ID_ALL_PAGE16);
    WinSendMsg(all, BM_CLICK, MPFROMSHORT(0), nullptr);
    pump();
    // The three kinds have the ids 16010 to 16012; the "All" button itself lies outside that range
    // at 16020.
    for (ULONG id = 16010; id <= 16012; id++)
        EXPECT_FALSE(enabled(id)) << id;
    WinSendMsg(all, BM_CLICK, MPFROMSHORT(0), nullptr);
    pump();
    for (ULONG id = 16010; id <= 16012; id++)
        EXPECT_TRUE(enabled(id)) << id;
}

// 1 iteration of s bytes in 10 s: s / 10 bytes per second
TEST_F(MemPageDialog, ReadRunsTheNineSizes)
{
    check(16011);
    std::vector<BENCHRECORD> got = calc();
    // An ASSERT, because the loop below indexes nine rows and must not run on a shorter list.
    ASSERT_EQ(got.size(), size_t(MEM_SIZES));
    for (int i = 0; i < MEM_SIZES; i++) {
        const LONG kb = 5L << i;
        char name[50], value[50];
        snprintf(name, sizeof(name), "Mem %ld kB Read", long(kb));
        // The size goes from kB to bytes, then to bytes per second over 10 s, then to millions: 10
        // kB gives 10240 / 10 / 1000000 = 0.001024, shown as 0.0010.
        snprintf(value, sizeof(value), "%6.4f", kb * 1024 / 10.0 / 1000000.0);
        EXPECT_STREQ(got[size_t(i)].pszName, name);
        EXPECT_STREQ(got[size_t(i)].pszValue, value);
        EXPECT_STREQ(got[size_t(i)].pszComment, "MB/s");
    }
    // Fixed texts for the smallest and largest block, independent of the formula in the loop: 512
    // bytes per second is 0.000512 million, and 131072 is 0.131072.
    EXPECT_STREQ(got[0].szValue, "0.0005");
    EXPECT_STREQ(got[8].szValue, "0.1311");
    // After the run the status line is empty again and no record is left pending.
    EXPECT_EQ(windowText(WinWindowFromID(hwndPage, ID_STATUS_PAGE16)), "");
    EXPECT_EQ(pusrrec16, nullptr);
}

TEST_F(MemPageDialog, AllRunsCopyReadWriteAndLogWritesTheBlock)
{
    ScratchDir scratch;
    check(ID_ALL_PAGE16);
    std::vector<BENCHRECORD> got = calc();
    ASSERT_EQ(got.size(), size_t(3 * MEM_SIZES));
    const char *const kinds[] = {"Copy", "Read", "Write"};
    for (int i = 0; i < 3 * MEM_SIZES; i++) {
        char name[50];
        // The rows come kind by kind, with the sizes rising inside each kind. Row 13 has 13 / 9 =
        // 1 and 13 % 9 = 4, so it is "Mem 80 kB Read".
        snprintf(name, sizeof(name), "Mem %ld kB %s", 5L << (i % MEM_SIZES), kinds[i / MEM_SIZES]);
        EXPECT_STREQ(got[size_t(i)].szName, name);
    }
    // Log writes the rows the run has left in the container, so it has to follow calc().
    press(ID_LOG_PAGE16);
    std::vector<std::string> lines = ScratchDir::lines("KorvEx.log");
    // Three heading lines, 27 rows and the closing rule make 31.
    ASSERT_EQ(lines.size(), size_t(3 + 3 * MEM_SIZES + 1));
    EXPECT_EQ(lines[0], std::string(90, '='));
    EXPECT_EQ(lines[1], "memory benchmark");
    EXPECT_EQ(lines[2], "memory benchmark \t\t value");
    EXPECT_EQ(lines[3], "Mem 5 kB Copy            0.0005 MB/s");
    // Index 29 is the last row, the largest block of the last kind.
    EXPECT_EQ(lines[3 + 3 * MEM_SIZES - 1], "Mem 1280 kB Write        0.1311 MB/s");
    EXPECT_EQ(lines.back(), std::string(89, '='));
}

TEST_F(MemPageDialog, CalcAndLogRefusedWhileItsWorkerRuns)
{
    ScratchDir scratch;
    BoxWatcher boxes;
    // Set by hand in place of a real worker; each of the two presses must then bring its own box.
    bThread16Running = 1;
    press(ID_CALC_PAGE16);
    press(ID_LOG_PAGE16);
    EXPECT_EQ(boxes.texts(), (std::vector<std::string>{"Please wait, thread still running !",
                                                       "Please wait, thread still running !"}));
    EXPECT_EQ(ScratchDir::read("KorvEx.log"), "");
    EXPECT_EQ(hwndPage16, 0u);
    // The flag is global and outlives this test; left set, it would make the page refuse Calc in a
    // later one.
    bThread16Running = 0;
}

}  // namespace

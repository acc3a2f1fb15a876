// The four disk pages in their dialogs: the drive list, the busy rule among
// the four, whole runs on drives mapped to scratch directories and on a
// file-backed disk (the figures on the test clock worked out by hand), the
// test file that must not be there already - a file or a link, left as they
// are - and drives without room or that cannot be written.
#include "bench/disk/page12.h"
#include "bench/disk/page12_1.h"
#include "bench/disk/page12_2.h"
#include "bench/disk/page12_3.h"

#include "bench/disk/diskio.h"
#include "bench/disk/tests/disk_fixture.h"
#include "base/pages.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace korvex::disktest;
using namespace korvex::pagetest;

// Drives the pages' real dialog procedures: a test maps drive letters to a scratch directory,
// loads a dialog, picks a drive, sends the button's command and pumps messages until the page's
// running flag is 0. It then compares the container rows, message boxes, log lines and the files
// left on the drive. The kPages table lets one loop treat the pages alike, and the fixture owns
// the directory and the windows. Runs with figures to check need a test clock in place before
// Calc: WindowClock for the Diskio page, HalfSecondClock for the file pages.
constexpr std::uint64_t kSecond = 1'000'000'000ull;

// What a loop needs to work one page without knowing which it is. The tests also derive two ids
// from the dialog's: id + 1 is the container and id + 2 the Log button, as 12300, 12301 and 12302
// on the file-system page.
struct PageDef {
    const char *name;
    PFNWP proc;
    ULONG id;
    ULONG calc;  // Calc (Calc One on the Diskio page)
    ULONG combo;
    // Atomic because the worker thread and the test thread share it; 0 means that no run is under
    // way.
    std::atomic<int> *running;
    // The box that answers Log while a worker runs; the file-system page's text differs from that
    // of the other three.
    const char *logRefused;
};

// Tests pick pages by index, so the order counts: 0 is the Diskio page, 1 to 3 are the pages that
// write bench.tmp.
const PageDef kPages[] = {
    {"Diskio", wpPage12, ID_PAGE12, ID_CALCONE_PAGE12, ID_COMBO_PAGE12, &bThread12Running,
     DISK_LOG_REFUSED},
    {"Diskspeed", wpPage12_1, ID_PAGE12_1, ID_CALC_PAGE12_1, ID_COMBO_PAGE12_1, &bThread12_1Running,
     DISK_LOG_REFUSED},
    {"Write-through", wpPage12_2, ID_PAGE12_2, ID_CALC_PAGE12_2, ID_COMBO_PAGE12_2,
     &bThread12_2Running, DISK_LOG_REFUSED},
    {"File system", wpPage12_3, ID_PAGE12_3, ID_CALC_PAGE12_3, ID_COMBO_PAGE12_3,
     &bThread12_3Running, "Please wait, thread still running !"},
};

// The texts of a page's rows, in order.
template <class REC, int N>
std::vector<std::vector<std::string>> rowsOf(HWND hwndPage, ULONG idCnr)
{
    // REC must be the record type of the page that filled the container, and N its number of
    // columns, since the records are cast without a check.
    std::vector<std::vector<std::string>> out;
    HWND cnr = WinWindowFromID(hwndPage, idCnr);
    // The limit of 100 ends the walk even if the records were linked in a circle; the longest list
    // expected here has 23 rows.
    for (PVOID p = QueryNextRecord(cnr, nullptr); p && out.size() < 100;
         p = QueryNextRecord(cnr, p)) {
        auto *r = static_cast<REC *>(p);
        std::vector<std::string> row;
        // A column whose pointer was not set becomes an empty string, as building a std::string
        // from a null pointer is undefined.
        for (int i = 0; i < N; i++)
            row.push_back(r->pszCol[i] ? r->pszCol[i] : "");
        out.push_back(row);
    }
    return out;
}

class DiskPageTest : public DiskTest {
protected:
    static void SetUpTestSuite()
    {
        startPm();
    }
    void SetUp() override
    {
        // The base class comes first because it sets dir_, the fallback place for the drive below.
        DiskTest::SetUp();
        // a drive of its own in a fast place: no disk is written for the runs
        std::error_code ec;
        std::string shm = "/dev/shm";
        // The process id keeps test processes running side by side out of each other's directory.
        // What an earlier process with the same id left behind is removed before the directory is
        // made.
        drive_ = (std::filesystem::is_directory(shm, ec) ? shm : dir_) + "/korvex-drive-" +
                 std::to_string(getpid());
        std::filesystem::remove_all(drive_, ec);
        std::filesystem::create_directories(drive_);
    }
    void TearDown() override
    {
        // The windows go first, while the drive and the settings they were loaded with still
        // exist. The base class comes last, since drive_ may lie inside its scratch directory.
        for (HWND h : pages_)
            WinDestroyWindow(h);
        // A test that fails halfway may leave a flag up, and the busy rule would then refuse the
        // runs of the tests after it.
        for (const PageDef &p : kPages)
            *p.running = 0;
        std::error_code ec;
        std::filesystem::remove_all(drive_, ec);
        DiskTest::TearDown();
    }
    HWND load(const PageDef &p)
    {
        HWND h = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, p.proc, 0, p.id, nullptr);
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_NE(h, 0u) << p.name;
        pages_.push_back(h);
        pump();
        return h;
    }
    void press(HWND hwndPage, ULONG id)
    {
        // Sent, not posted, so the dialog procedure has handled the button when this returns; a
        // worker it started may still be running.
        WinSendMsg(hwndPage, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_PUSHBUTTON, 0));
    }
    // Selects the drive in the page's list; false when the list lacks it.
    bool choose(HWND hwndPage, ULONG idCombo, const char *drive)
    {
        SHORT i = SHORT1FROMMR(WinSendDlgItemMsg(hwndPage, idCombo, LM_SEARCHSTRING,
                                                 MPFROM2SHORT(0, LIT_FIRST), MPFROMP(drive)));
        if (i == LIT_NONE)
            return false;
        WinSendDlgItemMsg(hwndPage, idCombo, LM_SELECTITEM, MPFROMSHORT(i), MPFROMSHORT(TRUE));
        return true;
    }
    // Calc on the page, and the run to its end.
    void run(const PageDef &p, HWND hwndPage, ULONG idCalc = 0)
    {
        // An idCalc of 0 stands for the page's usual button from kPages.
        press(hwndPage, idCalc ? idCalc : p.calc);
        // Messages have to be pumped while waiting, because the worker sends to windows of this
        // thread and would otherwise block. A failed ASSERT leaves only this helper, so the
        // calling test carries on to its own checks.
        ASSERT_TRUE(pumpUntil([&] { return p.running->load() == 0; }, 120000)) << p.name;
    }
    std::string benchFile() const
    {
        // The path by which the test sees the file that the pages call T:\bench.tmp.
        return drive_ + "/bench.tmp";
    }

    // The host directory behind the drive letters the tests define.
    std::string drive_;
    std::vector<HWND> pages_;
};

// The Diskio page's cells: bytes a second shown in kB/s (of 1000 bytes),
// seconds in milliseconds, two decimals each.
TEST(DiskioPage, CellsOfTheFigures)
{
    struct Case {
        void (*format)(double, PSZ, size_t);
        double value;
        const char *cell;
    };
    // The field width is a minimum: 1.23 is padded with blanks to eight characters, while
    // 677686.00 takes nine and pushes the unit along.
    const Case cases[] = {
        {FormatDiskioTransfer, 677686000.0, "677686.00 kB/s"},
        {FormatDiskioTransfer, 124984376.0, "124984.38 kB/s"},  // 1e9 bytes in 8.001 s
        {FormatDiskioTransfer, 1234.0, "    1.23 kB/s"},
        {FormatDiskioTransfer, 0.0, "    0.00 kB/s"},
        {FormatDiskioMs, 0.00200025, "    2.00 ms"},  // 8001 ms over 4000 reads
        {FormatDiskioMs, 0.0083, "    8.30 ms"},
        {FormatDiskioMs, 0.000041972, "    0.04 ms"},
        {FormatDiskioMs, 12.5, "12500.00 ms"},
        {FormatDiskioSize, 822528.0, "  822528 MB"},
    };
    for (const Case &c : cases) {
        CHAR szCell[64];
        c.format(c.value, szCell, sizeof(szCell));
        EXPECT_STREQ(szCell, c.cell) << c.value;
    }
}

TEST_F(DiskPageTest, TheListHoldsTheDrivesFromC)
{
    // Three letters share one directory; A: is there to show that it is left out and Z: to reach
    // the end of the alphabet.
    setDrives("T: " + drive_ + ";A: " + drive_ + ";Z: " + drive_);
    ULONG current = 0, map = 0;
    ASSERT_EQ(DosQueryCurrentDisk(&current, &map), NO_ERROR);
    std::vector<std::string> expected;
    // Bit 0 of the map is A:, so bit 2 is C:. The expected list comes from the map, not from the
    // setting, and so holds whatever other drives the platform reports.
    for (int i = 2; i < 26; i++)
        if (map & (1UL << i))
            expected.push_back(std::string(1, char('A' + i)) + ":");
    ASSERT_TRUE(map & 1);  // A: is there, and not listed
    for (const PageDef &p : kPages) {
        HWND page = load(p);
        HWND combo = WinWindowFromID(page, p.combo);
        std::vector<std::string> items;
        LONG n = LONGFROMMR(WinSendMsg(combo, LM_QUERYITEMCOUNT, nullptr, nullptr));
        for (LONG i = 0; i < n; i++) {
            char sz[8] = "";
            WinSendMsg(combo, LM_QUERYITEMTEXT, MPFROM2SHORT(i, sizeof(sz)), MPFROMP(sz));
            items.push_back(sz);
        }
        EXPECT_EQ(items, expected) << p.name;
        // No drive is selected at first, which is why Calc on a fresh page has nothing to measure.
        EXPECT_EQ(SHORT(SHORT1FROMMR(
                      WinSendMsg(combo, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), nullptr))),
                  LIT_NONE);
        EXPECT_TRUE(WinQueryWindowULong(combo, QWL_STYLE) & CBS_DROPDOWNLIST) << p.name;
    }
}

TEST_F(DiskPageTest, OneDiskWorkerAtATime)
{
    BoxWatcher boxes;
    setDrives("T: " + drive_);
    std::vector<HWND> pages;
    for (const PageDef &p : kPages)
        pages.push_back(load(p));
    // With a drive chosen on each page, a missing run can only come from the busy flag and not
    // from an empty choice.
    for (size_t i = 0; i < 4; i++)
        ASSERT_TRUE(choose(pages[i], kPages[i].combo, "T:"));
    // Goes through all 16 pairs of busy page and pressed page, the page's own second press
    // included.
    for (size_t busy = 0; busy < 4; busy++) {
        *kPages[busy].running = 1;  // as while that page's worker runs
        for (size_t i = 0; i < 4; i++) {
            const size_t before = boxes.count();
            press(pages[i], kPages[i].calc);
            if (i == 0)
                press(pages[i], ID_CALCALL_PAGE12);
            press(pages[i], kPages[i].id + 2);  // Log
            // The Diskio page has two Calc buttons and so gives two refusals before the one for
            // Log; the others give one and one.
            std::vector<std::string> expected(i == 0 ? 2 : 1,
                                              "Please wait, thread still running !");
            expected.push_back(kPages[i].logRefused);
            ASSERT_TRUE(pumpUntil([&] { return boxes.count() >= before + expected.size(); }));
            // The watcher collects boxes for the whole test, so those counted before this round
            // are cut off.
            std::vector<std::string> got = boxes.texts();
            got.erase(got.begin(), got.begin() + long(before));
            EXPECT_EQ(got, expected) << kPages[i].name << " while " << kPages[busy].name << " runs";
        }
        *kPages[busy].running = 0;
    }
    // The refused presses must leave no trace: nothing logged, no page handle set for a worker and
    // no file made.
    EXPECT_EQ(ScratchDir::read("KorvEx.log"), "");
    EXPECT_EQ(hwndPage12, 0u);
    EXPECT_EQ(hwndPage12_1, 0u);
    EXPECT_EQ(hwndPage12_2, 0u);
    EXPECT_EQ(hwndPage12_3, 0u);
    EXPECT_FALSE(std::filesystem::exists(benchFile()));
}

TEST_F(DiskPageTest, CalcOneMeasuresTheChosenDrivesVolume)
{
    BoxWatcher boxes;
    // a volume of 2 cylinders of 16 heads and 63 sectors: 1 MB
    setDrives("T: " + drive_ + " | device=" + makeImage(path("vol.img"), 2880) + ";W: " + drive_ +
              " | free=0");
    HWND page = load(kPages[0]);

    run(kPages[0], page);  // nothing chosen: no row
    // The extra parentheses keep the macro from splitting its argument at the comma between the
    // template arguments.
    EXPECT_TRUE((rowsOf<DISKIORECORD, 5>(page, ID_CNR_PAGE12).empty()));

    ASSERT_TRUE(choose(page, ID_COMBO_PAGE12, "W:"));
    run(kPages[0], page);
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{DISK_NO_SPACE});
    EXPECT_TRUE((rowsOf<DISKIORECORD, 5>(page, ID_CNR_PAGE12).empty()));

    ASSERT_TRUE(choose(page, ID_COMBO_PAGE12, "T:"));
    // Made only now because the two runs above end before any measurement, and endWindows may be
    // used once for each clock.
    WindowClock clock;
    press(page, ID_CALCONE_PAGE12);
    // transfer, latency and seek, latency: four windows
    EXPECT_EQ(clock.endWindows([] { return bThread12Running.load() == 0; }, [] { pump(); }), 4);
    auto rows = rowsOf<DISKIORECORD, 5>(page, ID_CNR_PAGE12);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0], "T:");
    EXPECT_EQ(rows[0][1], "       1 MB");
    // The number of reads that fit in a window depends on the machine, so the figure is only
    // required to be above zero.
    EXPECT_GT(std::atof(rows[0][2].c_str()), 0.0) << rows[0][2];
    EXPECT_EQ(rows[0][2].substr(rows[0][2].size() - 5), " kB/s");
    // The value is not checked: a seek time no longer than the latency is shown as 0, which is a
    // valid result.
    EXPECT_EQ(rows[0][3].substr(rows[0][3].size() - 3), " ms");
    EXPECT_GT(std::atof(rows[0][4].c_str()), 0.0) << rows[0][4];
    EXPECT_EQ(windowText(hwndST1_NBS12), "");
    EXPECT_EQ(hwndPage12, 0u);

    press(page, ID_LOG_PAGE12);
    std::vector<std::string> log = ScratchDir::lines("KorvEx.log");
    ASSERT_EQ(log.size(), 5u);
    EXPECT_EQ(log[1], "Diskio");
    EXPECT_EQ(log[2], "Name   Size(MB)  Transfer \t   AVSeek \t   Latency");
    char line[300];
    // The expected line is built from the cells just read, so it holds for whatever figures the
    // run produced.
    snprintf(line, sizeof(line), "%-5s %10s %10s %10s %10s", rows[0][0].c_str(), rows[0][1].c_str(),
             rows[0][2].c_str(), rows[0][3].c_str(), rows[0][4].c_str());
    EXPECT_EQ(log[4], line);
}

TEST_F(DiskPageTest, CalcAllMeasuresEveryDisk)
{
    setDisks(makeImage(path("d.img"), 2880) + ";" + makeImage(path("e.img"), 16384));
    HWND page = load(kPages[0]);
    WindowClock clock;
    press(page, ID_CALCALL_PAGE12);
    // Two disks with four windows each. The second holds 16384 / 1008 = 16 whole cylinders, and 16
    // x 1008 x 512 bytes make 8 MB.
    EXPECT_EQ(clock.endWindows([] { return bThread12Running.load() == 0; }, [] { pump(); }), 8);
    auto rows = rowsOf<DISKIORECORD, 5>(page, ID_CNR_PAGE12);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][0], "HD : 0");
    EXPECT_EQ(rows[0][1], "1 MB");  // 2 x 16 x 63 x 512 bytes
    EXPECT_EQ(rows[1][0], "HD : 1");
    EXPECT_EQ(rows[1][1], "8 MB");  // 16 cylinders: 8257536 bytes
    for (const auto &row : rows)
        EXPECT_GT(std::atof(row[2].c_str()), 0.0) << row[2];
}

TEST_F(DiskPageTest, ADiskThatCannotBeReadShowsNoFigures)
{
    setDisks(path("missing.img"));
    HWND page = load(kPages[0]);
    WindowClock clock;
    press(page, ID_CALCALL_PAGE12);
    // The number of windows is not checked, as none opens for a disk that cannot be read; the call
    // serves to pump messages until the worker is done.
    clock.endWindows([] { return bThread12Running.load() == 0; }, [] { pump(); });
    auto rows = rowsOf<DISKIORECORD, 5>(page, ID_CNR_PAGE12);
    EXPECT_EQ(rows,
              (std::vector<std::vector<std::string>>{{"HD : 0", "0 MB", "n/a", "n/a", "n/a"}}));
}

// A disk of this machine this process may not open: its size, no figures.
TEST_F(DiskPageTest, ADiskThatCannotBeOpenedShowsItsSizeAndNoFigures)
{
    std::string name;
    unsigned long long sectors = 0;
    for (const char *candidate : {"vda", "sda", "nvme0n1", "xvda", "mmcblk0"}) {
        std::string dev = std::string("/dev/") + candidate;
        std::ifstream size(std::string("/sys/block/") + candidate + "/size");
        // Linux gives this size in units of 512 bytes. A candidate counts when it has sectors and
        // a device node but cannot be opened by this user.
        if (size >> sectors && sectors > 0 && access(dev.c_str(), F_OK) == 0 &&
            open(dev.c_str(), O_RDONLY | O_CLOEXEC) < 0) {
            name = candidate;
            break;
        }
    }
    if (name.empty())
        GTEST_SKIP() << "every disk of this machine can be opened by this user";
    unsigned long long heads = 255;
    // Takes the smallest head count that keeps the disk within 1024 cylinders, or else 255. For
    // 2097152 sectors, 16 and 32 heads give 2080 and 1040 cylinders, and 64 heads give 520.
    for (unsigned long long h : {16, 32, 64, 128})
        if (sectors / (h * 63) <= 1024) {
            heads = h;
            break;
        }
    // The first division drops the part cylinder, so the order of the operations matters: 520 x 64
    // x 63 x 512 = 1073479680 bytes, shown as 1073 MB.
    const std::string mb = std::to_string(sectors / (heads * 63) * heads * 63 * 512 / 1000000);
    setDisks(name);
    HWND page = load(kPages[0]);
    WindowClock clock;
    press(page, ID_CALCALL_PAGE12);
    clock.endWindows([] { return bThread12Running.load() == 0; }, [] { pump(); });
    auto rows = rowsOf<DISKIORECORD, 5>(page, ID_CNR_PAGE12);
    EXPECT_EQ(rows,
              (std::vector<std::vector<std::string>>{{"HD : 0", mb + " MB", "n/a", "n/a", "n/a"}}));
}

// The clock of the file pages' runs: a whole second to start, half a second
// a reading; nothing but the worker's two readings around each timed part
// reads it, so every timed part lasts half a second exactly.
class HalfSecondClock {
public:
    // Half a second is a whole number of timer ticks, 1193182 / 2 = 596591, so no rounding reaches
    // the expected figures.
    HalfSecondClock() : clock_(1000 * kSecond, kSecond / 2)
    {
    }

private:
    os2::dos::test_clock::Scope clock_;
};

TEST_F(DiskPageTest, DiskspeedRowsOfTheFiveRecordSizes)
{
    setDrives("T: " + drive_);
    HWND page = load(kPages[1]);
    ASSERT_TRUE(choose(page, ID_COMBO_PAGE12_1, "T:"));
    {
        // The block limits the test clock to the run; rows and files are looked at after it has
        // gone.
        HalfSecondClock clock;
        run(kPages[1], page);
    }
    // 8 MiB in 0.5 s: 16777216 bytes a second, 16384 KiB
    const std::vector<std::vector<std::string>> expected = {
        {"T:", "8", "16384", "   16384", "   16384"},
        {"T:", "8", "32768", "   16384", "   16384"},
        {"T:", "8", "65536", "   16384", "   16384"},
        {"T:", "8", "131072", "   16384", "   16384"},
        {"T:", "8", "262144", "   16384", "   16384"},
    };
    EXPECT_EQ((rowsOf<SPEEDRECORD, 5>(page, ID_CNR_PAGE12_1)), expected);
    EXPECT_FALSE(std::filesystem::exists(benchFile()));
    EXPECT_EQ(windowText(hwndST1_NBS12_1), "");
}

TEST_F(DiskPageTest, WriteThroughAndCacheRowsOfTheTwentyThreeSizes)
{
    setDrives("T: " + drive_);
    HWND page = load(kPages[2]);
    ASSERT_TRUE(choose(page, ID_COMBO_PAGE12_2, "T:"));
    {
        HalfSecondClock clock;
        run(kPages[2], page);
    }
    auto rows = rowsOf<CACHERECORD, 6>(page, ID_CNR_PAGE12_2);
    ASSERT_EQ(rows.size(), 23u);
    for (size_t i = 0; i < rows.size(); i++) {
        char size[50], rate[50], rateCache[50];
        // The sizes come from the table the page itself uses, so this loop proves the arithmetic
        // only; the literal values after it pin some of the table's entries.
        snprintf(size, sizeof(size), "%8.3f", aulBufferSizes[i] / 1024.0);
        snprintf(rate, sizeof(rate), "%8.2f KB/s", aulBufferSizes[i] * 20 / 0.5 / 1024);
        // The cache column's text ends in a blank, unlike the write-through column's, and the
        // comparison is exact.
        snprintf(rateCache, sizeof(rateCache), "%8.2f KB/s ", aulBufferSizes[i] * 20 / 0.5 / 1024);
        EXPECT_EQ(rows[i],
                  (std::vector<std::string>{"T:", size, " 0.50 s", rate, " 0.50 s", rateCache}))
            << i;
    }
    // 128 bytes: 0.125; 65535 bytes: 63.999; 4096 bytes 20 times in 0.5 s: 160 KB/s
    EXPECT_EQ(rows[0][1], "   0.125");
    EXPECT_EQ(rows[22][1], "  63.999");
    EXPECT_EQ(rows[6][3], "  160.00 KB/s");
    EXPECT_EQ(aulBufferSizes[13], 30583u);
    EXPECT_FALSE(std::filesystem::exists(benchFile()));
}

TEST_F(DiskPageTest, FileSystemFourteenRows)
{
    setDrives("T: " + drive_);
    HWND page = load(kPages[3]);
    ASSERT_TRUE(choose(page, ID_COMBO_PAGE12_3, "T:"));
    {
        HalfSecondClock clock;
        run(kPages[3], page);
    }
    const char *actions[] = {"read sequential",  "read sequential",  "read",
                             "write sequential", "write sequential", "write",
                             "read-rewrite"};
    const char *modes[] = {"forward",  "backward", "random", "forward",
                           "backward", "random",   "random"};
    std::vector<std::vector<std::string>> expected;
    // The first half has 512-byte records, the second 2048-byte ones. The speed is the same in
    // both, as each test counts 4096 KB over 0.5 s.
    for (int half = 0; half < 2; half++)
        for (int i = 0; i < 7; i++)
            expected.push_back({"T:", actions[i], half ? "2048 bytes" : "512 bytes",
                                half ? "2048 times" : "8192 times", modes[i], " 0.50 sec",
                                " 8192.00 KB/s"});
    EXPECT_EQ((rowsOf<FSRECORD, 7>(page, ID_CNR_PAGE12_3)), expected);
    EXPECT_FALSE(std::filesystem::exists(benchFile()));

    press(page, ID_LOG_PAGE12_3);
    std::vector<std::string> log = ScratchDir::lines("KorvEx.log");
    // Four lines come before the fourteen rows. The headings are compared letter for letter, so a
    // change of their text in the page needs the same change here.
    ASSERT_EQ(log.size(), 4u + 14u);
    EXPECT_EQ(log[1], "filesystem performane");
    EXPECT_EQ(log[2], "partition    action  \t\tsize    multiplier      modus   result  kB/sec");
    char line[300];
    snprintf(line, sizeof(line), "%3s %-20s %15s %15s %15s %15s %15s", "T:", "read-rewrite",
             "2048 bytes", "2048 times", "random", " 0.50 sec", " 8192.00 KB/s");
    EXPECT_EQ(log.back(), line);
}

TEST(DiskPages, ShortTimesStayExactAfterHoursOfRunning)
{
    // 10 hours into the run: 42954552000 ticks; a test of 3579 ticks, 3 ms
    struct Case {
        // High and low words of the tick count: 10 x 2^32 + 4879040 = 42954552000. In the second
        // case the low word goes from 2^32 - 256 to 256, which makes 512 ticks.
        ULONG hi0, lo0, hi1, lo1;
        double seconds;
    } cases[] = {
        {10, 4879040, 10, 4882619, 3579.0 / 1193182},
        {0, 0xFFFFFF00u, 1, 0x100, 512.0 / 1193182},  // the low word wraps
        {0, 1000, 0, 1000, 0.0},
    };
    for (const Case &c : cases) {
        // The last member, the seconds in single precision, is 0 in both readings, so a result
        // taken from it would be 0 and fail the first two cases.
        ExactTime t0 = {c.lo0, c.hi0, 1193182, 0.0f}, t1 = {c.lo1, c.hi1, 1193182, 0.0f};
        EXPECT_DOUBLE_EQ(ElapsedSeconds(&t0, &t1), c.seconds) << c.lo0;
    }
    // the readings' single-precision seconds step by 1/256 s there: 3.9 ms, not 3
    const float f0 = float(42954552000.0 / 1193182), f1 = float((42954552000.0 + 3579) / 1193182);
    EXPECT_EQ(f1 - f0, 0.00390625f);
}

TEST(FileSystemPage, TheTestsAndTheirOffsets)
{
    ASSERT_EQ(afsTests[12].ulCount, 2048u);
    EXPECT_STREQ(afsTests[12].pszStatus, "write 2048 bytes 2048 times random");
    EXPECT_STREQ(afsTests[6].pszStatus, "read-rewrite random 512 bytes 8192 times");
    struct Case {
        int r;
        ULONG offset;
    } cases[] = {{0, 0}, {1, 128}, {16383, 2097087}, {32766, 4194175}, {32767, 4194304}};
    // The cases pin the truncation: 16383 x 4194304 / 32767 is just under 2097088 and gives
    // 2097087. The highest draw gives the file's size.
    for (const Case &c : cases)
        EXPECT_EQ(RandomOffset(c.r), c.offset) << c.r;
}

// ---- the mends: a test file already there, drives that cannot take one

std::string readAll(const std::string &path)
{
    // Follows a link to its target, and gives an empty string for a file that cannot be opened.
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST_F(DiskPageTest, ATestFileAlreadyThereIsLeftAsItIs)
{
    const std::string outside = path("outside.txt");
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // any page runs.
    std::ofstream(outside) << "not the program's\n";
    struct Case {
        const char *what;
        bool link;
    } cases[] = {{"a file", false}, {"a link to a file outside", true}};
    setDrives("T: " + drive_);
    for (const Case &c : cases) {
        std::error_code ec;
        // Removes the file of the case before; for a link, the link itself goes and not its
        // target.
        std::filesystem::remove(benchFile(), ec);
        if (c.link)
            std::filesystem::create_symlink(outside, benchFile());
        else
            std::ofstream(benchFile()) << "the user's own bench.tmp\n";
        const std::string before = readAll(benchFile());
        for (size_t i = 1; i < 4; i++) {
            BoxWatcher boxes;
            HWND page = load(kPages[i]);
            ASSERT_TRUE(choose(page, kPages[i].combo, "T:"));
            run(kPages[i], page);
            EXPECT_EQ(boxes.texts(),
                      std::vector<std::string>{"T:\\bench.tmp exists already; it is left as it is "
                                               "and no test is run"})
                << kPages[i].name << ", " << c.what;
            // No first record means that not a single row was inserted, so the page stopped before
            // its first test.
            EXPECT_EQ(LONGFROMMR(WinSendDlgItemMsg(page, kPages[i].id + 1, CM_QUERYRECORD, nullptr,
                                                   MPFROM2SHORT(CMA_FIRST, CMA_ITEMORDER))),
                      0u)
                << kPages[i].name << ", " << c.what;
            // The contents read through a link would look the same if a page had replaced it by a
            // copy, so the kind of entry is checked too.
            EXPECT_EQ(std::filesystem::is_symlink(benchFile()), c.link) << kPages[i].name;
            EXPECT_EQ(readAll(benchFile()), before) << kPages[i].name << ", " << c.what;
        }
    }
    EXPECT_EQ(readAll(outside), "not the program's\n");
}

TEST_F(DiskPageTest, DrivesWithoutRoomOrThatCannotBeWritten)
{
    struct Case {
        const char *setting;
        // A null entry means that the setting does not stop that page, which is then passed over.
        // The texts are matched exactly, down to the blank that ends the write-through page's
        // message.
        const char *texts[3];  // Diskspeed, write-through, file system
    } cases[] = {
        {" | free=0", {DISK_NO_SPACE, DISK_NO_SPACE, DISK_NO_SPACE}},
        {" | free=1048576", {DISK_NO_SPACE, nullptr, nullptr}},  // 1 MiB: too little for 8 MiB only
        {" | readonly",
         {"unable to create benchmark file", "unable to create benchmark file ",
          "Error creating/opening file"}},
    };
    for (const Case &c : cases) {
        setDrives("T: " + drive_ + c.setting);
        for (size_t i = 1; i < 4; i++) {
            if (!c.texts[i - 1])
                continue;
            BoxWatcher boxes;
            HWND page = load(kPages[i]);
            ASSERT_TRUE(choose(page, kPages[i].combo, "T:"));
            run(kPages[i], page);
            EXPECT_EQ(boxes.texts(), std::vector<std::string>{c.texts[i - 1]})
                << kPages[i].name << c.setting;
            EXPECT_EQ(LONGFROMMR(WinSendDlgItemMsg(page, kPages[i].id + 1, CM_QUERYRECORD, nullptr,
                                                   MPFROM2SHORT(CMA_FIRST, CMA_ITEMORDER))),
                      0u)
                << kPages[i].name << c.setting;
            // Checked after each page, since a file left by one would make the next stop with a
            // different message.
            EXPECT_FALSE(std::filesystem::exists(benchFile())) << kPages[i].name << c.setting;
        }
    }
}

}  // namespace

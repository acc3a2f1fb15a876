// The two drive pages: the type texts, sizes and free space beyond 32 bits,
// a refresh over drives mapped to scratch directories (one of them gone, one
// with 5 GiB free), the total of the fixed drives, the file-backed disks of
// Drive Info 2 and both Log blocks.
#include "sysquery/page_drives.h"

#include "bench/disk/tests/disk_fixture.h"
#include "base/pages.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace korvex::disktest;
using namespace korvex::pagetest;

// Values outside the four known types must give a text too: 0 and 9 both fall back to "unknown".
// The comparison is exact, so the leading blank of the pseudocharacter text counts.
TEST(DrivePage, TypeTexts)
{
    struct Case {
        USHORT type;
        const char *text;
    } cases[] = {{FSAT_CHARDEV, "resident character device"},
                 {FSAT_PSEUDODEV, " pseudocharacter device"},
                 {FSAT_LOCALDRV, "local drive"},
                 {FSAT_REMOTEDRV, "remote drive"},
                 {0, "unknown"},
                 {9, "unknown"}};
    for (const Case &c : cases)
        EXPECT_STREQ(DriveTypeText(c.type), c.text) << c.type;
}

TEST(DrivePage, SizesAndFreeSpaceBeyondThirtyTwoBits)
{
    // KB are units x sectors x 512 / 1024, and MB are the KB shifted right by ten, so rounded
    // down: 17380130 free units of 4 KiB are 69520520 KB, which shows as 67891 MB although 136 KB
    // are left over.
    struct Case {
        ULONG sectorsPerUnit, units, free;
        const char *sizeKB, *freeKB, *freeMB;
        ULONGLONG freeKBValue;
    } cases[] = {
        // this machine's root: 66053021 units of 8 x 512 bytes
        {8, 66053021, 17380130, "264212084", "69520520", "67891", 69520520},
        // 2^32 - 1 units of 4 KiB: 16 TiB, more KB than 32 bits hold
        {8, 0xFFFFFFFFu, 0xFFFFFFFFu, "17179869180", "17179869180", "16777215", 17179869180ull},
        {1, 2880, 0, "1440", "0", "0", 0},
    };
    for (const Case &c : cases) {
        FSALLOCATE fsa = {};
        fsa.cSectorUnit = c.sectorsPerUnit;
        fsa.cUnit = c.units;
        fsa.cUnitAvail = c.free;
        fsa.cbSector = 512;
        DRIVERECORD rec = {};
        ULONGLONG kb = 0, mb = 0;
        // The free space comes back twice, as texts in the record and as 64-bit numbers. Both are
        // checked, since a sum kept in 32 bits could still look right for small drives.
        FormatDriveSpace(&fsa, &rec, &kb, &mb);
        EXPECT_STREQ(rec.szSizeKB, c.sizeKB);
        EXPECT_STREQ(rec.szFreeKB, c.freeKB);
        EXPECT_STREQ(rec.szFreeMB, c.freeMB);
        EXPECT_EQ(kb, c.freeKBValue);
        EXPECT_EQ(mb, c.freeKBValue >> 10);
        EXPECT_STREQ(rec.szBytesPerSector, "512");
    }
}

class DrivePagesTest : public DiskTest {
protected:
    static void SetUpTestSuite()
    {
        startPm();
    }
    // The pages are destroyed before the base class tears down, so no dialog outlives the drive
    // and disk setup it was loaded under.
    void TearDown() override
    {
        for (HWND h : pages_)
            WinDestroyWindow(h);
        DiskTest::TearDown();
    }
    // Loads a page and remembers it for TearDown. ASSERT_ needs a function returning void, so a
    // failed load is only reported by EXPECT_NE and the caller goes on with a handle of 0.
    HWND load(PFNWP proc, ULONG id)
    {
        HWND h = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, proc, 0, id, nullptr);
        EXPECT_NE(h, 0u);
        pages_.push_back(h);
        pump();
        return h;
    }
    std::vector<HWND> pages_;
};

// Returns copies, which stay readable after the container is refilled. The psz pointers in a copy
// still point into the container's own record, so tests read the sz buffers instead.
std::vector<DRIVERECORD> driveRows(HWND page)
{
    std::vector<DRIVERECORD> out;
    HWND cnr = WinWindowFromID(page, ID_CNR_PAGE11);
    // The limit of 40 ends the walk if the record chain should ever run in a circle; 26 letters
    // and a total row stay below it.
    for (PVOID p = QueryNextRecord(cnr, nullptr); p && out.size() < 40;
         p = QueryNextRecord(cnr, p)) {
        const DRIVERECORD &r = *static_cast<PDRIVERECORD>(p);
        // every cell shows its own buffer, an empty one too
        EXPECT_EQ(r.pszLabel, r.szLabel);
        EXPECT_EQ(r.pszStatus, r.szStatus);
        EXPECT_EQ(r.pszSectorsPerUnit, r.szSectorsPerUnit);
        out.push_back(r);
    }
    return out;
}

// The volume serial of a drive: its file system's id.
ULONG serialOf(char letter)
{
    FSINFO fsi = {};
    EXPECT_EQ(DosQueryFSInfo((ULONG)(letter - 'A' + 1), FSIL_VOLSER, &fsi, sizeof(fsi)), NO_ERROR)
        << letter;
    return fsi.ulVSN;
}

TEST_F(DrivePagesTest, OneRowADriveAndTheTotalOfTheFixedOnes)
{
    const std::string gone = path("gone");
    std::filesystem::create_directories(gone);
    setDrives("T: " + dir_ + " | free=5368709120;U: " + gone + ";A: " + dir_);
    HWND page = load(wpPage11, 11000);
    std::filesystem::remove(gone);
    WinSendMsg(page, WM_COMMAND, MPFROMSHORT(ID_REFRESH_PAGE11),
               MPFROM2SHORT(CMDSRC_PUSHBUTTON, 0));

    std::vector<DRIVERECORD> rows = driveRows(page);
    ASSERT_GE(rows.size(), 4u);  // C:, T:, U: and the total
    ULONGLONG sumKB = 0, sumMB = 0;
    std::set<std::pair<ULONG, std::string>> counted;  // serial and size of a file system
    const DRIVERECORD *t = nullptr, *u = nullptr;
    for (size_t i = 0; i + 1 < rows.size(); i++) {
        const DRIVERECORD &r = rows[i];
        EXPECT_STRNE(r.szLetter, "A:");  // A: and B: are never listed
        if (std::string(r.szLetter) == "T:")
            t = &rows[i];
        if (std::string(r.szLetter) == "U:")
            u = &rows[i];
        if (std::string(r.szStatus) == "fixed" &&
            counted.insert({serialOf(r.szLetter[0]), r.szSizeKB}).second) {
            sumKB += std::strtoull(r.szFreeKB, nullptr, 10);
            sumMB += std::strtoull(r.szFreeMB, nullptr, 10);
        }
    }
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(t->szFreeKB, "5242880");  // 5 GiB
    EXPECT_STREQ(t->szFreeMB, "5120");
    EXPECT_STREQ(t->szStatus, "fixed");
    EXPECT_STREQ(t->szDriveType, "local drive");
    EXPECT_STRNE(t->szFileSystem, "");
    ASSERT_NE(u, nullptr);  // its directory is gone: no allocation, not counted
    EXPECT_STREQ(u->szSizeKB, "????");
    EXPECT_STREQ(u->szFreeKB, "????");
    EXPECT_STREQ(u->szFreeMB, "????");
    EXPECT_STREQ(u->szLabel, "????");
    EXPECT_STREQ(u->szStatus, "");
    EXPECT_STREQ(u->szFileSystem, "");

    const DRIVERECORD &total = rows.back();
    EXPECT_STREQ(total.szLetter, "total free space");
    EXPECT_STREQ(total.szLabel, "on fixed drives");
    EXPECT_EQ(std::strtoull(total.szFreeKB, nullptr, 10), sumKB);
    EXPECT_EQ(std::strtoull(total.szFreeMB, nullptr, 10), sumMB);
    EXPECT_STREQ(total.szSizeKB, "");

    CNRINFO info = {};
    WinSendDlgItemMsg(page, ID_CNR_PAGE11, CM_QUERYCNRINFO, MPFROMP(&info),
                      MPFROMSHORT(sizeof(info)));
    EXPECT_STREQ(info.pszCnrTitle, "Drive Information");
    EXPECT_EQ(info.xVertSplitbar, 300);

    WinSendMsg(page, WM_COMMAND, MPFROMSHORT(ID_LOG_PAGE11), MPFROM2SHORT(CMDSRC_PUSHBUTTON, 0));
    std::vector<std::string> log = ScratchDir::lines("KorvEx.log");
    ASSERT_EQ(log.size(), 4u + rows.size());
    EXPECT_EQ(log[1], "Partitions");
    EXPECT_EQ(
        log[2],
        "Letter Label Size(kB) Free(MB) Free(kB) Filesystem Type Status BPS  # of Alloc Units");
    char line[600];
    snprintf(line, sizeof(line), "%-3s %13s %9s %7s %7s %6s %13s %5s %7s %2s", t->szLetter,
             t->szLabel, t->szSizeKB, t->szFreeKB, t->szFreeMB, t->szFileSystem, t->szDriveType,
             t->szBytesPerSector, t->szUnits, t->szSectorsPerUnit);
    EXPECT_NE(std::find(log.begin(), log.end(), std::string(line)), log.end()) << line;
    // the error log's trace of the refresh, in order
    std::vector<std::string> trace = errorLines();
    EXPECT_EQ(trace.front(), "drive info : container ready ..");
    EXPECT_EQ(countLines(trace, "container remove all records "), 2u);
    EXPECT_EQ(trace.back(), "vor container invalidate");
}

// Three letters on one file system: its free space counts once.
TEST_F(DrivePagesTest, AFileSystemOfSeveralLettersCountsOnce)
{
    setDrives("T: " + dir_ + ";V: " + dir_ + ";W: " + dir_ + "/.");
    HWND page = load(wpPage11, 11000);
    std::vector<DRIVERECORD> rows = driveRows(page);
    ULONGLONG all = 0, once = 0, t = 0;
    std::set<ULONG> serials;
    for (size_t i = 0; i + 1 < rows.size(); i++) {
        const DRIVERECORD &r = rows[i];
        if (std::string(r.szStatus) != "fixed")
            continue;
        ULONGLONG kb = std::strtoull(r.szFreeKB, nullptr, 10);
        all += kb;
        if (serials.insert(serialOf(r.szLetter[0])).second)
            once += kb;
        if (r.szLetter[0] == 'T')
            t = kb;
    }
    ASSERT_GT(t, 0u);
    EXPECT_EQ(serialOf('T'), serialOf('V'));
    EXPECT_EQ(serialOf('T'), serialOf('W'));
    const ULONGLONG total = std::strtoull(rows.back().szFreeKB, nullptr, 10);
    EXPECT_EQ(total, once);
    EXPECT_LE(total, all - 2 * t);  // V: and W: are not added again
}

TEST_F(DrivePagesTest, DriveInfoTwoListsTheFileBackedDisks)
{
    // The number is the image's length in sectors. 2880 sectors are 1440 KB, shown as 1 MB, and
    // hold two whole tracks of 16 x 63 sectors. The geometry after the bar belongs to the second
    // image alone, whose 720 KB show as 0 MB.
    setDisks(makeImage(path("a.img"), 2880) + ";" + makeImage(path("b.img"), 14) +
             " | geometry=80/2/18");
    HWND page = load(wpPage11_1, 11100);
    std::vector<std::vector<std::string>> rows;
    HWND cnr = WinWindowFromID(page, ID_CNR_PAGE11_1);
    for (PVOID p = QueryNextRecord(cnr, nullptr); p; p = QueryNextRecord(cnr, p)) {
        auto *r = static_cast<PDISKRECORD>(p);
        // The texts are copied into strings here, so the comparison does not depend on the records
        // staying in the container.
        rows.push_back({r->pszDisk, r->pszDiskSize, r->pszSides, r->pszTracks, r->pszSectors});
    }
    // the second claims 18 sectors, cannot read sector 15: 9 sectors, 80 x 2 x 9 x 512 bytes
    const std::vector<std::vector<std::string>> expected = {
        {"HD : 0", "1 MB", "16", "2", "63"},
        {"HD : 1", "0 MB", "2", "80", "9"},
    };
    EXPECT_EQ(rows, expected);

    CNRINFO info = {};
    WinSendDlgItemMsg(page, ID_CNR_PAGE11_1, CM_QUERYCNRINFO, MPFROMP(&info),
                      MPFROMSHORT(sizeof(info)));
    EXPECT_STREQ(info.pszCnrTitle, "Partitionable disks in system");

    WinSendMsg(page, WM_COMMAND, MPFROMSHORT(ID_LOG_PAGE11_1), MPFROM2SHORT(CMDSRC_PUSHBUTTON, 0));
    std::vector<std::string> log = ScratchDir::lines("KorvEx.log");
    ASSERT_EQ(log.size(), 6u);
    EXPECT_EQ(log[1], "Fixed Drives");
    EXPECT_EQ(log[2], "Drive     MB     Sides     Tracks     Sectors");
    EXPECT_EQ(log[4], "HD : 0     1 MB       16        2       63");
    EXPECT_EQ(log[5], "HD : 1     0 MB        2       80        9");

    // without disks the page lists none
    setDisks("");
    WinSendMsg(page, WM_COMMAND, MPFROMSHORT(ID_REFRESH_PAGE11_1),
               MPFROM2SHORT(CMDSRC_PUSHBUTTON, 0));
    // The refresh refills the same container window, so the handle taken before it still serves.
    EXPECT_EQ(QueryNextRecord(cnr, nullptr), nullptr);
}

// The geometry the page shows of what a disk's driver claims: a medium whose
// sector 15 cannot be read has 9 sectors a track (and 40 cylinders where it
// claimed 15), cylinder counts past 65535 stay whole, sizes pass 32 bits.
TEST_F(DrivePagesTest, DriveInfoTwoRowsOfClaimedGeometries)
{
    struct Case {
        const char *geometry;  // cylinders / heads / sectors claimed
        std::uint64_t imageSectors;
        std::vector<std::string> row;  // size, sides, tracks, sectors
    } cases[] = {
        {"80/2/15", 14, {"0 MB", "2", "40", "9"}},
        {"80/2/18", 14, {"0 MB", "2", "80", "9"}},
        {"80/2/15", 2880, {"1 MB", "2", "80", "15"}},
        {"80/2/14", 1, {"1 MB", "2", "80", "14"}},
        {"100000/255/63", 2880, {"822528 MB", "255", "100000", "63"}},
    };
    std::string disks;
    std::vector<std::vector<std::string>> expected;
    for (size_t i = 0; i < std::size(cases); i++) {
        const Case &c = cases[i];
        disks += (i ? ";" : "") +
                 makeImage(path("d" + std::to_string(i) + ".img"), c.imageSectors) +
                 " | geometry=" + c.geometry;
        std::vector<std::string> row = {"HD : " + std::to_string(i)};
        row.insert(row.end(), c.row.begin(), c.row.end());
        expected.push_back(row);
    }
    setDisks(disks);
    HWND page = load(wpPage11_1, 11100);
    HWND cnr = WinWindowFromID(page, ID_CNR_PAGE11_1);
    std::vector<std::vector<std::string>> rows;
    for (PVOID p = QueryNextRecord(cnr, nullptr); p; p = QueryNextRecord(cnr, p)) {
        auto *r = static_cast<PDISKRECORD>(p);
        rows.push_back({r->pszDisk, r->pszDiskSize, r->pszSides, r->pszTracks, r->pszSectors});
    }
    EXPECT_EQ(rows, expected);
}

// A disk of this machine that this process may not open (a sandbox's disk,
// or any disk for a user outside the disk group): its row still has the size
// sysfs tells, in 63 sectors a track and the fewest heads of 16, 32, 64, 128
// that keep 1024 cylinders, else 255.
TEST_F(DrivePagesTest, DriveInfoTwoShowsTheSizeOfADiskThatCannotBeOpened)
{
    std::string name;
    for (const char *candidate : {"vda", "sda", "nvme0n1", "xvda", "mmcblk0"}) {
        std::string dev = std::string("/dev/") + candidate;
        if (std::filesystem::exists(std::string("/sys/block/") + candidate + "/size") &&
            access(dev.c_str(), F_OK) == 0 && open(dev.c_str(), O_RDONLY | O_CLOEXEC) < 0) {
            name = candidate;
            break;
        }
    }
    if (name.empty())
        GTEST_SKIP() << "every disk of this machine can be opened by this user";
    std::ifstream in("/sys/block/" + name + "/size");
    unsigned long long sectors = 0;
    in >> sectors;
    ASSERT_GT(sectors, 0u);
    unsigned long long heads = 255;
    for (unsigned long long h : {16, 32, 64, 128})
        if (sectors / (h * 63) <= 1024) {
            heads = h;
            break;
        }
    const unsigned long long cylinders = sectors / (heads * 63);

    setDisks(name);
    HWND page = load(wpPage11_1, 11100);
    HWND cnr = WinWindowFromID(page, ID_CNR_PAGE11_1);
    auto *r = static_cast<PDISKRECORD>(QueryNextRecord(cnr, nullptr));
    ASSERT_NE(r, nullptr);
    EXPECT_STREQ(r->pszDisk, "HD : 0");
    EXPECT_EQ(std::string(r->pszDiskSize),
              std::to_string(cylinders * heads * 63 * 512 / 1000000) + " MB");
    EXPECT_EQ(std::string(r->pszSides), std::to_string(heads));
    EXPECT_EQ(std::string(r->pszTracks), std::to_string(cylinders));
    EXPECT_STREQ(r->pszSectors, "63");
}

}  // namespace

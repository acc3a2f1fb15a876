// The disk I/O module against file-backed disks and drives: the selectors it
// takes, the correction for media whose sector 15 cannot be read, sizes
// beyond 32 bits, the free-space check, the figures' arithmetic, and whole
// measurements on the test clock - the transfer loop starting again at
// cylinder 0 and not counting its failed reads, the latency and seek loops
// logging and counting theirs, the seed-1 positions of the latency loop in
// every run, and the seek time less the latency.
#include "bench/disk/diskio.h"

#include "bench/disk/diskrand.h"
#include "bench/disk/tests/disk_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace korvex::disktest;

const char *const kTransferError = "disk IO test error: Disk read error.";
const char *const kLatencyError = "disk IO test error: disk read error.";

TEST(DiskRand, TheSequenceOfSeedOne)
{
    // the generator of the C standard's example: the same on every machine
    const int expected[] = {16838, 5758, 10113, 17515, 31051, 5627, 23010, 7419, 16212, 4086};
    for (int round = 0; round < 2; round++) {
        srand15(1);
        for (int r : expected)
            EXPECT_EQ(rand15(), r);
    }
}

TEST(DiskIO, PositionsOfTheLatencyAndSeekLoops)
{
    struct Case {
        int r;
        ULONG count;
        ULONG sector, cylinder;
    } cases[] = {
        {0, 63, 1, 0},                    // the first sector, cylinder 0
        {32767, 63, 63, 62},              // the last sector, the last cylinder but one of 63
        {16838, 12, 7, 6},                // seed 1's first draw: 16838 x 12 / 32768
        {32767, 972611, 972582, 972581},  // 32767 x 972611 does not fit in 32 bits
    };
    for (const Case &c : cases) {
        EXPECT_EQ(LatencySector(c.r, c.count), c.sector) << c.r;
        EXPECT_EQ(SeekCylinder(c.r, c.count), c.cylinder) << c.r;
    }
}

TEST(DiskIO, TheArithmeticOfTheFigures)
{
    // 8 s of the 1193182 Hz timer are 9545456 ticks; 1193 ticks a millisecond
    EXPECT_EQ(ElapsedUnits(1000, 1000 + 9545456, 1193182, 1000), 8001u);
    EXPECT_EQ(ElapsedUnits(0xFFFFFF00u, 9545456 - 0x100, 1193182, 1000),
              8001u);  // the low word wrapped
    EXPECT_EQ(ElapsedUnits(0, 1193, 1193182, 1000), 1u);
    EXPECT_EQ(ElapsedUnits(0, 1192, 1193182, 1000), 0u);
    // ticks a unit are rounded, not truncated: 1999 Hz has 2 ticks a
    // millisecond, 1193682 Hz 1194
    EXPECT_EQ(ElapsedUnits(0, 8000, 1999, 1000), 4000u);
    EXPECT_EQ(ElapsedUnits(0, 1194 * 8000, 1193682, 1000), 8000u);
    EXPECT_EQ(TransferRate(1000000000ull, 8001), 124984376.0);    // 1e9 / 8.001, truncated
    EXPECT_EQ(TransferRate(20000000000ull, 8000), 2500000000.0);  // more than 32 bits hold
    EXPECT_EQ(TransferRate(512, 0), 0.0);
    EXPECT_DOUBLE_EQ(MeanSeconds(8001, 4000), 0.00200025);
    EXPECT_EQ(MeanSeconds(8001, 0), 0.0);
    EXPECT_DOUBLE_EQ(SeekLessLatency(0.0125, 0.0042), 0.0083);
    EXPECT_EQ(SeekLessLatency(0.00007, 0.00008), 0.0);  // never a negative seek
    EXPECT_EQ(SeekLessLatency(0.00008, 0.00008), 0.0);

    FSALLOCATE fsa = {};
    fsa.cSectorUnit = 8;
    fsa.cbSector = 512;
    struct Case {
        ULONG avail;
        ULONGLONG mib;
    } cases[] = {{255, 0}, {256, 1}, {0x80000000u, 8388608}, {0xFFFFFFFFu, 16777215}};
    for (const Case &c : cases) {
        fsa.cUnitAvail = c.avail;
        EXPECT_EQ(FreeMiB(&fsa), c.mib) << c.avail;
    }
}

class DiskIOTest : public DiskTest {};

TEST_F(DiskIOTest, SelectorsOtherThanADriveOrADiskAreRejected)
{
    setDisks(makeImage(path("d.img"), 2880));
    setDrives("V: " + dir_ + " | device=" + makeImage(path("v.img"), 2880));
    ULONG sides = 0, tracks = 0, sectors = 0;
    for (const char *bad :
         {"V", "VV:", "$V:", "$1", "$12:", "V:x", "$:", "", ":", "$0:", "$2:", "Q:", "1:"}) {
        EXPECT_EQ(DskOpen(bad, 0, &sides, &tracks, &sectors), -1) << '"' << bad << '"';
    }
    EXPECT_EQ(DskOpen(nullptr, 0, &sides, &tracks, &sectors), -1);

    LONG disk = DskOpen("$1:", 0, &sides, &tracks, &sectors);
    ASSERT_NE(disk, -1);
    EXPECT_TRUE(disk & DSK_PHYSICAL);
    EXPECT_EQ(sides, 16u);  // 2880 sectors: 2 cylinders of 16 heads and 63 sectors
    EXPECT_EQ(tracks, 2u);
    EXPECT_EQ(sectors, 63u);
    EXPECT_EQ(DskClose(disk), NO_ERROR);

    LONG drive = DskOpen("V:", 0, &sides, &tracks, &sectors);
    ASSERT_NE(drive, -1);
    EXPECT_FALSE(drive & DSK_PHYSICAL);
    EXPECT_EQ(tracks, 2u);
    // one measurement's volume at a time: it was opened deny-read and locked
    ULONG s2, t2, n2;
    EXPECT_EQ(DskOpen("V:", 0, &s2, &t2, &n2), -1);
    EXPECT_EQ(DskClose(drive), NO_ERROR);
    drive = DskOpen("V:", 0, &s2, &t2, &n2);
    EXPECT_NE(drive, -1);
    EXPECT_EQ(DskClose(drive), NO_ERROR);
}

TEST_F(DiskIOTest, MediaWhoseSectorFifteenCannotBeRead)
{
    struct Case {
        const char *geometry;  // cylinders / heads / sectors claimed
        std::uint64_t imageSectors;
        ULONG sides, tracks, sectors;
    } cases[] = {
        {"80/2/15", 14, 2, 40, 9},     // 15 sectors: 40 cylinders of 9 sectors
        {"80/2/18", 14, 2, 80, 9},     // 18: 9 sectors, the cylinders stay
        {"80/2/15", 2880, 2, 80, 15},  // sector 15 is there: nothing changes
        {"80/2/14", 1, 2, 80, 14},     // fewer than 15: not tested
    };
    for (const Case &c : cases) {
        setDisks(makeImage(path("f.img"), c.imageSectors) + " | geometry=" + c.geometry);
        EXPECT_EQ(zel_diskio_diskSides(0), c.sides) << c.geometry << " " << c.imageSectors;
        EXPECT_EQ(zel_diskio_diskTracks(0), c.tracks) << c.geometry << " " << c.imageSectors;
        EXPECT_EQ(zel_diskio_diskSectors(0), c.sectors) << c.geometry << " " << c.imageSectors;
    }
}

TEST_F(DiskIOTest, SizesBeyondThirtyTwoBits)
{
    // 100000 x 255 x 63 x 512 = 822528000000 bytes, claimed by an image of 2880 sectors
    setDisks(makeImage(path("big.img"), 2880) + " | geometry=100000/255/63;" +
             makeImage(path("small.img"), 2880));
    EXPECT_EQ(zel_diskio_nrdisks(), 2);
    EXPECT_EQ(zel_diskio_disksize(0), 822528u);
    EXPECT_EQ(zel_diskio_diskTracks(0), 100000u);
    EXPECT_EQ(zel_diskio_disksize(1), 1u);  // 2 x 16 x 63 x 512 = 1032192 bytes
    setDrives("V: " + dir_ + " | device=" + path("big.img") + " | geometry=100000/255/63");
    WindowedRun run([] { EXPECT_EQ(zel_diskio(3, "V:"), 822528.0); });

    // a disk that is not there: 0 and the error line
    EXPECT_EQ(zel_diskio_disksize(5), 0u);
    EXPECT_EQ(countLines(errorLines(), "disk IO test error : cannot access disk."), 1u);
    setDisks("");
    EXPECT_EQ(zel_diskio_nrdisks(), 0);
}

TEST_F(DiskIOTest, TheFreeSpaceCheck)
{
    setDrives("V: " + dir_ + " | free=1048576;W: " + dir_ + " | free=0");
    EXPECT_TRUE(bCheckFreeSpaceOnDrive("V", 1));
    EXPECT_FALSE(bCheckFreeSpaceOnDrive("V", 2));
    EXPECT_FALSE(bCheckFreeSpaceOnDrive("W:", 1));
    EXPECT_TRUE(bCheckFreeSpaceOnDrive("W:", 0));
    // a drive that cannot be asked lets the test go ahead
    EXPECT_TRUE(bCheckFreeSpaceOnDrive("Q:", 1000000));
}

TEST(DiskIO, TheTransferLoopStartsAgainAtCylinderZero)
{
    struct Case {
        ULONGLONG i;
        ULONG sides, tracks;
        ULONGLONG next;
    } cases[] = {
        {0, 16, 2, 1},    // head 0 to head 1 of cylinder 0
        {15, 16, 2, 16},  // the last head of cylinder 0 to head 0 of cylinder 1
        {30, 16, 2, 31},  // the last track but one
        {31, 16, 2, 0},   // after the last head of the last cylinder: cylinder 0
        {0, 1, 1, 0},     // a disk of one track reads it again and again
        {8, 9, 1, 0},     // one cylinder of 9 heads
        {0, 2, 0, 0},     // no cylinders: track 0 again
        // 255 heads x 2^32 - 1 cylinders do not fit in 32 bits
        {0xFFFFFFFFull, 255, 0xFFFFFFFFu, 0x100000000ull},
        {255ull * 0xFFFFFFFFu - 1, 255, 0xFFFFFFFFu, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(NextTrack(c.i, c.sides, c.tracks), c.next)
            << c.i << " of " << c.sides << " x " << c.tracks;
}

TEST_F(DiskIOTest, ADiskReadToItsEndInsideTheWindowIsReadAgainFromCylinderZero)
{
    // 2 cylinders of 16 heads and 63 sectors: 32 tracks, each of 32256
    // bytes; the window holds a thousand reads and more, so the loop comes
    // to the end of the disk many times and no read fails
    setDisks(makeImage(path("w.img"), 2880));
    double transfer = 0.0;
    WindowedRun run([&] { transfer = zel_diskio_transfer(0); });
    EXPECT_EQ(run.windows, 1);
    EXPECT_EQ(countLines(errorLines(), kTransferError), 0u);
    // whole tracks in 8001 ms, more than the 32 of one pass
    const double tracks = transfer * 8.001 / 32256;
    const double whole = std::round(tracks);
    EXPECT_GT(whole, 32.0 * 10);
    EXPECT_EQ(transfer, std::floor(whole * 32256 / 8.001)) << tracks << " tracks";
}

TEST_F(DiskIOTest, AFailedReadInsideTheTransferLoopIsLoggedAndNotCounted)
{
    // an image of nothing: every read fails, is logged, and adds no byte
    setDisks(makeImage(path("e.img"), 0) + " | geometry=64/1/12");
    double transfer = -1.0;
    WindowedRun empty([&] { transfer = zel_diskio_transfer(0); });
    EXPECT_EQ(empty.windows, 1);
    EXPECT_GT(countLines(errorLines(), kTransferError), 0u);
    EXPECT_EQ(transfer, 0.0);
}

TEST_F(DiskIOTest, OnlyTheTracksReadCountWhereADiskClaimsMoreThanItHolds)
{
    // 40 cylinders of 2 heads and 9 sectors are claimed, an image of 10
    // tracks holds the first five cylinders: each pass over the 80 tracks
    // reads 10 and fails on 70, then starts again at cylinder 0
    const std::uint64_t kTracks = 10, kClaimed = 80, kSectors = 9;
    setDisks(makeImage(path("t.img"), kTracks * kSectors) + " | geometry=40/2/9");
    double transfer = 0.0;
    WindowedRun run([&] { transfer = zel_diskio_transfer(0); });
    EXPECT_EQ(run.windows, 1);
    const size_t failed = countLines(errorLines(), kTransferError);
    ASSERT_GT(failed, 0u);
    const size_t passes = failed / (kClaimed - kTracks), rest = failed % (kClaimed - kTracks);
    EXPECT_GT(passes, 0u) << "the loop came to the end of the disk";
    // the tracks read: 10 a pass begun; a window that ended among the first
    // 10 tracks of a pass read 0 to 10 of them
    const double read = transfer * 8.001 / (kSectors * 512);
    const double whole = std::round(read);
    EXPECT_EQ(transfer, std::floor(whole * kSectors * 512 / 8.001)) << read << " tracks";
    if (rest > 0) {
        EXPECT_EQ(whole, double((passes + 1) * kTracks)) << failed << " failed";
    } else {
        EXPECT_GE(whole, double(passes * kTracks)) << failed << " failed";
        EXPECT_LE(whole, double((passes + 1) * kTracks)) << failed << " failed";
    }
}

TEST_F(DiskIOTest, TheLatencyLoopReadsTheSeedOnePositionsInEveryRun)
{
    // 12 sectors a track are claimed, the image holds sectors 1 to 6 of the
    // first track: a read fails where r x 12 / 32768 + 1 > 6, r >= 16384
    setDisks(makeImage(path("l.img"), 6) + " | geometry=10/1/12");
    for (int run = 0; run < 2; run++) {
        const size_t before = countLines(errorLines(), kLatencyError);
        double latency = 0.0;
        WindowedRun windowed([&] { latency = zel_diskio_latency(0); });
        ASSERT_EQ(windowed.windows, 1);
        ASSERT_GT(latency, 0.0);
        // latency = 8001 ms / n reads
        const long reads = std::lround(8.001 / latency);
        EXPECT_DOUBLE_EQ(latency, 8001.0 / reads * 0.001);
        srand15(1);
        size_t expected = 0;
        for (long i = 0; i < reads; i++)
            expected += rand15() >= 16384;
        EXPECT_EQ(countLines(errorLines(), kLatencyError) - before, expected)
            << "run " << run << ", " << reads << " reads";
    }
}

TEST_F(DiskIOTest, TheSeekIsTheTimeOfARandomReadLessTheLatency)
{
    // an image of nothing: every read of both loops fails and is logged, so
    // the logs count the reads of each window
    setDisks(makeImage(path("e.img"), 0) + " | geometry=64/1/12");
    double seek = 0.0;
    WindowedRun run([&] { seek = zel_diskio_avseek(0); });
    EXPECT_EQ(run.windows, 2);
    const std::vector<std::string> lines = errorLines();
    const size_t latencyReads = countLines(lines, kLatencyError),
                 seekReads = countLines(lines, kTransferError);
    ASSERT_GT(latencyReads, 0u);
    ASSERT_GT(seekReads, 0u);
    EXPECT_DOUBLE_EQ(seek,
                     std::max(0.0, 8001.0 / seekReads * 0.001 - 8001.0 / latencyReads * 0.001));
}

TEST_F(DiskIOTest, ADriveMeasuredThroughItsVolume)
{
    // T: is a directory whose volume is an image of 2880 sectors: 2 cylinders
    setDrives("T: " + dir_ + " | device=" + makeImage(path("vol.img"), 2880));
    double transfer = 0.0, latency = 0.0;
    WindowedRun run([&] {
        transfer = zel_diskio(0, "T:");
        latency = zel_diskio(2, "T:");
    });
    EXPECT_EQ(run.windows, 2);
    EXPECT_GT(transfer, 0.0);
    EXPECT_GT(latency, 0.0);
    // the 32 tracks are read, then again from cylinder 0: no read fails
    EXPECT_EQ(countLines(errorLines(), kTransferError), 0u);
    EXPECT_EQ(countLines(errorLines(), kLatencyError), 0u);
}

TEST_F(DiskIOTest, ADeviceThatCannotBeOpenedIsNotMeasured)
{
    setDisks(path("missing.img"));
    WindowedRun run([] {
        EXPECT_EQ(zel_diskio_transfer(0), DSK_SKIPPED);
        EXPECT_EQ(zel_diskio_latency(0), DSK_SKIPPED);
        EXPECT_EQ(zel_diskio(1, "Q:"), DSK_SKIPPED);
    });
    const std::vector<std::string> lines = errorLines();
    EXPECT_EQ(countLines(lines, "Disk IO test error : Cannot access disk."), 2u);
    EXPECT_EQ(countLines(lines, "disk IO test error : cannot access disk."), 1u);
}

}  // namespace

/*
 * Exercises disk access through DosPhysicalDisk, DosDevIOCtl and DosOpen, and the helpers that
 * list disks and compute their geometry. Ordinary files in the fixture's directory stand in for
 * disks, and a made-up directory tree for /sys/block. Most device tests follow one path: write an
 * image, name it with setDisks or setDrives, get a handle, send requests, release the handle.
 * Image sectors carry their own number or a single mark, so the data read back proves which sector
 * was addressed.
 */
#include <os2/os2.h>

#include "dos/disk_table.h"
#include "dos/handle_table.h"
#include "dos/test_clock.h"
#include "drive_fixture.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <vector>

using namespace os2::dos;

namespace {

// The helpers check with EXPECT, which records a failure but lets the helper run on and return its
// value, so a later assertion may fail as a consequence.
class DiskTest : public os2::test::DriveTest {
protected:
    // An image of `sectors` sectors, each starting with its own number.
    std::string makeImage(const std::string& name, std::uint32_t sectors) {
        auto p = dir_ / name;
        int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        EXPECT_GE(fd, 0);
        std::vector<char> sector(kSectorBytes, '.');
        for (std::uint32_t i = 0; i < sectors; ++i) {
            // The number counts from 0 over the image, while sectors on a track count from 1:
            // sector 15 of the first track holds 14.
            std::memcpy(sector.data(), &i, sizeof i);
            EXPECT_EQ(::write(fd, sector.data(), sector.size()),
                      static_cast<ssize_t>(sector.size()));
        }
        ::close(fd);
        return p.string();
    }
    // A sparse image of `bytes` with the number `mark` at sector `lba`.
    std::string makeSparseImage(const std::string& name, std::uint64_t bytes, std::uint64_t lba,
                                std::uint32_t mark) {
        auto p = dir_ / name;
        int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        EXPECT_GE(fd, 0);
        // Extending the empty file leaves a hole that reads as zeros and takes almost no space, so
        // images of terabytes are possible. A read that misses the mark gives 0.
        EXPECT_EQ(::ftruncate(fd, static_cast<off_t>(bytes)), 0);
        EXPECT_EQ(::pwrite(fd, &mark, sizeof mark, static_cast<off_t>(lba * kSectorBytes)), 4);
        ::close(fd);
        return p.string();
    }

    // The selector is the disk's position in the setting, counted from 1, and a colon. Its length
    // includes the terminating NUL, so "1:" is passed as 3 bytes.
    static USHORT diskHandle(const char* selector) {
        USHORT h = 0;
        EXPECT_EQ(DosPhysicalDisk(INFO_GETIOCTLHANDLE, &h, sizeof h, const_cast<char*>(selector),
                                  static_cast<ULONG>(std::strlen(selector) + 1)),
                  NO_ERROR)
            << selector;
        return h;
    }
    static APIRET freeDisk(USHORT h) {
        return DosPhysicalDisk(INFO_FREEIOCTLHANDLE, nullptr, 0, &h, sizeof h);
    }

    static APIRET ioctl(HFILE h, ULONG category, ULONG function, void* params, ULONG paramLength,
                        void* data, ULONG dataLength) {
        // The call takes the lengths by pointer and may change them. These copies are dropped, so
        // tests that check a returned length call DosDevIOCtl themselves.
        ULONG pl = paramLength, dl = dataLength;
        return DosDevIOCtl(h, category, function, params, paramLength, &pl, data, dataLength, &dl);
    }

    // One read-track request as the disk module sends it: 265 bytes of parameters.
    static APIRET readSectors(HFILE h, ULONG category, std::uint32_t head, std::uint32_t cylinder,
                              std::uint32_t first, std::uint32_t count, void* buffer,
                              ULONG paramLength = 265) {
        TRACKLAYOUT t{};
        t.usHead = static_cast<USHORT>(head);
        // The 16-bit field keeps the low half of a large cylinder number and ulCylinder the whole
        // of it. Which one counts depends on the parameter length sent, as
        // ManyTerabytesKeepTheirCylinders shows.
        t.usCylinder = static_cast<USHORT>(cylinder);
        t.ulCylinder = cylinder;
        t.cSectors = static_cast<USHORT>(count);
        // The bound of 64 stops the table from being overrun when a test asks for 65 sectors on
        // purpose; cSectors still says 65.
        for (std::uint32_t i = 0; i < count && i < 64; ++i) {
            t.TrackTable[i].usSectorNumber = static_cast<USHORT>(first + i);
            t.TrackTable[i].usSectorSize = 512;
        }
        // Both categories take the same request layout, so one helper serves physical disks and
        // drive volumes.
        return ioctl(h, category, category == IOCTL_DISK ? DSK_READTRACK : PDSK_READPHYSTRACK, &t,
                     paramLength, buffer, count * 512);
    }

    static std::uint32_t numberAt(const std::vector<char>& data, std::size_t sector) {
        std::uint32_t n = 0;
        std::memcpy(&n, data.data() + sector * 512, sizeof n);
        return n;
    }

    static DEVICEPARAMETERBLOCK physicalParams(HFILE h) {
        BYTE command = 0;
        DEVICEPARAMETERBLOCK p{};
        EXPECT_EQ(ioctl(h, IOCTL_PHYSICALDISK, PDSK_GETPHYSDEVICEPARAMS, &command, 1, &p, sizeof p),
                  NO_ERROR);
        return p;
    }
};

// Writes a small file as sysfs would show it, with a newline at the end, and creates the
// directories above it.
void touch(const std::filesystem::path& p, const std::string& content) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p) << content << "\n";
}

}  // namespace

// Names compare run by run. The letter run "sd" + "z" has three letters and comes before "nvme"
// and "sdaa" with four, and "mmcblk" with six comes last; among equal lengths the alphabet
// decides. In "nvme2n1" and "nvme10n1" the numbers 2 and 10 decide.
TEST(DiskNames, NaturalOrder) {
    std::vector<std::string> names{"sdaa",    "vda", "nvme10n1", "sdb",
                                   "nvme2n1", "sda", "sdz",      "mmcblk0"};
    std::sort(names.begin(), names.end(), naturalLess);
    // Letters by length first, as the kernel counts them; numbers by value.
    EXPECT_EQ(names, (std::vector<std::string>{"sda", "sdb", "sdz", "vda", "nvme2n1", "nvme10n1",
                                               "sdaa", "mmcblk0"}));
}

// A device is listed when it has a device directory, a size above 0, and SCSI type 0 or no type
// file. That drops sr0 by its type, sdc by its size, and the loop, zram, ram, dm and md entries
// for lack of hardware. mmcblk0boot0 meets these conditions and is still left out.
TEST_F(DiskTest, WholeRealDisksOfSysBlock) {
    auto sys = dir_ / "block";
    // name, has hardware behind it, size in sectors, SCSI type
    struct Fake {
        const char* name;
        bool device;
        const char* size;
        const char* type;
    };
    const Fake fakes[] = {
        {"vda", true, "536870912", nullptr},
        {"sdb", true, "1000", "0"},
        {"sda", true, "2000", "0"},
        {"sdc", true, "0", "0"},  // a card reader without a card
        {"sr0", true, "2097152", "5"},
        {"loop0", false, "100", nullptr},
        {"loop1", false, "0", nullptr},
        {"zram0", false, "100", nullptr},
        {"ram0", false, "100", nullptr},
        {"dm-0", false, "100", nullptr},
        {"md0", false, "100", nullptr},
        {"mmcblk0", true, "100", nullptr},
        {"mmcblk0boot0", true, "8", nullptr},
        {"nbd0", false, "0", nullptr},
    };
    for (const Fake& f : fakes) {
        touch(sys / f.name / "size", f.size);
        if (f.device) std::filesystem::create_directories(sys / f.name / "device");
        // A null type writes no type file, as for disks that are not SCSI.
        if (f.type) touch(sys / f.name / "device" / "type", f.type);
    }
    // Joins name and path so that one comparison covers both, and the order as well.
    auto names = [](const std::vector<DiskEntry>& disks) {
        std::vector<std::string> out;
        for (const DiskEntry& d : disks) out.push_back(d.name + "=" + d.path);
        return out;
    };
    EXPECT_EQ(names(listDisks(sys, {})),
              (std::vector<std::string>{"sda=/dev/sda", "sdb=/dev/sdb", "vda=/dev/vda",
                                        "mmcblk0=/dev/mmcblk0"}));
    // Loop devices the setting names follow, while attached; image paths always.
    auto named =
        listDisks(sys, {{"loop0", {}}, {"loop1", {}}, {"/img/x.img", DiskGeometry{2, 18, 80}}});
    // Devices from the setting come after the sorted ones, in the setting's order. loop1 has size
    // 0 and is dropped; an image path serves as both name and path.
    EXPECT_EQ(names(named),
              (std::vector<std::string>{"sda=/dev/sda", "sdb=/dev/sdb", "vda=/dev/vda",
                                        "mmcblk0=/dev/mmcblk0", "loop0=/dev/loop0",
                                        "/img/x.img=/img/x.img"}));
    EXPECT_EQ(named.back().geometry, (DiskGeometry{2, 18, 80}));
}

// Without heads and sectors from the device, the rows start at 16 heads and 63 sectors and double
// the heads while there would be more than 1024 cylinders, ending at 255. Partial cylinders are
// dropped, so the geometry may cover less than the disk: 16 * 63 * 2 is 2016 of 2880 sectors.
TEST(DiskGeometry, FromTheSizeOrTheDevice) {
    struct Case {
        std::uint64_t sectors;
        // Zero means that the device reported no geometry.
        unsigned deviceHeads, deviceSectors;
        DiskGeometry expected;  // heads, sectors per track, cylinders
    };
    const Case cases[] = {
        {2880, 0, 0, {16, 63, 2}},            // 1.44 MB: 2880 / 1008
        {204800, 0, 0, {16, 63, 203}},        // 100 MiB: 204800 / 1008 = 203.2
        {1032192, 0, 0, {16, 63, 1024}},      // 504 MiB: 1024 cylinders of 16 heads, the most
        {1032193, 0, 0, {32, 63, 512}},       // one sector more: 32 heads, 1032193 / 2016
        {2097152, 0, 0, {64, 63, 520}},       // 1 GiB: over 1024 cylinders of 32 heads; / 4032
        {536870912, 0, 0, {255, 63, 33418}},  // 256 GiB: / 16065 = 33418.7
        {35156250000ull, 0, 0, {255, 63, 2188375}},  // 18 TB: 2188375 cylinders, more than 16 bits
        {1000000, 16, 63, {16, 63, 992}},            // the device's heads and sectors
        {10, 0, 0, {1, 10, 1}},                      // less than a cylinder
        {0, 0, 0, {1, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(geometryFor(c.sectors, c.deviceHeads, c.deviceSectors), c.expected) << c.sectors;
}

TEST_F(DiskTest, FileBackedPhysicalDisks) {
    // 8 MiB: 16 heads, 63 sectors, 16 cylinders (16384 / 1008).
    auto one = makeImage("one.img", 16384);
    // The second image gets 2 cylinders, the first 16, so a mix-up of the two disks shows.
    auto two = makeImage("two.img", 2880);
    setDisks(one + ";" + two);
    USHORT count = 0;
    ASSERT_EQ(DosPhysicalDisk(INFO_COUNT_PARTITIONABLE_DISKS, &count, sizeof count, nullptr, 0),
              NO_ERROR);
    EXPECT_EQ(count, 2);

    USHORT h = diskHandle("1:");
    EXPECT_LT(h, 0x1000);
    DEVICEPARAMETERBLOCK p = physicalParams(h);
    EXPECT_EQ(p.cCylinders, 16);
    EXPECT_EQ(p.cHeads, 16);
    EXPECT_EQ(p.cSectorsPerTrack, 63);
    EXPECT_EQ(p.ulCylinders, 16u);

    // A whole track: head 1 of cylinder 2 starts at sector (2 * 16 + 1) * 63.
    std::vector<char> track(63 * 512);
    ASSERT_EQ(readSectors(h, IOCTL_PHYSICALDISK, 1, 2, 1, 63, track.data()), NO_ERROR);
    // Head 1 of cylinder 2 is track 33 counted from 0, so the numbers run from 2079 to 2141.
    for (std::uint32_t i = 0; i < 63; ++i) ASSERT_EQ(numberAt(track, i), 33 * 63 + i);
    // One sector into a larger buffer, as the sector test does it.
    std::vector<char> one512(1024);
    // dl goes in as the buffer's size and comes back as the bytes read: 1024 in, 512 out.
    ULONG pl = 265, dl = 1024;
    TRACKLAYOUT t{};
    t.cSectors = 1;
    // Head and cylinder stay 0, so sector 15 is the image's sector 14.
    t.TrackTable[0] = {15, 512};
    ASSERT_EQ(DosDevIOCtl(h, IOCTL_PHYSICALDISK, PDSK_READPHYSTRACK, &t, 265, &pl, one512.data(),
                          1024, &dl),
              NO_ERROR);
    EXPECT_EQ(dl, 512u);
    EXPECT_EQ(numberAt(one512, 0), 14u);

    struct Bad {
        std::uint32_t head, cylinder, first, count;
        APIRET rc;
    };
    // A request fails as a whole: the row starting at sector 63 names one sector that exists and
    // one that does not. Counts outside 1 to 64 are a parameter error, not a missing sector.
    const Bad bad[] = {
        {0, 16, 1, 1, ERROR_SECTOR_NOT_FOUND},  // past the last cylinder
        {16, 0, 1, 1, ERROR_SECTOR_NOT_FOUND},  // no such head
        {0, 0, 0, 1, ERROR_SECTOR_NOT_FOUND},   // sectors count from 1
        {0, 0, 63, 2, ERROR_SECTOR_NOT_FOUND},  // sector 64
        {0, 0, 1, 0, ERROR_INVALID_PARAMETER}, {0, 0, 1, 65, ERROR_INVALID_PARAMETER},
    };
    // Room for the largest count in the table, so the row with 65 sectors is not refused for want
    // of space.
    std::vector<char> buf(65 * 512);
    for (const Bad& b : bad)
        EXPECT_EQ(
            readSectors(h, IOCTL_PHYSICALDISK, b.head, b.cylinder, b.first, b.count, buf.data()),
            b.rc)
            << b.head << "/" << b.cylinder << "/" << b.first << "/" << b.count;
    // A data buffer too small for the sectors.
    pl = 265;
    // t still asks for one sector of 512 bytes, so 100 bytes cannot hold it.
    dl = 100;
    EXPECT_EQ(
        DosDevIOCtl(h, IOCTL_PHYSICALDISK, PDSK_READPHYSTRACK, &t, 265, &pl, buf.data(), 100, &dl),
        ERROR_INVALID_PARAMETER);

    // The handle reads only, around the page cache.
    auto open = HandleTable::instance().find(h);
    ASSERT_TRUE(open);
    int flags = fcntl(open->device->fd(), F_GETFL);
    EXPECT_EQ(flags & O_ACCMODE, O_RDONLY);
    // Not every file system accepts O_DIRECT, so the flag itself is not demanded; the device's own
    // record of it must match the descriptor.
    EXPECT_EQ((flags & O_DIRECT) != 0, open->device->direct());

    USHORT h2 = diskHandle("2:");
    EXPECT_NE(h2, h);
    EXPECT_EQ(physicalParams(h2).ulCylinders, 2u);
    // The refused close must leave the handle open: the requests below still reach the disk, and
    // freeDisk succeeds on it.
    EXPECT_EQ(DosClose(h), ERROR_INVALID_HANDLE);  // disk handles are freed by DosPhysicalDisk
    ULONG n = 0;
    EXPECT_EQ(DosRead(h, buf.data(), 512, &n), ERROR_INVALID_HANDLE);
    EXPECT_EQ(DosWrite(h, buf.data(), 512, &n), ERROR_WRITE_PROTECT);
    BYTE command = 0;
    // A physical disk handle answers to its own category alone. A known function in another
    // category and an unknown function in the right one give different errors.
    EXPECT_EQ(ioctl(h, IOCTL_DISK, DSK_GETDEVICEPARAMS, &command, 1, buf.data(), 36),
              ERROR_INVALID_CATEGORY);
    EXPECT_EQ(ioctl(h, 7, 0x63, &command, 1, buf.data(), 36), ERROR_INVALID_CATEGORY);
    EXPECT_EQ(ioctl(h, IOCTL_PHYSICALDISK, 0x42, &command, 1, buf.data(), 36),
              ERROR_INVALID_FUNCTION);
    EXPECT_EQ(freeDisk(h), NO_ERROR);
    // A freed handle is gone, so freeing it twice is an error.
    EXPECT_EQ(freeDisk(h), ERROR_INVALID_HANDLE);
    EXPECT_EQ(freeDisk(h2), NO_ERROR);

    // In turn: a position past the last disk, one below 1, a missing colon, no number, text after
    // the colon, and an empty selector.
    for (const char* selector : {"3:", "0:", "1", "a:", "1:x", ""}) {
        USHORT x = 0;
        EXPECT_EQ(DosPhysicalDisk(INFO_GETIOCTLHANDLE, &x, sizeof x, const_cast<char*>(selector),
                                  static_cast<ULONG>(std::strlen(selector) + 1)),
                  ERROR_INVALID_PARAMETER)
            << selector;
    }
    EXPECT_EQ(DosPhysicalDisk(9, &count, sizeof count, nullptr, 0), ERROR_INVALID_FUNCTION);
}

// A disk that cannot be opened: its size as sysfs or the image's length
// tells it, in the computed geometry (or the setting's).
TEST_F(DiskTest, TheSizeOfADiskThatIsNotOpened) {
    // The entries' /dev paths need not exist, because the size is looked up by name in this tree.
    auto sys = dir_ / "block";
    touch(sys / "vdz" / "size", "536870912");                         // 256 GiB
    touch(sys / "sdq" / "size", "0");                                 // no medium
    auto image = makeSparseImage("big.img", 2097152ull * 512, 0, 0);  // 1 GiB
    struct Case {
        DiskEntry disk;
        // An empty optional means the size cannot be told, while 0 is a known size, that of a
        // drive without a medium.
        std::optional<std::uint64_t> sectors;
        std::optional<DiskGeometry> geometry;  // heads, sectors per track, cylinders
    };
    // The setting's geometry wins even when it contradicts the size: 2 * 18 * 80 is 2880 sectors
    // against 536870912.
    const Case cases[] = {
        {{"vdz", "/dev/vdz", {}}, 536870912, DiskGeometry{255, 63, 33418}},
        {{"vdz", "/dev/vdz", DiskGeometry{2, 18, 80}}, 536870912, DiskGeometry{2, 18, 80}},
        {{"sdq", "/dev/sdq", {}}, 0, DiskGeometry{1, 0, 0}},
        {{"sdx", "/dev/sdx", {}}, std::nullopt, std::nullopt},  // not in sysfs
        {{image, image, {}}, 2097152, DiskGeometry{64, 63, 520}},
        {{(dir_ / "none.img").string(), (dir_ / "none.img").string(), {}},
         std::nullopt,
         std::nullopt},
        {{dir_.string(), dir_.string(), {}}, std::nullopt, std::nullopt},  // a directory
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.disk.name);
        EXPECT_EQ(unopenedSectors(c.disk, sys), c.sectors);
        EXPECT_EQ(unopenedGeometry(c.disk, sys), c.geometry);
    }
}

TEST_F(DiskTest, ParametersOfDisksThatAreNotOpened) {
    auto image = makeImage("one.img", 16384);  // 16 cylinders of 16 heads, 63 sectors
    // The setting writes geometry as cylinders/heads/sectors, while DiskGeometry is initialised as
    // heads, sectors, cylinders. The missing image keeps its place in the list, so the third disk
    // is still "3:".
    setDisks(image + ";" + (dir_ / "missing.img").string() + ";" + image +
             " | geometry=70000/4/60");
    char one[] = "1:", two[] = "2:", three[] = "3:", four[] = "4:";
    DEVICEPARAMETERBLOCK p{};
    ASSERT_EQ(DosPhysicalDisk(INFO_QUERYUNOPENEDPARAMS, &p, sizeof p, one, 3), NO_ERROR);
    EXPECT_EQ(p.cCylinders, 16);
    EXPECT_EQ(p.ulCylinders, 16u);
    EXPECT_EQ(p.cHeads, 16);
    EXPECT_EQ(p.cSectorsPerTrack, 63);
    EXPECT_EQ(DosPhysicalDisk(INFO_QUERYUNOPENEDPARAMS, &p, sizeof p, two, 3),
              ERROR_FILE_NOT_FOUND);
    ASSERT_EQ(DosPhysicalDisk(INFO_QUERYUNOPENEDPARAMS, &p, sizeof p, three, 3), NO_ERROR);
    EXPECT_EQ(p.cCylinders, 0xFFFF);  // past 16 bits: the whole count beside it
    EXPECT_EQ(p.ulCylinders, 70000u);
    EXPECT_EQ(p.cHeads, 4);
    EXPECT_EQ(p.cSectorsPerTrack, 60);
    EXPECT_EQ(DosPhysicalDisk(INFO_QUERYUNOPENEDPARAMS, &p, sizeof p, four, 3),
              ERROR_INVALID_PARAMETER);
    // A buffer one byte short is refused rather than filled in part.
    EXPECT_EQ(DosPhysicalDisk(INFO_QUERYUNOPENEDPARAMS, &p, sizeof p - 1, one, 3),
              ERROR_INVALID_PARAMETER);
}

TEST_F(DiskTest, NoDisksAndUnreadableOnes) {
    setDisks("");
    // Starts at 9 so that the 0 below must come from the call.
    USHORT count = 9;
    ASSERT_EQ(DosPhysicalDisk(INFO_COUNT_PARTITIONABLE_DISKS, &count, sizeof count, nullptr, 0),
              NO_ERROR);
    EXPECT_EQ(count, 0);
    makeDir("adir");
    // Listing does not open the disks, so each of these fails only when its handle is requested: a
    // missing file as not found, a directory as access denied.
    setDisks((dir_ / "missing.img").string() + ";" + (dir_ / "adir").string() + ";null");
    USHORT h = 0;
    char one[] = "1:", two[] = "2:", three[] = "3:";
    EXPECT_EQ(DosPhysicalDisk(INFO_GETIOCTLHANDLE, &h, sizeof h, one, 3), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(DosPhysicalDisk(INFO_GETIOCTLHANDLE, &h, sizeof h, two, 3), ERROR_ACCESS_DENIED);
    // /dev/null is a character device, not a disk.
    EXPECT_EQ(DosPhysicalDisk(INFO_GETIOCTLHANDLE, &h, sizeof h, three, 3), ERROR_ACCESS_DENIED);
}

TEST_F(DiskTest, ManyTerabytesKeepTheirCylinders) {
    // 8 TB: 15625000000 sectors, 255 heads, 63 sectors, 972611 cylinders. A mark at
    // cylinder 900000, head 3, sector 5: sector (900000 * 255 + 3) * 63 + 4.
    constexpr std::uint64_t kBytes = 8'000'000'000'000ull;
    constexpr std::uint64_t kMarkSector = (900000ull * 255 + 3) * 63 + 4;
    auto image = makeSparseImage("big.img", kBytes, kMarkSector, 0xC0FFEE);
    setDisks(image);
    USHORT h = diskHandle("1:");
    DEVICEPARAMETERBLOCK p = physicalParams(h);
    // 15625000000 / 16065 is 972611.27. The 16-bit field cannot hold that count and shows 0xFFFF.
    EXPECT_EQ(p.ulCylinders, 972611u);
    EXPECT_EQ(p.cCylinders, 0xFFFF);
    EXPECT_EQ(p.cHeads, 255);
    EXPECT_EQ(p.cSectorsPerTrack, 63);
    // Widened first, since the product passes 32 bits. It falls short of 8000000 MB because the
    // last 4285 sectors do not fill a cylinder.
    EXPECT_EQ(std::uint64_t{p.ulCylinders} * p.cHeads * p.cSectorsPerTrack * 512 / 1000000,
              7999997u);

    // Passing the full structure size makes ulCylinder part of the request, so the real cylinder
    // is reached.
    std::vector<char> sector(512);
    ASSERT_EQ(
        readSectors(h, IOCTL_PHYSICALDISK, 3, 900000, 5, 1, sector.data(), sizeof(TRACKLAYOUT)),
        NO_ERROR);
    EXPECT_EQ(numberAt(sector, 0), 0xC0FFEEu);
    // The 265-byte request names cylinder 900000 mod 65536 and reads elsewhere.
    ASSERT_EQ(readSectors(h, IOCTL_PHYSICALDISK, 3, 900000, 5, 1, sector.data()), NO_ERROR);
    // 900000 - 13 * 65536 is 48032, a cylinder inside the hole, so the read succeeds but returns
    // zeros.
    EXPECT_EQ(numberAt(sector, 0), 0u);
    // Cylinders run from 0 to 972610, so this is the first one past the end.
    EXPECT_EQ(
        readSectors(h, IOCTL_PHYSICALDISK, 0, 972611, 1, 1, sector.data(), sizeof(TRACKLAYOUT)),
        ERROR_SECTOR_NOT_FOUND);
    EXPECT_EQ(freeDisk(h), NO_ERROR);
}

TEST_F(DiskTest, AClaimedGeometryBeyondTheImage) {
    // 14 sectors claiming 40 cylinders of 2 heads and 15 sectors: sector 15 of
    // cylinder 0 is not there.
    auto image = makeImage("short.img", 14);
    // The setting is taken as given: it claims 40 * 2 * 15 = 1200 sectors. A read must therefore
    // pass two limits, the geometry and the image's real length.
    setDisks(image + " | geometry=40/2/15");
    USHORT h = diskHandle("1:");
    DEVICEPARAMETERBLOCK p = physicalParams(h);
    EXPECT_EQ(p.ulCylinders, 40u);
    EXPECT_EQ(p.cHeads, 2);
    EXPECT_EQ(p.cSectorsPerTrack, 15);
    std::vector<char> buf(1024);
    // The last sector present: sector 14 holds number 13.
    EXPECT_EQ(readSectors(h, IOCTL_PHYSICALDISK, 0, 0, 14, 1, buf.data()), NO_ERROR);
    EXPECT_EQ(numberAt(buf, 0), 13u);
    EXPECT_EQ(readSectors(h, IOCTL_PHYSICALDISK, 0, 0, 15, 1, buf.data()), ERROR_SECTOR_NOT_FOUND);
    EXPECT_EQ(freeDisk(h), NO_ERROR);
}

TEST_F(DiskTest, ADriveVolumeOpenedAsDasd) {
    auto image = makeImage("vol.img", 2880);
    // Ties drive V: to a directory for its files and to an image for its raw volume; a DASD open
    // reaches the image.
    setDrives("V: " + dir_.string() + " | device=" + image);
    HFILE hf = 0;
    ULONG action = 0;
    const ULONG dasd = OPEN_FLAGS_DASD | OPEN_SHARE_DENYREAD | OPEN_ACCESS_READONLY;
    ASSERT_EQ(dasd, 0x8030u);
    ASSERT_EQ(
        DosOpen("V:", &hf, &action, 0, FILE_READONLY, OPEN_ACTION_OPEN_IF_EXISTS, dasd, nullptr),
        NO_ERROR);
    EXPECT_EQ(action, FILE_EXISTED);
    EXPECT_LT(hf, 0x1000u);
    BYTE zero = 0, one = 1;
    EXPECT_EQ(ioctl(hf, IOCTL_DISK, DSK_LOCKDRIVE, &zero, 1, nullptr, 0), NO_ERROR);
    EXPECT_EQ(ioctl(hf, IOCTL_DISK, DSK_REDETERMINEMEDIA, &zero, 1, nullptr, 0), NO_ERROR);
    BIOSPARAMETERBLOCK b{};
    ASSERT_EQ(ioctl(hf, IOCTL_DISK, DSK_GETDEVICEPARAMS, &one, 1, &b, sizeof b), NO_ERROR);
    // The unary plus passes a promoted copy, so gtest holds no reference into the structure and
    // prints byte fields as numbers.
    EXPECT_EQ(+b.usBytesPerSector, 512);
    EXPECT_EQ(+b.usSectorsPerTrack, 63);
    EXPECT_EQ(+b.cHeads, 16);
    EXPECT_EQ(+b.cCylinders, 2);
    EXPECT_EQ(+b.ulCylinders, 2u);
    // Both totals give the whole image, though 2 cylinders of 16 * 63 cover just 2016 sectors.
    EXPECT_EQ(+b.cSectors, 2880);
    EXPECT_EQ(+b.cLargeSectors, 2880u);
    EXPECT_EQ(+b.bDeviceType, DEVTYPE_FIXED);

    std::vector<char> track(63 * 512);
    ASSERT_EQ(readSectors(hf, IOCTL_DISK, 0, 1, 1, 63, track.data()), NO_ERROR);
    // Cylinder 1, head 0 starts after 16 tracks of 63 sectors, at number 1008.
    EXPECT_EQ(numberAt(track, 0), 16u * 63);
    // DosRead reads the volume from its start; a write never reaches it.
    std::vector<char> data(1536);
    ULONG n = 0;
    ULONG pos = 0;
    EXPECT_EQ(DosSetFilePtr(hf, 1024, FILE_BEGIN, &pos), NO_ERROR);
    // Neither the buffer's address nor the length is a multiple of the sector size, which direct
    // I/O would normally demand, yet all 1000 bytes must arrive. Position 1024 is the start of
    // sector 2.
    EXPECT_EQ(DosRead(hf, data.data() + 100, 1000, &n), NO_ERROR);  // unaligned on purpose
    EXPECT_EQ(n, 1000u);
    std::uint32_t first = 0;
    std::memcpy(&first, data.data() + 100, 4);
    EXPECT_EQ(first, 2u);
    EXPECT_EQ(DosWrite(hf, data.data(), 512, &n), ERROR_WRITE_PROTECT);
    EXPECT_EQ(DosSetFilePtr(hf, 0, FILE_END, &pos), NO_ERROR);
    EXPECT_EQ(pos, 2880u * 512);
    // Reading at the end of the volume is no error; it returns 0 bytes.
    EXPECT_EQ(DosRead(hf, data.data(), 512, &n), NO_ERROR);
    EXPECT_EQ(n, 0u);

    // Removable or fixed, by drive unit without a handle.
    BYTE unitParams[2] = {0, 'V' - 'A'};
    // Preset to 9 so that the 1, meaning fixed, must have been written by the call.
    BYTE removable = 9;
    EXPECT_EQ(ioctl(0xFFFFFFFFu, IOCTL_DISK, DSK_BLOCKREMOVABLE, unitParams, 2, &removable, 1),
              NO_ERROR);
    EXPECT_EQ(removable, 1);
    unitParams[1] = 'Q' - 'A';
    EXPECT_EQ(ioctl(0xFFFFFFFFu, IOCTL_DISK, DSK_BLOCKREMOVABLE, unitParams, 2, &removable, 1),
              ERROR_INVALID_DRIVE);

    // A second open of the volume: its DENYREAD refuses it. Write access is never given.
    HFILE other = 0;
    EXPECT_EQ(
        DosOpen("V:", &other, &action, 0, FILE_READONLY, OPEN_ACTION_OPEN_IF_EXISTS, dasd, nullptr),
        ERROR_SHARING_VIOLATION);
    // hf still denies reading at this point, but the error is access denied, not a sharing
    // violation: write access is refused before sharing is considered.
    EXPECT_EQ(DosOpen("V:", &other, &action, 0, FILE_NORMAL, OPEN_ACTION_OPEN_IF_EXISTS,
                      OPEN_FLAGS_DASD | OPEN_SHARE_DENYNONE | OPEN_ACCESS_READWRITE, nullptr),
              ERROR_ACCESS_DENIED);
    // A DASD open takes the bare drive only, not a path on it.
    EXPECT_EQ(DosOpen("V:\\x", &other, &action, 0, FILE_NORMAL, OPEN_ACTION_OPEN_IF_EXISTS, dasd,
                      nullptr),
              ERROR_INVALID_PARAMETER);
    EXPECT_EQ(
        DosOpen("Q:", &other, &action, 0, FILE_NORMAL, OPEN_ACTION_OPEN_IF_EXISTS, dasd, nullptr),
        ERROR_INVALID_DRIVE);

    // A new medium: the volume grew.
    ASSERT_EQ(truncate(image.c_str(), 16384 * 512), 0);
    EXPECT_EQ(ioctl(hf, IOCTL_DISK, DSK_REDETERMINEMEDIA, &zero, 1, nullptr, 0), NO_ERROR);
    ASSERT_EQ(ioctl(hf, IOCTL_DISK, DSK_GETDEVICEPARAMS, &zero, 1, &b, sizeof b), NO_ERROR);
    EXPECT_EQ(+b.ulCylinders, 16u);
    EXPECT_EQ(ioctl(hf, IOCTL_DISK, DSK_UNLOCKDRIVE, &zero, 1, nullptr, 0), NO_ERROR);
    EXPECT_EQ(DosClose(hf), NO_ERROR);
}

// The measuring loop of the disk module: read until the window's timer has posted.
TEST_F(DiskTest, ReadsMoveASteppingClockSoThatAWindowEnds) {
    setDisks(makeImage("one.img", 2880));
    // The scope restores the host clock on every way out, including a failed ASSERT.
    os2::dos::test_clock::Scope clock(0, 1'000'000ull);  // 1 ms a reading
    HEV sem = 0;
    HTIMER timer = 0;
    ASSERT_EQ(DosCreateEventSem(nullptr, &sem, DC_SEM_SHARED, FALSE), NO_ERROR);
    USHORT h = diskHandle("1:");
    ASSERT_EQ(DosAsyncTimer(8000, sem, &timer), NO_ERROR);  // reads the clock at 0: due at 8 s
    std::vector<char> buf(512);
    ULONG posts = 0;
    int reads = 0;
    // The limit of 100000 reads ends the test should the timer never post.
    while (reads < 100'000 && DosQueryEventSem(sem, &posts) == NO_ERROR && posts == 0) {
        ASSERT_EQ(readSectors(h, IOCTL_PHYSICALDISK, 0, 0, 1, 1, buf.data()), NO_ERROR);
        ++reads;
    }
    // The timer posts once and does not repeat, so the count is exactly 1.
    EXPECT_EQ(posts, 1u);
    // 7999 reads bring the clock from 1 ms to 8 s; the timer thread may see it a little later.
    EXPECT_GE(reads, 7999);
    EXPECT_GE(os2::dos::test_clock::peek(), 8'000'000'000ull);
    // A read past the last cylinder fails and takes its step too: a loop
    // that runs off the end of a small disk still ends.
    const std::uint64_t before = os2::dos::test_clock::peek();
    EXPECT_EQ(readSectors(h, IOCTL_PHYSICALDISK, 0, 2, 1, 1, buf.data()), ERROR_SECTOR_NOT_FOUND);
    EXPECT_EQ(os2::dos::test_clock::peek() - before, 1'000'000ull);
    EXPECT_EQ(freeDisk(h), NO_ERROR);
    EXPECT_EQ(DosCloseEventSem(sem), NO_ERROR);
}

TEST_F(DiskTest, LockingADiskKeepsOutOtherLockers) {
    auto image = makeImage("one.img", 2880);
    setDisks(image);
    // Two handles to the same disk. The lock belongs to a handle, not to the process, so b is
    // refused while a holds it.
    USHORT a = diskHandle("1:"), b = diskHandle("1:");
    BYTE zero = 0;
    EXPECT_EQ(ioctl(a, IOCTL_PHYSICALDISK, PDSK_LOCKPHYSDRIVE, &zero, 1, nullptr, 0), NO_ERROR);
    EXPECT_EQ(ioctl(b, IOCTL_PHYSICALDISK, PDSK_LOCKPHYSDRIVE, &zero, 1, nullptr, 0),
              ERROR_DRIVE_LOCKED);
    EXPECT_EQ(ioctl(a, IOCTL_PHYSICALDISK, PDSK_UNLOCKPHYSDRIVE, &zero, 1, nullptr, 0), NO_ERROR);
    EXPECT_EQ(ioctl(b, IOCTL_PHYSICALDISK, PDSK_LOCKPHYSDRIVE, &zero, 1, nullptr, 0), NO_ERROR);
    EXPECT_EQ(freeDisk(a), NO_ERROR);
    // b still holds the lock here; a locked handle can be freed without unlocking it first.
    EXPECT_EQ(freeDisk(b), NO_ERROR);
}

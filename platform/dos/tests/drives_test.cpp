/*
 * Checks how drive letters are worked out and then used. Mount lines and a settings text are
 * parsed, DriveTable::build merges the two into letters, and hostPath and the Dos calls turn names
 * and drive numbers into paths, errors and figures. The parsing and table tests run on fixed text,
 * so their results do not hang on the machine. The HostPathTest cases work in a temporary
 * directory and put their setting into the environment before the first call that needs it. Drive
 * numbers count from 1 for A:.
 */
#include <os2/os2.h>

#include "dos/drive_settings.h"
#include "dos/drive_table.h"
#include "dos/fs_records.h"
#include "dos/host_path.h"
#include "dos/mount_table.h"
#include "dos/volume.h"
#include "drive_fixture.h"

#include <gtest/gtest.h>

#include <sys/statvfs.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <vector>

using namespace os2::dos;

namespace {

// Lines as Linux writes them, from a desktop, a container and a server.
constexpr const char* kMountInfo =
    "26 32 0:24 / /proc rw,relatime - proc proc rw\n"
    "32 2 254:0 / / rw,relatime - ext4 /dev/vda rw,discard\n"
    "30 28 0:27 / /dev/shm rw,relatime - tmpfs tmpfs rw,size=24678060k\n"
    "40 32 8:17 / /mnt/data\\040disk rw,relatime shared:5 - ext4 /dev/sdb1 rw\n"
    "41 32 0:45 / /home rw,relatime shared:6 master:1 - btrfs /dev/nvme0n1p2 rw,subvol=/home\n"
    "42 32 0:50 / /net/srv rw,relatime shared:7 - nfs4 srv:/export rw,vers=4.2\n"
    "43 32 7:3 / /snap/core/1 ro,nodev,relatime shared:8 - squashfs /dev/loop3 ro\n"
    "44 32 8:17 /sub /bind rw,relatime - ext4 /dev/sdb1 rw\n"
    "45 32 8:1 /etc/hosts /etc/hosts rw - ext4 /dev/sda1 rw\n"
    "46 32 0:60 / /media/usb rw - fuseblk /dev/sdc1 rw\n"
    "47 32 0:61 / /srv/zfs rw - zfs tank/data rw\n"
    "48 32 0:62 / /mnt/ssh rw - fuse.sshfs user@h:/ rw\n"
    "49 32 0:63 / /run/user/1000/gvfs rw - fuse.gvfsd-fuse gvfsd-fuse rw\n"
    "50 32 0:64 / /sys/fs/cgroup rw - cgroup2 cgroup2 rw\n"
    "not a mount line\n";

// The path check handed to DriveTable::build. It refuses the one mount point in kMountInfo that is
// a file, and answers from the text alone, so the disk of the machine running the tests plays no
// part.
bool notTheHostsFile(const std::string& p) { return p != "/etc/hosts"; }

// Keeps the order of drives(), so a comparison with the result checks the order of the letters as
// well as what they map to.
std::vector<std::pair<char, std::string>> lettersOf(const DriveTable& t) {
    std::vector<std::pair<char, std::string>> out;
    for (const Drive& d : t.drives()) out.emplace_back(d.letter, d.directory);
    return out;
}

}  // namespace

TEST(MountTable, ParsesMountInfoLines) {
    auto mounts = parseMountInfo(kMountInfo);
    // kMountInfo has 15 lines; the last is malformed and must be skipped without spoilling the 14
    // before it. The indices used below are positions in that text, so a line added in the middle
    // shifts them.
    ASSERT_EQ(mounts.size(), 14u);
    const MountEntry& data = mounts[3];
    // The kernel writes a space in a mount point as the octal escape \040, since spaces separate
    // the fields; the parser has to turn it back.
    EXPECT_EQ(data.mountPoint, "/mnt/data disk");
    EXPECT_EQ(data.type, "ext4");
    EXPECT_EQ(data.source, "/dev/sdb1");
    EXPECT_EQ(data.major, 8u);
    EXPECT_EQ(data.minor, 17u);
    EXPECT_FALSE(data.readOnly);
    EXPECT_EQ(mounts[4].type, "btrfs");  // optional fields before the "-"
    EXPECT_TRUE(mounts[6].readOnly);
    // The root field tells a mount of a subdirectory from one of a whole file system: this line
    // has the same device 8:17 as /mnt/data disk, but shows only /sub of it.
    EXPECT_EQ(mounts[7].root, "/sub");
}

TEST(MountTable, RealAndRemoteFileSystems) {
    struct Case {
        std::size_t index;
        bool real, remote, loop;
    };
    // The index is the entry's place in kMountInfo. The device number alone cannot decide what is
    // real: btrfs, nfs4 and zfs have major 0 just as proc and tmpfs do, so the type has to count.
    const Case cases[] = {
        {0, false, false, false},   // proc
        {1, true, false, false},    // ext4
        {2, false, false, false},   // tmpfs
        {4, true, false, false},    // btrfs with an anonymous device
        {5, true, true, false},     // nfs4
        {6, true, false, true},     // squashfs of a snap
        {9, true, false, false},    // fuseblk
        {10, true, false, false},   // zfs
        {11, true, true, false},    // sshfs
        {12, false, false, false},  // gvfs
        {13, false, false, false},  // cgroup2
    };
    auto mounts = parseMountInfo(kMountInfo);
    for (const Case& c : cases) {
        const MountEntry& m = mounts[c.index];
        // The three answers are independent. The snap's squashfs counts as real and is also on a
        // loop device, and it is the loop answer that sets it apart from the disks.
        EXPECT_EQ(isRealFileSystem(m), c.real) << m.mountPoint;
        EXPECT_EQ(isRemoteType(m.type), c.remote) << m.mountPoint;
        EXPECT_EQ(isOnLoopDevice(m), c.loop) << m.mountPoint;
    }
    // The longest mount point that holds the path wins, compared by whole path components:
    // /homestead begins with the letters of /home but lies in the root.
    EXPECT_EQ(mountOf(mounts, "/home/user/x")->mountPoint, "/home");
    EXPECT_EQ(mountOf(mounts, "/homestead")->mountPoint, "/");
    EXPECT_EQ(mountOf(mounts, "/mnt/data disk")->mountPoint, "/mnt/data disk");
}

TEST(DriveTable, RootIsCAndRealFileSystemsFollowInMountOrder) {
    // With no setting, seven of the 14 mounts get letters. proc, tmpfs, gvfs and cgroup2 are not
    // real file systems, the snap is on a loop device, /etc/hosts is refused by the check, and
    // /bind shows part of a device that already has D:.
    auto t = DriveTable::build(parseMountInfo(kMountInfo), {}, notTheHostsFile);
    const std::vector<std::pair<char, std::string>> expected = {
        {'C', "/"},          {'D', "/mnt/data disk"}, {'E', "/home"},    {'F', "/net/srv"},
        {'G', "/media/usb"}, {'H', "/srv/zfs"},       {'I', "/mnt/ssh"},
    };
    EXPECT_EQ(lettersOf(t), expected);
    // Bit 0 stands for A:, so C: to I: are bits 2 to 8, seven ones followed by two zeros.
    EXPECT_EQ(t.bitmap(), 0b1'1111'1100u);
    EXPECT_EQ(t.driveOf("/home/user"), 'E');
    EXPECT_EQ(t.driveOf("/usr/bin"), 'C');
}

TEST(DriveTable, SettingLettersComeFirst) {
    struct Case {
        const char* setting;
        std::vector<std::pair<char, std::string>> expected;
    };
    // Letters of the setting are fixed first and the mounts fill the gaps from C: upward. In the
    // first case D: is taken, so each mount after the root moves up by one. In the second /home
    // already has Z: and must not get another letter, so /net/srv follows directly at F:. The
    // result is sorted by letter, which puts Z: last.
    const Case cases[] = {
        {"D: /tmp/x",
         {{'C', "/"},
          {'D', "/tmp/x"},
          {'E', "/mnt/data disk"},
          {'F', "/home"},
          {'G', "/net/srv"},
          {'H', "/media/usb"},
          {'I', "/srv/zfs"},
          {'J', "/mnt/ssh"}}},
        // C: elsewhere: the root takes the next free letter.
        {"C: /tmp/c; Z: /home",
         {{'C', "/tmp/c"},
          {'D', "/"},
          {'E', "/mnt/data disk"},
          {'F', "/net/srv"},
          {'G', "/media/usb"},
          {'H', "/srv/zfs"},
          {'I', "/mnt/ssh"},
          {'Z', "/home"}}},
    };
    for (const Case& c : cases) {
        // The flag true makes ';' separate entries, as in the environment variable; with false
        // only line ends do.
        auto t = DriveTable::build(parseMountInfo(kMountInfo), parseDriveSettings(c.setting, true),
                                   notTheHostsFile);
        EXPECT_EQ(lettersOf(t), c.expected) << c.setting;
    }
}

TEST(DriveSettings, LinesOfTheSetting) {
    // Covers the form with one entry a line, where '#' starts a comment line. The error for the
    // first line is expected third, after G: and H:, because it arises only when the second D:
    // line is reached.
    auto s = parseDriveSettings(
        "# mine\n"
        "d: /srv/data/\n"
        "E: /mnt/stick | readonly\n"
        "F: /tmp/t | free=0 | device=/tmp/vol.img | geometry=40/2/15\n"
        "disk loop0\n"
        "disk /tmp/d.img | geometry=80/2/18\n"
        "G: relative/dir\n"
        "H: /x | bogus\n"
        "D: /srv/other\n"
        "disk /tmp/e.img | geometry=1/1/65\n",
        false);
    ASSERT_EQ(s.drives.size(), 3u);
    // The order is E, F, D: a repeated letter drops the earlier entry and adds the new one at the
    // end, rather than changing it in place.
    EXPECT_EQ(s.drives[0].letter, 'E');
    EXPECT_TRUE(s.drives[0].readOnly);
    EXPECT_EQ(s.drives[1].letter, 'F');
    // A limit of 0 means no free space is reported; it must stay distinct from having no limit at
    // all.
    EXPECT_EQ(s.drives[1].freeLimit, 0u);
    EXPECT_EQ(s.drives[1].device, "/tmp/vol.img");
    // The order of the numbers differs between text and struct: the first number of the setting is
    // the last of DiskGeometry, so 40/2/15 becomes {2, 15, 40}.
    EXPECT_EQ(s.drives[1].geometry, (DiskGeometry{2, 15, 40}));
    // A later line for a letter replaces the earlier one; trailing slashes go.
    EXPECT_EQ(s.drives[2].letter, 'D');
    EXPECT_EQ(s.drives[2].directory, "/srv/other");
    ASSERT_EQ(s.disks.size(), 2u);
    EXPECT_EQ(s.disks[0].name, "loop0");
    EXPECT_EQ(s.disks[1].geometry, (DiskGeometry{2, 18, 80}));
    // Relative directories, unknown options and 65 sectors per track are
    // refused; the replaced line is told too.
    EXPECT_EQ(s.errors, (std::vector<std::string>{"G: relative/dir", "H: /x | bogus",
                                                  "d: /srv/data/ (a later line gives D: again)",
                                                  "disk /tmp/e.img | geometry=1/1/65"}));
    // The same text gives two drives or one depending on the flag: without it the ';' does not end
    // the entry, so D: is never seen as a line of its own.
    EXPECT_EQ(parseDriveSettings("C: /a;D: /b", true).drives.size(), 2u);
    EXPECT_EQ(parseDriveSettings("C: /a;D: /b", false).drives.size(), 1u);
}

// Every line that maps no drive is told, each once, with the reason where
// the line alone does not show it; the lines that map one are kept, and
// those of A: and B:, which the pages never list, are told as well.
TEST(DriveSettings, LinesThatMapNoDriveAreTold) {
    // The drives column has the letter in upper case, while errors and unlisted quote the line as
    // it was written. A refused line must not displace a good one: "D: /a;D: relative" keeps /a. A
    // repeat is told even when both lines name the same directory.
    const struct {
        const char* setting;
        std::vector<std::string> drives;  // letter and directory
        std::vector<std::string> errors;
        std::vector<std::string> unlisted;
    } cases[] = {
        {"A: dir", {}, {"A: dir"}, {}},
        {"A: /srv", {"A /srv"}, {}, {"A: /srv"}},
        {"b: /srv | readonly", {"B /srv"}, {}, {"b: /srv | readonly"}},
        {"C: /a", {"C /a"}, {}, {}},
        {"Z: /z", {"Z /z"}, {}, {}},
        {"D: /a;D: /b", {"D /b"}, {"D: /a (a later line gives D: again)"}, {}},
        {"D: /a;d: /b;D: /c",
         {"D /c"},
         {"D: /a (a later line gives D: again)", "d: /b (a later line gives D: again)"},
         {}},
        {"D: /a;E: /e;D: /a", {"E /e", "D /a"}, {"D: /a (a later line gives D: again)"}, {}},
        {"D: /a;D: relative", {"D /a"}, {"D: relative"}, {}},
        {"1: /a", {}, {"1: /a"}, {}},
        {"D:", {}, {"D:"}, {}},
    };
    for (const auto& c : cases) {
        auto s = parseDriveSettings(c.setting, true);
        std::vector<std::string> drives;
        for (const auto& d : s.drives)
            drives.push_back(std::string(1, d.letter) + " " + d.directory);
        EXPECT_EQ(drives, c.drives) << c.setting;
        EXPECT_EQ(s.errors, c.errors) << c.setting;
        EXPECT_EQ(s.unlisted, c.unlisted) << c.setting;
    }
}

// The boot drive: a letter of the setting (mapped there or not), the last line winning.
TEST(DriveSettings, TheBootDriveLine) {
    // The line must be the word boot, a letter and a colon, with nothing after it; a missing
    // colon, a trailing backslash or a longer word each count as one error. Unlike a repeated
    // drive letter, a second boot line is no error.
    const struct {
        const char* setting;
        std::optional<char> boot;
        size_t errors;
    } cases[] = {
        {"E: /mnt/os2;boot E:", 'E', 0}, {"boot d:", 'D', 0},
        {"boot E:;boot F:", 'F', 0},     {"", std::nullopt, 0},
        {"boot E", std::nullopt, 1},     {"boot E:\\", std::nullopt, 1},
        {"boot", std::nullopt, 1},       {"booty E:", std::nullopt, 1},
    };
    for (const auto& c : cases) {
        auto s = parseDriveSettings(c.setting, true);
        EXPECT_EQ(s.bootDrive, c.boot) << c.setting;
        EXPECT_EQ(s.errors.size(), c.errors) << c.setting;
    }
}

TEST(DriveSettings, DosQuerySysInfoGivesTheBootDriveOfTheSetting) {
    ULONG drive = 0;
    {
        // The inner scope ends this setting before the next one is made, so the second query runs
        // without the boot line. E: is number 5.
        os2::test::EnvVar drives("KORVEX_DRIVES", "E: /tmp;boot E:");
        ASSERT_EQ(DosQuerySysInfo(QSV_BOOT_DRIVE, QSV_BOOT_DRIVE, &drive, sizeof drive), NO_ERROR);
        EXPECT_EQ(drive, 5u);
    }
    os2::test::EnvVar none("KORVEX_DRIVES", "");
    // The setting is looked up again for this call, not kept from the first; with no boot line the
    // answer falls back to 3, which is C:.
    ASSERT_EQ(DosQuerySysInfo(QSV_BOOT_DRIVE, QSV_BOOT_DRIVE, &drive, sizeof drive), NO_ERROR);
    EXPECT_EQ(drive, 3u);
}

using HostPathTest = os2::test::DriveTest;

TEST_F(HostPathTest, NamesThroughTheDriveLetters) {
    // Both letters are given outright, so the expected paths do not depend on which letters the
    // machine's own file systems would get.
    setDrives("E: " + dir_.string() + ";C: /");
    const std::string e = dir_.string();
    struct Case {
        const char* in;
        std::string out;
    };
    // A name without a letter stays relative and only has its backslashes turned. With a letter,
    // the parts are resolved against the drive's directory: in E:\a\..\..\..\b the first ".."
    // removes a, the other two find nothing left to remove, and b lands directly in the drive's
    // directory.
    const Case cases[] = {
        {"error.log", "error.log"},
        {"C:\\bench.tmp", "/bench.tmp"},
        {"c:\\a\\b", "/a/b"},
        {"dir\\file", "dir/file"},
        {"C:", "/"},
        {"E:", e},
        {"e:\\", e},
        {"E:\\bench.tmp", e + "/bench.tmp"},
        {"E:bench.tmp", e + "/bench.tmp"},
        // Never above the drive's root.
        {"E:\\a\\..\\..\\..\\b", e + "/b"},
        {"E:\\.\\x\\.\\y\\", e + "/x/y"},
    };
    // The "?" takes the place of a missing result, so a name that gives no path fails the
    // comparison and shows up in the message.
    for (const Case& c : cases) EXPECT_EQ(hostPath(c.in).value_or("?"), c.out) << c.in;
    EXPECT_FALSE(hostPath("Q:\\x"));
    EXPECT_FALSE(hostPath(""));
}

// Names are the program's text (code page 850); the files are named in UTF-8.
// A name the program got with stand-ins for what the code page lacks (or for
// bytes that are no UTF-8) finds its file again.
TEST_F(HostPathTest, NamesInTheCodePageFindTheirFiles) {
    setDrives("E: " + dir_.string());
    const std::string e = dir_.string();
    // The literals are split after a hex escape because the escape would otherwise take in the
    // next letter, here the f, as another hex digit.
    writeFile("Pr\xc3\xbc" "f.txt", "u");
    writeFile("Gr\xf6\xdf", "latin1");
    writeFile("5\xe2\x82\xac.txt", "euro");
    writeFile("a?b", "question");
    makeDir("Stra\xc3\x9f" "e");
    struct Case {
        const char* in;
        std::string out;
    };
    const Case cases[] = {
        {"E:\\Pr\x81" "f.txt", e + "/Pr\xc3\xbc" "f.txt"},
        {"E:\\PR\x9a" "F.NEU", e + "/PR\xc3\x9c" "F.NEU"},  // not there: named in UTF-8
        {"E:\\Gr??", e + "/Gr\xf6\xdf"},
        {"E:\\5?.txt", e + "/5\xe2\x82\xac.txt"},
        {"E:\\a?b", e + "/a?b"},
        {"E:\\Stra\xe1" "e\\x", e + "/Stra\xc3\x9f" "e/x"},
        {"E:\\x?y", e + "/x?y"},
        {"Stra\xe1" "e\\..\\Gr\x94", "Stra\xc3\x9f" "e/../Gr\xc3\xb6"},
    };
    for (const Case& c : cases) EXPECT_EQ(hostPath(c.in).value_or("?"), c.out) << c.in;

    HFILE hf = 0;
    ULONG action = 0, got = 0;
    char buf[16] = {};
    ASSERT_EQ(DosOpen("E:\\Gr??", &hf, &action, 0, 0, OPEN_ACTION_OPEN_IF_EXISTS,
                      OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE, nullptr),
              NO_ERROR);
    EXPECT_EQ(DosRead(hf, buf, sizeof buf, &got), NO_ERROR);
    EXPECT_EQ(std::string(buf, got), "latin1");
    DosClose(hf);
}

TEST_F(HostPathTest, TheSettingFileAndItsChanges) {
    // The variable is removed, not just changed, so that the letters come from drives.conf in the
    // directory that KORVEX_CONFIG_DIR names.
    os2::test::EnvVar noOverride("KORVEX_DRIVES", std::nullopt);
    os2::test::EnvVar config("KORVEX_CONFIG_DIR", dir_.string());
    auto a = makeDir("a"), b = makeDir("b");
    EXPECT_FALSE(hostPath("K:\\x"));
    writeFile("drives.conf", "# drives\nK: " + a.string() + "\n");
    EXPECT_EQ(hostPath("K:\\x").value_or("?"), a.string() + "/x");
    // Written right after a lookup that used the earlier content. The next lookup must already see
    // K: moved and L: added, so a copy kept in memory may not outlive a change of the file.
    writeFile("drives.conf", "K: " + b.string() + "\nL: " + a.string() + "\n");
    EXPECT_EQ(hostPath("K:\\x").value_or("?"), b.string() + "/x");
    EXPECT_EQ(hostPath("L:").value_or("?"), a.string());
    std::filesystem::remove(dir_ / "drives.conf");
    // Taking the file away must drop its letters too, rather than leave the last known ones in
    // force.
    EXPECT_FALSE(hostPath("K:\\x"));
}

TEST_F(HostPathTest, ARootedNameStartsAtTheCurrentDrive) {
    auto sub = makeDir("sub");
    setDrives("E: " + dir_.string());
    // The current directory belongs to the whole process. It has to be put back before TearDown
    // removes the directory tree and before other tests run.
    auto old = std::filesystem::current_path();
    std::filesystem::current_path(sub);
    // The current directory is sub, but a leading backslash means the root of the current drive,
    // so sub must not appear in the result.
    EXPECT_EQ(hostPath("\\x\\y").value_or("?"), dir_.string() + "/x/y");
    ULONG disk = 0, map = 0;
    EXPECT_EQ(DosQueryCurrentDisk(&disk, &map), NO_ERROR);
    EXPECT_EQ(disk, 5u);  // E:
    std::filesystem::current_path(old);
    EXPECT_EQ(DosQueryCurrentDisk(&disk, &map), NO_ERROR);
    // Expects the tests to be started from a directory that belongs to C:, since that is where the
    // process is back now.
    EXPECT_EQ(disk, 3u);  // C:, the root's
    // Bits 2 and 4 are C: and E:. The mask leaves out the other bits, because the machine's own
    // file systems may have letters as well.
    EXPECT_EQ(map & 0b10100u, 0b10100u);
    EXPECT_EQ(DosQueryCurrentDisk(nullptr, &map), ERROR_INVALID_PARAMETER);
}

TEST_F(HostPathTest, ReadOnlyDrivesAreNeverWritten) {
    auto file = writeFile("keep.txt", "data");
    setDrives("R: " + dir_.string() + " | readonly");
    HFILE hf = 0;
    ULONG action = 0;
    const ULONG share = OPEN_SHARE_DENYNONE;
    // Write access to a file that exists is refused. The next call asks only for read access but
    // would create a file, so the open action must be checked as well as the access mode.
    EXPECT_EQ(DosOpen("R:\\keep.txt", &hf, &action, 0, FILE_NORMAL, OPEN_ACTION_OPEN_IF_EXISTS,
                      OPEN_ACCESS_READWRITE | share, nullptr),
              ERROR_WRITE_PROTECT);
    EXPECT_EQ(DosOpen("R:\\new.txt", &hf, &action, 0, FILE_NORMAL,
                      OPEN_ACTION_CREATE_IF_NEW | OPEN_ACTION_FAIL_IF_EXISTS,
                      OPEN_ACCESS_READONLY | share, nullptr),
              ERROR_WRITE_PROTECT);
    EXPECT_EQ(DosDelete("R:\\keep.txt"), ERROR_WRITE_PROTECT);
    // Looks at the host's files directly, because an error code alone would not show that nothing
    // had been changed before the refusal.
    EXPECT_EQ(readFile(file), "data");
    EXPECT_FALSE(std::filesystem::exists(dir_ / "new.txt"));
    // Plain reading must still work, so the check may not refuse each open on such a drive.
    ASSERT_EQ(DosOpen("R:\\keep.txt", &hf, &action, 0, FILE_NORMAL, OPEN_ACTION_OPEN_IF_EXISTS,
                      OPEN_ACCESS_READONLY | share, nullptr),
              NO_ERROR);
    char buf[8]{};
    ULONG got = 0;
    EXPECT_EQ(DosRead(hf, buf, sizeof buf, &got), NO_ERROR);
    EXPECT_EQ(std::string(buf, got), "data");
    EXPECT_EQ(DosClose(hf), NO_ERROR);
}

TEST(FsRecords, AllocationFiguresKeepTheSize) {
    struct Case {
        std::uint64_t unitBytes, units, available;
        std::optional<std::uint64_t> freeLimit;
        ULONG sectorUnit, unit, unitAvail;
        USHORT sector;
    };
    // Units are split into 512-byte sectors where that divides evenly: 4096 gives 8. 1000 does not
    // divide, so the sector itself becomes 1000 bytes. For 2^33 units, halving gives 2^32, still
    // one more than 32 bits hold, so four units are joined: 2^31 units of 32 sectors, and (2^32 +
    // 2) / 4 rounds down to 2^30 available.
    const Case cases[] = {
        {4096, 1000, 500, std::nullopt, 8, 1000, 500, 512},
        {1024, 10, 10, std::nullopt, 2, 10, 10, 512},
        {1000, 7, 3, std::nullopt, 1, 7, 3, 1000},
        // 32 TiB in 4 KiB units: 2^33 units are four times too many for 32 bits.
        {4096, 1ull << 33, (1ull << 32) + 2, std::nullopt, 32, 1u << 31, 1u << 30, 512},
        // At most 1 MiB free: 256 units of 4 KiB.
        {4096, 1000000, 1000000, 1ull << 20, 8, 1000000, 256, 512},
        {4096, 1000, 500, 0, 8, 1000, 0, 512},
    };
    for (const Case& c : cases) {
        FSALLOCATE a = allocationFrom(c.unitBytes, c.units, c.available, c.freeLimit, 7);
        EXPECT_EQ(a.cSectorUnit, c.sectorUnit) << c.units;
        EXPECT_EQ(a.cUnit, c.unit) << c.units;
        EXPECT_EQ(a.cUnitAvail, c.unitAvail) << c.units;
        EXPECT_EQ(a.cbSector, c.sector) << c.units;
        EXPECT_EQ(a.idFileSystem, 7u);
    }
    FSALLOCATE big = allocationFrom(4096, 1ull << 33, 0, std::nullopt, 0);
    // Joining units must not change the total: 2^31 * 32 * 512 is 2^45, the same as 2^33 * 4096.
    // The first factor is widened so that the product is not cut to 32 bits.
    EXPECT_EQ(std::uint64_t{big.cUnit} * big.cSectorUnit * big.cbSector, 1ull << 45);
}

// Labels come as UTF-8 and go out in code page 850, one byte a character.
TEST(FsRecords, VolumeLabelsAreCutOnlyWhenTheBufferIsSmall) {
    struct Case {
        ULONG size;
        std::string label, expected;
        APIRET rc;
    };
    // The record is 4 bytes of serial number, 1 of length, the label and a closing zero, so 17
    // bytes hold 11 characters and 16 are refused even for a short label. The limit counts
    // characters after conversion: "Datenträger" is 12 bytes in UTF-8 but 11 in the code page, and
    // must come out whole.
    const Case cases[] = {
        {17, "DATA", "DATA", NO_ERROR},
        {17, "ABCDEFGHIJKLMNOP", "ABCDEFGHIJK", NO_ERROR},
        {40, "ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMNOP", NO_ERROR},
        {16, "DATA", "", ERROR_BUFFER_OVERFLOW},
        {17, "Datent\xC3\xA4ger", "Datent\x84ger", NO_ERROR},
        {17, "Datentr\xC3\xA4ger", "Datentr\x84ger", NO_ERROR},  // 11 characters: whole
        {17, "Datentr\xC3\xA4gers", "Datentr\x84ger", NO_ERROR},
        {17, "ABCDEFGHIJ\xC3\xA4", "ABCDEFGHIJ\x84", NO_ERROR},
        {17, "Euro \xE2\x82\xAC", "Euro ?", NO_ERROR},
        {17, "", "", NO_ERROR},
    };
    for (const Case& c : cases) {
        char buf[64];
        // The fill makes a write beyond c.size visible in the last check of the loop; buf is
        // larger than the largest size in the table.
        std::memset(buf, 'x', sizeof buf);
        ASSERT_EQ(writeVolumeInfo(buf, c.size, 0x12345678, c.label), c.rc) << c.label;
        if (c.rc != NO_ERROR) continue;
        FSINFO info{};
        std::memcpy(&info, buf, sizeof info);
        // The unary plus hands over a value. EXPECT_EQ takes its arguments by reference, and a
        // reference cannot bind to a field of a packed struct.
        EXPECT_EQ(+info.ulVSN, 0x12345678u);
        EXPECT_EQ(std::string(buf + 5), c.expected);
        EXPECT_EQ(+info.vol.cch, c.expected.size());
        EXPECT_EQ(buf[c.size], 'x') << "wrote past the buffer";
    }
}

TEST_F(HostPathTest, VolumeLabelsFromTheLabelLinks) {
    auto device = writeFile("sdb1", "");
    auto other = writeFile("sdc1", "");
    auto byLabel = makeDir("by-label");
    // The link's name is the label, with a space written as the four characters \x20, and its
    // target is the device. The second link makes sure that the label is chosen by target and is
    // not simply the first one found.
    std::filesystem::create_symlink(device, byLabel / "DATA\\x20DISK");
    std::filesystem::create_symlink(other, byLabel / "OTHER");
    VolumeInfo v;
    v.devicePath = device.string();
    EXPECT_EQ(volumeLabel(v, byLabel), "DATA DISK");
    // A device that no link points to, and a volume with no device path, both give an empty label
    // instead of an error.
    v.devicePath = (dir_ / "sdd1").string();
    EXPECT_EQ(volumeLabel(v, byLabel), "");
    v.devicePath.clear();
    EXPECT_EQ(volumeLabel(v, byLabel), "");
}

TEST_F(HostPathTest, FileSystemFiguresOfAMappedDrive) {
    // K: and L: share one directory, so their figures differ only by the limit on L:. The
    // directory of M: is never made.
    setDrives("K: " + dir_.string() + ";L: " + dir_.string() +
              " | free=1000000;M: " + (dir_ / "gone").string());
    struct statvfs sv {};
    ASSERT_EQ(statvfs(dir_.c_str(), &sv), 0);
    FSALLOCATE a{};
    ASSERT_EQ(DosQueryFSInfo(11, FSIL_ALLOC, &a, sizeof a), NO_ERROR);
    EXPECT_EQ(std::uint64_t{a.cUnit} * a.cSectorUnit * a.cbSector,
              std::uint64_t{sv.f_blocks} * sv.f_frsize);
    // Free space moves while other programs write; within 1 %.
    double free = static_cast<double>(a.cUnitAvail) * a.cSectorUnit * a.cbSector;
    EXPECT_NEAR(free, static_cast<double>(sv.f_bavail) * sv.f_frsize,
                0.01 * sv.f_blocks * sv.f_frsize);
    ASSERT_EQ(DosQueryFSInfo(12, FSIL_ALLOC, &a, sizeof a), NO_ERROR);
    std::uint64_t capped = std::uint64_t{a.cUnitAvail} * a.cSectorUnit * a.cbSector;
    EXPECT_LE(capped, 1000000u);
    // The limit is rounded down to whole units, so less than one block may be lost: with 4096-byte
    // blocks, 244 units give 999424 bytes. This needs at least the limit's worth of free space on
    // the file system.
    EXPECT_GT(capped + sv.f_frsize, 1000000u);

    struct Case {
        ULONG disk, level, size;
        APIRET rc;
    };
    // Numbers are 11 for K:, 13 for M: and 17 for Q:; 27 lies past Z:. A mapped drive whose
    // directory is missing is not ready, which differs from a letter that does not exist. The
    // sizes 19 and 16 are each one byte short of what their level needs.
    const Case cases[] = {
        {13, FSIL_ALLOC, 20, ERROR_NOT_READY},      // its directory is gone
        {17, FSIL_ALLOC, 20, ERROR_INVALID_DRIVE},  // Q: does not exist
        {27, FSIL_ALLOC, 20, ERROR_INVALID_DRIVE},
        {11, FSIL_ALLOC, 19, ERROR_BUFFER_OVERFLOW},
        {11, 3, 20, ERROR_INVALID_LEVEL},
        {11, FSIL_VOLSER, 16, ERROR_BUFFER_OVERFLOW},
        {11, FSIL_VOLSER, 17, NO_ERROR},
        {0, FSIL_ALLOC, 20, NO_ERROR},  // the current drive
    };
    char buf[64];
    for (const Case& c : cases)
        EXPECT_EQ(DosQueryFSInfo(c.disk, c.level, buf, c.size), c.rc) << c.disk;
    FSINFO info{};
    ASSERT_EQ(DosQueryFSInfo(11, FSIL_VOLSER, &info, sizeof info), NO_ERROR);
    // The serial number is the file system's id cut to the width of a ULONG, so it stays the same
    // from call to call.
    EXPECT_EQ(+info.ulVSN, static_cast<ULONG>(sv.f_fsid));
}

TEST_F(HostPathTest, AttachmentOfADrive) {
    setDrives("K: " + dir_.string());
    auto mounts = parseMountInfo(readFile("/proc/self/mountinfo"));
    // The expected type and source come from the machine's own mount list. The path is made
    // canonical first, since mount points are real paths and the temporary directory may be
    // reached through a link.
    const MountEntry* m = mountOf(mounts, std::filesystem::canonical(dir_).string());
    ASSERT_NE(m, nullptr);
    alignas(4) BYTE buf[792];
    ULONG cb = sizeof buf;
    ASSERT_EQ(DosQueryFSAttach("K:", 0, FSAIL_QUERYNAME, reinterpret_cast<PFSQBUFFER2>(buf), &cb),
              NO_ERROR);
    auto* q = reinterpret_cast<PFSQBUFFER2>(buf);
    EXPECT_EQ(q->iType, isRemoteType(m->type) ? FSAT_REMOTEDRV : FSAT_LOCALDRV);
    EXPECT_EQ(q->cbName, 2);
    // The three texts follow an 8-byte header, each closed by a zero that the length fields leave
    // out. Each start is therefore the one before plus its length plus 1. For ext4 on /dev/vda the
    // total is 8 + 3 + 5 + 9 = 25 bytes.
    const char* name = reinterpret_cast<const char*>(buf + 8);
    EXPECT_STREQ(name, "K:");
    EXPECT_STREQ(name + q->cbName + 1, m->type.c_str());
    EXPECT_EQ(q->cbFSDName, m->type.size());
    EXPECT_STREQ(name + q->cbName + 1 + q->cbFSDName + 1, m->source.c_str());
    EXPECT_EQ(cb, 8u + 3 + m->type.size() + 1 + m->source.size() + 1);

    ULONG small = 10;
    EXPECT_EQ(
        DosQueryFSAttach("K:", 0, FSAIL_QUERYNAME, reinterpret_cast<PFSQBUFFER2>(buf), &small),
        ERROR_BUFFER_OVERFLOW);
    // On overflow the length comes back as the size needed, the same as the successful call
    // reported, so a caller can allocate that much and ask again.
    EXPECT_EQ(small, cb);
    ULONG byNumber = sizeof buf;
    EXPECT_EQ(DosQueryFSAttach(nullptr, 11, FSAIL_DRVNUMBER, reinterpret_cast<PFSQBUFFER2>(buf),
                               &byNumber),
              NO_ERROR);
    EXPECT_STREQ(name, "K:");
    // A drive name must be exactly a letter and a colon. The length is set afresh for each try
    // because the call may write to it.
    for (const char* bad : {"K", "K:\\", "KK:", ""}) {
        ULONG n = sizeof buf;
        EXPECT_EQ(DosQueryFSAttach(bad, 0, FSAIL_QUERYNAME, reinterpret_cast<PFSQBUFFER2>(buf), &n),
                  ERROR_INVALID_PARAMETER)
            << bad;
    }
    ULONG n = sizeof buf;
    EXPECT_EQ(DosQueryFSAttach("Q:", 0, FSAIL_QUERYNAME, reinterpret_cast<PFSQBUFFER2>(buf), &n),
              ERROR_INVALID_DRIVE);
    EXPECT_EQ(DosQueryFSAttach("K:", 0, FSAIL_DEVNUMBER, reinterpret_cast<PFSQBUFFER2>(buf), &n),
              ERROR_INVALID_LEVEL);
}

TEST(HardErrors, DosErrorTakesItsFourSettings) {
    // The settings are two separate bits, one for hard errors and one for exceptions, so 0 to 3
    // are the valid values and 3 sets both; 4 is the first with a bit outside them.
    for (ULONG v : {FERR_DISABLEHARDERR, FERR_ENABLEHARDERR, FERR_DISABLEEXCEPTION, 3})
        EXPECT_EQ(DosError(static_cast<ULONG>(v)), NO_ERROR);
    EXPECT_EQ(DosError(4), ERROR_INVALID_PARAMETER);
}

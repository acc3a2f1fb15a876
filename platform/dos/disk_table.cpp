/*
 * Builds the list of disks and answers questions about size, removability and partition start from
 * sysfs and stat, without opening a device. currentDisks takes the override if there is one and
 * otherwise has listDisks join the detected disks with the named ones. An entry from either can go
 * to unopenedGeometry, which needs unopenedSectors to find the disk first. The functions that take
 * a device number find their sysfs directory through sysfsOf.
 */
#include "dos/disk_table.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <cctype>
#include <fstream>

namespace os2::dos {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, which callers treat as no answer.
std::string firstLine(const fs::path& p) {
    std::ifstream in(p);
    std::string line;
    std::getline(in, line);
    return line;
}

std::uint64_t numberIn(const fs::path& p) {
    std::string s = firstLine(p);
    // std::stoull throws on text without a number, so anything not starting with a digit counts as
    // 0.
    if (s.empty() || !std::isdigit(static_cast<unsigned char>(s[0]))) return 0;
    return std::stoull(s);
}

// "mmcblk0" passes as a disk, while "mmcblk0boot0" does not.
bool isVirtualKind(const std::string& name) {
    for (const char* prefix : {"loop", "ram", "zram", "dm-", "md", "sr", "fd", "nbd", "zd"})
        if (name.starts_with(prefix)) return true;
    // The boot and replay-protected areas of an eMMC chip.
    return name.starts_with("mmcblk") &&
           (name.find("boot") != std::string::npos || name.find("rpmb") != std::string::npos);
}

// A whole disk with hardware behind it and a medium in it.
bool isRealDisk(const fs::path& dir, const std::string& name) {
    std::error_code ec;
    if (isVirtualKind(name) || !fs::exists(dir / "device", ec)) return false;
    if (firstLine(dir / "device" / "type") == "5") return false;  // a SCSI optical drive
    // A drive with no medium, such as an empty card reader, reports size 0.
    return numberIn(dir / "size") > 0;
}

fs::path sysfsOf(dev_t device) {
    return fs::path("/sys/dev/block") /
           (std::to_string(major(device)) + ":" + std::to_string(minor(device)));
}

}  // namespace

// Compares run by run: "sda2" comes before "sda10", because after the equal "sda" the run "2" is
// shorter than "10".
bool naturalLess(const std::string& a, const std::string& b) {
    auto isDigit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
    // The next run of digits or of other characters.
    auto run = [&](const std::string& s, std::size_t& i) {
        std::size_t start = i;
        bool digits = isDigit(s[i]);
        while (i < s.size() && isDigit(s[i]) == digits) ++i;
        std::string_view r(s.data() + start, i - start);
        // Without leading zeros, a longer run of digits is a larger number, so comparing lengths
        // first is enough.
        if (digits)
            while (r.size() > 1 && r[0] == '0') r.remove_prefix(1);
        return r;
    };
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        // Numbers by value, letters the way the kernel counts them: "sdz" < "sdaa".
        std::string_view ra = run(a, i), rb = run(b, j);
        if (ra.size() != rb.size()) return ra.size() < rb.size();
        if (ra != rb) return ra < rb;
    }
    // One name has run out. Equal names leave nothing on either side and give false, which
    // std::sort requires.
    return a.size() - i < b.size() - j;
}

// Named disks follow the sorted ones in their given order, so adding one does not renumber the
// detected disks. A name starting with a slash is listed without a check that it exists.
std::vector<DiskEntry> listDisks(const fs::path& sysBlock, const std::vector<DiskSetting>& named) {
    std::vector<DiskEntry> disks;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(sysBlock, ec)) {
        std::string name = e.path().filename().string();
        if (isRealDisk(e.path(), name)) disks.push_back({name, "/dev/" + name, std::nullopt});
    }
    std::sort(disks.begin(), disks.end(),
              [](const DiskEntry& a, const DiskEntry& b) { return naturalLess(a.name, b.name); });
    // Named loop devices only while they are attached.
    for (const DiskSetting& n : named)
        if (n.name.starts_with("/") || numberIn(sysBlock / n.name / "size") > 0)
            disks.push_back(
                {n.name, n.name.starts_with("/") ? n.name : "/dev/" + n.name, n.geometry});
    return disks;
}

std::vector<DiskEntry> currentDisks() {
    // An override replaces the whole list; neither sysfs nor the settings are consulted.
    if (auto only = diskOverride()) {
        std::vector<DiskEntry> disks;
        for (const DiskSetting& n : *only)
            disks.push_back(
                {n.name, n.name.starts_with("/") ? n.name : "/dev/" + n.name, n.geometry});
        return disks;
    }
    return listDisks("/sys/block", currentDriveSettings().disks);
}

std::optional<std::uint64_t> unopenedSectors(const DiskEntry& disk, const fs::path& sysBlock) {
    std::error_code ec;
    if (!disk.name.starts_with("/")) {
        const fs::path size = sysBlock / disk.name / "size";
        if (!fs::exists(size, ec)) return std::nullopt;
        // sysfs counts in 512-byte units whatever the device's own sector size, so no conversion
        // is needed.
        return numberIn(size);
    }
    struct stat st {};
    if (::stat(disk.path.c_str(), &st) != 0) return std::nullopt;
    // A partial last sector is dropped: 1000 bytes count as 1 sector.
    if (S_ISREG(st.st_mode)) return static_cast<std::uint64_t>(st.st_size) / kSectorBytes;
    if (!S_ISBLK(st.st_mode) || !fs::exists(sysfsOf(st.st_rdev) / "size", ec)) return std::nullopt;
    return numberIn(sysfsOf(st.st_rdev) / "size");
}

std::optional<DiskGeometry> unopenedGeometry(const DiskEntry& disk, const fs::path& sysBlock) {
    auto sectors = unopenedSectors(disk, sysBlock);
    if (!sectors) return std::nullopt;
    // Even a declared geometry is returned only for a disk that was found.
    return disk.geometry ? *disk.geometry : geometryFor(*sectors);
}

std::optional<std::string> deviceNode(dev_t device) {
    std::ifstream in(sysfsOf(device) / "uevent");
    std::string line;
    while (std::getline(in, line)) {
        if (!line.starts_with("DEVNAME=")) continue;
        std::string node = "/dev/" + line.substr(8);
        struct stat st {};
        // The name is accepted only if the node in /dev really is this block device.
        if (::stat(node.c_str(), &st) == 0 && S_ISBLK(st.st_mode) && st.st_rdev == device)
            return node;
        return std::nullopt;
    }
    return std::nullopt;
}

bool isRemovable(dev_t device) {
    std::error_code ec;
    // Resolving the link gives the real directory, where a partition lies inside its disk. The
    // removable flag belongs to the disk, hence the step up to the parent.
    fs::path dir = fs::canonical(sysfsOf(device), ec);
    if (ec) return false;
    if (fs::exists(dir / "partition", ec)) dir = dir.parent_path();
    return firstLine(dir / "removable") == "1";
}

std::uint64_t partitionStart(dev_t device) {
    std::error_code ec;
    fs::path dir = fs::canonical(sysfsOf(device), ec);
    // A whole disk starts at 0, and so does a device that sysfs does not know.
    if (ec || !fs::exists(dir / "partition", ec)) return 0;
    return numberIn(dir / "start");
}

}  // namespace os2::dos

/*
 * Parses mountinfo text into entries and answers questions about them without touching a file
 * system. parseMountInfo cuts each line into fields, then decodes them, and keeps the entries in
 * line order. mountOf relies on that order to pick the later of two mounts on one directory. The
 * storage tests look at an entry's type, device number and source.
 */
#include "dos/mount_table.h"

#include <sys/sysmacros.h>

#include <array>
#include <charconv>

namespace os2::dos {
namespace {

// Must run before unescape: a decoded \040 is a blank and would split a path in two.
std::vector<std::string_view> splitFields(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ') ++i;
        std::size_t start = i;
        while (i < line.size() && line[i] != ' ') ++i;
        if (i > start) fields.push_back(line.substr(start, i - start));
    }
    return fields;
}

// "\040" and friends: the kernel escapes blank, tab, newline and backslash.
std::string unescape(std::string_view s) {
    auto octal = [](char c) { return c >= '0' && c <= '7'; };
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        // \040 gives 0*64 + 4*8 + 0 = 32, a blank. Output is not scanned again, so \134040 becomes
        // the text \040. Other backslashes are copied as they are.
        if (s[i] == '\\' && i + 3 < s.size() && octal(s[i + 1]) && octal(s[i + 2]) &&
            octal(s[i + 3])) {
            out +=
                static_cast<char>((s[i + 1] - '0') * 64 + (s[i + 2] - '0') * 8 + (s[i + 3] - '0'));
            i += 3;
        } else {
            out += s[i];
        }
    }
    return out;
}

bool parseDevice(std::string_view s, unsigned& major, unsigned& minor) {
    auto colon = s.find(':');
    if (colon == std::string_view::npos) return false;
    auto a = std::from_chars(s.data(), s.data() + colon, major);
    auto b = std::from_chars(s.data() + colon + 1, s.data() + s.size(), minor);
    // The ptr tests demand that each number fill its side of the colon: 8:1 passes, 8:1x does not.
    return a.ec == std::errc() && a.ptr == s.data() + colon && b.ec == std::errc() &&
           b.ptr == s.data() + s.size();
}

bool hasOption(std::string_view options, std::string_view name) {
    while (!options.empty()) {
        auto comma = options.find(',');
        // Whole options are compared, so ro does not match errors=remount-ro.
        if (options.substr(0, comma) == name) return true;
        if (comma == std::string_view::npos) break;
        options.remove_prefix(comma + 1);
    }
    return false;
}

constexpr std::array kRemoteTypes{
    std::string_view("nfs"),
    std::string_view("nfs4"),
    std::string_view("cifs"),
    std::string_view("smb3"),
    std::string_view("smbfs"),
    std::string_view("ncpfs"),
    std::string_view("afs"),
    std::string_view("9p"),
    std::string_view("ceph"),
    std::string_view("glusterfs"),
    std::string_view("lustre"),
    std::string_view("davfs"),
    std::string_view("fuse.sshfs"),
    std::string_view("fuse.rclone"),
    std::string_view("fuse.s3fs"),
    std::string_view("fuse.davfs2"),
    std::string_view("fuse.glusterfs"),
    std::string_view("fuse.cephfs"),
};

// Major number of loop devices.
constexpr unsigned kLoopMajor = 7;

}  // namespace

dev_t MountEntry::device() const { return makedev(major, minor); }

std::vector<MountEntry> parseMountInfo(std::string_view text) {
    std::vector<MountEntry> mounts;
    while (!text.empty()) {
        auto nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
        // id parent major:minor root mount-point options [optional...] - type source super-options
        auto f = splitFields(line);
        // Six fixed fields come first and the number of optional ones varies. In 29 1 8:2 / / ro
        // shared:1 - ext4 /dev/sda2 rw the dash is at 7, the type at 8 and the source at 9.
        // Without a dash the index ends at f.size() and the line is skipped.
        std::size_t dash = 6;
        while (dash < f.size() && f[dash] != "-") ++dash;
        if (f.size() < 7 || dash + 2 >= f.size()) continue;
        MountEntry m;
        if (!parseDevice(f[2], m.major, m.minor)) continue;
        m.root = unescape(f[3]);
        m.mountPoint = unescape(f[4]);
        m.readOnly = hasOption(f[5], "ro");
        m.type = unescape(f[dash + 1]);
        m.source = unescape(f[dash + 2]);
        if (m.mountPoint.empty() || m.mountPoint[0] != '/') continue;
        mounts.push_back(std::move(m));
    }
    return mounts;
}

bool isRemoteType(std::string_view type) {
    for (std::string_view t : kRemoteTypes)
        if (t == type) return true;
    return false;
}

bool isRealFileSystem(const MountEntry& m) {
    if (isRemoteType(m.type) || m.type == "zfs") return true;
    // Btrfs, bcachefs and fuseblk report an anonymous device number (major 0).
    return m.major != 0 || m.type == "btrfs" || m.type == "bcachefs" || m.type == "fuseblk";
}

bool isOnLoopDevice(const MountEntry& m) {
    // The source test finds a Btrfs image on a loop device, whose major is 0.
    return m.major == kLoopMajor || m.source.starts_with("/dev/loop");
}

// Returns a pointer into mounts, valid until that vector changes; null when no mount point holds
// path.
const MountEntry* mountOf(const std::vector<MountEntry>& mounts, std::string_view path) {
    const MountEntry* best = nullptr;
    for (const MountEntry& m : mounts) {
        std::string_view mp = m.mountPoint;
        // /home holds /home and /home/x but not /homework, where the next character is w. The root
        // is tested apart because its slash is already part of the prefix.
        bool holds = mp == "/" ||
                     (path.starts_with(mp) && (path.size() == mp.size() || path[mp.size()] == '/'));
        if (holds && (!best || mp.size() >= best->mountPoint.size())) best = &m;
    }
    return best;
}

}  // namespace os2::dos

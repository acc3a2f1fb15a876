#include "dos/drive_table.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>

namespace os2::dos {
namespace {

char nextFreeLetter(const std::set<char>& taken) {
    for (char c = 'C'; c <= 'Z'; ++c)
        if (!taken.contains(c)) return c;
    return 0;
}

bool directoryExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

DriveTable DriveTable::build(const std::vector<MountEntry>& mounts, const DriveSettings& settings,
                             const IsDirectory& isDirectory) {
    DriveTable t;
    t.mounts_ = mounts;
    std::set<char> taken;
    std::set<std::string> mappedDirectories;
    for (const DriveMapping& m : settings.drives) {
        Drive d;
        d.letter = m.letter;
        d.directory = m.directory;
        d.fromSetting = true;
        d.readOnly = m.readOnly;
        d.freeLimit = m.freeLimit;
        d.device = m.device;
        d.geometry = m.geometry;
        taken.insert(d.letter);
        mappedDirectories.insert(d.directory);
        t.drives_.push_back(std::move(d));
    }

    // The root first (even when the mount table does not show it), then the
    // real file systems in mount order.
    std::set<dev_t> lettered;
    auto addDrive = [&](const std::string& directory) {
        char letter = nextFreeLetter(taken);
        if (!letter) return;
        taken.insert(letter);
        Drive d;
        d.letter = letter;
        d.directory = directory;
        t.drives_.push_back(std::move(d));
    };
    const MountEntry* root = mountOf(mounts, "/");
    if (!mappedDirectories.contains("/")) addDrive("/");
    if (root) lettered.insert(root->device());
    for (const MountEntry& m : mounts) {
        if (m.mountPoint == "/" || !isRealFileSystem(m) || isOnLoopDevice(m)) continue;
        if (mappedDirectories.contains(m.mountPoint) || lettered.contains(m.device())) continue;
        // Bind mounts of single files (a container's /etc/hosts) are no drives.
        if (!isDirectory(m.mountPoint)) continue;
        lettered.insert(m.device());
        addDrive(m.mountPoint);
    }
    std::sort(t.drives_.begin(), t.drives_.end(), [](const Drive& a, const Drive& b) { return a.letter < b.letter; });
    return t;
}

DriveTable DriveTable::current() { return build(readMountTable(), currentDriveSettings(), directoryExists); }

const Drive* DriveTable::find(char letter) const {
    letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    for (const Drive& d : drives_)
        if (d.letter == letter) return &d;
    return nullptr;
}

ULONG DriveTable::bitmap() const {
    ULONG bits = 0;
    for (const Drive& d : drives_) bits |= 1u << (d.letter - 'A');
    return bits;
}

char DriveTable::driveOf(const std::string& path) const {
    char best = 0;
    std::size_t bestLength = 0;
    for (const Drive& d : drives_) {
        std::string dir = canonicalDirectory(d);
        bool holds = dir == "/" || (path.starts_with(dir) && (path.size() == dir.size() || path[dir.size()] == '/'));
        if (holds && (best == 0 || dir.size() > bestLength)) {
            best = d.letter;
            bestLength = dir.size();
        }
    }
    return best;
}

std::string canonicalDirectory(const Drive& drive) {
    std::error_code ec;
    auto p = std::filesystem::canonical(drive.directory, ec);
    return ec ? drive.directory : p.string();
}

char currentDrive(const DriveTable& table) {
    std::error_code ec;
    auto cwd = std::filesystem::current_path(ec);
    char d = ec ? 0 : table.driveOf(cwd.string());
    return d ? d : 'C';
}

}  // namespace os2::dos

/*
 * Builds the table that gives each drive letter a host directory, and answers lookups by letter
 * and by path from it. DriveTable::current asks a process-wide cache, which compares a key of the
 * setting and polls the mount table, and builds again when either may have changed.
 * DriveTable::build hands out letters in a fixed order, the setting's mappings, the root, then the
 * other mounts, because each step may take only what the earlier ones left. A finished table is
 * shared as const, so a caller keeps a consistent view while a newer one replaces it.
 */
#include "dos/drive_table.h"

#include "dos/config_dir.h"
#include "dos/unique_fd.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <set>

namespace os2::dos {
namespace {

// Starts at C: because A: and B: come from the setting alone; 0 means that C: to Z: are used up.
char nextFreeLetter(const std::set<char>& taken) {
    for (char c = 'C'; c <= 'Z'; ++c)
        if (!taken.contains(c)) return c;
    return 0;
}

bool directoryExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The fallback keeps a mapping whose directory does not exist in the table, under the path as
// given.
std::string canonicalOf(const std::string& directory) {
    std::error_code ec;
    auto p = std::filesystem::canonical(directory, ec);
    return ec ? directory : p.string();
}

// What the setting is now: the environment's text, or the file's identity and time.
std::string settingKey() {
    // The prefixes keep the three cases apart, and a missing file has a key too, so creating it
    // later changes the key.
    if (const char* env = std::getenv("KORVEX_DRIVES")) return std::string("env:") + env;
    std::string path = (os2::dos::configDirectory() / "drives.conf").string();
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return "none:" + path;
    return "file:" + path + ":" + std::to_string(st.st_ino) + ":" + std::to_string(st.st_size) +
           ":" + std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
}

class DriveTableCache {
public:
    std::shared_ptr<const DriveTable> get() {
        // Taken before the setting is read: if the file changes in between, the stored key is the
        // older one and the next call builds again.
        std::string key = settingKey();
        std::lock_guard lock(mutex_);
        if (table_ && key == key_ && !mountsChanged()) return table_;
        // Stays open across calls, since the kernel flags changes per open file.
        if (!mountInfo_) mountInfo_.reset(::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC));
        table_ = std::make_shared<const DriveTable>(DriveTable::build(
            parseMountInfo(readMountInfo()), currentDriveSettings(), directoryExists));
        key_ = std::move(key);
        return table_;
    }

private:
    // The kernel marks the open mount table when a mount comes or goes.
    bool mountsChanged() {
        // Without an open mount table no change can be noticed, so each call rebuilds and tries
        // the open again.
        if (!mountInfo_) return true;
        pollfd p{mountInfo_.get(), POLLPRI, 0};
        // The zero timeout means it does not wait. An event and a failed poll both count as a
        // change.
        return ::poll(&p, 1, 0) != 0;
    }

    std::string readMountInfo() {
        std::string text;
        // The descriptor is reused and an earlier reading left its position at the end, so it must
        // go back to the start.
        if (!mountInfo_ || ::lseek(mountInfo_.get(), 0, SEEK_SET) != 0) return text;
        char buf[4096];
        ssize_t n = 0;
        while ((n = ::read(mountInfo_.get(), buf, sizeof buf)) > 0)
            text.append(buf, static_cast<std::size_t>(n));
        return text;
    }

    std::mutex mutex_;
    std::shared_ptr<const DriveTable> table_;
    std::string key_;
    UniqueFd mountInfo_;
};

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
        d.canonical = canonicalOf(m.directory);
        d.readOnly = m.readOnly;
        d.freeLimit = m.freeLimit;
        d.device = m.device;
        d.geometry = m.geometry;
        // Reserved before any automatic letter: with only D: mapped, the root gets C: and the next
        // file system E:.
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
        d.canonical = canonicalOf(directory);
        t.drives_.push_back(std::move(d));
    };
    const MountEntry* root = mountOf(mounts, "/");
    if (!mappedDirectories.contains("/")) addDrive("/");
    // Recorded even when the setting maps "/", so that another mount of the root's device gets no
    // letter.
    if (root) lettered.insert(root->device());
    for (const MountEntry& m : mounts) {
        if (m.mountPoint == "/" || !isRealFileSystem(m) || isOnLoopDevice(m)) continue;
        if (mappedDirectories.contains(m.mountPoint) || lettered.contains(m.device())) continue;
        // Bind mounts of single files (a container's /etc/hosts) are no drives.
        if (!isDirectory(m.mountPoint)) continue;
        // Comes after the directory test, so a file bind mount seen first does not use up its
        // device's one letter.
        lettered.insert(m.device());
        addDrive(m.mountPoint);
    }
    // Mapped drives were added first, in the setting's order; the sort gives drives() its order by
    // letter.
    std::sort(t.drives_.begin(), t.drives_.end(),
              [](const Drive& a, const Drive& b) { return a.letter < b.letter; });
    return t;
}

std::shared_ptr<const DriveTable> DriveTable::current() {
    // Never destroyed: a worker may still ask while the process exits.
    static DriveTableCache* cache = new DriveTableCache;
    return cache->get();
}

const Drive* DriveTable::find(char letter) const {
    letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    for (const Drive& d : drives_)
        if (d.letter == letter) return &d;
    return nullptr;
}

ULONG DriveTable::bitmap() const {
    ULONG bits = 0;
    // C: and E: set bits 2 and 4, giving 0x14.
    for (const Drive& d : drives_) bits |= 1u << (d.letter - 'A');
    return bits;
}

char DriveTable::driveOf(const std::string& path) const {
    char best = 0;
    std::size_t bestLength = 0;
    for (const Drive& d : drives_) {
        const std::string& dir = d.canonical;
        // A slash must follow the prefix, so "/srv/data" does not hold "/srv/database"; "/" needs
        // its own case as it already ends in one. For "/srv/data/x", D: on "/srv/data" beats C: on
        // "/" by length, 9 to 1.
        bool holds = dir == "/" || (path.starts_with(dir) &&
                                    (path.size() == dir.size() || path[dir.size()] == '/'));
        if (holds && (best == 0 || dir.size() > bestLength)) {
            best = d.letter;
            bestLength = dir.size();
        }
    }
    return best;
}

char currentDrive(const DriveTable& table) {
    std::error_code ec;
    auto cwd = std::filesystem::current_path(ec);
    // A current directory that cannot be determined, for instance a deleted one, gives C: as well.
    char d = ec ? 0 : table.driveOf(cwd.string());
    return d ? d : 'C';
}

}  // namespace os2::dos

#include "prf/profile_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace os2::prf {
namespace {

constexpr off_t kMaxProfileBytes = 64 << 20;
constexpr int kMaxLinkHops = 40;  // as the kernel allows before ELOOP
constexpr const char* kTempMark = ".tmp-";
constexpr int kTempTries = 16;
constexpr size_t kTempRandomDigits = 16;
// Files the program writes beside a profile: never through a link someone
// planted under the name, and only files of its own.
constexpr int kNoLinks = O_NOFOLLOW | O_CLOEXEC;

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (fd_ >= 0) close(fd_);
    }
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }

private:
    int fd_;
};

bool writeAll(int fd, const unsigned char* p, std::size_t n) {
    while (n > 0) {
        ssize_t w = write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

bool readAll(int fd, Bytes& out, off_t size) {
    out.resize(static_cast<std::size_t>(size));
    std::size_t got = 0;
    while (got < out.size()) {
        ssize_t r = read(fd, out.data() + got, out.size() - got);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return false;
        if (r == 0) break;
        got += static_cast<std::size_t>(r);
    }
    out.resize(got);
    return true;
}

std::string timeStamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &tm);
    return text;
}

std::filesystem::path directoryOf(const std::filesystem::path& file) {
    return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

// The file a profile path finally names: symbolic links followed, relative
// ones from the link's own directory. The path itself when it is no link or
// names nothing yet; none for a loop or a link that cannot be read.
std::optional<std::filesystem::path> finalTarget(std::filesystem::path p) {
    for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
        struct stat st {};
        if (lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p;
        std::error_code ec;
        std::filesystem::path to = std::filesystem::read_symlink(p, ec);
        if (ec) return std::nullopt;
        p = to.is_absolute() ? to : directoryOf(p) / to;
    }
    return std::nullopt;
}

// The process id of a temporary file name <file>.tmp-<pid>-<random hex>
// (or <file>.tmp-<pid>, as older saves named them); 0 for others.
pid_t tempOwner(const std::string& name, const std::string& prefix) {
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return 0;
    pid_t pid = 0;
    size_t i = prefix.size();
    for (; i < name.size() && name[i] != '-'; ++i) {
        if (name[i] < '0' || name[i] > '9' || pid > 100000000) return 0;
        pid = pid * 10 + (name[i] - '0');
    }
    if (i == name.size()) return pid;
    const std::string rest = name.substr(i + 1);
    if (rest.size() != kTempRandomDigits ||
        rest.find_first_not_of("0123456789abcdef") != std::string::npos)
        return 0;
    return pid;
}

// Removes the temporary files of saves whose process is gone (killed while
// saving). A live process, or one of another user, keeps its file.
void removeStaleTemporaries(const std::filesystem::path& file) {
    const std::string prefix = file.filename().string() + kTempMark;
    const std::filesystem::path dir = directoryOf(file);
    DIR* d = opendir(dir.c_str());
    if (!d) return;
    while (const dirent* e = readdir(d)) {
        pid_t pid = tempOwner(e->d_name, prefix);
        if (pid > 0 && pid != getpid() && kill(pid, 0) != 0 && errno == ESRCH)
            unlink((dir / e->d_name).c_str());
    }
    closedir(d);
}

// Sixteen hex digits nobody can guess; false without a random source.
bool randomDigits(std::string& out) {
    unsigned char bytes[kTempRandomDigits / 2];
    size_t got = 0;
    while (got < sizeof bytes) {
        const ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        got += static_cast<size_t>(n);
    }
    static const char kHex[] = "0123456789abcdef";
    out.clear();
    for (unsigned char b : bytes) {
        out += kHex[b >> 4];
        out += kHex[b & 15];
    }
    return true;
}

}  // namespace

int createTemporary(int dirFd, const std::string& fileName, std::string& tempName) {
    std::string digits;
    for (int attempt = 0; attempt < kTempTries; ++attempt) {
        if (!randomDigits(digits)) return -1;
        tempName = fileName + kTempMark + std::to_string(getpid()) + "-" + digits;
        // O_EXCL: a name that is there, a link too, is never opened.
        const int fd =
            openat(dirFd, tempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | kNoLinks, 0600);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

namespace {

// Replaces target with data: a temporary file beside it, synced, renamed
// over it, and the directory synced. All through the directory's
// descriptor, so that the file stays where the target was resolved.
bool saveAtomically(const std::filesystem::path& target, const ProfileData& data) {
    Fd dirFd(open(directoryOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dirFd.valid()) return false;
    const std::string name = target.filename().string();
    std::string tmp;
    Bytes bytes = encodeProfile(data);
    {
        Fd fd(createTemporary(dirFd.get(), name, tmp));
        if (!fd.valid()) return false;
        if (!writeAll(fd.get(), bytes.data(), bytes.size()) || fsync(fd.get()) != 0) {
            unlinkat(dirFd.get(), tmp.c_str(), 0);
            return false;
        }
    }
    if (renameat(dirFd.get(), tmp.c_str(), dirFd.get(), name.c_str()) != 0) {
        unlinkat(dirFd.get(), tmp.c_str(), 0);
        return false;
    }
    fsync(dirFd.get());
    return true;
}

std::string lockName(const std::filesystem::path& target) { return target.string() + ".lock"; }

bool isRegularFile(int fd) {
    struct stat st {};
    return fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

ProfileFile::ProfileFile(std::filesystem::path path) : path_(std::move(path)) {
    auto target = finalTarget(path_);
    if (!target) return;
    // Only while no save is under way: the lock is free, or there never was one.
    Fd lockFd(open(lockName(*target).c_str(), O_RDONLY | kNoLinks));
    if (lockFd.valid() ? flock(lockFd.get(), LOCK_EX | LOCK_NB) != 0 : errno != ENOENT) return;
    removeStaleTemporaries(*target);
    if (*target != path_) removeStaleTemporaries(path_);
}

void ProfileFile::unreadableLocked(const char* reason) {
    data_.clear();
    loaded_.reset();
    damaged_ = false;
    unreadable_ = true;
    if (reportedUnreadable_) return;
    reportedUnreadable_ = true;
    std::fprintf(stderr,
                 "korvex: profile %s cannot be read (%s); it is kept as it is and nothing is saved "
                 "over it\n",
                 path_.c_str(), reason);
}

void ProfileFile::reloadLocked() {
    // Not blocking: a named pipe in the profile's place must not hang the reader.
    Fd fd(open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!fd.valid()) {
        // Only a file that is not there is a new, empty profile.
        if (errno != ENOENT && errno != ENOTDIR) {
            unreadableLocked(std::strerror(errno));
            return;
        }
        data_.clear();
        loaded_.reset();
        damaged_ = false;
        unreadable_ = reportedUnreadable_ = false;
        return;
    }
    struct stat st {};
    if (fstat(fd.get(), &st) != 0) {
        unreadableLocked(std::strerror(errno));
        return;
    }
    if (!S_ISREG(st.st_mode)) {
        unreadableLocked("not a regular file");
        return;
    }
    Signature sig{st.st_dev, st.st_ino, st.st_size, st.st_mtim};
    if (loaded_ && *loaded_ == sig) return;
    Bytes bytes;
    std::optional<ProfileData> decoded;
    if (st.st_size == 0)
        decoded = ProfileData{};
    else if (st.st_size <= kMaxProfileBytes) {
        if (!readAll(fd.get(), bytes, st.st_size)) {
            unreadableLocked(std::strerror(errno));
            return;
        }
        decoded = decodeProfile(bytes);
    }
    unreadable_ = reportedUnreadable_ = false;
    damaged_ = !decoded;
    data_ = decoded ? std::move(*decoded) : ProfileData{};
    loaded_ = sig;
    if (damaged_ && !(reportedDamage_ && *reportedDamage_ == sig)) {
        reportedDamage_ = sig;
        std::fprintf(
            stderr,
            "korvex: profile %s is damaged; it is read as empty and kept before rewriting\n",
            path_.c_str());
    }
}

ProfileData ProfileFile::snapshot() {
    std::lock_guard lock(mutex_);
    reloadLocked();
    return data_;
}

std::optional<std::filesystem::path> ProfileFile::lastBackup() {
    std::lock_guard lock(mutex_);
    return backup_;
}

bool ProfileFile::keepDamagedLocked(const std::filesystem::path& target) {
    std::string base = target.string() + ".damaged-" + timeStamp();
    for (int n = 0; n < 1000; ++n) {
        std::string candidate = n == 0 ? base : base + "-" + std::to_string(n);
        // A hard link keeps the very bytes; a copy where links are refused.
        if (link(target.c_str(), candidate.c_str()) == 0) {
            backup_ = candidate;
            return true;
        }
        if (errno == EEXIST) continue;
        std::error_code ec;
        if (std::filesystem::copy_file(target, candidate, ec)) {
            backup_ = candidate;
            return true;
        }
        if (!std::filesystem::exists(candidate)) return false;
    }
    return false;
}

bool ProfileFile::update(const std::function<void(ProfileData&)>& change) {
    std::lock_guard lock(mutex_);
    std::error_code ec;
    std::filesystem::path dir = path_.parent_path();
    if (!dir.empty()) {
        if (std::filesystem::create_directories(dir, ec))
            std::filesystem::permissions(dir, std::filesystem::perms::owner_all, ec);
    }
    auto target = finalTarget(path_);
    if (!target) {
        reloadLocked();  // says why
        return false;
    }
    // Writers of the same file, in any process, take turns.
    // A link planted as the lock file is refused: nothing is created or
    // locked where it points.
    Fd lockFd(open(lockName(*target).c_str(), O_RDWR | O_CREAT | O_NONBLOCK | kNoLinks, 0600));
    if (!lockFd.valid() || !isRegularFile(lockFd.get()) || flock(lockFd.get(), LOCK_EX) != 0)
        return false;
    removeStaleTemporaries(*target);
    if (*target != path_) removeStaleTemporaries(path_);

    loaded_.reset();  // read again under the lock
    reloadLocked();
    if (unreadable_) return false;
    if (damaged_ && !keepDamagedLocked(*target)) return false;
    ProfileData next = data_;
    change(next);
    if (!saveAtomically(*target, next)) return false;
    data_ = std::move(next);
    damaged_ = false;
    struct stat st {};
    if (stat(path_.c_str(), &st) == 0)
        loaded_ = Signature{st.st_dev, st.st_ino, st.st_size, st.st_mtim};
    else
        loaded_.reset();
    return true;
}

}  // namespace os2::prf

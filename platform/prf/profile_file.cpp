#include "prf/profile_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

namespace os2::prf {
namespace {

constexpr off_t kMaxProfileBytes = 64 << 20;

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
    std::tm tm {};
    localtime_r(&now, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &tm);
    return text;
}

}  // namespace

ProfileFile::ProfileFile(std::filesystem::path path) : path_(std::move(path)) {}

void ProfileFile::reloadLocked() {
    Fd fd(open(path_.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid()) {
        data_.clear();
        loaded_.reset();
        damaged_ = false;
        return;
    }
    struct stat st {};
    if (fstat(fd.get(), &st) != 0) return;
    Signature sig {st.st_dev, st.st_ino, st.st_size, st.st_mtim};
    if (loaded_ && *loaded_ == sig) return;
    Bytes bytes;
    std::optional<ProfileData> decoded;
    if (st.st_size == 0) decoded = ProfileData {};
    else if (S_ISREG(st.st_mode) && st.st_size <= kMaxProfileBytes && readAll(fd.get(), bytes, st.st_size))
        decoded = decodeProfile(bytes);
    damaged_ = !decoded;
    data_ = decoded ? std::move(*decoded) : ProfileData {};
    loaded_ = sig;
    if (damaged_ && !(reportedDamage_ && *reportedDamage_ == sig)) {
        reportedDamage_ = sig;
        std::fprintf(stderr, "korvex: profile %s is damaged; it is read as empty and kept before rewriting\n",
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

bool ProfileFile::keepDamagedLocked() {
    std::string base = path_.string() + ".damaged-" + timeStamp();
    for (int n = 0; n < 1000; ++n) {
        std::string candidate = n == 0 ? base : base + "-" + std::to_string(n);
        // A hard link keeps the very bytes; a copy where links are refused.
        if (link(path_.c_str(), candidate.c_str()) == 0) {
            backup_ = candidate;
            return true;
        }
        if (errno == EEXIST) continue;
        std::error_code ec;
        if (std::filesystem::copy_file(path_, candidate, ec)) {
            backup_ = candidate;
            return true;
        }
        if (!std::filesystem::exists(candidate)) return false;
    }
    return false;
}

bool ProfileFile::saveLocked(const ProfileData& data) {
    std::filesystem::path dir = path_.parent_path();
    std::string tmp = path_.string() + ".tmp-" + std::to_string(getpid());
    Bytes bytes = encodeProfile(data);
    {
        Fd fd(open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
        if (!fd.valid()) return false;
        if (!writeAll(fd.get(), bytes.data(), bytes.size()) || fsync(fd.get()) != 0) {
            unlink(tmp.c_str());
            return false;
        }
    }
    if (rename(tmp.c_str(), path_.c_str()) != 0) {
        unlink(tmp.c_str());
        return false;
    }
    Fd dirFd(open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dirFd.valid()) fsync(dirFd.get());
    return true;
}

bool ProfileFile::update(const std::function<void(ProfileData&)>& change) {
    std::lock_guard lock(mutex_);
    std::error_code ec;
    std::filesystem::path dir = path_.parent_path();
    if (!dir.empty()) {
        if (std::filesystem::create_directories(dir, ec))
            std::filesystem::permissions(dir, std::filesystem::perms::owner_all, ec);
    }
    // Writers of the same file, in any process, take turns.
    std::string lockName = path_.string() + ".lock";
    Fd lockFd(open(lockName.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    if (!lockFd.valid() || flock(lockFd.get(), LOCK_EX) != 0) return false;

    loaded_.reset();  // read again under the lock
    reloadLocked();
    if (damaged_ && !keepDamagedLocked()) return false;
    ProfileData next = data_;
    change(next);
    if (!saveLocked(next)) return false;
    data_ = std::move(next);
    damaged_ = false;
    struct stat st {};
    if (stat(path_.c_str(), &st) == 0) loaded_ = Signature {st.st_dev, st.st_ino, st.st_size, st.st_mtim};
    else loaded_.reset();
    return true;
}

}  // namespace os2::prf

// One profile file on disk. Reads follow changes other processes make;
// every change is a locked read-modify-write that replaces the file
// atomically (a temporary file of a name nobody can guess, created
// exclusively, fsync, rename, fsync of the directory).
// A profile that is a symbolic link is written through to the file the
// link names. A damaged file is never lost: before the first rewrite it is
// kept as <name>.damaged-<time>, and until then it is read as empty. A file
// that is there but cannot be read is read as empty and never written over.
#pragma once

#include "prf/profile_format.h"

#include <sys/types.h>

#include <ctime>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace os2::prf {

// Creates <fileName>.tmp-<pid>-<16 random hex digits> in the directory
// dirFd for writing, exclusively and never through a link, and names it in
// tempName; -1 (errno set) when it cannot.
int createTemporary(int dirFd, const std::string& fileName, std::string& tempName);

class ProfileFile {
public:
    explicit ProfileFile(std::filesystem::path path);

    const std::filesystem::path& path() const { return path_; }

    // A copy of the current contents.
    ProfileData snapshot();
    // Applies change to the current contents and saves them; false (and
    // nothing changed) when the file cannot be written.
    bool update(const std::function<void(ProfileData&)>& change);
    // The backup a damaged file was kept as, if it happened here.
    std::optional<std::filesystem::path> lastBackup();

private:
    struct Signature {
        dev_t dev = 0;
        ino_t ino = 0;
        off_t size = -1;
        timespec mtime{};
        bool operator==(const Signature& o) const {
            return dev == o.dev && ino == o.ino && size == o.size &&
                   mtime.tv_sec == o.mtime.tv_sec && mtime.tv_nsec == o.mtime.tv_nsec;
        }
    };

    void reloadLocked();
    void unreadableLocked(const char* reason);
    bool keepDamagedLocked(const std::filesystem::path& target);

    std::mutex mutex_;
    std::filesystem::path path_;
    ProfileData data_;
    std::optional<Signature> loaded_;  // what data_ was read from; none when the file is missing
    bool damaged_ = false;
    bool unreadable_ = false;  // there, but not readable: never written over
    bool reportedUnreadable_ = false;
    std::optional<Signature> reportedDamage_;
    std::optional<std::filesystem::path> backup_;
};

}  // namespace os2::prf

// A /proc tree and a shm directory made of plain files in a temporary
// directory, for the snapshot's reader.
#pragma once

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace os2::test {

// The fields of a /proc stat line that a test may want to vary; the defaults describe an ordinary
// sleeping process.
struct StatLine {
    std::uint32_t pid = 1;
    std::string comm = "x";
    char state = 'S';
    std::uint32_t ppid = 1, session = 1;
    std::int64_t tty = 0;
    std::uint64_t flags = 4194304;  // PF_RANDOMIZE, an ordinary process
    std::uint64_t utime = 0, stime = 0;
    std::int64_t nice = 0;
    std::uint32_t threads = 1;
    std::uint32_t rtPriority = 0, policy = 0;

    // Fills the 52 fields in the kernel's order, with fixed numbers for the rest. The pid is
    // passed twice because it also serves as the process group. A default object starts "1 (x) S 1
    // 1 1 0 -1 4194304"; nice lands in field 19, the real-time priority in 40 and the policy in
    // 41.
    std::string text() const {
        char buf[512];
        std::snprintf(
            buf, sizeof buf,
            "%u (%s) %c %u %u %u %lld -1 %llu 0 0 0 0 %llu %llu 0 0 20 %lld %u 0 100 1000 10 "
            "18446744073709551615 1 1 0 0 0 0 0 0 0 0 0 0 17 0 %u %u 0 0 0 0 0 0 0 0 0 0 0\n",
            pid, comm.c_str(), state, ppid, pid, session, static_cast<long long>(tty),
            static_cast<unsigned long long>(flags), static_cast<unsigned long long>(utime),
            static_cast<unsigned long long>(stime), static_cast<long long>(nice), threads,
            rtPriority, policy);
        return buf;
    }
};

// Owns the temporary tree; the paths it hands out are valid only while the object lives.
class ProcFixture {
public:
    ProcFixture() {
        char templ[] = "/tmp/korvex-proc-XXXXXX";
        root_ = mkdtemp(templ);
        std::filesystem::create_directories(proc());
        std::filesystem::create_directories(shm());
        std::filesystem::create_directories(proc() + "/sysvipc");
    }
    ~ProcFixture() {
        // The error_code form keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    // A copy would share the directory, and the first of the two destroyed would delete it under
    // the other.
    ProcFixture(const ProcFixture&) = delete;
    ProcFixture& operator=(const ProcFixture&) = delete;

    std::string proc() const { return root_ + "/proc"; }
    std::string shm() const { return root_ + "/shm"; }
    std::string path(const std::string& name) const { return root_ + "/" + name; }

    static void write(const std::string& path, const std::string& text) {
        // Parent directories are made as needed, so callers can write a deep path directly. An
        // existing file is replaced.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

    // A process directory: its stat, its threads' stats (and syscall files),
    // maps, and exe as a link to a real file (none when empty).
    struct Thread {
        StatLine stat;
        std::string syscall;  // empty: no file
    };
    void process(const StatLine& leader, const std::vector<Thread>& threads,
                 const std::string& maps, const std::string& exe) {
        const std::string dir = proc() + "/" + std::to_string(leader.pid);
        write(dir + "/stat", leader.text());
        write(dir + "/maps", maps);
        // The leader gets no task entry by itself; a caller who wants one lists it among the
        // threads. Each thread's pid field names its task directory.
        for (const Thread& t : threads) {
            const std::string tdir = dir + "/task/" + std::to_string(t.stat.pid);
            write(tdir + "/stat", t.stat.text());
            if (!t.syscall.empty()) write(tdir + "/syscall", t.syscall);
        }
        // Creating a link that already exists throws, so a process with an exe can be set up only
        // once per pid.
        if (!exe.empty()) std::filesystem::create_symlink(exe, dir + "/exe");
    }

    // A maps line for a mapping of a real file.
    static std::string mapsLine(const std::string& file, const char* perms, std::uint64_t start,
                                const std::string& shownAs = "") {
        // Zeroed first, so a file that cannot be found gives device 00:00 and inode 0 instead of
        // stray values.
        struct stat sb {};
        ::stat(file.c_str(), &sb);
        char buf[600];
        // The mapping is one page long: start 0x400000 gives 400000-401000. Device and inode are
        // the real file's even when shownAs puts another name on the line.
        std::snprintf(buf, sizeof buf, "%llx-%llx %s 00000000 %02x:%02x %llu   %s\n",
                      static_cast<unsigned long long>(start),
                      static_cast<unsigned long long>(start + 0x1000), perms, major(sb.st_dev),
                      minor(sb.st_dev), static_cast<unsigned long long>(sb.st_ino),
                      (shownAs.empty() ? file : shownAs).c_str());
        return buf;
    }

private:
    std::string root_;
};

// The file a line of this process's maps names, found by a part of its name.
inline std::string mappedFile(const std::string& part) {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        size_t slash = line.find('/');
        // The part may match anywhere in the line, but the result runs from the first slash to the
        // end, so it is the whole path. Lines without a path are passed over.
        if (slash != std::string::npos && line.find(part) != std::string::npos)
            return line.substr(slash);
    }
    return {};
}

inline std::string selfExe() {
    char exe[4096] = {};
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    // readlink adds no terminating null, so the length comes from its result; on failure the
    // string is empty.
    return n > 0 ? std::string(exe, static_cast<size_t>(n)) : std::string();
}

}  // namespace os2::test

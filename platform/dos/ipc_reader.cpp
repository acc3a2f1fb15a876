/*
 * Collects the named semaphores and shared memory of the system into snapshot records. listIpc
 * reads the POSIX objects from a directory and the System V ones from two proc tables, and
 * remembers which file belongs to which record. countMappers then uses these maps to fill in the
 * POSIX references from the process samples, and countFor uses them to count the objects of one
 * process. The maps hold positions in the vectors, so records must not be reordered or erased
 * after listing.
 */
#include "dos/ipc_reader.h"

#include <os2/bseqps.h>

#include "dos/fd_read.h"
#include "dos/proc_parse.h"
#include "dos/unique_fd.h"

#include <fcntl.h>
#include <sys/sem.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <string_view>
#include <unordered_map>

namespace os2::dos::snapshot {
namespace {

constexpr std::string_view kSemPrefix = "sem.";
constexpr std::string_view kSysvPrefix = "/SYSV";
// the record names of semaphores leave out the "\S" of "\SEM\"
constexpr std::string_view kSemName = "EM\\";

template <typename Line, typename Parse>
void forEachLine(const std::string& text, Parse parse,
                 const std::function<void(const Line&)>& use) {
    // A last line without a newline is still handled, and a line that the parser rejects, such as
    // a heading, is skipped.
    std::string_view rest(text);
    while (!rest.empty()) {
        size_t nl = rest.find('\n');
        if (auto v = parse(rest.substr(0, nl))) use(*v);
        rest.remove_prefix(nl == std::string_view::npos ? rest.size() : nl + 1);
    }
}

struct PosixObject {
    std::string name;
    proc::FileId id;
};

void readPosix(const std::string& dir, std::vector<PosixObject>& sems,
               std::vector<PosixObject>& shms) {
    proc::ReadStatus st;
    UniqueFd fd(proc::openDirAt(AT_FDCWD, dir.c_str(), &st));
    std::vector<std::string> names;
    if (!fd || proc::listDir(fd.get(), names) != proc::ReadStatus::Ok) return;
    // Sorting makes the order of the records independent of the order in which the directory lists
    // its files.
    std::sort(names.begin(), names.end());
    for (const std::string& n : names) {
        struct stat sb {};
        // Links are not followed, and whatever is no regular file is left out, as is a file that
        // vanished since the listing.
        if (::fstatat(fd.get(), n.c_str(), &sb, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(sb.st_mode))
            continue;
        proc::FileId id{major(sb.st_dev), minor(sb.st_dev), static_cast<std::uint64_t>(sb.st_ino)};
        // "sem.foo" becomes the semaphore "foo". A file called just "sem." has no name left and
        // counts as shared memory.
        if (n.size() > kSemPrefix.size() && n.compare(0, kSemPrefix.size(), kSemPrefix) == 0)
            sems.push_back({n.substr(kSemPrefix.size()), id});
        else
            shms.push_back({"/" + n, id});
    }
}

}  // namespace

std::uint32_t kernelSysvWaiters(std::uint32_t semid, std::uint32_t nsems) {
    std::uint32_t n = 0;
    for (std::uint32_t i = 0; i < nsems; ++i) {
        int waiting = ::semctl(static_cast<int>(semid), static_cast<int>(i), GETNCNT);
        int zero = ::semctl(static_cast<int>(semid), static_cast<int>(i), GETZCNT);
        // One failed query gives 0 for the whole set, so that a partial sum is never reported.
        if (waiting < 0 || zero < 0) return 0;
        n += static_cast<std::uint32_t>(waiting + zero);
    }
    return n;
}

// Each file counts at most once, as a semaphore first. System V segments are recognised by the
// "/SYSV" path together with the inode, where the kernel shows the segment id; the id alone could
// match the inode of an unrelated file.
void IpcObjects::countFor(const proc::ProcessSample& p, std::uint32_t& cSems,
                          std::uint32_t& cShrMem) const {
    cSems = 0;
    cShrMem = 0;
    for (const auto& f : p.files) {
        if (semAt.count(f.id))
            ++cSems;
        else if (shmAt.count(f.id))
            ++cShrMem;
        else if (f.shared && f.path.compare(0, kSysvPrefix.size(), kSysvPrefix) == 0 &&
                 sysvShmIds.count(f.id.inode))
            ++cShrMem;
    }
}

bool IpcObjects::mapped() const { return !semAt.empty() || !shmAt.empty() || !sysvShmIds.empty(); }

IpcObjects listIpc(const IpcSources& sources) {
    IpcObjects out;
    std::vector<PosixObject> sems, shms;
    readPosix(sources.shmDir, sems, shms);

    for (const PosixObject& o : sems) {
        SemRec r;
        r.name = std::string(kSemName) + o.name;
        r.index = proc::saturate32(o.id.inode);
        r.flags = QPS_SEM_POSIX;
        // The position is taken before the push, when the size is the index the record will get.
        out.semAt[o.id] = out.sems.size();
        out.sems.push_back(std::move(r));
    }
    const auto waiters = sources.sysvWaiters ? sources.sysvWaiters : kernelSysvWaiters;
    std::string text;
    UniqueFd procFd(::open(sources.procRoot.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // If the proc directory or the table cannot be read, only the System V records are missing;
    // the POSIX ones stay.
    if (procFd && proc::readFileAt(procFd.get(), "sysvipc/sem", text) == proc::ReadStatus::Ok) {
        forEachLine<proc::SysvSem>(text, proc::parseSysvSemLine, [&](const proc::SysvSem& s) {
            SemRec r;
            r.name = std::string(kSemName) + proc::sysvName(s.key);
            r.requests = waiters(s.id, s.nsems);
            r.index = s.id;
            r.flags = QPS_SEM_SYSV;
            out.sems.push_back(std::move(r));
        });
    }

    // Selectors follow the position in the list: the first record gets 1 << 3 | 7 = 15, the second
    // 23.
    auto addShm = [&](std::string name, std::uint32_t handle, std::uint32_t refs) {
        ShrMemRec r;
        r.name = std::move(name);
        r.handle = handle;
        // a selector in the form of a local descriptor table one: never 0
        r.selector = static_cast<std::uint32_t>(out.shrMems.size() + 1) << 3 | 7;
        r.refs = refs;
        out.shrMems.push_back(std::move(r));
    };
    for (const PosixObject& o : shms) {
        out.shmAt[o.id] = out.shrMems.size();
        // The references start at 0 and are counted later by countMappers.
        addShm(o.name, proc::saturate32(o.id.inode), 0);
    }
    if (procFd && proc::readFileAt(procFd.get(), "sysvipc/shm", text) == proc::ReadStatus::Ok) {
        forEachLine<proc::SysvShm>(text, proc::parseSysvShmLine, [&](const proc::SysvShm& s) {
            addShm(proc::sysvName(s.key), s.id, s.nattch);
            out.sysvShmIds.insert(s.id);
        });
    }
    return out;
}

// Adds to the counts already there, so it has to run just once after listIpc; a second run would
// count each process twice. System V records are not touched.
void countMappers(IpcObjects& objects, const std::vector<proc::ProcessSample>& processes) {
    // a process lists each file it maps once
    for (const auto& p : processes)
        for (const auto& f : p.files) {
            if (auto it = objects.semAt.find(f.id); it != objects.semAt.end())
                ++objects.sems[it->second].refs;
            if (auto it = objects.shmAt.find(f.id); it != objects.shmAt.end())
                ++objects.shrMems[it->second].refs;
        }
}

}  // namespace os2::dos::snapshot

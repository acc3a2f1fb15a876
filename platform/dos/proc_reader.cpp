/*
 * Builds ProcessSample records from a /proc tree. open() has to succeed first, because listing and
 * reading both go relative to the descriptor it stores. readProcess takes the leader thread, then
 * any other threads, the program's identity and the mappings; a failed leader, task listing or
 * mapping read drops the whole sample, while another thread that fails is just skipped. The
 * methods share the scratch members text_ and names_, so what one read leaves there is parsed or
 * copied out before the next read overwrites it.
 */
#include "dos/proc_reader.h"

#include "dos/fd_read.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>

namespace os2::dos::proc {
namespace {

// The whole name has to be a nonzero decimal number that fits 32 bits: "self" does not parse,
// "12a" leaves a rest, and both give nullopt.
std::optional<std::uint32_t> pidFromName(const std::string& name) {
    std::uint32_t v = 0;
    auto [ptr, ec] = std::from_chars(name.data(), name.data() + name.size(), v);
    if (ec != std::errc() || ptr != name.data() + name.size() || v == 0) return std::nullopt;
    return v;
}

bool blocked(char state) { return state == 'S' || state == 'D'; }

}  // namespace

ProcReader::ProcReader(std::string root) : root_(std::move(root)) {}

bool ProcReader::open() {
    rootFd_.reset(::open(root_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return rootFd_.valid();
}

std::vector<std::uint32_t> ProcReader::listPids() {
    std::vector<std::uint32_t> pids;
    // The descriptor stays open between calls and keeps its position, so without the rewind a
    // second listing could start at the end and find nothing.
    if (::lseek(rootFd_.get(), 0, SEEK_SET) != 0 ||
        listDir(rootFd_.get(), names_) != ReadStatus::Ok)
        return pids;
    for (const std::string& n : names_)
        if (auto pid = pidFromName(n)) pids.push_back(*pid);
    std::sort(pids.begin(), pids.end());
    return pids;
}

namespace {

// One mapping into the process's list of files: the mappings of one file
// mostly follow each other.
void addMapping(ProcessSample& p, const FileId& id, std::string_view path, bool exec, bool shared,
                std::uint64_t start, std::uint64_t end) {
    MappedFile* f = !p.files.empty() && p.files.back().id == id ? &p.files.back() : nullptr;
    if (!f) {
        auto it = std::find_if(p.files.begin(), p.files.end(),
                               [&](const MappedFile& m) { return m.id == id; });
        if (it != p.files.end()) f = &*it;
    }
    if (!f) {
        // The path is copied because the caller's view points into a buffer that is reused. start
        // and end stay those of this first mapping; later mappings of the file only add their
        // flags.
        p.files.push_back(MappedFile{id, std::string(path), false, false, start, end});
        f = &p.files.back();
    }
    f->exec = f->exec || exec;
    f->shared = f->shared || shared;
}

// A System V segment's mapping is named "/SYSV<key>" and its inode is the
// segment's id, which is 0 for the first segment of an IPC namespace.
bool wanted(std::uint64_t inode, std::string_view path, bool exec, bool shared) {
    const bool sysv = path.rfind("/SYSV", 0) == 0;
    // The leading slash keeps out anonymous memory and names such as "[heap]". Callers clear
    // shared when shared mappings are not wanted, which leaves exec as the only way in.
    return (inode != 0 || sysv) && !path.empty() && path[0] == '/' && (exec || shared);
}

// The kernel's query of one mapping at a time (Linux 6.11 and later):
// asks only for the mappings the snapshot needs, without formatting all.

struct ProcmapQuery {
    // Field order and widths are the kernel's interface and must not change.
    std::uint64_t size, queryFlags, queryAddr;
    std::uint64_t vmaStart, vmaEnd, vmaFlags, vmaPageSize, vmaOffset, inode;
    std::uint32_t devMajor, devMinor, vmaNameSize, buildIdSize;
    std::uint64_t vmaNameAddr, buildIdAddr;
};
// Nine 8-byte fields, four 4-byte and two 8-byte make 72 + 16 + 16 = 104, without padding. _IOWR
// encodes this size in the request number, so another size would be another request.
static_assert(sizeof(ProcmapQuery) == 104);
constexpr unsigned long kProcmapQuery = _IOWR('f', 17, ProcmapQuery);
constexpr std::uint64_t kVmaExec = 0x04, kVmaShared = 0x08, kCoveringOrNext = 0x10,
                        kFileBacked = 0x20;

// Unsupported sends readMaps to the text form; Gone makes it give up the process.
enum class Query { Ok, Unsupported, Gone };

Query queryMaps(int mapsFd, bool shared, ProcessSample& p) {
    char name[4096];
    // The kernel returns only mappings that have all the permission flags asked for, so executable
    // and shared ones need a pass each.
    for (std::uint64_t kind : {kVmaExec, kVmaShared}) {
        if (kind == kVmaShared && !shared) break;
        std::uint64_t addr = 0;
        while (true) {
            ProcmapQuery q{};
            q.size = sizeof q;
            q.queryFlags = kind | kCoveringOrNext | kFileBacked;
            // The query answers with the mapping covering addr or the next one above it, so moving
            // addr to each found end walks the address space.
            q.queryAddr = addr;
            q.vmaNameAddr = reinterpret_cast<std::uintptr_t>(name);
            q.vmaNameSize = sizeof name;
            if (::ioctl(mapsFd, kProcmapQuery, &q) != 0) {
                if (errno == ENOENT) break;  // no more mappings of this kind
                if (errno == ESRCH) return Query::Gone;
                // An error before any file was recorded is taken as a kernel without the query.
                // With files recorded the query has worked, and reading the text now would add to
                // a partial list.
                return p.files.empty() ? Query::Unsupported : Query::Gone;
            }
            // The returned size counts the terminating NUL, and is 0 for a mapping without a name:
            // "/a" comes back as 3 and gives a length of 2.
            std::string_view path(name, q.vmaNameSize ? q.vmaNameSize - 1 : 0);
            const bool exec = q.vmaFlags & kVmaExec, shared = q.vmaFlags & kVmaShared;
            // A mapping that is both executable and shared turns up in both passes; addMapping
            // merges the second into the first.
            if (wanted(q.inode, path, exec, shared && kind == kVmaShared))
                addMapping(p, FileId{q.devMajor, q.devMinor, q.inode}, path, exec, shared,
                           q.vmaStart, q.vmaEnd);
            // An end that does not pass addr would repeat the same query forever.
            if (q.vmaEnd <= addr) return Query::Gone;
            addr = q.vmaEnd;
        }
    }
    // The shared pass starts again at address 0, so files found only there were appended after the
    // executable ones.
    std::sort(p.files.begin(), p.files.end(),
              [](const MappedFile& a, const MappedFile& b) { return a.start < b.start; });
    return Query::Ok;
}

}  // namespace

void parseMaps(std::string_view text, bool shared, ProcessSample& p) {
    while (!text.empty()) {
        size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        // A last line without a newline is consumed whole, which ends the loop.
        text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
        auto e = parseMapsLine(line);
        // The parameter decides which mappings qualify, not what is recorded: with it off, an
        // executable mapping that is also shared still sets the file's shared flag.
        if (!e || !wanted(e->inode, e->path, e->exec, shared && e->shared)) continue;
        addMapping(p, FileId{e->devMajor, e->devMinor, e->inode}, e->path, e->exec, e->shared,
                   e->start, e->end);
    }
}

bool ProcReader::readMaps(int pidFd, ProcessSample& p) {
    UniqueFd fd(::openat(pidFd, "maps", O_RDONLY | O_CLOEXEC));
    if (!fd) return statusOfErrno(errno) != ReadStatus::Gone;  // not ours to read: no files
    if (useQuery_) {
        switch (queryMaps(fd.get(), wantShared_, p)) {
        case Query::Ok: return true;
        case Query::Gone: return false;
        // Remembered for the reader's lifetime, so the processes after this one go straight to the
        // text.
        case Query::Unsupported: useQuery_ = false; break;
        }
    }
    // A failure other than Gone keeps the process, with no files.
    ReadStatus st = readFd(fd.get(), text_);
    if (st == ReadStatus::Gone) return false;
    if (st == ReadStatus::Ok) parseMaps(text_, wantShared_, p);
    return true;
}

// The prefix is "task/" when dirFd is the process directory, and empty when it is the task
// directory itself.
std::optional<ThreadSample> ProcReader::readThread(int dirFd, std::uint32_t tid,
                                                   const char* prefix) {
    char path[64];
    std::snprintf(path, sizeof path, "%s%u/stat", prefix, tid);
    if (readFileAt(dirFd, path, text_, true) != ReadStatus::Ok) return std::nullopt;  // it ended
    auto stat = parseStat(text_);
    if (!stat || stat->pid != static_cast<std::int64_t>(tid)) return std::nullopt;
    // The stat fields are moved out before text_ is reused for the syscall file; if that cannot be
    // read or names no call, blockId stays 0.
    ThreadSample t{std::move(*stat), 0};
    if (blocked(t.stat.state) && !isKernelThread(t.stat.flags)) {
        std::snprintf(path, sizeof path, "%s%u/syscall", prefix, tid);
        if (readFileAt(dirFd, path, text_, true) == ReadStatus::Ok)
            t.blockId = parseSyscall(text_).value_or(0);
    }
    return t;
}

bool ProcReader::readOtherThreads(int pidFd, std::uint32_t pid, ProcessSample& p) {
    ReadStatus st;
    UniqueFd taskFd(openDirAt(pidFd, "task", &st));
    if (!taskFd || listDir(taskFd.get(), names_) != ReadStatus::Ok) return false;
    std::vector<std::uint32_t> tids;
    // The leader is left out because readProcess has already stored it as the first thread.
    for (const std::string& n : names_)
        if (auto tid = pidFromName(n); tid && *tid != pid) tids.push_back(*tid);
    std::sort(tids.begin(), tids.end());
    for (std::uint32_t tid : tids)
        if (auto t = readThread(taskFd.get(), tid, "")) p.threads.push_back(std::move(*t));
    return true;
}

std::optional<ProcessSample> ProcReader::readProcess(std::uint32_t pid) {
    char name[16];
    std::snprintf(name, sizeof name, "%u", pid);
    ReadStatus st;
    UniqueFd pidFd(openDirAt(rootFd_.get(), name, &st));
    if (!pidFd) return std::nullopt;
    // The leader first: its fields are the process's, and its count of
    // threads says whether there are others to list.
    auto leader = readThread(pidFd.get(), pid, "task/");
    if (!leader) return std::nullopt;
    ProcessSample p;
    // Copied, not moved, since the leader itself goes into threads next. Coming from task/, its
    // times are the leader's own, not the sum over the process.
    p.stat = leader->stat;
    p.threads.push_back(std::move(*leader));
    // a kernel thread is one task without memory or program file of its own
    if (isKernelThread(p.stat.flags)) return p;
    if (p.stat.numThreads > 1 && !readOtherThreads(pidFd.get(), pid, p)) return std::nullopt;
    struct stat sb {};
    // Flags 0 follow the exe link to the program file; on failure exe stays empty and the process
    // is kept.
    if (::fstatat(pidFd.get(), "exe", &sb, 0) == 0)
        p.exe = FileId{major(sb.st_dev), minor(sb.st_dev), static_cast<std::uint64_t>(sb.st_ino)};
    if (!readMaps(pidFd.get(), p)) return std::nullopt;
    return p;
}

std::vector<ProcessSample> ProcReader::readAll() {
    std::vector<ProcessSample> out;
    for (std::uint32_t pid : listPids())
        if (auto p = readProcess(pid)) out.push_back(std::move(*p));
    return out;
}

}  // namespace os2::dos::proc

/*
 * Turns the mapped files of many process samples into one list of ELF modules, with the program
 * and library count of each process. For each sample, build collects the modules, using inspect
 * for the ELF facts and handleFor for a number when a file first turns up, then resolves needed
 * names among that process's own modules. A generation counter, raised at the start of a build,
 * stamps the handles and cached facts in use. After a complete pass, cached facts without the
 * current stamp are dropped, while old handles stay reserved until the numbers run out.
 */
#include "dos/module_catalog.h"

#include "dos/unique_fd.h"

#include <os2/bseqps.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cstdio>
#include <string_view>

namespace os2::dos::snapshot {
namespace {

constexpr std::uint32_t kLastHandle = 0xFFFF;
// Linux puts this after the path of a mapping whose file has been unlinked.
constexpr std::string_view kDeleted = " (deleted)";

// Device and inode are compared together, because an inode number alone can recur on another file
// system.
bool sameFile(const struct stat& sb, const proc::FileId& id) {
    return S_ISREG(sb.st_mode) && major(sb.st_dev) == id.devMajor &&
           minor(sb.st_dev) == id.devMinor && static_cast<std::uint64_t>(sb.st_ino) == id.inode;
}

std::int64_t nanoseconds(const struct timespec& t) {
    return std::int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

std::string_view baseName(std::string_view path) {
    size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Code mapped from a memfd, or from a file deleted since: no file that a
// program loads by name.
bool noModule(std::string_view path) {
    return path.starts_with("/memfd:") || path.ends_with(kDeleted);
}

std::uint16_t typeOf(const elf::ElfInfo& info) {
    switch (info.bits) {
    case 32: return QPS_MOD32;
    case 64: return QPS_MOD64;
    default: return QPS_MODUNKNOWN;
    }
}

// An index rather than a pointer, since the module vector may move its elements as it grows.
struct Found {
    size_t index;  // into modules
    elf::ElfInfo info;
    bool complete = false;  // all DT_NEEDED names resolved
};

}  // namespace

std::optional<elf::ElfInfo> ModuleCatalog::inspect(const proc::MappedFile& file, std::uint32_t pid,
                                                   const std::string& procRoot) {
    // Only the very file the process has mapped, and only a regular file:
    // no device is ever opened and a replaced file is not read. Failing its
    // path, the file as the process sees it (another mount namespace).
    std::string path(file.path);
    struct stat sb {};
    if (::stat(path.c_str(), &sb) != 0 || !sameFile(sb, file.id)) {
        char range[64];
        std::snprintf(range, sizeof range, "/%u/map_files/%llx-%llx", pid,
                      static_cast<unsigned long long>(file.start),
                      static_cast<unsigned long long>(file.end));
        // The kernel names these links by address range in hex: for process 12, a mapping from
        // 0x400000 to 0x452000 is /12/map_files/400000-452000 below procRoot.
        path = procRoot + range;
        // Empty facts, not nullopt, so build still lists the file as a module.
        if (::stat(path.c_str(), &sb) != 0 || !sameFile(sb, file.id)) return elf::ElfInfo{};
    }
    Inspected& known = inspected_[file.id];
    known.seen = generation_;
    // A new cache entry has ctime 0; the last test keeps it from passing for a result already
    // read.
    if (known.size == sb.st_size && known.mtimeNs == nanoseconds(sb.st_mtim) &&
        known.ctimeNs == nanoseconds(sb.st_ctim) && known.ctimeNs != 0)
        return known.info;

    elf::ElfInfo info;
    // O_NONBLOCK keeps the open from waiting if a FIFO has taken the path since the stat.
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    struct stat now {};
    // The path may have changed hands between stat and open, so the descriptor itself is checked.
    // The entry's size and times stay as they were, so this failure is not cached.
    if (!fd || ::fstat(fd.get(), &now) != 0 || !sameFile(now, file.id)) return info;
    ++filesRead_;
    elf::FileSource src(fd.get(), static_cast<std::uint64_t>(now.st_size));
    std::optional<elf::ElfInfo> result;
    if (elf::readElf(src, info) != elf::ElfResult::NotElf) result = std::move(info);
    // Taken from the open descriptor, so that the cache key describes the file that was read and
    // not the earlier stat.
    known.size = now.st_size;
    known.mtimeNs = nanoseconds(now.st_mtim);
    known.ctimeNs = nanoseconds(now.st_ctim);
    known.info = result;
    return result;
}

void ModuleCatalog::forgetUnseen() {
    for (auto it = inspected_.begin(); it != inspected_.end();)
        it = it->second.seen == generation_ ? std::next(it) : inspected_.erase(it);
}

std::optional<std::uint16_t> ModuleCatalog::handleFor(const proc::FileId& id) {
    auto it = handles_.find(id);
    if (it != handles_.end()) {
        it->second.seen = generation_;
        return it->second.handle;
    }
    // Reclaiming waits until 1 to 0xFFFF are all handed out and none is free, so a file that
    // disappears and returns before then gets its old handle back.
    if (free_.empty() && next_ > kLastHandle) {
        // give back the handles of modules not met in this build so far
        for (auto e = handles_.begin(); e != handles_.end();) {
            if (e->second.seen != generation_) {
                free_.push_back(e->second.handle);
                e = handles_.erase(e);
            } else {
                ++e;
            }
        }
    }
    std::uint16_t h;
    if (!free_.empty()) {
        h = free_.back();
        free_.pop_back();
    } else if (next_ <= kLastHandle) {
        // The counter is wider than a handle: after 0xFFFF it rests at 0x10000 instead of wrapping
        // to 0, which means "no program" in ProcessModules.
        h = static_cast<std::uint16_t>(next_++);
    } else {
        return std::nullopt;
    }
    handles_[id] = Entry{h, generation_};
    return h;
}

bool ModuleCatalog::build(const std::vector<proc::ProcessSample>& samples,
                          const std::string& procRoot, std::vector<ModuleRec>& modules,
                          std::vector<ProcessModules>& perProcess) {
    ++generation_;
    modules.clear();
    perProcess.assign(samples.size(), ProcessModules{});
    // per file: nullopt when it is no module, else its entry
    std::unordered_map<proc::FileId, std::optional<Found>, proc::FileIdHash> files;

    for (size_t i = 0; i < samples.size(); ++i) {
        const proc::ProcessSample& p = samples[i];
        const auto pid = static_cast<std::uint32_t>(p.stat.pid);
        // These pointers survive later insertions, because an unordered_map does not move its
        // elements when it grows.
        std::vector<Found*> mine;
        std::unordered_map<std::string_view, std::uint16_t> byName;
        for (const proc::MappedFile& f : p.files) {
            const bool program = p.exe && *p.exe == f.id;
            if ((!f.exec && !program) || noModule(f.path)) continue;
            // An entry is made even for a file that proves to be no module; it stays nullopt, so
            // later processes skip the file without inspecting it again.
            auto [it, added] = files.try_emplace(f.id);
            if (added) {
                auto info = inspect(f, pid, procRoot);
                if (info) {
                    auto handle = handleFor(f.id);
                    // Both outputs are left partly filled here, and forgetUnseen does not run.
                    if (!handle) return false;
                    ModuleRec m;
                    m.handle = *handle;
                    m.segments = info->loadSegments;
                    m.type = typeOf(*info);
                    m.name = f.path;
                    modules.push_back(std::move(m));
                    it->second = Found{modules.size() - 1, std::move(*info)};
                }
            }
            if (!it->second) continue;
            Found& found = *it->second;
            const ModuleRec& m = modules[found.index];
            mine.push_back(&found);
            if (program)
                perProcess[i].hModule = m.handle;
            else
                ++perProcess[i].cLibs;
        }
        // names of the modules of this process, once the module list stays put
        for (const Found* found : mine) {
            const ModuleRec& m = modules[found->index];
            // The first module to claim a name keeps it. The views point into strings owned by
            // files and modules, so neither may change while byName is used.
            if (!found->info.soname.empty()) byName.try_emplace(found->info.soname, m.handle);
            byName.try_emplace(baseName(m.name), m.handle);
        }
        for (Found* found : mine) {
            if (found->complete) continue;
            std::vector<std::uint16_t> refs;
            for (const std::string& need : found->info.needed) {
                auto r = byName.find(need);
                if (r != byName.end()) refs.push_back(r->second);
            }
            ModuleRec& m = modules[found->index];
            // The fullest resolution wins: if a module needs three libraries and one process
            // resolves two, a later process that resolves all three replaces the list and
            // completes it.
            if (refs.size() >= m.refs.size()) m.refs = std::move(refs);
            found->complete = m.refs.size() == found->info.needed.size();
        }
    }
    forgetUnseen();
    return true;
}

}  // namespace os2::dos::snapshot

/*
 * Tracks every mapping made through the table by its base address, with one attribute word per
 * page, so that later calls can find, change, describe and free it. Allocation and opening by name
 * go through insertMapping, while memory from another process comes in through adopt. Unnamed
 * sharing takes three steps: give records a grant, viewFor turns it into a descriptor for the
 * receiver, and adopt maps that descriptor there. The table and its objects are guarded by mutex_,
 * which containing expects to be held already.
 */
#include "dos/memory_table.h"

#include "dos/errno_map.h"
#include "dos/name_codec.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace os2::dos {
namespace {

constexpr ULONG kPrivateFlags = fPERM | PAG_GUARD | PAG_COMMIT | OBJ_TILE;
constexpr ULONG kSharedFlags = kPrivateFlags | OBJ_GIVEABLE | OBJ_GETTABLE;
// 64 MiB, the most that copyToSealedFile takes in one go.
constexpr std::size_t kMaxCopy = 64u << 20;

std::size_t pageSize() {
    static const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    return page;
}

// With 4096-byte pages, 5000 becomes 8192, and 8192 stays as it is.
std::size_t roundUp(std::size_t bytes) {
    return (bytes + pageSize() - 1) / pageSize() * pageSize();
}

// Signal 0 delivers nothing and only tests the target. EPERM means that the process exists but
// belongs to someone else.
bool processExists(pid_t pid) { return pid > 0 && (kill(pid, 0) == 0 || errno == EPERM); }

bool writable(int fd) { return (fcntl(fd, F_GETFL) & O_ACCMODE) == O_RDWR; }

}  // namespace

std::string sharedMemoryName(const char* os2Name) {
    auto rest = nameAfterPrefix(os2Name, "\\SHAREMEM\\");
    // The empty string stands for a name without the prefix; callers turn it into
    // ERROR_INVALID_NAME.
    if (!rest) return {};
    return "/korvex-shm." + encodeName(*rest, 200);
}

MemoryTable& MemoryTable::instance() {
    static MemoryTable* table = new MemoryTable;  // lives as long as the mappings
    return *table;
}

MemoryTable::MemoryTable() {
    // Named objects created here go away with the process.
    std::atexit([] {
        MemoryTable& table = MemoryTable::instance();
        // Another thread may hold the lock while the process exits. Waiting for it could hang the
        // exit, so the names are then left in place.
        if (!table.mutex_.try_lock()) return;
        for (auto& [base, object] : table.objects_)
            if (!object.shmName.empty()) shm_unlink(object.shmName.c_str());
        table.mutex_.unlock();
    });
}

// Writing and executing both bring reading with them, so PAG_WRITE alone gives PROT_READ |
// PROT_WRITE. Without any access bit the pages are unreachable.
int MemoryTable::protectionOf(ULONG flags) {
    int prot = PROT_NONE;
    if (flags & PAG_READ) prot |= PROT_READ;
    if (flags & PAG_WRITE) prot |= PROT_READ | PROT_WRITE;
    if (flags & PAG_EXECUTE) prot |= PROT_READ | PROT_EXEC;
    return prot;
}

// Takes ownership of fd only on success. On failure the caller still has to close it, and to
// unlink the name if it created one.
APIRET MemoryTable::insertMapping(void** out, std::size_t size, ULONG flags, int fd, bool shared,
                                  std::string name) {
    bool commit = (flags & PAG_COMMIT) != 0;
    // Uncommitted memory only reserves its addresses. The requested access stays in allocFlags,
    // from where setMem can fetch it for PAG_DEFAULT.
    int prot = commit ? protectionOf(flags) : PROT_NONE;
    int mapFlags = shared ? MAP_SHARED : (MAP_PRIVATE | MAP_ANONYMOUS);
    if (flags & OBJ_TILE) mapFlags |= MAP_32BIT;  // reachable by 32-bit addresses
    void* p = mmap(nullptr, size, prot, mapFlags, fd, 0);
    if (p == MAP_FAILED) return ERROR_NOT_ENOUGH_MEMORY;
    Object object;
    object.size = size;
    object.allocFlags = flags;
    object.shared = shared;
    object.fd.reset(fd);
    object.shmName = std::move(name);
    // One entry per page: 8192 bytes give two with 4096-byte pages. The size must therefore be a
    // multiple of the page size for the entries to cover the whole object.
    object.pages.assign(size / pageSize(), (flags & fPERM) | (commit ? PAG_COMMIT : 0));
    std::lock_guard lock(mutex_);
    objects_.emplace(reinterpret_cast<std::uintptr_t>(p), std::move(object));
    *out = p;
    return NO_ERROR;
}

APIRET MemoryTable::allocPrivate(void** out, ULONG cb, ULONG flags) {
    // Unknown flags are refused, and at least one access bit is required.
    if (!out || cb == 0 || (flags & ~kPrivateFlags) || !(flags & fPERM))
        return ERROR_INVALID_PARAMETER;
    return insertMapping(out, roundUp(cb), flags, -1, false, {});
}

APIRET MemoryTable::allocShared(void** out, const char* name, ULONG cb, ULONG flags) {
    if (!out || cb == 0 || (flags & ~kSharedFlags) || !(flags & fPERM))
        return ERROR_INVALID_PARAMETER;
    std::size_t size = roundUp(cb);
    int fd = -1;
    std::string shmName;
    if (name) {
        shmName = sharedMemoryName(name);
        if (shmName.empty()) return ERROR_INVALID_NAME;
        // O_EXCL makes creation fail when the name is taken, instead of quietly joining the
        // existing object; joining is what getNamed is for.
        fd = shm_open(shmName.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0)
            return errno == EEXIST ? ERROR_ALREADY_EXISTS
                                   : fromErrno(errno, ERROR_NOT_ENOUGH_MEMORY);
        // A new object has length 0, and touching a mapping beyond the end of its file raises
        // SIGBUS, so the size is set before mapping.
        if (ftruncate(fd, static_cast<off_t>(size)) != 0) {
            close(fd);
            shm_unlink(shmName.c_str());
            return ERROR_NOT_ENOUGH_MEMORY;
        }
    } else {
        // Without a name, giving or getting is the only way for another process to reach the
        // memory.
        if (!(flags & (OBJ_GIVEABLE | OBJ_GETTABLE))) return ERROR_INVALID_PARAMETER;
        // The file must allow sealing from the start, because adopt accepts only files sealed
        // against shrinking.
        fd = memfd_create("korvex-shared", MFD_CLOEXEC | MFD_ALLOW_SEALING);
        if (fd < 0) return ERROR_NOT_ENOUGH_MEMORY;
        if (ftruncate(fd, static_cast<off_t>(size)) != 0) {
            close(fd);
            return ERROR_NOT_ENOUGH_MEMORY;
        }
        // A receiver can rely on the size: nobody can shrink it under them.
        fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL);
    }
    APIRET rc = insertMapping(out, size, flags, fd, true, shmName);
    if (rc != NO_ERROR) {
        // insertMapping has not taken the descriptor when it fails, so both the descriptor and the
        // name are undone here.
        close(fd);
        if (!shmName.empty()) shm_unlink(shmName.c_str());
    }
    return rc;
}

APIRET MemoryTable::getNamed(void** out, const char* name, ULONG flags) {
    if (!out || (flags & ~(fPERM | PAG_GUARD)) || !(flags & fPERM)) return ERROR_INVALID_PARAMETER;
    std::string shmName = sharedMemoryName(name);
    if (shmName.empty()) return ERROR_INVALID_NAME;
    // Opened for writing only when asked, so read access is enough for a reader.
    int fd = shm_open(shmName.c_str(),
                      (flags & PAG_WRITE) ? O_RDWR | O_CLOEXEC : O_RDONLY | O_CLOEXEC, 0);
    if (fd < 0)
        return errno == ENOENT ? ERROR_FILE_NOT_FOUND : fromErrno(errno, ERROR_ACCESS_DENIED);
    struct stat st {};
    // The size comes from the object itself. Between the creator's shm_open and ftruncate it is
    // still 0, and the object then counts as not found.
    if (fstat(fd, &st) != 0 || st.st_size <= 0) {
        close(fd);
        return ERROR_FILE_NOT_FOUND;
    }
    // The name is left empty so that neither free nor the exit handler unlinks an object that this
    // call did not create.
    APIRET rc = insertMapping(out, static_cast<std::size_t>(st.st_size),
                              (flags & fPERM) | PAG_COMMIT | OBJ_GETTABLE, fd, true, {});
    if (rc != NO_ERROR) close(fd);
    return rc;
}

std::map<std::uintptr_t, MemoryTable::Object>::iterator MemoryTable::containing(
    std::uintptr_t address) {
    // upper_bound finds the first object above the address, so the candidate is the one before it.
    // An object at 0x10000 of 0x2000 bytes contains 0x11FFF but not 0x12000.
    auto it = objects_.upper_bound(address);
    if (it == objects_.begin()) return objects_.end();
    --it;
    return address < it->first + it->second.size ? it : objects_.end();
}

// Accepts only the exact base address. Unlinking removes just the name, so other processes keep
// their mappings, and erasing the entry closes the descriptor.
APIRET MemoryTable::free(void* base) {
    std::lock_guard lock(mutex_);
    auto it = objects_.find(reinterpret_cast<std::uintptr_t>(base));
    if (it == objects_.end()) return ERROR_INVALID_ADDRESS;
    munmap(base, it->second.size);
    if (!it->second.shmName.empty()) shm_unlink(it->second.shmName.c_str());
    objects_.erase(it);
    return NO_ERROR;
}

APIRET MemoryTable::freeContaining(const void* address) {
    void* base = nullptr;
    {
        // The lock ends with this block, because free takes it again itself.
        std::lock_guard lock(mutex_);
        auto it = containing(reinterpret_cast<std::uintptr_t>(address));
        if (it == objects_.end()) return ERROR_INVALID_ADDRESS;
        base = reinterpret_cast<void*>(it->first);
    }
    return free(base);
}

APIRET MemoryTable::setMem(void* address, ULONG cb, ULONG flags) {
    auto start = reinterpret_cast<std::uintptr_t>(address);
    if (cb == 0 || (flags & ~(fPERM | PAG_GUARD | PAG_COMMIT | PAG_DECOMMIT | PAG_DEFAULT)))
        return ERROR_INVALID_PARAMETER;
    if ((flags & PAG_COMMIT) && (flags & PAG_DECOMMIT)) return ERROR_INVALID_PARAMETER;
    std::lock_guard lock(mutex_);
    auto it = containing(start);
    if (it == objects_.end()) return ERROR_INVALID_ADDRESS;
    Object& object = it->second;
    // The range is widened to whole pages. With 4096-byte pages and an object at 0x10000 of 0x3000
    // bytes, address 0x11800 with cb 0x1000 covers 0x11000 to 0x13000, which is index 1 and count
    // 2.
    std::uintptr_t first = start - start % pageSize();
    std::uintptr_t end = start + cb;
    // Checked before rounding; the second test catches a sum that wrapped around. A range may not
    // run on into a neighbouring object.
    if (end > it->first + object.size || end < start) return ERROR_INVALID_PARAMETER;
    end = it->first + roundUp(end - it->first);
    std::size_t index = (first - it->first) / pageSize();
    std::size_t count = (end - first) / pageSize();
    void* range = reinterpret_cast<void*>(first);
    std::size_t bytes = end - first;

    if (flags & PAG_DECOMMIT) {
        // For private memory this discards the contents, so the pages read as zeros when they are
        // committed again.
        madvise(range, bytes, MADV_DONTNEED);
        mprotect(range, bytes, PROT_NONE);
        for (std::size_t i = 0; i < count; ++i)
            object.pages[index + i] &= ~static_cast<ULONG>(PAG_COMMIT);
        return NO_ERROR;
    }
    ULONG access = (flags & PAG_DEFAULT) ? (object.allocFlags & fPERM) : (flags & fPERM);
    if (!access) return ERROR_INVALID_PARAMETER;
    // Without PAG_COMMIT, every page has to be committed already. This is checked before mprotect,
    // so a refusal changes nothing.
    if (!(flags & PAG_COMMIT))
        for (std::size_t i = 0; i < count; ++i)
            if (!(object.pages[index + i] & PAG_COMMIT)) return ERROR_ACCESS_DENIED;
    if (mprotect(range, bytes, protectionOf(access)) != 0)
        return fromErrno(errno, ERROR_ACCESS_DENIED);
    // Recorded only after mprotect succeeded, so that query keeps reporting the access in force.
    for (std::size_t i = 0; i < count; ++i) object.pages[index + i] = access | PAG_COMMIT;
    return NO_ERROR;
}

APIRET MemoryTable::query(void* address, ULONG* cb, ULONG* flags) {
    if (!cb || !flags) return ERROR_INVALID_PARAMETER;
    auto start = reinterpret_cast<std::uintptr_t>(address);
    std::lock_guard lock(mutex_);
    auto it = containing(start);
    if (it == objects_.end()) {
        // In a gap, the answer reaches to the next object or, if there is none, over the whole
        // length asked for.
        auto next = objects_.upper_bound(start);
        std::uintptr_t limit = next == objects_.end() ? start + *cb : next->first;
        *cb = static_cast<ULONG>(std::min<std::uintptr_t>(limit - start, *cb));
        *flags = PAG_FREE;
        return NO_ERROR;
    }
    const Object& object = it->second;
    std::size_t index = (start - it->first) / pageSize();
    ULONG attributes = object.pages[index];
    // Extends over the following pages with equal attributes. If two committed pages are followed
    // by an uncommitted one, a query at the base reports at most 8192 bytes with 4096-byte pages.
    std::size_t last = index;
    while (last + 1 < object.pages.size() && object.pages[last + 1] == attributes) ++last;
    std::uintptr_t runEnd = it->first + (last + 1) * pageSize();
    *cb = static_cast<ULONG>(std::min<std::uintptr_t>(runEnd - start, *cb));
    *flags = attributes | (object.shared ? PAG_SHARED : 0) | (start == it->first ? PAG_BASE : 0);
    return NO_ERROR;
}

APIRET MemoryTable::give(void* base, pid_t pid, ULONG flags) {
    if ((flags & ~(fPERM | PAG_GUARD)) || !(flags & fPERM)) return ERROR_INVALID_PARAMETER;
    std::lock_guard lock(mutex_);
    auto it = objects_.find(reinterpret_cast<std::uintptr_t>(base));
    if (it == objects_.end()) return ERROR_INVALID_ADDRESS;
    if (!it->second.shared || !(it->second.allocFlags & OBJ_GIVEABLE)) return ERROR_ACCESS_DENIED;
    if (!processExists(pid)) return ERROR_INVALID_PROCID;
    // Grants add up: giving read and later write leaves the process with both. Nothing is mapped
    // yet; viewFor looks the grant up.
    it->second.grants[pid] |= flags & fPERM;
    return NO_ERROR;
}

APIRET MemoryTable::get(void* base, ULONG flags) {
    if ((flags & ~(fPERM | PAG_GUARD)) || !(flags & fPERM)) return ERROR_INVALID_PARAMETER;
    std::lock_guard lock(mutex_);
    auto it = objects_.find(reinterpret_cast<std::uintptr_t>(base));
    if (it == objects_.end() || !it->second.shared) return ERROR_INVALID_ADDRESS;
    // adopt keeps both of these flags from the sender, so the test works in a receiving process
    // too.
    if (!(it->second.allocFlags & (OBJ_GETTABLE | OBJ_GIVEABLE))) return ERROR_ACCESS_DENIED;
    return NO_ERROR;
}

std::optional<SharedView> MemoryTable::viewFor(const void* address, pid_t pid) {
    std::lock_guard lock(mutex_);
    auto it = containing(reinterpret_cast<std::uintptr_t>(address));
    // Private memory has no descriptor that could be passed on.
    if (it == objects_.end() || !it->second.shared || !it->second.fd) return std::nullopt;
    auto grant = it->second.grants.find(pid);
    if (grant == it->second.grants.end()) return std::nullopt;
    SharedView view;
    int fd = it->second.fd.get();
    // A duplicate shares the open mode of the original, so it is handed out only if the grant
    // includes writing and the descriptor itself allows it.
    if ((grant->second & PAG_WRITE) && writable(fd)) {
        view.fd.reset(fcntl(fd, F_DUPFD_CLOEXEC, 0));
    } else {
        // A fresh read-only open: the receiver cannot map it for writing.
        char path[64];
        std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
        view.fd.reset(open(path, O_RDONLY | O_CLOEXEC));
    }
    if (!view.fd) return std::nullopt;
    view.base = it->first;
    view.size = it->second.size;
    view.allocFlags = it->second.allocFlags;
    view.grantFlags = grant->second;
    return view;
}

std::optional<std::uintptr_t> MemoryTable::adopt(UniqueFd fd, std::uintptr_t hintBase,
                                                 std::size_t size, ULONG allocFlags,
                                                 ULONG grantFlags) {
    // Only memory sealed against shrinking: any other file could be cut under
    // the mapping, and the next read would die of SIGBUS. The size is read
    // after the seal, when it can no longer fall.
    if (!fd || size == 0) return std::nullopt;
    // The query fails for files that do not support seals, which refuses them as well.
    int seals = fcntl(fd.get(), F_GET_SEALS);
    if (seals < 0 || !(seals & F_SEAL_SHRINK)) return std::nullopt;
    struct stat st {};
    if (fstat(fd.get(), &st) != 0 || static_cast<std::size_t>(st.st_size) < size)
        return std::nullopt;
    size = roundUp(size);
    // Rounding may pass the end of the file. For a file of 5000 bytes, size goes to 8192 and back
    // to 5000, while the object below is recorded with its full 8192 bytes of pages.
    if (static_cast<std::size_t>(st.st_size) < size) size = static_cast<std::size_t>(st.st_size);
    ULONG access = grantFlags & fPERM;
    // A shared mapping for writing fails on a read-only descriptor, so the write bit is dropped
    // before the mapping is tried.
    if (!writable(fd.get())) access &= ~static_cast<ULONG>(PAG_WRITE);
    if (!access) access = PAG_READ;
    int prot = protectionOf(access);
    // The same address as in the sender where that range is free here.
    void* p = mmap(reinterpret_cast<void*>(hintBase), size, prot, MAP_SHARED | MAP_FIXED_NOREPLACE,
                   fd.get(), 0);
    // Kernels that do not know MAP_FIXED_NOREPLACE treat the address as a mere hint and may map
    // elsewhere; that mapping is undone and the plain one below is used.
    if (p != MAP_FAILED && reinterpret_cast<std::uintptr_t>(p) != hintBase) {
        munmap(p, size);
        p = MAP_FAILED;
    }
    if (p == MAP_FAILED) p = mmap(nullptr, size, prot, MAP_SHARED, fd.get(), 0);
    if (p == MAP_FAILED) return std::nullopt;
    Object object;
    object.size = roundUp(size);
    object.allocFlags =
        (allocFlags & (OBJ_GIVEABLE | OBJ_GETTABLE | OBJ_TILE)) | access | PAG_COMMIT;
    object.shared = true;
    object.fd = std::move(fd);
    object.pages.assign(object.size / pageSize(), access | PAG_COMMIT);
    std::lock_guard lock(mutex_);
    objects_.emplace(reinterpret_cast<std::uintptr_t>(p), std::move(object));
    return reinterpret_cast<std::uintptr_t>(p);
}

std::optional<UniqueFd> MemoryTable::copyToSealedFile(const void* address, std::size_t size) {
    if (size == 0 || size > kMaxCopy) return std::nullopt;
    UniqueFd fd(memfd_create("korvex-queue-copy", MFD_CLOEXEC | MFD_ALLOW_SEALING));
    // A new memory file is empty and has to get its size before it can be filled through a
    // mapping.
    if (!fd || ftruncate(fd.get(), static_cast<off_t>(size)) != 0) return std::nullopt;
    void* target = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd.get(), 0);
    if (target == MAP_FAILED) return std::nullopt;
    // Reading through the kernel turns a bad pointer into an error, not a crash.
    iovec local{target, size};
    iovec remote{const_cast<void*>(address), size};
    ssize_t copied = process_vm_readv(getpid(), &local, 1, &remote, 1, 0);
    munmap(target, size);
    // A short count means that part of the source range was unreadable; the incomplete copy is
    // dropped with its descriptor.
    if (copied != static_cast<ssize_t>(size)) return std::nullopt;
    // Sealing comes last, since the size can no longer be changed afterwards. The shrink seal is
    // the one that adopt asks for.
    fcntl(fd.get(), F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL);
    return fd;
}

}  // namespace os2::dos

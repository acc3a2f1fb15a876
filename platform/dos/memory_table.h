// Memory objects of this process: private ones (anonymous mappings) and
// shared ones (memfd or POSIX shared memory, so that another process can map
// the same pages). Every object is found by any address inside it.
#pragma once

#include <os2/bsedos.h>

#include "dos/unique_fd.h"

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace os2::dos {

// What the queue needs to pass a shared object to another process.
struct SharedView {
    UniqueFd fd;              // opened read-only unless the grant allows writing
    std::uintptr_t base = 0;  // the object's address here
    std::size_t size = 0;
    ULONG allocFlags = 0;
    ULONG grantFlags = 0;  // PAG_* given to the other process
};

class MemoryTable {
public:
    static MemoryTable& instance();

    APIRET allocPrivate(void** out, ULONG cb, ULONG flags);
    APIRET allocShared(void** out, const char* name, ULONG cb, ULONG flags);
    APIRET getNamed(void** out, const char* name, ULONG flags);
    APIRET free(void* base);
    // Frees the object that holds address, wherever inside it.
    APIRET freeContaining(const void* address);
    APIRET setMem(void* address, ULONG cb, ULONG flags);
    APIRET query(void* address, ULONG* cb, ULONG* flags);
    APIRET give(void* base, pid_t pid, ULONG flags);
    APIRET get(void* base, ULONG flags);

    // The shared object holding address, if it was given to pid.
    std::optional<SharedView> viewFor(const void* address, pid_t pid);
    // Maps an object received from another process, at hintBase when that
    // range is free here; only memory sealed against shrinking and at least
    // size bytes long. Returns the local address of hintBase's object.
    std::optional<std::uintptr_t> adopt(UniqueFd fd, std::uintptr_t hintBase, std::size_t size,
                                        ULONG allocFlags, ULONG grantFlags);
    // A sealed copy of size bytes at address, for memory that cannot be
    // shared as it is. Empty when the bytes cannot be read.
    std::optional<UniqueFd> copyToSealedFile(const void* address, std::size_t size);

private:
    struct Object {
        std::size_t size = 0;  // whole pages
        ULONG allocFlags = 0;
        bool shared = false;
        UniqueFd fd;          // shared objects only
        std::string shmName;  // named objects created here
        std::map<pid_t, ULONG> grants;
        std::vector<ULONG> pages;  // per page: PAG_COMMIT and access bits
    };

    MemoryTable();
    APIRET insertMapping(void** out, std::size_t size, ULONG flags, int fd, bool shared,
                         std::string name);
    std::map<std::uintptr_t, Object>::iterator containing(std::uintptr_t address);
    static int protectionOf(ULONG flags);

    std::mutex mutex_;
    std::map<std::uintptr_t, Object> objects_;
};

// "\SHAREMEM\name" as a POSIX shared memory name; empty when it is not one.
std::string sharedMemoryName(const char* os2Name);

}  // namespace os2::dos

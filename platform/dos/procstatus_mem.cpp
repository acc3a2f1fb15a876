// Memory below 4 GB for the process snapshot, whose records point at each
// other with 32-bit addresses.
#include <os2/bsedos.h>
#include <os2/bseqps.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <map>
#include <mutex>

namespace {

constexpr std::uint64_t kLimit = 1ULL << 32;
constexpr std::uint64_t kFirstHint = 0x10000000;  // above the program's usual low mappings
constexpr std::uint64_t kHintStep = 0x01000000;

// The start is tested first, so the subtraction cannot wrap. A block may end exactly at the limit:
// start 0xFFFFF000 with length 0x1000 passes.
bool below4G(const void* p, size_t len) {
    const auto a = reinterpret_cast<std::uintptr_t>(p);
    return a < kLimit && len <= kLimit - a;
}

void* mapLow(size_t len) {
#ifdef MAP_32BIT
    void* p = ::mmap(nullptr, len, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_32BIT,
                     -1, 0);
    if (p != MAP_FAILED) {
        if (below4G(p, len)) return p;
        ::munmap(p, len);
    }
#endif
    // hints below 4 GB until the kernel takes one
    const std::uint64_t step = len > kHintStep ? len : kHintStep;
    // A hint does not bind the kernel: when the range is taken it maps elsewhere, and that block
    // is given back before the next try. One page gets at most 240 tries, from 0x10000000 up to
    // 0xFF000000.
    for (std::uint64_t hint = kFirstHint; hint + len <= kLimit; hint += step) {
        void* p = ::mmap(reinterpret_cast<void*>(hint), len, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) return nullptr;
        if (below4G(p, len)) return p;
        ::munmap(p, len);
    }
    return nullptr;
}

class LowBlocks {
public:
    // Created on first use and not destroyed, so blocks can still be freed from destructors that
    // run at exit.
    static LowBlocks& instance() {
        static LowBlocks* blocks = new LowBlocks;
        return *blocks;
    }
    APIRET alloc(void** out, ULONG cb) {
        const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
        // The full mapped length, which free later hands to munmap: with 4096-byte pages, 5000
        // becomes (5000 + 4095) / 4096 = 2 pages, 8192 bytes.
        const size_t len = (static_cast<size_t>(cb) + page - 1) / page * page;
        void* p = mapLow(len);
        if (!p) return ERROR_NOT_ENOUGH_MEMORY;
        std::lock_guard lock(mutex_);
        blocks_[p] = len;
        *out = p;
        return NO_ERROR;
    }
    APIRET free(void* p) {
        size_t len = 0;
        {
            std::lock_guard lock(mutex_);
            auto it = blocks_.find(p);
            if (it == blocks_.end()) return ERROR_INVALID_ADDRESS;
            len = it->second;
            // The entry goes before the memory: once unmapped, the address may be handed out
            // again, and a later erase would drop the new block's entry.
            blocks_.erase(it);
        }
        ::munmap(p, len);
        return NO_ERROR;
    }

private:
    std::mutex mutex_;
    std::map<void*, size_t> blocks_;
};

}  // namespace

APIRET DosAllocProcStatusMem(PPVOID ppb, ULONG cb) {
    if (!ppb || cb == 0) return ERROR_INVALID_PARAMETER;
    *ppb = nullptr;
    return LowBlocks::instance().alloc(ppb, cb);
}

APIRET DosFreeProcStatusMem(PVOID pb) {
    if (!pb) return ERROR_INVALID_ADDRESS;
    return LowBlocks::instance().free(pb);
}

// The snapshot buffer's layout: records linked by 32-bit addresses, threads
// after their process, the walks' ends, a buffer too small, and buffers the
// layout cannot take.
#include "dos/snapshot_layout.h"

#include <os2/bsedos.h>
#include <os2/bseqps.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace os2::dos::snapshot {
namespace {

// Covers the special cases: a process without threads or name in the middle, process and thread
// ids above 65535, a module with references and two without, and two shared memory records so that
// a link is followed. The tests below compare against these literal values, so change both
// together.
Snapshot sample() {
    Snapshot s;
    ProcessRec a;
    a.pid = 10;
    a.ppid = 1;
    a.hModule = 1;
    a.name = "prog";
    // The fields are tid, slot, block id, priority, system time, user time and state, as the
    // checks on t[0] show.
    a.threads = {ThreadRec{10, 1, 202, 0x020F, 5, 6, QPS_BLOCKED},
                 ThreadRec{11, 2, 0, 0x0200, 0, 1, QPS_RUNNING}};
    ProcessRec b;  // no threads
    b.pid = 20;
    ProcessRec c;
    c.pid = 4000000;
    c.name = "[kworker/R-kvfree_rcu_reclaim]";
    c.ppid = 20;
    c.threads = {ThreadRec{4000001, 1, 0, 0x0300, 0, 0, 0}};
    s.processes = {a, b, c};
    s.modules = {ModuleRec{1, 1, 4, "/bin/prog", {2, 7}}, ModuleRec{2, 1, 3, "/lib/libc.so.6", {}},
                 ModuleRec{7, 1, 0, "/lib/odd", {}}};
    s.sems = {SemRec{"EM\\MYSEM", 3, 2, 0x12345678, QPS_SEM_POSIX}};
    s.shrMems = {ShrMemRec{"/one", 5, 0x0F, 1}, ShrMemRec{"SYSV0000abcd", 54, 0x17, 2}};
    return s;
}

// Owns a buffer from DosAllocProcStatusMem, because the layout stores 32-bit addresses and
// ordinary heap memory may lie above 4 GB.
class LowBuffer {
public:
    explicit LowBuffer(ULONG cb) : cb_(cb) { EXPECT_EQ(DosAllocProcStatusMem(&p_, cb), NO_ERROR); }
    ~LowBuffer() { DosFreeProcStatusMem(p_); }
    PVOID get() const { return p_; }
    ULONG size() const { return cb_; }

private:
    PVOID p_ = nullptr;
    ULONG cb_;
};

// Steps over the process record and its cThreads thread records. For a process without threads
// pThreads still points right behind its record, so this moves by one record.
PQPSPROCESS next(PQPSPROCESS p) {
    return reinterpret_cast<PQPSPROCESS>(static_cast<PQPSTHREAD>(QPS_ADDR(p->pThreads)) +
                                         p->cThreads);
}

TEST(SnapshotLayout, ProcessesAndTheirThreads) {
    LowBuffer buf(65535);
    ASSERT_EQ(layoutSnapshot(sample(), buf.get(), buf.size()), NO_ERROR);
    auto* h = static_cast<PQPSHEADER>(buf.get());
    auto* a = static_cast<PQPSPROCESS>(QPS_ADDR(h->pProcess));
    ASSERT_EQ(a->ulRecType, (ULONG)QPS_PROCESS);
    EXPECT_EQ(a->pid, 10u);
    EXPECT_EQ(a->hModule, 1u);
    ASSERT_EQ(a->cThreads, 2u);
    auto* t = static_cast<PQPSTHREAD>(QPS_ADDR(a->pThreads));
    EXPECT_EQ(reinterpret_cast<PBYTE>(t), reinterpret_cast<PBYTE>(a) + sizeof(QPSPROCESS));
    EXPECT_EQ(t[0].ulRecType, (ULONG)QPS_THREAD);
    EXPECT_EQ(t[0].tid, 10u);
    EXPECT_EQ(t[0].ulBlockId, 202u);
    EXPECT_EQ(t[0].ulPriority, 0x020Fu);
    EXPECT_EQ(t[0].ulSysTime, 5u);
    EXPECT_EQ(t[0].ulUserTime, 6u);
    EXPECT_EQ(t[0].bState, QPS_BLOCKED);
    EXPECT_EQ(t[1].bState, QPS_RUNNING);

    // a process without threads: the next record follows it directly
    auto* b = next(a);
    EXPECT_EQ(b->pid, 20u);
    EXPECT_EQ(b->cThreads, 0u);
    auto* c = next(b);
    EXPECT_EQ(reinterpret_cast<PBYTE>(c), reinterpret_cast<PBYTE>(b) + sizeof(QPSPROCESS));
    EXPECT_EQ(c->pid, 4000000u);
    EXPECT_EQ(static_cast<PQPSTHREAD>(QPS_ADDR(c->pThreads))->tid, 4000001u);
    // the end is a record of type 3, found by its type
    EXPECT_EQ(next(c)->ulRecType, (ULONG)QPS_END);
    // the command names lie after the list; a process without one has none
    EXPECT_STREQ(static_cast<PCSZ>(QPS_ADDR(a->pName)), "prog");
    EXPECT_EQ(b->pName, 0u);
    EXPECT_STREQ(static_cast<PCSZ>(QPS_ADDR(c->pName)), "[kworker/R-kvfree_rcu_reclaim]");
    // A lower bound only: it counts the three process records and leaves out the threads and the
    // end record.
    EXPECT_GT(c->pName, h->pProcess + 3 * sizeof(QPSPROCESS));

    auto* g = static_cast<PQPSGLOBAL>(QPS_ADDR(h->pGlobal));
    EXPECT_EQ(g->cProcesses, 3u);
    EXPECT_EQ(g->cThreads, 3u);
    EXPECT_EQ(g->cModules, 3u);
}

TEST(SnapshotLayout, ModulesSemaphoresAndSharedMemory) {
    LowBuffer buf(65535);
    ASSERT_EQ(layoutSnapshot(sample(), buf.get(), buf.size()), NO_ERROR);
    auto* h = static_cast<PQPSHEADER>(buf.get());

    std::vector<std::string> names;
    std::vector<std::vector<USHORT>> refs;
    for (auto* m = static_cast<PQPSMODULE>(QPS_ADDR(h->pModule)); m;
         m = static_cast<PQPSMODULE>(QPS_ADDR(m->pNext))) {
        names.push_back(static_cast<const char*>(QPS_ADDR(m->pName)));
        // The handles lie directly behind the module record, so the pair of pointers copies cRefs
        // of them.
        refs.emplace_back(QPS_MODREFS(m), QPS_MODREFS(m) + m->cRefs);
        EXPECT_EQ(m->usType, 1u);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"/bin/prog", "/lib/libc.so.6", "/lib/odd"}));
    EXPECT_EQ(refs, (std::vector<std::vector<USHORT>>{{2, 7}, {}, {}}));

    auto* section = static_cast<PQPSSEMSECTION>(QPS_ADDR(h->pSemSection));
    EXPECT_EQ(section->cSems, 1u);
    auto* sem = reinterpret_cast<PQPSSEM>(section + 1);
    EXPECT_STREQ(QPS_SEMNAME(sem), "EM\\MYSEM");
    EXPECT_EQ(sem->cRequests, 3u);
    EXPECT_EQ(sem->cRefs, 2u);
    EXPECT_EQ(sem->bFlags, QPS_SEM_POSIX);
    EXPECT_EQ(sem->ulIndex, 0x12345678u);
    EXPECT_EQ(sem->pNext, 0u);

    auto* shm = static_cast<PQPSSHRMEM>(QPS_ADDR(h->pShrMem));
    ASSERT_NE(shm, nullptr);
    EXPECT_STREQ(QPS_SHRMEMNAME(shm), "/one");
    shm = static_cast<PQPSSHRMEM>(QPS_ADDR(shm->pNext));
    ASSERT_NE(shm, nullptr);
    EXPECT_STREQ(QPS_SHRMEMNAME(shm), "SYSV0000abcd");
    EXPECT_EQ(shm->ulHandle, 54u);
    EXPECT_EQ(shm->ulSelector, 0x17u);
    EXPECT_EQ(shm->cRefs, 2u);
    EXPECT_EQ(shm->pNext, 0u);
}

// Each walk has its own end: an end record for processes, a record with an empty name for
// semaphores, and a zero address for shared memory and modules.
TEST(SnapshotLayout, AnEmptySnapshotStillEndsEveryWalk) {
    LowBuffer buf(4096);
    ASSERT_EQ(layoutSnapshot(Snapshot{}, buf.get(), buf.size()), NO_ERROR);
    auto* h = static_cast<PQPSHEADER>(buf.get());
    EXPECT_EQ(static_cast<PQPSPROCESS>(QPS_ADDR(h->pProcess))->ulRecType, (ULONG)QPS_END);
    auto* sem =
        reinterpret_cast<PQPSSEM>(static_cast<PQPSSEMSECTION>(QPS_ADDR(h->pSemSection)) + 1);
    EXPECT_EQ(*QPS_SEMNAME(sem), '\0');
    EXPECT_EQ(h->pShrMem, 0u);
    EXPECT_EQ(h->pModule, 0u);
}

TEST(SnapshotLayout, TooSmallABufferIsReportedAndShowsNothing) {
    LowBuffer buf(65535);
    const Snapshot s = sample();
    // the least size that takes it
    ULONG lo = 0, hi = buf.size();
    // Bisection: lo is a size that fails and hi one that works, until they are neighbours and hi
    // is the least that works. The first mid is (0 + 65535) / 2 = 32767. It relies on every size
    // above a working one working too.
    while (lo + 1 < hi) {
        ULONG mid = (lo + hi) / 2;
        (layoutSnapshot(s, buf.get(), mid) == NO_ERROR ? hi : lo) = mid;
    }
    const ULONG needed = hi;
    EXPECT_GT(needed, 24u + 16u + 3 * sizeof(QPSPROCESS));
    // Two sizes below the header's 24 bytes, exactly the header, a little more, and one byte short
    // of enough.
    for (ULONG cb : {ULONG(0), ULONG(10), ULONG(24), ULONG(200), needed - 1}) {
        // Refilled in each round, so that the checks show both what this call cleared and what it
        // did not touch.
        std::memset(buf.get(), 0xAB, buf.size());
        EXPECT_EQ(layoutSnapshot(s, buf.get(), cb), (APIRET)ERROR_BUFFER_OVERFLOW) << cb;
        const auto* bytes = static_cast<const unsigned char*>(buf.get());
        // Only the part of the header that fits may be cleared: 10 bytes when cb is 10, all 24
        // when cb is 200.
        for (ULONG i = 0; i < std::min<ULONG>(cb, 24); ++i)
            EXPECT_EQ(bytes[i], 0) << cb << " at " << i;
        // nothing written past the header
        EXPECT_EQ(bytes[std::max<ULONG>(cb, 24)], 0xAB) << cb;
    }
    EXPECT_EQ(layoutSnapshot(s, buf.get(), needed), NO_ERROR);
}

TEST(SnapshotLayout, BuffersThatCannotTakeIt) {
    LowBuffer buf(4096);
    // never written: the checks come first
    EXPECT_EQ(layoutSnapshot(Snapshot{}, nullptr, 4096), (APIRET)ERROR_INVALID_PARAMETER);
    // Below 4 GB and with room for the 100 bytes, so only the odd address can be the reason to
    // refuse it.
    EXPECT_EQ(layoutSnapshot(Snapshot{}, static_cast<PBYTE>(buf.get()) + 1, 100),
              (APIRET)ERROR_INVALID_PARAMETER);
    EXPECT_EQ(layoutSnapshot(Snapshot{}, reinterpret_cast<void*>(std::uintptr_t(1) << 33), 4096),
              (APIRET)ERROR_INVALID_ADDRESS);
    // The start fits into 32 bits, but the end does not: 0xFFFFF000 + 0x2000 = 0x100001000.
    EXPECT_EQ(
        layoutSnapshot(Snapshot{}, reinterpret_cast<void*>(std::uintptr_t(0xFFFFF000)), 0x2000),
        (APIRET)ERROR_INVALID_ADDRESS);
    // Here the end is exactly 0x100000000, and the last byte at 0xFFFFFFFF still has a 32-bit
    // address. Only the check is called, because layoutSnapshot would write to memory the test
    // does not own.
    EXPECT_EQ(checkSnapshotBuffer(reinterpret_cast<void*>(std::uintptr_t(0xFFFFF000)), 0x1000),
              NO_ERROR);
}

TEST(SnapshotMemory, BelowFourGigabytesZeroFilledAndFreed) {
    std::vector<PVOID> blocks;
    for (ULONG cb : {ULONG(1), ULONG(65535), ULONG(1) << 20, ULONG(8) << 20}) {
        PVOID p = nullptr;
        ASSERT_EQ(DosAllocProcStatusMem(&p, cb), NO_ERROR) << cb;
        const auto a = reinterpret_cast<std::uintptr_t>(p);
        EXPECT_LT(a + cb, std::uintptr_t(1) << 32) << cb;
        EXPECT_EQ(a % 4096, 0u);
        const auto* bytes = static_cast<const unsigned char*>(p);
        EXPECT_EQ(bytes[0], 0);
        EXPECT_EQ(bytes[cb - 1], 0);
        // Freed only after all are made, so the blocks exist side by side and none reuses
        // another's place.
        blocks.push_back(p);
    }
    for (PVOID p : blocks) EXPECT_EQ(DosFreeProcStatusMem(p), NO_ERROR);
    // A second free must be reported as an error. The address serves only as a number here and is
    // not read.
    EXPECT_EQ(DosFreeProcStatusMem(blocks[0]), (APIRET)ERROR_INVALID_ADDRESS);
    PVOID p = nullptr;
    EXPECT_EQ(DosAllocProcStatusMem(&p, 0), (APIRET)ERROR_INVALID_PARAMETER);
    EXPECT_EQ(DosAllocProcStatusMem(nullptr, 10), (APIRET)ERROR_INVALID_PARAMETER);
}

}  // namespace
}  // namespace os2::dos::snapshot

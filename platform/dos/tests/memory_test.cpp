/*
 * Exercises the Dos memory calls as a caller sees them: private blocks, committing and
 * decommitting pages, and shared blocks that are given, got or found by name. The single-process
 * tests compare return codes, page states and bytes. The last two tests start a peer that owns a
 * queue, give it a block, pass the block's address through the queue and look at the text
 * afterwards. That path has a fixed order: the peer's ready line, the open that yields its PID,
 * the gift, then the queue write.
 */
#include <os2/os2.h>

#include "queue_dir.h"
#include "subprocess.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>

using os2::test::QueueDirTest;
using os2::test::Subprocess;

namespace {

// The mapping line of /proc/self/maps that holds p.
std::string mappingOf(const void* p) {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    auto address = reinterpret_cast<std::uintptr_t>(p);
    while (std::getline(maps, line)) {
        unsigned long long lo = 0, hi = 0;
        // The range is half open: for 1000-3000 the address 0x2fff matches, while 0x3000 belongs
        // to whatever mapping follows.
        if (std::sscanf(line.c_str(), "%llx-%llx", &lo, &hi) == 2 && address >= lo && address < hi)
            return line;
    }
    // With no match the result is empty, so a caller's search for a permission or name fails
    // instead of hitting a wrong line.
    return {};
}

}  // namespace

TEST(Memory, AllocationValidatesItsArguments) {
    PVOID p = nullptr;
    struct Case {
        ULONG cb;
        ULONG flags;
        APIRET rc;
    };
    // Each failing row has a single defect: size 0, no access flag, or a bit outside the accepted
    // set. The last row shows that a size of 1 and a missing PAG_COMMIT are both fine.
    const Case cases[] = {
        {0, PAG_COMMIT | PAG_READ, ERROR_INVALID_PARAMETER},
        {4096, PAG_COMMIT, ERROR_INVALID_PARAMETER},  // no access
        {4096, PAG_COMMIT | PAG_READ | 0x80000000u, ERROR_INVALID_PARAMETER},
        {4096, PAG_COMMIT | PAG_READ | PAG_WRITE, NO_ERROR},
        {1, PAG_READ, NO_ERROR},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DosAllocMem(&p, c.cb, c.flags), c.rc) << c.cb << " " << c.flags;
        // Only a row that succeeds owns a block. After a failure p may still hold the address of
        // an earlier one.
        if (c.rc == NO_ERROR) {
            EXPECT_EQ(DosFreeMem(p), NO_ERROR);
        }
    }
    EXPECT_EQ(DosAllocMem(nullptr, 10, PAG_COMMIT | PAG_READ), ERROR_INVALID_PARAMETER);
}

TEST(Memory, CommittedMemoryIsZeroedAndWritable) {
    PVOID p = nullptr;
    ASSERT_EQ(DosAllocMem(&p, 65536, PAG_COMMIT | PAG_READ | PAG_WRITE), NO_ERROR);
    auto* bytes = static_cast<unsigned char*>(p);
    // One byte in each of the 16 pages (65536 / 4096) is read. This has to come before the memset,
    // which overwrites the zeros.
    for (int i = 0; i < 65536; i += 4096) EXPECT_EQ(bytes[i], 0);
    std::memset(p, 0xAB, 65536);
    EXPECT_EQ(bytes[65535], 0xAB);
    // The size is input as well as output: it goes in as the length to look at and comes back as
    // the length found. A huge limit therefore lets the block's own end decide.
    ULONG cb = 0xFFFFFFFF, flags = 0;
    ASSERT_EQ(DosQueryMem(p, &cb, &flags), NO_ERROR);
    EXPECT_EQ(cb, 65536u);
    // The mask ignores other bits the query may report. PAG_BASE is expected because p is the
    // start of the allocation.
    EXPECT_EQ(flags & (PAG_COMMIT | PAG_READ | PAG_WRITE | PAG_BASE),
              PAG_COMMIT | PAG_READ | PAG_WRITE | PAG_BASE);
    EXPECT_EQ(DosFreeMem(p), NO_ERROR);
    // The address is only passed back here, never read, since its pages are gone after the first
    // free.
    EXPECT_EQ(DosFreeMem(p), ERROR_INVALID_ADDRESS);
}

TEST(Memory, ReservedPagesAreCommittedOnRequest) {
    PVOID p = nullptr;
    // Without PAG_COMMIT the three pages are only reserved, and touching them before DosSetMem
    // commits them would fault.
    ASSERT_EQ(DosAllocMem(&p, 3 * 4096, PAG_READ | PAG_WRITE), NO_ERROR);
    ULONG cb = 3 * 4096, flags = 0;
    ASSERT_EQ(DosQueryMem(p, &cb, &flags), NO_ERROR);
    EXPECT_EQ(flags & PAG_COMMIT, 0u);
    char* second = static_cast<char*>(p) + 4096;
    // PAG_DEFAULT takes the access named at allocation, here read and write, which the store into
    // second[0] relies on.
    ASSERT_EQ(DosSetMem(second, 4096, PAG_COMMIT | PAG_DEFAULT), NO_ERROR);
    second[0] = 'x';
    // The earlier query wrote its answer into cb, so the limit has to be set again.
    cb = 3 * 4096;
    ASSERT_EQ(DosQueryMem(second, &cb, &flags), NO_ERROR);
    // Three pages were asked for, but the run of equal pages starting at the second one ends where
    // the third is still only reserved: 4096, not 8192.
    EXPECT_EQ(cb, 4096u);
    EXPECT_NE(flags & PAG_COMMIT, 0u);
    EXPECT_EQ(DosSetMem(second, 4096, PAG_DECOMMIT), NO_ERROR);
    // An access change without PAG_COMMIT needs a committed page, so this depends on the decommit
    // just before it.
    EXPECT_EQ(DosSetMem(second, 4096, PAG_READ), ERROR_ACCESS_DENIED);  // not committed
    EXPECT_EQ(DosFreeMem(p), NO_ERROR);
}

TEST(Memory, TiledMemoryIsReachableBy32BitAddresses) {
    PVOID p = nullptr;
    ASSERT_EQ(DosAllocMem(&p, 4096, PAG_COMMIT | PAG_READ | PAG_WRITE | OBJ_TILE), NO_ERROR);
    // The bound is 2^32, so the whole address fits in 32 bits.
    EXPECT_LT(reinterpret_cast<std::uintptr_t>(p), 0x100000000ull);
    EXPECT_EQ(DosFreeMem(p), NO_ERROR);
}

TEST(SharedMemory, UnnamedBlocksMustBeGiveableOrGettable) {
    PVOID p = nullptr;
    // With no name and neither flag, no other process could ever reach the block.
    EXPECT_EQ(DosAllocSharedMem(&p, nullptr, 100, PAG_COMMIT | PAG_WRITE), ERROR_INVALID_PARAMETER);
    ASSERT_EQ(DosAllocSharedMem(&p, nullptr, 100, PAG_COMMIT | PAG_WRITE | OBJ_GIVEABLE), NO_ERROR);
    // Really shared memory, not private pages.
    std::string line = mappingOf(p);
    // The s marks a shared mapping, where private pages show p. The r appears although only
    // PAG_WRITE was asked for, so write access brings read access with it.
    EXPECT_NE(line.find(" rw-s "), std::string::npos) << line;
    EXPECT_NE(line.find("memfd:korvex-shared"), std::string::npos) << line;
    EXPECT_EQ(DosFreeMem(p), NO_ERROR);
}

TEST(SharedMemory, GivingChecksTheBlockAndTheProcess) {
    PVOID giveable = nullptr, gettable = nullptr, priv = nullptr;
    ASSERT_EQ(DosAllocSharedMem(&giveable, nullptr, 64, PAG_COMMIT | PAG_WRITE | OBJ_GIVEABLE),
              NO_ERROR);
    ASSERT_EQ(DosAllocSharedMem(&gettable, nullptr, 64, PAG_COMMIT | PAG_WRITE | OBJ_GETTABLE),
              NO_ERROR);
    ASSERT_EQ(DosAllocMem(&priv, 64, PAG_COMMIT | PAG_WRITE), NO_ERROR);
    // The parent is a process that surely has a valid PID, which saves starting a peer just for
    // the return codes.
    PID parent = static_cast<PID>(getppid());
    EXPECT_EQ(DosGiveSharedMem(giveable, parent, PAG_READ), NO_ERROR);
    EXPECT_EQ(DosGiveSharedMem(giveable, parent, 0), ERROR_INVALID_PARAMETER);
    // The two flags are separate rights: a gettable block cannot be given, and a private one
    // cannot be given either.
    EXPECT_EQ(DosGiveSharedMem(gettable, parent, PAG_READ), ERROR_ACCESS_DENIED);
    EXPECT_EQ(DosGiveSharedMem(priv, parent, PAG_READ), ERROR_ACCESS_DENIED);
    // A gift takes the block's base address; 8 bytes further in is refused although it lies in the
    // same block.
    EXPECT_EQ(DosGiveSharedMem(static_cast<char*>(giveable) + 8, parent, PAG_READ),
              ERROR_INVALID_ADDRESS);
    // This is far above the largest PID Linux hands out, so no process can have it.
    EXPECT_EQ(DosGiveSharedMem(giveable, 0x7FFFFFF0u, PAG_READ), ERROR_INVALID_PROCID);
    EXPECT_EQ(DosGetSharedMem(gettable, PAG_READ), NO_ERROR);
    DosFreeMem(giveable);
    DosFreeMem(gettable);
    DosFreeMem(priv);
}

TEST(SharedMemory, NamedBlocksAreFoundByName) {
    PVOID p = nullptr, q = nullptr;
    ASSERT_EQ(
        DosAllocSharedMem(&p, "\\SHAREMEM\\KORVEX.TEST", 100, PAG_COMMIT | PAG_READ | PAG_WRITE),
        NO_ERROR);
    std::strcpy(static_cast<char*>(p), "named");
    // Names ignore case, so the lower-case spelling collides with the block that already exists.
    EXPECT_EQ(DosAllocSharedMem(&q, "\\sharemem\\korvex.test", 100, PAG_COMMIT | PAG_WRITE),
              ERROR_ALREADY_EXISTS);
    // Getting the block in the process that made it yields a second address for the same memory.
    // Each address needs its own free, and the name is gone after both.
    ASSERT_EQ(DosGetNamedSharedMem(&q, "\\SHAREMEM\\korvex.TEST", PAG_READ), NO_ERROR);
    EXPECT_NE(p, q);
    EXPECT_STREQ(static_cast<const char*>(q), "named");
    EXPECT_EQ(DosGetNamedSharedMem(&q, "NOPREFIX", PAG_READ), ERROR_INVALID_NAME);
    EXPECT_EQ(DosFreeMem(q), NO_ERROR);
    EXPECT_EQ(DosFreeMem(p), NO_ERROR);
    EXPECT_EQ(DosGetNamedSharedMem(&q, "\\SHAREMEM\\KORVEX.TEST", PAG_READ), ERROR_FILE_NOT_FOUND);
}

using SharedMemoryAcrossProcesses = QueueDirTest;

// The other process writes into the block it was given; this one sees it.
TEST_F(SharedMemoryAcrossProcesses, AGivenWritableBlockIsTheSameMemory) {
    Subprocess owner({QUEUE_PEER_PATH, "serve", "\\QUEUES\\SHARE", "1", "pong"});
    // A missing line becomes an empty string, so a peer that failed to start ends the test here.
    ASSERT_EQ(owner.readLine().value_or(""), "ready");
    PID pid = 0;
    HQUEUE hq = 0;
    ASSERT_EQ(DosOpenQueue(&pid, &hq, "\\QUEUES\\SHARE"), NO_ERROR);
    PVOID block = nullptr;
    ASSERT_EQ(DosAllocSharedMem(&block, nullptr, 16, PAG_COMMIT | PAG_WRITE | OBJ_GIVEABLE),
              NO_ERROR);
    std::strcpy(static_cast<char*>(block), "ping");
    // The queue element carries an address, not the bytes, so the peer must hold the block before
    // it receives the element.
    ASSERT_EQ(DosGiveSharedMem(block, pid, PAG_READ | PAG_WRITE), NO_ERROR);
    ASSERT_EQ(DosWriteQueue(hq, 5, 5, block, 0), NO_ERROR);
    // The length 5 is "ping" with its terminating null. Reading the peer's line first also means
    // its answer is already in the block when the next check looks.
    EXPECT_NE(owner.readLine().value_or("").find(" 5 5 ping"), std::string::npos);
    EXPECT_STREQ(static_cast<const char*>(block), "pong");
    EXPECT_EQ(owner.wait(), 0);
    DosFreeMem(block);
    DosCloseQueue(hq);
}

TEST_F(SharedMemoryAcrossProcesses, AReadOnlyGiftCannotBeWrittenByTheReceiver) {
    Subprocess owner({QUEUE_PEER_PATH, "serve", "\\QUEUES\\SHARE", "1", "pong"});
    ASSERT_EQ(owner.readLine().value_or(""), "ready");
    PID pid = 0;
    HQUEUE hq = 0;
    ASSERT_EQ(DosOpenQueue(&pid, &hq, "\\QUEUES\\SHARE"), NO_ERROR);
    PVOID block = nullptr;
    ASSERT_EQ(DosAllocSharedMem(&block, nullptr, 16, PAG_COMMIT | PAG_WRITE | OBJ_GIVEABLE),
              NO_ERROR);
    std::strcpy(static_cast<char*>(block), "ping");
    ASSERT_EQ(DosGiveSharedMem(block, pid, PAG_READ), NO_ERROR);
    ASSERT_EQ(DosWriteQueue(hq, 5, 5, block, 0), NO_ERROR);
    EXPECT_NE(owner.readLine().value_or("").find(" 5 5 ping"), std::string::npos);
    // The peer was started with the same "pong" argument as in the test above, but the gift lacks
    // PAG_WRITE, so the text stays. Its exit code is still 0.
    EXPECT_STREQ(static_cast<const char*>(block), "ping");
    EXPECT_EQ(owner.wait(), 0);
    DosFreeMem(block);
    DosCloseQueue(hq);
}

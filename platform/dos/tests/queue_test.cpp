/*
 * Exercises the queue calls from both ends: inside one process, against a child process that runs
 * the peer program, and over a raw socket that speaks the wire format. Every test gets a fresh
 * directory for the queue sockets, so tests can share one queue name without meeting each other's
 * queues. A serving peer prints "ready" once its queue exists, and a test has to read that line
 * before it opens the queue; the lines after it tell what the peer read. Where the test itself
 * owns the queue, elements come back through readOne or, if they arrive over a raw connection,
 * readSoon.
 */
#include <os2/os2.h>

#include "dos/name_codec.h"
#include "dos/queue_wire.h"
#include "queue_dir.h"
#include "subprocess.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <thread>

using os2::test::QueueDirTest;
using os2::test::Subprocess;

namespace {

// connectRaw names the same queue without its prefix, as "PRINTF32", so the two spellings have to
// change together.
constexpr const char* kTrace = "\\QUEUES\\PRINTF32";

std::string peer() { return QUEUE_PEER_PATH; }

struct Received {
    REQUESTDATA request{};
    ULONG length = 0;
    PVOID data = nullptr;
    BYTE priority = 0;
};

// The element argument is 0, which takes the next element in the queue's own order rather than a
// particular one. With the default wait the call blocks until something arrives or the queue is
// closed.
APIRET readOne(HQUEUE hq, Received& r, ULONG wait = DCWW_WAIT) {
    return DosReadQueue(hq, &r.request, &r.length, &r.data, 0, wait, &r.priority, 0);
}

// An element within a few seconds, so that a lost one fails instead of hanging.
APIRET readSoon(HQUEUE hq, Received& r) {
    // Starts as "empty" so that the loop polls at least once.
    APIRET rc = ERROR_QUE_EMPTY;
    // 500 tries with 10 ms of sleep between them give about five seconds. Any other result, an
    // error as well as an element, ends the loop at once and is returned.
    for (int i = 0; i < 500 && rc == ERROR_QUE_EMPTY; ++i) {
        rc = readOne(hq, r, DCWW_NOWAIT);
        if (rc == ERROR_QUE_EMPTY) DosSleep(10);
    }
    return rc;
}

// A connection of our own to a queue's socket, speaking the wire directly;
// invalid when the owner's backlog is full.
os2::dos::UniqueFd connectRaw(const std::string& dir) {
    auto path = os2::dos::queueSocketPath(dir, "PRINTF32");
    // Non-blocking, so that a full backlog makes connect fail at once instead of holding up the
    // test. SOCK_SEQPACKET keeps message boundaries: one send is one wire message.
    os2::dos::UniqueFd fd(socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strcpy(addr.sun_path, path.value_or("").c_str());
    if (!fd || connect(fd.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return {};
    return fd;
}

// Sets only the kind and the request number; a test that sends a block fills in the block's fields
// itself.
os2::dos::WireMessage elementMessage(ULONG request) {
    os2::dos::WireMessage m;
    m.kind = os2::dos::WireKind::Element;
    m.request = request;
    return m;
}

// The processor time a process has used so far.
std::chrono::milliseconds cpuTime(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), {});
    // The second field is the command name in parentheses and may itself hold spaces or a ')', so
    // the split is made at the last one. Adding 2 steps over the parenthesis and the space to
    // field 3.
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string skipped;
    for (int field = 3; field < 14; ++field) fields >> skipped;  // up to utime, field 14
    unsigned long long user = 0, system = 0;
    fields >> user >> system;
    // Clock ticks become milliseconds, multiplied before the division so that fractions of a
    // second survive: at 100 ticks a second, 7 ticks give 70 ms.
    return std::chrono::milliseconds((user + system) * 1000 /
                                     static_cast<unsigned long long>(sysconf(_SC_CLK_TCK)));
}

}  // namespace

using QueueTest = QueueDirTest;

TEST_F(QueueTest, OpeningAMissingQueueFailsWithNameNotExist) {
    PID owner = 77;
    HQUEUE hq = 0;
    EXPECT_EQ(DosOpenQueue(&owner, &hq, kTrace), ERROR_QUE_NAME_NOT_EXIST);
    // Checks the number behind the constant: a changed definition would pass the line above but
    // fail here.
    EXPECT_EQ(DosOpenQueue(&owner, &hq, kTrace), 343u);
}

TEST_F(QueueTest, NamesMustCarryTheQueuesPrefix) {
    PID owner = 0;
    HQUEUE hq = 0;
    // In turn: no prefix at all, the prefix with no name after it, another prefix, an empty
    // string, and the prefix without its leading backslash.
    for (const char* bad : {"PRINTF32", "\\QUEUES\\", "\\PIPE\\X", "", "QUEUES\\X"})
        EXPECT_EQ(DosCreateQueue(&hq, QUE_FIFO, bad), ERROR_QUE_INVALID_NAME) << bad;
    EXPECT_EQ(DosOpenQueue(&owner, &hq, nullptr), ERROR_QUE_INVALID_NAME);
}

TEST_F(QueueTest, EncodedNamesCannotLeaveTheDirectory) {
    // The encoded name becomes part of a file path, so a separator or a dot in it could lead to a
    // place outside the queue directory.
    for (const char* name : {"../../etc/passwd", "A/B", "..", ".", "X\\Y"}) {
        std::string encoded = os2::dos::encodeName(name, 100);
        EXPECT_EQ(encoded.find('/'), std::string::npos) << name;
        EXPECT_EQ(encoded.find('.'), std::string::npos) << name;
    }
    // A plain name passes through unchanged.
    EXPECT_EQ(os2::dos::encodeName("PRINTF32", 100), "PRINTF32");
    std::string longName(300, 'A');
    EXPECT_LE(os2::dos::encodeName(longName, 60).size(), 60u);
    // The two names agree in their first 300 characters, so cutting them at 60 would make them
    // equal and let two queues share one socket. The encoding has to keep them apart within the
    // limit.
    EXPECT_NE(os2::dos::encodeName(longName, 60), os2::dos::encodeName(longName + "B", 60));
}

TEST_F(QueueTest, QueueNamesIgnoreCase) {
    HQUEUE owner = 0, opened = 0;
    PID pid = 0;
    // Both the prefix and the name differ in case from the ones used to open the queue.
    ASSERT_EQ(DosCreateQueue(&owner, QUE_FIFO, "\\queues\\Mixed"), NO_ERROR);
    EXPECT_EQ(DosOpenQueue(&pid, &opened, "\\QUEUES\\MIXED"), NO_ERROR);
    // Opening a queue of one's own process reports that process as the owner.
    EXPECT_EQ(pid, static_cast<PID>(getpid()));
    EXPECT_EQ(DosCloseQueue(opened), NO_ERROR);
    EXPECT_EQ(DosCloseQueue(owner), NO_ERROR);
}

TEST_F(QueueTest, SecondCreateOfANameIsADuplicate) {
    HQUEUE a = 0, b = 0;
    ASSERT_EQ(DosCreateQueue(&a, QUE_FIFO, kTrace), NO_ERROR);
    EXPECT_EQ(DosCreateQueue(&b, QUE_FIFO, kTrace), ERROR_QUE_DUPLICATE);
    DosCloseQueue(a);
    // Closing the owner's handle frees the name, so the same create now succeeds.
    EXPECT_EQ(DosCreateQueue(&b, QUE_FIFO, kTrace), NO_ERROR);
    DosCloseQueue(b);
}

TEST_F(QueueTest, TheSocketDirectoryIsPrivate) {
    HQUEUE hq = 0;
    ASSERT_EQ(DosCreateQueue(&hq, QUE_FIFO, kTrace), NO_ERROR);
    struct stat st {};
    ASSERT_EQ(stat(dir_.c_str(), &st), 0);
    // The mask 077 picks the permission bits of group and others; none may be set after the queue
    // has been created.
    EXPECT_EQ(st.st_mode & 077, 0u);
    DosCloseQueue(hq);
    // The socket goes with the queue.
    EXPECT_TRUE(std::filesystem::is_empty(dir_));
}

TEST_F(QueueTest, AnUnsafeDirectoryIsRefused) {
    // Mode 0755 lets other users list and enter the directory. Creating a queue there is denied,
    // while opening one reports it as not existing.
    ASSERT_EQ(chmod(dir_.c_str(), 0755), 0);
    HQUEUE hq = 0;
    PID pid = 0;
    EXPECT_EQ(DosCreateQueue(&hq, QUE_FIFO, kTrace), ERROR_ACCESS_DENIED);
    EXPECT_EQ(DosOpenQueue(&pid, &hq, kTrace), ERROR_QUE_NAME_NOT_EXIST);
}

TEST_F(QueueTest, AStaleSocketOfADeadOwnerIsReplaced) {
    auto path = os2::dos::queueSocketPath(dir_, "PRINTF32");
    ASSERT_TRUE(path);
    {
        // A bound socket nobody listens on any more.
        int fd = socket(AF_UNIX, SOCK_SEQPACKET, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strcpy(addr.sun_path, path->c_str());
        // bind creates the socket file and close does not remove it, so the path stays behind as
        // it does when an owner dies without closing its queue.
        ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        close(fd);
    }
    PID pid = 0;
    HQUEUE hq = 0;
    // The file alone must not count as a queue: nobody answers on it, so the open fails as for a
    // missing name.
    EXPECT_EQ(DosOpenQueue(&pid, &hq, kTrace), ERROR_QUE_NAME_NOT_EXIST);
    // The create has to clear the leftover file away, as bind fails on a path that exists, and
    // must not take it for a live duplicate.
    ASSERT_EQ(DosCreateQueue(&hq, QUE_FIFO, kTrace), NO_ERROR);
    DosCloseQueue(hq);
}

TEST_F(QueueTest, OrderOfElementsFollowsTheQueueKind) {
    struct Case {
        ULONG kind;
        std::vector<ULONG> priorities;
        std::vector<ULONG> expectedRequests;
    };
    // Requests are numbered from 1 in the order of writing. In the priority case element 2 has
    // priority 15 and comes first; elements 1 and 3 tie at priority 1 and keep their order, which
    // gives 2, 1, 3.
    const Case cases[] = {
        {QUE_FIFO, {0, 0, 0}, {1, 2, 3}},
        {QUE_LIFO, {0, 0, 0}, {3, 2, 1}},
        {QUE_PRIORITY, {1, 15, 1}, {2, 1, 3}},
    };
    for (const Case& c : cases) {
        HQUEUE hq = 0;
        ASSERT_EQ(DosCreateQueue(&hq, c.kind, "\\QUEUES\\ORDER"), NO_ERROR);
        for (ULONG i = 0; i < c.priorities.size(); ++i)
            ASSERT_EQ(DosWriteQueue(hq, i + 1, 0, nullptr, c.priorities[i]), NO_ERROR);
        ULONG count = 0;
        EXPECT_EQ(DosQueryQueue(hq, &count), NO_ERROR);
        EXPECT_EQ(count, 3u);
        for (ULONG expected : c.expectedRequests) {
            Received r;
            ASSERT_EQ(readOne(hq, r), NO_ERROR);
            EXPECT_EQ(r.request.ulData, expected) << "kind " << c.kind;
        }
        // The queue is drained by now. Without DCWW_NOWAIT this read would block for good.
        Received r;
        EXPECT_EQ(readOne(hq, r, DCWW_NOWAIT), ERROR_QUE_EMPTY);
        DosCloseQueue(hq);
    }
}

TEST_F(QueueTest, PriorityAboveFifteenIsRefusedOnPriorityQueues) {
    HQUEUE hq = 0;
    ASSERT_EQ(DosCreateQueue(&hq, QUE_PRIORITY, kTrace), NO_ERROR);
    // 16 is the first value above the allowed range of 0 to 15.
    EXPECT_EQ(DosWriteQueue(hq, 0, 0, nullptr, 16), ERROR_QUE_INVALID_PRIORITY);
    DosCloseQueue(hq);
}

TEST_F(QueueTest, WithinTheProcessThePointerArrivesUnchanged) {
    HQUEUE hq = 0, opened = 0;
    PID owner = 0;
    ASSERT_EQ(DosCreateQueue(&hq, QUE_FIFO, kTrace), NO_ERROR);
    ASSERT_EQ(DosOpenQueue(&owner, &opened, kTrace), NO_ERROR);
    EXPECT_EQ(owner, static_cast<PID>(getpid()));
    char text[] = "bell\a";
    // The length travels as an unsigned number, so -6 is sent as 4294967290 and has to come back
    // with the same bits.
    ASSERT_EQ(DosWriteQueue(opened, 1234, static_cast<ULONG>(-6), text, 0), NO_ERROR);
    Received r;
    ASSERT_EQ(readOne(hq, r), NO_ERROR);
    // Compares addresses, not contents. The text is an array on the stack, so an element within
    // one process must be passed as the bare pointer, with no copy or mapping.
    EXPECT_EQ(r.data, text);
    EXPECT_EQ(static_cast<LONG>(r.length), -6);
    EXPECT_EQ(r.request.ulData, 1234u);
    EXPECT_EQ(r.request.pid, static_cast<PID>(getpid()));
    DosCloseQueue(opened);
    DosCloseQueue(hq);
}

TEST_F(QueueTest, OnlyTheOwnerReadsAndPurges) {
    Subprocess owner({peer(), "serve", kTrace, "1"});
    ASSERT_EQ(owner.readLine().value_or(""), "ready");
    PID pid = 0;
    HQUEUE hq = 0;
    ASSERT_EQ(DosOpenQueue(&pid, &hq, kTrace), NO_ERROR);
    EXPECT_EQ(pid, static_cast<PID>(owner.pid()));
    Received r;
    // A handle from DosOpenQueue in another process can write and query, but reading and purging
    // belong to the process that created the queue.
    EXPECT_EQ(readOne(hq, r, DCWW_NOWAIT), ERROR_QUE_PROC_NOT_OWNED);
    EXPECT_EQ(DosPurgeQueue(hq), ERROR_QUE_PROC_NOT_OWNED);
    ULONG count = 99;
    EXPECT_EQ(DosQueryQueue(hq, &count), NO_ERROR);
    EXPECT_EQ(count, 0u);
    // The peer serves exactly one element; this one ends its loop, so it exits with 0 and the wait
    // below returns.
    ASSERT_EQ(DosWriteQueue(hq, 1, 0, nullptr, 0), NO_ERROR);
    EXPECT_TRUE(owner.readLine());
    EXPECT_EQ(owner.wait(), 0);
    DosCloseQueue(hq);
}

// The trace's way: a giveable block, given to the viewer, a negative length.
TEST_F(QueueTest, ALineReachesAnOwnerInAnotherProcessWithItsNegativeLength) {
    Subprocess owner({peer(), "serve", kTrace, "2"});
    ASSERT_EQ(owner.readLine().value_or(""), "ready");
    PID pid = 0;
    HQUEUE hq = 0;
    ASSERT_EQ(DosOpenQueue(&pid, &hq, kTrace), NO_ERROR);
    const char* lines[] = {"a    b", "ring\a"};
    // Both lengths count the closing zero: "a    b" has 6 characters and gives 7, "ring\a" has 5
    // and gives 6, sent negated.
    LONG lengths[] = {7, -6};
    for (int i = 0; i < 2; ++i) {
        PVOID block = nullptr;
        ASSERT_EQ(DosAllocSharedMem(&block, nullptr, 8, PAG_COMMIT | PAG_WRITE | OBJ_GIVEABLE),
                  NO_ERROR);
        std::strcpy(static_cast<char*>(block), lines[i]);
        // The block is given to the pid that DosOpenQueue returned, so the open has to come first.
        ASSERT_EQ(DosGiveSharedMem(block, pid, PAG_READ), NO_ERROR);
        ASSERT_EQ(DosWriteQueue(hq, 1000 + i, static_cast<ULONG>(lengths[i]), block, 0), NO_ERROR);
        // The writer drops its block right after the write, perhaps before the owner has read it.
        // The owner's access must not depend on the writer keeping it.
        ASSERT_EQ(DosFreeMem(block), NO_ERROR);
    }
    std::ostringstream first, second;
    first << getpid() << " 1000 7 a    b";
    second << getpid() << " 1001 -6 ring\a";
    EXPECT_EQ(owner.readLine().value_or(""), first.str());
    EXPECT_EQ(owner.readLine().value_or(""), second.str());
    EXPECT_EQ(owner.wait(), 0);
    DosCloseQueue(hq);
}

TEST_F(QueueTest, AnElementFromAnotherProcessIsReadHere) {
    HQUEUE hq = 0;
    ASSERT_EQ(DosCreateQueue(&hq, QUE_FIFO, kTrace), NO_ERROR);
    // In "private" mode the writer uses DosAllocMem and gives the block to nobody, yet its text
    // has to arrive here all the same.
    for (const char* mode : {"give", "private"}) {
        Subprocess writer({peer(), "write", kTrace, "42", "-12", "hello\athere", mode});
        // The writer has exited before the first read, so the element and its block have to
        // outlive the process that sent them.
        EXPECT_EQ(writer.wait(), 0) << mode;
        EXPECT_EQ(writer.readLine().value_or(""), "owner " + std::to_string(getpid()));
        Received r;
        ASSERT_EQ(readOne(hq, r), NO_ERROR);
        EXPECT_EQ(r.request.pid, static_cast<PID>(writer.pid()));
        EXPECT_EQ(r.request.ulData, 42u);
        EXPECT_EQ(static_cast<LONG>(r.length), -12);
        ASSERT_NE(r.data, nullptr);
        EXPECT_STREQ(static_cast<const char*>(r.data), "hello\athere") << mode;
        // The block received from another process belongs to the reader, who frees it.
        EXPECT_EQ(DosFreeMem(r.data), NO_ERROR);
    }
    DosCloseQueue(hq);
}

TEST_F(QueueTest, OpeningAgainAfterTheOwnerRestartedReconnects) {
    PID pid = 0;
    HQUEUE hq = 0;
    {
        Subprocess owner({peer(), "serve", kTrace, "1"});
        ASSERT_EQ(owner.readLine().value_or(""), "ready");
        ASSERT_EQ(DosOpenQueue(&pid, &hq, kTrace), NO_ERROR);
        ASSERT_EQ(DosWriteQueue(hq, 1, 0, nullptr, 0), NO_ERROR);
        EXPECT_TRUE(owner.readLine());
        // Waiting for the exit makes sure that the first owner is gone before the name is opened
        // again.
        EXPECT_EQ(owner.wait(), 0);
    }
    HQUEUE again = 0;
    // hq is still open and refers to the dead owner. The open must notice that this owner is gone
    // and not hand out the old connection.
    EXPECT_EQ(DosOpenQueue(&pid, &again, kTrace), ERROR_QUE_NAME_NOT_EXIST);
    Subprocess owner({peer(), "serve", kTrace, "1"});
    ASSERT_EQ(owner.readLine().value_or(""), "ready");
    ASSERT_EQ(DosOpenQueue(&pid, &again, kTrace), NO_ERROR);
    EXPECT_EQ(pid, static_cast<PID>(owner.pid()));
    ASSERT_EQ(DosWriteQueue(again, 7, 0, nullptr, 0), NO_ERROR);
    // The peer prints pid, request, length and text, and "(null)" for an element without data.
    // Searching for the tail leaves the pid out of the comparison.
    EXPECT_NE(owner.readLine().value_or("").find(" 7 0 (null)"), std::string::npos);
    EXPECT_EQ(owner.wait(), 0);
}

TEST_F(QueueTest, ClosingTheQueueWakesAWaitingReader) {
    HQUEUE hq = 0;
    ASSERT_EQ(DosCreateQueue(&hq, QUE_FIFO, kTrace), NO_ERROR);
    APIRET rc = NO_ERROR;
    std::thread reader([&] {
        Received r;
        rc = readOne(hq, r);
    });
    // Gives the reader time to block inside DosReadQueue; otherwise the close would come first and
    // wake nobody.
    DosSleep(50);
    DosCloseQueue(hq);
    // The join orders the reader's write to rc before the check below.
    reader.join();
    EXPECT_EQ(rc, ERROR_QUE_INVALID_HANDLE);
}

// Each connection joins the owner's poll set as it is accepted, while the
// earlier ones keep writing.
TEST_F(QueueTest, EveryWriterIsServedWhileOthersConnect) {
    HQUEUE hq = 0;
    ASSERT_EQ(DosCreateQueue(&hq, QUE_FIFO, kTrace), NO_ERROR);
    constexpr ULONG kWriters = 9;
    std::vector<os2::dos::UniqueFd> writers;
    std::set<ULONG> expected, received;
    // Round i adds one connection and then every connection so far sends once, 45 elements over
    // nine rounds. The request 100 * i + w is unique because w stays below 100: round 2 sends 200,
    // 201 and 202.
    for (ULONG i = 0; i < kWriters; ++i) {
        writers.push_back(connectRaw(dir_));
        ASSERT_TRUE(writers.back());
        for (ULONG w = 0; w < writers.size(); ++w) {
            ASSERT_EQ(os2::dos::sendWire(writers[w].get(), elementMessage(100 * i + w), -1), 0);
            expected.insert(100 * i + w);
        }
        for (ULONG w = 0; w < writers.size(); ++w) {
            Received r;
            ASSERT_EQ(readSoon(hq, r), NO_ERROR) << "writer " << w << " of " << writers.size();
            // Elements from different connections may arrive in any order, so they are gathered in
            // a set and compared only at the end.
            received.insert(r.request.ulData);
        }
    }
    EXPECT_EQ(received, expected);
    DosCloseQueue(hq);
}

// An ordinary file, or a memory file that may still shrink, could be cut
// under the owner's mapping and kill it with SIGBUS on the next read.
TEST_F(QueueTest, OnlyBlocksSealedAgainstShrinkingAreMapped) {
    HQUEUE hq = 0;
    ASSERT_EQ(DosCreateQueue(&hq, QUE_FIFO, kTrace), NO_ERROR);
    os2::dos::UniqueFd writer = connectRaw(dir_);
    ASSERT_TRUE(writer);
    constexpr std::size_t kSize = 8192;
    auto memoryFile = [&](unsigned seals) {
        // Without MFD_ALLOW_SEALING the file starts out sealed against further seals, and
        // F_ADD_SEALS would fail.
        os2::dos::UniqueFd fd(memfd_create("queue-test", MFD_CLOEXEC | MFD_ALLOW_SEALING));
        EXPECT_EQ(ftruncate(fd.get(), kSize), 0);
        EXPECT_EQ(pwrite(fd.get(), "block", 6, 0), 6);
        if (seals) {
            EXPECT_EQ(fcntl(fd.get(), F_ADD_SEALS, seals), 0);
        }
        return fd;
    };
    std::string plainPath = dir_ + "/plain";
    struct Case {
        const char* what;
        os2::dos::UniqueFd fd;
        std::size_t claimed;  // the size the packet gives
        bool mapped;
    };
    // Only the last case may be mapped. The fourth has the right seal but claims 32768 bytes for a
    // file of 8192, so a mapping of the claimed size would fault beyond the file's end.
    Case cases[] = {
        {"ordinary file",
         os2::dos::UniqueFd(open(plainPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)), kSize,
         false},
        {"unsealed memory file", memoryFile(0), kSize, false},
        {"sealed against growing only", memoryFile(F_SEAL_GROW), kSize, false},
        {"sealed, but smaller than claimed", memoryFile(F_SEAL_SHRINK | F_SEAL_GROW), 4 * kSize,
         false},
        {"sealed against shrinking", memoryFile(F_SEAL_SHRINK), kSize, true},
    };
    // memoryFile sizes and fills the other files; the ordinary one gets the same contents here.
    ASSERT_EQ(ftruncate(cases[0].fd.get(), kSize), 0);
    ASSERT_EQ(pwrite(cases[0].fd.get(), "block", 6, 0), 6);
    for (ULONG i = 0; i < std::size(cases); ++i) {
        os2::dos::WireMessage m = elementMessage(i);
        m.cbData = 6;
        m.hasBlock = 1;
        // The address equals the base, so the data starts at the beginning of the block.
        m.address = m.blockBase = 0x10000000;
        m.blockSize = cases[i].claimed;
        m.grantFlags = PAG_READ;
        ASSERT_EQ(os2::dos::sendWire(writer.get(), m, cases[i].fd.get()), 0);
        Received r;
        ASSERT_EQ(readSoon(hq, r), NO_ERROR) << cases[i].what;
        // A refused block does not cost the element: it still arrives, only with a null pointer.
        EXPECT_EQ(r.request.ulData, i);
        // The writer cuts what it can; a mapping of it would fault now.
        (void)!ftruncate(cases[i].fd.get(), 0);
        EXPECT_EQ(r.data != nullptr, cases[i].mapped) << cases[i].what;
        if (r.data && cases[i].mapped) {
            EXPECT_STREQ(static_cast<const char*>(r.data), "block");
        }
        if (r.data) {
            EXPECT_EQ(DosFreeMem(r.data), NO_ERROR);
        }
    }
    DosCloseQueue(hq);
}

// Out of descriptors, the owner rests instead of spinning on its listener,
// keeps serving the writers it has, and takes new ones once some are free.
TEST_F(QueueTest, AnOwnerOutOfDescriptorsRestsAndRecovers) {
    Subprocess owner({peer(), "serve", kTrace, "3", "fds", "8"});
    ASSERT_EQ(owner.readLine().value_or(""), "ready");
    PID pid = 0;
    HQUEUE early = 0;
    // Opened before the flood, so that this connection is among those the owner has already taken
    // in.
    ASSERT_EQ(DosOpenQueue(&pid, &early, kTrace), NO_ERROR);

    // More connections than the owner can accept: its backlog stays full.
    std::vector<os2::dos::UniqueFd> flood;
    // Ends after 20 refusals in a row, about 200 ms of a full backlog. A single success resets the
    // count, since the owner may still be accepting. The cap of 1000 stops the loop if the limit
    // never bites.
    for (int refused = 0; refused < 20 && flood.size() < 1000;) {
        os2::dos::UniqueFd fd = connectRaw(dir_);
        if (fd) {
            flood.push_back(std::move(fd));
            refused = 0;
        } else {
            ++refused;
            DosSleep(10);
        }
    }
    ASSERT_LT(flood.size(), 1000u) << "the owner took every connection";

    auto before = cpuTime(owner.pid());
    DosSleep(500);
    auto spent = cpuTime(owner.pid()) - before;
    // An owner that kept retrying accept would use close to the full 500 ms.
    EXPECT_LT(spent.count(), 100) << "ms of processor time in half a second of waiting";

    // The writer it has is served: both elements arrive, the one with a block
    // without it, as the owner has no descriptor to take it in.
    ASSERT_EQ(DosWriteQueue(early, 1, 0, nullptr, 0), NO_ERROR);
    PVOID block = nullptr;
    ASSERT_EQ(DosAllocSharedMem(&block, nullptr, 8, PAG_COMMIT | PAG_WRITE | OBJ_GIVEABLE),
              NO_ERROR);
    std::strcpy(static_cast<char*>(block), "text");
    ASSERT_EQ(DosGiveSharedMem(block, pid, PAG_READ), NO_ERROR);
    ASSERT_EQ(DosWriteQueue(early, 2, 5, block, 0), NO_ERROR);
    DosFreeMem(block);
    ULONG count = 0;
    // The peer reads nothing before its signal, so a count of 2 shows that its queue thread alone
    // took in both elements.
    EXPECT_EQ(DosQueryQueue(early, &count), NO_ERROR);
    EXPECT_EQ(count, 2u);

    // Closes the flood's connections, which lets the owner get its descriptors back.
    flood.clear();
    os2::dos::UniqueFd room;
    // Polls for up to about five seconds until the backlog takes a connection again. This probe is
    // dropped before the real open.
    for (int i = 0; i < 500 && !room; ++i) {
        room = connectRaw(dir_);
        if (!room) DosSleep(10);
    }
    ASSERT_TRUE(room) << "the backlog never emptied";
    room.reset();
    HQUEUE late = 0;
    ASSERT_EQ(DosOpenQueue(&pid, &late, kTrace), NO_ERROR);
    ASSERT_EQ(DosWriteQueue(late, 3, 0, nullptr, 0), NO_ERROR);
    // Releases the peer from sigwait, and it now reads the three elements that have piled up.
    owner.signal(SIGUSR1);
    // The second element keeps its length of 5, "text" and its zero, though its block was lost.
    for (const char* line : {" 1 0 (null)", " 2 5 (null)", " 3 0 (null)"}) {
        std::string got = owner.readLine().value_or("");
        EXPECT_NE(got.find(line), std::string::npos) << got;
    }
    EXPECT_EQ(owner.wait(), 0);
    DosCloseQueue(late);
    DosCloseQueue(early);
}

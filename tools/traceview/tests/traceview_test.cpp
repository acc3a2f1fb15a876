/*
 * Runs the trace viewer as a child process and checks it from the sending side of an OS/2 queue.
 * Tests that need the queue poll until it opens, then send lines through shared memory and compare
 * the viewer's output, or end it with a signal and check its exit status. The argument test sends
 * nothing and looks at the exit status alone.
 */
#include <os2/os2.h>

#include "dos/tests/queue_dir.h"
#include "dos/tests/subprocess.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <cstring>
#include <filesystem>

using os2::test::QueueDirTest;
using os2::test::Subprocess;

namespace {

constexpr const char* kTrace = "\\QUEUES\\PRINTF32";

// Waits until the viewer owns the queue; returns its pid.
PID openTrace(HQUEUE& hq) {
    PID owner = 0;
    // Up to 500 tries, 10 ms apart, give the child about five seconds to create the queue. After
    // that the result is 0, so callers check it before using hq.
    for (int i = 0; i < 500; ++i) {
        if (DosOpenQueue(&owner, &hq, kTrace) == NO_ERROR) return owner;
        DosSleep(10);
    }
    return 0;
}

// What the program's trace does for one line.
APIRET sendLine(HQUEUE hq, PID owner, const char* text, bool bell) {
    PVOID block = nullptr;
    ULONG size = static_cast<ULONG>(std::strlen(text) + 1);
    if (APIRET rc = DosAllocSharedMem(&block, nullptr, size, PAG_COMMIT | PAG_WRITE | OBJ_GIVEABLE))
        return rc;
    std::memcpy(block, text, size);
    if (APIRET rc = DosGiveSharedMem(block, owner, PAG_READ)) return rc;
    // The sign of the length carries the bell: "1899 primes" is 11 characters plus the terminator,
    // so it goes out as 12 without a bell and as -12 with one.
    LONG length = bell ? -static_cast<LONG>(size) : static_cast<LONG>(size);
    if (APIRET rc = DosWriteQueue(hq, static_cast<ULONG>(time(nullptr)), static_cast<ULONG>(length),
                                  block, 0))
        return rc;
    // Drops this process's hold on the block; the owner got its own access before the write.
    return DosFreeMem(block);
}

}  // namespace

using TraceView = QueueDirTest;

TEST_F(TraceView, PrintsEachLineAndMarksTheBell) {
    Subprocess viewer({TRACEVIEW_PATH, "--count", "4"});
    HQUEUE hq = 0;
    PID owner = openTrace(hq);
    ASSERT_EQ(owner, static_cast<PID>(viewer.pid()));
    ASSERT_EQ(sendLine(hq, owner, "a    b", false), NO_ERROR);
    ASSERT_EQ(sendLine(hq, owner, "1899 primes", true), NO_ERROR);
    ASSERT_EQ(sendLine(hq, owner, "esc\x1b[2Jape", false), NO_ERROR);
    // The literal is split because the f after \x81 would otherwise be read as another hex digit.
    ASSERT_EQ(sendLine(hq, owner, "Pr\x81" "fzeit", false), NO_ERROR);
    EXPECT_EQ(viewer.readLine().value_or("?"), "a    b");
    EXPECT_EQ(viewer.readLine().value_or("?"), "\a[BEL] 1899 primes");
    EXPECT_EQ(viewer.readLine().value_or("?"), "esc.[2Jape")
        << "no terminal control from the queue";
    EXPECT_EQ(viewer.readLine().value_or("?"), "Pr\xc3\xbc" "fzeit") << "code page 850 in UTF-8";
    EXPECT_EQ(viewer.wait(), 0);
    DosCloseQueue(hq);
}

TEST_F(TraceView, StopsOnTerminateAndGivesTheQueueUp) {
    for (int sig : {SIGTERM, SIGINT}) {
        Subprocess viewer({TRACEVIEW_PATH});
        HQUEUE hq = 0;
        ASSERT_NE(openTrace(hq), 0u);
        viewer.signal(sig);
        EXPECT_EQ(viewer.wait(), 0);
        PID owner = 0;
        HQUEUE again = 0;
        // hq is still open here, so the name has to vanish through the viewer's exit, not the
        // client's close.
        EXPECT_EQ(DosOpenQueue(&owner, &again, kTrace), ERROR_QUE_NAME_NOT_EXIST);
        EXPECT_TRUE(std::filesystem::is_empty(dir_));
        DosCloseQueue(hq);
    }
}

TEST_F(TraceView, ASecondViewerIsRefused) {
    Subprocess first({TRACEVIEW_PATH});
    HQUEUE hq = 0;
    ASSERT_NE(openTrace(hq), 0u);
    Subprocess second({TRACEVIEW_PATH});
    EXPECT_EQ(second.wait(), 1);
    first.signal(SIGTERM);
    EXPECT_EQ(first.wait(), 0);
    DosCloseQueue(hq);
}

// Refused arguments end with status 2. The queue name is one no queue can
// have, so that a count taken for good ends with 1 instead of waiting.
TEST_F(TraceView, BadArgumentsShowTheUsage) {
    const struct {
        const char* count;
        int status;
    } cases[] = {
        {"3", 1},  // taken: the queue fails
        {"0", 1},
        {"x", 2},
        {"99999999999999999999", 2},  // past a long
        {"9223372036854775808", 2},
        {"-1", 2},
        {"+3", 2},
        {" 3", 2},
        {"3x", 2},
        {"", 2},
    };
    for (const auto& c : cases) {
        Subprocess viewer({TRACEVIEW_PATH, "--count", c.count, "--queue", "no queue name"});
        EXPECT_EQ(viewer.wait(), c.status) << "--count \"" << c.count << "\"";
    }
}

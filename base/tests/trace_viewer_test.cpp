// The trace printf against a real korvex-traceview process that owns the
// queue; its standard output shows what arrived.
#include "base/trace.h"

#ifdef KORVEX_TRACEVIEW

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// POSIX leaves this declaration to the program. Passing it to posix_spawn hands the viewer the
// queue directory set by setenv.
extern char **environ;

namespace {

namespace fs = std::filesystem;

// A private queue directory, so parallel tests do not meet on PRINTF32.
class TraceViewer : public ::testing::Test {
protected:
    // Runs once, before any viewer is spawned, so that each viewer and the test process use the
    // same directory.
    static void SetUpTestSuite()
    {
        char templ[] = "/tmp/korvex-trace-XXXXXX";
        ASSERT_NE(mkdtemp(templ), nullptr);
        queueDir = templ;
        setenv("KORVEX_QUEUE_DIR", queueDir.c_str(), 1);
    }
    static void TearDownTestSuite()
    {
        std::error_code ec;
        // With an error code argument remove_all reports a failure there instead of throwing, so a
        // failed cleanup does not fail the suite.
        fs::remove_all(queueDir, ec);
    }

    // Starts the viewer for `lines` lines and waits until its queue exists.
    void start(int lines)
    {
        ASSERT_EQ(pipe(fds), 0);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        // The viewer's standard output becomes the write end of the pipe, which finish() reads
        // from the other side.
        posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
        posix_spawn_file_actions_addclose(&fa, fds[0]);
        // argv points into this string, so it has to live until posix_spawn has returned.
        std::string count = std::to_string(lines);
        std::vector<char *> argv = {(char *)KORVEX_TRACEVIEW, (char *)"--count", count.data(),
                                    nullptr};
        ASSERT_EQ(posix_spawn(&pid, KORVEX_TRACEVIEW, &fa, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&fa);
        // The test's own copy of the write end must go, or finish() would never see the end of the
        // output and would block.
        close(fds[1]);
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (;;) {
            PID owner = 0;
            HQUEUE hq = 0;
            // Being able to open the queue is the sign that the viewer is ready. Printing earlier
            // would find no queue, return 0 and lose the line.
            if (DosOpenQueue(&owner, &hq, "\\QUEUES\\PRINTF32") == NO_ERROR) {
                DosCloseQueue(hq);
                break;
            }
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the viewer made no queue";
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    // Waits for the viewer's end and gives its lines.
    std::vector<std::string> finish()
    {
        std::string out;
        char buf[1024];
        ssize_t n;
        // Reads to the end of the output before waiting for the process: a viewer blocked on a
        // full pipe would never exit.
        while ((n = read(fds[0], buf, sizeof buf)) > 0)
            out.append(buf, size_t(n));
        close(fds[0]);
        int st = 0;
        waitpid(pid, &st, 0);
        // Tells TearDown that the process is already collected.
        pid = -1;
        std::vector<std::string> lines;
        std::istringstream in(out);
        std::string l;
        while (std::getline(in, l))
            lines.push_back(l);
        return lines;
    }

    void TearDown() override
    {
        // Still set only when a test ended without finish(); the viewer is then stopped so that it
        // does not outlive the test.
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }

    static std::string queueDir;
    int fds[2] = {-1, -1};
    pid_t pid = -1;
};

std::string TraceViewer::queueDir;

// Each case runs on a thread of its own, so it starts with an empty line.
template <class F>
void onNewThread(F f)
{
    std::thread t(f);
    // Joining makes sure that all printing is over before the caller goes on to finish().
    t.join();
}

// Gives the same number that _printfieee uses as its index into the line records, so it must be
// called on the thread that printed.
ULONG ownOrdinal()
{
    PTIB ptib = nullptr;
    PPIB ppib = nullptr;
    DosGetInfoBlocks(&ptib, &ppib);
    return ptib->tib_ptib2->tib2_ultid;
}

TEST_F(TraceViewer, WithoutQueueReturnsZeroAndAllocatesNothing)
{
    onNewThread([] {
        EXPECT_EQ(_printfieee("no viewer %d\n", 1), 0);
        // The missing queue is noticed before the record is allocated. Records stay in the table
        // once made, so this check needs an ordinal that has not printed before.
        EXPECT_EQ(TraceLineOf(ownOrdinal()), nullptr);
    });
}

TEST_F(TraceViewer, TabAdvancesToTheNextMultipleOfFive)
{
    start(1);
    // The result counts the 4 formatted characters, not the 6 columns that the tab makes of them.
    onNewThread([] { EXPECT_EQ(_printfieee("a\tb\n"), 4); });
    EXPECT_EQ(finish(), std::vector<std::string>{"a    b"});
}

TEST_F(TraceViewer, LongTextIsCutAt101ColumnsAndTheRestWaits)
{
    start(2);
    onNewThread([] {
        std::string text(150, 'x');
        // Changing letters show where the cut falls, which a run of equal characters would hide.
        for (size_t i = 0; i < text.size(); i++)
            text[i] = char('a' + i % 26);
        EXPECT_EQ(_printfieee("%s", text.c_str()), 150);
        TraceLine *ptl = TraceLineOf(ownOrdinal());
        ASSERT_NE(ptl, nullptr);
        // 150 - 101 leaves 49 characters in columns 0 to 48.
        EXPECT_EQ(ptl->maxcol, 48);
        EXPECT_EQ(_printfieee("\n"), 1);
    });
    std::vector<std::string> lines = finish();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].size(), 101u);
    EXPECT_EQ(lines[1].size(), 49u);
    EXPECT_EQ(lines[0].substr(0, 3), "abc");
    // The second line begins with character 101 of the text; 101 % 26 is 23, the letter x.
    EXPECT_EQ(lines[1][0], char('a' + 101 % 26));
}

TEST_F(TraceViewer, BellSendsANegativeLength)
{
    start(2);
    onNewThread([] {
        // The 10 characters include the BEL and the line feed, though neither takes a column. The
        // line "ring now" goes out with length -9, its 8 characters and the terminator, negated to
        // carry the bell.
        EXPECT_EQ(_printfieee("ring\a %s\n", "now"), 10);
        EXPECT_EQ(_printfieee("quiet\n"), 6);
    });
    std::vector<std::string> lines = finish();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "\a[BEL] ring now");
    // The send cleared the flag, so the next line arrives without the mark.
    EXPECT_EQ(lines[1], "quiet");
}

TEST_F(TraceViewer, FormattedTextIsCutAt300Characters)
{
    start(3);
    onNewThread([] {
        std::string text(400, 'z');
        // The result is the length after the cut, not the 400 that vsnprintf reports.
        EXPECT_EQ(_printfieee("%s", text.c_str()), 300);
        // 300 = 2 x 101 + 98 columns; the last 98 wait for a line feed
        EXPECT_EQ(_printfieee("\n"), 1);
    });
    std::vector<std::string> lines = finish();
    ASSERT_EQ(lines.size(), 3u);
    // Without the cut the third line would be a full 101 columns.
    EXPECT_EQ(lines[2], std::string(98, 'z'));
}

}  // namespace

#endif  // KORVEX_TRACEVIEW

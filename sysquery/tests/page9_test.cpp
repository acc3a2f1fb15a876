// The Hardware page: the resource report runs three times through a pipe on
// standard output; "Log" writes the runs to the error log (only with the
// switch), the container lists them; at most 32 767 characters of a run are
// kept; standard output and the process's descriptors stay as they were. The
// report program lies beside this test.
#include "sysquery/page9.h"

#include "bench/common/tests/page_fixture.h"
#include "base/korvex.h"
#include "base/pages.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

extern char **environ;

namespace {

using namespace korvex::pagetest;

TEST(HardwareText, KeepsAtMost32767Characters)
{
    static CHAR szText[HW_TEXT_SIZE];
    struct Step {
        ULONG cb;
        ULONG length;  // after it
    };
    const Step steps[] = {{100, 100}, {32600, 32700}, {66, 32766}, {100, 32767}, {100, 32767}};
    std::vector<CHAR> chunk(40000, 'x');
    ULONG cch = 0;
    for (const Step &s : steps) {
        chunk[0] = char('a' + (cch % 26));
        cch = AppendHwText(szText, cch, chunk.data(), s.cb);
        EXPECT_EQ(cch, s.length);
        EXPECT_EQ(strlen(szText), s.length);
    }
    EXPECT_EQ(szText[32700], 'a' + (32700 % 26));  // the bytes of each read, in order
    EXPECT_EQ(szText[0], 'a');
}

// The tool's own output for the arguments, run directly.
std::string toolOutput(const char *listing)
{
    char self[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", self, sizeof(self) - 1);
    std::string dir = n > 0 ? std::string(self, size_t(n)) : std::string();
    dir = dir.substr(0, dir.find_last_of('/'));
    std::string path = dir + "/korvex-rmview";
    int fds[2];
    if (pipe(fds) != 0)
        return "";
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
    posix_spawn_file_actions_addclose(&fa, fds[0]);
    char *argv[] = {path.data(), const_cast<char *>(listing), nullptr};
    pid_t pid = -1;
    int rc = posix_spawn(&pid, path.c_str(), &fa, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&fa);
    close(fds[1]);
    std::string out;
    char buf[4096];
    ssize_t got;
    while ((got = read(fds[0], buf, sizeof(buf))) > 0)
        out.append(buf, size_t(got));
    close(fds[0]);
    if (rc == 0)
        waitpid(pid, nullptr, 0);
    return out;
}

std::vector<std::string> splitLines(const std::string &text)
{
    std::vector<std::string> out;
    size_t at = 0;
    while (at < text.size()) {
        size_t nl = text.find('\n', at);
        if (nl == std::string::npos)
            nl = text.size();
        out.push_back(text.substr(at, nl - at));
        at = nl + 1;
    }
    return out;
}

// An interrupt line without its count, which moves between runs.
std::string withoutCount(const std::string &line)
{
    return line.size() > 23 ? line.substr(0, 9) + line.substr(23) : line;
}

size_t openDescriptors()
{
    size_t n = 0;
    if (DIR *d = opendir("/proc/self/fd")) {
        while (readdir(d))
            n++;
        closedir(d);
    }
    return n;
}

class HardwarePage : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        startPm();
    }
    void SetUp() override
    {
        hwndPage = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, wpPage9, 0, 9000, nullptr);
        ASSERT_NE(hwndPage, 0u);
        pump();
    }
    void TearDown() override
    {
        bErrorOut = FALSE;
        if (hwndPage)
            WinDestroyWindow(hwndPage);
    }
    void command(ULONG id)
    {
        WinSendMsg(hwndPage, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_PUSHBUTTON, 0));
    }

    HWND hwndPage = 0;
};

TEST_F(HardwarePage, LogWritesTheThreeRunsToTheErrorLog)
{
    ScratchDir scratch;
    bErrorOut = TRUE;
    struct stat before = {}, after = {};
    fstat(1, &before);
    const size_t fds = openDescriptors();
    command(ID_LOG_PAGE9);
    fstat(1, &after);
    EXPECT_EQ(after.st_ino, before.st_ino);  // standard output is back
    EXPECT_EQ(after.st_dev, before.st_dev);
    EXPECT_EQ(openDescriptors(), fds);  // no pipe or copy left open

    const std::string rule(92, '-');
    const std::string log = ScratchDir::errorLog();
    const size_t irq = log.find(rule + "\nInterrupts\n");
    const size_t dma = log.find(rule + "\nDMA channels\n");
    ASSERT_EQ(log.rfind(rule + "\nHardware devices\n", 0), 0u) << log;
    ASSERT_NE(irq, std::string::npos) << log;
    ASSERT_NE(dma, std::string::npos) << log;
    ASSERT_LT(irq, dma);

    // each run's text as the program printed it, and the line feed of err()
    EXPECT_EQ(log.substr(dma + rule.size() + 1), toolOutput("/DMA") + "\n");
    EXPECT_EQ(log.substr(rule.size() + 1, irq - rule.size() - 1), toolOutput("/HW") + "\n");
    std::vector<std::string> got =
        splitLines(log.substr(irq + rule.size() + 1, dma - irq - rule.size() - 1));
    std::vector<std::string> direct = splitLines(toolOutput("/IRQ") + "\n");
    ASSERT_EQ(got.size(), direct.size());
    for (size_t i = 0; i < got.size(); i++)
        EXPECT_EQ(withoutCount(got[i]), withoutCount(direct[i]));

    // a second press appends three more runs
    command(ID_LOG_PAGE9);
    const std::string twice = ScratchDir::errorLog();
    size_t rules = 0;
    for (size_t at = twice.find(rule); at != std::string::npos; at = twice.find(rule, at + 1))
        rules++;
    EXPECT_EQ(rules, 6u);
}

TEST_F(HardwarePage, WithoutTheSwitchNothingIsWritten)
{
    ScratchDir scratch;
    bErrorOut = FALSE;
    const size_t fds = openDescriptors();
    command(ID_LOG_PAGE9);
    EXPECT_EQ(access("error.log", F_OK), -1);
    EXPECT_EQ(access("KorvEx.log", F_OK), -1);
    EXPECT_EQ(openDescriptors(), fds);
}

// The container lists the three runs, a row per line, from the page's start
// and on "Refresh", which writes nothing to the error log.
TEST_F(HardwarePage, TheContainerListsTheRuns)
{
    ScratchDir scratch;
    bErrorOut = TRUE;
    HWND hwndCnr = WinWindowFromID(hwndPage, ID_CNR_PAGE9);
    ASSERT_NE(hwndCnr, 0u);
    auto rows = [&] {
        std::vector<std::string> out;
        for (PVOID p = QueryNextRecord(hwndCnr, nullptr); p && out.size() < 100000;
             p = QueryNextRecord(hwndCnr, p)) {
            EXPECT_EQ(static_cast<PHWRECORD>(p)->pszLine, static_cast<PHWRECORD>(p)->szLine);
            out.push_back(static_cast<PHWRECORD>(p)->szLine);
        }
        return out;
    };
    std::vector<std::string> expected = splitLines(toolOutput("/HW"));
    const size_t irqAt = expected.size();
    for (const char *listing : {"/IRQ", "/DMA"})
        for (const std::string &l : splitLines(toolOutput(listing)))
            expected.push_back(l);
    for (int press = 0; press < 2; press++) {
        std::vector<std::string> got = rows();
        ASSERT_EQ(got.size(), expected.size());
        for (size_t i = 0; i < got.size(); i++)
            EXPECT_EQ(i > irqAt ? withoutCount(got[i]) : got[i],
                      i > irqAt ? withoutCount(expected[i]) : expected[i]);
        EXPECT_EQ(got[0], "Hardware devices");
        EXPECT_EQ(got[irqAt], "Interrupts");
        command(ID_REFRESH_PAGE9);
    }
    EXPECT_EQ(access("error.log", F_OK), -1);

    CNRINFO info = {};
    WinSendMsg(hwndCnr, CM_QUERYCNRINFO, MPFROMP(&info), MPFROMSHORT(sizeof(info)));
    EXPECT_STREQ(info.pszCnrTitle, "Hardware");
    SWP swp = {};
    swp.fl = SWP_SIZE;
    swp.cx = 600;
    swp.cy = 400;
    WinSendMsg(hwndPage, WM_ADJUSTWINDOWPOS, MPFROMP(&swp), nullptr);
    SWP cnr = {};
    WinQueryWindowPos(hwndCnr, &cnr);
    EXPECT_EQ(cnr.cx, 550);
    EXPECT_EQ(cnr.cy, 335);
    EXPECT_EQ(windowText(WinWindowFromID(hwndPage, ID_STATUS_PAGE9)), "");
}

}  // namespace

// The process snapshot pages in the running program: the Processes page
// lists a child of the test under its real id and name, Kill with Cancel
// leaves it and with OK ends it; the Threads page shows a test process's
// threads; Modules and References show the program and libc; Semaphores and
// Shared memory show objects the test made; and the pages' Log blocks.
#include "e2e_support.h"
#include "text/codepage.h"

#include <fcntl.h>
#include <semaphore.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdarg>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>
#include <thread>

// Drives the running program through scripted commands and checks its process, thread, module and
// IPC pages against things the test made or can find out for itself. A test sets up its objects,
// runs one command list with drive, then compares the captured "rows" replies with its own facts
// and with the block the page added to the log. Child starts and reaps helper processes,
// NamedObjects removes IPC names, and split, rowsWith and logBlock cut replies and log into cells
// and lines. In a command list "rows" comes right before the click that writes the block, because
// the two are compared line by line.
extern char** environ;

namespace korvex::e2e {
namespace {

namespace fs = std::filesystem;

const char* const kTitle = "KorvEX 1.31";

std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::string cell;
    std::istringstream in(s);
    while (std::getline(in, cell, sep)) out.push_back(cell);
    // getline yields nothing after a final separator, so the last empty cell is added by hand:
    // "a\t\t" gives "a", "" and "", three cells. Without this a row whose last column is empty
    // would fail the cell counts below. An empty string gives no cells.
    if (!s.empty() && s.back() == sep) out.push_back("");
    return out;
}

// The lines of the Log block with that title (from its header on).
std::vector<std::string> logBlock(const Scratch& s, const std::string& title) {
    std::vector<std::string> lines = logLines(s), out;
    // Starts at 1 because a title counts only when the line before it is the rule of 90 '='; the
    // same word elsewhere in the log is passed over.
    for (size_t i = 1; i < lines.size(); ++i) {
        if (lines[i] != title || lines[i - 1] != std::string(90, '=')) continue;
        // The block runs to the next rule of exactly 90 '=' or to the end of the log. A rule of
        // another length stays part of the block, which the Threads test relies on.
        for (size_t k = i + 1; k < lines.size() && lines[k] != std::string(90, '='); ++k)
            out.push_back(lines[k]);
        break;
    }
    // Empty when the title was not found, so the size assertions of the callers fail before any
    // line is indexed.
    return out;
}

// The attribute lets the compiler check literal formats against their arguments; it has to stand
// on a declaration, hence the separate one.
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* fmt, ...) {
    // vsnprintf cuts the result to 511 characters and a terminator, so a longer line comes back
    // shortened rather than overrunning the buffer.
    char buf[512];
    va_list args;
    va_start(args, fmt);
    vsnprintf(buf, sizeof buf, fmt, args);
    va_end(args);
    return buf;
}

// A Log line as the program writes it: laid out in its code page, one byte
// a character, so that a name with "ü" takes as many columns as one without,
// and written as UTF-8.
template <typename... Cells>
std::string logLine(const char* fmt, const Cells&... cells) {
    // Each cell reaches format as a char pointer, so fmt may hold only %s conversions, one per
    // cell. The converted strings are temporaries that live until the whole expression ends, which
    // keeps their c_str() valid during the call.
    return os2::text::utf8FromCp850(format(fmt, os2::text::cp850FromUtf8(cells).c_str()...));
}

// A child of the test with the signals' defaults, reaped as soon as it ends.
class Child {
public:
    // argv[0] must be a path, since posix_spawn does not search PATH. With pipeOut the child's
    // standard output goes into a pipe that firstLine reads. If the spawn fails, pid_ is -1 and
    // the child counts as ended at once.
    explicit Child(const std::vector<std::string>& argv, bool pipeOut = false) {
        posix_spawnattr_t attr;
        posix_spawnattr_init(&attr);
        // A blocked or ignored signal is inherited across exec. The empty mask and the default
        // action for SIGTERM make sure that Kill's signal ends the child whatever the test runner
        // had set.
        sigset_t none, term;
        sigemptyset(&none);
        sigemptyset(&term);
        sigaddset(&term, SIGTERM);
        posix_spawnattr_setsigmask(&attr, &none);
        posix_spawnattr_setsigdefault(&attr, &term);
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        int fds[2] = {-1, -1};
        // O_CLOEXEC closes both original pipe ends in the child, while the copy that dup2 puts on
        // descriptor 1 does not carry the flag and stays open.
        if (pipeOut && pipe2(fds, O_CLOEXEC) == 0) posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        if (posix_spawn(&pid_, args[0], &fa, &attr, args.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&fa);
        posix_spawnattr_destroy(&attr);
        // The parent gives up its write end; while it held one, read would never see the end of
        // the pipe and firstLine would hang on a child that died silently.
        if (fds[1] >= 0) close(fds[1]);
        out_ = fds[0];
        // Waiting in a thread reaps the child the moment it ends, so it does not linger as a
        // zombie that still has an entry in /proc. status_ is stored before ended_, so whoever
        // sees ended_ true also sees the final status. The thread starts last, when pid_ no longer
        // changes.
        reaper_ = std::thread([this] {
            int status = 0;
            if (pid_ > 0 && waitpid(pid_, &status, 0) == pid_) status_ = status;
            ended_ = true;
        });
    }
    ~Child() {
        // A child still running has to be killed before the join, which would otherwise wait for
        // as long as the child lives.
        if (!ended_ && pid_ > 0) kill(pid_, SIGKILL);
        reaper_.join();
        if (out_ >= 0) close(out_);
    }
    pid_t pid() const { return pid_; }
    bool alive() const { return !ended_; }
    bool endedBy(int sig, int ms = 5000) const {
        // Polls once a millisecond, so the default waits about five seconds. The result is false
        // for a child still alive, one that exited by itself and one ended by a different signal.
        for (int i = 0; i < ms && !ended_; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return ended_ && WIFSIGNALED(status_.load()) && WTERMSIG(status_.load()) == sig;
    }
    // the first line it writes
    std::string firstLine() {
        // Reads one byte at a time and blocks until a newline or the end of the pipe. Without a
        // pipe, or when the child ends without writing, the line is empty and the "ready"
        // assertions fail.
        std::string line;
        char c;
        while (out_ >= 0 && read(out_, &c, 1) == 1 && c != '\n') line += c;
        return line;
    }

private:
    pid_t pid_ = -1;
    int out_ = -1;
    // Written by the reaper thread and read by the test's thread, hence atomic.
    std::atomic<bool> ended_{false};
    std::atomic<int> status_{0};
    std::thread reaper_;
};

// The rows of a "rows" reply whose column col shows text.
std::vector<std::vector<std::string>> rowsWith(const std::vector<std::string>& reply, size_t col,
                                               const std::string& text) {
    std::vector<std::vector<std::string>> out;
    for (const std::string& line : reply) {
        auto cells = split(line, '\t');
        // The whole cell must match, so id 12 does not find 123; rows too short to have the column
        // are skipped.
        if (cells.size() > col && cells[col] == text) out.push_back(cells);
    }
    return out;
}

// Processes page columns: Name, CPU, User time, Threads, ID, Parent ID,
// Type, Status, Session ID, Handle, 16-Bit Sem, DLLs, SharedMems
enum {
    // The values are cell positions, kName 0 to kShm 12, which is why a row is required to have 13
    // cells.
    kName,
    kCpu,
    kUser,
    kThreads,
    kId,
    kParent,
    kType,
    kStatus,
    kSession,
    kHandle,
    kSem,
    kDlls,
    kShm
};

TEST(ProcessesPageE2E, KillWithCancelLeavesTheChildAndWithOkEndsIt) {
    Scratch s;
    // Names are compared as text with what the page shows, so symbolic links in the scratch path
    // are resolved first.
    const std::string root = fs::canonical(s.root()).string();
    const std::string keep = root + "/korvex-victim-cancel", end = root + "/korvex-victim-ok";
    // Each child runs its own copy of the helper, so the two differ by name as well as by id.
    fs::copy_file(KORVEX_PROC_HELPER_BIN, keep);
    fs::copy_file(KORVEX_PROC_HELPER_BIN, end);
    Child kept({keep, "threads", "1"}, true), ended({end, "threads", "3"}, true);
    ASSERT_EQ(kept.firstLine(), "ready");
    ASSERT_EQ(ended.firstLine(), "ready");
    const std::string keepPid = std::to_string(kept.pid()), endPid = std::to_string(ended.pid());

    // The first "rows" is reply 0, before either Kill; the second is reply 1, after both.
    // "wait-idle 20000" lets the refresh finish before the second one is read.
    RunResult r = drive(
        s, {"expect-window \"" + std::string(kTitle) + "\" 20000", "wait-idle",
            "click-text Processes", "wait-idle", "rows 7001", "click-row 7001 " + keepPid + " 5",
            "click-id 7003", "expect-window \"" + keep + " ??\" 5000", "click-text Cancel",
            "wait-idle", "click-row 7001 " + endPid + " 5", "click-id 7003",
            "expect-window \"" + end + " ??\" 5000", "click-text OK", "wait-idle 20000",
            "rows 7001", "click-id 7002", "wait-idle"});
    ASSERT_RUN_OK(r);
    EXPECT_TRUE(kept.alive());
    EXPECT_TRUE(ended.endedBy(SIGTERM));

    // before: both children under their real ids and names
    auto before = r.reply("rows", 0);
    auto rowKept = rowsWith(before, kId, keepPid), rowEnded = rowsWith(before, kId, endPid);
    ASSERT_EQ(rowKept.size(), 1u) << r.output;
    ASSERT_EQ(rowEnded.size(), 1u) << r.output;
    EXPECT_EQ(rowKept[0][kName], keep);
    EXPECT_EQ(rowEnded[0][kName], end);
    EXPECT_EQ(rowEnded[0][kThreads], "3");
    EXPECT_EQ(rowEnded[0][kParent], std::to_string(getpid()));
    EXPECT_NE(rowEnded[0][kCpu].find(" %"), std::string::npos);
    // after Kill and its refresh: the ended child is gone, the other stays
    auto after = r.reply("rows", 1);
    EXPECT_TRUE(rowsWith(after, kId, endPid).empty());
    ASSERT_EQ(rowsWith(after, kId, keepPid).size(), 1u);

    // the Log block: the header, then one line per row in the list's order
    auto block = logBlock(s, "Processes");
    // Two lines more than there are rows: the header and the empty line below it.
    ASSERT_EQ(block.size(), after.size() + 2);
    EXPECT_EQ(block[0],
              "Name \t\t\t\t CPU User Threads ID Parent Type Status Session Handle 16bitSem DLL's "
              "Sharedmem");
    EXPECT_EQ(block[1], "");
    for (size_t i = 0; i < after.size(); ++i) {
        auto c = split(after[i], '\t');
        ASSERT_EQ(c.size(), 13u) << after[i];
        // The logged line has 11 of the 13 cells: CPU and user time are left out, and the thread
        // count follows the handle instead of the name. Hence the cells are picked by name.
        EXPECT_EQ(block[2 + i],
                  logLine("%-35s %6s %6s %6s %6s %6s %6s %6s %6s %6s %6s", c[kName],
                         c[kId], c[kParent], c[kType], c[kStatus],
                         c[kSession], c[kHandle], c[kThreads],
                         c[kSem], c[kDlls], c[kShm]));
    }
}

TEST(ThreadsPageE2E, ThreadsOfATestProcessWithItsIdOnTheFirstRowOnly) {
    Scratch s;
    Child helper({KORVEX_PROC_HELPER_BIN, "threads", "4"}, true);
    ASSERT_EQ(helper.firstLine(), "ready");
    const std::string pid = std::to_string(helper.pid());
    std::set<std::string> tids;
    // The kernel keeps one directory per thread here, named by its id, which gives a list
    // independent of the program's own.
    for (const auto& e : fs::directory_iterator("/proc/" + pid + "/task"))
        tids.insert(e.path().filename().string());
    ASSERT_EQ(tids.size(), 4u);

    RunResult r = drive(s, {"expect-window \"" + std::string(kTitle) + "\" 20000", "wait-idle",
                            "click-text Processes", "wait-idle", "click-text Threads", "wait-idle",
                            "rows 8001", "click-id 8002", "wait-idle"});
    ASSERT_RUN_OK(r);
    auto rows = r.reply("rows");
    // rows.size() stands for "not found" and makes the assertion after the loop fail.
    size_t at = rows.size();
    for (size_t i = 0; i < rows.size(); ++i)
        if (split(rows[i], '\t')[0] == pid) at = i;
    ASSERT_LT(at, rows.size()) << r.output;
    ASSERT_LE(at + 4, rows.size());
    std::set<std::string> shown;
    for (size_t i = at; i < at + 4; ++i) {
        auto c = split(rows[i], '\t');  // PID Type TID Slot BlockID Priority SysTime UserTime State
        ASSERT_EQ(c.size(), 9u);
        // The process id stands on the first of its rows only; the slot counts from 1 within the
        // process, so rows at to at + 3 show "1" to "4".
        EXPECT_EQ(c[0], i == at ? pid : "");
        EXPECT_EQ(c[1], "100");
        EXPECT_EQ(c[3], std::to_string(i - at + 1));
        EXPECT_EQ(c[8], "blocked");
        shown.insert(c[2]);
    }
    EXPECT_EQ(shown, tids);
    // A filled first cell right after the four rows shows that no fifth row belongs to the helper.
    if (at + 4 < rows.size()) {
        EXPECT_NE(split(rows[at + 4], '\t')[0], "");  // the next process's first row
    }

    auto block = logBlock(s, "Threads");
    // Three extra lines: the header, the line under it and the closing rule. That rule is 89
    // characters long, so logBlock does not take it for the start of another block.
    ASSERT_EQ(block.size(), rows.size() + 3);
    EXPECT_EQ(block[0], "PID \tType TID Slot BlockID Priority SysTime UserTime State");
    EXPECT_EQ(block.back(), std::string(89, '='));
    for (size_t i = 0; i < rows.size(); ++i) {
        auto c = split(rows[i], '\t');
        EXPECT_EQ(block[2 + i], logLine("%-5s %5s %5s %5s %12s %5s %5s %5s %9s", c[0],
                                       c[1], c[2], c[3], c[4],
                                       c[5], c[6], c[7], c[8]));
    }
}

TEST(ModulesPagesE2E, TheProgramAndLibcAndTheirReferences) {
    Scratch s;
    const std::string program = fs::canonical(KORVEX_BIN).string();
    RunResult r =
        drive(s, {"expect-window \"" + std::string(kTitle) + "\" 20000", "wait-idle",
                  "click-text Modules", "wait-idle", "rows 3001", "click-id 3002", "wait-idle",
                  "click-text References", "wait-idle", "rows 4001", "click-id 4002", "wait-idle"});
    ASSERT_RUN_OK(r);
    // Modules: Name Handle Type References Segments
    auto modules = r.reply("rows", 0);
    auto self = rowsWith(modules, 0, program);
    ASSERT_EQ(self.size(), 1u) << r.output;
    // The test's own pointer size stands in for the program's, so both must be built for the same
    // word size.
    EXPECT_EQ(self[0][2], sizeof(void*) == 8 ? "64 Bit" : "32 Bit");  // the ELF class
    EXPECT_GE(std::stoul(self[0][4]), 2u);
    EXPECT_GE(std::stoul(self[0][3]), 1u);
    bool libc = false;
    for (const std::string& line : modules) {
        auto c = split(line, '\t');
        // Tests for the ending "libc.so.6", 9 characters. The length check comes first because the
        // subtraction would wrap round for a shorter name and compare would throw.
        if (c[0].size() >= 9 && c[0].compare(c[0].size() - 9, 9, "libc.so.6") == 0) {
            libc = true;
            EXPECT_GE(std::stoul(c[4]), 1u) << line;
        }
    }
    EXPECT_TRUE(libc);

    // References: libc among the rows of the program
    auto refs = r.reply("rows", 1);
    size_t at = refs.size();
    for (size_t i = 0; i < refs.size(); ++i)
        if (split(refs[i], '\t')[0] == program) at = i;
    ASSERT_LT(at, refs.size()) << r.output;
    bool libcUnderProgram = false;
    // Only the first row of a module carries its name; rows with an empty first cell belong to the
    // one above. The i == at case lets in the program's own row, and the next filled cell ends the
    // loop.
    for (size_t i = at; i < refs.size() && (i == at || split(refs[i], '\t')[0].empty()); ++i) {
        auto c = split(refs[i], '\t');
        libcUnderProgram =
            libcUnderProgram || (c.size() > 1 && c[1].find("/libc.so.6") != std::string::npos);
    }
    EXPECT_TRUE(libcUnderProgram);

    auto mlog = logBlock(s, "Modules");
    ASSERT_EQ(mlog.size(), modules.size() + 2);
    EXPECT_EQ(mlog[0], "Name \t\t\t\t Handle Type Reference Segments");
    for (size_t i = 0; i < modules.size(); ++i) {
        auto c = split(modules[i], '\t');
        // c[1], the handle, is not part of the logged line, although the header names it.
        EXPECT_EQ(mlog[2 + i], logLine("%-40s %6s %6s %6s", c[0], c[2], c[3],
                                      c[4]));
    }
    auto rlog = logBlock(s, "References");
    ASSERT_EQ(rlog.size(), refs.size() + 2);
    EXPECT_EQ(rlog[0], "Module \t\t\t\t\t Reference");
    for (size_t i = 0; i < refs.size(); ++i) {
        auto c = split(refs[i], '\t');
        // Pads a row that has a single cell, so that c[1] exists.
        c.resize(2);
        EXPECT_EQ(rlog[2 + i], logLine("%-35s %-40s", c[0], c[1]));
    }
}

// Removes named objects at the end, also when an assertion ends a test early.
struct NamedObjects {
    std::vector<std::string> shm, sem;
    ~NamedObjects() {
        for (const std::string& n : shm) shm_unlink(n.c_str());
        for (const std::string& n : sem) sem_unlink(n.c_str());
    }
};

TEST(IpcPagesE2E, ASemaphoreAndSharedMemoryOfTheTest) {
    Scratch s;
    // The process id keeps test runs going on at the same time from meeting on one name.
    const std::string name = "/korvex-e2e-" + std::to_string(getpid());
    NamedObjects made;
    // Recorded before the objects are made, so that a failing assertion below still gets them
    // unlinked. Unlinking a name that does not exist merely returns an error, which the destructor
    // ignores.
    made.sem.push_back(name);
    made.shm.push_back(name);
    sem_t* sem = sem_open(name.c_str(), O_CREAT | O_EXCL, 0600, 0);
    ASSERT_NE(sem, SEM_FAILED);
    int fd = shm_open(name.c_str(), O_CREAT | O_EXCL | O_RDWR, 0600);
    ASSERT_GE(fd, 0);
    // A new shared memory object has length zero and needs a size before its mapping can be used.
    ASSERT_EQ(ftruncate(fd, 4096), 0);
    void* view = mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    ASSERT_NE(view, MAP_FAILED);

    RunResult r = drive(
        s, {"expect-window \"" + std::string(kTitle) + "\" 20000", "wait-idle",
            "click-text Semaphores", "wait-idle", "rows 5001", "click-id 5002", "wait-idle",
            "click-text \"Shared mem\"", "wait-idle", "rows 6001", "click-id 6002", "wait-idle"});
    // Held until the run is over, since the pages are expected to count these references, and
    // released before the assertion, which may leave the test.
    munmap(view, 4096);
    close(fd);
    sem_close(sem);
    ASSERT_RUN_OK(r);

    // Semaphores: Name Index Flags References Requests
    auto sems = r.reply("rows", 0);
    // The leading slash is dropped: "/korvex-e2e-42" is listed as "\SEM\korvex-e2e-42".
    auto mine = rowsWith(sems, 0, "\\SEM\\" + name.substr(1));
    ASSERT_EQ(mine.size(), 1u) << r.output;
    EXPECT_EQ(mine[0][2], "0001");  // a POSIX semaphore
    EXPECT_EQ(mine[0][3], "1");     // the test has it open
    // Shared memory: Name Handle Selector References
    auto shms = r.reply("rows", 1);
    auto object = rowsWith(shms, 0, name);
    ASSERT_EQ(object.size(), 1u) << r.output;
    // The descriptor and the mapping belong to the same process, and the expected count is 1, not
    // 2.
    EXPECT_EQ(object[0][3], "1");
    EXPECT_NE(object[0][2], "0000");

    auto slog = logBlock(s, "Semaphores");
    ASSERT_EQ(slog.size(), sems.size() + 2);
    EXPECT_EQ(slog[0], "Name \t\t\t\t Index Flags Reference Request");
    for (size_t i = 0; i < sems.size(); ++i) {
        auto c = split(sems[i], '\t');
        EXPECT_EQ(slog[2 + i], logLine("%-30s %6s %6s %6s %6s", c[0], c[1],
                                      c[2], c[3], c[4]));
    }
    auto mlog = logBlock(s, "Shared Memory");
    ASSERT_EQ(mlog.size(), shms.size() + 2);
    EXPECT_EQ(mlog[0], "Name \t\t\t\t Handle Selector Reference");
    for (size_t i = 0; i < shms.size(); ++i) {
        auto c = split(shms[i], '\t');
        EXPECT_EQ(mlog[2 + i], logLine("%-30s %6s %6s %6s", c[0], c[1], c[2],
                                      c[3]));
    }
}

}  // namespace
}  // namespace korvex::e2e

// The six pages of the process snapshot on small snapshot buffers built
// here: their walks, rows, time shares and Log blocks; the Processes page's
// columns, split bar and Kill; and the pages on the running system.
#include "sysquery/procpages.h"
#include "sysquery/snapshot.h"

#include "bench/common/tests/page_fixture.h"
#include "base/korvex.h"
#include "base/pages.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <semaphore.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Builds process snapshots by hand and checks what the walk functions, the row fillers and the
// page dialogs make of them. FixtureSnapshot appends records at one moving offset, fill() loads it
// with the shared data, and SnapshotPage swaps a loaded dialog's rows for that data and reads the
// container back record by record. The Log tests then send the page's command and compare the
// lines of KorvEx.log. The Kill tests put the pid of a real child into a single row and let a
// watcher answer the message box. The remaining page tests compare live rows with /proc and with
// objects the test itself creates.
extern char **environ;

namespace {

using namespace korvex::pagetest;

// ---- a snapshot buffer written record by record ------------------------

struct FxThread {
    // The order matters, since fill() writes threads as plain lists: {10, 1, 202, 0x20F, 30, 50,
    // QPS_BLOCKED} is thread 10 in slot 1 with 30 system and 50 user ticks.
    ULONG tid, slot, blockId, priority, sysTime, userTime;
    UCHAR state;
};
// The thread count is not given here: processes() takes it from the size of threads, so count and
// records cannot disagree.
struct FxProcess {
    ULONG pid, ppid, type, status, session;
    USHORT hModule;
    ULONG c16Sem, cLibs, cShrMem;
    std::vector<FxThread> threads;
    // When left null, pName is not written, and the page has only the module to take a name from.
    const char *name = nullptr;  // the command name
};
// refs holds module handles, not positions in the list, so a test can name a handle that no module
// has.
struct FxModule {
    USHORT handle, type;
    const char *name;
    std::vector<USHORT> refs;
    ULONG segs;
};
struct FxSem {
    const char *name;
    UCHAR flags;
    ULONG refs, requests, index;
};
struct FxShrMem {
    const char *name;
    ULONG handle, selector, refs;
};

// Hands out the buffer front to back and takes nothing back. Each list is written whole by one
// call and begins where the previous call stopped, so the lists may come in any order. A second
// call for the same list points the header at the new one.
class FixtureSnapshot {
public:
    FixtureSnapshot()
    {
        // A constructor cannot use the ASSERT macros, which return from the function, so a failed
        // allocation is only recorded here.
        EXPECT_EQ(DosAllocProcStatusMem(&buf_, kSize), NO_ERROR);
    }
    ~FixtureSnapshot()
    {
        DosFreeProcStatusMem(buf_);
    }
    // The destructor frees the buffer, so a copy would free it a second time.
    FixtureSnapshot(const FixtureSnapshot &) = delete;
    FixtureSnapshot &operator=(const FixtureSnapshot &) = delete;

    PVOID get() const
    {
        return buf_;
    }
    PQPSHEADER header() const
    {
        return static_cast<PQPSHEADER>(buf_);
    }

    // Works in two passes. The first lays down each process record with its threads directly
    // behind it, then the end record; the second goes over the same records again and adds the
    // names. A name written in the first pass would land between a process and the next one, where
    // the walk expects a record.
    void processes(const std::vector<FxProcess> &list)
    {
        header()->pProcess = address(at_);
        for (const FxProcess &p : list) {
            auto *r = take<QPSPROCESS>();
            r->ulRecType = QPS_PROCESS;
            r->pid = p.pid;
            r->ppid = p.ppid;
            r->ulType = p.type;
            r->ulStatus = p.status;
            r->sessionId = p.session;
            r->hModule = p.hModule;
            r->c16Sem = p.c16Sem;
            r->cLibs = p.cLibs;
            r->cShrMem = p.cShrMem;
            r->cThreads = static_cast<ULONG>(p.threads.size());
            // Taken after the process record, so this is the address just behind it. For a process
            // without threads that is already the next process record, which the step in the
            // second pass depends on.
            r->pThreads = address(at_);
            for (const FxThread &t : p.threads) {
                auto *tr = take<QPSTHREAD>();
                tr->ulRecType = QPS_THREAD;
                tr->tid = t.tid;
                tr->ulSlot = t.slot;
                tr->ulBlockId = t.blockId;
                tr->ulPriority = t.priority;
                tr->ulSysTime = t.sysTime;
                tr->ulUserTime = t.userTime;
                tr->bState = t.state;
            }
        }
        // Without this record a walk would run on into the names.
        take<QPSPROCESS>()->ulRecType = QPS_END;
        // the names after the list, as the threads follow each record
        auto *r = reinterpret_cast<PQPSPROCESS>(QPS_ADDR(header()->pProcess));
        for (const FxProcess &p : list) {
            if (p.name) {
                r->pName = address(at_);
                name(p.name);
            }
            // The next process starts behind the last thread. For "prog" with two threads that is
            // two thread records past pThreads; for "[kthreadd]" with none it is pThreads itself.
            r = reinterpret_cast<PQPSPROCESS>(static_cast<PQPSTHREAD>(QPS_ADDR(r->pThreads)) +
                                              r->cThreads);
        }
    }
    // the list's walk ends at the first record with an empty name
    void sems(const std::vector<FxSem> &list)
    {
        // The header points at a section record of its own, and the semaphore records follow that.
        header()->pSemSection = address(at_);
        take<QPSSEMSECTION>();
        linked<QPSSEM>(list, [this](QPSSEM *r, const FxSem &s) {
            r->bFlags = s.flags;
            r->cRefs = s.refs;
            r->cRequests = s.requests;
            r->ulIndex = s.index;
            // The text goes directly behind the record and no pointer to it is stored, unlike the
            // names of processes and modules.
            name(s.name);
        });
    }
    // the list's walk ends at the first record with selector 0
    void shrMems(const std::vector<FxShrMem> &list)
    {
        header()->pShrMem = address(at_);
        linked<QPSSHRMEM>(list, [this](QPSSHRMEM *r, const FxShrMem &s) {
            r->ulHandle = s.handle;
            r->ulSelector = s.selector;
            r->cRefs = s.refs;
            name(s.name);
        });
    }
    // Behind each module record come its reference handles and then its name. The count is in
    // cRefs, and only the name has a pointer.
    void modules(const std::vector<FxModule> &list)
    {
        header()->pModule = address(at_);
        linked<QPSMODULE>(list, [this](QPSMODULE *r, const FxModule &m) {
            r->hModule = m.handle;
            r->usType = m.type;
            r->cRefs = static_cast<ULONG>(m.refs.size());
            r->cSegs = m.segs;
            for (USHORT h : m.refs)
                *take<USHORT>() = h;
            // An odd number of two-byte handles leaves the offset off a four-byte boundary: after
            // one handle at offset 100 it is 102, and this makes it 104. After two it is 104
            // already and stays.
            at_ = (at_ + 3) & ~size_t(3);
            r->pName = address(at_);
            name(m.name);
        });
    }

private:
    static constexpr ULONG kSize = 65536;

    // Snapshot records hold addresses as ULONG, so this works only for a buffer whose addresses
    // fit one. QPS_ADDR turns the value back into a pointer.
    ULONG address(size_t off) const
    {
        return static_cast<ULONG>(reinterpret_cast<std::uintptr_t>(buf_) + off);
    }
    // Does not clear the record. Fields a caller leaves out, such as pNext of the last record or
    // pName of a nameless process, keep what the new buffer held, and the tests count on that
    // being zero.
    template <typename T>
    T *take()
    {
        auto *p = reinterpret_cast<T *>(static_cast<PBYTE>(buf_) + at_);
        at_ += sizeof(T);
        return p;
    }
    void name(const char *s)
    {
        std::strcpy(static_cast<char *>(buf_) + at_, s);
        // Steps over the text and its terminator, rounded up to four bytes. From offset 100, "abc"
        // needs exactly 4 and leads to 104, while "MYSEM" needs 6 and leads to 108.
        at_ = (at_ + std::strlen(s) + 4) & ~size_t(3);
    }
    // Writes records chained through pNext. The filler adds text of varying length behind a
    // record, so the address of the next one is known only when that one is begun; each round
    // therefore sets the link of the record before it. The last pNext is left alone.
    template <typename T, typename L, typename F>
    void linked(const L &list, F fill)
    {
        T *previous = nullptr;
        for (const auto &item : list) {
            // Must be read before take() moves the offset past the record.
            size_t here = at_;
            auto *r = take<T>();
            if (previous)
                previous->pNext = address(here);
            fill(r, item);
            previous = r;
        }
    }

    // A null start value keeps the pointer defined if the allocation fails.
    PVOID buf_ = nullptr;
    // The first list begins right behind the header.
    size_t at_ = sizeof(QPSHEADER);
};

// The snapshot the page tests share.
void fill(FixtureSnapshot &fx)
{
    // Each process covers one case. "prog" has a known module and two threads; "[kthreadd]" has no
    // threads and a module handle that is not listed; 4000000 has a known module, no name and a
    // thread in a state without a name; 30 has neither module nor name. The threads add up to 100
    // system ticks (30 + 10 + 60) and 150 user ticks (50 + 0 + 100), which the share tests build
    // on.
    fx.processes({
        {10,
         1,
         2,
         0,
         10,
         1,
         1,
         2,
         3,
         {{10, 1, 202, 0x20F, 30, 50, QPS_BLOCKED}, {11, 2, 0, 0x300, 10, 0, QPS_RUNNING}},
         "prog"},
        {20, 0, 4, 0, 0, 9, 0, 0, 0, {}, "[kthreadd]"},
        {4000000, 10, 4, 128, 4000000, 2, 0, 0, 0, {{4000001, 1, 0, 0x200, 60, 100, 7}}},
        {30, 1, 4, 0, 0, 0x55, 0, 0, 0, {}},
    });
    // "AFTER" stands behind the empty name to show that a walk stops there rather than skipping
    // it. The index 0x12345678 needs more than the usual four hex digits.
    fx.sems({{"MYSEM", 5, 2, 3, 0x12},
             {"EM\\X", 0x81, 0, 0, 0x12345678},
             {"", 0, 0, 0, 0},
             {"AFTER", 1, 1, 1, 1}});
    // "/ended" has a name but selector 0, so the selector alone ends the walk and "/after" must
    // never be seen. The handle 0x10000 needs five hex digits.
    fx.shrMems({{"/one", 5, 0x0F, 1},
                {"SYSV0000abcd", 0x10000, 0x17, 2},
                {"/ended", 6, 0, 1},
                {"/after", 7, 0x1F, 1}});
    // The types 1, 0, 5 and 2 give the 32-bit, 16-bit, unnamed and 64-bit cases. Handle 0x77 in
    // the first module's references belongs to no module.
    fx.modules({{1, 1, "/usr/bin/prog", {2, 0x77}, 4},
                {2, 0, "/lib/lib16.dll", {}, 3},
                {0x1A, 5, "/lib/other.so", {2}, 0},
                {0x1B, 2, "/lib/libz.so.1", {}, 2}});
}

// ---- the walks --------------------------------------------------------

TEST(SnapshotWalks, EveryListOnAFixture)
{
    FixtureSnapshot fx;
    fill(fx);
    std::vector<ULONG> pids, threads;
    // The walk must step by each record's own thread count. A step of fixed size would land on a
    // thread record after process 10.
    for (PQPSPROCESS p = FirstProcess(fx.get()); !IsEndOfProcesses(p); p = NextProcess(p)) {
        pids.push_back(p->pid);
        threads.push_back(p->cThreads);
    }
    // the process without threads is followed directly by the next one; the
    // list ends at the record of type 3
    EXPECT_EQ(pids, (std::vector<ULONG>{10, 20, 4000000, 30}));
    EXPECT_EQ(threads, (std::vector<ULONG>{2, 0, 1, 0}));

    std::vector<std::string> sems, shms, mods;
    for (PQPSSEM s = FirstSem(fx.get()); s; s = NextSem(s))
        sems.push_back(QPS_SEMNAME(s));
    for (PQPSSHRMEM s = FirstShrMem(fx.get()); s; s = NextShrMem(s))
        shms.push_back(QPS_SHRMEMNAME(s));
    for (PQPSMODULE m = FirstModule(fx.get()); m; m = NextModule(m))
        mods.push_back(ModuleName(m));
    EXPECT_EQ(sems, (std::vector<std::string>{"MYSEM", "EM\\X"}));
    EXPECT_EQ(shms, (std::vector<std::string>{"/one", "SYSV0000abcd"}));
    EXPECT_EQ(mods, (std::vector<std::string>{"/usr/bin/prog", "/lib/lib16.dll", "/lib/other.so",
                                              "/lib/libz.so.1"}));
    ASSERT_NE(ModuleByHandle(fx.get(), 0x1A), nullptr);
    EXPECT_STREQ(ModuleName(ModuleByHandle(fx.get(), 0x1A)), "/lib/other.so");
    // A handle without a module gives null, not the nearest or the last module.
    EXPECT_EQ(ModuleByHandle(fx.get(), 0x77), nullptr);
}

// FirstProcess has to return something IsEndOfProcesses accepts even when there is no list, so
// that the usual loop needs no check before it. The other lists report the same case with a plain
// null.
TEST(SnapshotWalks, WithoutListsNothingIsWalked)
{
    FixtureSnapshot fx;  // a zero header: every pointer NULL
    EXPECT_TRUE(IsEndOfProcesses(FirstProcess(fx.get())));
    EXPECT_EQ(FirstSem(fx.get()), nullptr);
    EXPECT_EQ(FirstShrMem(fx.get()), nullptr);
    EXPECT_EQ(FirstModule(fx.get()), nullptr);
    // No snapshot at all counts as an empty one.
    EXPECT_TRUE(IsEndOfProcesses(FirstProcess(nullptr)));
    EXPECT_EQ(FirstModule(nullptr), nullptr);
}

// A name that fits with its terminator is copied whole, so seven characters fill the eight bytes.
// One more and the end is replaced by three dots: four characters, the dots and the terminator
// again make eight.
TEST(SnapshotWalks, NamesCutOnlyVisibly)
{
    char sz[8];
    CopyName(sz, sizeof sz, "abc");
    EXPECT_STREQ(sz, "abc");
    CopyName(sz, sizeof sz, "1234567");
    EXPECT_STREQ(sz, "1234567");
    CopyName(sz, sizeof sz, "12345678");
    EXPECT_STREQ(sz, "1234...");
}

// The first share is the process's system and user ticks over those of all threads. The second is
// its user ticks over all user ticks, so it does not compare user with system time. A total of
// zero gives "0.00 %" instead of a division by zero.
TEST(ProcessShares, AllThreadsOfAProcessAgainstAllThreads)
{
    struct Case {
        ULONGLONG sys, user, sysAll, userAll;
        const char *cpu;
        const char *userShare;
    };
    const Case cases[] = {
        {40, 50, 100, 150, "36.00 %", "33.33 %"},   // 90/250, 50/150
        {60, 100, 100, 150, "64.00 %", "66.67 %"},  // 160/250, 100/150
        {0, 0, 0, 0, "0.00 %", "0.00 %"},           // nothing counted yet
        {5, 0, 5, 0, "100.00 %", "0.00 %"},
        {1, 0, 3, 0, "33.33 %", "0.00 %"},
        {1, 1, 6000000000ULL, 6000000000ULL, "0.00 %", "0.00 %"},  // sums past 32 bits
        {3000000000ULL, 0, 6000000000ULL, 0, "50.00 %", "0.00 %"},
    };
    for (const Case &c : cases) {
        char cpu[100], user[100];
        FormatShares(c.sys, c.user, c.sysAll, c.userAll, cpu, sizeof cpu, user, sizeof user);
        EXPECT_STREQ(cpu, c.cpu) << c.sys << " " << c.user;
        EXPECT_STREQ(user, c.userShare) << c.sys << " " << c.user;
    }
}

// Values outside 1 to 3 give an empty string and not null, so callers can copy or print the result
// without a check. 255 is the largest value the one-byte state can have.
TEST(ThreadStates, NamesOfTheThreeStates)
{
    EXPECT_STREQ(ThreadStateName(1), "ready");
    EXPECT_STREQ(ThreadStateName(2), "blocked");
    EXPECT_STREQ(ThreadStateName(3), "running");
    EXPECT_STREQ(ThreadStateName(0), "");
    EXPECT_STREQ(ThreadStateName(4), "");
    EXPECT_STREQ(ThreadStateName(255), "");
}

// Removes named objects at the end, also when an assertion ends a test early.
struct NamedObjects {
    std::vector<std::string> shm, sem;
    // Unlinking a name that was never created just fails, so tests may enter names here before
    // they create the objects.
    ~NamedObjects()
    {
        for (const std::string &n : shm)
            shm_unlink(n.c_str());
        for (const std::string &n : sem)
            sem_unlink(n.c_str());
    }
};

// A snapshot larger than the first buffer: too small is reported, and the
// pages' snapshot grows until the whole list is in.
TEST(SnapshotSize, ALargerBufferUntilEverythingFits)
{
    // The pid keeps runs side by side apart. The long middle part makes 400 names come to more
    // than 78,000 characters, while each stays below the 255 that Linux allows.
    const std::string stem =
        "/korvex-size-" + std::to_string(getpid()) + "-" + std::string(180, 'x') + "-";
    NamedObjects made;
    for (int i = 0; i < 400; ++i) {
        // Entered before the object is created, so a failed assertion in the loop still leaves the
        // earlier ones to be unlinked.
        made.shm.push_back(stem + std::to_string(i));
        int fd = shm_open(made.shm.back().c_str(), O_CREAT | O_EXCL | O_RDWR, 0600);
        ASSERT_GE(fd, 0) << made.shm.back();
        // The object lives on by its name until it is unlinked, so 400 descriptors need not stay
        // open.
        close(fd);
    }
    PVOID small = nullptr;
    ASSERT_EQ(DosAllocProcStatusMem(&small, SNAPSHOT_SIZE), NO_ERROR);
    // Shows that the names really exceed the first size. Without this the check of TakeSnapshot
    // below could pass although nothing had to grow.
    EXPECT_EQ(DosQProcStatus(small, SNAPSHOT_SIZE), (APIRET)ERROR_BUFFER_OVERFLOW);
    DosFreeProcStatusMem(small);

    PVOID snap = TakeSnapshot();
    ASSERT_NE(snap, nullptr);
    size_t mine = 0;
    for (PQPSSHRMEM p = FirstShrMem(snap); p; p = NextShrMem(p))
        mine += std::string(QPS_SHRMEMNAME(p)).rfind(stem, 0) == 0;
    EXPECT_EQ(mine, made.shm.size());
    EXPECT_FALSE(IsEndOfProcesses(FirstProcess(snap)));
    FreeSnapshot(snap);
}

// ---- the pages on the fixture ------------------------------------------

// A page dialog loaded from its template; its rows replaced by a fixture's.
class SnapshotPage : public ::testing::Test {
protected:
    // Runs once for each suite, not for each test. KillPage inherits it, so startPm is called
    // again for that suite in the same process.
    static void SetUpTestSuite()
    {
        startPm();
    }
    void TearDown() override
    {
        // Destroys the page loaded last. A test that loads several has to destroy each earlier one
        // itself, because load() overwrites the handle.
        if (hwndPage)
            WinDestroyWindow(hwndPage);
    }
    // Each page's container has the dialog's id plus one, for example 3001 in dialog 3000. After
    // loading, the container already holds rows of the running system, which the live tests read
    // as they are. A failed ASSERT here ends only this function, not the test.
    void load(PFNWP proc, ULONG id)
    {
        hwndPage = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, proc, 0, id, nullptr);
        ASSERT_NE(hwndPage, 0u);
        hwndCnr = WinWindowFromID(hwndPage, id + 1);
        ASSERT_NE(hwndCnr, 0u);
        pump();
    }
    // Call it once in a test, as the fixture data would otherwise be written a second time behind
    // the first. The live rows go first, so only fixture rows remain to be compared.
    template <typename F>
    void fillFrom(F fillRows)
    {
        fill(fx);
        RemoveAllRecords(hwndCnr);
        fillRows(hwndCnr, fx.get());
    }
    // R must be the record type of the loaded page, since the cast is not checked. The pointers
    // belong to the container and are good only until its rows are removed. The limit of 100000
    // ends the loop if the chain of records should ever run in a circle.
    template <typename R>
    std::vector<R *> records()
    {
        std::vector<R *> out;
        for (PVOID p = QueryNextRecord(hwndCnr, nullptr); p && out.size() < 100000;
             p = QueryNextRecord(hwndCnr, p))
            out.push_back(static_cast<R *>(p));
        return out;
    }
    // Has the form of a button press. WinSendMsg returns only after the page has handled it, so
    // the effects can be checked right away.
    void command(ULONG id)
    {
        WinSendMsg(hwndPage, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_PUSHBUTTON, 0));
    }
    // The scratch directory is made before the command and lasts until the lines are read, so the
    // result holds just this one block.
    std::vector<std::string> logOf(ULONG idLog)
    {
        ScratchDir scratch;
        command(idLog);
        return ScratchDir::lines("KorvEx.log");
    }

    // The test framework makes a new fixture object for each test, so each starts with an empty
    // snapshot.
    FixtureSnapshot fx;
    HWND hwndPage = 0, hwndCnr = 0;
};

TEST_F(SnapshotPage, ModulesRowsAndLog)
{
    load(wpPage3, 3000);
    fillFrom(FillModuleRows);
    auto recs = records<MODULERECORD>();
    ASSERT_EQ(recs.size(), 4u);
    struct Want {
        const char *handle, *name, *type;
        ULONG refs, segs;
    };
    // The first module counts two references although one of its handles is unknown: the count
    // comes from the record, not from the handles that could be resolved.
    const Want want[] = {{"0001", "/usr/bin/prog", "32 Bit", 2, 4},
                         {"0002", "/lib/lib16.dll", "16 Bit", 0, 3},
                         {"001A", "/lib/other.so", "", 1, 0},
                         {"001B", "/lib/libz.so.1", "64 Bit", 0, 2}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_STREQ(recs[i]->pszHandle, want[i].handle);
        EXPECT_STREQ(recs[i]->pszName, want[i].name);
        EXPECT_STREQ(recs[i]->pszType, want[i].type);
        EXPECT_EQ(recs[i]->cRefs, want[i].refs);
        EXPECT_EQ(recs[i]->cSegs, want[i].segs);
    }
    // the Log line has no handle although the header names one
    EXPECT_EQ(logOf(ID_LOG_PAGE3),
              (std::vector<std::string>{
                  std::string(90, '='), "Modules", "Name \t\t\t\t Handle Type Reference Segments",
                  "", "/usr/bin/prog                            32 Bit      2      4",
                  "/lib/lib16.dll                           16 Bit      0      3",
                  "/lib/other.so                                        1      0",
                  "/lib/libz.so.1                           64 Bit      0      2"}));
}

TEST_F(SnapshotPage, ReferencesRowsAndLog)
{
    load(wpPage4, 4000);
    fillFrom(FillReferenceRows);
    auto recs = records<REFRECORD>();
    // a module without references has no row; the unknown handle 0x77 leaves
    // its cell empty
    ASSERT_EQ(recs.size(), 3u);
    EXPECT_STREQ(recs[0]->pszModule, "/usr/bin/prog");
    EXPECT_STREQ(recs[0]->pszReference, "/lib/lib16.dll");
    // The module's name stands only on the row of its first reference, and later rows have an
    // empty string there. A reference that cannot be resolved is a null pointer instead. This row
    // has both, so the Log prints it as 76 blanks.
    EXPECT_STREQ(recs[1]->pszModule, "");
    EXPECT_EQ(recs[1]->pszReference, nullptr);
    EXPECT_STREQ(recs[2]->pszModule, "/lib/other.so");
    EXPECT_STREQ(recs[2]->pszReference, "/lib/lib16.dll");
    EXPECT_EQ(logOf(ID_LOG_PAGE4),
              (std::vector<std::string>{
                  std::string(90, '='), "References", "Module \t\t\t\t\t Reference", "",
                  "/usr/bin/prog                       /lib/lib16.dll                          ",
                  std::string(76, ' '),
                  "/lib/other.so                       /lib/lib16.dll                          "}));
}

TEST_F(SnapshotPage, SemaphoresRowsAndLog)
{
    load(wpPage5, 5000);
    fillFrom(FillSemaphoreRows);
    auto recs = records<SEMRECORD>();
    ASSERT_EQ(recs.size(), 2u);  // the walk ends at the empty name
    // The page puts "\S" in front of whatever the snapshot holds, without looking at it. "EM\X"
    // becomes "\SEM\X" this way, and "MYSEM" becomes "\SMYSEM".
    EXPECT_STREQ(recs[0]->pszName, "\\SMYSEM");
    EXPECT_STREQ(recs[0]->pszFlags, "0005");
    // Hex texts are filled up to four digits, so 0x12 gives "0012".
    EXPECT_STREQ(recs[0]->pszIndex, "0012");
    EXPECT_EQ(recs[0]->cRefs, 2u);
    EXPECT_EQ(recs[0]->cRequests, 3u);
    EXPECT_STREQ(recs[1]->pszName, "\\SEM\\X");
    EXPECT_STREQ(recs[1]->pszFlags, "0081");
    EXPECT_STREQ(recs[1]->pszIndex, "12345678");  // a 32-bit index whole
    EXPECT_EQ(logOf(ID_LOG_PAGE5),
              (std::vector<std::string>{
                  std::string(90, '='), "Semaphores", "Name \t\t\t\t Index Flags Reference Request",
                  "", "\\SMYSEM                          0012   0005      2      3",
                  "\\SEM\\X                         12345678   0081      0      0"}));
}

TEST_F(SnapshotPage, SharedMemoryRowsAndLog)
{
    load(wpPage6, 6000);
    fillFrom(FillSharedMemRows);
    auto recs = records<SHMEMRECORD>();
    ASSERT_EQ(recs.size(), 2u);  // the walk ends at selector 0
    EXPECT_STREQ(recs[0]->pszName, "/one");
    EXPECT_STREQ(recs[0]->pszHandle, "0005");
    EXPECT_STREQ(recs[0]->pszSelector, "000F");
    EXPECT_EQ(recs[0]->cRefs, 1u);
    // Four digits are a minimum, not a limit: 0x10000 keeps all five.
    EXPECT_STREQ(recs[1]->pszHandle, "10000");
    EXPECT_EQ(logOf(ID_LOG_PAGE6),
              (std::vector<std::string>{std::string(90, '='), "Shared Memory",
                                        "Name \t\t\t\t Handle Selector Reference", "",
                                        "/one                             0005   000F      1",
                                        "SYSV0000abcd                    10000   0017      2"}));
}

TEST_F(SnapshotPage, ThreadsRowsAndLog)
{
    load(wpPage8, 8000);
    fillFrom(FillThreadRows);
    auto recs = records<THREADRECORD>();
    ASSERT_EQ(recs.size(), 3u);  // the process without threads has no row
    EXPECT_STREQ(recs[0]->pszPid, "10");
    EXPECT_STREQ(recs[1]->pszPid, "");  // the pid on the first thread's row only
    EXPECT_STREQ(recs[2]->pszPid, "4000000");
    EXPECT_STREQ(recs[0]->pszState, "blocked");
    EXPECT_STREQ(recs[1]->pszState, "running");
    EXPECT_STREQ(recs[2]->pszState, "");  // state 7 has no name
    EXPECT_EQ(recs[0]->recType, 100u);
    EXPECT_EQ(recs[0]->blockId, 202u);
    // The record holds the number and the Log prints it in decimal, so 0x20F shows there as 527
    // and 0x300 as 768.
    EXPECT_EQ(recs[0]->threadPriority, 0x20Fu);
    EXPECT_EQ(recs[1]->tid, 11u);
    EXPECT_EQ(recs[1]->slot, 2u);
    EXPECT_EQ(recs[2]->tid, 4000001u);
    EXPECT_EQ(recs[2]->sysTime, 60u);
    EXPECT_EQ(recs[2]->userTime, 100u);
    // the block ends with 89 '='
    EXPECT_EQ(logOf(ID_LOG_PAGE8),
              (std::vector<std::string>{
                  std::string(90, '='), "Threads",
                  "PID \tType TID Slot BlockID Priority SysTime UserTime State", "",
                  "10      100    10     1          202   527    30    50   blocked",
                  "        100    11     2            0   768    10     0   running",
                  "4000000   100 4000001     1            0   512    60   100          ",
                  std::string(89, '=')}));
}

TEST_F(SnapshotPage, ProcessesRowsAndLog)
{
    load(wpPage7, 7000);
    fillFrom(FillProcessRows);
    auto recs = records<PROCRECORD>();
    ASSERT_EQ(recs.size(), 4u);
    EXPECT_STREQ(recs[0]->pszName, "/usr/bin/prog");  // the module before the command name
    EXPECT_STREQ(recs[0]->pszHandle, "0001");
    EXPECT_STREQ(recs[0]->pszCpu, "36.00 %");       // (40 + 50) of 250 ticks
    EXPECT_STREQ(recs[0]->pszUserTime, "33.33 %");  // 50 of 150
    EXPECT_EQ(recs[0]->cThreads, 2u);
    EXPECT_EQ(recs[0]->cDlls, 2u);
    EXPECT_EQ(recs[0]->c16Sem, 1u);
    EXPECT_EQ(recs[0]->cShrMem, 3u);
    EXPECT_STREQ(recs[1]->pszName, "[kthreadd]");  // module 9 is not in the list
    EXPECT_EQ(recs[3]->pszName, nullptr);          // neither a module nor a name
    // The handle is shown even when no module has it, so a row with a name from elsewhere still
    // tells which handle was recorded.
    EXPECT_STREQ(recs[1]->pszHandle, "0009");
    EXPECT_STREQ(recs[1]->pszCpu, "0.00 %");
    // Seven digits go past what 16 bits or a five-digit column would hold; the Log line widens
    // rather than cutting them.
    EXPECT_EQ(recs[2]->pid, 4000000u);
    EXPECT_EQ(recs[2]->sessionId, 4000000u);
    EXPECT_EQ(recs[2]->status, 128u);
    EXPECT_STREQ(recs[2]->pszCpu, "64.00 %");
    EXPECT_STREQ(recs[2]->pszUserTime, "66.67 %");
    // the share texts are not logged
    EXPECT_EQ(logOf(ID_LOG_PAGE7),
              (std::vector<std::string>{std::string(90, '='), "Processes",
                                        "Name \t\t\t\t CPU User Threads ID Parent Type Status "
                                        "Session Handle 16bitSem DLL's Sharedmem",
                                        "",
                                        "/usr/bin/prog                           10      1      2  "
                                        "    0     10   0001      2      1      2      3",
                                        "[kthreadd]                              20      0      4  "
                                        "    0      0   0009      0      0      0      0",
                                        "/lib/lib16.dll                      4000000     10      4 "
                                        "   128 4000000   0002      1      0      0      0",
                                        "                                        30      1      4  "
                                        "    0      0   0055      0      0      0      0"}));
}

TEST_F(SnapshotPage, ProcessesColumnsAndSplitBar)
{
    load(wpPage7, 7000);
    std::vector<PFIELDINFO> fi;
    // Each query returns the column after the one passed in, null behind the last and -1 on an
    // error. The limit of 50 ends the loop if the chain never does.
    for (auto *p = static_cast<PFIELDINFO>(PVOIDFROMMR(
             WinSendMsg(hwndCnr, CM_QUERYDETAILFIELDINFO, nullptr, MPFROMSHORT(CMA_FIRST))));
         p && p != (PFIELDINFO)-1 && fi.size() < 50;
         p = static_cast<PFIELDINFO>(PVOIDFROMMR(
             WinSendMsg(hwndCnr, CM_QUERYDETAILFIELDINFO, MPFROMP(p), MPFROMSHORT(CMA_NEXT)))))
        fi.push_back(p);
    const std::vector<std::string> titles = {
        "Name",   "CPU ",       "User time ", "Threads",    "ID",   "Parent ID", "Type",
        "Status", "Session ID", "Handle",     "16-Bit Sem", "DLLs", "SharedMems"};
    // One letter for each title in the same order: S for a text column, U for a number. CPU, user
    // time and handle are texts because the page formats them itself.
    const char *kinds = "SSSUUUUUUSUUU";
    ASSERT_EQ(fi.size(), titles.size());
    for (size_t i = 0; i < fi.size(); ++i) {
        SCOPED_TRACE(titles[i]);
        EXPECT_EQ(static_cast<const char *>(fi[i]->pTitleData), titles[i]);
        const bool text = kinds[i] == 'S';
        EXPECT_EQ(fi[i]->flData & (CFA_STRING | CFA_ULONG), text ? CFA_STRING : CFA_ULONG);
        EXPECT_EQ(fi[i]->flData & (CFA_LEFT | CFA_RIGHT), text ? CFA_LEFT : CFA_RIGHT);
        EXPECT_TRUE(fi[i]->flData & CFA_HORZSEPARATOR);
        // The first and the last column have no vertical line; the eleven between them do.
        EXPECT_EQ((fi[i]->flData & CFA_SEPARATOR) != 0, i != 0 && i + 1 != fi.size());
        EXPECT_EQ(fi[i]->flTitle, (ULONG)CFA_CENTER);
    }
    CNRINFO info = {};
    WinSendMsg(hwndCnr, CM_QUERYCNRINFO, MPFROMP(&info), MPFROMSHORT(sizeof(info)));
    EXPECT_STREQ(info.pszCnrTitle, "Processes");
    EXPECT_EQ(info.flWindowAttr, 0xA628u);
    // The split bar stands behind the first column, so the name stays in view while the other
    // columns scroll.
    EXPECT_EQ(info.pFieldInfoLast, fi[0]);
    EXPECT_EQ(info.xVertSplitbar, 200);
}

// ---- Kill --------------------------------------------------------------

// Answers the "Kill Process" boxes with OK or Cancel and keeps their texts.
class KillBoxAnswer : public BoxWatcher {
public:
    // The title picks the box to answer. The watcher must exist before Kill is pressed, because
    // the command does not return until its box is closed.
    explicit KillBoxAnswer(USHORT answer) : BoxWatcher("Kill Process", answer)
    {
    }
};

// A child that waits to be ended (a sleep with the signals' defaults),
// reaped as soon as it ends.
class Victim {
public:
    Victim()
    {
        posix_spawnattr_t attr;
        // A child inherits blocked and ignored signals. Emptying the mask and setting SIGTERM back
        // to its default makes sure the signal ends the child, whatever the test process has set
        // up.
        posix_spawnattr_init(&attr);
        sigset_t none, term;
        sigemptyset(&none);
        sigemptyset(&term);
        sigaddset(&term, SIGTERM);
        posix_spawnattr_setsigmask(&attr, &none);
        posix_spawnattr_setsigdefault(&attr, &term);
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
        char arg0[] = "sleep", arg1[] = "600";
        char *argv[] = {arg0, arg1, nullptr};
        if (posix_spawn(&pid_, "/bin/sleep", nullptr, &attr, argv, environ) != 0)
            pid_ = -1;
        posix_spawnattr_destroy(&attr);
        EXPECT_GT(pid_, 0);
        // Waiting on a thread of its own removes the child from the process table as soon as it
        // ends. Otherwise it would remain as a zombie, and a refreshed list could still show its
        // pid.
        reaper_ = std::thread([this] {
            int status = 0;
            // The status is stored before ended_ is set, so whoever sees ended_ true also reads
            // the final status.
            if (waitpid(pid_, &status, 0) == pid_)
                status_ = status;
            ended_ = true;
        });
    }
    ~Victim()
    {
        // A child still running is killed first, or the join would wait for the rest of its 600
        // seconds. SIGKILL cannot be blocked or ignored.
        if (!ended_)
            kill(pid_, SIGKILL);
        reaper_.join();
    }
    pid_t pid() const
    {
        return pid_;
    }
    // Reports what the waiting thread has seen so far, so it may lag a moment behind the child's
    // real end.
    bool alive() const
    {
        return !ended_;
    }
    // Looks about once a millisecond until the child has ended or the time is up. An exit of its
    // own or another signal gives false. A caller expecting false waits the full time, so it
    // should pass a short one.
    bool endedBy(int sig, int ms = 5000)
    {
        for (int i = 0; i < ms && !ended_; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return ended_ && WIFSIGNALED(status_.load()) && WTERMSIG(status_.load()) == sig;
    }

private:
    pid_t pid_ = -1;
    std::atomic<bool> ended_{false};
    std::atomic<int> status_{0};
    std::thread reaper_;
};

class KillPage : public SnapshotPage {
protected:
    // One row of the list, for the pid, selected.
    PPROCRECORD selectRow(ULONG pid, const char *name)
    {
        RemoveAllRecords(hwndCnr);
        auto *prec = static_cast<PPROCRECORD>(AllocRecord(hwndCnr, CB_PAGEDATA(PROCRECORD)));
        prec->pid = pid;
        std::snprintf(prec->szName, sizeof(prec->szName), "%s", name);
        // The pointer must lead to the record's own copy, as the caller's string need not live as
        // long as the row.
        prec->pszName = prec->szName;
        InsertRecord(hwndCnr, prec);
        // Inserting a row does not select it, and Kill acts on the selected one.
        WinSendMsg(hwndCnr, CM_SETRECORDEMPHASIS, MPFROMP(prec), MPFROM2SHORT(TRUE, CRA_SELECTED));
        return prec;
    }
    // The box's own loop serves the answering thread meanwhile.
    void pressKill()
    {
        command(ID_KILL_PAGE7);
    }
};

TEST_F(KillPage, WithoutASelectionNothingIsAsked)
{
    load(wpPage7, 7000);
    Victim victim;
    // The watcher would answer OK, so a box shown by mistake would end the child and fail the test
    // in two places.
    KillBoxAnswer answer(MBID_OK);
    RemoveAllRecords(hwndCnr);
    auto *prec = static_cast<PPROCRECORD>(AllocRecord(hwndCnr, CB_PAGEDATA(PROCRECORD)));
    prec->pid = static_cast<ULONG>(victim.pid());
    InsertRecord(hwndCnr, prec);
    pressKill();
    EXPECT_TRUE(answer.texts().empty());
    EXPECT_TRUE(victim.alive());
    EXPECT_EQ(records<PROCRECORD>().size(), 1u);
}

TEST_F(KillPage, CancelLeavesProcessAndList)
{
    load(wpPage7, 7000);
    Victim victim;
    KillBoxAnswer answer(MBID_CANCEL);
    selectRow(static_cast<ULONG>(victim.pid()), "/opt/victim");
    pressKill();
    EXPECT_EQ(answer.texts(), (std::vector<std::string>{"/opt/victim ??"}));
    EXPECT_TRUE(victim.alive());
    auto recs = records<PROCRECORD>();
    ASSERT_EQ(recs.size(), 1u);  // no refresh
    EXPECT_STREQ(recs[0]->szName, "/opt/victim");
}

TEST_F(KillPage, OkEndsTheRowsProcessAndRefreshes)
{
    load(wpPage7, 7000);
    Victim victim;
    KillBoxAnswer answer(MBID_OK);
    selectRow(static_cast<ULONG>(victim.pid()), "victim");
    pressKill();
    EXPECT_TRUE(victim.endedBy(SIGTERM));
    // The list held one row before, so more than one shows that it was filled again.
    ASSERT_GT(records<PROCRECORD>().size(), 1u);
    EXPECT_EQ(answer.texts(), (std::vector<std::string>{"victim ??"}));
    // the refreshed list is the system's, without the ended process
    bool self = false;
    for (PPROCRECORD p : records<PROCRECORD>()) {
        EXPECT_NE(p->pid, static_cast<ULONG>(victim.pid()));
        self = self || p->pid == static_cast<ULONG>(getpid());
    }
    EXPECT_TRUE(self);
}

TEST_F(KillPage, AnIdPastSixteenBitsIsNeverCut)
{
    load(wpPage7, 7000);
    Victim victim;
    KillBoxAnswer answer(MBID_OK);
    // shares the child's low 16 bits; no process has it (above pid_max)
    ULONG pidMax = 32768;
    std::ifstream("/proc/sys/kernel/pid_max") >> pidMax;
    ULONG alias = static_cast<ULONG>(victim.pid());
    // Adding 65536 leaves the low 16 bits as they are: 1234 becomes 66770, which cut to 16 bits is
    // 1234 again. A page that cut the id would end the child.
    while (alias < pidMax)
        alias += 0x10000;
    selectRow(alias, "alias");
    pressKill();
    EXPECT_EQ(answer.texts().size(), 1u);
    // Gives a wrongly sent signal 300 ms to show its effect before the child counts as spared.
    EXPECT_FALSE(victim.endedBy(SIGTERM, 300));
    EXPECT_TRUE(victim.alive());
}

// ---- the pages on the running system ------------------------------------

TEST_F(SnapshotPage, ProcessesAndThreadsOfTheRunningSystem)
{
    load(wpPage7, 7000);
    const std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
    PPROCRECORD self = nullptr;
    for (PPROCRECORD p : records<PROCRECORD>())
        if (p->pid == static_cast<ULONG>(getpid()))
            self = p;
    ASSERT_NE(self, nullptr);
    EXPECT_STREQ(self->pszName, exe.c_str());
    EXPECT_EQ(self->type, 3u);
    EXPECT_EQ(self->ppid, static_cast<ULONG>(getppid()));
    EXPECT_GE(self->cThreads, 1u);
    EXPECT_GE(self->cDlls, 1u);
    // The handle is about to be overwritten, and TearDown destroys only the last page.
    WinDestroyWindow(hwndPage);

    load(wpPage8, 8000);
    auto recs = records<THREADRECORD>();
    // The size stands for "not found", which the assertion after the loop rejects.
    size_t at = recs.size();
    for (size_t i = 0; i < recs.size(); ++i)
        if (std::to_string(getpid()) == recs[i]->szPid)
            at = i;
    ASSERT_LT(at, recs.size());
    // On Linux the first thread's id equals the process id, and it is expected in slot 1.
    EXPECT_EQ(recs[at]->tid, static_cast<ULONG>(getpid()));
    EXPECT_EQ(recs[at]->slot, 1u);
    // Starts at one for the row with the pid; the rows after it with an empty pid are the other
    // threads of the same process.
    size_t n = 1;
    while (at + n < recs.size() && recs[at + n]->szPid[0] == '\0')
        ++n;
    // The kernel keeps one directory here for each thread. The counts agree only if no thread
    // starts or ends between loading the page and this loop.
    size_t tasks = 0;
    for (const auto &e : std::filesystem::directory_iterator("/proc/self/task"))
        tasks += e.is_directory();
    EXPECT_EQ(n, tasks);
}

TEST_F(SnapshotPage, ModulesReferencesSemaphoresAndSharedMemoryOfTheRunningSystem)
{
    const std::string name = "/korvex-page-" + std::to_string(getpid());
    NamedObjects made;
    // Both names are entered before the objects are created, so an early end still cleans up.
    made.sem.push_back(name);
    made.shm.push_back(name);
    sem_t *sem = sem_open(name.c_str(), O_CREAT | O_EXCL, 0600, 0);
    ASSERT_NE(sem, SEM_FAILED);
    int fd = shm_open(name.c_str(), O_CREAT | O_EXCL | O_RDWR, 0600);
    ASSERT_GE(fd, 0);

    const std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
    load(wpPage3, 3000);
    bool program = false;
    for (PMODULERECORD m : records<MODULERECORD>())
        if (exe == m->szName) {
            program = true;
            EXPECT_GE(m->cSegs, 2u);
            // The test checks its own program, so its pointer size tells which text is right.
            EXPECT_STREQ(m->szType, sizeof(void *) == 8 ? "64 Bit" : "32 Bit");
        }
    EXPECT_TRUE(program);
    WinDestroyWindow(hwndPage);

    load(wpPage4, 4000);
    auto refs = records<REFRECORD>();
    bool libc = false;
    for (size_t i = 0; i < refs.size(); ++i) {
        if (exe != refs[i]->szModule)
            continue;
        // Goes through the rows of one module: the first has its name, and those after it have an
        // empty one until the next module begins. The check for k == i lets the first row in.
        for (size_t k = i; k < refs.size() && (k == i || refs[k]->szModule[0] == '\0'); ++k)
            libc = libc || std::string(refs[k]->szReference).find("libc.so.6") != std::string::npos;
    }
    EXPECT_TRUE(libc);
    WinDestroyWindow(hwndPage);

    load(wpPage5, 5000);
    bool semShown = false;
    for (PSEMRECORD s : records<SEMRECORD>())
        semShown = semShown || "\\SEM\\" + name.substr(1) == s->szName;
    EXPECT_TRUE(semShown);
    WinDestroyWindow(hwndPage);

    load(wpPage6, 6000);
    bool shmShown = false;
    for (PSHMEMRECORD s : records<SHMEMRECORD>())
        shmShown = shmShown || name == s->szName;
    EXPECT_TRUE(shmShown);

    // Both stay open until all four pages have been read.
    close(fd);
    sem_close(sem);
}

TEST_F(SnapshotPage, RefreshLeavesNoStaleRowsAndTheContainerFollowsThePage)
{
    load(wpPage5, 5000);
    fillFrom(FillSemaphoreRows);
    // Fills again and again without clearing, so that the refresh has many fixture rows to get rid
    // of.
    for (int i = 0; i < 20; ++i)
        FillSemaphoreRows(hwndCnr, fx.get());
    command(ID_REFRESH_PAGE5);
    for (PSEMRECORD s : records<SEMRECORD>())
        EXPECT_STRNE(s->szName, "\\SMYSEM");

    // Plays a change of the page's size to 600 by 400 by sending the message directly.
    SWP swp = {};
    swp.fl = SWP_SIZE;
    swp.cx = 600;
    swp.cy = 400;
    WinSendMsg(hwndPage, WM_ADJUSTWINDOWPOS, MPFROMP(&swp), nullptr);
    SWP cnr = {};
    ASSERT_TRUE(WinQueryWindowPos(hwndCnr, &cnr));
    // PM counts y from the bottom. The container keeps 10 pels at the left, 50 below, 40 at the
    // right (600 - 10 - 550) and 15 above (400 - 50 - 335).
    EXPECT_EQ(cnr.x, 10);
    EXPECT_EQ(cnr.y, 50);
    EXPECT_EQ(cnr.cx, 550);
    EXPECT_EQ(cnr.cy, 335);
}

}  // namespace

// DosQProcStatus and DosKillProcess on the running system: this process
// with its threads and modules, named semaphores and shared memory made
// here, the kernel's query of single mappings against the maps text, ends
// of processes; and a thousand snapshots while processes come and go.
#include <os2/bsedos.h>
#include <os2/bseqps.h>

#include "dos/proc_reader.h"
#include "subprocess.h"

#include <fcntl.h>
#include <semaphore.h>
#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/sem.h>
#include <sys/shm.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

// Takes one snapshot of the system in its constructor and answers questions about it. Records in
// the buffer refer to each other by 32-bit addresses, which QPS_ADDR turns into pointers, and the
// walks below follow them. Record pointers handed out point into the buffer and die with the Snap.
// Check rc() before walking: after an overflow pProcess and pModule are 0.
class Snap {
public:
    // The result is stored and not asserted, because one test passes a buffer that is too small on
    // purpose and expects the error.
    explicit Snap(ULONG cb = 4 << 20) : cb_(cb) {
        EXPECT_EQ(DosAllocProcStatusMem(&buf_, cb), NO_ERROR);
        rc_ = DosQProcStatus(buf_, cb);
    }
    ~Snap() { DosFreeProcStatusMem(buf_); }
    Snap(const Snap&) = delete;
    Snap& operator=(const Snap&) = delete;

    APIRET rc() const { return rc_; }
    PQPSHEADER header() const { return static_cast<PQPSHEADER>(buf_); }
    // Takes the n bytes at p as a half-open range, so a record may end exactly at the buffer's
    // end. With a buffer of 4096 bytes at 0x10000, 16 bytes at 0x10FF0 are inside and 16 bytes at
    // 0x10FF1 are not.
    bool inside(const void* p, size_t n) const {
        auto a = reinterpret_cast<std::uintptr_t>(p), b = reinterpret_cast<std::uintptr_t>(buf_);
        return a >= b && a + n <= b + cb_;
    }
    // The walk uses no link between processes: the next record starts right behind the last thread
    // record of this one. pThreads must therefore be set even when cThreads is 0, and p must not
    // be the end record.
    static PQPSPROCESS next(PQPSPROCESS p) {
        return reinterpret_cast<PQPSPROCESS>(static_cast<PQPSTHREAD>(QPS_ADDR(p->pThreads)) +
                                             p->cThreads);
    }
    // Stops at the QPS_END record, not at a null pointer, so it needs a snapshot that succeeded.
    // Returns null for a pid that is not in the snapshot.
    PQPSPROCESS process(ULONG pid) const {
        for (auto* p = static_cast<PQPSPROCESS>(QPS_ADDR(header()->pProcess));
             p->ulRecType != QPS_END; p = next(p))
            if (p->pid == pid) return p;
        return nullptr;
    }
    // Modules, unlike processes, form a linked list that ends with a pNext of 0, so an empty list
    // needs no special case.
    PQPSMODULE module(USHORT h) const {
        for (auto* m = static_cast<PQPSMODULE>(QPS_ADDR(header()->pModule)); m;
             m = static_cast<PQPSMODULE>(QPS_ADDR(m->pNext)))
            if (m->hModule == h) return m;
        return nullptr;
    }
    PQPSMODULE moduleNamed(const std::string& name) const {
        for (auto* m = static_cast<PQPSMODULE>(QPS_ADDR(header()->pModule)); m;
             m = static_cast<PQPSMODULE>(QPS_ADDR(m->pNext)))
            if (name == static_cast<const char*>(QPS_ADDR(m->pName))) return m;
        return nullptr;
    }
    // The first semaphore record lies directly behind the section header. A record with an empty
    // name ends the list, so the name is tested before the record is collected.
    std::vector<PQPSSEM> sems() const {
        std::vector<PQPSSEM> out;
        auto* s = reinterpret_cast<PQPSSEM>(
            static_cast<PQPSSEMSECTION>(QPS_ADDR(header()->pSemSection)) + 1);
        for (; s && *QPS_SEMNAME(s); s = static_cast<PQPSSEM>(QPS_ADDR(s->pNext))) out.push_back(s);
        return out;
    }
    std::vector<PQPSSHRMEM> shrMems() const {
        std::vector<PQPSSHRMEM> out;
        for (auto* s = static_cast<PQPSSHRMEM>(QPS_ADDR(header()->pShrMem)); s && s->ulSelector;
             s = static_cast<PQPSSHRMEM>(QPS_ADDR(s->pNext)))
            out.push_back(s);
        return out;
    }

private:
    PVOID buf_ = nullptr;
    ULONG cb_;
    APIRET rc_ = 0;
};

std::string selfExe() { return std::filesystem::read_symlink("/proc/self/exe").string(); }

std::set<ULONG> taskIds() {
    std::set<ULONG> out;
    for (const auto& e : std::filesystem::directory_iterator("/proc/self/task"))
        out.insert(static_cast<ULONG>(std::stoul(e.path().filename().string())));
    return out;
}

// Threads that wait until the test ends them.
class Sleepers {
public:
    explicit Sleepers(int n) {
        for (int i = 0; i < n; ++i)
            threads_.emplace_back([this] {
                while (!stop_) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            });
    }
    // The flag must be set before the joins, or join() would wait forever. The joins are required,
    // because destroying a joinable std::thread ends the program.
    ~Sleepers() {
        stop_ = true;
        for (auto& t : threads_) t.join();
    }

private:
    std::atomic<bool> stop_{false};
    std::vector<std::thread> threads_;
};

std::string commOf(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/comm");
    std::string line;
    std::getline(in, line);
    return line;
}

TEST(ProcStatus, ThisProcessItsThreadsAndModules) {
    // Started before the snapshot so that it must show them: three sleepers and the main thread
    // give the four expected below.
    Sleepers sleepers(3);
    Snap s;
    ASSERT_EQ(s.rc(), NO_ERROR);
    PQPSPROCESS me = s.process(static_cast<ULONG>(getpid()));
    ASSERT_NE(me, nullptr);
    EXPECT_EQ(me->ulType, (ULONG)QPS_TYPE_PM);
    EXPECT_EQ(me->ppid, static_cast<ULONG>(getppid()));
    EXPECT_EQ(me->sessionId, static_cast<ULONG>(getsid(0)));
    auto* t = static_cast<PQPSTHREAD>(QPS_ADDR(me->pThreads));
    std::set<ULONG> tids;
    for (ULONG i = 0; i < me->cThreads; ++i) {
        tids.insert(t[i].tid);
        EXPECT_EQ(t[i].ulSlot, i + 1);
        EXPECT_EQ(t[i].ulRecType, (ULONG)QPS_THREAD);
    }
    EXPECT_EQ(t[0].tid, static_cast<ULONG>(getpid()));
    EXPECT_EQ(tids, taskIds());
    EXPECT_GE(me->cThreads, 4u);

    PQPSMODULE program = s.module(me->hModule);
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(std::string(static_cast<const char*>(QPS_ADDR(program->pName))), selfExe());
    EXPECT_GE(program->cSegs, 2u);
    EXPECT_EQ(program->usType, sizeof(void*) == 8 ? QPS_MOD64 : QPS_MOD32);
    EXPECT_STREQ(static_cast<PCSZ>(QPS_ADDR(me->pName)), commOf(getpid()).c_str());
    bool referencesLibc = false;
    for (ULONG i = 0; i < program->cRefs; ++i) {
        PQPSMODULE r = s.module(QPS_MODREFS(program)[i]);
        ASSERT_NE(r, nullptr);
        std::string name = static_cast<const char*>(QPS_ADDR(r->pName));
        // Compares the last 9 characters, the length of libc.so.6. The size test has to come
        // first, because a shorter name would make the start position wrap and compare() throw. In
        // a path of 14 characters the comparison starts at index 5.
        if (name.size() >= 9 && name.compare(name.size() - 9, 9, "libc.so.6") == 0) {
            referencesLibc = true;
            EXPECT_GE(r->cSegs, 1u);
        }
    }
    EXPECT_TRUE(referencesLibc);
    EXPECT_GE(me->cLibs, 1u);
}

// Code mapped from a memfd (as a JIT maps it) is no module.
TEST(ProcStatus, CodeInAMemfdIsNoModule) {
    int fd = memfd_create("korvex-jit", MFD_CLOEXEC);
    ASSERT_GE(fd, 0);
    // the start of an ELF file, as generated code would carry
    std::ifstream self("/proc/self/exe", std::ios::binary);
    // With a real ELF header at its start the mapping looks like a library by its first bytes, so
    // leaving it out has to rest on something else.
    std::string head(4096, '\0');
    self.read(head.data(), static_cast<std::streamsize>(head.size()));
    ASSERT_EQ(write(fd, head.data(), head.size()), static_cast<ssize_t>(head.size()));
    void* code = mmap(nullptr, 4096, PROT_READ | PROT_EXEC, MAP_PRIVATE, fd, 0);
    if (code == MAP_FAILED) {
        close(fd);
        GTEST_SKIP() << "no executable memfd mappings here";
    }
    std::ifstream maps("/proc/self/maps");
    std::string line, shown;
    while (std::getline(maps, line))
        if (line.find("/memfd:korvex-jit") != std::string::npos) shown = line;
    // Makes sure the mapping is really listed as private and executable. Without this the two null
    // checks below would also pass if it had never appeared.
    EXPECT_NE(shown.find("r-xp"), std::string::npos) << shown;
    Snap s;
    ASSERT_EQ(s.rc(), NO_ERROR);
    // The kernel adds " (deleted)" to the name of a memfd in the maps text, so the name is looked
    // up with and without it.
    EXPECT_EQ(s.moduleNamed("/memfd:korvex-jit (deleted)"), nullptr);
    EXPECT_EQ(s.moduleNamed("/memfd:korvex-jit"), nullptr);
    munmap(code, 4096);
    close(fd);
}

TEST(ProcStatus, HandlesStayFromOneSnapshotToTheNext) {
    Snap a, b;
    ASSERT_EQ(a.rc(), NO_ERROR);
    ASSERT_EQ(b.rc(), NO_ERROR);
    PQPSPROCESS pa = a.process(static_cast<ULONG>(getpid())),
                pb = b.process(static_cast<ULONG>(getpid()));
    ASSERT_TRUE(pa && pb);
    EXPECT_EQ(pa->hModule, pb->hModule);
    EXPECT_NE(pa->hModule, 0u);
}

TEST(ProcStatus, TooSmallABufferSaysSo) {
    Snap tiny(256);
    EXPECT_EQ(tiny.rc(), (APIRET)ERROR_BUFFER_OVERFLOW);
    // The header is filled in even when the rest does not fit: zero addresses tell a caller that
    // there is nothing to walk.
    EXPECT_EQ(tiny.header()->pProcess, 0u);
    EXPECT_EQ(tiny.header()->pModule, 0u);
    // memory past 4 GB is refused: its addresses do not fit the records
    std::vector<char> high(4096);
    if (reinterpret_cast<std::uintptr_t>(high.data()) >= (std::uintptr_t(1) << 32)) {
        EXPECT_EQ(DosQProcStatus(high.data(), 4096), (APIRET)ERROR_INVALID_ADDRESS);
    }
}

// Removes named objects at the end, also when an assertion ends a test early.
struct NamedObjects {
    std::vector<std::string> shm, sem;
    int shmid = -1, semid = -1;
    ~NamedObjects() {
        if (shmid >= 0) shmctl(shmid, IPC_RMID, nullptr);
        if (semid >= 0) semctl(semid, 0, IPC_RMID);
        for (const std::string& n : shm) shm_unlink(n.c_str());
        for (const std::string& n : sem) sem_unlink(n.c_str());
    }
};

TEST(ProcStatus, NamedSemaphoresAndSharedMemoryMadeHere) {
    const std::string name = "/korvex-test-" + std::to_string(getpid());
    NamedObjects made;
    // Noted before the objects exist, so that no failure after their creation can leave a name
    // behind; unlinking a name that does not exist merely fails.
    made.sem.push_back(name);
    made.shm.push_back(name);
    sem_t* sem = sem_open(name.c_str(), O_CREAT | O_EXCL, 0600, 1);
    ASSERT_NE(sem, SEM_FAILED);
    int fd = shm_open(name.c_str(), O_CREAT | O_EXCL | O_RDWR, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, 8192), 0);
    void* view = mmap(nullptr, 8192, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    ASSERT_NE(view, MAP_FAILED);
    // The low half of the key comes from the process id, so that runs side by side rarely meet.
    // Process id 0x1234 gives key 0x4B581234, which the snapshot must name SYSV4b581234.
    const key_t key = static_cast<key_t>(0x4B580000 | (getpid() & 0xFFFF));
    int shmid = made.shmid = shmget(key, 4096, IPC_CREAT | IPC_EXCL | 0600);
    ASSERT_GE(shmid, 0);
    void* attached = shmat(shmid, nullptr, 0);
    ASSERT_NE(attached, (void*)-1);
    int semid = made.semid = semget(key, 2, IPC_CREAT | IPC_EXCL | 0600);
    ASSERT_GE(semid, 0);

    {
        Snap s;
        ASSERT_EQ(s.rc(), NO_ERROR);
        char sysv[16];
        std::snprintf(sysv, sizeof sysv, "SYSV%08x", static_cast<unsigned>(key));
        bool posixSem = false, sysvSem = false;
        for (PQPSSEM p : s.sems()) {
            if (std::string(QPS_SEMNAME(p)) == "EM\\" + name.substr(1)) {
                posixSem = true;
                EXPECT_EQ(p->bFlags, QPS_SEM_POSIX);
                EXPECT_GE(p->cRefs, 1u);
            }
            if (std::string(QPS_SEMNAME(p)) == std::string("EM\\") + sysv) {
                sysvSem = true;
                EXPECT_EQ(p->bFlags, QPS_SEM_SYSV);
                EXPECT_EQ(p->ulIndex, static_cast<ULONG>(semid));
                EXPECT_EQ(p->cRequests, 0u);
            }
        }
        EXPECT_TRUE(posixSem);
        EXPECT_TRUE(sysvSem);
        bool posixShm = false, sysvShm = false;
        for (PQPSSHRMEM p : s.shrMems()) {
            EXPECT_NE(p->ulSelector, 0u);
            if (std::string(QPS_SHRMEMNAME(p)) == name) {
                posixShm = true;
                EXPECT_EQ(p->cRefs, 1u);
            }
            if (std::string(QPS_SHRMEMNAME(p)) == sysv) {
                sysvShm = true;
                EXPECT_EQ(p->ulHandle, static_cast<ULONG>(shmid));
                EXPECT_EQ(p->cRefs, 1u);
            }
        }
        EXPECT_TRUE(posixShm);
        EXPECT_TRUE(sysvShm);
        PQPSPROCESS me = s.process(static_cast<ULONG>(getpid()));
        ASSERT_NE(me, nullptr);
        EXPECT_GE(me->c16Sem, 1u);
        EXPECT_GE(me->cShrMem, 2u);
    }
    shmdt(attached);
    munmap(view, 8192);
    close(fd);
    sem_close(sem);
}

// The query of single mappings and the maps text name the same files.
TEST(ProcStatus, MappingQueryAndMapsTextAgree) {
    os2::dos::proc::ProcReader query("/proc"), text("/proc");
    ASSERT_TRUE(query.open());
    ASSERT_TRUE(text.open());
    text.useMapsText();
    auto a = query.readProcess(static_cast<std::uint32_t>(getpid()));
    auto b = text.readProcess(static_cast<std::uint32_t>(getpid()));
    ASSERT_TRUE(a && b);
    ASSERT_FALSE(a->files.empty());
    // Must stop the test on a difference, since the loop indexes both lists by the same i. The two
    // ways also have to give the files in the same order.
    ASSERT_EQ(a->files.size(), b->files.size());
    for (size_t i = 0; i < a->files.size(); ++i) {
        EXPECT_TRUE(a->files[i].id == b->files[i].id) << b->files[i].path;
        EXPECT_EQ(a->files[i].path, b->files[i].path);
        EXPECT_EQ(a->files[i].exec, b->files[i].exec) << b->files[i].path;
        EXPECT_EQ(a->files[i].shared, b->files[i].shared) << b->files[i].path;
    }
}

ULONG pidMax() {
    std::ifstream in("/proc/sys/kernel/pid_max");
    ULONG v = 32768;
    in >> v;
    return v;
}

TEST(ProcStatus, KillEndsExactlyThatProcess) {
    os2::test::Subprocess child({PROC_HELPER_PATH, "threads", "2"});
    ASSERT_GT(child.pid(), 0);
    ASSERT_EQ(child.readLine(), "ready");
    // an id that shares its low 16 bits with the child's but names no process
    const ULONG pid = static_cast<ULONG>(child.pid());
    // Adds 65536 until the value is no longer below pid_max, which no process id reaches. For pid
    // 5000 and a pid_max of 4194304 that takes 64 steps and gives 4199304. A kill that looked at
    // 16 bits only would hit the child.
    ULONG alias = pid;
    while (alias < pidMax()) alias += 0x10000;
    EXPECT_EQ(DosKillProcess(DKP_PROCESS, alias), (APIRET)ERROR_INVALID_PROCID);
    EXPECT_EQ(child.wait(200), -1) << "the child must still run";

    // As a signed pid_t these are 0 or negative, which kill() takes as a process group or as every
    // process it may signal. They have to be refused before any signal is sent.
    for (ULONG bad : {ULONG(0), ULONG(0x80000000), ULONG(0xFFFFFFFF)})
        EXPECT_EQ(DosKillProcess(DKP_PROCESS, bad), (APIRET)ERROR_INVALID_PROCID) << bad;
    EXPECT_EQ(DosKillProcess(DKP_PROCESSTREE, pid), (APIRET)ERROR_INVALID_PARAMETER);
    EXPECT_EQ(child.wait(100), -1);

    EXPECT_EQ(DosKillProcess(DKP_PROCESS, pid), NO_ERROR);
    EXPECT_EQ(child.wait(), 128 + SIGTERM);
}

// A thousand snapshots while a helper starts and ends processes and threads
// as fast as it can: every walk ends at its end record inside the buffer,
// and every process is there whole. A snapshot reads every process of the
// machine, so on a crowded one the run stops after a minute, and at least
// fifty snapshots.
TEST(ProcStatusChurn, ThousandSnapshots) {
    os2::test::Subprocess churn({PROC_HELPER_PATH, "churn"});
    ASSERT_GT(churn.pid(), 0);
    ASSERT_EQ(churn.readLine(), "ready");
    int sawChildren = 0;
    const auto enough = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    for (int i = 0; i < 1000 && (i < 50 || std::chrono::steady_clock::now() < enough); ++i) {
        Snap s;
        ASSERT_EQ(s.rc(), NO_ERROR) << i;
        ULONG processes = 0, threads = 0;
        bool helperSeen = false, childSeen = false;
        auto* p = static_cast<PQPSPROCESS>(QPS_ADDR(s.header()->pProcess));
        // inside() is asked before ulRecType is read, so a broken chain leaves the loop instead of
        // running out of the buffer. The checks behind the loop tell the two exits apart.
        for (; s.inside(p, sizeof *p) && p->ulRecType != QPS_END; p = Snap::next(p)) {
            ASSERT_EQ(p->ulRecType, (ULONG)QPS_PROCESS) << i;
            ASSERT_GE(p->cThreads, 1u) << "pid " << p->pid;
            auto* t = static_cast<PQPSTHREAD>(QPS_ADDR(p->pThreads));
            ASSERT_TRUE(s.inside(t, p->cThreads * sizeof(QPSTHREAD)));
            // read whole: the leader first, every thread a complete record
            ASSERT_EQ(t[0].tid, p->pid);
            for (ULONG k = 0; k < p->cThreads; ++k) {
                ASSERT_EQ(t[k].ulRecType, (ULONG)QPS_THREAD);
                ASSERT_EQ(t[k].ulSlot, k + 1);
                ASSERT_LE(t[k].bState, QPS_RUNNING);
                ASSERT_NE(t[k].tid, 0u);
            }
            // The helper runs through the whole test and must be in each snapshot. Its children
            // come and go, so seeing one is only counted, not required.
            helperSeen = helperSeen || p->pid == static_cast<ULONG>(churn.pid());
            childSeen = childSeen || p->ppid == static_cast<ULONG>(churn.pid());
            ++processes;
            threads += p->cThreads;
        }
        ASSERT_TRUE(s.inside(p, sizeof *p)) << i;
        ASSERT_EQ(p->ulRecType, (ULONG)QPS_END);
        auto* g = static_cast<PQPSGLOBAL>(QPS_ADDR(s.header()->pGlobal));
        // The totals in the global record must match what the walk has counted, so a process that
        // ended while being read may not be counted without its record.
        ASSERT_EQ(g->cProcesses, processes);
        ASSERT_EQ(g->cThreads, threads);
        ASSERT_TRUE(helperSeen) << i;
        sawChildren += childSeen;

        ULONG modules = 0;
        for (auto* m = static_cast<PQPSMODULE>(QPS_ADDR(s.header()->pModule)); m;
             m = static_cast<PQPSMODULE>(QPS_ADDR(m->pNext))) {
            // The reference handles lie directly behind the module record, cRefs of them, and have
            // to fit as well.
            ASSERT_TRUE(s.inside(m, sizeof *m + m->cRefs * sizeof(USHORT)));
            ASSERT_TRUE(s.inside(QPS_ADDR(m->pName), 1));
            ++modules;
        }
        ASSERT_EQ(g->cModules, modules);
        for (PQPSSEM sem : s.sems()) ASSERT_TRUE(s.inside(sem, sizeof *sem));
        for (PQPSSHRMEM shm : s.shrMems()) ASSERT_TRUE(s.inside(shm, sizeof *shm));
    }
    RecordProperty("snapshotsWithChildren", sawChildren);
    churn.signal(SIGKILL);
    churn.wait();
}

}  // namespace

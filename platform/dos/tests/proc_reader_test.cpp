// The snapshot's reader against a /proc tree of plain files: processes that
// vanish while they are read, a thread in a state without a name, a pid past
// 16 bits, kernel threads, modules from real and damaged ELF files, named
// semaphores and shared memory; and the snapshot laid out and walked.
#include "dos/proc_reader.h"
#include "dos/snapshot_build.h"
#include "dos/snapshot_layout.h"

#include <os2/bseerr.h>
#include <os2/bseqps.h>

#include "proc_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

namespace os2::dos::snapshot {
namespace {

using test::ProcFixture;
using test::StatLine;

// Shorthand for the fields the tests vary. It hides the system's stat() within this namespace,
// which is why that one is called as ::stat below.
StatLine stat(std::uint32_t pid, char state = 'S', std::uint32_t threads = 1) {
    StatLine s;
    s.pid = pid;
    s.state = state;
    s.threads = threads;
    return s;
}

// Builds a new /proc and shared memory directory for each test and points sources at them. The
// process ids, kernel thread and IPC tables are invented, but the program and libc are real files
// of this process, so their segments and needed names come from true ELF data.
class ProcTree : public ::testing::Test {
protected:
    void SetUp() override {
        exe = test::selfExe();
        libc = test::mappedFile("libc.so.6");
        ASSERT_FALSE(exe.empty());
        ASSERT_FALSE(libc.empty());
        damaged = fx.path("damaged.so");
        // Good magic, class, byte order and version, then 20 bytes of 0xff: 27 bytes in all, where
        // a 64-bit header needs 64. The length 7 is given explicitly, and the literal is split
        // because the E after \x7f would be read as a hexadecimal digit.
        ProcFixture::write(damaged, std::string("\x7f"
                                                "ELF\x02\x01\x01",
                                                7) +
                                        std::string(20, '\xff'));
        notElf = fx.path("notelf.bin");
        oldLib = fx.path("libold.so.6");
        // A true ELF file, so when it does not appear among the modules the reason is the
        // "(deleted)" in its mapping, not its contents.
        std::filesystem::copy_file(libc, oldLib);
        ProcFixture::write(notElf, "just text, mapped to run\n");
        ProcFixture::write(fx.shm() + "/sem.MYSEM", std::string(32, '\0'));
        ProcFixture::write(fx.shm() + "/mydata", std::string(4096, '\0'));
        // A directory among the shared memory files, which must not be listed as one.
        std::filesystem::create_directories(fx.shm() + "/adir");
        // One System V set of three semaphores. The key is decimal here: 9029 is 0x2345, which is
        // expected back as the name SYSV00002345.
        ProcFixture::write(
            fx.proc() + "/sysvipc/sem",
            "       key      semid perms      nsems   uid   gid  cuid  cgid      otime      ctime\n"
            "      9029      32769   600          3     0     0     0     0          0 "
            "1798100290\n");
        // Two segments with the keys 4660 and 4661, or 0x1234 and 0x1235. The columns shmid and
        // nattch are what the tests later expect as handle and refs.
        ProcFixture::write(
            fx.proc() + "/sysvipc/shm",
            "       key      shmid perms                  size  cpid  lpid nattch   uid   gid  "
            "cuid  "
            "cgid      atime      dtime      ctime                   rss                  swap\n"
            "      4660         54   600                  8192   100   100      2     0     0     "
            "0     "
            "0 1798100290          0 1798100290                     0                     0\n"
            // the first segment of an IPC namespace has the id 0
            "      4661          0   600                  4096   100   100      1     0     0     "
            "0     "
            "0 1798100290          0 1798100290                     0                     0\n");

        // 100: this program, two threads, one in a state without a name
        StatLine leader = stat(100, 'S', 2);
        // The strongest nice value, which has to come out as the top priority delta of 31.
        leader.nice = -20;
        leader.utime = 30;
        leader.stime = 10;
        StatLine second = stat(101, 'T', 2);
        second.utime = 5;
        // The program is mapped twice, once without execute permission, and must still give one
        // module. In the SYSV lines the inode column, 54 and 0, holds the segment id that links
        // them to the table above.
        std::string maps =
            ProcFixture::mapsLine(exe, "r--p", 0x400000) +
            ProcFixture::mapsLine(exe, "r-xp", 0x401000) +
            ProcFixture::mapsLine(libc, "r-xp", 0x7f0000000000) +
            ProcFixture::mapsLine(damaged, "r-xp", 0x7f0000100000) +
            ProcFixture::mapsLine(notElf, "r-xp", 0x7f0000200000) +
            ProcFixture::mapsLine(fx.shm() + "/sem.MYSEM", "rw-s", 0x7f0000300000) +
            ProcFixture::mapsLine(fx.shm() + "/mydata", "rw-s", 0x7f0000400000) +
            // code in a memfd and in a file deleted since: no modules
            ProcFixture::mapsLine(notElf, "r-xp", 0x7f0000700000, "/memfd:jit (deleted)") +
            ProcFixture::mapsLine(oldLib, "r-xp", 0x7f0000800000, oldLib + " (deleted)") +
            "7f0000500000-7f0000502000 rw-s 00000000 00:01 54   /SYSV00001234 (deleted)\n"
            "7f0000580000-7f0000581000 rw-s 00000000 00:01 0   /SYSV00001235 (deleted)\n"
            "7f0000600000-7f0000601000 rw-p 00000000 00:00 0   [heap]\n";
        // The line of the first thread starts with 202, expected back as its blockId. The second
        // thread has an empty one and so no blockId.
        fx.process(leader, {{leader, "202 0x1 0x2 0x3 0x4 0x5 0x6 0x7ff 0x7f1\n"}, {second, ""}},
                   maps, exe);

        // 4000000: past 16 bits
        StatLine huge = stat(4000000);
        // Ids above 65535 show that nothing is cut to 16 bits: 4000000 would turn into 2304.
        huge.ppid = 3999999;
        huge.session = 4000000;
        fx.process(huge, {{huge, ""}}, ProcFixture::mapsLine(exe, "r-xp", 0x401000), exe);

        // 2: a kernel thread, no program file
        StatLine kthread = stat(2, 'I');
        // Expected back in brackets, as [kthreadd], since there is no program file.
        kthread.comm = "kthreadd";
        kthread.flags = 2129984;
        fx.process(kthread, {{kthread, ""}}, "", "");

        // 200: listed, gone before it is read
        std::filesystem::create_directories(fx.proc() + "/200");
        // 300: one of its two threads ended while the list was read
        StatLine three = stat(300, 'R', 2);
        // The stat line speaks of two threads, but one can be read. The empty directory 301 stands
        // for the other.
        fx.process(three, {{three, ""}}, "", exe);
        std::filesystem::create_directories(fx.proc() + "/300/task/301");
        // 400: its threads went before they were read
        fx.process(stat(400), {}, "", exe);
        // not processes
        std::filesystem::create_directories(fx.proc() + "/self");
        ProcFixture::write(fx.proc() + "/uptime", "1.0 1.0\n");

        sources.procRoot = fx.proc();
        sources.ipc.shmDir = fx.shm();
        // Stands in for the system's count of waiters. For three semaphores it gives 3 * 2 + 1 =
        // 7, a number that appears if both the id and the semaphore count were passed on
        // correctly.
        sources.ipc.sysvWaiters = [](std::uint32_t semid, std::uint32_t nsems) {
            return semid == 32769 ? nsems * 2 + 1 : 0;
        };
        // Makes process 100 the program that takes the snapshot, the one expected to have type
        // QPS_TYPE_PM.
        sources.selfPid = 100;
    }

    // The pointer leads into the snapshot, so it holds until that is built anew or destroyed. Null
    // means that the pid is not in it.
    const ProcessRec* process(const Snapshot& s, std::uint32_t pid) {
        for (const ProcessRec& p : s.processes)
            if (p.pid == pid) return &p;
        return nullptr;
    }
    // Modules are looked up by full path, as in the maps lines.
    const ModuleRec* module(const Snapshot& s, const std::string& name) {
        for (const ModuleRec& m : s.modules)
            if (m.name == name) return &m;
        return nullptr;
    }

    ProcFixture fx;
    std::string exe, libc, damaged, notElf, oldLib;
    Sources sources;
};

TEST_F(ProcTree, ListsPidsAndDropsWhatVanished) {
    proc::ProcReader reader(fx.proc());
    ASSERT_TRUE(reader.open());
    // In numerical order, not as text, where 100 would come before 2. The pids 200 and 400 are
    // included, since listing does not open the processes.
    EXPECT_EQ(reader.listPids(), (std::vector<std::uint32_t>{2, 100, 200, 300, 400, 4000000}));
    EXPECT_FALSE(reader.readProcess(200));
    EXPECT_FALSE(reader.readProcess(400));
    EXPECT_FALSE(reader.readProcess(12345));
    auto p300 = reader.readProcess(300);
    ASSERT_TRUE(p300);
    // What counts is the threads that were read, not the number in the stat line.
    ASSERT_EQ(p300->threads.size(), 1u);

    // listed, then gone between the listing and the reading
    std::vector<std::uint32_t> pids = reader.listPids();
    // The pid is still in the list taken a line earlier, as when a process ends between the two
    // steps.
    std::filesystem::remove_all(fx.proc() + "/4000000");
    ASSERT_NE(std::find(pids.begin(), pids.end(), 4000000u), pids.end());
    EXPECT_FALSE(reader.readProcess(4000000));
    // Takes a listing of its own, and drops 200 and 400 because they cannot be read.
    std::vector<proc::ProcessSample> all = reader.readAll();
    std::vector<std::uint32_t> read;
    for (const auto& p : all) read.push_back(static_cast<std::uint32_t>(p.stat.pid));
    EXPECT_EQ(read, (std::vector<std::uint32_t>{2, 100, 300}));
}

TEST_F(ProcTree, ProcessesAndThreads) {
    ModuleCatalog catalog;
    Snapshot s;
    ASSERT_EQ(buildSnapshot(sources, catalog, s), BuildResult::Ok);
    std::vector<std::uint32_t> pids;
    for (const ProcessRec& p : s.processes) pids.push_back(p.pid);
    EXPECT_EQ(pids, (std::vector<std::uint32_t>{2, 100, 300, 4000000}));

    const ProcessRec* self = process(s, 100);
    ASSERT_NE(self, nullptr);
    EXPECT_EQ(self->type, (std::uint32_t)QPS_TYPE_PM);
    EXPECT_EQ(self->status, 0u);
    ASSERT_EQ(self->threads.size(), 2u);
    const ThreadRec& t0 = self->threads[0];
    EXPECT_EQ(t0.tid, 100u);
    // Slots count from 1 within a process: process 2 and its thread come earlier in the list, yet
    // this one is not 2.
    EXPECT_EQ(t0.slot, 1u);
    EXPECT_EQ(t0.state, QPS_BLOCKED);
    EXPECT_EQ(t0.blockId, 202u);
    // The priority class 2 in the high byte and the delta 0x1F, or 31, in the low byte.
    EXPECT_EQ(t0.priority, 0x021Fu);
    EXPECT_EQ(t0.userTime, 30u);
    EXPECT_EQ(t0.sysTime, 10u);
    const ThreadRec& t1 = self->threads[1];
    EXPECT_EQ(t1.tid, 101u);
    EXPECT_EQ(t1.slot, 2u);
    EXPECT_EQ(t1.state, 0u);  // stopped: a state without a name
    EXPECT_EQ(t1.blockId, 0u);
    EXPECT_EQ(t1.userTime, 5u);

    const ProcessRec* huge = process(s, 4000000);
    ASSERT_NE(huge, nullptr);
    EXPECT_EQ(huge->ppid, 3999999u);
    EXPECT_EQ(huge->session, 4000000u);
    EXPECT_EQ(huge->threads.at(0).tid, 4000000u);
    EXPECT_EQ(huge->type, (std::uint32_t)QPS_TYPE_DETACHED);

    const ProcessRec* kthread = process(s, 2);
    ASSERT_NE(kthread, nullptr);
    EXPECT_EQ(kthread->status, (std::uint32_t)QPS_STATUS_KERNEL);
    EXPECT_EQ(kthread->hModule, 0u);
    EXPECT_EQ(kthread->name, "[kthreadd]");  // as ps shows a kernel thread
    EXPECT_EQ(self->name, "x");              // the command name, beside its program
    ASSERT_EQ(kthread->threads.size(), 1u);
    // Its state letter is I, idle, which counts as blocked just as S does.
    EXPECT_EQ(kthread->threads[0].state, QPS_BLOCKED);
}

TEST_F(ProcTree, ModulesFromTheMappedElfFiles) {
    ModuleCatalog catalog;
    Snapshot s;
    ASSERT_EQ(buildSnapshot(sources, catalog, s), BuildResult::Ok);
    // the program, libc and the damaged file; the text file is no module
    ASSERT_EQ(s.modules.size(), 3u);
    const ModuleRec* program = module(s, exe);
    const ModuleRec* c = module(s, libc);
    const ModuleRec* bad = module(s, damaged);
    ASSERT_TRUE(program && c && bad);
    EXPECT_EQ(module(s, notElf), nullptr);
    EXPECT_EQ(module(s, "/memfd:jit (deleted)"), nullptr);
    EXPECT_EQ(module(s, oldLib + " (deleted)"), nullptr);
    // The exact number depends on how the program was linked, so a lower bound is all that is
    // asked.
    EXPECT_GE(program->segments, 2u);
    EXPECT_GE(c->segments, 1u);
    // The file stays in the list under its name, but with nothing taken from its contents.
    EXPECT_EQ(bad->segments, 0u);
    EXPECT_TRUE(bad->refs.empty());
    // The file is the running test itself, so its class follows from the size of a pointer here.
    EXPECT_EQ(program->type, sizeof(void*) == 8 ? QPS_MOD64 : QPS_MOD32);
    EXPECT_EQ(bad->type, QPS_MODUNKNOWN);  // a damaged file's class is not told
    // of the program's DT_NEEDED names only libc is mapped here
    EXPECT_EQ(program->refs, (std::vector<std::uint16_t>{c->handle}));
    // libc's ld-linux is not mapped in this tree: no reference
    EXPECT_TRUE(c->refs.empty());

    const ProcessRec* self = process(s, 100);
    EXPECT_EQ(self->hModule, program->handle);
    // libc and the damaged library. The program itself is hModule and not counted among them, so
    // process 4000000, which maps nothing else, has 0.
    EXPECT_EQ(self->cLibs, 2u);
    EXPECT_EQ(self->c16Sem, 1u);
    EXPECT_EQ(self->cShrMem, 3u);  // /mydata and the System V segments 54 and 0
    EXPECT_EQ(process(s, 4000000)->hModule, program->handle);
    EXPECT_EQ(process(s, 4000000)->cLibs, 0u);
    EXPECT_EQ(process(s, 300)->hModule, 0u);  // its maps name no file
}

TEST_F(ProcTree, HandlesStayAndFilesAreReadOncePerChange) {
    // One catalog serves all the builds below; it is what carries handles and file contents from
    // one snapshot to the next.
    ModuleCatalog catalog;
    Snapshot first, second;
    ASSERT_EQ(buildSnapshot(sources, catalog, first), BuildResult::Ok);
    const std::uint64_t read = catalog.filesRead();
    EXPECT_EQ(read, 4u);  // exe, libc, damaged, notelf: each once though mapped twice
    ASSERT_EQ(buildSnapshot(sources, catalog, second), BuildResult::Ok);
    // No file was opened again, not even the text file, so the catalog also remembers that a file
    // is no module.
    EXPECT_EQ(catalog.filesRead(), read);
    ASSERT_EQ(first.modules.size(), second.modules.size());
    for (size_t i = 0; i < first.modules.size(); ++i) {
        EXPECT_EQ(first.modules[i].name, second.modules[i].name);
        EXPECT_EQ(first.modules[i].handle, second.modules[i].handle);
    }
    // a file that changes is read again
    ProcFixture::write(damaged, std::string("\x7f"
                                            "ELF\x02\x01\x01",
                                            7) +
                                    std::string(40, '\xee'));
    // The new contents are 47 bytes instead of 27, so the change shows in the size and does not
    // hang on the resolution of time stamps. One file changed, hence one more read.
    ASSERT_EQ(buildSnapshot(sources, catalog, second), BuildResult::Ok);
    EXPECT_EQ(catalog.filesRead(), read + 1);
}

TEST_F(ProcTree, NamedSemaphoresAndSharedMemory) {
    ModuleCatalog catalog;
    Snapshot s;
    ASSERT_EQ(buildSnapshot(sources, catalog, s), BuildResult::Ok);
    ASSERT_EQ(s.sems.size(), 2u);
    struct stat sb {};
    ASSERT_EQ(::stat((fx.shm() + "/sem.MYSEM").c_str(), &sb), 0);
    EXPECT_EQ(s.sems[0].name, "EM\\MYSEM");
    EXPECT_EQ(s.sems[0].flags, QPS_SEM_POSIX);
    EXPECT_EQ(s.sems[0].refs, 1u);
    // The file's inode number, cut to 32 bits, serves as the index; a System V set uses its id
    // instead.
    EXPECT_EQ(s.sems[0].index, static_cast<std::uint32_t>(sb.st_ino));
    EXPECT_EQ(s.sems[1].name, "EM\\SYSV00002345");
    EXPECT_EQ(s.sems[1].flags, QPS_SEM_SYSV);
    EXPECT_EQ(s.sems[1].index, 32769u);
    // From the sysvWaiters function of the fixture: 3 * 2 + 1.
    EXPECT_EQ(s.sems[1].requests, 7u);

    ASSERT_EQ(s.shrMems.size(), 3u);
    EXPECT_EQ(s.shrMems[0].name, "/mydata");
    EXPECT_EQ(s.shrMems[0].refs, 1u);
    // Selectors go up by 8 with the three low bits set: entry 1 gives 1 * 8 + 7 = 0x0F and entry 2
    // gives 0x17.
    EXPECT_EQ(s.shrMems[0].selector, 0x0Fu);
    EXPECT_EQ(s.shrMems[1].name, "SYSV00001234");
    EXPECT_EQ(s.shrMems[1].handle, 54u);
    // The tree has one mapping of this segment, so the 2 must come from the nattch column.
    EXPECT_EQ(s.shrMems[1].refs, 2u);
    EXPECT_EQ(s.shrMems[1].selector, 0x17u);
    EXPECT_EQ(s.shrMems[2].name, "SYSV00001235");
    // A handle of 0 belongs to a real segment here and does not mean that there is none.
    EXPECT_EQ(s.shrMems[2].handle, 0u);
    EXPECT_EQ(s.shrMems[2].refs, 1u);
}

// The snapshot of the tree in a buffer below 4 GB, walked as the pages walk it.
TEST_F(ProcTree, LaidOutAndWalked) {
    ModuleCatalog catalog;
    Snapshot s;
    ASSERT_EQ(buildSnapshot(sources, catalog, s), BuildResult::Ok);
    PVOID buf = nullptr;
    // The records hold addresses that QPS_ADDR turns back into pointers, so the buffer comes from
    // the function made for it and goes back through its counterpart at the end.
    ASSERT_EQ(DosAllocProcStatusMem(&buf, 65535), NO_ERROR);
    ASSERT_EQ(layoutSnapshot(s, buf, 65535), NO_ERROR);
    auto* h = static_cast<PQPSHEADER>(buf);
    std::map<ULONG, ULONG> threadsOf;
    // No list links the processes. The thread records of a process lie in an array, and the next
    // process record starts right behind the last of them, so the step is pThreads plus cThreads
    // records. A record of type QPS_END stops the walk.
    auto* p = static_cast<PQPSPROCESS>(QPS_ADDR(h->pProcess));
    for (; p->ulRecType != QPS_END;
         p = reinterpret_cast<PQPSPROCESS>(static_cast<PQPSTHREAD>(QPS_ADDR(p->pThreads)) +
                                           p->cThreads))
        threadsOf[p->pid] = p->cThreads;
    EXPECT_EQ(threadsOf, (std::map<ULONG, ULONG>{{2, 1}, {100, 2}, {300, 1}, {4000000, 1}}));
    // The sum over the processes walked above: 1 + 2 + 1 + 1.
    EXPECT_EQ(static_cast<PQPSGLOBAL>(QPS_ADDR(h->pGlobal))->cThreads, 5u);
    ASSERT_EQ(DosFreeProcStatusMem(buf), NO_ERROR);
}

}  // namespace
}  // namespace os2::dos::snapshot

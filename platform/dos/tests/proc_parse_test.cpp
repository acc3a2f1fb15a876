// The parsers of /proc lines and the mappings of their values, on tables of
// lines as the kernel writes them.
#include "dos/proc_parse.h"

#include <os2/bseqps.h>

#include <gtest/gtest.h>

#include <sched.h>

namespace os2::dos::proc {
namespace {

// Pairs a raw stat line with the values parseStat must give back, in the order in which the line
// carries them. Columns without a member, such as the process group, go unchecked.
struct StatCase {
    const char* line;
    std::int64_t pid;
    const char* comm;
    char state;
    std::int64_t ppid, session, tty;
    std::uint64_t flags, utime, stime;
    std::int64_t nice, threads;
    std::uint64_t rtPriority, policy;
};

TEST(ProcParse, StatLines) {
    // The rows are chosen so that a shifted column shows. The first has process group 15172 and
    // session 15451, so mixing the two fails. In the third the last closing parenthesis ends the
    // name, and columns 40 and 41 hold real-time priority 50 and policy 2. The fourth has an empty
    // name and stops right at the policy, so the columns after it must stay optional.
    const StatCase cases[] = {
        {"15179 (sleep) S 15172 15172 15451 0 -1 4194304 150 0 0 0 7 3 0 0 20 0 1 0 245829 2990080 "
         "413 "
         "18446744073709551615 93909898248192 93909898266121 140724698316032 0 0 0 0 6 0 1 0 0 17 "
         "3 0 0 0 0 0 "
         "93909898280208 93909898281472 93910956519424 140724698323199 140724698323209 "
         "140724698323209 "
         "140724698324969 0\n",
         15179, "sleep", 'S', 15172, 15451, 0, 4194304, 7, 3, 0, 1, 0, 0},
        {"2 (kthreadd) S 0 0 0 0 -1 2129984 0 0 0 0 0 1 0 0 20 0 1 0 24 0 0 18446744073709551615 0 "
         "0 0 0 0 0 0 "
         "2147483647 0 1 0 0 0 1 0 0 0 0 0 0 0 0 0 0 0 0 0",
         2, "kthreadd", 'S', 0, 0, 0, 2129984, 0, 1, 0, 1, 0, 0},
        // a name with blanks and parentheses, a real-time thread, a terminal, nice -5
        {"4000000 (a (b) c) R 1 77 77 34816 77 4194560 1 2 3 4 123456789012 42 0 0 -6 -5 12 0 9 9 "
         "9 1 0 0 0 "
         "0 0 0 0 0 0 0 0 0 17 0 50 2 0 0 0 0 0 0 0 0 0 0 0",
         4000000, "a (b) c", 'R', 1, 77, 34816, 4194560, 123456789012, 42, -5, 12, 50, 2},
        {"77 () Z 1 1 1 0 -1 4227148 0 0 0 0 0 0 0 0 20 0 1 0 5 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 17 1 "
         "0 0",
         77, "", 'Z', 1, 1, 0, 4227148, 0, 0, 0, 1, 0, 0},
    };
    for (const StatCase& c : cases) {
        SCOPED_TRACE(c.line);
        auto f = parseStat(c.line);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->pid, c.pid);
        EXPECT_EQ(f->comm, c.comm);
        EXPECT_EQ(f->state, c.state);
        EXPECT_EQ(f->ppid, c.ppid);
        EXPECT_EQ(f->session, c.session);
        EXPECT_EQ(f->ttyNr, c.tty);
        EXPECT_EQ(f->flags, c.flags);
        EXPECT_EQ(f->utime, c.utime);
        EXPECT_EQ(f->stime, c.stime);
        EXPECT_EQ(f->nice, c.nice);
        EXPECT_EQ(f->numThreads, c.threads);
        EXPECT_EQ(f->rtPriority, c.rtPriority);
        EXPECT_EQ(f->policy, c.policy);
    }
}

TEST(ProcParse, DamagedStatLinesAreRefused) {
    // Broken in turn are the whole line, everything after the pid, the closing parenthesis, the
    // column count, a pid of 0, a pid that is no number, a state of two letters, and utime, which
    // is an x. A parser that took a bad number for 0 would let the last one through.
    const char* cases[] = {
        "",
        "15179",
        "15179 (sleep",
        "15179 (sleep) S 15172 15172",  // cut short
        "0 (swapper) S 0 0 0 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 17 0 "
        "0 0",
        "x (sleep) S 1 1 1 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 17 0 0 "
        "0",
        "12 (sleep) SS 1 1 1 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 17 0 "
        "0 0",
        "12 (sleep) S 1 1 1 0 -1 0 0 0 0 0 x 0 0 0 20 0 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 17 0 0 "
        "0",
    };
    for (const char* line : cases) EXPECT_FALSE(parseStat(line)) << line;
}

// Expected parts of one maps line. Of the permission field the x and the s are compared; the file
// offset is not.
struct MapsCase {
    const char* line;
    std::uint64_t start, end;
    bool exec, shared;
    std::uint32_t major, minor;
    std::uint64_t inode;
    const char* path;
};

TEST(ProcParse, MapsLines) {
    // Addresses and both device numbers are hexadecimal, the inode is decimal: 00:1a gives minor
    // 0x1a, 103:02 gives major 0x103. The path is the rest of the line after the padding, so
    // blanks in it and a trailing "(deleted)" stay, while the newline goes. A mapping without a
    // path gives an empty one.
    const MapsCase cases[] = {
        {"55e8aee50000-55e8aee74000 r-xp 00004000 fe:00 247476                     /usr/bin/grep",
         0x55e8aee50000, 0x55e8aee74000, true, false, 0xfe, 0, 247476, "/usr/bin/grep"},
        {"7f0730093000-7f07300b9000 r--p 00000000 fe:00 332835                     "
         "/usr/lib/x86_64-linux-gnu/libc.so.6\n",
         0x7f0730093000, 0x7f07300b9000, false, false, 0xfe, 0, 332835,
         "/usr/lib/x86_64-linux-gnu/libc.so.6"},
        {"55c2d9f91000-55c2d9fd4000 rw-p 00000000 00:00 0                          [heap]",
         0x55c2d9f91000, 0x55c2d9fd4000, false, false, 0, 0, 0, "[heap]"},
        {"7ffd05a58000-7ffd05a79000 rw-p 00000000 00:00 0", 0x7ffd05a58000, 0x7ffd05a79000, false,
         false, 0, 0, 0, ""},
        {"7fe2c95bb000-7fe2c95bd000 rw-s 00000000 00:01 54                         /SYSV1234abcd "
         "(deleted)",
         0x7fe2c95bb000, 0x7fe2c95bd000, false, true, 0, 1, 54, "/SYSV1234abcd (deleted)"},
        {"7f00000000-7f00001000 rw-s 00000000 00:1a 12 /dev/shm/sem.my sem", 0x7f00000000,
         0x7f00001000, false, true, 0, 0x1a, 12, "/dev/shm/sem.my sem"},
        {"00400000-00452000 r-xp 00000000 103:02 4000000000 /opt/a", 0x400000, 0x452000, true,
         false, 0x103, 2, 4000000000ULL, "/opt/a"},
    };
    for (const MapsCase& c : cases) {
        SCOPED_TRACE(c.line);
        auto e = parseMapsLine(c.line);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->start, c.start);
        EXPECT_EQ(e->end, c.end);
        EXPECT_EQ(e->exec, c.exec);
        EXPECT_EQ(e->shared, c.shared);
        EXPECT_EQ(e->devMajor, c.major);
        EXPECT_EQ(e->devMinor, c.minor);
        EXPECT_EQ(e->inode, c.inode);
        EXPECT_EQ(e->path, c.path);
    }
    // The faults are an empty line, a start that is not hexadecimal, three permission letters in
    // place of four, a device without its colon, an inode that is no number, and a range without
    // an end.
    for (const char* bad :
         {"", "zz-10 r-xp 0 fe:00 1 /a", "10-20 r-x 0 fe:00 1 /a", "10-20 r-xp 0 fe00 1 /a",
          "10-20 r-xp 0 fe:00 x /a", "10 r-xp 0 fe:00 1 /a"})
        EXPECT_FALSE(parseMapsLine(bad)) << bad;
}

// The first column is the call number in decimal. Call 0 is a valid number, so the lack of a call
// has to be an empty result and not 0.
TEST(ProcParse, SyscallFile) {
    EXPECT_EQ(
        parseSyscall(
            "230 0x0 0x0 0x7ffd05a77b10 0x7ffd05a77b50 0x0 0x0 0x7ffd05a77af8 0x7f5e87978503\n"),
        230u);
    EXPECT_EQ(parseSyscall("0 0x3 0x7ffc 0x1000 0x0 0x0 0x0 0x7ffc 0x7f00\n"), 0u);
    // The kernel writes "running" for a thread that is not blocked, and -1 for one blocked outside
    // a system call. Neither gives a call number.
    EXPECT_FALSE(parseSyscall("running\n"));
    EXPECT_FALSE(parseSyscall("-1 0xffffc90000 0xffffffff81\n"));
    EXPECT_FALSE(parseSyscall(""));
}

TEST(ProcParse, SysvLines) {
    const char* semHeader =
        "       key      semid perms      nsems   uid   gid  cuid  cgid      otime      ctime";
    EXPECT_FALSE(parseSysvSemLine(semHeader));
    auto sem = parseSysvSemLine(
        "      9029          0   600          3     0     0     0     0          0 1798100290");
    ASSERT_TRUE(sem);
    EXPECT_EQ(sem->key, 9029u);
    EXPECT_EQ(sem->id, 0u);
    EXPECT_EQ(sem->nsems, 3u);
    // keys are printed signed: 0xabcd0001 comes as a negative number
    auto neg = parseSysvSemLine(
        " -1412628479      32769   666          1  1000  1000  1000  1000          0 1798100290");
    ASSERT_TRUE(neg);
    // Read as unsigned 32 bits, -1412628479 is 4294967296 - 1412628479 = 2882338817, which is
    // 0xabcd0001.
    EXPECT_EQ(neg->key, 0xabcd0001u);
    EXPECT_EQ(neg->id, 32769u);

    EXPECT_FALSE(parseSysvShmLine(
        "       key      shmid perms                  size  cpid  lpid nattch   uid   gid  "
        "cuid  cgid      atime      dtime      ctime                   rss                  swap"));
    auto shm = parseSysvShmLine(
        " 305441741         54   600                  8192 19853 19853      1     0     0     0    "
        " "
        "0 1798100290          0 1798100290                     0                     0");
    ASSERT_TRUE(shm);
    EXPECT_EQ(shm->key, 0x1234abcdu);
    EXPECT_EQ(shm->id, 54u);
    EXPECT_EQ(shm->size, 8192u);
    EXPECT_EQ(shm->nattch, 1u);
    // The key is padded to eight lower-case hex digits, the way the kernel names the segment in a
    // maps line, so both can be matched as text.
    EXPECT_EQ(sysvName(shm->key), "SYSV1234abcd");
    EXPECT_EQ(sysvName(0), "SYSV00000000");
}

TEST(ProcParse, ThreadStates) {
    // Idle and parked threads count as blocked along with both kinds of sleep. Stopped, traced,
    // zombie and dead ones have no matching state and give 0, as does an unknown letter.
    const std::pair<char, std::uint8_t> cases[] = {
        {'R', QPS_RUNNING}, {'S', QPS_BLOCKED}, {'D', QPS_BLOCKED}, {'I', QPS_BLOCKED},
        {'P', QPS_BLOCKED}, {'W', QPS_READY},   {'T', 0},           {'t', 0},
        {'Z', 0},           {'X', 0},           {'?', 0},
    };
    for (auto [letter, state] : cases) EXPECT_EQ(threadStateOf(letter), state) << letter;
}

TEST(ProcParse, Priorities) {
    struct Case {
        std::uint64_t policy;
        std::int64_t nice;
        std::uint64_t rt;
        std::uint32_t priority;
    };
    // The high byte is the class, the low byte the level from 0 to 31. The division rounds down:
    // nice -17 gives 1116 / 39 = 28.6, so 28. The real-time rows fit rt - 1 held to at most 31: 1
    // gives 0, 10 gives 9, and 99 gives 31 instead of 98.
    const Case cases[] = {
        {SCHED_OTHER, 0, 0, 0x020F},  // (19 - 0) * 31 / 39 = 15
        {SCHED_OTHER, 19, 0, 0x0200},
        {SCHED_OTHER, -20, 0, 0x021F},
        {SCHED_OTHER, -10, 0, 0x0217},  // 29 * 31 / 39 = 23
        {SCHED_OTHER, -19, 0, 0x021E},  // 38 * 31 / 39 = 30
        {SCHED_OTHER, -17, 0, 0x021C},  // 36 * 31 / 39 = 28
        {SCHED_BATCH, 5, 0, 0x020B},    // 14 * 31 / 39 = 11
        {5 /* SCHED_IDLE */, 0, 0, 0x0100},
        {SCHED_FIFO, 0, 1, 0x0300},
        {SCHED_RR, 0, 10, 0x0309},
        {SCHED_RR, 0, 99, 0x031F},
        {6 /* SCHED_DEADLINE */, 0, 0, 0x031F},
    };
    for (const Case& c : cases)
        EXPECT_EQ(priorityOf(c.policy, c.nice, c.rt), c.priority)
            << c.policy << " " << c.nice << " " << c.rt;
}

TEST(ProcParse, ProcessTypesAndStatus) {
    // The terminal number carries the major number above its low byte: 34816 is 0x8800, major 136
    // and minor 0. No terminal means detached, and a true second argument gives detached even with
    // a terminal.
    EXPECT_EQ(processTypeOf(0, false), QPS_TYPE_DETACHED);
    EXPECT_EQ(processTypeOf(0x0401, false), QPS_TYPE_FULLSCREEN);  // tty1: major 4, minor 1
    EXPECT_EQ(processTypeOf(0x0400, false), QPS_TYPE_VIO);  // tty0 is the console, not one screen
    EXPECT_EQ(processTypeOf(0x0440, false), QPS_TYPE_VIO);  // ttyS0: minor 64
    EXPECT_EQ(processTypeOf(34816, false), QPS_TYPE_VIO);   // pts/0: major 136
    EXPECT_EQ(processTypeOf(0x0401, true), QPS_TYPE_DETACHED);
    EXPECT_EQ(processStatusOf('S', false), 0u);
    EXPECT_EQ(processStatusOf('Z', false), (std::uint32_t)QPS_STATUS_EXITING);
    EXPECT_EQ(processStatusOf('T', false), (std::uint32_t)QPS_STATUS_STOPPED);
    EXPECT_EQ(processStatusOf('I', true), (std::uint32_t)QPS_STATUS_KERNEL);
    // 2129984 is 0x208040 and contains the kernel-thread bit 0x200000; 4194304 is 0x400000 and
    // does not.
    EXPECT_TRUE(isKernelThread(2129984));  // kthreadd's flags
    EXPECT_FALSE(isKernelThread(4194304));
    EXPECT_EQ(saturate32(5), 5u);
    // Plain narrowing would turn 2^32 into 0, so a larger value is held at the 32-bit maximum.
    EXPECT_EQ(saturate32(0x100000000ULL), 0xFFFFFFFFu);
}

}  // namespace
}  // namespace os2::dos::proc

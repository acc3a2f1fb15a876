// The program as a user without privileges sees the machine (uid 65534,
// no groups): every process on the Processes page has a name, kernel
// threads theirs in brackets; a disk that user cannot open (an image only
// root may read, this machine's own disk) is listed on Drive Info 2 with
// its size; the Modules page lists no memfd or deleted file.
#include "e2e_support.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace korvex::e2e {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;
const char* const kSetpriv = "/usr/bin/setpriv";

std::vector<std::string> cells(const std::string& row) {
    std::vector<std::string> out;
    std::string cell;
    std::istringstream in(row);
    while (std::getline(in, cell, '\t')) out.push_back(cell);
    if (!row.empty() && row.back() == '\t') out.push_back("");
    return out;
}

std::string firstLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// A whole disk of this machine with hardware behind it, or "".
std::string machineDisk() {
    for (const char* name : {"vda", "sda", "nvme0n1", "xvda", "mmcblk0"}) {
        const std::string sys = std::string("/sys/block/") + name;
        if (fs::exists(sys + "/device") &&
            std::strtoull(firstLine(sys + "/size").c_str(), nullptr, 10) > 0)
            return name;
    }
    return "";
}

// The row a disk of that many sectors shows: 63 sectors a track, the fewest
// of 16, 32, 64, 128 heads that keep 1024 cylinders, else 255.
std::vector<std::string> diskRow(int hd, unsigned long long sectors) {
    unsigned long long heads = 255;
    for (unsigned long long h : {16, 32, 64, 128})
        if (sectors / (h * 63) <= 1024) {
            heads = h;
            break;
        }
    const unsigned long long cylinders = sectors / (heads * 63);
    return {"HD : " + std::to_string(hd),
            std::to_string(cylinders * heads * 63 * 512 / 1000000) + " MB", std::to_string(heads),
            std::to_string(cylinders), "63"};
}

TEST(UnprivilegedE2E, EveryProcessHasANameAndADiskThatCannotBeOpenedItsSize) {
    if (geteuid() != 0) GTEST_SKIP() << "not root: cannot change to uid 65534";
    if (access(kSetpriv, X_OK) != 0) GTEST_SKIP() << "setpriv is not installed";
    Scratch s;
    for (const std::string& d : {s.root(), s.work(), s.config()})
        ASSERT_EQ(chown(d.c_str(), kNobody, kNobody), 0) << d;
    // 8 MiB only root may read: 16 cylinders of 16 heads and 63 sectors
    const std::string image = s.root() + "/root-only.img";
    writeFile(image, "");
    fs::resize_file(image, 16384 * 512);
    ASSERT_EQ(chmod(image.c_str(), 0600), 0);
    std::string disks = image;
    const std::string disk = machineDisk();
    if (!disk.empty()) disks += ";" + disk;

    // A process of root's whose name is known and stays: other processes may
    // start another program (and change their name) while the list is read.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t known = fork();
    ASSERT_GE(known, 0);
    if (known == 0) {
        prctl(PR_SET_NAME, "kvxRootSleeper");
        (void)!write(ready[1], "r", 1);
        for (;;) pause();
    }
    close(ready[1]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);
    struct Reap {
        pid_t pid;
        ~Reap() {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    } reap{known};

    Program p;
    p.env = {"KORVEX_DISKS=" + disks};
    std::vector<std::string> argv = {kSetpriv, "--reuid=65534", "--regid=65534", "--clear-groups",
                                     "--"};
    for (const std::string& a :
         driveArgv(s,
                   {"expect-window \"KorvEX 1.31\" 20000", "wait-idle", "click-text Processes",
                    "wait-idle", "rows 7001", "click-text Modules", "wait-idle", "rows 3001",
                    "click-text \"Dri~ve Info\"", "wait-idle", "click-text \"Driv~e Info\"",
                    "wait-idle", "rows 11101", "click-id 11102", "wait-idle"},
                   p))
        argv.push_back(a);
    RunResult r = runProcess(argv, {"HOME=" + s.root(), "TMPDIR=" + s.root()});
    ASSERT_RUN_OK(r);

    // Processes: Name ... Threads ID Parent Type Status ...
    auto processes = r.reply("rows", 0);
    ASSERT_GT(processes.size(), 1u) << r.output;
    size_t kernelThreads = 0, others = 0, self = 0, knownRows = 0;
    for (const std::string& row : processes) {
        auto c = cells(row);
        ASSERT_GE(c.size(), 8u) << row;
        EXPECT_FALSE(c[0].empty()) << "a process without a name: " << row;
        if (c[6] == "3") {  // the program itself: its own file it may read
            EXPECT_EQ(c[0], fs::canonical(KORVEX_BIN).string()) << row;
            ++self;
        }
        const std::string comm = firstLine("/proc/" + c[4] + "/comm");
        if (comm.empty()) continue;  // it ended since
        struct stat st {};
        if (c[7] == "128") {
            // a kernel worker's name says what it works on now
            auto now = [](const std::string& n) {
                return n.starts_with("kworker/") ? n.substr(0, n.find('-')) : n;
            };
            ASSERT_GE(c[0].size(), 2u) << row;
            EXPECT_EQ(c[0].front(), '[') << row;
            EXPECT_EQ(c[0].back(), ']') << row;
            EXPECT_EQ(now(c[0].substr(1, c[0].size() - 2)), now(comm)) << row;
            ++kernelThreads;
        } else if (stat(("/proc/" + c[4]).c_str(), &st) == 0 && st.st_uid != kNobody) {
            // another user's process: its program is hidden from this user,
            // its command name shows
            if (c[4] == std::to_string(known)) {
                EXPECT_EQ(c[0], "kvxRootSleeper") << row;
                ++knownRows;
            }
            ++others;
        }
    }
    EXPECT_GT(others, 0u) << r.output;  // pid 1 at least
    EXPECT_EQ(knownRows, 1u) << r.output;
    EXPECT_EQ(self, 1u);
    struct stat logStat {};
    ASSERT_EQ(stat(s.file("KorvEx.log").c_str(), &logStat), 0);
    EXPECT_EQ(logStat.st_uid, kNobody);  // the program ran as that user
    std::cout << processes.size() << " processes, " << kernelThreads << " kernel threads, "
              << others << " of other users\n";

    // Modules: what a program loads by name, nothing else
    for (const std::string& row : r.reply("rows", 1)) {
        auto c = cells(row);
        ASSERT_GE(c.size(), 3u) << row;
        EXPECT_EQ(c[0].find("/memfd:"), std::string::npos) << row;
        EXPECT_EQ(c[0].find("(deleted)"), std::string::npos) << row;
    }

    // Drive Info 2: the disks with their sizes, though this user opens neither
    std::vector<std::vector<std::string>> want = {diskRow(0, 16384)};
    if (!disk.empty())
        want.push_back(diskRow(
            1, std::strtoull(firstLine("/sys/block/" + disk + "/size").c_str(), nullptr, 10)));
    std::vector<std::vector<std::string>> shown;
    for (const std::string& row : r.reply("rows", 2)) shown.push_back(cells(row));
    EXPECT_EQ(shown, want) << r.output;
    EXPECT_EQ(want[0], (std::vector<std::string>{"HD : 0", "8 MB", "16", "16", "63"}));
    auto log = logLines(s);
    long at = blockAfter(log, "Fixed Drives");
    ASSERT_GE(at, 0) << readFile(s.file("KorvEx.log"));
    ASSERT_LT(static_cast<size_t>(at) + 2, log.size());
    EXPECT_EQ(log[at + 2], "HD : 0     8 MB       16       16       63");
}

}  // namespace
}  // namespace korvex::e2e

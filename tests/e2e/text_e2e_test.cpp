// Text that is not ASCII in the running program: a process named in UTF-8
// and a CONFIG.SYS line in code page 850 are shown with their characters,
// printed by the driver in UTF-8 and logged in UTF-8; the Hardware page
// names a PCI vendor from the pci.ids of a fixture tree.
#include "e2e_support.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace korvex::e2e {
namespace {

namespace fs = std::filesystem;

const std::string kStart = "expect-window \"KorvEX 1.31\" 20000";
const std::string kProcessName = "kvxPr\xc3\xbc" "f";  // UTF-8, as Linux names it

// The test's helper under another name, running until the test ends.
class NamedChild {
public:
    explicit NamedChild(const std::string& path) {
        fs::copy_file(KORVEX_PROC_HELPER_BIN, path);
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
        std::string threads = "threads", one = "1";
        char* argv[] = {const_cast<char*>(path.c_str()), threads.data(), one.data(), nullptr};
        if (posix_spawn(&pid_, path.c_str(), &fa, nullptr, argv, environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&fa);
        close(fds[1]);
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n') ready_ += c;
        close(fds[0]);
    }
    ~NamedChild() {
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    pid_t pid() const { return pid_; }
    bool ready() const { return ready_ == "ready"; }

private:
    pid_t pid_ = -1;
    std::string ready_;
};

std::vector<std::string> cells(const std::string& row) {
    std::vector<std::string> out;
    size_t from = 0;
    for (size_t tab; (tab = row.find('\t', from)) != std::string::npos; from = tab + 1)
        out.push_back(row.substr(from, tab - from));
    out.push_back(row.substr(from));
    return out;
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(TextE2E, NamesFromLinuxAndCodePageTextKeepTheirCharacters) {
    Scratch s;
    const std::string root = fs::canonical(s.root()).string();
    const std::string exe = root + "/" + kProcessName;
    NamedChild child(exe);
    ASSERT_TRUE(child.ready());
    // A boot drive whose CONFIG.SYS is an OS/2 file: code page 850, CR LF.
    const std::string boot = root + "/os2boot";
    fs::create_directories(boot);
    writeFile(boot + "/CONFIG.SYS", "REM Eine Zeile\r\nSET PR\x9a" "F=JA\r\nFILES=20\r\n");

    Program p;
    p.args = {"/ERR"};
    p.env = {"KORVEX_DRIVES=E: " + boot + ";boot E:"};
    RunResult r = drive(s,
                        {kStart, "wait-idle", "click-text Processes", "wait-idle", "rows 7001",
                         "click-id 7002", "wait-idle", "click-text \"CONFIG.S~YS\"", "wait-idle",
                         "rows 50001", "click-row 50001 \"PR\xc3\x9c" "F\""},
                        p);
    ASSERT_RUN_OK(r);

    // The Processes page: the child's row names it with its characters.
    const std::string pid = std::to_string(child.pid());
    std::string name;
    for (const std::string& row : r.reply("rows", 0)) {
        auto c = cells(row);
        if (c.size() > 4 && c[4] == pid) name = c[0];
    }
    EXPECT_EQ(name, exe) << r.output;
    // CONFIG.SYS: the row of the SET line, its variable's Ü read as code page 850.
    const auto rows = r.reply("rows", 1);
    ASSERT_EQ(rows.size(), 3u) << r.output;
    EXPECT_EQ(rows[1], "2\tSET\tPR\xc3\x9c" "F\t=\tJA");
    // (click-row found the row by its UTF-8 text, or the run would have failed)
    // The driver printed both in UTF-8.
    EXPECT_TRUE(contains(r.output, exe)) << r.output;
    EXPECT_TRUE(contains(r.output, "2\tSET\tPR\xc3\x9c" "F\t=\tJA")) << r.output;
    EXPECT_FALSE(contains(r.output, "PR\x9a")) << "a code page byte reached the driver";

    // The report log holds the process's line, the error log the page's
    // trace of the CONFIG.SYS line: both in UTF-8.
    const std::string report = readFile(s.file("KorvEx.log"));
    EXPECT_TRUE(contains(report, exe + " ")) << report.substr(0, 2000);
    const std::string errors = readFile(s.file("error.log"));
    EXPECT_TRUE(contains(errors, "Zeile 2: SET PR\xc3\x9c" "F=JA\n")) << errors.substr(0, 2000);
    EXPECT_FALSE(contains(errors, "PR\x9a"));
}

// A machine of one PCI device and pci.ids lists in a fixture tree, given to
// the report program through the platform's settings.
TEST(TextE2E, TheHardwarePageNamesTheVendorFromPciIds) {
    Scratch s;
    const std::string tree = fs::canonical(s.root()).string() + "/machine";
    const std::string dev = tree + "/sys/bus/pci/devices/0000:00:02.0";
    fs::create_directories(dev);
    fs::create_directories(tree + "/ids");
    writeFile(dev + "/vendor", "0x8086\n");
    writeFile(dev + "/device", "0x1237\n");
    writeFile(dev + "/class", "0x060000\n");
    fs::create_directories(tree + "/sys/bus/pci/devices/0000:00:03.0");
    writeFile(tree + "/sys/bus/pci/devices/0000:00:03.0/vendor", "0x1234\n");
    writeFile(tree + "/sys/bus/pci/devices/0000:00:03.0/device", "0x5678\n");
    writeFile(tree + "/sys/bus/pci/devices/0000:00:03.0/class", "0x030000\n");
    writeFile(tree + "/ids/pci.ids",
              "# fixture\n8086  Intel Corporation\n\t1237  440FX - 82441FX PMC [Natoma]\n"
              "1234  M\xc3\xbcller Ger\xc3\xa4tebau\n");
    Program p;
    p.env = {"KORVEX_RMVIEW_ROOT=" + tree, "KORVEX_IDS_DIR=" + tree + "/ids"};
    RunResult r = drive(s, {kStart, "wait-idle", "click-text ~Hardware", "wait-idle", "rows 9001"},
                        p);
    ASSERT_RUN_OK(r);
    const auto rows = r.reply("rows");
    auto at = std::find(rows.begin(), rows.end(),
                        "  0000:00:02.0   8086:1237   Bridge (060000)                      -");
    ASSERT_NE(at, rows.end()) << r.output;
    ASSERT_NE(at + 1, rows.end());
    EXPECT_EQ(at[1], "                 Intel Corporation 440FX - 82441FX PMC [Natoma]");
    ASSERT_GT(rows.end() - at, 3);
    EXPECT_EQ(at[3], "                 M\xc3\xbcller Ger\xc3\xa4tebau");
}

}  // namespace
}  // namespace korvex::e2e

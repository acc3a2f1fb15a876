// The command line of every program (--help, --version), the notice of a
// program started without a display, and korvex-report: the list pages'
// facts as Log blocks and as JSON, a benchmark run added, its exit codes.
#include "e2e_support.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstring>
#include <filesystem>
#include <set>
#include <sstream>

// POSIX leaves the declaration of environ to the program that uses it. environment() walks this
// array up to its closing null pointer.
extern char** environ;

namespace {

using namespace korvex::e2e;
namespace fs = std::filesystem;

// A program's status and its standard output and error apart.
struct Ended {
    // The exit code of a program that ended by itself, or 128 plus the signal number of one that
    // was killed: SIGKILL, signal 9, gives 137. It stays at -1 when no status could be collected.
    int status = -1;
    std::string out, err;
};

// The environment with the names in drop removed and set added.
std::vector<std::string> environment(const std::vector<std::string>& drop,
                                     const std::vector<std::string>& set) {
    // Entries of set have the form NAME=value, those of drop are bare names. An inherited variable
    // that set names is removed before the new one is appended, because with two entries of one
    // name a lookup would commonly find the older one first.
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string kv = *e;
        // An entry without '=' counts as a name as a whole, since find() then gives npos and
        // substr() takes everything.
        std::string name = kv.substr(0, kv.find('='));
        bool dropped = false;
        for (const auto& d : drop) dropped = dropped || d == name;
        for (const auto& s : set) dropped = dropped || s.substr(0, s.find('=')) == name;
        if (!dropped) env.push_back(kv);
    }
    env.insert(env.end(), set.begin(), set.end());
    return env;
}

// A started program with the read ends of its output pipes. The object owns the process: finish()
// collects it, and the destructor kills it if nobody has done so.
class Child {
public:
    Child(const std::vector<std::string>& argv, const std::vector<std::string>& env,
          const std::string& cwd) {
        // If a pipe cannot be made, pid_ stays at -1 and started() reports false. O_CLOEXEC keeps
        // the original descriptors out of the program; the copies that dup2 makes on 1 and 2 lose
        // that flag and survive.
        int out[2], err[2];
        if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) return;
        // posix_spawn takes pointers to non-const characters, so the strings are copied. argp and
        // envp point into these copies, which must stay alive and unchanged until the spawn has
        // been made.
        std::vector<std::string> args = argv, envs = env;
        std::vector<char*> argp, envp;
        for (auto& a : args) argp.push_back(a.data());
        for (auto& e : envs) envp.push_back(e.data());
        argp.push_back(nullptr);
        envp.push_back(nullptr);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        // Standard input is at its end from the start, so a program that reads it cannot wait on
        // the terminal of the test run.
        posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&fa, out[1], 1);
        posix_spawn_file_actions_adddup2(&fa, err[1], 2);
        // The directory changes in the child alone, before the program is loaded, so a relative
        // argv[0] would be looked up from cwd. The tests' own directory stays as it is.
        if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&fa, cwd.c_str());
        // posix_spawn does not search PATH. On failure it returns an error number and leaves the
        // pid unspecified, hence the reset to -1 that started() relies on.
        if (posix_spawn(&pid_, argp[0], &fa, nullptr, argp.data(), envp.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&fa);
        // The parent must give up its write ends. While one is open a read never reports the end
        // of the pipe, and finish() would wait forever.
        close(out[1]);
        close(err[1]);
        outFd_ = out[0];
        errFd_ = err[0];
    }
    ~Child() {
        // Reached with a live program when a failed ASSERT leaves a test early. The kill has to
        // come first, because finish() waits until the program ends by itself; after it, finish()
        // also reaps the process so that no zombie remains.
        if (pid_ > 0 && !ended_) {
            kill(pid_, SIGKILL);
            finish();
        }
        if (outFd_ >= 0) close(outFd_);
        if (errFd_ >= 0) close(errFd_);
    }
    bool started() const { return pid_ > 0; }
    // Call it only after started() holds and before the status has been collected. With a pid of
    // -1, kill() addresses every process the user may signal.
    void signal(int sig) { kill(pid_, sig); }

    // Asks without waiting. The system hands out a status once, so the call that receives it
    // stores it and sets ended_ for finish() and the destructor. The pipes are not read here;
    // output stays in them until finish().
    bool running() {
        int st = 0;
        // waitpid() gives 0 while the program is still running. After the status has been
        // collected ended_ answers alone, and the pid is not asked about again.
        if (ended_ || waitpid(pid_, &st, WNOHANG) != pid_) return !ended_;
        ended_ = true;
        result_.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
        return false;
    }
    // Reads both pipes to their end and waits for the program.
    Ended finish() {
        // Reading comes before waiting. A program that has filled a pipe blocks until somebody
        // empties it, so waiting first could leave both sides stuck.
        while (readSome()) {
        }
        int st = 0;
        // Skipped when running() has already stored the status, which is then returned as it is.
        if (pid_ > 0 && !ended_ && waitpid(pid_, &st, 0) == pid_)
            result_.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
        ended_ = true;
        return result_;
    }

private:
    // Waits for one round of output and takes what is there. Returns false once both pipes are
    // closed, or when poll() fails for a reason other than an interrupting signal.
    bool readSome() {
        // poll() passes over negative descriptors and clears their revents, so a pipe already at
        // its end can keep its place in the array while the other is read.
        pollfd fds[2] = {{outFd_, POLLIN, 0}, {errFd_, POLLIN, 0}};
        if (outFd_ < 0 && errFd_ < 0) return false;
        if (poll(fds, 2, -1) < 0) return errno == EINTR;
        std::string* into[2] = {&result_.out, &result_.err};
        int* fd[2] = {&outFd_, &errFd_};
        for (int i = 0; i < 2; ++i) {
            // POLLHUP and POLLERR count as well, because a closed pipe may be reported without
            // POLLIN. Ignoring them would make the loop in finish() spin without ever reaching the
            // read that returns 0.
            if (*fd[i] < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buf[65536];
            ssize_t n = read(*fd[i], buf, sizeof buf);
            if (n > 0) {
                into[i]->append(buf, size_t(n));
            } else {
                // The end of the pipe and a read error are treated alike: the descriptor is closed
                // and marked -1, which is what ends the loop in finish().
                close(*fd[i]);
                *fd[i] = -1;
            }
        }
        return true;
    }

    pid_t pid_ = -1;
    int outFd_ = -1, errFd_ = -1;
    bool ended_ = false;
    Ended result_;
};

// Runs a program to its end in the inherited environment plus set. One that could not be spawned
// fails the expectation here and returns with status -1 and empty texts, so the caller's own
// checks fail too.
Ended run(const std::vector<std::string>& argv, const std::vector<std::string>& set = {},
          const std::string& cwd = {}) {
    Child c(argv, environment({}, set), cwd);
    EXPECT_TRUE(c.started()) << argv[0];
    return c.finish();
}

// The line breaks are dropped and a final one adds no empty line: "a\n\nb\n" gives "a", "" and
// "b".
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

// ---------------------------------------------------------------- command line

TEST(CommandLine, HelpAndVersionOfEveryProgram) {
    // The name is the spelling that each program must use for itself in both its usage line and
    // its version line.
    const struct {
        const char* binary;
        const char* name;
    } programs[] = {
        {KORVEX_BIN, "korvex"},
        {KORVEX_NOD_BIN, "korvex_nod"},
        {KORVEX_REPORT_BIN, "korvex-report"},
        {KORVEX_DRIVE_BIN, "korvex-drive"},
        {KORVEX_RMVIEW_BIN, "korvex-rmview"},
        {KORVEX_TRACEVIEW_BIN, "korvex-traceview"},
        {KORVEX_RC_BIN, "korvex-rc"},
    };
    Scratch s;
    // the program's start deletes the error log: --help and --version come first
    writeFile(s.file("error.log"), "kept\n");
    for (const auto& p : programs) {
        Ended help = run({p.binary, "--help"}, {"KORVEX_CONFIG_DIR=" + s.config()}, s.work());
        EXPECT_EQ(help.status, 0) << p.name << "\n" << help.err;
        // A search backwards from position 0 can match only at the very start, so this is a test
        // for a prefix. The other rfind(..., 0) checks in these tests work the same way.
        EXPECT_EQ(help.out.rfind(std::string("usage: ") + p.name + " ", 0), 0u)
            << p.name << "\n" << help.out;
        EXPECT_GT(linesOf(help.out).size(), 3u) << p.name << "\n" << help.out;
        EXPECT_NE(help.out.find("--version"), std::string::npos) << p.name;
        EXPECT_EQ(help.err, "") << p.name;

        Ended version = run({p.binary, "--version"}, {"KORVEX_CONFIG_DIR=" + s.config()}, s.work());
        EXPECT_EQ(version.status, 0) << p.name << "\n" << version.err;
        EXPECT_EQ(version.out, std::string(p.name) + " 1.31\n");
        EXPECT_EQ(version.err, "") << p.name;
    }
    // Checked after all programs have run twice: the two options must be answered before anything
    // deletes the old log, opens a new one or writes settings.
    EXPECT_EQ(readFile(s.file("error.log")), "kept\n");
    EXPECT_FALSE(fs::exists(s.file("KorvEx.log")));
    EXPECT_TRUE(fs::is_empty(s.config()));
}

// Compared with the whole of standard error, so the notice must appear exactly once with nothing
// beside it.
constexpr const char* kNoDisplay =
    "korvex: no display; running without a window. End it with Ctrl+C or SIGTERM.\n";

// The reply to one automation command, its lines up to the closing ".".
std::vector<std::string> ask(const std::string& socketPath, const std::string& command) {
    // Each call makes its own connection. If nobody listens yet the result is empty, which lets a
    // caller repeat the question until the program is up. The lines returned include the closing
    // "." itself.
    std::vector<std::string> lines;
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // The structure is zeroed and the last byte is left alone, so the path stays terminated.
    // sun_path holds 108 bytes on Linux; a longer path would be cut, so socket paths must be kept
    // short.
    std::strncpy(addr.sun_path, socketPath.c_str(), sizeof addr.sun_path - 1);
    if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        if (fd >= 0) close(fd);
        return lines;
    }
    const std::string line = command + "\n";
    std::string got;
    if (write(fd, line.data(), line.size()) == ssize_t(line.size())) {
        char buf[4096];
        ssize_t n;
        // A reply may arrive in several pieces with the closing mark split between them, so the
        // whole text gathered so far is searched. The loop also ends when the other side closes or
        // a read fails.
        while (got.find("\n.\n") == std::string::npos && (n = read(fd, buf, sizeof buf)) > 0)
            got.append(buf, size_t(n));
    }
    close(fd);
    return linesOf(got);
}

TEST(CommandLine, WithoutADisplayTheProgramSaysSoOnce) {
    Scratch s;
    const std::string socketPath = s.root() + "/a.sock";
    // Both display variables and KORVEX_PRESENTER are taken out, so that the desktop or the
    // settings of the machine running the tests cannot decide how the program shows itself.
    Child c({KORVEX_BIN},
            environment({"DISPLAY", "WAYLAND_DISPLAY", "KORVEX_PRESENTER"},
                        {"KORVEX_CONFIG_DIR=" + s.config(), "KORVEX_AUTOMATION=" + socketPath}),
            s.work());
    ASSERT_TRUE(c.started());
    // its main window is made, on no screen; then SIGTERM closes it as a
    // user would, so the settings are saved
    bool shown = false;
    // A program that ends early makes running() false and so fails the assertion below instead of
    // leaving the loop waiting. Until the socket answers, ask() gives no lines and the question is
    // repeated after 20 ms.
    while (!shown && c.running()) {
        // One line must carry all three marks: the window's handle at its start, the title, and
        // "visible" with a blank before it, so that the word is not matched as the tail of a
        // longer one.
        for (const std::string& l : ask(socketPath, "tree"))
            shown = shown || (l.rfind("0x", 0) == 0 && l.find("text=\"KorvEX 1.31\"") != std::string::npos &&
                              l.find(" visible") != std::string::npos);
        if (!shown) usleep(20000);
    }
    ASSERT_TRUE(shown);
    c.signal(SIGTERM);
    Ended e = c.finish();
    // Status 0 and not 143, which is 128 + 15, shows that the program handled SIGTERM and closed
    // by itself.
    EXPECT_EQ(e.status, 0) << e.err;
    EXPECT_EQ(e.err, kNoDisplay);
    EXPECT_EQ(e.out, "");
    EXPECT_TRUE(fs::exists(s.config() + "/user.ini"));
}

TEST(CommandLine, AHeadlessPresenterAskedForIsNotRemarked) {
    Scratch s;
    RunResult r = drive(s, {"expect-window \"KorvEX 1.31\" 20000", "wait-idle"});
    ASSERT_RUN_OK(r);
    // The text searched for is a piece of kNoDisplay. If the notice is reworded this must follow,
    // or the test passes without checking anything.
    EXPECT_EQ(r.output.find("running without a window"), std::string::npos) << r.output;
}

// ---------------------------------------------------------------- korvex-report

// In notebook order; the names of the JSON members.
const std::vector<std::string> kListPages = {
    "Settings",   "Modules", "References", "Semaphores", "Shared mem",   "Processes",    "Threads",
    "Hardware",   "PM",      "Devcaps",    "WPS",        "Drive Info 1", "Drive Info 2", "CONFIG.SYS"};

// The sample CONFIG.SYS on E:, the boot drive.
std::vector<std::string> bootDrive() {
    // A single entry, which callers take with [0] to put beside their other variables. The value
    // lists a drive with its directory, then the boot drive after a semicolon.
    return {std::string("KORVEX_DRIVES=E: ") + KORVEX_E2E_DATA + "/os2boot;boot E:"};
}

struct Block {
    std::string title;
    std::vector<std::string> lines;  // after the title
};

// The report's text split at its lines of 90 '='.
std::vector<Block> blocks(const std::string& text) {
    // The line after a separator is the title and the rest up to the next separator belongs to the
    // block: separator, "WPS", "a", "b" gives {"WPS", {"a", "b"}}. Text before the first separator
    // is dropped, and a separator on the very last line opens no block.
    std::vector<Block> out;
    const std::vector<std::string> lines = linesOf(text);
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] == std::string(90, '=') && i + 1 < lines.size()) {
            out.push_back({lines[++i], {}});
        } else if (!out.empty()) {
            out.back().lines.push_back(lines[i]);
        }
    }
    return out;
}

TEST(Report, TextIsThePagesLogBlocks) {
    Scratch s;
    // A settings file that must still be the only entry in the directory when the report has
    // ended.
    writeFile(s.config() + "/drives.conf", "# the user's own\n");
    Ended r = run({KORVEX_REPORT_BIN}, {"KORVEX_CONFIG_DIR=" + s.config(), bootDrive()[0]},
                  s.work());
    ASSERT_EQ(r.status, 0) << r.err;
    // the report's blocks: nothing before the first, one per list page
    ASSERT_EQ(r.out.rfind(std::string(90, '=') + "\n", 0), 0u) << r.out.substr(0, 200);
    const std::vector<Block> b = blocks(r.out);
    std::vector<std::string> titles;
    for (const auto& block : b) titles.push_back(block.title);
    // These are the titles used in the Log, in the order of kListPages but not always with its
    // names: "Shared mem" appears as "Shared Memory" and "Drive Info 1" as "Partitions".
    EXPECT_EQ(titles, (std::vector<std::string>{"System", "Modules", "References", "Semaphores",
                                                "Shared Memory", "Processes", "Threads",
                                                "Hardware", "PM", "Devcaps", "WPS", "Partitions",
                                                "Fixed Drives", "CONFIG.SYS"}));
    ASSERT_EQ(b.size(), 14u);
    // the Settings block: its header with its own empty line, 22 values
    EXPECT_EQ(b[0].lines.size(), 2u + 22u);
    EXPECT_EQ(b[0].lines[1], "");
    EXPECT_EQ(b[0].lines[2].rfind("Max length, in bytes, of a path name", 0), 0u);
    // 49 classes of the fresh registry
    EXPECT_EQ(b[10].lines.size(), 2u + 49u);
    // CONFIG.SYS has no Log: its columns and rows, tab-separated
    EXPECT_EQ(b[13].lines[0], "#\tStatement\tStatement 2\t\tValue");
    EXPECT_EQ(b[13].lines[1], "");
    EXPECT_EQ(b[13].lines[2], "1\tIFS\t\t=\tC:\\OS2\\HPFS.IFS /CACHE:2048 /CRECL:64 /AUTOCHECK:CD");
    EXPECT_GT(b[13].lines.size(), 10u);
    // Progress goes to standard error under the names in kListPages, which keeps standard output
    // free for the report.
    for (const std::string& page : kListPages)
        EXPECT_NE(r.err.find("korvex-report: " + page + "\n"), std::string::npos) << page;

    // the program ran elsewhere, on a copy of the settings
    EXPECT_TRUE(fs::is_empty(s.work()));
    std::set<std::string> config;
    for (const auto& e : fs::directory_iterator(s.config())) config.insert(e.path().filename());
    EXPECT_EQ(config, std::set<std::string>{"drives.conf"});

    // the WPS block is the one the page's own Log writes
    Scratch direct;
    RunResult d = drive(direct, {"expect-window \"KorvEX 1.31\" 20000", "wait-idle",
                                 "click-text ~WPS", "wait-idle", "click-id 10202", "wait-idle"});
    ASSERT_RUN_OK(d);
    const std::vector<Block> own = blocks(readFile(direct.file("KorvEx.log")));
    ASSERT_EQ(own.size(), 2u);  // the start-up header, the WPS block
    EXPECT_EQ(own[1].title, "WPS");
    EXPECT_EQ(own[1].lines, b[10].lines);
}

TEST(Report, JsonHasEveryListPageWithRowsOfNamedColumns) {
    Scratch s;
    Ended r = run({KORVEX_REPORT_BIN, "--json"},
                  {"KORVEX_CONFIG_DIR=" + s.config(), bootDrive()[0]}, s.work());
    ASSERT_EQ(r.status, 0) << r.err;
    nlohmann::json j = nlohmann::json::parse(r.out);
    ASSERT_TRUE(j.is_object());
    std::set<std::string> members;
    for (auto it = j.begin(); it != j.end(); ++it) members.insert(it.key());
    // Comparing sets catches a page too many as well as one missing. The order is not checked, as
    // this JSON type sorts its members by name.
    EXPECT_EQ(members, std::set<std::string>(kListPages.begin(), kListPages.end()));

    for (const std::string& page : kListPages) {
        SCOPED_TRACE(page);
        const auto& p = j.at(page);
        ASSERT_TRUE(p.at("title").is_string());
        const auto& columns = p.at("columns");
        ASSERT_TRUE(columns.is_array());
        ASSERT_FALSE(columns.empty());
        for (const auto& row : p.at("rows")) {
            ASSERT_TRUE(row.is_object());
            // The equal count together with the lookup of every column proves that a row has
            // exactly the named columns. Two columns of one name would leave the row a member
            // short and fail here.
            ASSERT_EQ(row.size(), columns.size());
            for (const auto& c : columns) ASSERT_TRUE(row.contains(c.get<std::string>())) << c;
        }
    }
    const auto& settings = j["Settings"];
    EXPECT_EQ(settings["title"], "System");
    // Plain strings in the braces make a JSON array. Where every element is a pair beginning with
    // a string, as in the WPS row below, the same notation makes an object.
    EXPECT_EQ(settings["columns"], nlohmann::json({"Topic", "Value"}));
    ASSERT_EQ(settings["rows"].size(), 22u);
    EXPECT_EQ(settings["rows"][0]["Topic"], "Max length, in bytes, of a path name");
    EXPECT_EQ(settings["rows"][4]["Topic"], "Boot Drive");
    // The value comes from the "boot E:" part of bootDrive().
    EXPECT_EQ(settings["rows"][4]["Value"], "E:");

    // number columns give numbers
    const auto& modules = j["Modules"];
    EXPECT_EQ(modules["columns"],
              nlohmann::json({"Name", "Handle", "Type", "References", "Segments"}));
    ASSERT_FALSE(modules["rows"].empty());
    // Holds only for a JSON number without a minus sign; the same digits in quotes would be a
    // string.
    EXPECT_TRUE(modules["rows"][0]["References"].is_number_unsigned());
    EXPECT_TRUE(modules["rows"][0]["Name"].is_string());

    // titles without the blanks around them
    EXPECT_EQ(j["Processes"]["columns"][1], "CPU");
    // this report's own program is among the processes
    bool seen = false;
    for (const auto& row : j["Processes"]["rows"])
        seen = seen || row["Name"].get<std::string>().find("korvex") != std::string::npos;
    EXPECT_TRUE(seen);

    const auto& wps = j["WPS"];
    ASSERT_EQ(wps["rows"].size(), 49u);
    EXPECT_EQ(wps["rows"][0], nlohmann::json({{"Class Name", "WPAbstract"}, {"DLL Name", "PMWP"}}));

    // a column without a title is named by its place
    const auto& config = j["CONFIG.SYS"];
    // The fourth column has no title, which shows in the text report as two tabs in a row between
    // "Statement 2" and "Value".
    EXPECT_EQ(config["columns"], nlohmann::json({"#", "Statement", "Statement 2", "column 4", "Value"}));
    EXPECT_GT(config["rows"].size(), 10u);
    // The member is there only when a page has something to say, as in the test without a
    // CONFIG.SYS.
    EXPECT_FALSE(config.contains("messages"));

    bool drive = false;
    // Searching the row's JSON text finds the drive in whichever column it stands. The quotes in
    // the pattern require it to be a whole value and not part of a longer one.
    for (const auto& row : j["Drive Info 1"]["rows"]) drive = drive || row.dump().find("\"E:\"") != std::string::npos;
    EXPECT_TRUE(drive) << j["Drive Info 1"].dump();
}

TEST(Report, WithoutConfigSysThePageSaysSo) {
    Scratch s;
    // The boot drive exists but holds no files. The report must still succeed and tell of the
    // missing file inside the page.
    fs::create_directories(s.root() + "/empty");
    Ended r = run({KORVEX_REPORT_BIN, "--json"},
                  {"KORVEX_CONFIG_DIR=" + s.config(),
                   "KORVEX_DRIVES=E: " + s.root() + "/empty;boot E:"},
                  s.work());
    ASSERT_EQ(r.status, 0) << r.err;
    nlohmann::json j = nlohmann::json::parse(r.out);
    EXPECT_TRUE(j["CONFIG.SYS"]["rows"].empty());
    EXPECT_EQ(j["CONFIG.SYS"]["messages"], nlohmann::json({"Config.sys not found !"}));
    EXPECT_NE(r.err.find("korvex-report: CONFIG.SYS: Config.sys not found !\n"), std::string::npos)
        << r.err;
}

// On a clock that moves 40 s at every reading: Dhrystone's first 500000 runs
// take 40 s, 12500 a second, / 1757 = 7.1143995 VAX MIPS, shown x 1000;
// Hanoi's first trial, 16 disks, takes 40 s, over 30 s, so it is the only
// one: 65535 moves / 40 s x 0.000025 = 0.0410.
TEST(Report, BenchCpuAddsTheCpuPageOnTheTestClock) {
    Scratch s;
    // The clock step is given in nanoseconds: 40000000000 / 1000000000 = 40 s.
    const std::vector<std::string> env = {"KORVEX_CONFIG_DIR=" + s.config(),
                                          "KORVEX_TEST_CLOCK=40000000000"};
    Ended text = run({KORVEX_REPORT_BIN, "--bench", "cpu"}, env, s.work());
    ASSERT_EQ(text.status, 0) << text.err;
    const std::vector<Block> b = blocks(text.out);
    // The 14 list pages come first, so the benchmark is the block at index 14.
    ASSERT_EQ(b.size(), 15u);
    EXPECT_EQ(b[14].title, "CPU benchmark");
    ASSERT_EQ(b[14].lines.size(), 2u + 4u);
    EXPECT_EQ(b[14].lines[0], "mode \t\t\t value \t\t\t comment");
    EXPECT_EQ(b[14].lines[2], "Dhrystones            7114.3995                  500.000 loops");
    EXPECT_EQ(b[14].lines[3], "Hanoi                    0.0410                  moves/25 usec");
    // Heapsort and Sieve are checked by name alone; their values are not pinned here.
    EXPECT_EQ(b[14].lines[4].substr(0, 9), "Heapsort ");
    EXPECT_EQ(b[14].lines[5].substr(0, 6), "Sieve ");
    EXPECT_NE(text.err.find("korvex-report: CPU bench: done\n"), std::string::npos) << text.err;

    // The list is joined with '=' here and given as a separate argument above, so both spellings
    // are covered.
    Ended json = run({KORVEX_REPORT_BIN, "--json", "--bench=cpu"}, env, s.work());
    ASSERT_EQ(json.status, 0) << json.err;
    nlohmann::json j = nlohmann::json::parse(json.out);
    EXPECT_EQ(j.size(), kListPages.size() + 1);
    const auto& cpu = j["CPU bench"];
    EXPECT_EQ(cpu["title"], "CPU Benchmarks");
    EXPECT_EQ(cpu["columns"], nlohmann::json({"CPU Benchmark", "Value", "Comment"}));
    ASSERT_EQ(cpu["rows"].size(), 4u);
    EXPECT_EQ(cpu["rows"][0], nlohmann::json({{"CPU Benchmark", "Dhrystones"},
                                              {"Value", "7114.3995"},
                                              {"Comment", "500.000 loops"}}));
    // The value is text and keeps its padding, unlike the column titles, whose blanks are removed.
    EXPECT_EQ(cpu["rows"][1]["Value"], "  0.0410");
    EXPECT_EQ(cpu["rows"][2]["CPU Benchmark"], "Heapsort");
    EXPECT_EQ(cpu["rows"][3]["CPU Benchmark"], "Sieve");
}

// The four disk pages on a drive of a scratch directory; 10 us a clock reading
// (and a read), so their 8-second windows pass at once.
TEST(Report, BenchDiskRunsTheFourDiskPagesOnTheDrive) {
    Scratch s;
    const std::string drive = s.root() + "/drive";
    fs::create_directories(drive);
    // The drive is given in lower case on purpose: the members and rows below must name it "T:". A
    // step of 10000 ns is 10 us, so an 8-second window is over after 800000 steps.
    Ended r = run({KORVEX_REPORT_BIN, "--json", "--bench", "disk:t:"},
                  {"KORVEX_CONFIG_DIR=" + s.config(), "KORVEX_TEST_CLOCK=10000,1",
                   "KORVEX_DRIVES=T: " + drive},
                  s.work());
    ASSERT_EQ(r.status, 0) << r.err;
    nlohmann::json j = nlohmann::json::parse(r.out);
    const struct {
        const char* member;
        size_t rows;
        const char* firstColumn;
    } pages[] = {{"Diskbench (T:)", 1, "Disk #"},
                 {"Diskbench 1 (T:)", 5, "Partition"},
                 {"Diskbench 2 (T:)", 23, "Partition"},
                 {"Diskbench 3 (T:)", 14, "Partition"}};
    // 14 list pages and 4 disk pages make 18 members.
    EXPECT_EQ(j.size(), kListPages.size() + 4);
    for (const auto& p : pages) {
        SCOPED_TRACE(p.member);
        // Must come before the [] below, which would quietly add an empty member to j if the name
        // were missing.
        ASSERT_TRUE(j.contains(p.member)) << j.dump().substr(0, 300);
        const auto& rows = j[p.member]["rows"];
        ASSERT_EQ(rows.size(), p.rows);
        for (const auto& row : rows) EXPECT_EQ(row[p.firstColumn], "T:");
        EXPECT_NE(r.err.find(std::string("korvex-report: ") + p.member + ": done\n"),
                  std::string::npos);
    }
    EXPECT_EQ(j["Diskbench 3 (T:)"]["rows"][0]["Action"], "read sequential");
    // the test file is gone again
    EXPECT_TRUE(fs::is_empty(drive));
}

TEST(Report, ExitCodes) {
    // Status 2 stands for a command line that is not understood, status 1 for one that is
    // understood but cannot be carried out.
    const struct {
        std::vector<std::string> args;
        int status;
        const char* said;
    } cases[] = {
        {{"--bench", "net"}, 2, "unknown benchmark \"net\""},
        {{"--bench"}, 2, "--bench needs a list"},
        {{"--frob"}, 2, "unknown argument \"--frob\""},
        {{"--program", "/nonexistent/korvex"}, 1, "cannot run /nonexistent/korvex"},
        // B: is never given to a file system of its own
        {{"--bench", "disk:B:"}, 1, "Diskbench (B:): there is no drive B:"},
    };
    for (const auto& c : cases) {
        Scratch s;
        std::vector<std::string> argv = {KORVEX_REPORT_BIN};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        Ended r = run(argv, {"KORVEX_CONFIG_DIR=" + s.config()}, s.work());
        EXPECT_EQ(r.status, c.status) << c.said << "\n" << r.err;
        EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
        // A refused command line must leave standard output empty, so that its reader never gets
        // part of a report.
        if (c.status == 2) {
            EXPECT_EQ(r.out, "");
        }
    }
}

}  // namespace

// Helpers of the end-to-end tests: scratch directories, running the program
// under korvex-drive, and reading what the driver printed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace korvex::e2e {

// A working directory and a configuration directory of its own, removed at
// the end.
class Scratch {
public:
    Scratch();
    ~Scratch();
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    const std::string& root() const { return root_; }
    const std::string& work() const { return work_; }
    const std::string& config() const { return config_; }
    std::string file(const std::string& name) const { return work_ + "/" + name; }

private:
    std::string root_, work_, config_;
};

struct RunResult {
    int status = -1;     // korvex-drive's exit status
    std::string output;  // stdout and stderr of the driver
    std::vector<std::string> lines;

    // The data lines of the reply to the n-th (0-based) command that starts with verb.
    std::vector<std::string> reply(const std::string& verb, int nth = 0) const;
};

struct Program {
    bool nod = false;               // korvex_nod instead of korvex
    std::string binary;             // another program than these two
    std::vector<std::string> args;  // the program's arguments
    std::string presenter = "headless";
    std::vector<std::string> env;  // more KEY=VALUE for the program
};

// Runs the program in s.work() with s.config() as its profile directory and
// the commands as a driver script.
RunResult drive(const Scratch& s, const std::vector<std::string>& commands, const Program& p = {});

// Runs a command line (argv[0] is the program) and gives its status and output;
// in the directory cwd when one is given.
RunResult runProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env = {},
                     const std::string& cwd = {});

// The argument list of drive(), for running it elsewhere (another thread).
std::vector<std::string> driveArgv(const Scratch& s, const std::vector<std::string>& commands,
                                   const Program& p = {});

// An X server of its own (Xvfb) for the SDL presenter; display() is empty
// when none could be started.
class XServer {
public:
    XServer();
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;
    const std::string& display() const { return display_; }
    // Whether Xvfb is there at all: a server that is there but does not
    // start is a failure, not a reason to skip.
    static bool installed();

private:
    int pid_ = -1;
    std::string display_;
};

// Skips the test where Xvfb is not installed; fails it where the server did
// not start.
#define ASSERT_XSERVER_UP(x)                                                           \
    {                                                                                  \
        if (!::korvex::e2e::XServer::installed()) GTEST_SKIP() << "Xvfb is not installed"; \
        ASSERT_FALSE((x).display().empty()) << "Xvfb did not start";                  \
    }

// A child of the X root window, as xwininfo -root -tree shows it.
struct XWindow {
    std::string id;
    std::string name;
    long x = 0, y = 0, w = 0, h = 0;
    bool operator==(const XWindow&) const = default;
};
// The root's children on display (an empty list when xwininfo fails).
std::vector<XWindow> topXWindows(const std::string& display);

// A window line of the "tree" reply.
struct Window {
    int depth = 0;
    unsigned hwnd = 0;
    std::string className;
    unsigned id = 0;
    std::string text;
    long xLeft = 0, yBottom = 0, xRight = 0, yTop = 0;
    bool visible = false;
    bool focus = false;  // has the keyboard focus
};
std::vector<Window> parseTree(const std::vector<std::string>& lines);
// Windows with the id (all, or only shown ones: visible with visible ancestors).
std::vector<Window> findById(const std::vector<Window>& tree, unsigned id, bool shownOnly = true);

std::string readFile(const std::string& path);
// The lines of the report log (KorvEx.log) in s.
std::vector<std::string> logLines(const Scratch& s);
// Index of the line after a Log block's title (after its line of 90 '='),
// or -1.
long blockAfter(const std::vector<std::string>& lines, const std::string& title);

#define ASSERT_RUN_OK(run) ASSERT_EQ((run).status, 0) << (run).output
void writeFile(const std::string& path, const std::string& bytes);

// The settings record in the profile of s (empty when there is none).
std::string getSettings(const Scratch& s);
bool putSettings(const Scratch& s, const std::string& bytes);

// A PNG read into 0xRRGGBB pixels, row 0 at the top.
struct Image {
    int width = 0, height = 0;
    std::vector<uint32_t> px;
    uint32_t at(int x, int y) const { return px[size_t(y) * width + x]; }
};
bool readPng(const std::string& path, Image& image);

}  // namespace korvex::e2e

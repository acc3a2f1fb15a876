/*
 * Starts the driver and other helper programs as child processes and turns what they print or
 * leave on disk into values a test can compare. drive() builds a command line with driveArgv() and
 * passes it to runProcess(), whose RunResult holds the merged output whole and by line. reply()
 * cuts one command's answer out of those lines, and parseTree() and findById() turn a tree answer
 * into windows. Runs given the same Scratch share its directories, so a setting or log left by one
 * is there for the next until the Scratch is destroyed. An XServer likewise keeps its server
 * process for as long as the object lives.
 */
#include "e2e_support.h"

#include "host/automation_text.h"

#include <fcntl.h>
#include <png.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

extern char** environ;

namespace korvex::e2e {

namespace fs = std::filesystem;
namespace automation = os2::host::automation;

Scratch::Scratch() {
    std::string tmpl = (fs::temp_directory_path() / "korvex-e2e-XXXXXX").string();
    // mkdtemp writes the unique name over the X's in place, so it needs a writable buffer with its
    // terminating NUL.
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed");
    root_ = buf.data();
    work_ = root_ + "/work";
    config_ = root_ + "/config";
    fs::create_directories(work_);
    fs::create_directories(config_);
}

Scratch::~Scratch() {
    std::error_code ec;
    // Entries can't be deleted from a directory its owner may not write to, so the owner's rights
    // are put back first. The error_code overloads keep a failure from throwing out of the
    // destructor.
    fs::permissions(work_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(root_, ec);
}

// The driver echoes a command as "> command", then prints a status line, then the data. From ">
// tree", "OK", "a", "> wait-idle", reply("tree") gives {"a"}. The verb must match the whole
// command or end at a blank, so it may include arguments, as in "text 50005". A command that was
// not echoed and one without data both give an empty list.
std::vector<std::string> RunResult::reply(const std::string& verb, int nth) const {
    std::vector<std::string> out;
    int seen = -1;
    bool in = false;
    bool status = false;
    for (const std::string& l : lines) {
        if (l.rfind("> ", 0) == 0) {
            if (in) break;
            std::string cmd = l.substr(2);
            if (cmd == verb || cmd.rfind(verb + " ", 0) == 0) {
                if (++seen == nth) {
                    in = true;
                    status = true;
                }
            }
            continue;
        }
        if (!in) continue;
        if (status) {  // the OK line
            status = false;
            continue;
        }
        out.push_back(l);
    }
    return out;
}

RunResult runProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                     const std::string& cwd) {
    RunResult run;
    int pipefd[2];
    // Close-on-exec keeps the pipe out of children that other threads start meanwhile; a stray
    // write end there would hold back the end of file. The dup2 copies on 1 and 2 don't carry the
    // flag and stay open in the child.
    if (pipe2(pipefd, O_CLOEXEC) != 0) return run;

    std::vector<std::string> envStrings;
    for (char** e = environ; *e; ++e) envStrings.push_back(*e);
    for (const std::string& kv : env) envStrings.push_back(kv);
    std::vector<char*> envp;
    // The pointers are taken only once the vector is complete, as its growth would move the
    // strings.
    for (std::string& s : envStrings) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = argv;
    std::vector<char*> argp;
    for (std::string& s : args) argp.push_back(s.data());
    argp.push_back(nullptr);

    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, pipefd[1], 1);
    posix_spawn_file_actions_adddup2(&fa, pipefd[1], 2);
    posix_spawn_file_actions_addclose(&fa, pipefd[0]);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&fa, cwd.c_str());
    pid_t pid = -1;
    // posix_spawn does not search PATH, so argv[0] has to be a path.
    int rc = posix_spawn(&pid, argp[0], &fa, nullptr, argp.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    // While the parent holds a write end, the read loop would never see the end of file.
    close(pipefd[1]);
    if (rc != 0) {
        close(pipefd[0]);
        run.output = "cannot start " + argv[0];
        return run;
    }
    // The output is drained before waitpid: a child that fills the pipe blocks until someone
    // reads, and waiting first would hang both.
    char buf[4096];
    ssize_t n;
    while ((n = read(pipefd[0], buf, sizeof buf)) > 0) run.output.append(buf, size_t(n));
    close(pipefd[0]);
    int st = 0;
    waitpid(pid, &st, 0);
    // A death by signal is reported the shell's way: signal 9 gives 137.
    run.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    std::istringstream in(run.output);
    std::string line;
    while (std::getline(in, line)) run.lines.push_back(line);
    return run;
}

std::vector<std::string> driveArgv(const Scratch& s, const std::vector<std::string>& commands,
                                   const Program& p) {
    std::vector<std::string> argv = {KORVEX_DRIVE_BIN,
                                     "--presenter",
                                     p.presenter,
                                     "--workdir",
                                     s.work(),
                                     "--env",
                                     "KORVEX_CONFIG_DIR=" + s.config()};
    for (const std::string& kv : p.env) {
        argv.push_back("--env");
        argv.push_back(kv);
    }
    for (const std::string& c : commands) {
        argv.push_back("-e");
        argv.push_back(c);
    }
    // What follows "--" is the program and its own arguments, apart from the driver's options. A
    // given binary takes precedence over nod.
    argv.push_back("--");
    argv.push_back(!p.binary.empty() ? p.binary : p.nod ? KORVEX_NOD_BIN : KORVEX_BIN);
    for (const std::string& a : p.args) argv.push_back(a);
    return argv;
}

RunResult drive(const Scratch& s, const std::vector<std::string>& commands, const Program& p) {
    return runProcess(driveArgv(s, commands, p));
}

constexpr const char* kXvfb = "/usr/bin/Xvfb";

bool XServer::installed() { return access(kXvfb, X_OK) == 0; }

XServer::XServer() {
    const char* xvfb = kXvfb;
    if (!installed()) return;
    int fds[2];
    // Without close-on-exec, since the server must inherit the write end under the number passed
    // to -displayfd.
    if (pipe(fds) != 0) return;  // the write end goes to the server
    std::string fd = std::to_string(fds[1]);
    // -noreset: a server that resets when its last client leaves refuses
    // connections meanwhile, and the tests' watchers come and go all the time
    std::vector<std::string> args = {xvfb, "-noreset",     "-displayfd", fd,   "-screen",
                                     "0",  "1280x1024x24", "-nolisten",  "tcp"};
    std::vector<char*> argp;
    for (std::string& a : args) argp.push_back(a.data());
    argp.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addclose(&fa, fds[0]);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    int rc = posix_spawn(&pid, xvfb, &fa, nullptr, argp.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    // With this copy closed, a server that exits before reporting ends the read loop at once
    // instead of at the timeout.
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        return;
    }
    // Set before the wait, so the destructor also stops a server that started but never reported
    // its display.
    pid_ = pid;
    // the server writes its display number when it is ready; give it two
    // minutes, a crowded machine starts it slowly
    std::string number;
    char c;
    pollfd pfd{fds[0], POLLIN, 0};
    while (poll(&pfd, 1, 120000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (!number.empty()) display_ = ":" + number;
}

XServer::~XServer() {
    // The guard matters: kill() with -1 would signal every process the user may signal. waitpid
    // then reaps the server.
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
}

std::vector<XWindow> topXWindows(const std::string& display) {
    std::vector<XWindow> out;
    RunResult tree = runProcess({"/usr/bin/xwininfo", "-display", display, "-root", "-tree"});
    if (tree.status != 0) return out;
    // The root's children are indented by five blanks:
    //      0x200002 "KorvEX 1.31": ("korvex" "korvex")  666x400+120+654  +120+654
    for (const std::string& l : tree.lines) {
        // Deeper descendants have more blanks before their id and fail this test.
        if (l.rfind("     0x", 0) != 0) continue;
        XWindow w;
        size_t sp = l.find(' ', 5);
        w.id = l.substr(5, sp - 5);
        size_t q1 = l.find('"', sp);
        size_t colon = l.find(':', sp);
        // A quote after the colon belongs to the class, not the title, so a window without a title
        // keeps an empty name.
        if (q1 != std::string::npos && q1 < colon)
            w.name = l.substr(q1 + 1, l.find('"', q1 + 1) - q1 - 1);
        size_t geo = l.find("  ", l.find(')', colon));
        if (geo == std::string::npos) continue;
        // %ld takes the sign along, so "666x400+120+654" gives w 666, h 400, x 120, y 654.
        if (std::sscanf(l.c_str() + geo, " %ldx%ld%ld%ld", &w.w, &w.h, &w.x, &w.y) != 4) continue;
        out.push_back(std::move(w));
    }
    return out;
}

std::vector<Window> parseTree(const std::vector<std::string>& lines) {
    std::vector<Window> out;
    for (const std::string& line : lines) {
        size_t indent = line.find_first_not_of(' ');
        if (indent == std::string::npos) continue;
        auto words = automation::splitWords(line);
        if (!words || words->empty() || (*words)[0].rfind("0x", 0) != 0) continue;
        Window w;
        // Two blanks per level: an indent of 4 is depth 2.
        w.depth = int(indent / 2);
        w.hwnd = unsigned(std::stoul((*words)[0], nullptr, 16));
        for (const std::string& word : *words) {
            if (word.rfind("class=", 0) == 0)
                w.className = word.substr(6);
            else if (word.rfind("id=", 0) == 0)
                w.id = unsigned(std::stoul(word.substr(3)));
            else if (word.rfind("text=", 0) == 0)
                w.text = word.substr(5);
            else if (word.rfind("rect=", 0) == 0)
                std::sscanf(word.c_str() + 5, "%ld,%ld,%ld,%ld", &w.xLeft, &w.yBottom, &w.xRight,
                            &w.yTop);
            else if (word == "visible")
                w.visible = true;
            else if (word == "focus")
                w.focus = true;
        }
        out.push_back(std::move(w));
    }
    return out;
}

// Relies on the tree's order, each parent before its children: shownAt[d] tells whether the latest
// window at depth d is shown. A visible window at depth 2 under a hidden one at depth 1 therefore
// counts as not shown.
std::vector<Window> findById(const std::vector<Window>& tree, unsigned id, bool shownOnly) {
    std::vector<Window> out;
    std::vector<bool> shownAt;
    for (const Window& w : tree) {
        size_t d = size_t(w.depth);
        bool parent = d == 0 || (d - 1 < shownAt.size() && shownAt[d - 1]);
        bool shown = parent && w.visible;
        // Also cuts off the deeper levels of the previous subtree, which are no ancestors of what
        // follows.
        shownAt.resize(d + 1);
        shownAt[d] = shown;
        if (w.id == id && (shown || !shownOnly)) out.push_back(w);
    }
    return out;
}

std::vector<std::string> logLines(const Scratch& s) {
    std::vector<std::string> out;
    std::istringstream in(readFile(s.file("KorvEx.log")));
    std::string l;
    while (std::getline(in, l)) out.push_back(l);
    return out;
}

long blockAfter(const std::vector<std::string>& lines, const std::string& title) {
    // Starts at 1 because the line before the title is checked too. The first matching block wins,
    // and the index equals lines.size() when the title is the last line.
    for (size_t i = 1; i < lines.size(); i++)
        if (lines[i] == title && lines[i - 1] == std::string(90, '=')) return long(i + 1);
    return -1;
}

// A file that can't be opened gives an empty string, as an empty file does. Binary mode keeps the
// bytes as they are.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void writeFile(const std::string& path, const std::string& bytes) {
    // The temporary stream is closed at the end of the statement, so a process started next finds
    // the bytes written.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string getSettings(const Scratch& s) {
    std::string out = s.root() + "/settings.out";
    std::error_code ec;
    // Removes the result of an earlier call, so that it can't be taken for this one's.
    fs::remove(out, ec);
    RunResult r = runProcess({KORVEX_PRF_BIN, "get", "KorvEx", "settings", out},
                             {"KORVEX_CONFIG_DIR=" + s.config()});
    return r.status == 0 ? readFile(out) : std::string();
}

bool putSettings(const Scratch& s, const std::string& bytes) {
    std::string in = s.root() + "/settings.in";
    writeFile(in, bytes);
    return runProcess({KORVEX_PRF_BIN, "put", "KorvEx", "settings", in},
                      {"KORVEX_CONFIG_DIR=" + s.config()})
               .status == 0;
}

bool readPng(const std::string& path, Image& image) {
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&img, path.c_str())) return false;
    // Chosen between begin and finish, so libpng converts to three bytes a pixel whatever the file
    // holds. PNG_IMAGE_SIZE depends on it and must come after.
    img.format = PNG_FORMAT_RGB;
    std::vector<png_byte> buf(PNG_IMAGE_SIZE(img));
    if (!png_image_finish_read(&img, nullptr, buf.data(), 0, nullptr)) return false;
    image.width = int(img.width);
    image.height = int(img.height);
    image.px.resize(size_t(image.width) * image.height);
    // Row stride 0 above means rows without padding, so pixel i starts at byte 3 * i; the bytes
    // 255, 128, 0 become 0xFF8000.
    for (size_t i = 0; i < image.px.size(); ++i)
        image.px[i] = uint32_t(buf[i * 3]) << 16 | uint32_t(buf[i * 3 + 1]) << 8 | buf[i * 3 + 2];
    return true;
}

}  // namespace korvex::e2e

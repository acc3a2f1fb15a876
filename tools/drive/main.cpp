// korvex-drive: runs a program under the platform's automation and drives it
// from a script of user actions. See docs/automation.md.
#include "driver.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

using namespace korvex::drive;

namespace {

constexpr const char* kUsage =
    "usage: korvex-drive [--presenter integrated|desktop|headless] [--env K=V]... [--workdir DIR]\n"
    "                    [--script FILE | -e CMD]... [--timeout SEC] [--start-timeout SEC]\n"
    "                    [--exit-timeout SEC] [--keep-going] [--no-window-wait] -- PROGRAM [ARGS]\n"
    "       korvex-drive --help | --version\n"
    "\n"
    "Starts PROGRAM with KORVEX_AUTOMATION set, waits for its first window, runs the\n"
    "commands in order, prints each command (\"> ...\") and its reply, then closes the\n"
    "program and waits for its end.\n"
    "Exit status: 0 all well, 1 a command failed, 2 the program failed (crash, non-zero\n"
    "status, no end), 3 it could not be run.\n"
    "\n"
    "Program commands: click X Y [button], dblclick X Y, press/release X Y [button],\n"
    "  move X Y, drag X1 Y1 X2 Y2 [button], click-id ID [nth], dblclick-id ID [nth],\n"
    "  click-text TEXT [nth], dblclick-text TEXT [nth], key NAME, type TEXT,\n"
    "  wait-idle [ms], wait-workers [ms], tree, text ID [nth], screenshot PATH [X Y CX CY],\n"
    "  screenshot-window PATH, desktop, ping, close\n"
    "Driver commands: expect-text ID TEXT [ms], expect-window TEXT [ms],\n"
    "  expect-rows ID COUNT [ms], sleep MS,\n"
    "  signal TERM|INT|HUP|KILL, quit\n";

// A null problem means that help was asked for: the text goes to stdout and the status is 0. With
// a problem, both go to stderr and the status is 3, which keeps a bad command line apart from a
// failed command (1). Callers rely on this not returning and carry on without an else.
[[noreturn]] void usage(const char* problem) {
    if (problem) std::fprintf(stderr, "korvex-drive: %s\n", problem);
    std::fputs(kUsage, problem ? stderr : stdout);
    std::exit(problem ? kCannotRun : 0);
}

// Blank lines count as comments. The npos test has to come first, because an empty or all-blank
// line has no character to look at.
bool isComment(const std::string& line) {
    size_t first = line.find_first_not_of(" \t\r");
    return first == std::string::npos || line[first] == '#';
}

// Appends to the script, so several --script and -e options run in the order they were given.
void loadScript(const std::string& path, std::vector<ScriptLine>& script) {
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "korvex-drive: cannot read script %s\n", path.c_str());
        std::exit(kCannotRun);
    }
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // getline removes the line feed but leaves the carriage return of a CRLF file, which would
        // otherwise end up in the command's last word.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (isComment(line)) continue;
        script.push_back({line, path + ":" + std::to_string(number)});
    }
}

// Converts to milliseconds, fractions included: "1.5" gives 1500. The limit of one day gives
// 86400000, which fits an int. Text after the number is refused, and an empty argument reads as 0
// and fails the s <= 0 test.
int seconds(const char* text) {
    char* end = nullptr;
    double s = std::strtod(text, &end);
    if (!end || *end || s <= 0 || s > 86400) usage("bad number of seconds");
    return static_cast<int>(s * 1000);
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    int inlineCount = 0;
    int i = 1;
    // Moves the shared index onto the value, so the loop's own ++i then steps past it. With --env
    // at index 3 this returns argv[4] and leaves i at 4.
    auto value = [&](const char* option) -> const char* {
        if (i + 1 >= argc) usage((std::string(option) + " needs a value").c_str());
        return argv[++i];
    };
    for (; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--") {
            // Leaves i at the program's name. What follows belongs to the program, even where it
            // looks like an option of this tool.
            ++i;
            break;
        }
        if (a == "-h" || a == "--help")
            usage(nullptr);
        else if (a == "--version") {
            std::fputs("korvex-drive " KORVEX_TOOL_VERSION "\n", stdout);
            // Flushing here turns a failed write, such as to a full disk, into a non-zero status.
            return std::fflush(stdout) == 0 ? 0 : kCannotRun;
        }
        else if (a == "--presenter") {
            options.presenter = value("--presenter");
            if (options.presenter != "integrated" && options.presenter != "desktop" &&
                options.presenter != "sdl" && options.presenter != "headless")
                usage("--presenter takes integrated, desktop or headless");
        } else if (a == "--env") {
            std::string kv = value("--env");
            // Splits at the first '=', so A=b=c sets A to "b=c" and A= sets it to an empty value.
            // A missing name is refused.
            size_t eq = kv.find('=');
            if (eq == std::string::npos || eq == 0) usage("--env takes KEY=VALUE");
            options.env.push_back({kv.substr(0, eq), kv.substr(eq + 1)});
        } else if (a == "--workdir") {
            options.workdir = value("--workdir");
        } else if (a == "--script") {
            loadScript(value("--script"), options.script);
        } else if (a == "-e") {
            std::string cmd = value("-e");
            // Counts skipped comments too, so "-e 3" in a message is the third -e on the command
            // line.
            ++inlineCount;
            if (!isComment(cmd))
                options.script.push_back({cmd, "-e " + std::to_string(inlineCount)});
        } else if (a == "--timeout") {
            options.replyTimeoutMs = seconds(value("--timeout"));
        } else if (a == "--start-timeout") {
            options.startTimeoutMs = seconds(value("--start-timeout"));
        } else if (a == "--exit-timeout") {
            options.exitTimeoutMs = seconds(value("--exit-timeout"));
        } else if (a == "--keep-going") {
            options.keepGoing = true;
        } else if (a == "--no-window-wait") {
            options.waitForWindow = false;
        } else {
            usage(("unknown option " + a).c_str());
        }
    }
    // Without "--" the loop above has used up the arguments, so the program stays empty and the
    // next line reports it.
    for (; i < argc; ++i) options.program.push_back(argv[i]);
    if (options.program.empty()) usage("no program given (after --)");

    Driver driver(std::move(options));
    return driver.run();
}

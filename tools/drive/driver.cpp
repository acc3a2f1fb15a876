/*
 * Runs a program as a child process, plays a script against its automation socket and turns the
 * outcome into an exit code. Driver::run makes the socket directory first, because the child gets
 * the socket's path in its environment, then starts the program, runs the lines one by one, sees
 * the program to its end and removes the directory. Each line yields a Step that says whether the
 * script goes on. Four flags carry the rest: closeSent_ and signalSent_ tell finishProgram how the
 * end was asked for, anyFailed_ and programFailed_ decide the exit code. Replies go to standard
 * output, the driver's own troubles to standard error.
 */
#include "driver.h"

#include "host/automation_text.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

namespace korvex::drive {

namespace automation = os2::host::automation;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kExpectPatienceMs = 2000;
constexpr auto kRetryInterval = std::chrono::milliseconds(25);
constexpr auto kCloseRepeat = std::chrono::milliseconds(1000);

// Flushed line by line, so a reader at the other end of a pipe sees each reply as it comes.
void out(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

bool isScreenshot(const std::string& verb) {
    return verb == "screenshot" || verb == "screenshot-window";
}

// Relative screenshot paths mean the driver's directory, not the program's.
std::string absolutePath(const std::string& path) {
    std::error_code ec;
    auto p = std::filesystem::absolute(path, ec);
    // With an error code nothing is thrown; on failure the path goes on as it was given.
    return ec ? path : p.string();
}

// The reverse of splitWords: a word is quoted where it needs it, so that a path with a blank stays
// one word for the program.
std::string joinWords(const std::vector<std::string>& words) {
    std::string line;
    for (const auto& w : words) {
        if (!line.empty()) line += ' ';
        line += automation::quoteIfNeeded(w);
    }
    return line;
}

struct TreeEntry {
    int depth = 0;
    std::string text;
    // True when the window and all the windows above it are visible.
    bool shown = false;
};

// Tree lines: indentation by depth, hwnd, class=, id=, text=, rect=, visible|hidden.
std::vector<TreeEntry> parseTree(const std::vector<std::string>& lines) {
    std::vector<TreeEntry> entries;
    // For each depth, whether the latest window there is shown. The parent of a line at depth d is
    // the latest one at d - 1.
    std::vector<bool> shownAtDepth;
    for (const auto& line : lines) {
        size_t indent = line.find_first_not_of(' ');
        if (indent == std::string::npos) continue;
        auto words = automation::splitWords(line);
        if (!words) continue;
        TreeEntry e;
        // Two blanks a level: an indentation of 4 is depth 2.
        e.depth = static_cast<int>(indent / 2);
        bool visible = false;
        for (const auto& w : *words) {
            if (w.rfind("text=", 0) == 0) e.text = w.substr(5);
            if (w == "visible") visible = true;
        }
        size_t d = static_cast<size_t>(e.depth);
        // A parent that is not in the list counts as hidden: after a line at depth 1, one at depth
        // 3 finds nothing at depth 2 and is not shown.
        bool parentShown = d == 0 || (d - 1 < shownAtDepth.size() && shownAtDepth[d - 1]);
        e.shown = parentShown && visible;
        // Also cuts off what is deeper than this line. Otherwise a window of an earlier branch
        // could pass for the parent of a later one.
        shownAtDepth.resize(d + 1);
        shownAtDepth[d] = e.shown;
        entries.push_back(std::move(e));
    }
    return entries;
}

// The optional timeout of an expect command. A missing word gives the default; nullopt means a
// word that is no number from 0 to one hour.
std::optional<int> patience(const std::vector<std::string>& words, size_t index) {
    if (words.size() <= index) return kExpectPatienceMs;
    auto v = automation::parseNumber(words[index]);
    if (!v || *v < 0 || *v > 3600000) return std::nullopt;
    return static_cast<int>(*v);
}

// Takes "TERM" as well as "SIGTERM", in capitals. 0 stands for an unknown name.
int signalByName(std::string name) {
    if (name.rfind("SIG", 0) == 0) name = name.substr(3);
    if (name == "TERM") return SIGTERM;
    if (name == "INT") return SIGINT;
    if (name == "HUP") return SIGHUP;
    if (name == "KILL") return SIGKILL;
    if (name == "QUIT") return SIGQUIT;
    return 0;
}

// For the signal handler: what to remove when the driver is interrupted.
char gSocketPath[256];
// Plain arrays, because a signal handler may run at any moment and must not depend on a string
// object or the heap.
char gSocketDir[256];

void onInterrupt(int sig) {
    // The program follows by its parent-death signal.
    unlink(gSocketPath);
    // rmdir takes just an empty directory, so the socket has to go first.
    rmdir(gSocketDir);
    // With the default action back in place, the raised signal ends the driver as soon as the
    // handler returns, and whoever started it sees that it ended by that signal.
    signal(sig, SIG_DFL);
    raise(sig);
}

void removeOnInterrupt(const std::string& dir, const std::string& path) {
    // Paths that do not fit leave the signals as they were; a cut path could name something else.
    if (dir.size() >= sizeof gSocketDir || path.size() >= sizeof gSocketPath) return;
    std::memcpy(gSocketDir, dir.c_str(), dir.size() + 1);
    std::memcpy(gSocketPath, path.c_str(), path.size() + 1);
    struct sigaction sa {};
    sa.sa_handler = onInterrupt;
    sigemptyset(&sa.sa_mask);
    // Installed after both copies are complete, so the handler finds whole paths.
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &sa, nullptr);
}

}  // namespace

bool Driver::makeSocketDir() {
    // A private directory: nobody else can reach the socket inside it.
    std::string base = "/tmp";
    // A socket address holds a short path, 108 bytes on Linux. The longest base taken is 59, and
    // with 20 for the directory and 16 for the socket name that makes 95. A longer TMPDIR gives
    // way to /tmp.
    if (const char* t = std::getenv("TMPDIR"); t && *t && std::string(t).size() < 60) base = t;
    std::string tmpl = base + "/korvex-drive-XXXXXX";
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    // mkdtemp writes the chosen name over the X's in place, so it needs a writable buffer with a
    // closing NUL.
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) return false;
    socketDir_ = buf.data();
    socketPath_ = socketDir_ + "/automation.sock";
    removeOnInterrupt(socketDir_, socketPath_);
    return true;
}

void Driver::removeSocketDir() {
    if (socketDir_.empty()) return;
    std::error_code ec;
    // Errors are dropped: a directory left behind does not change the exit code.
    std::filesystem::remove_all(socketDir_, ec);
}

// Returns once the program serves its socket, or false with the reason on standard error. After a
// timeout the child is still running, and run() has to end it. options_.program must name at least
// the program.
bool Driver::startProgram() {
    Launch launch;
    launch.argv = options_.program;
    // A program path means the driver's directory, even with --workdir.
    if (launch.argv[0].find('/') != std::string::npos)
        launch.argv[0] = absolutePath(launch.argv[0]);
    launch.workdir = options_.workdir;
    launch.env.push_back({"KORVEX_PRESENTER", options_.presenter});
    launch.env.push_back({"KORVEX_AUTOMATION", socketPath_});
    for (const auto& kv : options_.env) launch.env.push_back(kv);

    std::string error;
    if (!child_.start(launch, &error)) {
        std::fprintf(stderr, "korvex-drive: cannot start %s: %s\n", options_.program[0].c_str(),
                     error.c_str());
        return false;
    }
    // One deadline for both waits: what the socket takes is missing from the time left for the
    // first window.
    const auto deadline = Clock::now() + std::chrono::milliseconds(options_.startTimeoutMs);
    while (!client_.connectTo(socketPath_)) {
        // Looked at before the deadline, so a program that ended early is reported as ended and
        // not as slow.
        if (!child_.running()) {
            std::fprintf(stderr, "korvex-drive: the program %s before it served automation\n",
                         child_.describeEnd().c_str());
            return false;
        }
        if (Clock::now() >= deadline) {
            std::fprintf(stderr, "korvex-drive: no automation socket after %d ms\n",
                         options_.startTimeoutMs);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (options_.waitForWindow) waitForFirstWindow(deadline);
    return true;
}

void Driver::waitForFirstWindow(Clock::time_point deadline) {
    // The socket is served from the program's first WinInitialize, before
    // it has made its windows; scripts start once one is on the desktop.
    while (child_.running() && Clock::now() < deadline) {
        std::string error;
        auto reply = client_.call("tree", options_.replyTimeoutMs, &error);
        // A failed call ends the wait without a message and without counting as a failure; the
        // script is still run.
        if (!reply) return;
        for (const auto& e : parseTree(reply->lines))
            if (e.depth == 0 && e.shown) return;
        std::this_thread::sleep_for(kRetryInterval);
    }
    // A warning and no more: a program without windows can still be driven.
    if (child_.running())
        std::fprintf(stderr,
                     "korvex-drive: the program shows no window; running the script anyway\n");
}

void Driver::printReply(const Reply& reply) {
    out(reply.status);
    for (const auto& l : reply.lines) out(l);
}

// Failure of a command the driver itself judges. It counts for the exit code even when keepGoing
// lets the script go on.
Driver::Step Driver::failed(const std::string& message) {
    out("ERR " + message);
    anyFailed_ = true;
    return options_.keepGoing ? Step::Next : Step::Stop;
}

Driver::Step Driver::forward(const std::string& line, const std::vector<std::string>& words) {
    // The two wait commands answer when their wait is over, so the driver has to be more patient
    // than the program: "wait-idle 30000" gets 40000 ms. The wait is held to an hour before the 10
    // seconds are added, which keeps the sum within an int.
    int timeout = options_.replyTimeoutMs;
    if (words[0] == "wait-idle" || words[0] == "wait-workers") {
        long wait = automation::kWaitDefaultMs;
        if (words.size() > 1)
            if (auto ms = automation::parseNumber(words[1])) wait = std::max(0L, *ms);
        timeout = static_cast<int>(std::min(wait, 3600000L)) + 10000;
    }
    std::string error;
    auto reply = client_.call(line, timeout, &error);
    // Without a reply the script stops even with keepGoing, unlike after an ERR reply.
    if (!reply) {
        anyFailed_ = true;
        out("ERR " + error);
        return Step::Stop;
    }
    printReply(*reply);
    if (!reply->ok) {
        anyFailed_ = true;
        return options_.keepGoing ? Step::Next : Step::Stop;
    }
    return Step::Next;
}

// Asks query until met says the answer is what was waited for, or the
// wait is over. Lost: the connection failed (said, and counted as failed).
Driver::Poll Driver::poll(const std::string& query, int waitMs,
                          const std::function<bool(const Reply&)>& met) {
    // The deadline is looked at after an answer, so a wait of 0 still asks once. It does not cut a
    // call short: the last one may run on for up to replyTimeoutMs.
    const auto deadline = Clock::now() + std::chrono::milliseconds(waitMs);
    while (true) {
        std::string error;
        auto reply = client_.call(query, options_.replyTimeoutMs, &error);
        if (!reply) {
            anyFailed_ = true;
            out("ERR " + error);
            return Poll::Lost;
        }
        if (met(*reply)) return Poll::Met;
        if (Clock::now() >= deadline) return Poll::Missed;
        std::this_thread::sleep_for(kRetryInterval);
    }
}

Driver::Step Driver::expectText(const std::vector<std::string>& words) {
    if (words.size() < 3 || words.size() > 4)
        return failed("usage: expect-text ID TEXT [timeout-ms]");
    auto wait = patience(words, 3);
    if (!wait) return failed("bad timeout");
    // What was seen last, for the message if the wait runs out.
    std::string last = "(no window)";
    const Poll p = poll("text " + automation::quoteIfNeeded(words[1]), *wait, [&](const Reply& r) {
        // An ERR reply is no failure yet, as the window may still come; the asking goes on.
        if (!r.ok) {
            last = r.status;
            return false;
        }
        if (r.lines.empty()) return false;
        // The text comes quoted as a single word. It is compared unquoted and exactly, while last
        // keeps the form that was sent.
        auto shown = automation::splitWords(r.lines[0]);
        if (!shown || shown->size() != 1) return false;
        last = r.lines[0];
        return (*shown)[0] == words[2];
    });
    if (p == Poll::Lost) return Step::Stop;
    if (p == Poll::Missed)
        return failed("window " + words[1] + ": expected " + automation::quote(words[2]) +
                      ", got " + last);
    out("OK");
    out(last);
    return Step::Next;
}

// Rows stay once a worker has added them, unlike a status text that may
// come and go between two looks.
Driver::Step Driver::expectRows(const std::vector<std::string>& words) {
    if (words.size() < 3 || words.size() > 4)
        return failed("usage: expect-rows ID COUNT [timeout-ms]");
    auto want = automation::parseNumber(words[2]);
    if (!want || *want < 0 || *want > 1000000) return failed("bad row count");
    auto wait = patience(words, 3);
    if (!wait) return failed("bad timeout");
    std::string last = "(no container)";
    const Poll p = poll("rows " + automation::quoteIfNeeded(words[1]), *wait, [&](const Reply& r) {
        last = r.ok ? std::to_string(r.lines.size()) + " rows" : r.status;
        // The count must match exactly. A container that already holds more rows than wanted does
        // not pass.
        return r.ok && static_cast<long>(r.lines.size()) == *want;
    });
    if (p == Poll::Lost) return Step::Stop;
    if (p == Poll::Missed)
        return failed("container " + words[1] + ": expected " + words[2] + " rows, got " + last);
    out("OK");
    return Step::Next;
}

Driver::Step Driver::expectWindow(const std::vector<std::string>& words) {
    if (words.size() < 2 || words.size() > 3)
        return failed("usage: expect-window TEXT [timeout-ms]");
    auto wait = patience(words, 2);
    if (!wait) return failed("bad timeout");
    const Poll p = poll("tree", *wait, [&](const Reply& r) {
        if (!r.ok) return false;
        // Any depth will do, but a visible window inside a hidden one does not count. The text is
        // judged by textMatches, not by plain equality as in expectText.
        for (const auto& e : parseTree(r.lines))
            if (e.shown && automation::textMatches(e.text, words[1])) return true;
        return false;
    });
    if (p == Poll::Lost) return Step::Stop;
    if (p == Poll::Missed) return failed("no visible window with text " + automation::quote(words[1]));
    out("OK");
    return Step::Next;
}

Driver::Step Driver::sendSignal(const std::vector<std::string>& words) {
    if (words.size() != 2) return failed("usage: signal TERM|INT|HUP|KILL");
    int sig = signalByName(words[1]);
    if (!sig) return failed("unknown signal " + automation::quote(words[1]));
    child_.sendSignal(sig);
    // Keeps finishProgram from sending a close, so that the signal alone has to end the program.
    signalSent_ = true;
    out("OK");
    return Step::Ended;
}

// Runs one script line. The line is echoed before it is judged, so an error stands below the line
// it belongs to.
Driver::Step Driver::runLine(const ScriptLine& line) {
    std::string error;
    auto words = automation::splitWords(line.text, &error);
    out("> " + line.text);
    if (!words) return failed(line.where + ": " + error);
    if (words->empty()) return Step::Next;
    const std::string& verb = (*words)[0];

    if (verb == "sleep") {
        auto ms = words->size() == 2 ? automation::parseNumber((*words)[1]) : std::nullopt;
        if (!ms || *ms < 0 || *ms > 3600000) return failed("usage: sleep MS");
        std::this_thread::sleep_for(std::chrono::milliseconds(*ms));
        out("OK");
        return Step::Next;
    }
    if (verb == "quit") {
        // Nothing is sent here: closeSent_ stays false, and so finishProgram asks for the close at
        // once.
        out("OK");
        return Step::Stop;
    }
    if (verb == "expect-text") return expectText(*words);
    if (verb == "expect-window") return expectWindow(*words);
    if (verb == "expect-rows") return expectRows(*words);
    if (verb == "signal") return sendSignal(*words);
    // Placed after the driver's own commands: sleep, quit and signal need no connection, and the
    // expect commands report a lost one through poll.
    if (!client_.connected()) return failed("connection to the program lost");

    // Sent as it was typed, quotes and all. Just screenshot lines are put together anew, because
    // their path changes.
    std::string sent = line.text;
    if (isScreenshot(verb) && words->size() >= 2) {
        (*words)[1] = absolutePath((*words)[1]);
        sent = joinWords(*words);
    }
    Step step = forward(sent, *words);
    // Lines after a close are not run. With closeSent_ set, the program's end is no longer taken
    // for a failure during the script, and finishProgram waits a while before it asks again.
    if (verb == "close" && step == Step::Next) {
        closeSent_ = true;
        return Step::Ended;
    }
    return step;
}

void Driver::finishProgram() {
    // A close can come before the program shows its window and so find
    // nothing to close: ask again until it ends. After a signal of the
    // script's, the program must end on its own.
    const auto deadline = Clock::now() + std::chrono::milliseconds(options_.exitTimeoutMs);
    // If the script has sent a close, the program gets a second to act on it; otherwise the first
    // one goes out in the first round.
    auto nextClose = closeSent_ ? Clock::now() + kCloseRepeat : Clock::now();
    bool terminated = false;
    while (child_.running()) {
        const auto now = Clock::now();
        if (now >= deadline) {
            std::fprintf(stderr, "korvex-drive: the program did not end within %d ms; killing it\n",
                         options_.exitTimeoutMs);
            child_.sendSignal(SIGKILL);
            child_.waitFor(5000);
            programFailed_ = true;
            break;
        }
        if (!signalSent_ && now >= nextClose) {
            std::string error;
            if (client_.connected()) {
                // Any reply counts, an ERR too: it shows that the close reached the program. The
                // call has its own limit of 2 seconds, during which the exit deadline is not
                // looked at.
                if (client_.call("close", 2000, &error)) closeSent_ = true;
            } else if (!closeSent_ && !terminated) {
                // The close never reached it: end it as a user's Ctrl-C would.
                child_.sendSignal(SIGTERM);
                // One SIGTERM is enough; after it the loop just waits for the end or the deadline.
                terminated = true;
            }
            nextClose = now + kCloseRepeat;
        }
        // Serves as the pause between rounds, and returns early when the program ends.
        child_.waitFor(20);
    }
    client_.disconnect();
    // Checked however the end came about: a program that ends with a status other than 0 fails the
    // run even if every command succeeded.
    if (!child_.endedWell()) {
        std::fprintf(stderr, "korvex-drive: the program %s\n", child_.describeEnd().c_str());
        programFailed_ = true;
    }
}

int Driver::run() {
    // Writing to a socket whose other end is gone would otherwise kill the driver by SIGPIPE;
    // ignored, it becomes an error the call can report.
    signal(SIGPIPE, SIG_IGN);
    if (!makeSocketDir()) {
        std::perror("korvex-drive: mkdtemp");
        return kCannotRun;
    }
    if (!startProgram()) {
        // After a timeout the program still runs, and it is killed before the directory with its
        // socket is removed.
        if (child_.running()) {
            child_.sendSignal(SIGKILL);
            child_.waitFor(5000);
        }
        removeSocketDir();
        return kCannotRun;
    }
    for (const auto& line : options_.script) {
        Step step = runLine(line);
        // Stop and Ended both leave the loop here, so the check below is not reached after a
        // signal or a close that went through.
        if (step != Step::Next) break;
        // An end nobody asked for counts as a failed script, even if the exit status is 0.
        if (!child_.running() && !closeSent_) {
            anyFailed_ = true;
            std::fprintf(stderr, "korvex-drive: the program %s during the script\n",
                         child_.describeEnd().c_str());
            break;
        }
    }
    finishProgram();
    removeSocketDir();
    // A program that failed outranks failed commands: with both, the exit code is kProgramFailed.
    if (programFailed_) return kProgramFailed;
    return anyFailed_ ? kCommandFailed : kAllGood;
}

}  // namespace korvex::drive

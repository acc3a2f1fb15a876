/*
 * Runs a program as a child process and drives it with text commands over a socket in a temporary
 * directory. start() makes the directory, launches the child, connects, then waits for a shown
 * window and for idleness; only then do call() and run() make sense. finish() asks for a normal
 * end and judges the exit, while the destructor cleans up whatever is left on any path.
 */
#include "session.h"

#include "host/automation_text.h"

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace korvex::report {

namespace automation = os2::host::automation;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kStartMs = 30000;
constexpr int kExitMs = 15000;

// A shown top-level window: depth 0 in the tree, "visible".
bool anyWindowShown(const std::vector<std::string>& tree) {
    // Child windows are indented in the tree, so a leading blank rules a line out. The blank
    // before "visible" keeps a word like "invisible" from matching.
    for (const auto& line : tree)
        if (!line.empty() && line[0] != ' ' && line.find(" visible") != std::string::npos)
            return true;
    return false;
}

}  // namespace

Session::~Session() {
    // The child is ended before the directory goes, so it no longer uses the socket there. After
    // finish() has run, only the directory is left to remove.
    client_.disconnect();
    if (child_.running()) {
        child_.sendSignal(SIGKILL);
        child_.waitFor(5000);
    }
    if (!socketDir_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(socketDir_, ec);
    }
}

bool Session::start(const std::string& program, const std::string& workdir,
                    const std::vector<std::pair<std::string, std::string>>& env,
                    std::string* error) {
    // The socket in a directory only we can enter; its path short enough for
    // a socket address.
    std::string base = "/tmp";
    // A base of at most 59 characters plus 21 for the directory and 16 for the socket name makes
    // 96, within the 108 bytes Linux gives a socket path.
    if (const char* t = std::getenv("TMPDIR"); t && *t && std::string(t).size() < 60) base = t;
    std::string tmpl = base + "/korvex-report-XXXXXX";
    if (!mkdtemp(tmpl.data())) {
        *error = "cannot make a directory in " + base;
        return false;
    }
    // Stored only once mkdtemp has succeeded and filled in the name, so the destructor removes
    // nothing this session did not create.
    socketDir_ = tmpl;
    const std::string socket = socketDir_ + "/automation.sock";

    drive::Launch launch;
    launch.argv = {program};
    launch.workdir = workdir;
    launch.env = env;
    launch.env.push_back({"KORVEX_PRESENTER", "headless"});
    launch.env.push_back({"KORVEX_AUTOMATION", socket});
    if (!child_.start(launch, error)) return false;

    // One deadline covers both loops below, connecting and waiting for a window. It is tested
    // between commands, so a slow "tree" reply can overrun it.
    const auto deadline = Clock::now() + std::chrono::milliseconds(kStartMs);
    while (!client_.connectTo(socket)) {
        // A child that has already ended is reported at once instead of using up the whole wait.
        if (!child_.running()) {
            *error = "the program " + child_.describeEnd() + " before it could be driven";
            return false;
        }
        if (Clock::now() >= deadline) {
            *error = "the program did not serve its automation socket";
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    while (true) {
        auto tree = call("tree", error);
        if (!tree) return false;
        if (anyWindowShown(tree->lines)) break;
        if (Clock::now() >= deadline) {
            *error = "the program showed no window";
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return run("wait-idle 60000", error);
}

std::optional<drive::Reply> Session::call(const std::string& line, std::string* error,
                                          int timeoutMs) {
    if (!client_.connected()) {
        *error = "the connection to the program is lost";
        return std::nullopt;
    }
    return client_.call(line, timeoutMs, error);
}

bool Session::run(const std::string& line, std::string* error, int timeoutMs) {
    // call() fails only when no reply comes; a reply that is not ok becomes an error here, with
    // the command in front of its status.
    auto reply = call(line, error, timeoutMs);
    if (!reply) return false;
    if (!reply->ok) {
        *error = line + ": " + reply->status;
        return false;
    }
    return true;
}

bool Session::finish(std::string* error) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(kExitMs);
    // Starting at the present time sends the first "close" in the first round; later ones follow
    // about a second apart while the child still runs.
    auto nextClose = Clock::now();
    while (child_.running()) {
        const auto now = Clock::now();
        if (now >= deadline) {
            child_.sendSignal(SIGKILL);
            child_.waitFor(5000);
            *error = "the program did not end when it was closed";
            client_.disconnect();
            return false;
        }
        if (now >= nextClose) {
            std::string ignored;
            // Sent straight through the client, so a failed reply does not touch *error: the child
            // may end before it answers, and its exit status decides.
            if (client_.connected()) client_.call("close", 2000, &ignored);
            nextClose = now + std::chrono::milliseconds(1000);
        }
        child_.waitFor(20);
    }
    client_.disconnect();
    if (!child_.endedWell()) {
        *error = "the program " + child_.describeEnd();
        return false;
    }
    return true;
}

}  // namespace korvex::report

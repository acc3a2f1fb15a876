// DosExecPgm and DosWaitChild: programs of the platform's own, started with
// posix_spawn (no shell), found beside the running executable only. The child
// gets standard input, output and error and no other descriptor, a default
// signal state, and the environment it is given.
#include "dos/exec_blocks.h"
#include "dos/program_path.h"
#include "text/codepage.h"

#include <os2/bsedos.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <set>
#include <thread>

extern char** environ;

namespace os2::dos {
namespace {

// Children started with EXEC_ASYNCRESULT whose result nobody has taken yet.
class Children {
public:
    static Children& instance() {
        static Children* c = new Children;  // never destroyed: waiters may run at exit
        return *c;
    }
    void add(pid_t pid) {
        std::lock_guard lock(mutex_);
        pids_.insert(pid);
    }
    bool has(pid_t pid) {
        std::lock_guard lock(mutex_);
        return pids_.count(pid) != 0;
    }
    bool empty() {
        std::lock_guard lock(mutex_);
        return pids_.empty();
    }
    std::vector<pid_t> all() {
        std::lock_guard lock(mutex_);
        return {pids_.begin(), pids_.end()};
    }
    // Takes a child out once; false when another waiter took it first.
    bool take(pid_t pid) {
        std::lock_guard lock(mutex_);
        return pids_.erase(pid) != 0;
    }

private:
    std::mutex mutex_;
    std::set<pid_t> pids_;
};

void fillResult(int status, RESULTCODES& res) {
    if (WIFEXITED(status)) {
        res.codeTerminate = TC_EXIT;
        res.codeResult = static_cast<ULONG>(WEXITSTATUS(status));
        return;
    }
    const int sig = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    switch (sig) {
    case SIGKILL:
    case SIGTERM:
    case SIGINT:
    case SIGHUP: res.codeTerminate = TC_KILLPROCESS; break;
    case SIGSEGV:
    case SIGBUS:
    case SIGILL:
    case SIGFPE: res.codeTerminate = TC_TRAP; break;
    default: res.codeTerminate = TC_EXCEPTION; break;
    }
    res.codeResult = static_cast<ULONG>(sig);
}

// waitpid without giving up on signals; the status, or -1 when the child is
// not (or no longer) ours to wait for.
pid_t waitFor(pid_t pid, int& status, bool block) {
    for (;;) {
        pid_t got = ::waitpid(pid, &status, block ? 0 : WNOHANG);
        if (got >= 0 || errno != EINTR) return got;
    }
}

void copyName(PCHAR out, LONG cb, const char* name) {
    if (!out || cb <= 0) return;
    std::strncpy(out, name ? name : "", static_cast<size_t>(cb) - 1);
    out[cb - 1] = '\0';
}

// The program's texts leave in UTF-8; the platform's programs write theirs
// back in the program's code page when told so.
void hostArguments(std::vector<std::string>& argv, const char* os2Name) {
    for (std::string& a : argv) a = os2::text::utf8FromCp850(a);
    const std::vector<std::string> options = platformProgramOptions(os2Name);
    argv.insert(argv.begin() + (argv.empty() ? 0 : 1), options.begin(), options.end());
}

// A given environment, in UTF-8, with the platform's settings (KORVEX_*) of
// this process where it does not set them itself: a program of the
// platform's own reads the same settings as the platform.
void withPlatformSettings(std::vector<std::string>& env) {
    for (std::string& e : env) e = os2::text::utf8FromCp850(e);
    for (char** e = environ; e && *e; ++e) {
        const std::string_view setting(*e);
        const size_t eq = setting.find('=');
        if (setting.rfind("KORVEX_", 0) != 0 || eq == std::string_view::npos) continue;
        const std::string_view key = setting.substr(0, eq + 1);
        const bool given = std::any_of(env.begin(), env.end(),
                                       [&](const std::string& g) { return g.rfind(key, 0) == 0; });
        if (!given) env.emplace_back(setting);
    }
}

std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (std::string& s : strings) out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

APIRET spawn(const std::string& path, std::vector<std::string>& argv, std::vector<std::string>* env,
             pid_t& pid) {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attr);
    // Only the standard descriptors go to the child.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    std::vector<char*> args = pointers(argv);
    std::vector<char*> envp = env ? pointers(*env) : std::vector<char*>{};
    const int rc =
        posix_spawn(&pid, path.c_str(), &actions, &attr, args.data(), env ? envp.data() : environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    if (rc == ENOMEM || rc == EAGAIN) return ERROR_NOT_ENOUGH_MEMORY;
    return rc == 0 ? NO_ERROR : ERROR_FILE_NOT_FOUND;
}

}  // namespace
}  // namespace os2::dos

using namespace os2::dos;

APIRET DosExecPgm(PCHAR pObjname, LONG cbObjname, ULONG execFlag, PCSZ pArg, PCSZ pEnv,
                  PRESULTCODES pRes, PCSZ pName) {
    if (!pName || !pRes || execFlag > EXEC_ASYNCRESULT) return ERROR_INVALID_PARAMETER;
    std::optional<std::string> path = programBeside(executableDirectory(), pName);
    if (!path) {
        copyName(pObjname, cbObjname, pName);
        return ERROR_FILE_NOT_FOUND;
    }
    std::optional<std::vector<std::string>> argv = argumentsOf(pArg, pName);
    if (!argv) return ERROR_INVALID_PARAMETER;
    std::optional<std::vector<std::string>> env;
    if (pEnv) {
        env = environmentOf(pEnv);
        if (!env) return ERROR_BAD_ENVIRONMENT;
    }
    hostArguments(*argv, pName);
    if (env) withPlatformSettings(*env);
    pid_t pid = -1;
    if (APIRET rc = spawn(*path, *argv, env ? &*env : nullptr, pid); rc != NO_ERROR) {
        copyName(pObjname, cbObjname, pName);
        return rc;
    }
    switch (execFlag) {
    case EXEC_SYNC: {
        int status = 0;
        if (waitFor(pid, status, true) != pid) return ERROR_INTERRUPT;
        fillResult(status, *pRes);
        return NO_ERROR;
    }
    case EXEC_ASYNC:
        // Nobody asks for the result: a thread takes it when the child ends.
        std::thread([pid] {
            int status = 0;
            waitFor(pid, status, true);
        }).detach();
        break;
    default: Children::instance().add(pid); break;
    }
    pRes->codeTerminate = static_cast<ULONG>(pid);
    pRes->codeResult = 0;
    return NO_ERROR;
}

APIRET DosWaitChild(ULONG action, ULONG option, PRESULTCODES pres, PPID ppid, PID pid) {
    if (action > DCWA_PROCESSTREE || option > DCWW_NOWAIT || !pres || !ppid)
        return ERROR_INVALID_PARAMETER;
    Children& children = Children::instance();
    if (pid != 0 && !children.has(static_cast<pid_t>(pid))) return ERROR_INVALID_PROCID;
    constexpr auto kPoll = std::chrono::milliseconds(10);
    for (;;) {
        if (children.empty()) return ERROR_WAIT_NO_CHILDREN;
        std::vector<pid_t> candidates =
            pid ? std::vector<pid_t>{static_cast<pid_t>(pid)} : children.all();
        // Waiting for one child blocks in waitpid; for any of them, polls.
        const bool block = option == DCWW_WAIT && pid != 0;
        for (pid_t c : candidates) {
            int status = 0;
            pid_t got = waitFor(c, status, block);
            if (got == 0) continue;
            if (!children.take(c)) continue;  // another waiter was first
            if (got < 0) return ERROR_WAIT_NO_CHILDREN;
            fillResult(status, *pres);
            *ppid = static_cast<PID>(c);
            return NO_ERROR;
        }
        if (option == DCWW_NOWAIT) return ERROR_CHILD_NOT_COMPLETE;
        if (pid != 0 && !children.has(static_cast<pid_t>(pid))) return ERROR_WAIT_NO_CHILDREN;
        std::this_thread::sleep_for(kPoll);
    }
}

// The process the signal tests send signals to: a fresh program rather than
// a fork of the test, whose copied runtime state (a sanitizer's above all)
// can swallow a signal.
//   signal_child REPORT_FD [--socket PATH] [--close] [--stuck] [--ignore-hup]
//                [--lose-descriptor]
// It binds PATH, watches the closing signals and writes "r" to REPORT_FD
// when ready and "c" each time it is asked to close. --close: there is
// something to close (the first signal does not end it); --stuck: the close
// never returns; --ignore-hup: started ignoring SIGHUP, as under nohup;
// --lose-descriptor: the watch's signal descriptor is closed under it, as a
// stray close of a wrong descriptor would.
#include "host/signal_watch.h"

#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Short polls rather than pause: ThreadSanitizer runs a handler at the next
// call it watches, and a signal that comes just before a thread blocks
// would wait for ever.
[[noreturn]] void waitForSignals() {
    while (true) poll(nullptr, 0, 50);
}

// Closes every signal descriptor of the process; false when there was none.
bool closeSignalDescriptors() {
    DIR* d = opendir("/proc/self/fd");
    if (!d) return false;
    bool closed = false;
    while (const dirent* e = readdir(d)) {
        char link[64] = {};
        const std::string path = std::string("/proc/self/fd/") + e->d_name;
        if (readlink(path.c_str(), link, sizeof link - 1) > 0 &&
            std::strcmp(link, "anon_inode:[signalfd]") == 0) {
            close(std::atoi(e->d_name));
            closed = true;
        }
    }
    closedir(d);
    return closed;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const int fd = std::atoi(argv[1]);
    std::string path;
    bool close = false, stuck = false, lose = false;
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--socket" && i + 1 < argc)
            path = argv[++i];
        else if (a == "--close")
            close = true;
        else if (a == "--stuck")
            stuck = true;
        else if (a == "--lose-descriptor")
            lose = true;
        else if (a == "--ignore-hup")
            signal(SIGHUP, SIG_IGN);
        else
            return 2;
    }
    if (!path.empty()) {
        int s = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
        struct stat st;
        if (bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            lstat(path.c_str(), &st) != 0)
            return 3;
        os2::host::removeOnSignalExit(path, st.st_ino);
    }
    os2::host::watchTerminationSignals([fd, close, stuck] {
        (void)!write(fd, "c", 1);
        if (stuck) waitForSignals();
        return close;
    });
    if (lose && !closeSignalDescriptors()) return 4;
    (void)!write(fd, "r", 1);
    waitForSignals();
}

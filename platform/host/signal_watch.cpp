#include "host/signal_watch.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <future>
#include <thread>

namespace os2::host {

namespace {

int gWritePipe = -1;
std::atomic<bool> gClosing{false};

// Read by the signal handler: plain storage, written before it is armed.
char gSocketPath[256];
std::atomic<ino_t> gSocketInode{0};

void removeSocketFile() {
    struct stat st;
    const ino_t inode = gSocketInode.load();
    if (inode != 0 && lstat(gSocketPath, &st) == 0 && S_ISSOCK(st.st_mode) && st.st_ino == inode)
        unlink(gSocketPath);
}

// Ends the process as the signal does by default. In the handler the signal
// is blocked, so it strikes on return; on the watch thread at once.
void endBySignal(int sig) {
    removeSocketFile();
    signal(sig, SIG_DFL);
    sigset_t one;
    sigemptyset(&one);
    sigaddset(&one, sig);
    pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
    raise(sig);
}

// The signals that close the program.
sigset_t closingSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    return set;
}

void onSignal(int sig) {
    if (gClosing.load()) {
        endBySignal(sig);
        return;
    }
    int saved = errno;
    unsigned char byte = static_cast<unsigned char>(sig);
    if (gWritePipe >= 0) (void)!write(gWritePipe, &byte, 1);
    errno = saved;
}

// The one thread that takes the closing signals, once the threads started
// after the watch began all block them: the handler then runs here and
// wakes the wait.
void watch(int readPipe, std::function<bool()> onClose, std::promise<void>* started) {
    const sigset_t closing = closingSignals();
    pthread_sigmask(SIG_UNBLOCK, &closing, nullptr);
    started->set_value();
    while (true) {
        // Waits in poll rather than in read: poll ends when a handler runs,
        // where a read would be restarted, and ThreadSanitizer runs a
        // handler at once only in calls it knows to block, as poll.
        pollfd ready{readPipe, POLLIN, 0};
        if (poll(&ready, 1, -1) < 0 && errno == EINTR) continue;
        unsigned char byte = 0;
        ssize_t n = read(readPipe, &byte, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        // A byte while closing is a second signal that came before the
        // handler knew of the first.
        if (!gClosing.exchange(true) && onClose()) continue;
        endBySignal(byte);
        _exit(128 + byte);
    }
}

}  // namespace

void watchTerminationSignals(std::function<bool()> onClose) {
    if (gWritePipe >= 0) return;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return;
    fcntl(fds[1], F_SETFL, O_NONBLOCK);
    gWritePipe = fds[1];
    // This thread and those it starts later block the closing signals, so
    // that they go to the watch thread. Threads started before may still take
    // one; the handler then runs there, which serves as well.
    const sigset_t closing = closingSignals();
    pthread_sigmask(SIG_BLOCK, &closing, nullptr);
    std::promise<void> started;
    std::thread(watch, fds[0], std::move(onClose), &started).detach();
    started.get_future().wait();

    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    // A hang-up (the terminal closed) too, unless it is ignored, as under nohup.
    struct sigaction hup {};
    if (sigaction(SIGHUP, nullptr, &hup) == 0 && hup.sa_handler != SIG_IGN)
        sigaction(SIGHUP, &sa, nullptr);
}

void removeOnSignalExit(const std::string& path, ino_t inode) {
    if (path.size() >= sizeof gSocketPath) return;
    gSocketInode.store(0);
    std::memcpy(gSocketPath, path.c_str(), path.size() + 1);
    gSocketInode.store(inode);
}

}  // namespace os2::host

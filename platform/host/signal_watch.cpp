#include "host/signal_watch.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <thread>

namespace os2::host {

namespace {

constexpr int kFallbackPollMs = 50;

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

// The signals that close the program: SIGINT, SIGTERM, and SIGHUP unless the
// process was started ignoring it (as under nohup). Fixed at the start.
sigset_t gClosingSignals;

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

// The next closing signal: from the signal descriptor, which takes those sent
// while every thread blocks them, or from the pipe, which the handler fills
// on a thread that does not. 0 when both have gone.
int nextSignal(int signalFd, int readPipe) {
    while (true) {
        pollfd ready[2] = {{signalFd, POLLIN, 0}, {readPipe, POLLIN, 0}};
        if (poll(ready, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return 0;
        }
        if (ready[0].revents & POLLIN) {
            signalfd_siginfo info{};
            if (read(signalFd, &info, sizeof info) == sizeof info) return int(info.ssi_signo);
        }
        if (ready[1].revents & POLLIN) {
            unsigned char byte = 0;
            const ssize_t n = read(readPipe, &byte, 1);
            if (n == 1) return byte;
            if (n == 0) return 0;
        }
        if ((ready[0].revents | ready[1].revents) & (POLLERR | POLLNVAL)) return 0;
    }
}

// The watch thread, started with the closing signals blocked. The first one
// asks to close; while that runs, the thread takes the signals through the
// handler, so that a second one ends the process even when the close is
// stuck. Waiting without a handler keeps a signal from being held back by
// a runtime that delays handlers (ThreadSanitizer does). Returns when the
// descriptors fail.
void watchUntilLost(int signalFd, int readPipe, const std::function<bool()>& onClose) {
    while (const int sig = nextSignal(signalFd, readPipe)) {
        // A signal while closing is a second one that came before the
        // handler knew of the first.
        if (!gClosing.exchange(true)) {
            pthread_sigmask(SIG_UNBLOCK, &gClosingSignals, nullptr);
            const bool closing = onClose();
            pthread_sigmask(SIG_BLOCK, &gClosingSignals, nullptr);
            if (closing) continue;
        }
        endBySignal(sig);
        _exit(128 + sig);
    }
}

void watch(int signalFd, int readPipe, std::function<bool()> onClose) {
    watchUntilLost(signalFd, readPipe, onClose);
    // The descriptors are gone (closed by mistake, or poll failed): no close
    // can be asked for any more, but a closing signal must still end the
    // process. Every later thread blocks them, so this one takes them, and
    // the handler ends the process as the signal does by default.
    gClosing.store(true);
    pthread_sigmask(SIG_UNBLOCK, &gClosingSignals, nullptr);
    while (true) poll(nullptr, 0, kFallbackPollMs);  // a handler runs at a watched call
}

}  // namespace

void watchTerminationSignals(std::function<bool()> onClose) {
    if (gWritePipe >= 0) return;
    sigemptyset(&gClosingSignals);
    sigaddset(&gClosingSignals, SIGINT);
    sigaddset(&gClosingSignals, SIGTERM);
    struct sigaction hup {};
    const bool hangUp = sigaction(SIGHUP, nullptr, &hup) == 0 && hup.sa_handler != SIG_IGN;
    if (hangUp) sigaddset(&gClosingSignals, SIGHUP);

    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return;
    fcntl(fds[1], F_SETFL, O_NONBLOCK);
    const int signalFd = signalfd(-1, &gClosingSignals, SFD_CLOEXEC);
    if (signalFd < 0) {
        close(fds[0]);
        close(fds[1]);
        return;
    }
    gWritePipe = fds[1];
    // This thread and those it starts later block the closing signals, so
    // that they wait for the signal descriptor. Threads started before may
    // still take one; the handler then passes it on through the pipe.
    pthread_sigmask(SIG_BLOCK, &gClosingSignals, nullptr);
    std::thread(watch, signalFd, fds[0], std::move(onClose)).detach();

    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    if (hangUp) sigaction(SIGHUP, &sa, nullptr);
}

void removeOnSignalExit(const std::string& path, ino_t inode) {
    if (path.size() >= sizeof gSocketPath) return;
    gSocketInode.store(0);
    std::memcpy(gSocketPath, path.c_str(), path.size() + 1);
    gSocketInode.store(inode);
}

}  // namespace os2::host

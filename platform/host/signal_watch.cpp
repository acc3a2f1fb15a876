#include "host/signal_watch.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

namespace os2::host {

namespace {

int gWritePipe = -1;

void onSignal(int sig) {
    int saved = errno;
    unsigned char byte = static_cast<unsigned char>(sig);
    if (gWritePipe >= 0) (void)!write(gWritePipe, &byte, 1);
    errno = saved;
}

void watch(int readPipe, std::function<void()> onClose, std::function<void()> beforeKill) {
    bool closing = false;
    while (true) {
        unsigned char byte = 0;
        ssize_t n = read(readPipe, &byte, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        if (!closing) {
            closing = true;
            onClose();
            continue;
        }
        // Second signal: end now, the way the signal ends a process by default.
        if (beforeKill) beforeKill();
        signal(byte, SIG_DFL);
        raise(byte);
        _exit(128 + byte);
    }
}

}  // namespace

void watchTerminationSignals(std::function<void()> onClose, std::function<void()> beforeKill) {
    if (gWritePipe >= 0) return;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return;
    fcntl(fds[1], F_SETFL, O_NONBLOCK);
    gWritePipe = fds[1];
    std::thread(watch, fds[0], std::move(onClose), std::move(beforeKill)).detach();

    struct sigaction sa{};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
}

}  // namespace os2::host

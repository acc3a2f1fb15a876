// A process for the snapshot tests to look at.
//   threads N   N threads in all, each blocked; prints "ready" and waits to be ended
//   churn       starts and ends short-lived processes and threads as fast as it can
#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

void* nothing(void*) { return nullptr; }

void makeProcesses() {
    for (;;) {
        pid_t pid = fork();
        if (pid == 0) {
            pthread_t t;
            if (pthread_create(&t, nullptr, nothing, nullptr) == 0) pthread_join(t, nullptr);
            _exit(0);
        }
        if (pid > 0) waitpid(pid, nullptr, 0);
    }
}

void makeThreads() {
    for (;;) {
        pthread_t t;
        if (pthread_create(&t, nullptr, nothing, nullptr) == 0) pthread_join(t, nullptr);
    }
}

[[noreturn]] void churn() {
    // processes that make a thread and end, and threads that end, from
    // several threads at once
    for (int i = 0; i < 3; ++i) std::thread(makeProcesses).detach();
    for (int i = 0; i < 2; ++i) std::thread(makeThreads).detach();
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;) pause();
}

[[noreturn]] void threads(int n) {
    for (int i = 1; i < n; ++i)
        std::thread([] {
            for (;;) pause();
        }).detach();
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;) pause();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "churn") == 0) churn();
    if (argc >= 3 && std::strcmp(argv[1], "threads") == 0) threads(std::atoi(argv[2]));
    std::fprintf(stderr, "usage: %s threads N | churn\n", argv[0]);
    return 2;
}

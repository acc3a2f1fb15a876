// The other process in the cross-process queue and shared-memory tests.
//   queue_peer write NAME REQUEST LENGTH TEXT give|givewrite|private
//   queue_peer open NAME
//   queue_peer serve NAME COUNT [pong | fds SPARE]   (fds: reads after SIGUSR1)
#include <os2/os2.h>

#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

namespace {

int writeElement(const char* name, ULONG request, LONG length, const char* text,
                 const std::string& mode) {
    PID owner = 0;
    HQUEUE hq = 0;
    APIRET rc = DosOpenQueue(&owner, &hq, name);
    if (rc) {
        std::printf("open %lu\n", static_cast<unsigned long>(rc));
        return 1;
    }
    PVOID block = nullptr;
    ULONG size = static_cast<ULONG>(std::strlen(text) + 1);
    if (mode == "private") {
        rc = DosAllocMem(&block, size, PAG_COMMIT | PAG_READ | PAG_WRITE);
    } else {
        rc = DosAllocSharedMem(&block, nullptr, size, PAG_COMMIT | PAG_WRITE | OBJ_GIVEABLE);
    }
    if (rc) return 2;
    std::memcpy(block, text, size);
    if (mode != "private") {
        rc = DosGiveSharedMem(block, owner, mode == "givewrite" ? PAG_READ | PAG_WRITE : PAG_READ);
        if (rc) return 3;
    }
    rc = DosWriteQueue(hq, request, static_cast<ULONG>(length), block, 0);
    if (rc) {
        std::printf("write %lu\n", static_cast<unsigned long>(rc));
        return 4;
    }
    if (DosFreeMem(block)) return 5;
    std::printf("owner %lu\n", static_cast<unsigned long>(owner));
    return 0;
}

int openOnly(const char* name) {
    PID owner = 0;
    HQUEUE hq = 0;
    APIRET rc = DosOpenQueue(&owner, &hq, name);
    std::printf("%lu %lu\n", static_cast<unsigned long>(rc), static_cast<unsigned long>(owner));
    return 0;
}

// Leaves this process `spare` free descriptors (and the one the listing used).
bool limitDescriptors(int spare) {
    std::set<int> open;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        open.insert(std::atoi(entry.path().filename().c_str()));
    int limit = 0;
    for (int free = 0; free < spare; ++limit)
        if (!open.count(limit)) ++free;
    rlimit lim{};
    if (getrlimit(RLIMIT_NOFILE, &lim) != 0) return false;
    lim.rlim_cur = static_cast<rlim_t>(limit);
    return setrlimit(RLIMIT_NOFILE, &lim) == 0;
}

// Owns the queue, prints each element as "pid request length text" and,
// with "pong", writes "pong" into every block it can write. With "fds" it
// has only SPARE descriptors to spare, and reads nothing before SIGUSR1:
// until then only the queue's own thread runs (UBSan's checks on the reading
// side open descriptors of their own, and would fail for want of one).
int serve(const char* name, int count, bool pong, int spare) {
    sigset_t go;
    sigemptyset(&go);
    sigaddset(&go, SIGUSR1);
    if (spare >= 0) pthread_sigmask(SIG_BLOCK, &go, nullptr);  // the queue's thread inherits it
    HQUEUE hq = 0;
    if (DosCreateQueue(&hq, QUE_FIFO, name)) return 1;
    if (spare >= 0 && !limitDescriptors(spare)) return 3;
    std::printf("ready\n");
    std::fflush(stdout);
    int signal = 0;
    if (spare >= 0 && sigwait(&go, &signal) != 0) return 4;
    for (int i = 0; i < count; ++i) {
        REQUESTDATA request{};
        ULONG length = 0;
        PVOID data = nullptr;
        BYTE priority = 0;
        if (DosReadQueue(hq, &request, &length, &data, 0, DCWW_WAIT, &priority, 0)) return 2;
        ULONG cb = 4096, flags = 0;
        DosQueryMem(data, &cb, &flags);
        std::string text = data ? static_cast<const char*>(data) : "(null)";
        // The answer is in the block before the line tells the writer to look.
        if (pong && data && (flags & PAG_WRITE)) std::memcpy(data, "pong", 5);
        std::printf("%lu %lu %ld %s\n", static_cast<unsigned long>(request.pid),
                    static_cast<unsigned long>(request.ulData),
                    static_cast<long>(static_cast<LONG>(length)), text.c_str());
        std::fflush(stdout);
        if (data) DosFreeMem(data);
    }
    DosCloseQueue(hq);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return 64;
    std::string command = argv[1];
    if (command == "write" && argc == 7)
        return writeElement(argv[2], static_cast<ULONG>(std::strtoul(argv[3], nullptr, 10)),
                            static_cast<LONG>(std::strtol(argv[4], nullptr, 10)), argv[5], argv[6]);
    if (command == "open") return openOnly(argv[2]);
    if (command == "serve" && argc >= 4) {
        std::string option = argc > 4 ? argv[4] : "";
        int spare = option == "fds" && argc > 5 ? std::atoi(argv[5]) : -1;
        return serve(argv[2], std::atoi(argv[3]), option == "pong", spare);
    }
    return 64;
}

// korvex-traceview: owns the trace queue "\QUEUES\PRINTF32" and prints every
// line the program's trace sends, one per line, flushed at once. A line sent
// with a negative length carried a BEL: it is printed after a bell and the
// mark "[BEL] ".
//
//   korvex-traceview [--count N] [--time] [--queue NAME]
//
// Ends on SIGINT, SIGTERM or SIGHUP, or after N lines.
#include <os2/os2.h>

#include <signal.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>

namespace {

struct Options {
    long count = -1;  // no limit
    bool time = false;
    std::string queue = "\\QUEUES\\PRINTF32";
};

void usage(std::FILE* out) {
    std::fputs(
        "usage: korvex-traceview [--count N] [--time] [--queue NAME]\n"
        "  --count N     stop after N lines\n"
        "  --time        show the time each line was sent\n"
        "  --queue NAME  the queue to own (default \\QUEUES\\PRINTF32)\n"
        "  --help        show this text and end\n"
        "  --version     show the version and end\n",
        out);
}

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--count" && i + 1 < argc) {
            char* end = nullptr;
            o.count = std::strtol(argv[++i], &end, 10);
            if (!end || *end || o.count < 0) return false;
        } else if (arg == "--time") {
            o.time = true;
        } else if (arg == "--queue" && i + 1 < argc) {
            o.queue = argv[++i];
        } else {
            return false;
        }
    }
    return true;
}

// The line's text, bounded by the block it came in; control characters shown as '.'.
std::string lineText(const void* data, ULONG length) {
    if (!data) return {};
    auto signedLength = static_cast<LONG>(length);
    unsigned long long declared =
        signedLength < 0 ? -static_cast<long long>(signedLength) : signedLength;
    ULONG available = 0xFFFFFFFFu, flags = 0;
    if (DosQueryMem(const_cast<void*>(data), &available, &flags) != NO_ERROR || (flags & PAG_FREE))
        available = 0;
    auto limit = static_cast<std::size_t>(declared < available ? declared : available);
    const char* text = static_cast<const char*>(data);
    std::string line(text, strnlen(text, limit));
    for (char& c : line) {
        auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) c = '.';
    }
    return line;
}

std::string timeText(ULONG seconds) {
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    char text[32] = "";
    if (localtime_r(&t, &tm)) std::strftime(text, sizeof text, "[%H:%M:%S] ", &tm);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        usage(stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::fputs("korvex-traceview " KORVEX_TOOL_VERSION "\n", stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (!parse(argc, argv, options)) {
        usage(stderr);
        return 2;
    }

    // Signals are taken by one thread; every other thread (the queue's own
    // included) inherits the blocked mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    signal(SIGPIPE, SIG_IGN);

    HQUEUE hq = 0;
    APIRET rc = DosCreateQueue(&hq, QUE_FIFO, options.queue.c_str());
    if (rc != NO_ERROR) {
        if (rc == ERROR_QUE_DUPLICATE)
            std::fprintf(stderr, "korvex-traceview: %s already has a viewer\n",
                         options.queue.c_str());
        else
            std::fprintf(stderr, "korvex-traceview: cannot create %s (error %lu)\n",
                         options.queue.c_str(), static_cast<unsigned long>(rc));
        return 1;
    }

    std::atomic<bool> stopping{false};
    std::thread signals([&] {
        int sig = 0;
        sigwait(&stopSignals, &sig);
        stopping = true;
        DosCloseQueue(hq);  // wakes the reader
    });
    signals.detach();

    long printed = 0;
    int result = 0;
    while (options.count < 0 || printed < options.count) {
        REQUESTDATA request{};
        ULONG length = 0;
        PVOID data = nullptr;
        BYTE priority = 0;
        rc = DosReadQueue(hq, &request, &length, &data, 0, DCWW_WAIT, &priority, 0);
        if (rc != NO_ERROR) {
            if (!stopping) {
                std::fprintf(stderr, "korvex-traceview: reading the queue failed (error %lu)\n",
                             static_cast<unsigned long>(rc));
                result = 1;
            }
            break;
        }
        bool bell = static_cast<LONG>(length) < 0;
        std::string line = (options.time ? timeText(request.ulData) : std::string()) +
                           (bell ? "\a[BEL] " : "") + lineText(data, length);
        if (data) DosFreeMem(data);
        line += '\n';
        if (std::fputs(line.c_str(), stdout) < 0 || std::fflush(stdout) != 0) break;
        ++printed;
    }
    if (!stopping) DosCloseQueue(hq);
    return result;
}

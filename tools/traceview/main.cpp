// korvex-traceview: owns the trace queue "\QUEUES\PRINTF32" and prints every
// line the program's trace sends, one per line, flushed at once. A line sent
// with a negative length carried a BEL: it is printed after a bell and the
// mark "[BEL] ". The lines are the program's text, code page 850; they are
// printed in UTF-8.
//
//   korvex-traceview [--count N] [--time] [--queue NAME]
//
// Ends on SIGINT, SIGTERM or SIGHUP, or after N lines.
#include <os2/os2.h>

#include <signal.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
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

// A number of lines: decimal digits only, within a long.
bool parseCount(const char* text, long& out) {
    const char* end = text + std::strlen(text);
    if (text == end || *text < '0' || *text > '9') return false;
    auto [stop, ec] = std::from_chars(text, end, out);
    return ec == std::errc() && stop == end;
}

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--count" && i + 1 < argc) {
            if (!parseCount(argv[++i], o.count)) {
                std::fprintf(stderr,
                             "korvex-traceview: --count takes a number of lines from 0 to %ld, "
                             "not \"%s\"\n",
                             LONG_MAX, argv[i]);
                return false;
            }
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
    // the program's text is code page 850; the terminal's UTF-8
    std::string host(line.size() * 3 + 1, '\0');
    if (!WinCpTranslateString(NULLHANDLE, CP_PROGRAM, line.c_str(), CP_UTF8,
                              static_cast<ULONG>(host.size()), host.data()))
        return line;
    host.resize(std::strlen(host.c_str()));
    return host;
}

std::string timeText(ULONG seconds) {
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    char text[32] = "";
    if (localtime_r(&t, &tm)) std::strftime(text, sizeof text, "[%H:%M:%S] ", &tm);
    return text;
}

}  // namespace

// The queue is closed once, by whichever thread comes first: the signal
// thread or the end of main. The other waits until that close has given the
// queue up, so that the process never ends halfway through it.
namespace {

std::atomic<bool> gStopping{false};
std::mutex gClosing;
bool gClosed = false;
HQUEUE gQueue = 0;

void closeQueue() {
    std::lock_guard lock(gClosing);
    if (!gClosed) DosCloseQueue(gQueue);
    gClosed = true;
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

    gQueue = hq;
    std::thread signals([stopSignals] {
        int sig = 0;
        sigwait(&stopSignals, &sig);
        gStopping = true;
        closeQueue();  // wakes the reader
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
            if (!gStopping) {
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
    closeQueue();
    return result;
}

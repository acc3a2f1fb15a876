// Thread services: creation with an honoured stack size, waiting, exit and
// the information blocks.
#include <os2/bsedos.h>

#include "dos/thread_table.h"
#include "text/codepage.h"

#include <link.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>

extern char** environ;

namespace os2::dos {
namespace {

// Added to every requested stack: glibc keeps the thread's TLS on it, and the
// platform's own calls (fonts, formatting) run on the caller's stack.
constexpr size_t kPlatformStackReserve = 128 * 1024;

struct StartBlock {
    std::shared_ptr<ThreadRecord> record;
    std::function<void()> body;
};

void* threadMain(void* arg) {
    std::unique_ptr<StartBlock> start(static_cast<StartBlock*>(arg));
    ThreadTable::instance().started(start->record);
    auto body = std::move(start->body);
    start.reset();
    body();
    return nullptr;
}

// The static TLS of the loaded modules, which glibc also takes from each
// thread's stack: a sanitizer's runtime alone keeps most of a megabyte there.
size_t staticTlsBytes() {
    static const size_t bytes = [] {
        size_t total = 0;
        dl_iterate_phdr(
            [](dl_phdr_info* info, size_t, void* data) {
                for (int i = 0; i < info->dlpi_phnum; ++i)
                    if (info->dlpi_phdr[i].p_type == PT_TLS)
                        *static_cast<size_t*>(data) +=
                            info->dlpi_phdr[i].p_memsz + info->dlpi_phdr[i].p_align;
                return 0;
            },
            &total);
        return total;
    }();
    return bytes;
}

size_t stackBytes(ULONG requested) {
    size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    long minimum = sysconf(_SC_THREAD_STACK_MIN);
    size_t bytes = std::max<size_t>(requested, minimum > 0 ? static_cast<size_t>(minimum) : 16384);
    bytes += kPlatformStackReserve + staticTlsBytes();
    return (bytes + page - 1) / page * page;
}

APIRET startThread(std::function<void()> body, ULONG cbStack, bool suspended, TID* ordinal) {
    ThreadTable& table = ThreadTable::instance();
    auto record = table.reserve(suspended);
    record->stackRequested = cbStack;
    record->startedHere = true;
    auto* start = new StartBlock{record, std::move(body)};

    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    int rc = pthread_attr_setstacksize(&attr, stackBytes(cbStack));
    pthread_t handle;
    if (rc == 0) rc = pthread_create(&handle, &attr, threadMain, start);
    pthread_attr_destroy(&attr);
    if (rc != 0) {
        delete start;
        table.cancel(record->ordinal);
        return rc == EAGAIN ? ERROR_TOO_MANY_HANDLES : ERROR_NOT_ENOUGH_MEMORY;
    }
    table.awaitStarted(record);
    *ordinal = record->ordinal;
    return NO_ERROR;
}

// The command line as OS/2 keeps it: program NUL arguments NUL NUL.
std::string commandBlock() {
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string program = raw.substr(0, raw.find('\0'));
    std::string args =
        raw.size() > program.size() + 1 ? raw.substr(program.size() + 1) : std::string();
    while (!args.empty() && args.back() == '\0') args.pop_back();
    std::replace(args.begin(), args.end(), '\0', ' ');
    return text::cp850FromUtf8(program) + '\0' + text::cp850FromUtf8(args) + '\0' + '\0';
}

std::string environmentBlock() {
    std::string block;
    for (char** e = environ; e && *e; ++e) {
        block += *e;
        block += '\0';
    }
    block += '\0';
    return block;
}

struct ProcessBlock {
    PIB pib{};
    std::string command;
    std::string environment;
};

void fillProcessIds(PIB& pib) {
    pib.pib_ulpid = static_cast<ULONG>(getpid());
    pib.pib_ulppid = static_cast<ULONG>(getppid());
}

// Filled once, so that threads asking at the same time only read it. The ids
// are those of the process's start; a child made by fork refills its copy
// while it alone runs.
ProcessBlock& processBlock() {
    static ProcessBlock* block = [] {
        auto* b = new ProcessBlock;
        b->command = commandBlock();
        b->environment = environmentBlock();
        b->pib.pib_pchcmd = b->command.data();
        b->pib.pib_pchenv = b->environment.data();
        b->pib.pib_ultype = 3;
        fillProcessIds(b->pib);
        pthread_atfork(nullptr, nullptr, [] { fillProcessIds(processBlock().pib); });
        return b;
    }();
    return *block;
}

}  // namespace
}  // namespace os2::dos

using os2::dos::ThreadTable;

APIRET DosCreateThread(PTID ptid, PFNTHREAD pfn, ULONG param, ULONG flag, ULONG cbStack) {
    if (!ptid || !pfn) return ERROR_INVALID_PARAMETER;
    if (flag & ~static_cast<ULONG>(CREATE_SUSPENDED | STACK_COMMITTED))
        return ERROR_INVALID_PARAMETER;
    return os2::dos::startThread([pfn, param] { pfn(param); }, cbStack,
                                 (flag & CREATE_SUSPENDED) != 0, ptid);
}

APIRET DosResumeThread(TID tid) { return ThreadTable::instance().resume(tid); }

APIRET DosWaitThread(PTID ptid, ULONG option) {
    if (!ptid || option > DCWW_NOWAIT) return ERROR_INVALID_PARAMETER;
    ThreadTable::instance().current();
    return ThreadTable::instance().wait(ptid, option == DCWW_WAIT);
}

int _beginthread(void (*start)(void*), void* /*pStack*/, unsigned cbStack, void* arg) {
    if (!start) return -1;
    TID ordinal = 0;
    if (os2::dos::startThread([start, arg] { start(arg); }, cbStack, false, &ordinal) != NO_ERROR)
        return -1;
    return static_cast<int>(ordinal);
}

void _endthread(void) { DosExit(EXIT_THREAD, 0); }

VOID DosExit(ULONG action, ULONG result) {
    // Thread 1 ending ends the process, as on OS/2.
    if (action == EXIT_THREAD && ThreadTable::instance().current().ordinal != 1)
        pthread_exit(nullptr);
    std::exit(static_cast<int>(result));
}

APIRET DosGetInfoBlocks(PTIB* pptib, PPIB* pppib) {
    if (pptib) *pptib = &ThreadTable::instance().current().tib;
    if (pppib) *pppib = &os2::dos::processBlock().pib;
    return NO_ERROR;
}

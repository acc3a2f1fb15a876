// Costs of the Control Program calls the program makes often.
#include <os2/os2.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "subprocess.h"

namespace {

void threadBody(ULONG) {}

void BM_OpenMissingQueue(benchmark::State& state) {
    PID pid = 0;
    HQUEUE hq = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(DosOpenQueue(&pid, &hq, "\\QUEUES\\KORVEX.BENCH.NONE"));
}
BENCHMARK(BM_OpenMissingQueue);

// One trace line as the program sends it, to a viewer in another process.
void BM_TraceLineToViewer(benchmark::State& state) {
    os2::test::Subprocess viewer({TRACEVIEW_PATH});
    PID owner = 0;
    HQUEUE hq = 0;
    while (DosOpenQueue(&owner, &hq, "\\QUEUES\\PRINTF32") != NO_ERROR) DosSleep(5);
    // The wait above ends once the viewer's queue can be opened, so starting the viewer is not
    // part of the measured time.
    const char line[] = "sieve: 1899 primes in 0.0001 s";
    for (auto _ : state) {
        // The queue is opened again in each iteration because the cost of a line includes it; the
        // open also gives the owner's process, which DosGiveSharedMem needs.
        PID o = 0;
        DosOpenQueue(&o, &hq, "\\QUEUES\\PRINTF32");
        PVOID block = nullptr;
        // The size counts the final NUL, 31 bytes here. OBJ_GIVEABLE is required, or the block
        // could not be given to the viewer.
        DosAllocSharedMem(&block, nullptr, sizeof line, PAG_COMMIT | PAG_WRITE | OBJ_GIVEABLE);
        std::memcpy(block, line, sizeof line);
        // Access comes before the queue element: the viewer may read the block as soon as
        // DosWriteQueue has passed on its address.
        DosGiveSharedMem(block, o, PAG_READ);
        DosWriteQueue(hq, 0, sizeof line, block, 0);
        DosFreeMem(block);
    }
    viewer.signal(SIGTERM);
    viewer.wait();
}
BENCHMARK(BM_TraceLineToViewer);

void BM_QuerySysInfoAll(benchmark::State& state) {
    ULONG values[23];
    for (auto _ : state) benchmark::DoNotOptimize(DosQuerySysInfo(1, 23, values, sizeof values));
}
BENCHMARK(BM_QuerySysInfoAll);

void BM_QueryMsCount(benchmark::State& state) {
    ULONG ms = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(DosQuerySysInfo(QSV_MS_COUNT, QSV_MS_COUNT, &ms, sizeof ms));
}
BENCHMARK(BM_QueryMsCount);

void BM_TmrQueryTime(benchmark::State& state) {
    QWORD t{};
    for (auto _ : state) benchmark::DoNotOptimize(DosTmrQueryTime(&t));
}
BENCHMARK(BM_TmrQueryTime);

void BM_CreateAndWaitThread(benchmark::State& state) {
    for (auto _ : state) {
        TID tid = 0;
        DosCreateThread(&tid, threadBody, 0, CREATE_READY, 32768);
        // Each thread is waited for before the next is created, so threads never pile up and the
        // time covers a whole life of one.
        DosWaitThread(&tid, DCWW_WAIT);
    }
}
BENCHMARK(BM_CreateAndWaitThread);

}  // namespace

int main(int argc, char** argv) {
    // An array and not a pointer to a literal, since mkdtemp writes the final name over the X's.
    char templ[] = "/tmp/korvex-qbench-XXXXXX";
    if (!mkdtemp(templ)) return 1;
    setenv("KORVEX_QUEUE_DIR", templ, 1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    std::filesystem::remove_all(templ, ec);
    return 0;
}

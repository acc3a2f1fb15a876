// A refresh of the Processes page and of the Threads page (snapshot and
// rows) beside `ps -eLf` on the same machine, in the same run: the counters
// give both times and their ratio. Goal: a refresh takes at most half of
// ps's time.
#include "sysquery/procpages.h"

#include <os2/os2.h>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

extern char **environ;

namespace {

// A page window with the page's container, set up as its dialog does.
struct Page {
    HAB hab = 0;
    HMQ hmq = 0;
    HWND page = 0;

    explicit Page(ULONG idCnr)
    {
        hab = WinInitialize(0);
        hmq = WinCreateMsgQueue(hab, 0);
        page = WinCreateWindow(HWND_DESKTOP, WC_STATIC, "", WS_VISIBLE, 0, 0, 720, 480, 0, HWND_TOP,
                               idCnr - 1, nullptr, nullptr);
        HWND cnr =
            WinCreateWindow(page, WC_CONTAINER, "", WS_VISIBLE | CCS_READONLY | CCS_MINIRECORDCORE,
                            10, 50, 670, 415, page, HWND_TOP, idCnr, nullptr, nullptr);
        WinSetPresParam(cnr, PP_FONTNAMESIZE, 7, const_cast<char *>("8.Helv"));
        if (idCnr == ID_CNR_PAGE7) {
            ULONG n = 0;
            PCSZ title = nullptr;
            const ColumnDef *cols = QueryProcessColumns(&n, &title);
            initContainerColumns(cnr, cols, n, title, 0, SPLITBAR_PAGE7);
        } else {
            initContainer(cnr, 8);
        }
    }
    ~Page()
    {
        WinDestroyWindow(page);
        WinDestroyMsgQueue(hmq);
        WinTerminate(hab);
    }
};

// ps -eLf with its output to /dev/null, started and waited for.
bool runPs()
{
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    char ps[] = "ps", e[] = "-eLf";
    char *argv[] = {ps, e, nullptr};
    pid_t pid = -1;
    bool ok = posix_spawnp(&pid, "ps", &fa, nullptr, argv, environ) == 0;
    posix_spawn_file_actions_destroy(&fa);
    int status = 0;
    if (ok)
        ok = waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return ok;
}

double msSince(std::chrono::steady_clock::time_point t)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

// One refresh and one ps -eLf in turn, so that both meet the same load of
// the machine; the time is the refresh's, ps's and the ratio are counters.
void refreshBesidePs(benchmark::State &state, ULONG idCnr, void (*refresh)(HWND))
{
    Page p(idCnr);
    double refreshMs = 0, psMs = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        refresh(p.page);
        const double r = msSince(t0);
        auto t1 = std::chrono::steady_clock::now();
        if (!runPs()) {
            state.SkipWithError("ps -eLf cannot be run");
            break;
        }
        psMs += msSince(t1);
        refreshMs += r;
        state.SetIterationTime(r / 1000.0);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["refresh_ms"] = refreshMs / n;
    state.counters["ps_eLf_ms"] = psMs / n;
    state.counters["ratio"] = psMs > 0 ? refreshMs / psMs : 0;
}

void BM_ProcessesRefreshBesidePs(benchmark::State &state)
{
    refreshBesidePs(state, ID_CNR_PAGE7, refreshContainerPage7);
}
BENCHMARK(BM_ProcessesRefreshBesidePs)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0);

void BM_ThreadsRefreshBesidePs(benchmark::State &state)
{
    refreshBesidePs(state, ID_CNR_PAGE8, refreshContainerPage8);
}
BENCHMARK(BM_ThreadsRefreshBesidePs)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();

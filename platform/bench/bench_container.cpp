// Container with 10 000 rows: filling it, painting a screenful, scrolling.
#include <os2/os2.h>

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdio>

namespace {

// core has to stay the first member: the container hands out a MINIRECORDCORE followed by the
// extra bytes asked for, and fill() uses that whole block as a Row.
struct Row {
    MINIRECORDCORE core;
    char name[32];
    char value[32];
    // A CFA_STRING column reads a string pointer from the record, not the characters, so the two
    // texts need these besides their arrays.
    PSZ pszName;
    PSZ pszValue;
    ULONG number;
};

struct Fixture {
    HAB hab = 0;
    HMQ hmq = 0;
    HWND cnr = 0;

    Fixture()
    {
        hab = WinInitialize(0);
        hmq = WinCreateMsgQueue(hab, 0);
        cnr = WinCreateWindow(HWND_DESKTOP, WC_CONTAINER, "",
                              WS_VISIBLE | CCS_READONLY | CCS_MINIRECORDCORE, 0, 0, 720, 400, 0,
                              HWND_TOP, 1, nullptr, nullptr);
        WinSetPresParam(cnr, PP_FONTNAMESIZE, 7, const_cast<char *>("8.Helv"));
        auto *fi = static_cast<FIELDINFO *>(
            PVOIDFROMMR(WinSendMsg(cnr, CM_ALLOCDETAILFIELDINFO, MPFROMLONG(3), nullptr)));
        // The loop walks fi along the linked list, so the head is kept for the insert message.
        FIELDINFO *first = fi;
        const ULONG offs[3] = {offsetof(Row, pszName), offsetof(Row, pszValue),
                               offsetof(Row, number)};
        const char *titles[3] = {"Name", "Value", "Number"};
        for (int i = 0; i < 3; ++i, fi = fi->pNextFieldInfo) {
            fi->flData =
                (i == 2 ? CFA_ULONG : CFA_STRING) | CFA_RIGHT | CFA_HORZSEPARATOR | CFA_SEPARATOR;
            fi->flTitle = CFA_CENTER;
            fi->pTitleData = const_cast<char *>(titles[i]);
            fi->offStruct = offs[i];
        }
        // The count of 3 has to match the structures allocated above and the entries of offs and
        // titles.
        FIELDINFOINSERT fii{sizeof fii, reinterpret_cast<PFIELDINFO>(CMA_FIRST), TRUE, 3};
        WinSendMsg(cnr, CM_INSERTDETAILFIELDINFO, MPFROMP(first), MPFROMP(&fii));
        CNRINFO info{};
        info.cb = sizeof info;
        info.pszCnrTitle = const_cast<PSZ>("Bench");
        info.flWindowAttr =
            CV_DETAIL | CV_MINI | CA_CONTAINERTITLE | CA_TITLESEPARATOR | CA_DETAILSVIEWTITLES;
        WinSendMsg(cnr, CM_SETCNRINFO, MPFROMP(&info), MPFROMLONG(CMA_CNRTITLE | CMA_FLWINDOWATTR));
    }
    ~Fixture()
    {
        // Taken down in reverse order of creation, since the window depends on the queue and the
        // queue on the anchor block.
        WinDestroyWindow(cnr);
        WinDestroyMsgQueue(hmq);
        WinTerminate(hab);
    }
    // Appends n rows, one allocation and one insert message each. Rows already present stay, so
    // callers pair this with clear(). Row 9999 reads "process 9999", "39996 KB" and 9999.
    void fill(int n)
    {
        // FALSE leaves the display alone on each insert; the one invalidation after the loop
        // covers all the rows.
        RECORDINSERT ri{sizeof ri, reinterpret_cast<PRECORDCORE>(CMA_END), nullptr, FALSE, CMA_TOP,
                        1};
        for (int i = 0; i < n; ++i) {
            auto *r = static_cast<Row *>(PVOIDFROMMR(
                WinSendMsg(cnr, CM_ALLOCRECORD, MPFROMLONG(sizeof(Row) - sizeof(MINIRECORDCORE)),
                           MPFROMLONG(1))));
            std::snprintf(r->name, sizeof r->name, "process %d", i);
            std::snprintf(r->value, sizeof r->value, "%d KB", i * 4);
            r->pszName = r->name;
            r->pszValue = r->value;
            r->number = static_cast<ULONG>(i);
            WinSendMsg(cnr, CM_INSERTRECORD, MPFROMP(r), MPFROMP(&ri));
        }
        WinSendMsg(cnr, CM_INVALIDATERECORD, nullptr, MPFROM2SHORT(0, CMA_NOREPOSITION));
    }
    // WinUpdateWindow has the pending paint done before it returns, so the drawing falls inside
    // the caller's timing.
    void paint()
    {
        WinInvalidateRect(cnr, nullptr, FALSE);
        WinUpdateWindow(cnr);
    }
    // A count of 0 with no array means every record; CMA_FREE also releases their memory, and with
    // it the strings held inside.
    void clear()
    {
        WinSendMsg(cnr, CM_REMOVERECORD, nullptr, MPFROM2SHORT(0, CMA_FREE | CMA_INVALIDATE));
    }
};

// Built at the first call and shared by the benchmarks here, so whatever one leaves in the
// container the next one finds.
Fixture &fixture()
{
    static Fixture f;
    return f;
}

void BM_Container_Fill10000AndPaint(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        f.fill(10000);
        f.paint();
        // Emptying the container is needed before the next fill but is kept out of the measured
        // time.
        state.PauseTiming();
        f.clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Container_Fill10000AndPaint)->Unit(benchmark::kMillisecond);

void BM_Container_PaintScreenOf10000(benchmark::State &state)
{
    Fixture &f = fixture();
    f.fill(10000);
    f.paint();
    for (auto _ : state)
        f.paint();
    f.clear();
}
BENCHMARK(BM_Container_PaintScreenOf10000)->Unit(benchmark::kMicrosecond);

void BM_Container_WalkCmQueryRecord10000(benchmark::State &state)
{
    Fixture &f = fixture();
    f.fill(10000);
    for (auto _ : state) {
        int n = 0;
        void *r = PVOIDFROMMR(
            WinSendMsg(f.cnr, CM_QUERYRECORD, nullptr, MPFROM2SHORT(CMA_FIRST, CMA_ITEMORDER)));
        // The last record answers CMA_NEXT with null, which ends the walk: 10000 rows take 10001
        // messages per iteration.
        while (r) {
            ++n;
            r = PVOIDFROMMR(WinSendMsg(f.cnr, CM_QUERYRECORD, MPFROMP(r),
                                       MPFROM2SHORT(CMA_NEXT, CMA_ITEMORDER)));
        }
        benchmark::DoNotOptimize(n);
    }
    f.clear();
}
BENCHMARK(BM_Container_WalkCmQueryRecord10000)->Unit(benchmark::kMicrosecond);

}  // namespace

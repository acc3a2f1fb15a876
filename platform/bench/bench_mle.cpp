// Multi-line entry field with the largest help text (17 502 bytes) and with
// a megabyte: importing it, painting a screenful anywhere in it, scrolling
// by a line, and a megabyte on one line scrolled to its middle.
#include <os2/os2.h>

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

namespace {

// Lines of 76 characters and CR LF, as the help texts are, cut to size.
std::string text(size_t bytes)
{
    std::string line =
        "Explanation text of a statement, wrapped like the help texts at 78 columns.\r\n";
    std::string t;
    while (t.size() < bytes)
        t += line;
    t.resize(bytes);
    return t;
}

struct Fixture {
    HAB hab = 0;
    HMQ hmq = 0;
    HWND mle = 0;
    std::string buffer;

    Fixture()
    {
        hab = WinInitialize(0);
        hmq = WinCreateMsgQueue(hab, 0);
        mle = WinCreateWindow(HWND_DESKTOP, WC_MLE, "",
                              WS_VISIBLE | MLS_BORDER | MLS_VSCROLL | MLS_HSCROLL | MLS_READONLY, 0,
                              0, 640, 400, 0, HWND_TOP, 1, nullptr, nullptr);
        FATTRS fa{};
        fa.usRecordLength = sizeof fa;
        std::strcpy(fa.szFacename, "System Monospaced");
        fa.lMaxBaselineExt = 16;
        fa.lAveCharWidth = 8;
        fa.fsFontUse = FATTR_FONTUSE_NOMIX;
        WinSendMsg(mle, MLM_SETFONT, MPFROMP(&fa), nullptr);
    }
    ~Fixture()
    {
        WinDestroyWindow(mle);
        WinDestroyMsgQueue(hmq);
        WinTerminate(hab);
    }
    void import(const std::string &t)
    {
        const LONG n = LONGFROMMR(WinSendMsg(mle, MLM_QUERYTEXTLENGTH, nullptr, nullptr));
        WinSendMsg(mle, MLM_DELETE, MPFROMLONG(0), MPFROMLONG(n));
        buffer = t;
        WinSendMsg(mle, MLM_SETIMPORTEXPORT, MPFROMP(buffer.data()), MPFROMLONG(buffer.size()));
        IPT ipt = 0;
        WinSendMsg(mle, MLM_IMPORT, MPFROMP(&ipt), MPFROMLONG(buffer.size()));
    }
    void paint()
    {
        WinInvalidateRect(mle, nullptr, FALSE);
        WinUpdateWindow(mle);
    }
    void scrollTo(LONG line)
    {
        WinSendMsg(mle, WM_VSCROLL, nullptr, MPFROM2SHORT(line, SB_SLIDERPOSITION));
    }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

void BM_Mle_ImportAndPaint(benchmark::State &state)
{
    Fixture &f = fixture();
    const std::string t = text(size_t(state.range(0)));
    for (auto _ : state) {
        f.import(t);
        f.paint();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_Mle_ImportAndPaint)->Arg(17502)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);

// A screenful at the end of the text (the line index finds it at once).
void BM_Mle_PaintAtTheEnd(benchmark::State &state)
{
    Fixture &f = fixture();
    f.import(text(size_t(state.range(0))));
    f.scrollTo(0x7fff);
    for (auto _ : state)
        f.paint();
}
BENCHMARK(BM_Mle_PaintAtTheEnd)->Arg(17502)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);

void BM_Mle_ScrollOneLine(benchmark::State &state)
{
    Fixture &f = fixture();
    f.import(text(1 << 20));
    f.scrollTo(6000);
    bool down = true;
    for (auto _ : state) {
        WinSendMsg(f.mle, WM_VSCROLL, nullptr, MPFROM2SHORT(0, down ? SB_LINEDOWN : SB_LINEUP));
        WinUpdateWindow(f.mle);
        down = !down;
    }
}
BENCHMARK(BM_Mle_ScrollOneLine)->Unit(benchmark::kMicrosecond);

// A megabyte without a line end, looked at in its middle.
void BM_Mle_PaintTheMiddleOfOneLongLine(benchmark::State &state)
{
    Fixture &f = fixture();
    f.import(std::string(1 << 20, 'x'));
    // the caret in the middle: the view follows it, four million pels in
    WinSendMsg(f.mle, MLM_SETSEL, MPFROMLONG(1 << 19), MPFROMLONG(1 << 19));
    for (auto _ : state)
        f.paint();
}
BENCHMARK(BM_Mle_PaintTheMiddleOfOneLongLine)->Unit(benchmark::kMicrosecond);

}  // namespace

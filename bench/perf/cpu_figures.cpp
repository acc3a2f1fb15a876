// Runs one CPU or FPU kernel as its page does and prints, on one line, the
// figure the page shows and the rate to set beside a reference build of the
// same benchmark (cpu_vs_reference.sh runs the two side by side).
#include "bench/cpu/cpukernels.h"
#include "bench/cpu/dhry.h"
#include "bench/cpu/fpukernels.h"
#include "bench/cpu/page13.h"
#include "bench/cpu/whet.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    const char* pszKernel = argc > 1 ? argv[1] : "";
    int runs = argc > 2 ? std::atoi(argv[2]) : 500000;

    if (std::strcmp(pszKernel, "all") == 0) {
        // the CPU page's "All", then the FPU page's, in their order, as
        // the pages' workers call the kernels
        LONG lRuns = 0;
        double d = DhrystoneRated(zel_dhry, &User_Time, &lRuns);
        std::printf("all dhry %.4f dhryruns %ld dhrysecs %.4f", d / 1000.0, (long)lRuns, User_Time);
        std::printf(" hanoi %.4f", zel_hanoi());
        std::printf(" heaps %.4f sieve %.4f", zel_heaps() / 1000000.0, zel_sieve() / 1000000.0);
        if (argc > 2 && std::strcmp(argv[2], "cpu") == 0) {
            std::printf("\n");
            return 0;
        }
        std::printf(" flops %.4f fft %.4f", zel_flops() / 1000000.0, zel_fft());
        std::printf(" linpack %.4f", zel_linpack() / 1000.0);
        long long llS = zel_whet_single();
        long long llD = zel_whet_double();
        std::printf(" whets %lld whetd %lld\n", llS, llD);
    } else if (std::strcmp(pszKernel, "dhry") == 0) {
        double d = zel_dhry(runs);
        std::printf("dhry figure %.4f dhrystones/s %.1f\n", d / 1000.0, Dhrystones_Per_Second);
    } else if (std::strcmp(pszKernel, "hanoi") == 0) {
        std::printf("hanoi figure %.4f\n", zel_hanoi());
    } else if (std::strcmp(pszKernel, "heaps") == 0) {
        std::printf("heaps figure %.4f\n", zel_heaps() / 1000000.0);
    } else if (std::strcmp(pszKernel, "sieve") == 0) {
        std::printf("sieve figure %.4f\n", zel_sieve() / 1000000.0);
    } else if (std::strcmp(pszKernel, "flops") == 0) {
        std::printf("flops figure %.4f\n", zel_flops() / 1000000.0);
    } else if (std::strcmp(pszKernel, "fft") == 0) {
        std::printf("fft figure %.4f\n", zel_fft());
    } else if (std::strcmp(pszKernel, "linpack") == 0) {
        std::printf("linpack figure %.4f\n", zel_linpack() / 1000.0);
    } else if (std::strcmp(pszKernel, "whets") == 0 || std::strcmp(pszKernel, "whetd") == 0) {
        long long ll = pszKernel[4] == 's' ? zel_whet_single() : zel_whet_double();
        // the figure is 10^7 / sixtieths per pass of LOOP = 1000, that is
        // 5/3 of the KIPS (100 x LOOP per pass) of the published program
        std::printf("%s figure %lld kips %.1f\n", pszKernel, ll, (double)ll * 3.0 / 5.0);
    } else {
        std::fprintf(stderr, "usage: cpu_figures all [cpu] | dhry [runs] | hanoi | heaps | sieve | flops | "
                             "fft | linpack | whets | whetd\n");
        return 2;
    }
    return 0;
}

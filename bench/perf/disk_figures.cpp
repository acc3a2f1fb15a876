// The Diskio page's three figures of the first partitionable disk (for a
// file-backed disk: KORVEX_DISKS=<image>), each from its 8-second window:
// prints the geometry, then "transfer <bytes per second>", "latency
// <seconds>" and, with --seek, "seek <seconds>" lines; --geometry prints
// the geometry alone. disk_vs_fio.sh sets them beside fio and ioping.
#include "bench/disk/diskio.h"

#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
    const char *what = argc > 1 ? argv[1] : "";
    if (zel_diskio_nrdisks() < 1) {
        std::fprintf(stderr, "no partitionable disk (set KORVEX_DISKS)\n");
        return 1;
    }
    std::printf("geometry %lu %lu %lu\n", (unsigned long)zel_diskio_diskTracks(0),
                (unsigned long)zel_diskio_diskSides(0), (unsigned long)zel_diskio_diskSectors(0));
    if (std::strcmp(what, "--geometry") == 0)
        return 0;
    std::printf("transfer %.0f\n", zel_diskio_transfer(0));
    std::printf("latency %.9f\n", zel_diskio_latency(0));
    if (std::strcmp(what, "--seek") == 0)
        std::printf("seek %.9f\n", zel_diskio_avseek(0));
    return 0;
}

/* The page table: one row per notebook page, in notebook order. Compiled
 * once per program; without KORVEX_NO_DIVE it has the Dive bench page. */
#include "shell.h"
#include "base/pages.h"

// Holds the notebook's pages as constant rows: dialog procedure, status line, tab text, dialog id
// and major or minor tab, with the count beside them. Row order is page order, and a minor row
// belongs behind the major row it continues, as Threads (8000) follows Processes (7000). The
// notebook keeps the address of a row as its page's data, so the rows must stay in place while the
// window lives. A tilde in a tab text counts as a character when the tab is measured.
const NotebookPageDef nbpage[] = {
    {wpPage0, "KorvEX", "KorvEX", 900, 0, 0, BKA_MAJOR, 0},
    {wpPage1, "Settings page 1 of 1", "~Settings", 1000, 0, 0, BKA_MAJOR, 0},
    {wpPage3, "Modules page 1 of 2", "~Modules", 3000, 0, 0, BKA_MAJOR, 0},
    {wpPage4, "Modules page 2 of 2", "~References", 4000, 0, 0, BKA_MINOR, 0},
    {wpPage5, "Semaphores page 1 of 1", "Semaph~ores", 5000, 0, 0, BKA_MAJOR, 0},
    {wpPage6, "Shared memory page 1 of 1", "Sh~ared mem", 6000, 0, 0, BKA_MAJOR, 0},
    {wpPage7, "Processes page 1 of 2", "Proc~esses", 7000, 0, 0, BKA_MAJOR, 0},
    {wpPage8, "Processes page 2 of 2", "~Threads", 8000, 0, 0, BKA_MINOR, 0},
    {wpPage9, "Hardware page 1 of 1", "~Hardware", 9000, 0, 0, BKA_MAJOR, 0},
    {wpPage10, "PM page 1 of 1", "~PM", 10000, 0, 0, BKA_MAJOR, 0},
    {wpPage10_1, "Devcaps page 1 of 1", "~Devcaps", 10100, 0, 0, BKA_MINOR, 0},
    {wpPage10_2, "WPS classes page 1 of 1", "~WPS", 10200, 0, 0, BKA_MAJOR, 0},
    {wpPage11, "Drive Info page 1 of 2", "Dri~ve Info", 11000, 0, 0, BKA_MAJOR, 0},
    {wpPage11_1, "Drive Info page 2 of 2", "Driv~e Info", 11100, 0, 0, BKA_MINOR, 0},
    {wpPage12, "Diskbench page 1 of 4", "~Diskbench", 12000, 0, 0, BKA_MAJOR, 0},
    {wpPage12_1, "Diskbench page 2 of 4", "Diskbench ~1", 12100, 0, 0, BKA_MINOR, 0},
    {wpPage12_2, "Diskbench page 3 of 4", "Diskbench ~2", 12200, 0, 0, BKA_MINOR, 0},
    {wpPage12_3, "Diskbench page 4 of 4", "Diskbench ~3", 12300, 0, 0, BKA_MINOR, 0},
    {wpPage13, "CPU bench page 1 of 1", "~CPU bench", 13000, 0, 0, BKA_MAJOR, 0},
    {wpPage14, "FPU bench page 1 of 1", "~FPU bench", 14000, 0, 0, BKA_MAJOR, 0},
    {wpPage15, "Graphic bench page 1 of 1", "~Graphic bench", 15000, 0, 0, BKA_MAJOR, 0},
    {wpPage16, "Mem bench page 1 of 1", "~Mem bench", 16000, 0, 0, BKA_MAJOR, 0},
#ifndef KORVEX_NO_DIVE
    {wpPage17, "Dive bench page 1 of 1", "Dive benc~h", 17000, 0, 0, BKA_MAJOR, 0},
#endif
    {wpPage30, "Monitor Test page 1 of 1", "Monito~r", 30000, 0, 0, BKA_MAJOR, 0},
    {wpPage100, "CONFIG.SYS page 1 of 1", "CONFIG.S~YS", 50000, 0, 0, BKA_MAJOR, 0},
    {wpPage1000, "About", "About", 60000, 0, 0, BKA_MAJOR, 0},
};

const ULONG cNbPages = sizeof(nbpage) / sizeof(nbpage[0]);

#ifndef KORVEX_NO_DIVE
// A row added or dropped stops the build until both numbers here are changed with it.
static_assert(sizeof(nbpage) / sizeof(nbpage[0]) == 26, "26 pages");
#else
// One less than above, for the Dive row left out.
static_assert(sizeof(nbpage) / sizeof(nbpage[0]) == 25, "25 pages without the Dive page");
#endif

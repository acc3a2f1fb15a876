/* The dialog procedures of the notebook pages, one per row of the page table. */
#ifndef KORVEX_PAGES_H
#define KORVEX_PAGES_H

#include <os2/os2.h>

#define KORVEX_DLGPROC(name) MRESULT EXPENTRY name(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)

KORVEX_DLGPROC(wpPage0);    /* title page, dialog 900 */
KORVEX_DLGPROC(wpPage1);    /* Settings, 1000 */
KORVEX_DLGPROC(wpPage3);    /* Modules, 3000 */
KORVEX_DLGPROC(wpPage4);    /* References, 4000 */
KORVEX_DLGPROC(wpPage5);    /* Semaphores, 5000 */
KORVEX_DLGPROC(wpPage6);    /* Shared memory, 6000 */
KORVEX_DLGPROC(wpPage7);    /* Processes, 7000 */
KORVEX_DLGPROC(wpPage8);    /* Threads, 8000 */
KORVEX_DLGPROC(wpPage9);    /* Hardware, 9000 */
KORVEX_DLGPROC(wpPage10);   /* PM values, 10000 */
KORVEX_DLGPROC(wpPage10_1); /* Devcaps, 10100 */
KORVEX_DLGPROC(wpPage10_2); /* WPS classes, 10200 */
KORVEX_DLGPROC(wpPage11);   /* Drive Info 1, 11000 */
KORVEX_DLGPROC(wpPage11_1); /* Drive Info 2, 11100 */
KORVEX_DLGPROC(wpPage12);   /* Diskbench (Diskio), 12000 */
KORVEX_DLGPROC(wpPage12_1); /* Diskbench 1 (Diskspeed), 12100 */
KORVEX_DLGPROC(wpPage12_2); /* Diskbench 2 (write-through and cache), 12200 */
KORVEX_DLGPROC(wpPage12_3); /* Diskbench 3 (file system), 12300 */
KORVEX_DLGPROC(wpPage13);   /* CPU bench, 13000 */
KORVEX_DLGPROC(wpPage14);   /* FPU bench, 14000 */
KORVEX_DLGPROC(wpPage15);   /* Graphic bench, 15000 */
KORVEX_DLGPROC(wpPage16);   /* Mem bench, 16000 */
KORVEX_DLGPROC(wpPage17);   /* Dive bench, 17000 (full build only) */
KORVEX_DLGPROC(wpPage30);   /* Monitor, 30000 */
KORVEX_DLGPROC(wpPage100);  /* CONFIG.SYS, 50000 */
KORVEX_DLGPROC(wpPage1000); /* About, 60000 */

#endif

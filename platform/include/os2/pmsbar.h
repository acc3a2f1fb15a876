/* Scroll bar commands: what WM_VSCROLL and WM_HSCROLL carry in mp2 (low word
 * the position, high word the command). The mouse wheel sends them too. */
#ifndef KORVEX_PMSBAR_H
#define KORVEX_PMSBAR_H

#define SB_LINEUP         1
#define SB_LINEDOWN       2
#define SB_LINELEFT       1
#define SB_LINERIGHT      2
#define SB_PAGEUP         3
#define SB_PAGEDOWN       4
#define SB_PAGELEFT       3
#define SB_PAGERIGHT      4
#define SB_SLIDERTRACK    5
#define SB_SLIDERPOSITION 6
#define SB_ENDSCROLL      7

#endif

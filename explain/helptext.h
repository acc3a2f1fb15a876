/* Explanation texts: loading one into a page's MLE, and the MLE's font. */
#ifndef KORVEX_HELPTEXT_H
#define KORVEX_HELPTEXT_H

#include <os2/os2.h>

#define RT_HELPTEXT    1024
#define CB_FONTMETRICS 228
#define MLE_FONT_NAME  "System Monospaced 8x16"

/* Builds the font list of the window's presentation space and chooses the
 * MLE font: the last fixed-pitch bitmap font named MLE_FONT_NAME, else the
 * first fixed-pitch bitmap font, else index 0. FALSE (and *ppfm NULL) when
 * the list cannot be allocated or is empty. The caller frees *ppfm. */
BOOL fGetFonts(HWND hwnd, PFONTMETRICS *ppfm, PLONG plIndex);
/* The index fGetFonts chooses in a font list. */
LONG ChooseMleFont(const FONTMETRICS *afm, LONG cFonts);
/* Sets font lIndex of the list as the window's font (MLM_SETFONT). */
BOOL fSetMleFont(HWND hwnd, LONG lIndex, PFONTMETRICS pfm);
/* Shows help text idHelp in the MLE after what it holds; TRUE when shown. */
BOOL fShowHelpText(HWND hwndMLE, ULONG idHelp);
/* Empties the MLE (MLM_QUERYTEXTLENGTH, then MLM_DELETE from 0). */
void EmptyMle(HWND hwndMLE);

#endif

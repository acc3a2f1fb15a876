/* Explanation texts: type 1024 resources of the program shown in an MLE,
 * and the choice of the MLE's font from the fonts GpiQueryFonts lists. */
#include "explain/helptext.h"

#include "base/korvex.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

// Chooses a fixed-pitch font for an MLE and fills the MLE from text resources. fGetFonts gets the
// font list and lets ChooseMleFont pick an index; the caller passes both on to fSetMleFont and
// keeps the list until it frees it. fShowHelpText imports at offset 0 and removes nothing, so a
// page calls EmptyMle first. The assertion holds because GpiQueryFonts fills records
// CB_FONTMETRICS bytes apart, which are then indexed as FONTMETRICS.
static_assert(sizeof(FONTMETRICS) == CB_FONTMETRICS, "the font list holds 228-byte records");

LONG ChooseMleFont(const FONTMETRICS *afm, LONG cFonts)
{
    LONG i, lIndex;
    BOOL bFirst;
    CHAR szName[FACESIZE + 16];

    lIndex = 0;
    bFirst = TRUE;
    for (i = 0; i < cFonts; i++) {
        if ((afm[i].fsDefn & FM_DEFN_OUTLINE) || !(afm[i].fsType & FM_TYPE_FIXED))
            continue;
        // Face, width and height make up the compared name, such as "System Monospaced 8x16". The
        // 16 extra bytes hold a blank, two numbers of up to five digits, the "x" and the
        // terminator.
        snprintf(szName, sizeof(szName), "%.*s %ux%u", FACESIZE, afm[i].szFacename,
                 (unsigned)(USHORT)afm[i].lAveCharWidth, (unsigned)(USHORT)afm[i].lMaxBaselineExt);
        if (bFirst) {
            lIndex = i;
            bFirst = FALSE;
        } else if (strcasecmp(szName, MLE_FONT_NAME) == 0) {
            lIndex = i;
        }
    }
    return lIndex;
}

BOOL fGetFonts(HWND hwnd, PFONTMETRICS *ppfm, PLONG plIndex)
{
    HPS hps;
    LONG lRequested;
    USHORT cFonts;

    *plIndex = 0;
    hps = WinGetPS(hwnd);
    lRequested = 0;
    // Asking for zero fonts only returns how many there are, which sizes the list for the second
    // call.
    cFonts =
        (USHORT)GpiQueryFonts(hps, QF_PUBLIC | QF_PRIVATE, NULL, &lRequested, CB_FONTMETRICS, NULL);
    /* no fonts: nothing to choose from, as if the list could not be had */
    *ppfm = cFonts ? (PFONTMETRICS)malloc((size_t)cFonts * CB_FONTMETRICS) : NULL;
    if (!*ppfm) {
        WinReleasePS(hps);
        return FALSE;
    }
    lRequested = cFonts;
    // lRequested goes in as the room in the list and comes back as the number of fonts filled in,
    // so only those are looked at.
    GpiQueryFonts(hps, QF_PUBLIC | QF_PRIVATE, NULL, &lRequested, CB_FONTMETRICS, *ppfm);
    *plIndex = ChooseMleFont(*ppfm, lRequested);
    WinReleasePS(hps);
    return TRUE;
}

BOOL fSetMleFont(HWND hwnd, LONG lIndex, PFONTMETRICS pfm)
{
    FATTRS fat;

    // Clears the fields that are not set below.
    memset(&fat, 0, sizeof(fat));
    fat.usRecordLength = sizeof(FATTRS);
    fat.fsSelection = pfm[lIndex].fsSelection;
    fat.lMatch = pfm[lIndex].lMatch;
    memcpy(fat.szFacename, pfm[lIndex].szFacename, FACESIZE);
    fat.szFacename[FACESIZE - 1] = '\0';
    fat.idRegistry = pfm[lIndex].idRegistry;
    fat.usCodePage = pfm[lIndex].usCodePage;
    fat.lMaxBaselineExt = pfm[lIndex].lMaxBaselineExt;
    fat.lAveCharWidth = pfm[lIndex].lAveCharWidth;
    fat.fsType = 0;
    fat.fsFontUse = FATTR_FONTUSE_NOMIX;
    WinSendMsg(hwnd, MLM_SETFONT, MPFROMP(&fat), NULL);
    return TRUE;
}

void EmptyMle(HWND hwndMLE)
{
    ULONG cbText;

    cbText = LONGFROMMR(WinSendMsg(hwndMLE, MLM_QUERYTEXTLENGTH, NULL, NULL));
    WinSendMsg(hwndMLE, MLM_DELETE, MPFROMLONG(0), MPFROMLONG(cbText));
}

BOOL fShowHelpText(HWND hwndMLE, ULONG idHelp)
{
    PVOID pText;
    ULONG cbText;
    IPT iptInsert;

    if (DosGetResource(NULLHANDLE, RT_HELPTEXT, idHelp, &pText) != NO_ERROR) {
        ErrorBox("Can't load help text resource");
        return FALSE;
    }
    cbText = 0;
    DosQueryResourceSize(NULLHANDLE, RT_HELPTEXT, idHelp, &cbText);
    // The MLE must know the import buffer before MLM_IMPORT, which copies from it; the resource is
    // therefore freed only afterwards.
    WinSendMsg(hwndMLE, MLM_SETIMPORTEXPORT, MPFROMP(pText), MPFROMLONG(cbText));
    iptInsert = 0;
    WinSendMsg(hwndMLE, MLM_IMPORT, MPFROMP(&iptInsert), MPFROMLONG(cbText));
    err("ins MLE kopieren ");
    DosFreeResource(pText);
    return TRUE;
}

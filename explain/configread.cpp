/* CONFIG.SYS as an OS/2 text file, read through DosRead: CR LF comes as
 * LF (a lone LF is a line end too), a Ctrl-Z ends the text, and a line is
 * handed out in pieces of at most CONFIG_PIECE characters. */
#include "explain/configsys.h"

#define CTRL_Z '\x1a'

void ConfigReaderInit(PCONFIGREADER pcr, HFILE hf)
{
    pcr->hf = hf;
    pcr->cbBuffer = 0;
    pcr->iBuffer = 0;
    pcr->bEnd = FALSE;
}

/* The next byte of the file, -1 at its end. */
static int ConfigNextByte(PCONFIGREADER pcr)
{
    ULONG cbRead;

    if (pcr->iBuffer >= pcr->cbBuffer) {
        if (pcr->bEnd)
            return -1;
        cbRead = 0;
        if (DosRead(pcr->hf, pcr->achBuffer, sizeof(pcr->achBuffer), &cbRead) != NO_ERROR ||
            cbRead == 0) {
            pcr->bEnd = TRUE;
            return -1;
        }
        pcr->cbBuffer = cbRead;
        pcr->iBuffer = 0;
    }
    return (unsigned char)pcr->achBuffer[pcr->iBuffer++];
}

/* The byte after the current one, without taking it; -1 at the end. */
static int ConfigPeekByte(PCONFIGREADER pcr)
{
    int c;

    c = ConfigNextByte(pcr);
    if (c >= 0)
        pcr->iBuffer--;
    return c;
}

BOOL ConfigReadLine(PCONFIGREADER pcr, PSZ pszLine)
{
    ULONG cch;
    int c;

    cch = 0;
    while (cch < CONFIG_PIECE) {
        c = ConfigNextByte(pcr);
        if (c < 0 || c == CTRL_Z) {
            pcr->bEnd = TRUE;
            pcr->cbBuffer = pcr->iBuffer = 0;
            break;
        }
        if (c == '\r' && ConfigPeekByte(pcr) == '\n')
            continue;
        pszLine[cch++] = (CHAR)c;
        if (c == '\n')
            break;
    }
    pszLine[cch] = '\0';
    return cch > 0;
}

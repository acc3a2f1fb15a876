// WinCpTranslateString between the program's code page and UTF-8.
#include "pm/thread_context.h"
#include "text/codepage.h"

#include <os2/pmerr.h>
#include <os2/pmwin.h>

#include <cstring>
#include <string>

namespace {

// Gates both page arguments of WinCpTranslateString, so that its final branch can only mean UTF-8
// to the program's code page.
bool known(ULONG cp) { return cp == CP_PROGRAM || cp == CP_UTF8; }

}  // namespace

BOOL WinCpTranslateString(HAB, ULONG cpSrc, PCSZ pszSrc, ULONG cpDst, ULONG cchDestMax,
                          PSZ pchDest) {
    if (!pszSrc || !pchDest || cchDestMax == 0) {
        os2::pm::setError(PMERR_INVALID_PARAMETERS);
        return FALSE;
    }
    if (!known(cpSrc) || !known(cpDst)) {
        os2::pm::setError(PMERR_PARAMETER_OUT_OF_RANGE);
        return FALSE;
    }
    const std::string_view source(pszSrc);
    std::string out;
    if (cpSrc == cpDst)
        out = source;
    else if (cpDst == CP_UTF8)
        out = os2::text::utf8FromCp850(source);
    else
        out = os2::text::cp850FromUtf8(source);
    std::size_t n = out.size();
    // One byte is kept for the terminator. cchDestMax is at least 1 here, so the subtraction
    // cannot wrap; with 5 and six result bytes, n becomes 4.
    if (n > cchDestMax - 1) {
        n = cchDestMax - 1;
        // UTF-8 is cut before a continuation byte, never inside a character.
        if (cpDst == CP_UTF8)
            while (n > 0 && (static_cast<unsigned char>(out[n]) & 0xc0) == 0x80) --n;
    }
    std::memcpy(pchDest, out.data(), n);
    // A result cut short is terminated like a whole one and still returns TRUE.
    pchDest[n] = '\0';
    return TRUE;
}

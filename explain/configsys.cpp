/* CONFIG.SYS rows: how a line is split into statement, variable, equals
 * sign and value, and which explanation text a statement has. */
#include "explain/configsys.h"

#include "base/korvex.h"

#include <ctype.h>
#include <stdio.h>
#include <string.h>

// Turns a line of CONFIG.SYS into the texts of a row, and a row's texts into the number of an
// explanation text. A line goes through ConfigLineHasRow, which takes off the line feed, and then
// ConfigSplitLine, which upper-cases it in place and fills the record as a REM, SET or
// keyword=value row. ConfigHelpId later works from those texts alone: it looks for the whole
// statement in akwStatement, then searches the value or variable with the table asdSearch names
// for that statement. The tables hold upper-case names because the texts are upper-cased before
// they are compared.
typedef struct _KEYWORDDEF {
    PCSZ pszKeyword;
    ULONG idHelp;
} KEYWORDDEF;

/* statements compared as a whole */
static const KEYWORDDEF akwStatement[] = {
    {"REM", 1},          {"PROTSHELL", 5},
    {"PAUSEONERROR", 4}, {"IOPL", 10},
    {"MAXWAIT", 12},     {"SWAPPATH", 14},
    {"BREAK", 15},       {"THREADS", 16},
    {"COUNTRY", 18},     {"PROTECTONLY", 20},
    {"CODEPAGE", 21},    {"PRINTMONBUFSIZE", 17},
    {"MEMMAN", 13},      {"FCBS", 23},
    {"RMSIZE", 24},      {"DEVINFO", 25},
    {"TIMESLICE", 26},   {"TRACE", 27},
    {"SHELL", 22},       {"DISKCACHE", 11},
    {"BUFFERS", 9},      {"FILES", 8},
    {"PRIORITY", 7},     {"LIBPATH", 35},
    {"LIB", 35},         {"PRIORITY_DISK_IO", 6},
    {"DOS", 48},
};

/* names searched in a statement's value or a SET line's variable, in order:
 * the first one found decides */
static const KEYWORDDEF akwBasedev[] = {{"AHA154", 300}, {"AIC7770", 301}};
static const KEYWORDDEF akwIfs[] = {{"CDFS", 3}, {"HPFS", 2}};
static const KEYWORDDEF akwRun[] = {{"CACHE", 100}, {"LOGDAEM", 101}};
static const KEYWORDDEF akwCall[] = {{"SHIFTRUN", 201}};
// Order matters where one name contains another: VMOUSE stands before MOUSE, so
// C:\OS2\MDOS\VMOUSE.SYS gives 53 and not 66. The leading backslash ties a name to the start of a
// file name, so "\COM" is not found in "\VCOM.SYS".
static const KEYWORDDEF akwDevice[] = {
    {"TESTCFG", 49},  {"SASYNCD", 51}, {"PMDD", 50},   {"VEMM", 52},     {"VMOUSE", 53},
    {"APM", 54},      {"VXMS", 55},    {"VDPMI", 57},  {"VDPX", 56},     {"VWIN", 58},
    {"EXTDSKDD", 59}, {"PCMCIA", 60},  {"VCDROM", 61}, {"OS2CDROM", 62}, {"VVGA", 63},
    {"VSGA", 64},     {"POINTDD", 65}, {"MOUSE", 66},  {"\\COM", 67},    {"\\VCOM", 68},
    {"\\SIO", 69},    {"\\VSIO", 69},  {"ANSI", 70},   {"LOG", 71},      {"MVPRODD", 72},
    {"VDISK", 73},    {"VFDISK", 74},  {"VNPX", 75},   {"SUMMA", 76},
};
// IPF_KEYS has to stay ahead of KEYS, which it contains; the other way round it would get 43
// instead of 42.
static const KEYWORDDEF akwSet[] = {
    {"USER_INI", 28},     {"SYSTEM_INI", 29},     {"OS2_SHELL", 30}, {"AUTOSTART", 31},
    {"RUNWORKPLACE", 32}, {"RESTARTOBJECTS", 33}, {"COMSPEC", 34},   {"PATH", 36},
    {"DPATH", 37},        {"PROMPT", 38},         {"HELP", 39},      {"GLOSSARY", 40},
    {"DIRCMD", 41},       {"IPF_KEYS", 42},       {"KEYS", 43},      {"DELDIR", 44},
    {"BOOKSHELF", 45},    {"EPMPATH", 46},        {"ZOCDEVICE", 47},
};

// Ties a statement to the table that explains it. The statement itself is compared as a whole, but
// the table's names are looked for as substrings.
typedef struct _SEARCHDEF {
    PCSZ pszStatement;
    BOOL bInName; /* search the variable (SET), else the value */
    const KEYWORDDEF *pkw;
    ULONG ckw;
} SEARCHDEF;

// The table must be a real array here, since sizeof on a pointer would give a wrong element count.
#define SEARCH(stmt, name, table)                           \
    {                                                       \
        stmt, name, table, sizeof(table) / sizeof(table[0]) \
    }

// A statement that is also in akwStatement would never get this far, because ConfigHelpId tries
// that table first.
static const SEARCHDEF asdSearch[] = {
    SEARCH("BASEDEV", FALSE, akwBasedev), SEARCH("IFS", FALSE, akwIfs),
    SEARCH("RUN", FALSE, akwRun),         SEARCH("CALL", FALSE, akwCall),
    SEARCH("DEVICE", FALSE, akwDevice),   SEARCH("SET", TRUE, akwSet),
};

static CHAR szTrace[LOG_LINE_SIZE];

/* Copies pszFrom into a field, cut to the field's width. */
static void SetField(PSZ pszField, size_t cbField, PCSZ pszFrom, size_t cchFrom)
{
    // One byte stays free for the terminator: 300 characters for a 260-byte field are cut to 259.
    if (cchFrom >= cbField)
        cchFrom = cbField - 1;
    // The length is passed in because the source may run on past the wanted part, as a keyword
    // does before its "=".
    memcpy(pszField, pszFrom, cchFrom);
    pszField[cchFrom] = '\0';
}

// The field must be one of the record's arrays (szValue, not pszValue), or sizeof would measure a
// pointer.
#define SET_FIELD(prec, field, psz, cch) SetField((prec)->field, sizeof((prec)->field), psz, cch)

// Writes all five texts, so nothing older stays in the record. Only the variable comes with a
// length, because in the line it is ended by "=" and not by a terminator.
static void SetRow(PCONFIGRECORD prec, ULONG ulLine, PCSZ pszStatement, PCSZ pszStatement2,
                   size_t cchStatement2, PCSZ pszEquals, PCSZ pszValue)
{
    snprintf(prec->szLine, sizeof(prec->szLine), "%u", (unsigned)ulLine);
    SET_FIELD(prec, szStatement, pszStatement, strlen(pszStatement));
    SET_FIELD(prec, szStatement2, pszStatement2, cchStatement2);
    SET_FIELD(prec, szEquals, pszEquals, strlen(pszEquals));
    SET_FIELD(prec, szValue, pszValue, strlen(pszValue));
}

static PCSZ SkipSpace(PCSZ psz)
{
    // The cast keeps characters above 127 from reaching isspace as negative values, which it does
    // not accept.
    while (*psz && isspace((unsigned char)*psz))
        psz++;
    return psz;
}

/* A "keyword=value" line; the row is empty without "=" or keyword. */
static void SplitAssignment(PSZ pszLine, ULONG ulLine, PCONFIGRECORD prec)
{
    PSZ pszEquals;
    PCSZ pszKeyword;

    // The first "=" divides the line, so later ones stay in the value: "RUN=A.EXE /X=1" gives RUN
    // and "A.EXE /X=1".
    pszEquals = strchr(pszLine, '=');
    if (!pszEquals) {
        err("Zeile ohne =");
        return;
    }
    pszKeyword = SkipSpace(pszLine);
    // SkipSpace stops at "=" at the latest, so reaching it means that only blanks, or nothing,
    // stood before it.
    if (pszKeyword >= pszEquals) {
        err("Zeile ohne Schluesselwort");
        return;
    }
    // Nothing is written before both checks have passed, and szStatement2 is not written at all,
    // so the record must come in with empty texts.
    snprintf(prec->szLine, sizeof(prec->szLine), "%u", (unsigned)ulLine);
    SET_FIELD(prec, szStatement, pszKeyword, (size_t)(pszEquals - pszKeyword));
    SET_FIELD(prec, szEquals, "=", 1);
    pszKeyword = SkipSpace(pszEquals + 1);
    SET_FIELD(prec, szValue, pszKeyword, strlen(pszKeyword));
}

BOOL ConfigLineHasRow(PSZ pszLine)
{
    size_t cch;

    cch = strlen(pszLine);
    // The length test keeps an empty string from being read at index -1. The last line of a file
    // may have no line feed.
    if (cch > 0 && pszLine[cch - 1] == '\n')
        pszLine[--cch] = '\0';
    return cch > 2;
}

void ConfigSplitLine(PSZ pszLine, ULONG ulLine, PCONFIGRECORD prec)
{
    PSZ pszFound, pszBlank, pszEquals;

    // Has to come first: the searches for REM and SET below and the names in the help tables are
    // all upper case.
    for (pszFound = pszLine; *pszFound; pszFound++)
        *pszFound = (CHAR)toupper((unsigned char)*pszFound);
    snprintf(szTrace, sizeof(szTrace), "Zeile %u: %s", (unsigned)ulLine, pszLine);
    err(szTrace);

    // REM is tested before SET so that a remark stays one: in "REM SET A=B" the SET starts at
    // index 4 and would pass the test below as well.
    pszFound = strstr(pszLine, "REM");
    if (pszFound && pszFound - pszLine <= 4) {
        err("REM Zeile");
        pszBlank = strchr(pszLine, ' ');
        // The value starts with the blank itself and must be longer than three characters with it:
        // " ABC" is kept, " AB" is dropped.
        SetRow(prec, ulLine, "REM", "", 0, "", pszBlank && strlen(pszBlank) > 3 ? pszBlank : "");
        return;
    }

    pszFound = strstr(pszLine, "SET");
    if (pszFound && pszFound - pszLine <= 4) {
        err("SET Zeile");
        pszBlank = strchr(pszLine, ' ');
        // Only the word SET is left from the match on, so there is no variable to look for.
        if (strlen(pszFound) <= 3) {
            SetRow(prec, ulLine, "SET", "", 0, "", "");
        } else if (!pszBlank) {
            /* no blank: no "SET name=value" statement, read as keyword=value */
            SplitAssignment(pszLine, ulLine, prec);
        } else if (!(pszEquals = strchr(pszBlank + 1, '='))) {
            /* no "=": the variable alone */
            SetRow(prec, ulLine, "SET", pszBlank + 1, strlen(pszBlank + 1), "", "");
        } else {
            // For "SET PATH=C:\OS2" the variable starts at index 4 and "=" is at index 8, which
            // gives the four characters PATH and the value C:\OS2.
            SetRow(prec, ulLine, "SET", pszBlank + 1, (size_t)(pszEquals - (pszBlank + 1)), "=",
                   pszEquals + 1);
        }
        return;
    }

    err("Zeile mit Schluesselwort");
    SplitAssignment(pszLine, ulLine, prec);
}

// Returns 0 for no match, so no table entry may use 0 as its text number.
static ULONG SearchKeywords(PCSZ pszIn, const KEYWORDDEF *pkw, ULONG ckw)
{
    ULONG i;

    for (i = 0; i < ckw; i++)
        if (strstr(pszIn, pkw[i].pszKeyword))
            return pkw[i].idHelp;
    return 0;
}

static void UpperCopy(PSZ pszTo, size_t cbTo, PCSZ pszFrom)
{
    size_t i;

    // Stops one short of the buffer's size to leave room for the terminator; cbTo must be at least
    // 1.
    for (i = 0; i + 1 < cbTo && pszFrom[i]; i++)
        pszTo[i] = (CHAR)toupper((unsigned char)pszFrom[i]);
    pszTo[i] = '\0';
}

ULONG ConfigHelpId(PCSZ pszStatement, PCSZ pszStatement2, PCSZ pszValue)
{
    // Both buffers are as wide as the record's szStatement and szValue, so a row's texts fit
    // without being cut.
    CHAR szStatement[260];
    CHAR szSearched[752];
    ULONG i, idHelp;

    UpperCopy(szStatement, sizeof(szStatement), pszStatement);
    for (i = 0; i < sizeof(akwStatement) / sizeof(akwStatement[0]); i++)
        if (strcmp(szStatement, akwStatement[i].pszKeyword) == 0)
            return akwStatement[i].idHelp;
    for (i = 0; i < sizeof(asdSearch) / sizeof(asdSearch[0]); i++) {
        if (strcmp(szStatement, asdSearch[i].pszStatement) != 0)
            continue;
        UpperCopy(szSearched, sizeof(szSearched), asdSearch[i].bInName ? pszStatement2 : pszValue);
        idHelp = SearchKeywords(szSearched, asdSearch[i].pkw, asdSearch[i].ckw);
        // A variable named exactly LIB matches nothing in akwSet and gets text 35 here, the same
        // as the LIB statement.
        if (!idHelp && asdSearch[i].bInName &&
            (strcmp(szSearched, "LIBPATH") == 0 || strcmp(szSearched, "LIB") == 0))
            idHelp = 35;
        // Ends the search even with 0, as each statement has a single entry in asdSearch.
        return idHelp;
    }
    return 0;
}

void ConfigFileName(PSZ pszName, size_t cbName)
{
    ULONG ulDrive;

    ulDrive = 0;
    // Drives count from 1 for A, so 3 gives "C:\CONFIG.SYS". A number outside 1 to 26 has no
    // letter and takes the fallback.
    if (DosQuerySysInfo(QSV_BOOT_DRIVE, QSV_BOOT_DRIVE, &ulDrive, sizeof(ulDrive)) == NO_ERROR &&
        ulDrive >= 1 && ulDrive <= 26)
        snprintf(pszName, cbName, "%c:\\CONFIG.SYS", (char)('A' + ulDrive - 1));
    else
        snprintf(pszName, cbName, "C:\\CONFIG.SYS");
}

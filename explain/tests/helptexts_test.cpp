// The help texts of the CONFIG.SYS and Workplace Shell classes pages: every
// id of the keyword tables has its text, with its first line, CR LF line
// ends, code page 850 and the documented sizes.
#include <os2/os2.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Checks the help text resources one by one against a table of ids and first lines. The table
// drives most tests: each entry is loaded, its bytes are examined in place, and the resource is
// released. The helpers hand out views into the loaded resource instead of copies, so a text must
// be freed only after its last use. Separate tests cover the ids themselves, the total and largest
// size, and ids that must have no resource.
constexpr ULONG RT_HELPTEXT = 1024;
// Both size limits are upper bounds: shorter texts pass, while a longer one needs the limit raised
// here as well.
constexpr ULONG cbLargestHelpText = 17502;
constexpr ULONG cbAllHelpTexts = 112219;
// Counted in bytes, which equals characters because code page 850 uses one byte for each.
constexpr size_t cchMleLine = 78;

// The first line is stored without its CR LF; the test that compares it adds the two bytes.
struct HelpTextDef {
    ULONG id;
    const char *pszFirstLine;
};

// Ids and first lines as the CONFIG.SYS and class keyword tables give them.
const HelpTextDef aHelpText[] = {
    {1, R"(REM "Statement")"},
    {2, R"(IFS=C:\OS2\HPFS.IFS /CACHE:512 /CRECL:4 /AUTOCHECK:CD)"},
    {3, R"(IFS=C:\OS2\CDFS.IFS /C:4)"},
    {4, R"(PAUSEONERROR=YES)"},
    {5, R"(PROTSHELL=C:\OS2\PMSHELL.EXE)"},
    {6, R"(PRIORITY_DISK_IO=YES)"},
    {7, R"(PRIORITY=DYNAMIC)"},
    {8, R"(FILES=20)"},
    {9, R"(BUFFERS=30)"},
    {10, R"(IOPL=YES)"},
    {11, R"(DISKCACHE=256,LW,32,AC:C)"},
    {12, R"(MAXWAIT=3)"},
    {13, R"(MEMMAN=SWAP,PROTECT)"},
    {14, R"(SWAPPATH=C:\OS2\SYSTEM 512 4096)"},
    {15, R"(BREAK=OFF)"},
    {16, R"(THREADS=256)"},
    {17, R"(PRINTMONBUFSIZE=134,134,134)"},
    {18, R"(COUNTRY=001,C:\OS2\SYSTEM\COUNTRY.SYS)"},
    {19, R"(BASEDEV=xyz.sys)"},
    {20, R"(PROTECTONLY=NO)"},
    {21, R"(CODEPAGE=437,850)"},
    {22, R"(SHELL=C:\OS2\MDOS\COMMAND.COM C:\OS2\MDOS /P)"},
    {23, R"(FCBS=16,8)"},
    {24, R"(RMSIZE=640)"},
    {25, R"(DEVINFO=KBD,US,C:\OS2\KEYBOARD.DCP)"},
    {26, R"(TIMESLICE=128,256)"},
    {27, R"(TRACE=ON)"},
    {28, R"(SET USER_INI=C:\OS2\OS2.INI)"},
    {29, R"(SET SYSTEM_INI=C:\OS2\OS2SYS.INI)"},
    {30, R"(SET OS2_SHELL=C:\OS2\CMD.EXE)"},
    {31, R"(|SET AUTOSTART=PROGRAMS,TASKLIST,FOLDERS,LAUNCHPAD)"},
    {32, R"(SET RUNWORKPLACE=C:\OS2\PMSHELL.EXE)"},
    {33, R"(SET RESTARTOBJECTS=YES)"},
    {34, R"(SET COMSPEC=C:\OS2\CMD.EXE)"},
    {35, R"(LIBPATH=.;C:\OS2\DLL;C:\OS2\MDOS;C:\;C:\OS2\APPS\DLL;)"},
    {36, R"(SET PATH=C:\OS2;C:\OS2\SYSTEM;C:\OS2\MDOS\WINOS2;C:\OS2\INSTALL;)"},
    {37, R"(SET DPATH=C:\OS2;C:\OS2\SYSTEM;C:\OS2\MDOS\WINOS2;C:\OS2\INSTALL;)"},
    {38, R"(SET PROMPT=[$P]$G)"},
    {39, R"(SET HELP=C:\OS2\HELP;C:\OS2\HELP\TUTORIAL;)"},
    {40, R"(SET GLOSSARY=C:\OS2\HELP\GLOSS;)"},
    {41, R"(SET DIRCMD=/ON /P)"},
    {42, R"(SET IPF_KEYS=SBCS)"},
    {43, R"(SET KEYS=OFF)"},
    {44, R"(SET DELDIR=C:\DELETE,512;)"},
    {45, R"(SET BOOKSHELF=C:\GAMMA32;C:\OS2\BOOK)"},
    {46, R"(SET EPMPATH=C:\OS2\APPS)"},
    {47, R"(SET ZOCDEVICE=COM2)"},
    {48, R"(DOS=LOW,NOUMB)"},
    {49, R"(DEVICE=C:\OS2\TESTCFG.SYS)"},
    {50, R"(DEVICE=C:\OS2\PMDD.SYS)"},
    {51, R"(DEVICE=C:\OS2\APPS\SASYNCDB.SYS)"},
    {52, R"(DEVICE=C:\OS2\MDOS\VEMM.SYS)"},
    {53, R"(DEVICE=C:\OS2\MDOS\VMOUSE.SYS)"},
    {54, R"(DEVICE=C:\OS2\APM.SYS)"},
    {55, R"(DEVICE=C:\OS2\MDOS\VXMS.SYS /UMB)"},
    {56, R"(DEVICE=C:\OS2\MDOS\VDPX.SYS)"},
    {57, R"(DEVICE=C:\OS2\MDOS\VDPMI.SYS)"},
    {58, R"(DEVICE=C:\OS2\MDOS\VWIN.SYS)"},
    {59, R"(DEVICE=C:\OS2\EXTDSKDD.SYS)"},
    {60, R"(DEVICE=C:\OS2\PCMCIA.SYS)"},
    {61, R"(DEVICE=C:\OS2\MDOS\VCDROM.SYS)"},
    {62, R"(DEVICE=C:\OS2\OS2CDROM.DMD /Q)"},
    {63, R"(DEVICE=C:\OS2\MDOS\VVGA.SYS)"},
    {64, R"(DEVICE=C:\OS2\MDOS\VSVGA.SYS)"},
    {65, R"(DEVICE=C:\OS2\POINTDD.SYS)"},
    {66, R"(DEVICE=C:\OS2\MOUSE.SYS SERIAL=COM1 QSIZE=10)"},
    {67, R"(DEVICE=C:\OS2\COM.SYS)"},
    {68, R"(DEVICE=C:\OS2\MDOS\VCOM.SYS)"},
    {69, R"(DEVICE=C:\OS2\SIO.SYS)"},
    {70, R"(DEVICE=C:\OS2\MDOS\ANSI.SYS)"},
    {71, R"(DEVICE=C:\OS2\LOG.SYS)"},
    {72, R"(DEVICE=C:\MMOS2\MVPRODD.SYS /I12 /D3  /N:PAS161$)"},
    {73, R"(DEVICE=C:\OS2\VDISK.SYS 512)"},
    {74, R"(DEVICE=VFDISK.SYS 1)"},
    {75, R"(DEVICE=C:\OS2\MDOS\VNPX.SYS)"},
    {76, R"(DEVICE=SUMMA.SYS)"},
    {100, R"(RUN=C:\OS2\CACHE.EXE /MAXAGE:2500)"},
    {101, R"(RUN=C:\OS2\SYSTEM\LOGDAEM.EXE /E:C:\OS2\LOGFILE.DAT /W:16)"},
    {200, R"(CALL = C:\OS2\CMD.EXE)"},
    {201, R"(CALL = SHIFTRUN.EXE 5 CMD.EXE /k)"},
    {300, R"(BASEDEV=AHA154X.ADD)"},
    {301,
     R"(BASEDEV=AIC7770.ADD [Universal Parameter][Adapter ID][Unit Parameter] {[SCSI Target ID]})"},
    {400, R"(WPCLOCK)"},
    {402, R"(WPBITMAP)"},
    {403, R"(WPCOLORPALETTE)"},
    {404, R"(WPCOMMANDFILE)"},
    {405, R"(WPCOUNTRY)"},
    {406, R"(WPDATAFILE)"},
    {407, R"(WPDESKTOP)"},
    {408, R"(WPDISK)"},
    {409, R"(WPDRIVES)"},
    {410, R"(WPFILESYSTEM)"},
    {411, R"(WPFOLDER)"},
    {412, R"(WPFONTPALETTE)"},
    {413, R"(WPICON)"},
    {414, R"(WPJOB)"},
    {415, R"(WPKEYBOARD)"},
    {416, R"(WPLAUNCHPAD)"},
    {417, R"(WPMET)"},
    {418, R"(WPMINWINVIEWER)"},
    {419, R"(WPMOUSE)"},
    {420, R"(WPNETGRP)"},
    {421, R"(WPNETLINK)"},
    {422, R"(WPNETWORK)"},
    {424, R"(WPPALETTE)"},
    {425, R"(WPPDR)"},
    {426, R"(WPPIF)"},
    {427, R"(WPPOINTER)"},
    {428, R"(WPPORT)"},
    {429, R"(WPPOWER)"},
    {430, R"(WPPRINTER)"},
    {431, R"(WPPROGRAM)"},
    {432, R"(WPPROGRAMFILE)"},
    {433, R"(WPQDR)"},
    {434, R"(WPROOTFOLDER)"},
    {435, R"(WPRPRINTER)"},
    {436, R"(WPSCHEMEPALETTE)"},
    {437, R"(WPSERVER)"},
    {438, R"(WPSHADOW)"},
    {439, R"(WPSHAREDDIR)"},
    {440, R"(WPSHREDDER)"},
    {441, R"(WPSOUND)"},
    {442, R"(WPSPECIALNEEDS)"},
    {443, R"(WPSPOOL)"},
    {444, R"(WPSTARTUP)"},
    {445, R"(WPSYSTEM)"},
    {446, R"(WPTEMPLATES)"},
    {447, R"(WPTRANSIENT)"},
    {448, R"(WPWINCONFIG)"},
    {501, R"(WPABSTRACT)"},
    {523, R"(WPOBJECT)"},
};

// 76 ids from 1 to 76, six in the hundreds from 100 to 301, 47 from 400 to 448 (401 and 423 are
// left out), and 501 and 523 make 131. Together with the test for duplicates and presence below,
// this count also rules out an unexpected extra id.
static_assert(sizeof(aHelpText) / sizeof(aHelpText[0]) == 131, "131 help texts");

// One loaded help text; freeText releases it.
struct LoadedText {
    // When this is not 0 the other members keep their defaults and there is nothing to free.
    APIRET rc = 0;
    ULONG cb = 0;
    // Points into the resource's own memory, so it and all views cut from it end with freeText.
    std::string_view text;
};

// Callers must check rc before they use the text or pass it to freeText. A failed size query is
// only reported, since the load itself has succeeded by then.
LoadedText loadText(ULONG id)
{
    LoadedText t;
    PVOID pv = nullptr;
    t.rc = DosGetResource(0, RT_HELPTEXT, id, &pv);
    if (t.rc != 0)
        return t;
    EXPECT_EQ(DosQueryResourceSize(0, RT_HELPTEXT, id, &t.cb), 0u) << id;
    t.text = std::string_view(static_cast<const char *>(pv), t.cb);
    return t;
}

// Needs the view exactly as loadText made it: its start is the address DosGetResource returned,
// and a view cut at the front would pass a different one. The const_cast is there because the view
// holds a const pointer.
void freeText(const LoadedText &t)
{
    EXPECT_EQ(DosFreeResource(const_cast<char *>(t.text.data())), 0u);
}

// The lines of a text, split at CR LF; the last piece is what follows the
// final CR LF (empty when the text ends with one).
std::vector<std::string_view> lines(std::string_view text)
{
    // "a\r\nb\r\n" gives "a", "b" and "". A text without the final CR LF gives its unfinished line
    // as the last piece instead.
    std::vector<std::string_view> out;
    size_t start = 0;
    for (size_t pos; (pos = text.find("\r\n", start)) != std::string_view::npos; start = pos + 2)
        out.push_back(text.substr(start, pos - start));
    // Added without a condition, so the result has at least one piece even for an empty text.
    out.push_back(text.substr(start));
    return out;
}

// True when a multi-byte UTF-8 character starts at byte i.
bool isUtf8Sequence(std::string_view s, size_t i)
{
    // Plain char may be signed, and a byte such as 0xC3 would then be negative and miss the range
    // tests below.
    const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char lead = b(i);
    // The lead byte gives the length of the sequence. 0xC0, 0xC1 and anything above 0xF4 never
    // start valid UTF-8, and 0x80 to 0xBF are continuation bytes, so all of these give 0.
    size_t n = lead >= 0xC2 && lead <= 0xDF   ? 2
               : lead >= 0xE0 && lead <= 0xEF ? 3
               : lead >= 0xF0 && lead <= 0xF4 ? 4
                                              : 0;
    // A sequence cut off by the end of the text does not count, and the loop below can therefore
    // index up to i + n - 1.
    if (n == 0 || i + n > s.size())
        return false;
    // Continuation bytes have the form 10xxxxxx. For 0xC3 0xA4, n is 2 and 0xA4 & 0xC0 is 0x80, so
    // the pair is taken for UTF-8; a lone 0x84, the same letter in code page 850, already failed
    // at the lead byte.
    for (size_t k = 1; k < n; k++)
        if ((b(i + k) & 0xC0) != 0x80)
            return false;
    return true;
}

// The first byte that does not belong in a help text, described; empty
// when every line ends in CR LF and every other byte is a printable
// character of code page 850 (and no UTF-8 sequence).
std::string firstFault(std::string_view s)
{
    for (size_t i = 0; i < s.size(); i++) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The end is tested first, so s[i + 1] is not read past the last byte. The LF test below
        // guards the first byte in the same way.
        if (c == '\r' && (i + 1 == s.size() || s[i + 1] != '\n'))
            return "bare CR at " + std::to_string(i);
        if (c == '\n' && (i == 0 || s[i - 1] != '\r'))
            return "bare LF at " + std::to_string(i);
        // A CR or LF that gets this far belongs to a proper pair. Every other byte below 0x20 is a
        // fault, tabs included.
        if (c < 0x20 && c != '\r' && c != '\n')
            return "control byte " + std::to_string(c) + " at " + std::to_string(i);
        if (c == 0x7F)
            return "DEL at " + std::to_string(i);
        // High bytes are normal code page 850 characters; they are refused only where they form a
        // whole UTF-8 character, the sign of a text saved in the wrong encoding.
        if (c >= 0x80 && isUtf8Sequence(s, i))
            return "UTF-8 character at " + std::to_string(i);
    }
    return "";
}

TEST(HelpTexts, IdsAreTheTablesIds)
{
    std::set<ULONG> ids;
    // insert reports false in second when the id is already in the set, which is how a duplicate
    // shows up.
    for (const HelpTextDef &d : aHelpText)
        EXPECT_TRUE(ids.insert(d.id).second) << "twice: " << d.id;
    for (ULONG id = 1; id <= 76; id++)
        EXPECT_EQ(ids.count(id), 1u) << id;
    // 401 and 423 are gaps in the class range and must be absent; the last test of the file
    // expects no resource for them either.
    for (ULONG id = 400; id <= 448; id++)
        EXPECT_EQ(ids.count(id), id == 401 || id == 423 ? 0u : 1u) << id;
    for (ULONG id : {100u, 101u, 200u, 201u, 300u, 301u, 501u, 523u})
        EXPECT_EQ(ids.count(id), 1u) << id;
}

TEST(HelpTexts, EachLoadsAndStartsWithItsFirstLine)
{
    for (const HelpTextDef &d : aHelpText) {
        LoadedText t = loadText(d.id);
        ASSERT_EQ(t.rc, 0u) << d.id;
        // The CR LF is part of the comparison, so a longer line that merely begins with the
        // expected one fails.
        std::string head = std::string(d.pszFirstLine) + "\r\n";
        EXPECT_EQ(t.text.substr(0, head.size()), head) << d.id;
        // An explanation follows the sample line: a blank line, then text.
        EXPECT_EQ(t.text.substr(head.size(), 2), std::string_view("\r\n")) << d.id;
        // For WPFOLDER the head is 10 bytes, so the text must be longer than 112: the head, the
        // blank line's CR LF and more than 100 bytes of explanation.
        EXPECT_GT(t.text.size(), head.size() + 2 + 100) << d.id;
        freeText(t);
    }
}

TEST(HelpTexts, PlainCodePage850TextWithCrLfLineEnds)
{
    for (const HelpTextDef &d : aHelpText) {
        LoadedText t = loadText(d.id);
        // A fatal check, because the text is read and freed below and neither makes sense after a
        // failed load.
        ASSERT_EQ(t.rc, 0u) << d.id;
        // No terminating zero inside: the text is as long as the resource.
        EXPECT_EQ(strnlen(t.text.data(), t.cb + 1), size_t(t.cb)) << d.id;
        EXPECT_EQ(firstFault(t.text), "") << d.id;
        freeText(t);
    }
}

TEST(HelpTexts, LinesFitTheMleAndMarkersStandAlone)
{
    // These are compared with whole lines, so a marker with text or blanks beside it is not found
    // in the set.
    const std::set<std::string_view> markers = {"<<EXAMPLE>>", "<<SWITCHES>>",  "<<=TIP=>>",
                                                "<<=NOTE=>>",  "<<=WARNING=>>", "<<=CAUTION=>>"};
    for (const HelpTextDef &d : aHelpText) {
        LoadedText t = loadText(d.id);
        ASSERT_EQ(t.rc, 0u) << d.id;
        // Views into the loaded text, which is why freeText comes after the loop.
        std::vector<std::string_view> ln = lines(t.text);
        // The sample line is given; the explanation is wrapped for the MLE.
        for (size_t i = 1; i < ln.size(); i++) {
            // i counts from 0 and the message from 1, so the reported number is the line an editor
            // shows.
            EXPECT_LE(ln[i].size(), cchMleLine) << d.id << " line " << i + 1;
            EXPECT_FALSE(!ln[i].empty() && ln[i].back() == ' ') << d.id << " line " << i + 1;
            // Any line with "<<" in it, wherever it stands, must pass the marker checks that
            // follow.
            if (ln[i].find("<<") == std::string_view::npos)
                continue;
            EXPECT_EQ(markers.count(ln[i]), 1u) << d.id << ": " << ln[i];
            // A marker is followed by its content.
            EXPECT_TRUE(i + 1 < ln.size() && !ln[i + 1].empty()) << d.id << " line " << i + 1;
        }
        freeText(t);
    }
}

TEST(HelpTexts, SizesWithinTheDocumentedBounds)
{
    ULONG cbTotal = 0, cbLargest = 0;
    for (const HelpTextDef &d : aHelpText) {
        ULONG cb = 0;
        // Asks for sizes alone, so nothing is loaded here and nothing has to be freed.
        ASSERT_EQ(DosQueryResourceSize(0, RT_HELPTEXT, d.id, &cb), 0u) << d.id;
        cbTotal += cb;
        cbLargest = std::max(cbLargest, cb);
    }
    EXPECT_LE(cbLargest, cbLargestHelpText);
    EXPECT_LE(cbTotal, cbAllHelpTexts);
}

TEST(HelpTexts, IdsWithoutATextAreNotFound)
{
    // Mostly the neighbours of the id ranges, such as 77 after 76 and 99 before 100, plus the two
    // gaps 401 and 423 and the extremes 0 and 65535.
    for (ULONG id : {0u, 77u, 99u, 102u, 199u, 202u, 299u, 302u, 399u, 401u, 423u, 449u, 500u, 502u,
                     522u, 524u, 65535u}) {
        // Starts as a non-null address, so the null check below proves that the failed call
        // cleared it.
        PVOID pv = &pv;
        EXPECT_EQ(DosGetResource(0, RT_HELPTEXT, id, &pv), ULONG(ERROR_RESOURCE_NOT_FOUND)) << id;
        EXPECT_EQ(pv, nullptr) << id;
        ULONG cb = 0;
        EXPECT_EQ(DosQueryResourceSize(0, RT_HELPTEXT, id, &cb), ULONG(ERROR_RESOURCE_NOT_FOUND))
            << id;
    }
}

}  // namespace

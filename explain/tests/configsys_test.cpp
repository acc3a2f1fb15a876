// CONFIG.SYS rows: the reading rules of a line, the lookups of the keyword
// tables (those that find an earlier entry first among them) and the file
// name of the boot drive.
#include "explain/configsys.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Checks how CONFIG.SYS lines are split into rows, which help text a statement gets and how the
// file name is formed, all without a window. Line tests go through split, which runs
// ConfigLineHasRow and then ConfigSplitLine on a writable copy; the parameterised ones compare the
// result with a LineCase. The lookup test calls ConfigHelpId directly with ready texts. The last
// test asks the running system for its boot drive, so its expected value depends on the machine.
struct LineCase {
    const char *line;  // as read, line feed and all
    const char *statement;
    const char *statement2;
    const char *equals;
    const char *value;
    ULONG help;  // what a double click shows; 0 nothing
};

// When row is false the record was never filled and is still all zero.
struct Split {
    bool row;
    CONFIGRECORD rec;
};

// Gives a line the treatment the page gives it, in the same order. The default number 7 is what
// the parameterised test expects in szLine.
Split split(const std::string &line, ULONG number = 7)
{
    Split s;
    // Zeroed so that a field ConfigSplitLine leaves alone reads as an empty string.
    std::memset(&s.rec, 0, sizeof s.rec);
    std::string buf = line;
    // The copy is as large as the page's line buffer, 750 bytes, and padded with zeros. Test lines
    // must stay within 749 characters, as resize would cut a longer one.
    buf.resize(CONFIG_PIECE + 1, '\0');
    s.row = ConfigLineHasRow(buf.data()) != FALSE;
    if (s.row)
        ConfigSplitLine(buf.data(), number, &s.rec);
    return s;
}

class ConfigLine : public ::testing::TestWithParam<LineCase> {};

// The lines of the edge-case table and the rows they give.
TEST_P(ConfigLine, GivesItsRowAndText)
{
    const LineCase &c = GetParam();
    Split s = split(c.line);
    // Stops the case here, since without a row the comparisons below would only report empty
    // texts.
    ASSERT_TRUE(s.row);
    EXPECT_STREQ(s.rec.szLine, "7");
    EXPECT_STREQ(s.rec.szStatement, c.statement);
    EXPECT_STREQ(s.rec.szStatement2, c.statement2);
    EXPECT_STREQ(s.rec.szEquals, c.equals);
    EXPECT_STREQ(s.rec.szValue, c.value);
    // Looks up the texts just split, not those of the table, so splitting and lookup are tested as
    // the page joins them.
    EXPECT_EQ(ConfigHelpId(s.rec.szStatement, s.rec.szStatement2, s.rec.szValue), c.help);
}

INSTANTIATE_TEST_SUITE_P(
    EdgeCases, ConfigLine,
    ::testing::Values(
        LineCase{"REM\n", "REM", "", "", "", 1}, LineCase{"REM x\n", "REM", "", "", "", 1},
        LineCase{"REM hello world\n", "REM", "", "", " HELLO WORLD", 1},
        LineCase{"  REM text\n", "REM", "", "", "  REM TEXT", 1},
        // REM and SET count from the first five positions, offset 4 the last
        LineCase{"    REM text\n", "REM", "", "", "    REM TEXT", 1},
        LineCase{"    SET PATH=X\n", "SET", "   SET PATH", "=", "X", 36},
        LineCase{"     SET PATH=X\n", "SET PATH", "", "=", "X", 0},
        LineCase{"SET PATH=C:\\OS2\n", "SET", "PATH", "=", "C:\\OS2", 36},
        LineCase{"set dpath=c:\\os2\n", "SET", "DPATH", "=", "C:\\OS2", 36},
        LineCase{"DEVICE = C:\\OS2\\COM.SYS\n", "DEVICE ", "", "=", "C:\\OS2\\COM.SYS", 0},
        LineCase{"DEVICE=C:\\OS2\\MDOS\\VMOUSE.SYS\n", "DEVICE", "", "=",
                 "C:\\OS2\\MDOS\\VMOUSE.SYS", 53},
        LineCase{"DEVICE=C:\\OS2\\MOUSE.SYS\n", "DEVICE", "", "=", "C:\\OS2\\MOUSE.SYS", 66},
        LineCase{"DEVICE=C:\\OS2\\MDOS\\VSVGA.SYS\n", "DEVICE", "", "=", "C:\\OS2\\MDOS\\VSVGA.SYS",
                 0},
        LineCase{"LIBPATH=.;C:\\OS2\\DLL\n", "LIBPATH", "", "=", ".;C:\\OS2\\DLL", 35},
        LineCase{"FILES = 20\n", "FILES ", "", "=", "20", 0},
        // the last line without a line feed keeps all its characters
        LineCase{"SET EPMPATH=C:\\OS2\\APPS", "SET", "EPMPATH", "=", "C:\\OS2\\APPS", 36},
        // blanks inside a SET line are kept on both sides of "="
        LineCase{"SET PROMPT = $P$G\n", "SET", "PROMPT ", "=", " $P$G", 38},
        // leading white space goes from keyword and value, trailing stays
        LineCase{"\tBUFFERS=\t 90 \n", "BUFFERS", "", "=", "90 ", 9},
        // SET without a blank is read as keyword=value; without "=" the variable shows alone
        LineCase{"SETX=1\n", "SETX", "", "=", "1", 0},
        // LIBPATH holds PATH, found before the name is compared whole
        LineCase{"SET LIBPATH\n", "SET", "LIBPATH", "", "", 36},
        LineCase{"SET\n", "SET", "", "", "", 0},
        LineCase{"SET LIB=X\n", "SET", "LIB", "=", "X", 35},
        LineCase{"SET DELDIR=C:\\DELETE,512;\n", "SET", "DELDIR", "=", "C:\\DELETE,512;", 44},
        LineCase{"SET IPF_KEYS=SBCS\n", "SET", "IPF_KEYS", "=", "SBCS", 42},
        LineCase{"PRIORITY_DISK_IO=YES\n", "PRIORITY_DISK_IO", "", "=", "YES", 6},
        LineCase{"IFS=C:\\OS2\\HPFS.IFS /CACHE:512\n", "IFS", "", "=",
                 "C:\\OS2\\HPFS.IFS /CACHE:512", 2},
        LineCase{"RUN=C:\\OS2\\SYSTEM\\LOGDAEM.EXE\n", "RUN", "", "=",
                 "C:\\OS2\\SYSTEM\\LOGDAEM.EXE", 101},
        LineCase{"CALL=C:\\OS2\\CMD.EXE\n", "CALL", "", "=", "C:\\OS2\\CMD.EXE", 0},
        LineCase{"BASEDEV=AIC7770.ADD\n", "BASEDEV", "", "=", "AIC7770.ADD", 301},
        LineCase{"BASEDEV=IBM1S506.ADD\n", "BASEDEV", "", "=", "IBM1S506.ADD", 0},
        LineCase{"DEVICE=C:\\OS2\\BOOT\\COM.SYS\n", "DEVICE", "", "=", "C:\\OS2\\BOOT\\COM.SYS",
                 67},
        LineCase{"DEVICE=C:\\OS2\\VSIO.SYS\n", "DEVICE", "", "=", "C:\\OS2\\VSIO.SYS", 69},
        // code page 850 letters stay as they are
        LineCase{"REM K\x81hler\r\n", "REM", "", "", " K\x81HLER\r", 1}),
    [](const auto &info) { return std::to_string(info.index); });

TEST(ConfigLines, LinesOfTwoCharactersOrFewerGiveNoRow)
{
    // The length counts without the line feed: "ab\n" has two characters left and is refused,
    // while "abc" in the next test is the shortest kind that passes.
    for (const char *line : {"", "\n", "a", "a\n", "ab", "ab\n", " \n"})
        EXPECT_FALSE(split(line).row) << '"' << line << '"';
}

// A line without "=" that is neither REM nor SET, or with nothing before its
// "=", gives a row whose texts are all empty, its number too.
TEST(ConfigLines, LinesWithoutKeywordGiveAnEmptyRow)
{
    for (const char *line : {"abc", "PAUSEONERROR\n", "=YES\n", "  = x\n", "     REM text\n"}) {
        Split s = split(line);
        EXPECT_TRUE(s.row) << line;
        for (const char *text :
             {s.rec.szLine, s.rec.szStatement, s.rec.szStatement2, s.rec.szEquals, s.rec.szValue})
            EXPECT_STREQ(text, "") << line;
        EXPECT_EQ(ConfigHelpId(s.rec.szStatement, s.rec.szStatement2, s.rec.szValue), 0u);
    }
}

TEST(ConfigLines, TextsAreCutToTheirFields)
{
    const std::string keyword(400, 'K');
    // 400 + 1 + 347 gives 748 characters, which still fits one piece. The keyword is cut to 259,
    // while the 347 characters of the value fit their field of 752 and must arrive whole.
    Split s = split(keyword + "=" + std::string(347, 'v'), 12);
    EXPECT_EQ(std::strlen(s.rec.szStatement), sizeof(s.rec.szStatement) - 1);
    EXPECT_EQ(std::string(s.rec.szValue), std::string(347, 'V'));
    EXPECT_STREQ(s.rec.szLine, "12");
    // The variable is cut to 259 of its 500 characters. The value "1" shows that "=" is looked for
    // in the full line and not in the shortened name.
    s = split("SET " + std::string(500, 'N') + "=1");
    EXPECT_EQ(std::strlen(s.rec.szStatement2), sizeof(s.rec.szStatement2) - 1);
    EXPECT_STREQ(s.rec.szValue, "1");
}

// Every whole statement of the table, and the first name found decides.
TEST(ConfigLookups, KeywordTablesInTheirOrder)
{
    const struct {
        const char *statement, *statement2, *value;
        ULONG help;
    } cases[] = {
        {"REM", "", "", 1},
        {"PROTSHELL", "", "", 5},
        {"PAUSEONERROR", "", "", 4},
        {"IOPL", "", "", 10},
        {"MAXWAIT", "", "", 12},
        {"SWAPPATH", "", "", 14},
        {"BREAK", "", "", 15},
        {"THREADS", "", "", 16},
        {"COUNTRY", "", "", 18},
        {"PROTECTONLY", "", "", 20},
        {"CODEPAGE", "", "", 21},
        {"PRINTMONBUFSIZE", "", "", 17},
        {"MEMMAN", "", "", 13},
        {"FCBS", "", "", 23},
        {"RMSIZE", "", "", 24},
        {"DEVINFO", "", "", 25},
        {"TIMESLICE", "", "", 26},
        {"TRACE", "", "", 27},
        {"SHELL", "", "", 22},
        {"DISKCACHE", "", "", 11},
        {"BUFFERS", "", "", 9},
        {"FILES", "", "", 8},
        {"PRIORITY", "", "", 7},
        {"LIBPATH", "", "", 35},
        {"LIB", "", "", 35},
        {"PRIORITY_DISK_IO", "", "", 6},
        {"DOS", "", "", 48},
        {"libpath", "", "", 35},
        {"BASEDEV", "", "XYZ.SYS", 0},
        {"MEMMAN ", "", "", 0},
        {"IFS", "", "C:\\CDFS.IFS", 3},
        {"IFS", "", "HPFS_CDFS", 3},
        {"RUN", "", "CACHE.EXE", 100},
        {"CALL", "", "SHIFTRUN.EXE 5", 201},
        {"BASEDEV", "", "AHA154X.ADD", 300},
        {"DEVICE", "", "TESTCFG.SYS", 49},
        {"DEVICE", "", "SASYNCDB.SYS", 51},
        {"DEVICE", "", "PMDD.SYS", 50},
        {"DEVICE", "", "VEMM.SYS", 52},
        {"DEVICE", "", "APM.SYS", 54},
        {"DEVICE", "", "VXMS.SYS", 55},
        {"DEVICE", "", "VDPMI.SYS", 57},
        {"DEVICE", "", "VDPX.SYS", 56},
        {"DEVICE", "", "VWIN.SYS", 58},
        {"DEVICE", "", "EXTDSKDD.SYS", 59},
        {"DEVICE", "", "PCMCIA.SYS", 60},
        {"DEVICE", "", "VCDROM.SYS", 61},
        {"DEVICE", "", "OS2CDROM.DMD", 62},
        {"DEVICE", "", "VVGA.SYS", 63},
        {"DEVICE", "", "VSGA.SYS", 64},
        {"DEVICE", "", "POINTDD.SYS", 65},
        {"DEVICE", "", "C:\\VCOM.SYS", 68},
        {"DEVICE", "", "C:\\SIO.SYS", 69},
        {"DEVICE", "", "ANSI.SYS", 70},
        {"DEVICE", "", "LOG.SYS", 71},
        {"DEVICE", "", "MVPRODD.SYS", 72},
        {"DEVICE", "", "VDISK.SYS 512", 73},
        {"DEVICE", "", "VFDISK.SYS", 74},
        {"DEVICE", "", "VNPX.SYS", 75},
        {"DEVICE", "", "SUMMA.SYS", 76},
        // an earlier entry found first: APM in a PCMCIA driver's path, LOG in a dialog's
        {"DEVICE", "", "C:\\APMDRV\\PCMCIA.SYS", 54},
        {"DEVICE", "", "C:\\LOGIN\\VDISK.SYS", 71},
        {"SET", "USER_INI", "", 28},
        {"SET", "SYSTEM_INI", "", 29},
        {"SET", "OS2_SHELL", "", 30},
        {"SET", "AUTOSTART", "", 31},
        {"SET", "RUNWORKPLACE", "", 32},
        {"SET", "RESTARTOBJECTS", "", 33},
        {"SET", "COMSPEC", "", 34},
        {"SET", "PATH", "", 36},
        {"SET", "DPATH", "", 36},
        {"SET", "PROMPT", "", 38},
        {"SET", "HELP", "", 39},
        {"SET", "GLOSSARY", "", 40},
        {"SET", "DIRCMD", "", 41},
        {"SET", "KEYS", "", 43},
        {"SET", "BOOKSHELF", "", 45},
        {"SET", "ZOCDEVICE", "", 47},
        {"SET", "EPMPATH", "", 36},
        {"SET", "LIBPATHX", "", 36},
        {"SET", "TMP", "", 0},
        {"SET", "LIBX", "", 0},
    };
    // The three texts are printed with a failure because all cases share one line of code;
    // EXPECT_EQ lets the remaining cases run.
    for (const auto &c : cases)
        EXPECT_EQ(ConfigHelpId(c.statement, c.statement2, c.value), c.help)
            << c.statement << " " << c.statement2 << " " << c.value;
}

// Compares with the drive the system reports, so the "C:" used for an unknown drive is not
// exercised.
TEST(ConfigFile, TheBootDrivesConfigSys)
{
    char sz[32];
    ConfigFileName(sz, sizeof(sz));
    ULONG ulDrive = 0;
    // Must succeed before the comparison, since ulDrive would otherwise stay 0 and give a
    // character before 'A'.
    ASSERT_EQ(DosQuerySysInfo(QSV_BOOT_DRIVE, QSV_BOOT_DRIVE, &ulDrive, sizeof(ulDrive)), NO_ERROR);
    // Drives count from 1: for 3 the sum 'A' + 3 - 1 is 'C', so the name expected is
    // "C:\CONFIG.SYS".
    EXPECT_EQ(std::string(sz), std::string(1, char('A' + ulDrive - 1)) + ":\\CONFIG.SYS");
}

}  // namespace

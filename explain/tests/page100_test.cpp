// The CONFIG.SYS page: the file of the boot drive read as an OS/2 text
// file in 749-character pieces, its rows and line numbers, the explanation
// of a double-clicked row, and a boot drive without the file.
#include "explain/configsys.h"

#include "explain/helptext.h"
#include "explain/tests/explain_fixture.h"
#include "base/pages.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace korvex::explaintest;
namespace fs = std::filesystem;

// A directory mapped as drive E:, the boot drive, for the test's life.
class BootDrive {
public:
    BootDrive()
    {
        // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/korvex-boot-XXXXXX";
        EXPECT_TRUE(mkdtemp(tmpl));
        dir_ = tmpl;
        const char *old = std::getenv("KORVEX_DRIVES");
        // Copied at once, because the setenv below may invalidate the pointer getenv returned.
        if (old)
            old_ = old;
        // Tells a variable that was unset from one set to an empty value, so the destructor can
        // restore either state.
        had_ = old != nullptr;
        setenv("KORVEX_DRIVES", ("E: " + dir_.string() + ";boot E:").c_str(), 1);
    }
    ~BootDrive()
    {
        if (had_)
            setenv("KORVEX_DRIVES", old_.c_str(), 1);
        else
            unsetenv("KORVEX_DRIVES");
        // With an error_code remove_all does not throw on a file system error, which matters
        // inside a destructor.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    void configSys(const std::string &bytes)
    {
        // Binary mode keeps CR LF, lone LF and Ctrl-Z as given. The temporary stream closes at the
        // end of the statement, so the file is complete before anyone opens it, and a second call
        // replaces the first content.
        std::ofstream(dir_ / "CONFIG.SYS", std::ios::binary) << bytes;
    }

private:
    fs::path dir_;
    std::string old_;
    bool had_ = false;
};

// The pieces ConfigReadLine gives for the bytes of a file.
std::vector<std::string> pieces(BootDrive &drive, const std::string &bytes)
{
    drive.configSys(bytes);
    HFILE hf = 0;
    ULONG action = 0;
    EXPECT_EQ(DosOpen("E:\\CONFIG.SYS", &hf, &action, 0, FILE_NORMAL, OPEN_ACTION_OPEN_IF_EXISTS,
                      OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE, nullptr),
              NO_ERROR);
    CONFIGREADER cr;
    ConfigReaderInit(&cr, hf);
    std::vector<std::string> out;
    // One byte more than the longest piece, for the terminating zero.
    std::string line(CONFIG_PIECE + 1, '\0');
    while (ConfigReadLine(&cr, line.data()))
        out.push_back(line.c_str());
    EXPECT_FALSE(ConfigReadLine(&cr, line.data()));  // and stays at the end
    DosClose(hf);
    return out;
}

TEST(ConfigReading, AnOs2TextFileInPiecesOfAtMost749Characters)
{
    BootDrive drive;
    using V = std::vector<std::string>;
    // Lengths around the limit of 749: 748 leaves room for the LF in the same piece, 749 fills the
    // piece and pushes the LF into the next, and 1000 splits into 749 and 251 characters, the
    // second piece ending with the LF.
    const std::string a748(748, 'a'), b749(749, 'b'), c1000(1000, 'c');
    const struct {
        std::string bytes;
        V pieces;
    } cases[] = {
        {"REM one\r\nSET A=1\r\n", V{"REM one\n", "SET A=1\n"}},
        {"REM one\nSET A=1\n", V{"REM one\n", "SET A=1\n"}},        // LF alone
        {"FILES=20\r\nBUFFERS=30", V{"FILES=20\n", "BUFFERS=30"}},  // the last line without LF
        {"a\rb\r\n", V{"a\rb\n"}},                                  // a lone CR is text
        {"\r\n\r\nx\r\n", V{"\n", "\n", "x\n"}},
        {a748 + "\r\n", V{a748 + "\n"}},  // 749 with its LF: one piece
        {b749 + "\r\n", V{b749, "\n"}},   // the LF is a piece of its own
        {c1000 + "\n", V{std::string(749, 'c'), std::string(251, 'c') + "\n"}},
        {"REM x\r\n\x1a", V{"REM x\n"}},  // Ctrl-Z ends the file
        {"A=1\x1a"
         "B=2\r\n",
         V{"A=1"}},
        {"", V{}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(pieces(drive, c.bytes), c.pieces) << c.bytes.substr(0, 40);
}

class ConfigSysPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        korvex::pagetest::startPm();
    }
    void TearDown() override
    {
        if (page)
            WinDestroyWindow(page);
    }
    // A test that wants rows must write CONFIG.SYS before this call, because the page fills its
    // container as it opens.
    void open()
    {
        page = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, wpPage100, NULLHANDLE, 50000, nullptr);
        ASSERT_NE(page, 0u);
        WinSetWindowPos(page, HWND_TOP, 0, 0, 700, 500, SWP_SIZE | SWP_MOVE | SWP_SHOW);
        pump();
    }
    HWND cnr()
    {
        return WinWindowFromID(page, ID_CNR_PAGE100);
    }
    HWND mle()
    {
        return WinWindowFromID(page, ID_MLE_PAGE100);
    }
    std::vector<std::string> rows()
    {
        // The order of the members is the order of the cells in the expected strings. A null cell
        // comes out empty, so a row always has four bars.
        return rowsOf<CONFIGRECORD>(cnr(), {&CONFIGRECORD::pszLine, &CONFIGRECORD::pszStatement,
                                            &CONFIGRECORD::pszStatement2, &CONFIGRECORD::pszEquals,
                                            &CONFIGRECORD::pszValue});
    }
    void explain(const std::string &line)
    {
        // Both the selection and the notification are sent, not posted, so the MLE can be read as
        // soon as this returns.
        PVOID rec = selectRow<CONFIGRECORD>(cnr(), &CONFIGRECORD::pszLine, line);
        ASSERT_TRUE(rec) << "line " << line;
        enterOn(page, ID_CNR_PAGE100, rec);
    }
    std::string firstLine()
    {
        // An empty MLE has no CR LF; find then gives npos and the result is the empty string.
        return mleText(mle()).substr(0, mleText(mle()).find("\r\n"));
    }

    // A member, so it is built before SetUp and destroyed after TearDown: drive E: stays mapped
    // for as long as a page window exists.
    BootDrive drive;
    HWND page = 0;
};

TEST_F(ConfigSysPage, RowsOfTheBootDrivesConfigSysAndTheirTexts)
{
    drive.configSys(
        "REM a fixture\r\n"
        "IFS=C:\\OS2\\HPFS.IFS /CACHE:64\r\n"
        "\r\n"
        "ab\r\n"
        "set path=C:\\OS2;C:\\OS2\\SYSTEM\r\n"
        "DEVICE=C:\\OS2\\MDOS\\VMOUSE.SYS\r\n"
        "DEVICE = C:\\OS2\\COM.SYS\r\n"
        "PAUSEONERROR\r\n"
        "FILES=20");
    open();
    EXPECT_EQ(rows(), (std::vector<std::string>{
                          "1|REM||| A FIXTURE",
                          "2|IFS||=|C:\\OS2\\HPFS.IFS /CACHE:64",
                          "5|SET|PATH|=|C:\\OS2;C:\\OS2\\SYSTEM",
                          "6|DEVICE||=|C:\\OS2\\MDOS\\VMOUSE.SYS",
                          "7|DEVICE ||=|C:\\OS2\\COM.SYS",
                          "||||",
                          "9|FILES||=|20",
                      }));
    EXPECT_EQ(windowText(WinWindowFromID(page, ID_STATUS_PAGE100)),
              "double click on an entry to explain");
    FATTRS fat = {};
    WinSendMsg(mle(), MLM_QUERYFONT, MPFROMP(&fat), nullptr);
    EXPECT_STREQ(fat.szFacename, "System Monospaced");

    const struct {
        const char *line;
        const char *first;  // first line of the text shown; "" none
    } cases[] = {
        {"1", "REM \"Statement\""},
        {"2", "IFS=C:\\OS2\\HPFS.IFS /CACHE:512 /CRECL:4 /AUTOCHECK:CD"},
        {"5", "SET PATH=C:\\OS2;C:\\OS2\\SYSTEM;C:\\OS2\\MDOS\\WINOS2;C:\\OS2\\INSTALL;"},
        {"6", "DEVICE=C:\\OS2\\MDOS\\VMOUSE.SYS"},
        {"7", ""},
        {"9", "FILES=20"},
    };
    for (const auto &c : cases) {
        explain(c.line);
        EXPECT_EQ(firstLine(), c.first) << "line " << c.line;
    }
    // the same row twice: its text once
    explain("9");
    explain("9");
    // The search starts at 1 to skip the copy at the very beginning; a hit would mean the text was
    // added twice.
    EXPECT_EQ(mleText(mle()).find("FILES=20", 1), std::string::npos);
}

TEST_F(ConfigSysPage, ABootDriveWithoutConfigSysSaysSo)
{
    // No CONFIG.SYS is written here, so the mapped directory is empty. The watcher has to exist
    // before open(), which raises the box.
    korvex::pagetest::BoxWatcher boxes;
    open();
    EXPECT_TRUE(rows().empty());
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Config.sys not found !"});
    EXPECT_EQ(windowText(WinWindowFromID(page, ID_STATUS_PAGE100)),
              "double click on an entry to explain");
}

TEST_F(ConfigSysPage, ColumnsAndTheSplitBar)
{
    drive.configSys("FILES=20\r\n");
    open();
    CNRINFO info = {};
    WinSendMsg(cnr(), CM_QUERYCNRINFO, MPFROMP(&info), MPFROMSHORT(sizeof(info)));
    EXPECT_STREQ(info.pszCnrTitle, "CONFIG.SYS");
    EXPECT_EQ(info.xVertSplitbar, 400);
    EXPECT_EQ(info.flWindowAttr, 0xA628u);
    std::vector<std::string> titles;
    PFIELDINFO last = nullptr;
    for (PFIELDINFO fi = (PFIELDINFO)PVOIDFROMMR(
             WinSendMsg(cnr(), CM_QUERYDETAILFIELDINFO, nullptr, MPFROMSHORT(CMA_FIRST)));
         fi; fi = fi->pNextFieldInfo) {
        titles.push_back(static_cast<const char *>(fi->pTitleData));
        // The fourth column, the one with the empty title, is remembered here and compared below
        // with the last column left of the split bar.
        if (titles.size() == 4)
            last = fi;
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"#", "Statement", "Statement 2", "", "Value"}));
    EXPECT_EQ(info.pFieldInfoLast, last);
}

}  // namespace

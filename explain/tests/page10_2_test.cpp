// The Workplace Shell classes page: its rows from the class registry, the
// count, the explanation texts, deregistration with its confirmation, Log
// and Refresh, and a registry that cannot be read.
#include "explain/page10_2.h"

#include "explain/helptext.h"
#include "explain/tests/explain_fixture.h"
#include "base/korvex.h"
#include "base/pages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace korvex::explaintest;
namespace fs = std::filesystem;

// Tests the mapping from class names to help texts, then the classes page itself, against a class
// registry kept in a temporary directory. The page tests point KORVEX_CONFIG_DIR at a new
// directory, change the registry where needed, open the page and drive it with the messages a
// user's clicks would cause. Results are read back from the container rows, the status line, the
// MLE, the log file and the message boxes. Registry changes that the page should list must come
// before it is opened, and a message box watcher before the command that raises the box.
TEST(ClassTexts, EveryShellClassHasItsTextAndNoOtherDoes)
{
    const struct {
        const char *name;
        ULONG help;
    } cases[] = {
        {"WPFolder", 411},   {"WPFOLDER", 411},    {"wpfolder", 411}, {"WPObject", 523},
        {"WPAbstract", 501}, {"WPWinConfig", 448}, {"WPClock", 400},  {"XWPFolder", 0},
        {"WPFolderX", 0},    {"WPFold", 0},        {"", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ClassHelpId(c.name), c.help) << c.name;
}

// The registry's first classes all have a text, and the text names them.
TEST(ClassTexts, TheSeededClassesAndTheirTextsAgree)
{
    char tmpl[] = "/tmp/korvex-classes-XXXXXX";
    ASSERT_TRUE(mkdtemp(tmpl));
    // A new, empty directory makes the enumeration below return the initial classes and not those
    // of an earlier run.
    setenv("KORVEX_CONFIG_DIR", tmpl, 1);
    ULONG cb = 0;
    // The first call has no buffer and only yields the size needed; the second fills the buffer.
    // The records are linked through pNext and read in place, so buf must outlive the loop.
    ASSERT_TRUE(WinEnumObjectClasses(nullptr, &cb));
    std::vector<unsigned char> buf(cb);
    ASSERT_TRUE(WinEnumObjectClasses(reinterpret_cast<POBJCLASS>(buf.data()), &cb));
    size_t n = 0;
    for (auto *p = reinterpret_cast<POBJCLASS>(buf.data()); p; p = p->pNext, ++n) {
        const ULONG id = ClassHelpId(p->pszClassName);
        ASSERT_NE(id, 0u) << p->pszClassName;
        PVOID text = nullptr;
        ASSERT_EQ(DosGetResource(NULLHANDLE, RT_HELPTEXT, id, &text), NO_ERROR);
        std::string upper = p->pszClassName;
        // The cast keeps toupper within its allowed range, since a negative char would be
        // undefined there.
        for (char &ch : upper)
            ch = char(std::toupper(static_cast<unsigned char>(ch)));
        // The CR LF is compared too, so the name must be the whole first line and not just its
        // beginning.
        EXPECT_EQ(std::string(static_cast<const char *>(text), upper.size() + 2), upper + "\r\n");
        DosFreeResource(text);
    }
    // The same number as the class texts: 47 ids from 400 to 448, plus 501 and 523.
    EXPECT_EQ(n, 49u);
    unsetenv("KORVEX_CONFIG_DIR");
    fs::remove_all(tmpl);
}

class ClassesPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        korvex::pagetest::startPm();
        char tmpl[] = "/tmp/korvex-classes-XXXXXX";
        ASSERT_TRUE(mkdtemp(tmpl));
        config = tmpl;
        setenv("KORVEX_CONFIG_DIR", config.c_str(), 1);
    }
    void TearDown() override
    {
        if (page)
            WinDestroyWindow(page);
        // Only after the page is destroyed, so the window never lives on with a different registry
        // directory.
        unsetenv("KORVEX_CONFIG_DIR");
        std::error_code ec;
        fs::remove_all(config, ec);
    }

    void open()
    {
        page = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, wpPage10_2, NULLHANDLE, 10200, nullptr);
        ASSERT_NE(page, 0u);
        WinSetWindowPos(page, HWND_TOP, 0, 0, 700, 500, SWP_SIZE | SWP_MOVE | SWP_SHOW);
        pump();
    }
    HWND cnr()
    {
        return WinWindowFromID(page, ID_CNR_PAGE10_2);
    }
    HWND mle()
    {
        return WinWindowFromID(page, ID_MLE_PAGE10_2);
    }
    std::string status()
    {
        return windowText(WinWindowFromID(page, ID_STATUS_PAGE10_2));
    }
    std::vector<std::string> rows()
    {
        return rowsOf<WPSRECORD>(cnr(), {&WPSRECORD::pszClassName, &WPSRECORD::pszModName});
    }
    void command(USHORT id)
    {
        // Sent and not posted: the call returns when the page has handled the command, message
        // boxes included, so tests can check the result on the next line.
        WinSendMsg(page, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_PUSHBUTTON, 0));
    }

    std::string config;
    HWND page = 0;
};

TEST_F(ClassesPage, ListsTheRegisteredClassesWithTheirCount)
{
    open();
    const std::vector<std::string> r = rows();
    ASSERT_EQ(r.size(), 49u);
    EXPECT_NE(std::find(r.begin(), r.end(), "WPFolder|PMWP"), r.end());
    EXPECT_EQ(status(), "Registered Classes : 49");
    // Refresh twice: the same list, never doubled
    command(ID_REFRESH_PAGE10_2);
    command(ID_REFRESH_PAGE10_2);
    EXPECT_EQ(rows(), r);
    EXPECT_EQ(status(), "Registered Classes : 49");
    // the MLE got the page's font
    FATTRS fat = {};
    WinSendMsg(mle(), MLM_QUERYFONT, MPFROMP(&fat), nullptr);
    EXPECT_STREQ(fat.szFacename, "System Monospaced");
}

TEST_F(ClassesPage, ADoubleClickShowsTheClassTextOrNothing)
{
    // Registered before the page opens so that it is listed. It is a class without a help text.
    ASSERT_TRUE(WinRegisterObjectClass("XWPFolder", "XFLDR"));
    open();
    PVOID rec = selectRow<WPSRECORD>(cnr(), &WPSRECORD::pszClassName, "WPFolder");
    ASSERT_TRUE(rec);
    enterOn(page, ID_CNR_PAGE10_2, rec);
    EXPECT_EQ(mleText(mle()).substr(0, 10), "WPFOLDER\r\n");
    enterOn(page, ID_CNR_PAGE10_2, rec);  // twice: shown once
    EXPECT_EQ(mleText(mle()).find("WPFOLDER\r\n", 1), std::string::npos);
    rec = selectRow<WPSRECORD>(cnr(), &WPSRECORD::pszClassName, "XWPFolder");
    ASSERT_TRUE(rec);
    enterOn(page, ID_CNR_PAGE10_2, rec);
    // WPFolder's text was showing until now, so the empty MLE proves that a class without a text
    // clears the old one.
    EXPECT_EQ(mleText(mle()), "");
}

TEST_F(ClassesPage, DeregisterAsksAndRemovesOnlyThatClass)
{
    open();
    const std::vector<std::string> before = rows();
    // Runs a thread that answers the box while the command below waits for it; without it the
    // command would not return.
    MessageBoxes boxes({"Classes"}, MBID_CANCEL);
    ASSERT_TRUE(selectRow<WPSRECORD>(cnr(), &WPSRECORD::pszClassName, "WPClock"));
    command(ID_DEREGISTER_PAGE10_2);
    EXPECT_EQ(rows(), before);  // cancelled
    // The same watcher now confirms, and it goes on collecting, so seen() later holds both boxes
    // in order.
    boxes.answerWith(MBID_OK);
    ASSERT_TRUE(selectRow<WPSRECORD>(cnr(), &WPSRECORD::pszClassName, "WPClock"));
    command(ID_DEREGISTER_PAGE10_2);
    // The expected list is the old one less a single row, which also checks that the order of the
    // others is unchanged.
    std::vector<std::string> want = before;
    want.erase(std::find(want.begin(), want.end(), "WPClock|PMWP"));
    EXPECT_EQ(rows(), want);
    EXPECT_EQ(status(), "Registered Classes : 48");
    const auto seen = boxes.seen();
    // One confirmation for the cancelled attempt and one for the confirmed attempt; a successful
    // removal raises no further box.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0],
              std::make_pair(std::string("Classes"), std::string("Deregister Class WPClock ??")));
    // gone from the registry too
    ULONG cb = 0;
    WinEnumObjectClasses(nullptr, &cb);
    std::vector<unsigned char> buf(cb);
    WinEnumObjectClasses(reinterpret_cast<POBJCLASS>(buf.data()), &cb);
    for (auto *p = reinterpret_cast<POBJCLASS>(buf.data()); p; p = p->pNext)
        EXPECT_STRNE(p->pszClassName, "WPClock");
}

TEST_F(ClassesPage, ARefusedDeregistrationSaysSoAndKeepsTheRow)
{
    open();
    ASSERT_TRUE(selectRow<WPSRECORD>(cnr(), &WPSRECORD::pszClassName, "WPShredder"));
    // Removed behind the page's back, so the row is still shown and selected but the page's own
    // attempt will fail.
    ASSERT_TRUE(WinDeregisterObjectClass("WPShredder"));  // gone meanwhile
    MessageBoxes boxes({"Classes"}, MBID_OK);
    command(ID_DEREGISTER_PAGE10_2);
    const auto seen = boxes.seen();
    // The confirmation first, then the failure message, both answered with OK.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].second, "Deregistration of class WPShredder failed : RC=0 ");
    // Still counts the row of the class that is already gone, because a failed attempt leaves the
    // list alone.
    EXPECT_EQ(rows().size(), 49u);  // not refilled
}

TEST_F(ClassesPage, LogWritesTheClassesInItemOrder)
{
    korvex::pagetest::ScratchDir dir;
    open();
    command(ID_LOG_PAGE10_2);
    const std::vector<std::string> lines = korvex::pagetest::ScratchDir::lines("KorvEx.log");
    // Three heading lines, one blank line and a line for each of the 49 classes.
    ASSERT_EQ(lines.size(), 3u + 1u + 49u);
    EXPECT_EQ(lines[0], std::string(90, '='));
    EXPECT_EQ(lines[1], "WPS");
    EXPECT_EQ(lines[2], "Classname \t\t Module Name");
    EXPECT_EQ(lines[3], "");
    const std::string first = rows()[0];
    const std::string name = first.substr(0, first.find('|'));
    // The name is padded to 25 characters, so WPClock would get 18 blanks. After one separating
    // blank, the module name with its 71 blanks fills 75.
    EXPECT_EQ(lines[4], name + std::string(25 - name.size(), ' ') + " PMWP" + std::string(71, ' '));
}

TEST_F(ClassesPage, ARegistryThatCannotBeReadGivesAMessageAndNoRows)
{
    // A directory under the registry file's name makes reading it fail; it must be there before
    // the page opens.
    fs::create_directory(fs::path(config) / "classes.ini");
    MessageBoxes boxes({"Error"}, MBID_ENTER);  // a box without a title is called so
    open();
    EXPECT_TRUE(rows().empty());
    EXPECT_EQ(status(), "Registered Classes : 0");
    const auto seen = boxes.seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].second, "WinEnumObjectClasses failed!");
}

}  // namespace

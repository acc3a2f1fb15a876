// The explanation pages in the running program: the CONFIG.SYS of a mapped
// boot drive listed and explained, the explanation scrolled to its end by
// keys and wheel, a boot drive without the file; the Workplace Shell classes
// listed, explained, one deregistered and still gone after a restart; both
// pages with the keyboard alone.
#include "e2e_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace korvex::e2e {
namespace {

namespace fs = std::filesystem;

const std::string kStart = "expect-window \"KorvEX 1.31\" 20000";
constexpr uint32_t kHilite = 0x808080;  // SYSCLR_HILITEBACKGROUND: a selected row

// A boot drive E: in the scratch root, with the fixture's CONFIG.SYS or none.
std::string bootDrive(const Scratch& s, bool withConfigSys) {
    const fs::path dir = fs::path(s.root()) / "os2boot";
    fs::create_directories(dir);
    if (withConfigSys)
        fs::copy_file(fs::path(KORVEX_E2E_DATA) / "os2boot" / "CONFIG.SYS", dir / "CONFIG.SYS",
                      fs::copy_options::overwrite_existing);
    return "KORVEX_DRIVES=E: " + dir.string() + ";boot E:";
}

Program withEnv(const std::string& env) {
    Program p;
    p.env.push_back(env);
    return p;
}

// Where the rows of a container lie: row 0 selected (Home), found by its
// colour in a screenshot of the desktop.
struct RowGeometry {
    long x = 0;   // a point inside the rows, desktop coordinates
    long y0 = 0;  // centre of row 0
    long height = 0;
    long rowY(int i) const { return y0 - i * height; }
};

RowGeometry rowGeometry(const Scratch& s, const std::string& env, const std::string& tab,
                        unsigned cnrId) {
    const std::string png = s.root() + "/rows.png";
    RunResult r = drive(
        s,
        {kStart, "wait-idle", "click-text \"" + tab + "\"", "wait-idle",
         "click-id " + std::to_string(cnrId), "key Home", "wait-idle", "tree", "screenshot " + png},
        withEnv(env));
    RowGeometry g;
    EXPECT_EQ(r.status, 0) << r.output;
    const auto cnr = findById(parseTree(r.reply("tree")), cnrId);
    Image im;
    if (cnr.empty() || !readPng(png, im)) {
        ADD_FAILURE() << "no container " << cnrId << " or no screenshot";
        return g;
    }
    g.x = cnr[0].xLeft + 6;
    // inside the container's border, which is grey too
    const int top = im.height - int(cnr[0].yTop) + 2, bottom = im.height - int(cnr[0].yBottom) - 2;
    int first = -1, last = -1;
    for (int y = top; y < bottom; ++y) {
        if (im.at(int(g.x), y) == kHilite) {
            if (first < 0) first = y;
            last = y;
        } else if (first >= 0) {
            break;
        }
    }
    EXPECT_GE(first, 0) << "no selected row in the screenshot";
    g.height = last - first + 1;
    g.y0 = im.height - 1 - (first + last) / 2;
    return g;
}

std::string dblclick(long x, long y) {
    return "dblclick " + std::to_string(x) + " " + std::to_string(y);
}

// "lines=68 top=62 ..." of an mle reply: the value of one field.
long field(const std::string& state, const std::string& name) {
    const size_t at = state.find(name + "=");
    return at == std::string::npos ? -1 : std::atol(state.c_str() + at + name.size() + 1);
}

TEST(ConfigSysPageE2E, RowsExplanationsAndTheTextScrolledToItsEnd) {
    Scratch s;
    const std::string env = bootDrive(s, true);
    const RowGeometry g = rowGeometry(s, env, "CONFIG.S~YS", 50001);
    ASSERT_GT(g.height, 8);

    RunResult r = drive(
        s,
        {kStart, "wait-idle", "click-text \"CONFIG.S~YS\"", "wait-idle", "rows 50001", "text 50005",
         // the third row, SET USER_INI: text 28
         dblclick(g.x, g.rowY(2)), "wait-idle", "mle 50002",
         // into the text: to its end by keys, back by the wheel (over the text of
         // the centred frame), to the end by it
         "click-id 50002", "key Ctrl+End", "wait-idle", "mle 50002",
         "screenshot " + s.root() + "/end.png", "wheel 459 364 40", "wait-idle", "mle 50002",
         "wheel 459 364 -40", "wait-idle", "mle 50002",
         // the last row, a CALL line: no text, the MLE emptied
         "click-id 50001", "key End", "key Enter", "wait-idle", "mle 50002"},
        withEnv(env));
    ASSERT_RUN_OK(r);

    const std::vector<std::string> rows = r.reply("rows");
    ASSERT_EQ(rows.size(), 61u);
    EXPECT_EQ(rows[0], "1\tIFS\t\t=\tC:\\OS2\\HPFS.IFS /CACHE:2048 /CRECL:64 /AUTOCHECK:CD");
    EXPECT_EQ(rows[2], "3\tSET\tUSER_INI\t=\tC:\\OS2\\OS2.INI");
    EXPECT_EQ(rows[34], "35\tREM\t\t\t SET DELDIR=C:\\DELETE,512;");
    EXPECT_EQ(rows[40], "41\tREM\t\t\t");
    EXPECT_EQ(rows[60], "61\tCALL\t\t=\tC:\\OS2\\CMD.EXE /Q /C C:\\STARTUP.CMD");
    EXPECT_EQ(r.reply("text 50005"),
              std::vector<std::string>{"\"double click on an entry to explain\""});

    const auto shown = r.reply("mle", 0);
    ASSERT_GE(shown.size(), 3u);
    EXPECT_EQ(shown[1], "SET USER_INI=C:\\OS2\\OS2.INI");
    EXPECT_NE(shown[0].find("font=\"System Monospaced\" 8x16"), std::string::npos) << shown[0];
    EXPECT_EQ(field(shown[0], "top"), 0);

    const auto atEnd = r.reply("mle", 1);
    ASSERT_FALSE(atEnd.empty());
    EXPECT_GT(field(atEnd[0], "last"), 0);
    EXPECT_EQ(field(atEnd[0], "top"), field(atEnd[0], "last"));  // scrolled to its end
    EXPECT_EQ(field(atEnd[0], "focus"), 1);
    EXPECT_EQ(field(r.reply("mle", 2)[0], "top"), 0);
    EXPECT_EQ(field(r.reply("mle", 3)[0], "top"), field(atEnd[0], "last"));

    const auto emptied = r.reply("mle", 4);
    ASSERT_EQ(emptied.size(), 2u);  // the state and one empty line
    EXPECT_EQ(emptied[1], "");
    EXPECT_EQ(field(emptied[0], "lines"), 1);
}

TEST(ConfigSysPageE2E, ABootDriveWithoutConfigSysSaysSo) {
    Scratch s;
    RunResult r = drive(s,
                        {kStart, "wait-idle", "click-text \"CONFIG.S~YS\"",
                         "expect-window \"Config.sys not found !\" 10000", "key Enter", "wait-idle",
                         "rows 50001", "text 50005"},
                        withEnv(bootDrive(s, false)));
    ASSERT_RUN_OK(r);
    EXPECT_TRUE(r.reply("rows").empty());
    EXPECT_EQ(r.reply("text 50005"),
              std::vector<std::string>{"\"double click on an entry to explain\""});
}

TEST(ConfigSysPageE2E, TheKeyboardAloneListsExplainsAndCopies) {
    Scratch s;
    RunResult r = drive(
        s, {kStart,      "wait-idle", "key Tab",      "key Alt+y",  "key Tab",         "wait-idle",
            "tree",      "key Home",  "key Down",     "key Enter",  "wait-idle",       "key Tab",
            "wait-idle", "tree",      "key Ctrl+End", "key Ctrl+/", "key Ctrl+Insert", "wait-idle",
            "mle 50002", "clipboard"},
        withEnv(bootDrive(s, true)));
    ASSERT_RUN_OK(r);
    auto focused = [](const std::vector<Window>& tree) {
        for (const Window& w : tree)
            if (w.focus) return w.id;
        return 0u;
    };
    EXPECT_EQ(focused(parseTree(r.reply("tree", 0))), 50001u)
        << "Alt+Y turns to the page, Tab goes into its list";
    EXPECT_EQ(focused(parseTree(r.reply("tree", 1))), 50002u) << "Tab reaches the explanation";
    const auto mle = r.reply("mle");
    ASSERT_GE(mle.size(), 2u);
    EXPECT_EQ(mle[1], "PROTSHELL=C:\\OS2\\PMSHELL.EXE");
    EXPECT_EQ(field(mle[0], "top"), field(mle[0], "last"));
    const auto clip = r.reply("clipboard");
    ASSERT_EQ(clip.size(), 1u);
    // quoted: the text's first line with its CR LF
    EXPECT_EQ(clip[0].rfind("\"PROTSHELL=C:\\\\OS2\\\\PMSHELL.EXE\\r\\n", 0), 0u)
        << clip[0].substr(0, 60);
}

TEST(WpsPageE2E, ListsExplainsAndDeregistersForGood) {
    Scratch s;
    const RowGeometry g = rowGeometry(s, "KORVEX_DRIVES=", "~WPS", 10201);
    ASSERT_GT(g.height, 8);

    RunResult r =
        drive(s, {kStart, "wait-idle", "click-text ~WPS", "wait-idle", "rows 10201", "text 10204",
                  dblclick(g.x, g.rowY(0)), "wait-idle", "mle 10210", "click-text Deregister",
                  "expect-window \"Deregister Class WPAbstract ??\" 10000", "key Enter",
                  "wait-idle", "rows 10201", "text 10204"});
    ASSERT_RUN_OK(r);
    const std::vector<std::string> rows = r.reply("rows", 0);
    ASSERT_EQ(rows.size(), 49u);
    EXPECT_EQ(rows[0], "WPAbstract\tPMWP");
    EXPECT_NE(std::find(rows.begin(), rows.end(), "WPFolder\tPMWP"), rows.end());
    EXPECT_EQ(r.reply("text 10204", 0), std::vector<std::string>{"\"Registered Classes : 49\""});
    const auto mle = r.reply("mle");
    ASSERT_GE(mle.size(), 2u);
    EXPECT_EQ(mle[1], "WPABSTRACT");

    std::vector<std::string> want(rows.begin() + 1, rows.end());
    EXPECT_EQ(r.reply("rows", 1), want);
    EXPECT_EQ(r.reply("text 10204", 1), std::vector<std::string>{"\"Registered Classes : 48\""});

    // after a restart the class is still gone
    RunResult again = drive(s, {kStart, "wait-idle", "click-text ~WPS", "wait-idle", "rows 10201"});
    ASSERT_RUN_OK(again);
    EXPECT_EQ(again.reply("rows"), want);
}

TEST(WpsPageE2E, TheKeyboardAloneExplainsAndCancelsADeregistration) {
    Scratch s;
    RunResult r = drive(s, {kStart,
                            "wait-idle",
                            "key Tab",
                            "key Alt+w",
                            "key Tab",
                            "wait-idle",
                            "key End",
                            "key Enter",
                            "wait-idle",
                            "mle 10210",
                            "key Tab",
                            "key Tab",
                            "key Tab",
                            "wait-idle",
                            "tree",
                            "key Space",
                            "expect-window \"Deregister Class WPWinConfig ??\" 10000",
                            "key Esc",
                            "wait-idle",
                            "text 10204"});
    ASSERT_RUN_OK(r);
    const auto mle = r.reply("mle");
    ASSERT_GE(mle.size(), 2u);
    EXPECT_EQ(mle[1], "WPWINCONFIG");
    const auto tree = parseTree(r.reply("tree"));
    const auto button = findById(tree, 10203);
    ASSERT_FALSE(button.empty());
    EXPECT_TRUE(button[0].focus) << "list, explanation, Log, then Deregister";
    EXPECT_EQ(r.reply("text 10204"), std::vector<std::string>{"\"Registered Classes : 49\""});
}

}  // namespace
}  // namespace korvex::e2e

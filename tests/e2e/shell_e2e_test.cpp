// The whole program under the automation driver: start-up, logs, settings,
// notebook and the About page.
#include "e2e_support.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <cstring>
#include <filesystem>
#include <sstream>

namespace korvex::e2e {
namespace {

namespace fs = std::filesystem;

// Used both to wait for the window and, compared whole, to find the frame in a tree, so it must
// match the program's title exactly.
const char* const kTitle = "KorvEX 1.31";

std::string header90() { return std::string(90, '='); }

// Lines of a text file.
std::vector<std::string> linesOf(const std::string& text) {
    // A final newline adds no empty line: "a\nb\n" gives two lines, which the line counts below
    // depend on.
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string l;
    while (std::getline(in, l)) out.push_back(l);
    return out;
}

// The main frame: the shown top-level window with the program's title.
int countOf(const std::string& text, const std::string& part) {
    int n = 0;
    // Moves on by one character, so overlapping matches count too: "aa" occurs twice in "aaa".
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

const Window* mainFrame(const std::vector<Window>& tree) {
    // The pointer refers into the caller's vector and is good only while that vector lives
    // unchanged. Without a match the result is null, which the callers assert against.
    for (const Window& w : tree)
        if (w.depth == 0 && w.text == kTitle && w.visible) return &w;
    return nullptr;
}
// A pointer into a temporary tree would dangle.
const Window* mainFrame(std::vector<Window>&&) = delete;

TEST(Startup, HeaderIsAppendedOnEveryStart) {
    Scratch s;
    writeFile(s.file("KorvEx.log"), "kept from before\n");
    for (int i = 0; i < 2; ++i) {
        RunResult r =
            drive(s, {"expect-window \"" + std::string(kTitle) + "\" 20000", "wait-idle"});
        ASSERT_RUN_OK(r);
    }
    auto lines = linesOf(readFile(s.file("KorvEx.log")));
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], "kept from before");
    for (int block = 0; block < 2; ++block) {
        EXPECT_EQ(lines[1 + 3 * block], header90());
        EXPECT_EQ(lines[2 + 3 * block], "KorvEX Log File");
        // rfind with position 0 tries the start of the string only, so this is a "starts with"
        // test; the rest of the line is not checked.
        EXPECT_EQ(lines[3 + 3 * block].rfind("created : ", 0), 0u) << lines[3 + 3 * block];
    }
}

// Every error log the program writes starts with its mark line. An earlier
// one is deleted at the start, with or without the switch; a file of that
// name that is not recognisably the program's stays as it was, the user is
// told once, and that run writes no error log.
TEST(Startup, OnlyTheProgramsOwnErrorLogIsDeletedAtTheStart) {
    const std::string mark = "KorvEX error log\n";
    const std::string told = "error.log in the current directory was not written by KorvEX";
    struct Case {
        const char* name;
        std::string before;  // the file's bytes
        bool link;           // error.log a link to a file of those bytes
        // True when the program should take the file for its own: it deletes it and says nothing.
        // False when it should leave the file and tell the user.
        bool own;
    };
    // The last case has the same bytes as the first and differs only in being a link, so it shows
    // that the right contents alone are not enough.
    const Case cases[] = {
        {"the program's own", mark + "old failure RC(1)\n", false, true},
        {"a user's own file", "old failure\n", false, false},
        {"the mark on a later line", "notes\n" + mark, false, false},
        {"the mark without its line end", "KorvEX error log", false, false},
        {"an empty file", "", false, false},
        {"a link to a file the program wrote", mark + "old failure RC(1)\n", true, false},
    };
    for (const Case& c : cases) {
        // Both settings of the switch run for every case, since the start deletes or keeps the
        // file in either one; each run has its own scratch directory.
        for (bool errSwitch : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (errSwitch ? " with /ERR" : ""));
            Scratch s;
            const std::string file = s.file("error.log");
            const std::string elsewhere = s.root() + "/kept.log";
            if (c.link) {
                writeFile(elsewhere, c.before);
                fs::create_symlink(elsewhere, file);
            } else {
                writeFile(file, c.before);
            }
            Program p;
            p.binary = KORVEX_ERRPROBE_BIN;  // writes an error line at every start with /ERR
            if (errSwitch) p.args = {"/ERR"};
            RunResult r =
                drive(s, {"expect-window \"" + std::string(kTitle) + "\" 20000", "wait-idle"}, p);
            ASSERT_RUN_OK(r);
            // Counted rather than searched for, so that a message shown twice fails as well.
            EXPECT_EQ(countOf(r.output, told), c.own ? 0 : 1) << r.output;
            if (!c.own) {
                // Both the link and the bytes behind it must survive: deleting the link, replacing
                // it with a file or writing through it would each fail here.
                EXPECT_EQ(fs::is_symlink(file), c.link);
                EXPECT_EQ(readFile(c.link ? elsewhere : file), c.before);
            } else if (!errSwitch) {
                // symlink_status looks at the name itself, so even a dangling link left behind
                // would count as existing.
                EXPECT_FALSE(fs::exists(fs::symlink_status(file)));
            } else {
                const std::string log = readFile(file);
                // The failure of this run must follow the mark directly. That shows the old
                // contents were dropped rather than appended to.
                EXPECT_EQ(log.rfind(mark + "LoadAndAssociate WinLoadDlg RC(", 0), 0u) << log;
                EXPECT_EQ(log.find("old failure"), std::string::npos) << log;
            }
        }
    }
}

TEST(Startup, SlashErrInAnyCaseAsFirstArgumentEnablesTheErrorLog) {
    struct {
        std::vector<std::string> args;
        bool enabled;
    } cases[] = {{{"/err"}, true}, {{"/Err"}, true},       {{"/ERR", "more"}, true},
                 {{}, false},      {{"x", "/ERR"}, false}, {{"/ERRX"}, false}};
    for (const auto& c : cases) {
        std::string name;
        for (const auto& a : c.args) name += a + " ";
        SCOPED_TRACE(name);
        Scratch s;
        Program p;
        p.binary = KORVEX_ERRPROBE_BIN;
        p.args = c.args;
        RunResult r =
            drive(s, {"expect-window \"" + std::string(kTitle) + "\" 20000", "wait-idle"}, p);
        ASSERT_RUN_OK(r);
        std::string log = readFile(s.file("error.log"));
        if (c.enabled) {
            EXPECT_EQ(log.rfind("KorvEX error log\nLoadAndAssociate WinLoadDlg RC(", 0), 0u) << log;
            EXPECT_EQ(log.back(), '\n');
        } else {
            EXPECT_FALSE(fs::exists(s.file("error.log"))) << log;
        }
    }
}

TEST(Startup, FirstStartPlacesTheFrameAtTheDefault) {
    Scratch s;
    RunResult r =
        drive(s, {"expect-window \"" + std::string(kTitle) + "\" 20000", "wait-idle", "tree"});
    ASSERT_RUN_OK(r);
    auto tree = parseTree(r.reply("tree"));
    const Window* f = mainFrame(tree);
    ASSERT_NE(f, nullptr) << r.output;
    // 333 x 200 dialog units, 2 pixels each, in the middle of the 1024 x 768 desktop
    EXPECT_EQ(f->xLeft, 179);
    // The width is 333 * 2 = 666 and the height 200 * 2 = 400, so the centred frame starts at
    // (1024 - 666) / 2 = 179 and (768 - 400) / 2 = 184. The vertical distance is measured from the
    // bottom of the desktop.
    EXPECT_EQ(f->yBottom, 184);
    EXPECT_EQ(f->xRight - f->xLeft, 666);
    EXPECT_EQ(f->yTop - f->yBottom, 400);

    // closing saved that place and the regular priority
    std::string rec = getSettings(s);
    ASSERT_EQ(rec.size(), 540u);
    // The record begins with five 32-bit integers in the machine's byte order: left, bottom,
    // width, height and priority. The third and fourth are sizes, not the right and top edges.
    // memcpy avoids reading them through a misaligned pointer.
    int32_t v[5];
    std::memcpy(v, rec.data(), sizeof v);
    EXPECT_EQ(v[0], 179);
    EXPECT_EQ(v[1], 184);
    EXPECT_EQ(v[2], 666);
    EXPECT_EQ(v[3], 400);
    EXPECT_EQ(v[4], 2);
}

TEST(Startup, StoredRecordPlacesTheFrameAndKeepsReservedBytes) {
    Scratch s;
    std::string rec(540, '\0');
    // Each value differs from the default, priority 3 instead of 2 included, so falling back to
    // the defaults cannot pass unnoticed.
    int32_t v[5] = {100, 60, 700, 500, 3};
    std::memcpy(rec.data(), v, sizeof v);
    // The bytes after the five integers get a pattern in which neighbours differ, starting with
    // 143 at index 20. Zeroed, shifted or cut bytes would therefore show up in the comparison
    // after the run.
    for (size_t i = 20; i < 540; ++i) rec[i] = char((i * 7 + 3) & 0xFF);
    ASSERT_TRUE(putSettings(s, rec));

    RunResult r =
        drive(s, {"expect-window \"" + std::string(kTitle) + "\" 20000", "wait-idle", "tree"});
    ASSERT_RUN_OK(r);
    auto tree = parseTree(r.reply("tree"));
    const Window* f = mainFrame(tree);
    ASSERT_NE(f, nullptr) << r.output;
    EXPECT_EQ(f->xLeft, 100);
    EXPECT_EQ(f->yBottom, 60);
    EXPECT_EQ(f->xRight - f->xLeft, 700);
    EXPECT_EQ(f->yTop - f->yBottom, 500);

    std::string after = getSettings(s);
    ASSERT_EQ(after.size(), 540u);
    EXPECT_EQ(after.substr(0, 20), rec.substr(0, 20));  // same place, priority 3
    EXPECT_EQ(after.substr(20), rec.substr(20));
}

TEST(Startup, RecordOfAnotherSizeIsNotUsed) {
    // 16 bytes hold a complete position and size, and 539 and 541 miss the full record by one byte
    // on either side, so nothing but the exact size may be accepted.
    for (size_t size : {16u, 539u, 541u}) {
        SCOPED_TRACE(size);
        Scratch s;
        std::string rec(size, '\0');
        // A place unlike the default, which would show in the frame if the record were used after
        // all.
        int32_t v[4] = {300, 200, 100, 100};
        std::memcpy(rec.data(), v, sizeof v);
        ASSERT_TRUE(putSettings(s, rec));
        RunResult r =
            drive(s, {"expect-window \"" + std::string(kTitle) + "\" 20000", "wait-idle", "tree"});
        ASSERT_RUN_OK(r);
        auto tree = parseTree(r.reply("tree"));
        const Window* f = mainFrame(tree);
        ASSERT_NE(f, nullptr) << r.output;
        EXPECT_EQ(f->xLeft, 179);
        EXPECT_EQ(f->yBottom, 184);
        EXPECT_EQ(f->xRight - f->xLeft, 666);
        std::string after = getSettings(s);
        // Closing replaces the unusable record with one of full size. The priority is its fifth
        // integer, at offset 4 * 4 = 16, and is back at the default 2.
        ASSERT_EQ(after.size(), 540u);
        int32_t prio;
        std::memcpy(&prio, after.data() + 16, 4);
        EXPECT_EQ(prio, 2);
    }
}

TEST(Startup, ReportLogThatCannotBeOpenedShowsABoxAndGoesOn) {
    Scratch s;
    fs::create_directory(s.file("KorvEx.log"));  // fopen of a directory fails, also for root
    std::vector<std::string> cmds;
    // Each header line fails on its own and opens its own box, so three have to be closed before
    // the main window can appear.
    for (int i = 0; i < 3; ++i) {  // the three header lines
        cmds.push_back("expect-window \"Could not open KorvEx.log\" 20000");
        cmds.push_back("click-text OK");
    }
    cmds.push_back("expect-window \"" + std::string(kTitle) + "\" 20000");
    cmds.push_back("wait-idle");
    RunResult r = drive(s, cmds);
    ASSERT_RUN_OK(r);
}

// A closing signal while a box shows at the start, before the main window
// is made, ends the program at once, as the signal does by default: there
// is nothing to save yet, and closing the box would only show the next.
TEST(Startup, AClosingSignalWhileABoxShowsAtTheStartEndsTheProgram) {
    const struct {
        const char* name;
        int number;
    } signals[] = {{"TERM", SIGTERM}, {"INT", SIGINT}, {"HUP", SIGHUP}};
    for (const auto& sig : signals) {
        SCOPED_TRACE(sig.name);
        Scratch s;
        fs::create_directory(s.file("KorvEx.log"));  // every header line shows a box
        RunResult r = drive(s, {"expect-window \"Could not open KorvEx.log\" 20000",
                                std::string("signal ") + sig.name});
        // The driver does not report success when the signal ends the program, so ASSERT_RUN_OK
        // has no place here; the messages are checked instead.
        EXPECT_NE(r.status, 0);
        EXPECT_EQ(countOf(r.output, "did not end"), 0) << r.output;
        // The space after the number keeps signal 1 from matching the start of "signal 15".
        EXPECT_EQ(countOf(r.output, "was killed by signal " + std::to_string(sig.number) + " "), 1)
            << r.output;
        // No profile file was written, unlike in the Shutdown test below, where the frame already
        // exists when the signal comes.
        EXPECT_FALSE(fs::exists(s.config() + "/user.ini"));
    }
}

// In page order and with the "~" that marks the shortcut letter, because the tab texts are
// compared unaltered. The two Drive Info entries differ only in that letter.
const std::vector<std::string> kTabs = {
    "KorvEX",      "~Settings",   "~Modules",       "~References",  "Semaph~ores",  "Sh~ared mem",
    "Proc~esses",  "~Threads",    "~Hardware",      "~PM",          "~Devcaps",     "~WPS",
    "Dri~ve Info", "Driv~e Info", "~Diskbench",     "Diskbench ~1", "Diskbench ~2", "Diskbench ~3",
    "~CPU bench",  "~FPU bench",  "~Graphic bench", "~Mem bench",   "Dive benc~h",  "Monito~r",
    "CONFIG.S~YS", "About"};

// Tab texts of the notebook, in page order (the tree lists them front to back).
std::vector<std::string> tabTexts(const std::vector<Window>& tree) {
    // Inserting at the front turns the tree's front-to-back order into page order.
    std::vector<std::string> tabs;
    for (const Window& w : tree)
        if (w.className == "#40.part" && (w.id == 32513 || w.id == 32514))
            tabs.insert(tabs.begin(), w.text);
    return tabs;
}

TEST(Notebook, TabsOfBothPrograms) {
    for (bool nod : {false, true}) {
        SCOPED_TRACE(nod ? "korvex_nod" : "korvex");
        Scratch s;
        Program p;
        p.nod = nod;
        RunResult r = drive(
            s, {"expect-window \"" + std::string(kTitle) + "\" 20000", "wait-idle", "tree"}, p);
        ASSERT_RUN_OK(r);
        std::vector<std::string> expected = kTabs;
        // Index 22, counted from 0, is "Dive benc~h"; the nod program has every other tab. An
        // entry added before it in kTabs shifts this index.
        if (nod) expected.erase(expected.begin() + 22);
        EXPECT_EQ(tabTexts(parseTree(r.reply("tree"))), expected);
    }
}

TEST(Notebook, TurningToAPageTwiceLoadsItsDialogOnce) {
    Scratch s;
    // The first tree is taken before About is first shown, the second after it was left and shown
    // again.
    RunResult r = drive(s, {"expect-window \"" + std::string(kTitle) + "\" 20000", "wait-idle",
                            "tree", "click-text About", "wait-idle", "click-text KorvEX",
                            "wait-idle", "click-text About", "wait-idle", "tree"});
    ASSERT_RUN_OK(r);
    auto before = parseTree(r.reply("tree", 0));
    EXPECT_EQ(findById(before, 900, false).size(), 1u);
    EXPECT_EQ(findById(before, 60000, false).size(), 0u)
        << "the About page is not loaded before it is shown";
    auto after = parseTree(r.reply("tree", 1));
    EXPECT_EQ(findById(after, 900, false).size(), 1u);
    // One window after two visits shows that the second reused the dialog. Page 900 is still found
    // with false but no longer with true, so leaving a page hides it without destroying it.
    EXPECT_EQ(findById(after, 60000, false).size(), 1u);
    EXPECT_EQ(findById(after, 60000, true).size(), 1u) << "the About page is on top";
    EXPECT_EQ(findById(after, 900, true).size(), 0u);
}

// The radio buttons' glyphs (the left end of each button) in a
// screenshot of the About page: the checked one differs from the other two.
std::vector<std::vector<uint32_t>> radioGlyphs(const RunResult& r, const std::string& shot) {
    std::vector<std::vector<uint32_t>> out;
    auto tree = parseTree(r.reply("tree"));
    Image img;
    // An unreadable picture, or a button not found exactly once, gives an empty list, which
    // checkedIndex turns into -1.
    if (!readPng(shot, img)) return out;
    for (unsigned id : {60004u, 60005u, 60006u}) {
        auto w = findById(tree, id);
        if (w.size() != 1) return {};
        // the glyph, short of where the text begins
        long side = (w[0].yTop - w[0].yBottom) * 3 / 4;
        std::vector<uint32_t> px;
        // Window coordinates count up from the bottom and image rows down from the top, so y = 0
        // is read from row img.height - 1.
        for (long y = w[0].yBottom; y < w[0].yTop; ++y)
            for (long x = w[0].xLeft; x < w[0].xLeft + side; ++x)
                px.push_back(img.at(int(x), img.height - 1 - int(y)));
        out.push_back(px);
    }
    return out;
}

// Index of the glyph unlike the two others, or -1.
int checkedIndex(const std::vector<std::vector<uint32_t>>& g) {
    // Needs no knowledge of what a checked button looks like: two glyphs must be identical and the
    // third different. If all three are alike or all differ, no case applies and the result is -1.
    if (g.size() != 3) return -1;
    if (g[1] == g[2] && g[0] != g[1]) return 0;
    if (g[0] == g[2] && g[1] != g[0]) return 1;
    if (g[0] == g[1] && g[2] != g[0]) return 2;
    return -1;
}

TEST(AboutPage, PriorityChoiceSurvivesARestart) {
    Scratch s;
    std::string shot1 = s.root() + "/about1.png", shot2 = s.root() + "/about2.png";
    // The tree and the screenshot come before the click on 60004, so the picture shows the default
    // choice and the record shows the new one.
    RunResult first = drive(
        s, {"expect-window \"" + std::string(kTitle) + "\" 20000", "wait-idle", "click-text About",
            "wait-idle", "tree", "screenshot " + shot1, "click-id 60004", "wait-idle"});
    ASSERT_RUN_OK(first);
    EXPECT_EQ(checkedIndex(radioGlyphs(first, shot1)), 1) << "regular is the default";
    std::string rec = getSettings(s);
    ASSERT_EQ(rec.size(), 540u);
    // Byte 16 is the low byte of the priority on a little-endian machine, enough for values this
    // small.
    EXPECT_EQ(rec[16], 1) << "idle was saved";

    RunResult second = drive(s, {"expect-window \"" + std::string(kTitle) + "\" 20000", "wait-idle",
                                 "click-text About", "wait-idle", "tree", "screenshot " + shot2});
    ASSERT_RUN_OK(second);
    EXPECT_EQ(checkedIndex(radioGlyphs(second, shot2)), 0) << "idle is checked after the restart";
    // The second run changed nothing, so its closing must write the same priority back.
    EXPECT_EQ(getSettings(s)[16], 1);
}

// The frame's place after the commands, from the last tree of the run.
const Window* frameAfter(const RunResult& r, int nthTree, std::vector<Window>& keep) {
    // keep holds the tree the returned pointer refers to, so the caller has to keep it as long as
    // the pointer. nthTree counts the "tree" replies from 0.
    keep = parseTree(r.reply("tree", nthTree));
    return mainFrame(keep);
}

TEST(TitleBar, DragWithAnyButtonMovesTheFrame) {
    // the default frame is at (179, 184) 666 x 400; its title bar is near the top
    for (const char* button : {"left", "right", "middle"}) {
        SCOPED_TRACE(button);
        Scratch s;
        RunResult r =
            drive(s, {"expect-window \"" + std::string(kTitle) + "\" 20000", "wait-idle",
                      std::string("drag 500 570 600 620 ") + button, "wait-idle", "tree"});
        ASSERT_RUN_OK(r);
        std::vector<Window> tree;
        const Window* f = frameAfter(r, 0, tree);
        ASSERT_NE(f, nullptr);
        // The frame moves by the pointer's path: 600 - 500 = 100 to the right gives 179 + 100 =
        // 279, and 620 - 570 = 50 upwards gives 184 + 50 = 234. The size stays as it was.
        EXPECT_EQ(f->xLeft, 279);
        EXPECT_EQ(f->yBottom, 234);
        EXPECT_EQ(f->xRight - f->xLeft, 666);
    }
}

TEST(TitleBar, ClickWithoutMovementOrDragWhenMaximizedDoesNotMove) {
    Scratch s;
    // Three trees: after a plain right click, after the double click that should maximize, and
    // after a drag of the maximized frame.
    RunResult r =
        drive(s, {"expect-window \"" + std::string(kTitle) + "\" 20000", "wait-idle",
                  "click 500 570 right", "wait-idle", "tree", "dblclick 500 570", "wait-idle",
                  "tree", "drag 300 750 400 700 right", "wait-idle", "tree"});
    ASSERT_RUN_OK(r);
    // One vector per tree, because reusing one would leave the earlier frame pointers dangling.
    std::vector<Window> t0, t1, t2;
    const Window* clicked = frameAfter(r, 0, t0);
    ASSERT_NE(clicked, nullptr);
    EXPECT_EQ(clicked->xLeft, 179);
    EXPECT_EQ(clicked->yBottom, 184);
    const Window* maxed = frameAfter(r, 1, t1);
    ASSERT_NE(maxed, nullptr);
    // A frame no wider than the default 666 was not maximized, so the drag would prove nothing and
    // the test is skipped instead of failed.
    if (maxed->xRight - maxed->xLeft <= 666)
        GTEST_SKIP() << "a double click on the title bar did not maximize";
    const Window* dragged = frameAfter(r, 2, t2);
    ASSERT_NE(dragged, nullptr);
    EXPECT_EQ(dragged->xLeft, maxed->xLeft);
    EXPECT_EQ(dragged->yBottom, maxed->yBottom);
}

TEST(Shutdown, InterruptClosesTheFrameAndSavesTheSettings) {
    for (const char* sig : {"INT", "TERM", "HUP"}) {
        SCOPED_TRACE(sig);
        Scratch s;
        RunResult r = drive(s, {"expect-window \"" + std::string(kTitle) + "\" 20000", "wait-idle",
                                std::string("signal ") + sig});
        // With the frame up, a signal has to lead to an orderly end that the driver reports as
        // success, unlike during a box at the start.
        ASSERT_RUN_OK(r);
        // The scratch profile was new, so a full record can only come from this run's closing.
        EXPECT_EQ(getSettings(s).size(), 540u);
    }
}

}  // namespace
}  // namespace korvex::e2e

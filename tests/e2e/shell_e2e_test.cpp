// The whole program under the automation driver: start-up, logs, settings,
// notebook and the About page.
#include "e2e_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <sstream>

namespace korvex::e2e {
namespace {

namespace fs = std::filesystem;

const char* const kTitle = "KorvEX 1.31";

std::string header90() { return std::string(90, '='); }

// Lines of a text file.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string l;
    while (std::getline(in, l)) out.push_back(l);
    return out;
}

// The main frame: the shown top-level window with the program's title.
const Window* mainFrame(const std::vector<Window>& tree) {
    for (const Window& w : tree)
        if (w.depth == 0 && w.text == kTitle && w.visible) return &w;
    return nullptr;
}

#define ASSERT_RUN_OK(run) ASSERT_EQ((run).status, 0) << (run).output

TEST(Startup, HeaderIsAppendedOnEveryStart) {
    Scratch s;
    writeFile(s.file("KorvEx.log"), "kept from before\n");
    for (int i = 0; i < 2; ++i) {
        RunResult r = drive(s, {"expect-window \"" + std::string(kTitle) + "\" 20000", "wait-idle"});
        ASSERT_RUN_OK(r);
    }
    auto lines = linesOf(readFile(s.file("KorvEx.log")));
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], "kept from before");
    for (int block = 0; block < 2; ++block) {
        EXPECT_EQ(lines[1 + 3 * block], header90());
        EXPECT_EQ(lines[2 + 3 * block], "KorvEX Log File");
        EXPECT_EQ(lines[3 + 3 * block].rfind("created : ", 0), 0u) << lines[3 + 3 * block];
    }
}

TEST(Startup, ErrorLogIsDeletedWithOrWithoutTheSwitch) {
    for (const char* arg : {"", "/ERR"}) {
        SCOPED_TRACE(arg);
        Scratch s;
        writeFile(s.file("error.log"), "old failure\n");
        Program p;
        if (*arg) p.args = {arg};
        RunResult r = drive(s, {"expect-window \"" + std::string(kTitle) + "\" 20000", "wait-idle"}, p);
        ASSERT_RUN_OK(r);
        std::string log = readFile(s.file("error.log"));
        EXPECT_EQ(log.find("old failure"), std::string::npos);
        if (!*arg) {
            EXPECT_FALSE(fs::exists(s.file("error.log")));
        }
    }
}

TEST(Startup, FirstStartPlacesTheFrameAtTheDefault) {
    Scratch s;
    RunResult r = drive(s, {"expect-window \"" + std::string(kTitle) + "\" 20000", "wait-idle", "tree"});
    ASSERT_RUN_OK(r);
    auto tree = parseTree(r.reply("tree"));
    const Window* f = mainFrame(tree);
    ASSERT_NE(f, nullptr) << r.output;
    // (10, 10) and 333 x 200 dialog units, 2 pixels each
    EXPECT_EQ(f->xLeft, 20);
    EXPECT_EQ(f->yBottom, 20);
    EXPECT_EQ(f->xRight - f->xLeft, 666);
    EXPECT_EQ(f->yTop - f->yBottom, 400);

    // closing saved that place and the regular priority
    std::string rec = getSettings(s);
    ASSERT_EQ(rec.size(), 540u);
    int32_t v[5];
    std::memcpy(v, rec.data(), sizeof v);
    EXPECT_EQ(v[0], 20);
    EXPECT_EQ(v[1], 20);
    EXPECT_EQ(v[2], 666);
    EXPECT_EQ(v[3], 400);
    EXPECT_EQ(v[4], 2);
}

TEST(Startup, StoredRecordPlacesTheFrameAndKeepsReservedBytes) {
    Scratch s;
    std::string rec(540, '\0');
    int32_t v[5] = {100, 60, 700, 500, 3};
    std::memcpy(rec.data(), v, sizeof v);
    for (size_t i = 20; i < 540; ++i) rec[i] = char((i * 7 + 3) & 0xFF);
    ASSERT_TRUE(putSettings(s, rec));

    RunResult r = drive(s, {"expect-window \"" + std::string(kTitle) + "\" 20000", "wait-idle", "tree"});
    ASSERT_RUN_OK(r);
    const Window* f = mainFrame(parseTree(r.reply("tree")));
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

TEST(Startup, ReportLogThatCannotBeOpenedShowsABoxAndGoesOn) {
    Scratch s;
    fs::create_directory(s.file("KorvEx.log"));  // fopen of a directory fails, also for root
    std::vector<std::string> cmds;
    for (int i = 0; i < 3; ++i) {  // the three header lines
        cmds.push_back("expect-window \"Could not open report.log\" 20000");
        cmds.push_back("click-text OK");
    }
    cmds.push_back("expect-window \"" + std::string(kTitle) + "\" 20000");
    cmds.push_back("wait-idle");
    RunResult r = drive(s, cmds);
    ASSERT_RUN_OK(r);
}

TEST(Shutdown, InterruptClosesTheFrameAndSavesTheSettings) {
    for (const char* sig : {"INT", "TERM"}) {
        SCOPED_TRACE(sig);
        Scratch s;
        RunResult r = drive(s, {"expect-window \"" + std::string(kTitle) + "\" 20000", "wait-idle",
                          std::string("signal ") + sig});
        ASSERT_RUN_OK(r);
        EXPECT_EQ(getSettings(s).size(), 540u);
    }
}

}  // namespace
}  // namespace korvex::e2e

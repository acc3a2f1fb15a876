// What the program keeps across a close: the settings record when it
// cannot be saved, the window's place after a close while minimized or
// maximized, and the report log when an append fails.
#include "e2e_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace korvex::e2e {
namespace {

namespace fs = std::filesystem;

const std::string kTitle = "KorvEX 1.31";
const std::string kStarted = "expect-window \"" + kTitle + "\" 20000";

int countOf(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// The main frame in the n-th tree of the run.
bool frameIn(const RunResult& r, int nth, Window& out) {
    for (const Window& w : parseTree(r.reply("tree", nth)))
        if (w.depth == 0 && w.text == kTitle && w.visible) {
            out = w;
            return true;
        }
    return false;
}

struct Record {
    int32_t x = 0, y = 0, cx = 0, cy = 0;
    uint32_t priority = 0;
    unsigned char maximized = 0;  // offset 20
};

Record recordOf(const std::string& bytes) {
    Record r;
    if (bytes.size() != 540) return r;
    std::memcpy(&r.x, bytes.data(), 4);
    std::memcpy(&r.y, bytes.data() + 4, 4);
    std::memcpy(&r.cx, bytes.data() + 8, 4);
    std::memcpy(&r.cy, bytes.data() + 12, 4);
    std::memcpy(&r.priority, bytes.data() + 16, 4);
    r.maximized = static_cast<unsigned char>(bytes[20]);
    return r;
}

// The default place: 333 x 200 dialog units of 2 pixels in the middle of
// the 1024 x 768 desktop.
void expectDefaultPlace(const Window& f) {
    EXPECT_EQ(f.xLeft, (1024 - 666) / 2);
    EXPECT_EQ(f.yBottom, (768 - 400) / 2);
    EXPECT_EQ(f.xRight - f.xLeft, 666);
    EXPECT_EQ(f.yTop - f.yBottom, 400);
}

void expectDefaultRecord(const Record& r, unsigned char maximized) {
    EXPECT_EQ(r.x, (1024 - 666) / 2);
    EXPECT_EQ(r.y, (768 - 400) / 2);
    EXPECT_EQ(r.cx, 666);
    EXPECT_EQ(r.cy, 400);
    EXPECT_EQ(r.priority, 2u);
    EXPECT_EQ(r.maximized, maximized);
}

// Settings that cannot be saved are told once on the terminal, and the
// program still ends normally.
TEST(Settings, ASaveThatFailsIsToldOnceAndTheProgramEndsNormally) {
    struct Case {
        const char* name;
        bool profileIsADirectory;  // else the configuration directory lies below a file
    };
    for (const Case& c :
         {Case{"user.ini is a directory", true}, Case{"no configuration directory", false}}) {
        SCOPED_TRACE(c.name);
        Scratch s;
        Program p;
        std::string profile = s.config() + "/user.ini";
        if (c.profileIsADirectory) {
            fs::create_directory(profile);
        } else {
            writeFile(s.root() + "/plain", "a file, not a directory\n");
            p.env = {"KORVEX_CONFIG_DIR=" + s.root() + "/plain/korvex"};
            profile = s.root() + "/plain/korvex/user.ini";
        }
        RunResult r = drive(s, {kStarted, "wait-idle", "close"}, p);
        EXPECT_EQ(r.status, 0) << r.output;
        EXPECT_EQ(countOf(r.output, "settings could not be saved"), 1) << r.output;
        EXPECT_NE(r.output.find("saved to " + profile), std::string::npos) << r.output;
        if (c.profileIsADirectory) {
            EXPECT_TRUE(fs::is_directory(profile));
        }
    }
}

// Closed while maximized, the next start shows the window maximized, and
// restoring it gives the normal place back. Closed while minimized, the next
// start shows the normal window.
TEST(Settings, RestartAfterACloseWhileMaximizedOrMinimized) {
    Scratch s;
    RunResult maxed = drive(s, {kStarted, "wait-idle", "key Alt+F10", "wait-idle", "tree"});
    ASSERT_EQ(maxed.status, 0) << maxed.output;
    Window f;
    ASSERT_TRUE(frameIn(maxed, 0, f)) << maxed.output;
    ASSERT_GT(f.xRight - f.xLeft, 1024) << "Alt+F10 maximizes";
    expectDefaultRecord(recordOf(getSettings(s)), 1);

    RunResult again = drive(s, {kStarted, "wait-idle", "tree", "key Alt+F5", "wait-idle", "tree"});
    ASSERT_EQ(again.status, 0) << again.output;
    Window before, after;
    ASSERT_TRUE(frameIn(again, 0, before)) << again.output;
    EXPECT_EQ(before.xRight - before.xLeft, f.xRight - f.xLeft) << "maximized again";
    EXPECT_EQ(before.yTop - before.yBottom, f.yTop - f.yBottom);
    ASSERT_TRUE(frameIn(again, 1, after)) << again.output;
    expectDefaultPlace(after);
    expectDefaultRecord(recordOf(getSettings(s)), 0);

    RunResult minimized = drive(s, {kStarted, "wait-idle", "key Alt+F9", "wait-idle", "tree"});
    ASSERT_EQ(minimized.status, 0) << minimized.output;
    Window icon;
    ASSERT_TRUE(frameIn(minimized, 0, icon)) << minimized.output;
    ASSERT_LT(icon.xRight - icon.xLeft, 666) << "Alt+F9 minimizes";
    expectDefaultRecord(recordOf(getSettings(s)), 0);

    RunResult normal = drive(s, {kStarted, "wait-idle", "tree"});
    ASSERT_EQ(normal.status, 0) << normal.output;
    Window shown;
    ASSERT_TRUE(frameIn(normal, 0, shown)) << normal.output;
    expectDefaultPlace(shown);
}

// An append that fails (a full disk) is told once, in a box, and what the
// log held before stays whole.
TEST(Logs, AFailedAppendIsToldOnceAndLosesNothing) {
    const std::string box = "Could not write to KorvEx.log";
    const std::vector<std::string> commands = {"expect-window \"" + box + "\" 20000",
                                               "click-text OK",
                                               kStarted,
                                               "wait-idle",
                                               "click-text Settings",
                                               "wait-idle",
                                               "click-id 1002",
                                               "wait-idle",
                                               "tree"};
    struct Case {
        const char* name;
        bool fullDevice;  // else a file-size limit at the log's present size
    };
    for (const Case& c :
         {Case{"a link to /dev/full", true}, Case{"no room beyond the present size", false}}) {
        SCOPED_TRACE(c.name);
        Scratch s;
        const std::string log = s.file("KorvEx.log");
        std::string before;
        RunResult r;
        if (c.fullDevice) {
            fs::create_symlink("/dev/full", log);
            r = drive(s, commands);
        } else {
            for (int i = 0; i < 64; ++i) before += std::string(63, char('a' + i % 26)) + "\n";
            writeFile(log, before);  // 4096 bytes: the limit below
            std::vector<std::string> argv = {"/bin/bash", "-c",
                                             "trap '' XFSZ; ulimit -f 4; exec \"$@\"", "bash"};
            for (const std::string& a : driveArgv(s, commands)) argv.push_back(a);
            r = runProcess(argv);
        }
        EXPECT_EQ(r.status, 0) << r.output;
        EXPECT_EQ(countOf(r.output, "> click-text OK"), 1);
        for (const Window& w : parseTree(r.reply("tree")))
            EXPECT_NE(w.text, box) << "told a second time";
        if (c.fullDevice) {
            EXPECT_TRUE(fs::is_symlink(log));
        } else {
            EXPECT_EQ(readFile(log), before);
        }
    }
}

// A disk with a few bytes left: a header line that does not fit whole is
// not written at all, so the log keeps exactly what it held. The room runs
// out at a file-size limit, and on a small file system of its own.
TEST(Logs, ALineThatDoesNotFitWholeLeavesTheLogAsItWas) {
    const std::string box = "Could not write to KorvEx.log";
    const std::vector<std::string> commands = {"expect-window \"" + box + "\" 20000",
                                               "click-text OK", kStarted, "wait-idle", "tree"};
    // 10 bytes left: less than any of the header's three lines
    struct Case {
        const char* name;
        bool fileSystem;  // else a file-size limit
        size_t size;
    };
    std::string skipped;
    for (const Case& c : {Case{"a file-size limit of 4096 bytes", false, 4086},
                          Case{"a file system of 8192 bytes", true, 8182}}) {
        SCOPED_TRACE(c.name);
        Scratch s;
        std::string before;
        while (before.size() < c.size)
            before += std::string(63, char('a' + before.size() % 26)) + "\n";
        before.resize(c.size - 1);
        before += "\n";
        const std::string log = s.file("KorvEx.log");
        std::vector<std::string> argv;
        std::string after = log;
        if (c.fileSystem) {
            // a mount namespace of its own, as root or in a user namespace
            const std::string mount = "mount -t tmpfs -o size=8k tmpfs \"$1\"";
            if (runProcess({"/usr/bin/unshare", "-rm", "/bin/sh", "-c", mount, "sh", s.work()})
                    .status != 0) {
                skipped = "no mount namespace with a tmpfs of its own here";
                continue;
            }
            const std::string kept = s.root() + "/before.log";
            after = s.root() + "/after.log";
            writeFile(kept, before);
            argv = {"/usr/bin/unshare",
                    "-rm",
                    "/bin/bash",
                    "-c",
                    mount +
                        " && cp \"$2\" \"$1/KorvEx.log\" || exit 97; w=$1 a=$3; shift 3; "
                        "\"$@\"; rc=$?; cp \"$w/KorvEx.log\" \"$a\"; exit $rc",
                    "bash",
                    s.work(),
                    kept,
                    after};
        } else {
            writeFile(log, before);
            argv = {"/bin/bash", "-c", "trap '' XFSZ; ulimit -f 4; exec \"$@\"", "bash"};
        }
        for (const std::string& a : driveArgv(s, commands)) argv.push_back(a);
        RunResult r = runProcess(argv);
        EXPECT_EQ(r.status, 0) << r.output;
        EXPECT_EQ(countOf(r.output, "> click-text OK"), 1);
        for (const Window& w : parseTree(r.reply("tree")))
            EXPECT_NE(w.text, box) << "told a second time";
        EXPECT_EQ(readFile(after), before);
    }
    if (!skipped.empty()) GTEST_SKIP() << skipped;
}

}  // namespace
}  // namespace korvex::e2e

// The FPU bench page in the running program: Calc on a fresh page runs
// nothing, "Whetstones" adds its two rows, and Log writes them.
// (The five-test run: tests/e2e/fpu_all.txt is its driver script, for
// running by hand.)
#include "e2e_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

namespace korvex::e2e {
namespace {

const char* const kTitle = "KorvEX 1.31";

TEST(FpuPageE2E, FreshPageWithNothingCheckedAddsNoRow) {
    Scratch s;
    RunResult r = drive(s, {"expect-window \"" + std::string(kTitle) + "\" 20000", "wait-idle",
                            "click-text \"~FPU bench\"", "wait-idle", "click-text Calc",
                            "wait-idle", "wait-workers", "expect-text 14004 \"\"",
                            "click-text Log", "wait-idle"});
    ASSERT_RUN_OK(r);
    std::vector<std::string> lines = logLines(s);
    long at = blockAfter(lines, "fpu benchmark");
    ASSERT_GE(at, 0) << readFile(s.file("KorvEx.log"));
    // the header and its empty line, and no row
    ASSERT_EQ(lines.size(), size_t(at) + 2) << readFile(s.file("KorvEx.log"));
    EXPECT_EQ(lines[at], "mode \t\t\t value \t\t\t comment");
    EXPECT_EQ(lines[at + 1], "");
}

TEST(FpuPageE2E, WhetstonesAddsBothPrecisionsAndLogsThem) {
    Scratch s;
    RunResult r = drive(
        s, {"expect-window \"" + std::string(kTitle) + "\" 20000", "wait-idle",
            "click-text \"~FPU bench\"", "wait-idle", "click-text Whetstones", "click-text Calc",
            "expect-rows 14001 2 120000", "wait-workers 120000", "wait-idle", "click-text Log", "wait-idle"});
    ASSERT_RUN_OK(r);
    std::vector<std::string> lines = logLines(s);
    long at = blockAfter(lines, "fpu benchmark");
    ASSERT_GE(at, 0) << readFile(s.file("KorvEx.log"));
    ASSERT_EQ(lines.size(), size_t(at) + 4) << readFile(s.file("KorvEx.log"));
    const char* const names[] = {"Whetstone single precision", "Whetstones double precision"};
    for (int i = 0; i < 2; i++) {
        const std::string& row = lines[at + 2 + i];
        SCOPED_TRACE(row);
        // "%-20s %10s %30s": the names are longer than 20, so the value follows
        // the name and a blank, right-aligned in 10; the comment in 30
        std::string name = names[i];
        ASSERT_EQ(row.size(), name.size() + 1 + 10 + 1 + 30);
        EXPECT_EQ(row.substr(0, name.size() + 1), name + " ");
        std::string value = row.substr(name.size() + 1, 10);
        EXPECT_EQ(row.substr(name.size() + 12), std::string(20, ' ') + "KWhets/sec");
        size_t first = value.find_first_not_of(' ');
        ASSERT_NE(first, std::string::npos);
        EXPECT_EQ(value.substr(first).find_first_not_of("0123456789"), std::string::npos);
        EXPECT_GT(std::atoll(value.c_str()), 0);
    }
}

}  // namespace
}  // namespace korvex::e2e

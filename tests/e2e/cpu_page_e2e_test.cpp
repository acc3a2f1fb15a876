// The Settings and CPU bench pages in the running program: the Settings
// page's Log block, and a Sieve run on the CPU page with its Log line.
// (The four-test run lasts about 21 s at full length: tests/e2e/cpu_all.txt
// is its driver script, for running by hand.)
#include "e2e_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace korvex::e2e {
namespace {

const char* const kTitle = "KorvEX 1.31";

TEST(SettingsPageE2E, LogWritesTheTwentyTwoRows) {
    Scratch s;
    RunResult r =
        drive(s, {"expect-window \"" + std::string(kTitle) + "\" 20000", "wait-idle",
                  "click-text \"~Settings\"", "wait-idle", "click-text Log", "wait-idle"});
    ASSERT_RUN_OK(r);
    std::vector<std::string> lines = logLines(s);
    long at = blockAfter(lines, "System");
    ASSERT_GE(at, 0) << readFile(s.file("KorvEx.log"));
    ASSERT_EQ(lines.size(), size_t(at) + 2 + 22);
    EXPECT_EQ(lines[at], "Topic \t\t\t\t\t\t\t\t\t\t Value");
    EXPECT_EQ(lines[at + 1], "");
    for (long i = at + 2; i < long(lines.size()); i++) EXPECT_EQ(lines[i].size(), 91u) << lines[i];
    EXPECT_EQ(lines[at + 2].substr(0, 36), "Max length, in bytes, of a path name");
    EXPECT_EQ(lines[at + 6].substr(0, 10), "Boot Drive");
    EXPECT_EQ(lines[at + 6].substr(89), "C:");
}

TEST(CpuPageE2E, SieveAddsOneRowWithARealFigure) {
    Scratch s;
    RunResult r =
        drive(s, {"expect-window \"" + std::string(kTitle) + "\" 20000", "wait-idle",
                  "click-text \"~CPU bench\"", "wait-idle", "click-text Sieve", "click-text Calc",
                  "expect-rows 13001 1 60000", "wait-workers 60000", "wait-idle", "click-text Log", "wait-idle"});
    ASSERT_RUN_OK(r);
    std::vector<std::string> lines = logLines(s);
    long at = blockAfter(lines, "CPU benchmark");
    ASSERT_GE(at, 0) << readFile(s.file("KorvEx.log"));
    ASSERT_EQ(lines.size(), size_t(at) + 3) << readFile(s.file("KorvEx.log"));
    EXPECT_EQ(lines[at], "mode \t\t\t value \t\t\t comment");
    const std::string& row = lines[at + 2];
    // "%-20s %10s %30s": name, value, comment
    ASSERT_GE(row.size(), 62u) << row;
    EXPECT_EQ(row.substr(0, 21), "Sieve                ");
    EXPECT_EQ(row.substr(row.size() - 31), std::string(27, ' ') + "MIPS");
    double mips = std::atof(row.substr(21, row.size() - 52).c_str());
    EXPECT_GT(mips, 1.0) << row;
}

}  // namespace
}  // namespace korvex::e2e

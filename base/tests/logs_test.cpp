// The report and error logs in a scratch working directory.
#include "base/korvex.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The logs are looked up by bare file name, so each test moves the whole process into a new
// directory and begins with neither log present.
class Logs : public ::testing::Test {
protected:
    void SetUp() override
    {
        char templ[] = "/tmp/korvex-logs-XXXXXX";
        ASSERT_NE(mkdtemp(templ), nullptr);
        dir = templ;
        char cwd[PATH_MAX];
        ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
        old = cwd;
        ASSERT_EQ(chdir(dir.c_str()), 0);
        saved = bErrorOut;
    }
    void TearDown() override
    {
        bErrorOut = saved;
        // Going back comes before the removal: a process left in a deleted directory would make
        // getcwd fail in the next SetUp.
        EXPECT_EQ(chdir(old.c_str()), 0);
        fs::remove_all(dir);
    }
    // Reads in binary so that the comparison is byte for byte; a file that does not exist gives an
    // empty string.
    static std::string read(const char *name)
    {
        std::ifstream in(name, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    std::string dir, old;
    BOOL saved = FALSE;
};

TEST_F(Logs, ErrorLogOnlyWithTheSwitch)
{
    bErrorOut = FALSE;
    err("not written");
    EXPECT_FALSE(fs::exists("error.log"));

    bErrorOut = TRUE;
    err("first");
    err("second RC(1F)");
    // The title stands once, above the first message; the second call only appends.
    EXPECT_EQ(read("error.log"), "KorvEX error log\nfirst\nsecond RC(1F)\n");
}

TEST_F(Logs, ReportAppendsLineByLine)
{
    {
        // The temporary stream closes at the end of this statement, so the old line is in the file
        // before report runs.
        std::ofstream("KorvEx.log") << "older\n";
    }
    report("one");
    report("");
    report("two\tcolumns");
    EXPECT_EQ(read("KorvEx.log"), "older\none\n\ntwo\tcolumns\n");
}

TEST_F(Logs, TextWithPercentIsNotAFormat)
{
    bErrorOut = TRUE;
    // Taken as a format, %s and %n would use arguments that nobody passed.
    report("50% %s %n");
    err("%x%x%x");
    EXPECT_EQ(read("KorvEx.log"), "50% %s %n\n");
    EXPECT_EQ(read("error.log"), "KorvEX error log\n%x%x%x\n");
}

TEST_F(Logs, HeaderIsThreeLines)
{
    WriteLogHeader();
    WriteLogHeader();
    std::string text = read("KorvEx.log");
    std::istringstream in(text);
    std::string line;
    for (int block = 0; block < 2; block++) {
        ASSERT_TRUE(std::getline(in, line));
        EXPECT_EQ(line, std::string(90, '='));
        ASSERT_TRUE(std::getline(in, line));
        EXPECT_EQ(line, "KorvEX Log File");
        ASSERT_TRUE(std::getline(in, line));
        int d, m, y, h, mi;
        char tail;
        // A result of 5 means five numbers with nothing after them; a trailing character would
        // fill tail and give 6.
        EXPECT_EQ(
            std::sscanf(line.c_str(), "created : %d.%d.%d  -  %d.%d%c", &d, &m, &y, &h, &mi, &tail),
            5)
            << line;
        // Rules out a two-digit year and a count from 1900.
        EXPECT_GE(y, 2000);
        EXPECT_TRUE(d >= 1 && d <= 31 && m >= 1 && m <= 12 && h >= 0 && h < 24 && mi >= 0 &&
                    mi < 60);
        // no zero padding: the line is exactly what the numbers give
        char expect[64];
        std::snprintf(expect, sizeof(expect), "created : %d.%d.%d  -  %d.%d", d, m, y, h, mi);
        EXPECT_EQ(line, expect);
    }
    EXPECT_FALSE(std::getline(in, line));
}

}  // namespace

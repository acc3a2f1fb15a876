// The PM, Devcaps and Hardware pages in the running program: the PM and
// Devcaps Log blocks in their formats, on two desktop sizes; the Hardware
// page's three runs of the resource report in the error log with the switch
// and nothing without it; a copy of the report program in the current
// directory or the PATH never runs, and without the program beside korvex the
// runs are empty.
#include "e2e_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

namespace korvex::e2e {
namespace {

namespace fs = std::filesystem;

const char* const kTitle = "KorvEX 1.31";
const std::string kRule(92, '-');

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string l;
    while (std::getline(in, l)) out.push_back(l);
    return out;
}

std::vector<std::string> start() {
    return {"expect-window \"" + std::string(kTitle) + "\" 20000", "wait-idle"};
}

std::vector<std::string> pressLog(const std::string& tab) {
    return {"click-text \"" + tab + "\"", "wait-idle", "click-text Log", "wait-idle"};
}

std::vector<std::string> script(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The value of a "%-75s %10s" PM line, or of a "%-35s %10s   %-75s" Devcaps line.
std::string pmValue(const std::vector<std::string>& log, long at, const std::string& label) {
    for (long i = at; i < long(log.size()); i++)
        if (log[i].compare(0, label.size(), label) == 0 && log[i].size() == 86)
            return log[i].substr(76, 10).substr(log[i].substr(76, 10).find_first_not_of(' '));
    return "(no row)";
}

std::string capValue(const std::vector<std::string>& log, long at, const std::string& name) {
    for (long i = at; i < long(log.size()); i++)
        if (log[i].compare(0, name.size(), name) == 0 && log[i][name.size()] == ' ' &&
            log[i].size() >= 46) {
            std::string v = log[i].substr(36, 10);
            return v.substr(v.find_first_not_of(' '));
        }
    return "(no row)";
}

TEST(PmPagesE2E, PmAndDevcapsLogsFollowTheDesktop) {
    struct Size {
        const char* setting;
        const char *width, *height;
    };
    for (Size size : {Size{"1024x768", "1024", "768"}, Size{"800x600", "800", "600"}}) {
        SCOPED_TRACE(size.setting);
        Scratch s;
        Program p;
        p.env = {std::string("KORVEX_DESKTOP=") + size.setting};
        RunResult r = drive(
            s,
            script(
                {start(), pressLog("~PM"), {"rows 10001"}, pressLog("~Devcaps"), {"rows 10101"}}),
            p);
        ASSERT_RUN_OK(r);
        std::vector<std::string> log = lines(readFile(s.file("KorvEx.log")));
        const std::vector<std::string> pmRows = r.reply("rows", 0), capRows = r.reply("rows", 1);

        long pm = blockAfter(log, "PM");
        ASSERT_GE(pm, 0) << readFile(s.file("KorvEx.log"));
        EXPECT_EQ(log[pm], "Topic \t\t\t\t\t\t\t\t\t Value");
        EXPECT_EQ(log[pm + 1], "");
        for (long i = pm + 2; i < pm + 2 + 83; i++)
            EXPECT_EQ(log[i].size(), 86u) << log[i];  // "%-75s %10s"
        EXPECT_EQ(log[pm + 2], "1 indicates that pointing device buttons are swapped" +
                                   std::string(23, ' ') + " " + std::string(9, ' ') + "0");
        EXPECT_EQ(log[pm + 2 + 82].substr(0, 13), "SV_CSYSVALUES");
        EXPECT_EQ(log[pm + 2 + 83], std::string(90, '='));  // the Devcaps block follows at once
        // the container shows what the Log wrote: label and value
        ASSERT_EQ(pmRows.size(), 83u);
        for (size_t i = 0; i < pmRows.size(); i++) {
            const size_t tab = pmRows[i].find('\t');
            ASSERT_NE(tab, std::string::npos) << pmRows[i];
            const std::string label = pmRows[i].substr(0, tab), value = pmRows[i].substr(tab + 1);
            EXPECT_EQ(log[pm + 2 + long(i)], label + std::string(75 - label.size(), ' ') + " " +
                                                 std::string(10 - value.size(), ' ') + value);
        }
        EXPECT_EQ(pmValue(log, pm, "Width of the screen"), size.width);
        EXPECT_EQ(pmValue(log, pm, "Height of the screen"), size.height);
        EXPECT_EQ(pmValue(log, pm, "Pointing device doubleclick time in milliseconds"), "500");
        EXPECT_EQ(pmValue(log, pm, "Height of the caption"), "20");

        long dc = blockAfter(log, "Devcaps");
        ASSERT_GE(dc, 0);
        EXPECT_EQ(log[dc], "Name \t\t\t\t\t Value Comment");
        EXPECT_EQ(log[dc + 1], "");
        ASSERT_EQ(log.size(), size_t(dc + 2 + 77));
        EXPECT_EQ(log[dc + 2], "CAPS_FAMILY" + std::string(24, ' ') + " " + std::string(9, ' ') +
                                   "5   Device type" + std::string(64, ' '));
        EXPECT_EQ(log[dc + 2 + 4].substr(0, 11), "CAPS_HEIGHT");
        EXPECT_EQ(log[dc + 2 + 5].substr(0, 10), "CAPS_WIDTH");
        EXPECT_EQ(log[dc + 2 + 76], "CAPS_DEVICE_POLYSET_POINTS" + std::string(10, ' ') +
                                        std::string(9, ' ') + "0" + "   " + std::string(75, ' '));
        ASSERT_EQ(capRows.size(), 77u);
        for (size_t i = 0; i < capRows.size(); i++) {
            const size_t t1 = capRows[i].find('\t'), t2 = capRows[i].find('\t', t1 + 1);
            ASSERT_NE(t2, std::string::npos) << capRows[i];
            const std::string name = capRows[i].substr(0, t1),
                              value = capRows[i].substr(t1 + 1, t2 - t1 - 1),
                              comment = capRows[i].substr(t2 + 1);
            EXPECT_EQ(log[dc + 2 + long(i)],
                      name + std::string(name.size() < 35 ? 35 - name.size() : 0, ' ') + " " +
                          std::string(10 - value.size(), ' ') + value + "   " + comment +
                          std::string(comment.size() < 75 ? 75 - comment.size() : 0, ' '));
        }
        EXPECT_EQ(capValue(log, dc, "CAPS_WIDTH"), size.width);
        EXPECT_EQ(capValue(log, dc, "CAPS_HEIGHT"), size.height);
        EXPECT_EQ(capValue(log, dc, "CAPS_HORIZONTAL_RESOLUTION"), "3780");  // headless: 96 dpi
        EXPECT_EQ(capValue(log, dc, "CAPS_COLORS"), "16777216");
        EXPECT_EQ(capValue(log, dc, "+---CAPS_FM_XOR"), "1");
        EXPECT_EQ(capValue(log, dc, "+---CAPS_RASTER_FLOOD_FILL"), "0");
    }
}

// The report program's output for a listing, run directly.
std::string toolOutput(const std::string& listing) {
    RunResult r = runProcess({KORVEX_RMVIEW_BIN, listing});
    EXPECT_EQ(r.status, 0) << r.output;
    return r.output;
}

// The error log's blocks after each line of 92 '-'.
std::vector<std::string> runs(const std::string& log) {
    std::vector<std::string> out;
    for (size_t at = log.find(kRule + "\n"); at != std::string::npos;) {
        size_t from = at + kRule.size() + 1;
        size_t next = log.find(kRule + "\n", from);
        out.push_back(
            log.substr(from, next == std::string::npos ? std::string::npos : next - from));
        at = next;
    }
    return out;
}

// An interrupt line without its count, which moves between runs.
std::string withoutCount(const std::string& line) {
    return line.size() > 23 ? line.substr(0, 9) + line.substr(23) : line;
}

// Fakes of the report program in a directory: each would leave a mark.
void plantFakes(const std::string& dir, const std::string& mark) {
    for (const char* name : {"korvex-rmview", "RMVIEW.EXE", "RMVIEW", "rmview.exe", "rmview"}) {
        const std::string path = dir + "/" + name;
        writeFile(path, "#!/bin/sh\necho FAKE REPORT\ntouch " + mark + "\n");
        chmod(path.c_str(), 0755);
    }
}

TEST(HardwarePageE2E, LogWithTheSwitchWritesTheThreeRuns) {
    Scratch s;
    const std::string mark = s.root() + "/fake-ran";
    plantFakes(s.work(), mark);
    Program p;
    p.args = {"/ERR"};
    p.env = {"PATH=" + s.work() + ":/usr/bin:/bin"};
    RunResult r = drive(s, script({start(), pressLog("~Hardware")}), p);
    ASSERT_RUN_OK(r);
    const std::string log = readFile(s.file("error.log"));
    std::vector<std::string> got = runs(log);
    ASSERT_EQ(got.size(), 3u) << log;
    EXPECT_EQ(got[0], toolOutput("/HW") + "\n");
    EXPECT_EQ(got[2], toolOutput("/DMA") + "\n");
    std::vector<std::string> irq = lines(got[1]), direct = lines(toolOutput("/IRQ") + "\n");
    ASSERT_EQ(irq.size(), direct.size()) << got[1];
    ASSERT_GE(irq.size(), 3u);
    EXPECT_EQ(irq[0], "Interrupts");
    for (size_t i = 0; i < irq.size(); i++)
        EXPECT_EQ(withoutCount(irq[i]), withoutCount(direct[i]));
    EXPECT_EQ(log.find("FAKE REPORT"), std::string::npos);
    EXPECT_FALSE(fs::exists(mark)) << "a copy in the current directory or the PATH ran";
    EXPECT_FALSE(fs::exists(s.file("KorvEx.log")) &&
                 readFile(s.file("KorvEx.log")).find("Interrupts") != std::string::npos);
}

TEST(HardwarePageE2E, LogWithoutTheSwitchWritesNothing) {
    Scratch s;
    RunResult r = drive(s, script({start(), pressLog("~Hardware")}));
    ASSERT_RUN_OK(r);
    EXPECT_FALSE(fs::exists(s.file("error.log")));
    // the report log has its start-up header only
    EXPECT_EQ(lines(readFile(s.file("KorvEx.log"))).size(), 3u);
}

// korvex alone in a directory: no report program beside it. The fakes in the
// current directory and the PATH are never taken for it: the runs are empty.
TEST(HardwarePageE2E, WithoutTheProgramBesideKorvexTheRunsAreEmpty) {
    Scratch s;
    const std::string alone = s.root() + "/bin";
    fs::create_directories(alone);
    fs::copy_file(KORVEX_BIN, alone + "/korvex");
    const std::string mark = s.root() + "/fake-ran";
    plantFakes(s.work(), mark);
    Program p;
    p.binary = alone + "/korvex";
    p.args = {"/ERR"};
    p.env = {"PATH=" + s.work() + ":/usr/bin:/bin"};
    RunResult r = drive(s, script({start(), pressLog("~Hardware")}), p);
    ASSERT_RUN_OK(r);
    const std::string log = readFile(s.file("error.log"));
    EXPECT_EQ(runs(log), (std::vector<std::string>{"\n", "\n", "\n"})) << log;
    EXPECT_FALSE(fs::exists(mark));
}

}  // namespace
}  // namespace korvex::e2e

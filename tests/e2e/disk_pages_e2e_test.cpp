// The disk pages in the running program, on drives mapped to scratch
// directories and on a file-backed disk, with the platform's stepping test
// clock for the 8-second windows: "Calc One" and "Calc All" on the Diskio
// page, one disk worker at a time over the four pages, the file-system
// page's fourteen rows, and a test file already there (a file, a link to a
// file outside) or a drive without room, each left as it was.
#include "e2e_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace korvex::e2e {
namespace {

// Put first in each script by commands(), so page commands reach a program whose main window is up
// and idle.
const char* const kStart[] = {"expect-window \"KorvEX 1.31\" 20000", "wait-idle"};
const char* const kRefused = "Please wait, thread still running !";

// The lines after the block's title and header, up to the next block.
std::vector<std::string> blockRows(const std::vector<std::string>& lines,
                                   const std::string& title) {
    // A title counts only when the line above it is a rule of 90 '='. With the title at index 1,
    // indexes 2 and 3 are skipped and rows start at 4. Several blocks of one title are joined, so
    // a row count also catches a block written twice; an empty result means either no block or a
    // block without rows.
    std::vector<std::string> out;
    // Starting at 1 keeps lines[i - 1] valid. The bound is written as a sum because size() - 2
    // would wrap on an empty log.
    for (size_t i = 1; i + 2 < lines.size(); i++) {
        if (lines[i] != title || lines[i - 1] != std::string(90, '=')) continue;
        for (size_t j = i + 3; j < lines.size() && lines[j] != std::string(90, '='); j++)
            out.push_back(lines[j]);
    }
    return out;
}

std::vector<std::string> commands(std::initializer_list<std::vector<std::string>> parts) {
    // Flattens the parts in the order given; commands({}) is just the start commands, to which a
    // caller can append.
    std::vector<std::string> out(std::begin(kStart), std::end(kStart));
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The page's drive list opened with a click, the drive typed, Enter.
std::vector<std::string> chooseDrive(unsigned idCombo, char letter) {
    // The closing expect-text, such as "expect-text 12005 T:", makes sure the choice took effect
    // before the caller starts a test on that drive.
    return {"click-id " + std::to_string(idCombo),
            "wait-idle",
            std::string("type ") + letter,
            "key Enter",
            "wait-idle",
            "expect-text " + std::to_string(idCombo) + " " + letter + ":"};
}

std::vector<std::string> turnTo(const std::string& tab) {
    // The "~Diskbench" tab is clicked first whichever page is wanted; turnTo("~Diskbench")
    // therefore clicks the same text twice.
    return {"click-text \"~Diskbench\"", "wait-idle", "click-text \"" + tab + "\"", "wait-idle"};
}

// A message box shown, answered.
std::vector<std::string> box(const std::string& text) {
    // The text goes between quotes in the command. The box is closed here, so the next part of the
    // script acts on the page again.
    return {"expect-window \"" + text + "\" 20000", "click-text OK", "wait-idle"};
}

std::string makeImage(const std::string& path, off_t sectors) {
    writeFile(path, "");
    // resize_file needs an existing file, hence the empty write before it; the added bytes read as
    // zeros. 2880 sectors give 1,474,560 bytes. The cast comes before the multiplication so that
    // the product is computed in the wide type.
    std::filesystem::resize_file(path, std::uintmax_t(sectors) * 512);
    return path;
}

// The figures of a Diskio log line after its name: MB, kB/s, ms, ms.
struct DiskioRow {
    std::string name;
    // -1 stays in a figure that sscanf did not reach, so the tests' checks for values above zero
    // fail on a line cut short.
    double mb = -1, transfer = -1, seek = -1, latency = -1;
};
DiskioRow parseDiskio(const std::string& line) {
    DiskioRow r;
    // The name ends at the first double space, not the first space, so "HD : 0" stays whole. The
    // line must have such a gap after the name.
    r.name = line.substr(0, line.find("  "));
    size_t at = line.find(' ', r.name.size());
    std::sscanf(line.c_str() + at, " %lf MB %lf kB/s %lf ms %lf ms", &r.mb, &r.transfer, &r.seek,
                &r.latency);
    return r;
}

TEST(DiskioPageE2E, CalcOneOnAMappedDriveAndCalcAllOnAFileBackedDisk) {
    Scratch s;
    std::filesystem::create_directories(s.root() + "/drive");
    const std::string volume = makeImage(s.root() + "/vol.img", 2880),
                      disk = makeImage(s.root() + "/disk.img", 16384);
    Program p;
    // 10 us a reading and a read, growing by 1 ns: later reads take longer,
    // so the seek loop's reads, after the latency loop's, show a seek time
    p.env = {"KORVEX_TEST_CLOCK=10000,1",
             "KORVEX_DRIVES=T: " + s.root() + "/drive | device=" + volume, "KORVEX_DISKS=" + disk};
    // Each Calc is followed by a wait for its row and then for its worker: a second run, or Log,
    // is refused while a worker is still going.
    RunResult r =
        drive(s,
              commands({turnTo("~Diskbench"),
                        chooseDrive(12005, 'T'),
                        {"click-text \"Calc One\"", "expect-rows 12001 1 120000",
                         "wait-workers 120000", "click-text \"Calc All\"",
                         "expect-rows 12001 2 120000", "wait-workers 120000", "wait-idle",
                         "click-text Log", "wait-idle"}}),
              p);
    ASSERT_EQ(r.status, 0) << r.output;
    std::vector<std::string> rows = blockRows(logLines(s), "Diskio");
    ASSERT_EQ(rows.size(), 2u) << readFile(s.file("KorvEx.log"));
    DiskioRow one = parseDiskio(rows[0]), all = parseDiskio(rows[1]);
    EXPECT_EQ(one.name, "T:");
    // 2 x 16 x 63 is 2016 sectors, or 1,032,192 bytes, which the log rounds to 1. The image's
    // remaining 864 sectors do not fill a third cylinder.
    EXPECT_EQ(one.mb, 1.0);  // 2 cylinders, 16 heads, 63 sectors
    EXPECT_EQ(all.name, "HD : 0");
    // 16384 sectors of 512 bytes are 8,388,608 bytes, exactly 8 MB.
    EXPECT_EQ(all.mb, 8.0);
    for (const DiskioRow& row : {one, all}) {
        EXPECT_GT(row.transfer, 0.0) << row.name;
        EXPECT_GT(row.seek, 0.0) << row.name;
        EXPECT_GT(row.latency, 0.0) << row.name;
    }
}

TEST(DiskPagesE2E, OneDiskWorkerAtATime) {
    Scratch s;
    std::filesystem::create_directories(s.root() + "/drive");
    const std::string volume = makeImage(s.root() + "/vol.img", 2880);
    Program p;
    // 2 us a reading: a Diskio run of four windows lasts half a minute
    p.env = {"KORVEX_TEST_CLOCK=2000",
             "KORVEX_DRIVES=T: " + s.root() + "/drive | device=" + volume};
    // Waiting for "transfer..." proves that the first worker is running before the other pages are
    // tried. That one run has to outlast every refusal below, which is why the clock steps slowly.
    // The last Log, on the page that owns the run, brings a different message from the other
    // pages.
    RunResult r =
        drive(s,
              commands({turnTo("~Diskbench"),
                        chooseDrive(12005, 'T'),
                        {"click-text \"Calc One\"", "expect-text 12004 \"transfer...\" 20000"},
                        turnTo("Diskbench ~1"),
                        chooseDrive(12105, 'T'),
                        {"click-text Calc"},
                        box(kRefused),
                        turnTo("Diskbench ~2"),
                        chooseDrive(12205, 'T'),
                        {"click-text Calc"},
                        box(kRefused),
                        turnTo("Diskbench ~3"),
                        chooseDrive(12305, 'T'),
                        {"click-text Calc"},
                        box(kRefused),
                        {"click-text Log"},
                        box(kRefused),
                        turnTo("~Diskbench"),
                        {"click-text \"Calc All\""},
                        box(kRefused),
                        {"click-text Log"},
                        box("Please wait, calculation thread still running !")}),
              p);
    ASSERT_EQ(r.status, 0) << r.output;
    // Both Log clicks were refused, so nothing of the unfinished run may be in the log.
    EXPECT_TRUE(blockRows(logLines(s), "Diskio").empty());
    // A refused Calc must not have created its test file either.
    EXPECT_FALSE(std::filesystem::exists(s.root() + "/drive/bench.tmp"));
}

TEST(DiskPagesE2E, FileSystemPageFourteenRows) {
    Scratch s;
    std::filesystem::create_directories(s.root() + "/drive");
    Program p;
    // No device and no test clock here: this page works on files in the mapped directory, in real
    // time.
    p.env = {"KORVEX_DRIVES=T: " + s.root() + "/drive"};
    RunResult r = drive(s,
                        commands({turnTo("Diskbench ~3"),
                                  chooseDrive(12305, 'T'),
                                  {"click-text Calc", "expect-rows 12301 14 120000",
                                   "wait-workers 120000", "wait-idle", "click-text Log", "wait-idle"}}),
                        p);
    ASSERT_EQ(r.status, 0) << r.output;
    // The title is spelled as the program writes it; blockRows compares whole lines.
    std::vector<std::string> rows = blockRows(logLines(s), "filesystem performane");
    ASSERT_EQ(rows.size(), 14u) << readFile(s.file("KorvEx.log"));
    // The trailing spaces are part of the check: they pin the column's padding.
    EXPECT_EQ(rows[0].substr(0, 24), " T: read sequential     ");
    EXPECT_NE(rows[13].find("read-rewrite"), std::string::npos);
    EXPECT_NE(rows[13].find("2048 times"), std::string::npos);
    for (const std::string& row : rows) EXPECT_NE(row.find(" KB/s"), std::string::npos) << row;
    // The run removes its test file when it is done.
    EXPECT_FALSE(std::filesystem::exists(s.root() + "/drive/bench.tmp"));
}

TEST(DiskPagesE2E, ATestFileAlreadyThereAndADriveWithoutRoom) {
    Scratch s;
    const std::string t = s.root() + "/t", u = s.root() + "/u", w = s.root() + "/w";
    for (const std::string& d : {t, u, w}) std::filesystem::create_directories(d);
    const std::string outside = s.root() + "/outside.txt";
    writeFile(outside, "not the program's\n");
    writeFile(t + "/bench.tmp", "the user's own bench.tmp\n");
    std::filesystem::create_symlink(outside, u + "/bench.tmp");
    Program p;
    // T holds a regular file, U a link and W nothing but reports no free space, so each drive has
    // its own reason to be refused.
    p.env = {"KORVEX_DRIVES=T: " + t + ";U: " + u + ";W: " + w + " | free=0"};
    auto exists = [](char letter) {
        // The literal puts two backslashes into the command, inside the quotes that box() adds.
        return std::string(1, letter) +
               ":\\\\bench.tmp exists already; it is left as it is and no test is run";
    };
    std::vector<std::string> cmds = commands({});
    const struct {
        const char* tab;
        unsigned combo;
    } pages[] = {{"Diskbench ~1", 12105}, {"Diskbench ~2", 12205}, {"Diskbench ~3", 12305}};
    for (const auto& page : pages) {
        // Three pages by three drives give nine refusals, each answered before the next drive is
        // chosen.
        for (char letter : {'T', 'U', 'W'}) {
            for (const auto& part :
                 {turnTo(page.tab), chooseDrive(page.combo, letter),
                  std::vector<std::string>{"click-text Calc"},
                  box(letter == 'W' ? "Not enough space left on device to run test"
                                    : exists(letter))})
                cmds.insert(cmds.end(), part.begin(), part.end());
        }
        // Log is clicked once per page after its three refusals, so a row left by a refused run
        // would show up in the file.
        cmds.push_back("click-text Log");
        cmds.push_back("wait-idle");
    }
    RunResult r = drive(s, cmds, p);
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(readFile(t + "/bench.tmp"), "the user's own bench.tmp\n");
    // is_symlink looks at the link itself, so a link replaced by a regular file fails here;
    // reading the outside file below catches a write through the link.
    EXPECT_TRUE(std::filesystem::is_symlink(u + "/bench.tmp"));
    EXPECT_EQ(std::filesystem::read_symlink(u + "/bench.tmp"), outside);
    EXPECT_EQ(readFile(outside), "not the program's\n");
    EXPECT_FALSE(std::filesystem::exists(w + "/bench.tmp"));
    std::vector<std::string> lines = logLines(s);
    // One title for each of the three pages, in page order.
    for (const char* title :
         {"Diskspeed", "Create files and write 1 time", "filesystem performane"})
        EXPECT_TRUE(blockRows(lines, title).empty()) << title;
}

}  // namespace
}  // namespace korvex::e2e

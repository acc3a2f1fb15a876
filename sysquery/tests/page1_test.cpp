// The Settings page: its 22 rows from DosQuerySysInfo, their formats and
// edge cases, the page's refresh and its Log block.
#include "sysquery/page1.h"

#include "bench/common/tests/page_fixture.h"
#include "base/korvex.h"
#include "base/pages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace korvex::pagetest;

// One input and the exact text it must give. The boundary values sit in pairs on both sides of a
// carry, so a rounding or carry mistake shows up in at least one of them.
struct UptimeCase {
    ULONG ms;
    const char *shown;
};

// Milliseconds are cut off, not rounded: 999 ms is still 0 seconds. Hours run on past 24, so
// 90061000 ms = 90061 s = 25 x 3600 + 61 gives 25h 1min 1sec. The largest ULONG, 4294967295 ms, is
// 4294967 s = 1193 x 3600 + 167, hence 1193h 2min 47sec.
TEST(SettingsUptime, HoursMinutesAndSecondsWithoutDays)
{
    const UptimeCase cases[] = {
        {0, "0h 0min 0sec"},         {999, "0h 0min 0sec"},
        {59999, "0h 0min 59sec"},    {60000, "0h 1min 0sec"},
        {3599999, "0h 59min 59sec"}, {3600000, "1h 0min 0sec"},
        {90061000, "25h 1min 1sec"}, {4294967295UL, "1193h 2min 47sec"},
    };
    for (const UptimeCase &c : cases) {
        char sz[64];
        FormatUptime(c.ms, sz, sizeof(sz));
        EXPECT_STREQ(sz, c.shown) << c.ms << " ms";
    }
}

// Values of the indexes 1..23 as a system might report them.
struct SysValues {
    // Starts zeroed, so an index a test never sets reads as 0; the edge cases rely on this.
    ULONGLONG v[QSV_MAX] = {};
    ULONGLONG &operator[](ULONG index)
    {
        // The QSV_ indexes count from 1 and the array from 0. Index 0 must not be passed: the
        // unsigned subtraction would wrap far past the array.
        return v[index - 1];
    }
};

struct Row {
    std::string topic, value;
};

// Formats the full list from given values, without asking the system. The boot drive comes in
// apart from the array, with the return code of its own query, because row 4 is built from these
// two and not from sys.
std::vector<Row> rows(const SysValues &sys, APIRET rcBoot, ULONG ulBoot)
{
    std::vector<Row> out;
    for (ULONG i = 0; i < SETTINGS_ROWS; i++) {
        char szTopic[256], szValue[256];
        FormatSettingsRow(i, sys.v, rcBoot, ulBoot, szTopic, sizeof(szTopic), szValue,
                          sizeof(szValue));
        out.push_back({szTopic, szValue});
    }
    return out;
}

TEST(SettingsRows, TwentyTwoRowsInOrderWithTheirFormats)
{
    SysValues sys;
    // Gives each index a different value, so a row that reads its neighbour's index shows a wrong
    // number. The 23 values make 22 rows because major and minor version share row 10: up to row 9
    // the index is row + 1, from row 11 on it is row + 2.
    for (ULONG i = 1; i <= QSV_MAX; i++)
        sys[i] = 100 + i;
    sys[QSV_DYN_PRI_VARIATION] = 1;
    // The major version is held times ten and the minor as it is, so 20 and 30 appear as 2.30.
    sys[QSV_VERSION_MAJOR] = 20;
    sys[QSV_VERSION_MINOR] = 30;
    sys[QSV_MS_COUNT] = 90061000;
    sys[QSV_MAXPRMEM] = 3000000000UL;  // 2^31 and more: shown unsigned
    sys[QSV_MAXSHMEM] = 0xFFFFFFFFUL;

    const Row expected[SETTINGS_ROWS] = {
        {"Max length, in bytes, of a path name", "101"},
        {"Max number of text sessions", "102"},
        {"Max number of PM sessions", "103"},
        {"Max number of DOS sessions", "104"},
        {"Boot Drive", "C:"},
        {"Priority variation flag ", "Dynamic"},
        {"Maximum wait in seconds", "107"},
        {"Minimum time slice in milliseconds", "108"},
        {"Maximum timeslice in milliseconds", "109"},
        {"Memory page size in bytes", "110"},
        {"OS/2 Version number", "2.30"},
        {"OS/2 Revision letter", "113"},
        {"System running for", "25h 1min 1sec"},
        {"Low order of the time in sec since 1.1.70", "115"},
        {"High order of the time in sec since 1.1.70", "116"},
        {"Total number of pages of physical memory", "117"},
        {"Total number of pages of resident memory", "118"},
        {"Max number of pages that can be allocated by all processes", "119"},
        {"Max number of bytes that this process can allocate in its priv arena", "3000000000"},
        {"Max number of bytes that a process can allocate in the shared arena", "4294967295"},
        {"Timer intervall in 10th of a millisecond", "122"},
        {"Maximum length, in bytes, of one component in a path name", "123"},
    };
    // Boot drive 3 counts from A: = 1 and gives C:, although sys holds 105 at that index.
    std::vector<Row> got = rows(sys, NO_ERROR, 3);
    ASSERT_EQ(got.size(), 22u);
    for (ULONG i = 0; i < SETTINGS_ROWS; i++) {
        EXPECT_EQ(got[i].topic, expected[i].topic) << "row " << i;
        EXPECT_EQ(got[i].value, expected[i].value) << "row " << i;
    }
}

TEST(SettingsRows, EdgeCases)
{
    // One value set in an otherwise zero system, and the row where it must appear.
    struct Case {
        ULONG index;
        ULONGLONG v;
        ULONG row;
        const char *shown;
    };
    const Case cases[] = {
        {QSV_DYN_PRI_VARIATION, 0, 5, "Absolute"},
        {QSV_DYN_PRI_VARIATION, 1, 5, "Dynamic"},
        {QSV_DYN_PRI_VARIATION, 7, 5, "Dynamic"},
        {QSV_VERSION_MINOR, 1, 10, "0.1"},  // major stays 0
        {QSV_MS_COUNT, 90061000, 12, "25h 1min 1sec"},
        {QSV_MAX_PATH_LENGTH, 0x80000000UL, 0, "2147483648"},
        {QSV_TOTAVAILMEM, 0xFFFFFFFFUL, 17, "4294967295"},
        {QSV_MAXPRMEM, 25769803776ULL, 18, "25769803776"},  // 24 GiB: beyond 32 bits, not cut
    };
    for (const Case &c : cases) {
        SysValues sys;
        sys[c.index] = c.v;
        EXPECT_EQ(rows(sys, NO_ERROR, 3)[c.row].value, c.shown) << "index " << c.index;
    }

    // Needs two values at once, which the table above cannot express: 60 / 10 and 1 give 6.1.
    SysValues kernel61;
    kernel61[QSV_VERSION_MAJOR] = 60;
    kernel61[QSV_VERSION_MINOR] = 1;
    EXPECT_EQ(rows(kernel61, NO_ERROR, 3)[10].value, "6.1");
}

TEST(SettingsRows, FailedQueriesShowZerosAndAnEmptyBootDrive)
{
    SysValues zeros;
    std::vector<Row> got = rows(zeros, ERROR_INVALID_PARAMETER, 0);
    EXPECT_EQ(got[4].value, "");  // the boot drive's own query failed
    EXPECT_EQ(got[5].value, "Absolute");
    EXPECT_EQ(got[10].value, "0.0");
    EXPECT_EQ(got[12].value, "0h 0min 0sec");
    EXPECT_EQ(got[0].value, "0");
    EXPECT_EQ(rows(zeros, NO_ERROR, 4)[4].value, "D:");
}

// The page itself, loaded from its dialog template.
class SettingsPage : public ListPageDialog<SYSRECORD> {
protected:
    // Names the window procedure, the dialog and the container; the tests below then work through
    // hwndPage, hwndCnr, records() and command().
    SettingsPage() : ListPageDialog(wpPage1, 1000, ID_CNR_PAGE1)
    {
    }
};

TEST_F(SettingsPage, ShowsTheTwentyTwoRowsOfTheRunningSystem)
{
    std::vector<PSYSRECORD> recs = records();
    ASSERT_EQ(recs.size(), 22u);

    // Repeats the queries and runs them through the same formatter, so this test checks what the
    // page asks for and stores; the formats themselves are pinned by the tests above.
    ULONGLONG sys[QSV_MAX] = {};
    ASSERT_EQ(DosQuerySysInfoLL(1, QSV_MAX, sys, sizeof(sys)), NO_ERROR);
    ULONG boot = 0;
    APIRET rcBoot = DosQuerySysInfo(QSV_BOOT_DRIVE, QSV_BOOT_DRIVE, &boot, sizeof(boot));
    for (ULONG i = 0; i < SETTINGS_ROWS; i++) {
        char szTopic[256], szValue[256];
        FormatSettingsRow(i, sys, rcBoot, boot, szTopic, sizeof(szTopic), szValue, sizeof(szValue));
        EXPECT_STREQ(recs[i]->pszTopic, szTopic);
        // Compares addresses, not texts: each column pointer must lead to the buffer inside its
        // own record.
        EXPECT_EQ(recs[i]->pszTopic, recs[i]->szTopic);
        EXPECT_EQ(recs[i]->pszValue, recs[i]->szValue);
        // the clock, the time and the memory figures move between the two queries
        if (i != 12 && i != 13 && i != 16 && i != 17 && i != 18 && i != 19) {
            EXPECT_STREQ(recs[i]->szValue, szValue) << szTopic;
        }
    }
    EXPECT_STREQ(recs[4]->szValue, "C:");
    EXPECT_STREQ(recs[9]->szValue, "4096");
}

TEST_F(SettingsPage, RefreshLeavesNoStaleRows)
{
    // rows of an earlier list that are not the page's
    for (int i = 0; i < 30; i++) {
        auto *p = static_cast<PSYSRECORD>(AllocRecord(hwndCnr, CB_PAGEDATA(SYSRECORD)));
        ASSERT_NE(p, nullptr);
        strcpy(p->szTopic, "stale");
        p->pszTopic = p->szTopic;
        InsertRecord(hwndCnr, p);
    }
    // 22 rows of the page plus the 30 stale ones. A refresh that only appended would make 74.
    ASSERT_EQ(records().size(), 52u);
    command(ID_REFRESH_PAGE1);
    std::vector<PSYSRECORD> recs = records();
    ASSERT_EQ(recs.size(), 22u);
    for (PSYSRECORD p : recs)
        EXPECT_STRNE(p->szTopic, "stale");
    // A second refresh must replace its own rows too, not double them to 44.
    command(ID_REFRESH_PAGE1);
    EXPECT_EQ(records().size(), 22u);
}

TEST_F(SettingsPage, LogAppendsOneBlockPerPress)
{
    // Must exist before the button press, since the line counts below hold only for a log that
    // starts empty.
    ScratchDir scratch;
    command(ID_LOG_PAGE1);
    std::vector<std::string> one = ScratchDir::lines("KorvEx.log");
    // separator, title, header with its own empty line, 22 rows
    ASSERT_EQ(one.size(), 26u);
    EXPECT_EQ(one[0], std::string(90, '='));
    EXPECT_EQ(one[1], "System");
    EXPECT_EQ(one[2], "Topic \t\t\t\t\t\t\t\t\t\t Value");
    EXPECT_EQ(one[3], "");
    std::vector<PSYSRECORD> recs = records();
    for (size_t i = 0; i < 22; i++) {
        const std::string &line = one[4 + i];
        // 70 columns for the topic, a space and 20 for the value. The topic starts the line and
        // the value ends it, so the padding lies between them.
        EXPECT_EQ(line.size(), 91u) << line;
        std::string topic = recs[i]->szTopic;
        EXPECT_EQ(line.substr(0, topic.size()), topic);
        EXPECT_EQ(line.substr(line.size() - strlen(recs[i]->szValue)), recs[i]->szValue);
    }

    command(ID_LOG_PAGE1);
    std::vector<std::string> two = ScratchDir::lines("KorvEx.log");
    // 26 lines from each press; the second block's four heading lines therefore start at 26.
    ASSERT_EQ(two.size(), 52u);
    for (size_t i = 0; i < 4; i++)
        EXPECT_EQ(two[26 + i], one[i]);
}

TEST_F(SettingsPage, LogLinesWidenForLongTextsAndPrintUnsetCellsEmpty)
{
    // Leaves only the two records made here, which also shows that Log writes what the container
    // holds instead of querying again.
    RemoveAllRecords(hwndCnr);
    auto *pLong = static_cast<PSYSRECORD>(AllocRecord(hwndCnr, CB_PAGEDATA(SYSRECORD)));
    ASSERT_NE(pLong, nullptr);
    // Both texts are 5 characters wider than their columns of 70 and 20; the line must grow to 101
    // characters rather than cut them.
    std::string topic(75, 't');
    std::string value(25, 'v');
    strcpy(pLong->szTopic, topic.c_str());
    strcpy(pLong->szValue, value.c_str());
    pLong->pszTopic = pLong->szTopic;
    pLong->pszValue = pLong->szValue;
    InsertRecord(hwndCnr, pLong);
    // pszValue is deliberately left unset here; the log must print 20 blanks in its place.
    auto *pUnset = static_cast<PSYSRECORD>(AllocRecord(hwndCnr, CB_PAGEDATA(SYSRECORD)));
    ASSERT_NE(pUnset, nullptr);
    strcpy(pUnset->szTopic, "no value");
    pUnset->pszTopic = pUnset->szTopic;
    InsertRecord(hwndCnr, pUnset);

    ScratchDir scratch;
    command(ID_LOG_PAGE1);
    std::vector<std::string> lines = ScratchDir::lines("KorvEx.log");
    // Four heading lines and the two records, in the order they were inserted.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[4], topic + " " + value);
    EXPECT_EQ(lines[5], "no value" + std::string(62, ' ') + " " + std::string(20, ' '));
}

TEST_F(SettingsPage, ContainerFollowsThePageSize)
{
    SWP swp = {};
    swp.fl = SWP_SIZE;
    swp.cx = 600;
    swp.cy = 400;
    WinSendMsg(hwndPage, WM_ADJUSTWINDOWPOS, MPFROMP(&swp), nullptr);
    SWP cnr = {};
    ASSERT_TRUE(WinQueryWindowPos(hwndCnr, &cnr));
    EXPECT_EQ(cnr.x, 10);
    EXPECT_EQ(cnr.y, 50);
    // The container is 50 narrower and 65 lower than the page: 600 - 50 = 550 and 400 - 65 = 335.
    EXPECT_EQ(cnr.cx, 550);
    EXPECT_EQ(cnr.cy, 335);

    // without SWP_SIZE, or with a zero extent, nothing moves
    swp.fl = SWP_MOVE;
    // Would make the container 250 wide if the size were used despite the missing flag.
    swp.cx = 300;
    WinSendMsg(hwndPage, WM_ADJUSTWINDOWPOS, MPFROMP(&swp), nullptr);
    swp.fl = SWP_SIZE;
    // The height is still 400, so the zero width alone has to stop the resize.
    swp.cx = 0;
    WinSendMsg(hwndPage, WM_ADJUSTWINDOWPOS, MPFROMP(&swp), nullptr);
    ASSERT_TRUE(WinQueryWindowPos(hwndCnr, &cnr));
    EXPECT_EQ(cnr.cx, 550);
    EXPECT_EQ(cnr.cy, 335);
}

}  // namespace

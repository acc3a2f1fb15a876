// initContainer: the column tables and container titles of every list type,
// as the container receives them; the records behind the columns.
#include "bench/common/tests/page_fixture.h"
#include "base/korvex.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

namespace {

using namespace korvex::pagetest;

struct ListCase {
    ULONG type;
    const char *title;
    std::vector<std::string> columns;  // "S"/"U" kind, "L"/"R" alignment, "l" title left
    // One code for each entry of columns, at the same index. "SLl" is a left-aligned text column
    // with a left-aligned title; a code of two letters, such as "UR", means a centred title.
    std::vector<std::string> kinds;
};

// The expected values are written out by hand and not taken from the tables in listpage.cpp, so an
// accidental change there shows up. A deliberate change to a title, an order or an alignment has
// to be made in both places.
const std::vector<ListCase> &listCases()
{
    static const std::vector<ListCase> cases = {
        {1, "System", {"Topic", "Value"}, {"SL", "SR"}},
        {3,
         "Modules",
         {"Name", "Handle", "Type", "References", "Segments"},
         {"SL", "SL", "SL", "UR", "UR"}},
        {4, "References", {"Module", "Reference"}, {"SL", "SL"}},
        {5,
         "Semaphores",
         {"Name", "Index", "Flags", "References", "Requests"},
         {"SL", "SL", "SL", "UR", "UR"}},
        {6,
         "Shared Memory",
         {"Name", "Handle", "Selector", "References"},
         {"SL", "SL", "SL", "UR"}},
        {8,
         "Threads",
         {"PID", "Type", "TID", "Slot", "Block ID", "Priority", "SysTime", "UserTime", "State"},
         {"SL", "UR", "UR", "UR", "UR", "UR", "UR", "UR", "SL"}},
        {10, "PM", {"Topic", "Value"}, {"SL", "SR"}},
        {12,
         "Disk I/O",
         {"Disk #", "MB", "Transfer", "AV Seek", "Latency"},
         {"SR", "SR", "SR", "SR", "SLl"}},
        {13, "CPU Benchmarks", {"CPU Benchmark", "Value", "Comment"}, {"SR", "SR", "SLl"}},
        {14, "FPU Benchmarks", {"FPU Benchmark", "Value", "Comment"}, {"SR", "SR", "SLl"}},
        {15, "Graphic Benchmarks", {"Graphic Benchmark", "Value", "Comment"}, {"SR", "SR", "SLl"}},
        {16, "Mem Benchmarks", {"Mem Benchmark", "Value", "Comment"}, {"SR", "SR", "SLl"}},
        {17, "Dive Benchmarks", {"Dive Benchmark", "Value", "Comment"}, {"SR", "SR", "SLl"}},
        {1002, "WPS Classes", {"Class Name", "DLL Name"}, {"SL", "SL"}},
        {1101,
         "Partitionable disks in system",
         {"drive #", "size", "sides", "tracks", "sectors"},
         {"SR", "SR", "SR", "SR", "SR"}},
        {1201,
         "Diskspeed",
         {"Partition", "Filesize (MB)", "Recordsize (byte)", "Writing (kB/s)", "Reading (kB/s)"},
         {"SR", "SR", "SR", "SR", "SR"}},
        {1202,
         "Create files and write 1 time",
         {"Partition", "Buffer Size (Byte)", "Write to disc (sec)", "Write to disc (KB)",
          "Write to cache (sec)", "Write to cache (KB)"},
         {"SR", "SR", "SR", "SR", "SR", "SR"}},
        {1203,
         "file system performance",
         {"Partition", "Action", "size (bytes)", "multiplier", "mode", "duration",
          "result (KB/sec)"},
         {"SR", "SR", "SR", "SR", "SR", "SR", "SR"}},
    };
    return cases;
}

// Gives each test a fresh, empty container, so columns and rows of one test cannot reach the next.
// PM is started once for the whole suite, before the first window is created.
class ListContainer : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        startPm();
    }
    void SetUp() override
    {
        // CCS_MINIRECORDCORE is required: the record types begin with a MINIRECORDCORE, and the
        // container must allocate and read them with that size.
        hwndCnr = WinCreateWindow(HWND_DESKTOP, WC_CONTAINER, "",
                                  CCS_READONLY | CCS_MINIRECORDCORE | CCS_MINIICONS, 0, 0, 600, 400,
                                  0, HWND_TOP, 1001, nullptr, nullptr);
        // A fatal failure in SetUp makes the test framework skip the test body, so no test runs
        // against a null window.
        ASSERT_NE(hwndCnr, 0u);
    }
    void TearDown() override
    {
        WinDestroyWindow(hwndCnr);
    }
    std::vector<PFIELDINFO> fields()
    {
        return fieldsOf(hwndCnr);
    }
    // Static and with the window as a parameter, so that it also serves containers other than the
    // fixture's own; the parameter hides the member of the same name.
    static std::vector<PFIELDINFO> fieldsOf(HWND hwndCnr)
    {
        std::vector<PFIELDINFO> out;
        auto *p = static_cast<PFIELDINFO>(PVOIDFROMMR(
            WinSendMsg(hwndCnr, CM_QUERYDETAILFIELDINFO, nullptr, MPFROMSHORT(CMA_FIRST))));
        // NULL is the end of the columns and -1 an error answer. The limit of 50 ends the walk
        // even if the columns were linked in a circle; the longest table, Threads, has 9.
        while (p && p != (PFIELDINFO)-1 && out.size() < 50) {
            out.push_back(p);
            p = static_cast<PFIELDINFO>(PVOIDFROMMR(
                WinSendMsg(hwndCnr, CM_QUERYDETAILFIELDINFO, MPFROMP(p), MPFROMSHORT(CMA_NEXT))));
        }
        return out;
    }
    HWND hwndCnr = 0;
};

TEST_F(ListContainer, EveryListTypeGetsItsColumnsAndTitle)
{
    for (const ListCase &c : listCases()) {
        SCOPED_TRACE(c.type);
        // A container of its own for each type, because initContainer adds columns without
        // removing earlier ones; a shared window would collect those of all the types.
        HWND cnr =
            WinCreateWindow(HWND_DESKTOP, WC_CONTAINER, "", CCS_READONLY | CCS_MINIRECORDCORE, 0, 0,
                            600, 400, 0, HWND_TOP, 1001, nullptr, nullptr);
        ASSERT_NE(cnr, 0u);
        EXPECT_TRUE(LONGFROMMR(initContainer(cnr, c.type)));

        std::vector<PFIELDINFO> fi = fieldsOf(cnr);
        // Must be fatal: the loop below uses the index of fi for columns and kinds as well, and
        // would read past their ends if the container held more.
        ASSERT_EQ(fi.size(), c.columns.size());
        for (size_t i = 0; i < fi.size(); i++) {
            const std::string &k = c.kinds[i];
            const bool last = i + 1 == fi.size();
            EXPECT_EQ(std::string(static_cast<const char *>(fi[i]->pTitleData)), c.columns[i]);
            // The mask leaves only the type bits, so a column marked as both text and number, or
            // as neither, fails as well.
            EXPECT_EQ(fi[i]->flData & (CFA_STRING | CFA_ULONG),
                      k[0] == 'S' ? CFA_STRING : CFA_ULONG);
            EXPECT_EQ(fi[i]->flData & (CFA_LEFT | CFA_RIGHT), k[1] == 'L' ? CFA_LEFT : CFA_RIGHT);
            EXPECT_TRUE(fi[i]->flData & CFA_HORZSEPARATOR);
            // Checks LAST from both sides: every column but the last has the vertical line, and
            // the last must not have it.
            EXPECT_EQ((fi[i]->flData & CFA_SEPARATOR) != 0, !last) << c.columns[i];
            EXPECT_EQ(fi[i]->flTitle, k.size() > 2 ? (ULONG)CFA_LEFT : (ULONG)CFA_CENTER);
        }

        CNRINFO info = {};
        WinSendMsg(cnr, CM_QUERYCNRINFO, MPFROMP(&info), MPFROMSHORT(sizeof(info)));
        EXPECT_STREQ(info.pszCnrTitle, c.title);
        // Written as a number and not with the CV_ and CA_ names, so it checks the attributes
        // independently of the macro in listpage.cpp.
        EXPECT_EQ(info.flWindowAttr, 0xA628u);
        WinDestroyWindow(cnr);
    }
}

// Compares the tables directly, without setting up a container. A wrong offset would still give
// the right titles, so the test above could not notice it.
TEST_F(ListContainer, ColumnsShowTheRecordFieldsTheyName)
{
    struct Offsets {
        ULONG type;
        std::vector<ULONG> off;
    };
    // A selection of types: 8 has a column order far from its record's field order, 13 and 17
    // share BENCHRECORD through one macro, and 1203 uses a pointer array.
    const Offsets cases[] = {
        {1, {offsetof(SYSRECORD, pszTopic), offsetof(SYSRECORD, pszValue)}},
        {3,
         {offsetof(MODULERECORD, pszName), offsetof(MODULERECORD, pszHandle),
          offsetof(MODULERECORD, pszType), offsetof(MODULERECORD, cRefs),
          offsetof(MODULERECORD, cSegs)}},
        {8,
         {offsetof(THREADRECORD, pszPid), offsetof(THREADRECORD, recType),
          offsetof(THREADRECORD, tid), offsetof(THREADRECORD, slot),
          offsetof(THREADRECORD, blockId), offsetof(THREADRECORD, threadPriority),
          offsetof(THREADRECORD, sysTime), offsetof(THREADRECORD, userTime),
          offsetof(THREADRECORD, pszState)}},
        {13,
         {offsetof(BENCHRECORD, pszName), offsetof(BENCHRECORD, pszValue),
          offsetof(BENCHRECORD, pszComment)}},
        {17,
         {offsetof(BENCHRECORD, pszName), offsetof(BENCHRECORD, pszValue),
          offsetof(BENCHRECORD, pszComment)}},
        {1203,
         {offsetof(FSRECORD, pszCol[0]), offsetof(FSRECORD, pszCol[1]),
          offsetof(FSRECORD, pszCol[2]), offsetof(FSRECORD, pszCol[3]),
          offsetof(FSRECORD, pszCol[4]), offsetof(FSRECORD, pszCol[5]),
          offsetof(FSRECORD, pszCol[6])}},
    };
    for (const Offsets &c : cases) {
        ULONG n = 0;
        PCSZ title = nullptr;
        const ColumnDef *cols = QueryColumnTable(c.type, &n, &title);
        ASSERT_NE(cols, nullptr) << c.type;
        ASSERT_EQ(n, c.off.size()) << c.type;
        for (ULONG i = 0; i < n; i++)
            EXPECT_EQ(cols[i].offStruct, c.off[i]) << c.type << " column " << i;
    }
}

TEST_F(ListContainer, UnknownTypeSetsNothingUp)
{
    // Type 2 has no entry in altList, although its neighbours 1 and 3 do.
    EXPECT_FALSE(LONGFROMMR(initContainer(hwndCnr, 2)));
    EXPECT_TRUE(fields().empty());
    // The values 7 and "x" are there to be overwritten: they show that the lookup itself sets 0
    // and NULL and does not merely leave the outputs alone.
    ULONG n = 7;
    PCSZ title = "x";
    EXPECT_EQ(QueryColumnTable(9999, &n, &title), nullptr);
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(title, nullptr);
}

TEST_F(ListContainer, SplitViewRemembersTheLastLeftColumn)
{
    // An own table is needed because initContainer always passes -1 and never splits. The
    // REFRECORD offsets are only placeholders for valid ones, as no row is inserted.
    static const ColumnDef cols[] = {
        {"Name", CFA_STRING | CFA_LEFT | CFA_HORZSEPARATOR, CFA_CENTER,
         offsetof(REFRECORD, pszModule)},
        {"Other", CFA_STRING | CFA_LEFT | CFA_HORZSEPARATOR, CFA_CENTER,
         offsetof(REFRECORD, pszReference)},
    };
    initContainerColumns(hwndCnr, cols, 2, "Processes", 0, 200);
    std::vector<PFIELDINFO> fi = fields();
    ASSERT_EQ(fi.size(), 2u);
    // Compares addresses, not contents: the container must list the very FIELDINFO that was
    // filled, or the remembered pointer would be of no use as pFieldInfoLast.
    EXPECT_EQ(pfiLastLeftCol, fi[0]);
    CNRINFO info = {};
    WinSendMsg(hwndCnr, CM_QUERYCNRINFO, MPFROMP(&info), MPFROMSHORT(sizeof(info)));
    EXPECT_EQ(info.pFieldInfoLast, fi[0]);
    EXPECT_EQ(info.xVertSplitbar, 200);
    EXPECT_STREQ(info.pszCnrTitle, "Processes");
}

TEST_F(ListContainer, RowsComeBackInInsertionOrderAndGoAway)
{
    initContainer(hwndCnr, 1);
    for (int i = 0; i < 5; i++) {
        auto *p = static_cast<PSYSRECORD>(AllocRecord(hwndCnr, CB_PAGEDATA(SYSRECORD)));
        ASSERT_NE(p, nullptr);
        // the container gives the page data zero-filled
        EXPECT_EQ(p->szTopic[0], '\0');
        EXPECT_EQ(p->pszValue, nullptr);
        snprintf(p->szTopic, sizeof(p->szTopic), "row %d", i);
        // The column reads through pszTopic, so filling the buffer alone would show nothing. The
        // pointer goes to the row's own buffer and therefore lives as long as the record.
        p->pszTopic = p->szTopic;
        InsertRecord(hwndCnr, p);
    }
    InvalidateAllRecords(hwndCnr);
    int i = 0;
    // i advances with each record, so a row out of order fails on its text, and the count after
    // the loop catches missing or extra rows.
    for (PVOID p = QueryNextRecord(hwndCnr, nullptr); p; p = QueryNextRecord(hwndCnr, p), i++)
        EXPECT_EQ(std::string(static_cast<PSYSRECORD>(p)->szTopic), "row " + std::to_string(i));
    EXPECT_EQ(i, 5);
    RemoveAllRecords(hwndCnr);
    EXPECT_EQ(QueryNextRecord(hwndCnr, nullptr), nullptr);
}

TEST(ListRecords, BuffersComeFirstThenTheColumnFields)
{
    // 512 is the two buffers of 256 characters. The sum is exact only while no padding lies
    // between the base part, the buffers and the pointers.
    EXPECT_EQ(CB_PAGEDATA(SYSRECORD), 512 + 2 * sizeof(PSZ));
    EXPECT_EQ(offsetof(SYSRECORD, szTopic), sizeof(MINIRECORDCORE));
    EXPECT_LT(offsetof(SYSRECORD, szValue), offsetof(SYSRECORD, pszTopic));
    EXPECT_EQ(offsetof(BENCHRECORD, szName), sizeof(MINIRECORDCORE));
    EXPECT_EQ(offsetof(BENCHRECORD, szValue), offsetof(BENCHRECORD, szName) + 50);
    EXPECT_EQ(offsetof(BENCHRECORD, szComment), offsetof(BENCHRECORD, szValue) + 50);
    // The + 1 turns "less than" into "at most": pszName may start right after the 256 characters
    // of szComment, or later when alignment adds padding.
    EXPECT_LT(offsetof(BENCHRECORD, szComment) + 256, offsetof(BENCHRECORD, pszName) + 1);
    EXPECT_EQ(recins.cb, sizeof(RECORDINSERT));
    EXPECT_EQ(recins.pRecordOrder, (PRECORDCORE)CMA_END);
    EXPECT_EQ(recins.pRecordParent, nullptr);
    EXPECT_EQ(recins.zOrder, (ULONG)CMA_TOP);
    EXPECT_EQ(recins.cRecordsInsert, 1u);
    EXPECT_FALSE(recins.fInvalidateRecord);
}

}  // namespace

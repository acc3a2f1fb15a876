/*
 * Checks the JSON writer, the --bench parser and the page tables without starting the program. The
 * JSON and parser cases compare whole results with literal text, so a change in spacing or order
 * fails them too. The page test checks numbering rules across the table instead of repeating its
 * entries.
 */
#include "json.h"
#include "pages.h"

#include <gtest/gtest.h>

using namespace korvex::report;

TEST(ReportJson, StringsEscapedAndCodePage850AsUtf8) {
    const struct {
        std::string in, out;
    } cases[] = {
        {"plain", "\"plain\""},
        {"a \"b\" \\c", "\"a \\\"b\\\" \\\\c\""},
        {"tab\there\nline\r", "\"tab\\there\\nline\\r\""},
        {std::string("\x01\x1f\x7f", 3), "\"\\u0001\\u001f\\u007f\""},
        {"\x81", "\"\xc3\xbc\""},   // u with diaeresis
        {"\xe1", "\"\xc3\x9f\""},   // sharp s
        {"\xc9", "\"\xe2\x95\x94\""},  // box drawing, double down and right
    };
    for (const auto& c : cases) EXPECT_EQ(jsonString(c.in), c.out) << c.in;
}

TEST(ReportJson, RowsAsObjectsOfNamedColumns) {
    PageTable t;
    t.page = "Modules";
    t.title = "Modules";
    // The four headings cover the naming rules: outer blanks are trimmed, a repeated "Name"
    // becomes "Name 2", and a blank heading is named after its position, "column 4". The flag
    // marks a numeric column, where "12" loses its quotes but an empty cell stays "".
    t.columns = {{"Name", false}, {"References ", true}, {" Name", false}, {" ", false}};
    t.rows = {{"DOSCALLS", "12", "x", ""}, {"PMWIN", "", "y", "z"}};
    EXPECT_EQ(jsonReport({t}),
              "{\n  \"Modules\": {\n    \"title\": \"Modules\",\n"
              "    \"columns\": [\"Name\", \"References\", \"Name 2\", \"column 4\"],\n"
              "    \"rows\": [\n"
              "      {\"Name\": \"DOSCALLS\", \"References\": 12, \"Name 2\": \"x\", \"column 4\": \"\"},\n"
              "      {\"Name\": \"PMWIN\", \"References\": \"\", \"Name 2\": \"y\", \"column 4\": \"z\"}\n"
              "    ]\n  }\n}\n");
    // A page without columns or rows still appears, with two empty arrays.
    PageTable empty;
    empty.page = "CPU bench";
    empty.title = "CPU Benchmarks";
    EXPECT_EQ(jsonReport({empty}),
              "{\n  \"CPU bench\": {\n    \"title\": \"CPU Benchmarks\",\n"
              "    \"columns\": [],\n    \"rows\": []\n  }\n}\n");
    EXPECT_EQ(jsonReport({}), "{}\n");
}

TEST(ReportBench, ListsParsed) {
    const struct {
        std::string list;
        bool ok;
        std::string keys;  // key and drive of each choice
    } cases[] = {
        {"cpu", true, "cpu "},
        {"cpu,fpu,mem,gfx,dive", true, "cpu fpu mem gfx dive "},
        {"disk:d:", true, "disk:D "},
        {"fpu,disk:T:", true, "fpu disk:T "},
        {"cpu,cpu,disk:t:,disk:T:,disk:U:", true, "cpu disk:T disk:U "},
        {"", false, ""},
        {"cpu,", false, ""},
        {"disk", false, ""},
        {"disk:1:", false, ""},
        {"disk:TT:", false, ""},
        {"CPU", false, ""},
        {"net", false, ""},
    };
    for (const auto& c : cases) {
        std::vector<BenchChoice> got;
        std::string error;
        // ASSERT leaves the test at the first wrong verdict, naming the list, so the checks below
        // can rely on c.ok.
        ASSERT_EQ(parseBenchList(c.list, &got, &error), c.ok) << c.list;
        std::string keys;
        // Joins the choices into one string, so order, number and drive letters are compared at
        // once; a choice without a drive shows only its key.
        for (const auto& b : got) keys += b.key + (b.drive ? std::string(":") + b.drive : "") + " ";
        if (c.ok) {
            EXPECT_EQ(keys, c.keys) << c.list;
        } else {
            EXPECT_FALSE(error.empty()) << c.list;
        }
    }
}

// The second call finds "cpu" already in the vector and adds only "fpu", so duplicates are dropped
// across calls and the first order stays.
TEST(ReportBench, ListsGivenTwiceAddUp) {
    std::vector<BenchChoice> got;
    std::string error;
    ASSERT_TRUE(parseBenchList("cpu", &got, &error));
    ASSERT_TRUE(parseBenchList("fpu,cpu", &got, &error));
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].key, "cpu");
    EXPECT_EQ(got[1].key, "fpu");
}

TEST(ReportPages, EveryListPageOnceWithItsContainer) {
    const auto& pages = listPages();
    ASSERT_EQ(pages.size(), 14u);
    for (size_t i = 0; i < pages.size(); ++i) {
        EXPECT_FALSE(pages[i].tabs.empty()) << pages[i].name;
        // the page's controls derive from its dialog id N000
        EXPECT_EQ(pages[i].container % 100, 1u) << pages[i].name;
        // A log of 0 means no block is written, so the rule does not apply; otherwise container
        // 10101 demands log 10102.
        if (pages[i].log) {
            EXPECT_EQ(pages[i].log, pages[i].container + 1) << pages[i].name;
        }
        // Comparing with the earlier pages only is enough to cover each pair of names once.
        for (size_t k = 0; k < i; ++k) EXPECT_NE(pages[i].name, pages[k].name);
    }
    EXPECT_EQ(benchPages("disk").size(), 4u);
    EXPECT_TRUE(benchPages("net").empty());
}

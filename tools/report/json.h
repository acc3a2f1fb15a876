// The JSON form of the report: one object, a member per page.
#pragma once

#include <string>
#include <vector>

namespace korvex::report {

struct Column {
    std::string name;
    bool number = false;  // the cells are unsigned numbers
};

struct PageTable {
    std::string page;  // the member's name
    std::string title;  // the list's title
    std::vector<Column> columns;
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> messages;  // message boxes the page showed
};

// The program's text (code page 850 bytes, as its pages show them) as a JSON
// string: UTF-8 in double quotes, with JSON's escapes.
std::string jsonString(const std::string& text);

// {"Page": {"title": T, "columns": [...], "rows": [{"Column": cell, ...}, ...]}, ...},
// and "messages": [...] after the rows when the page showed any.
// Number columns give JSON numbers; a column name that repeats gets " 2", " 3".
std::string jsonReport(const std::vector<PageTable>& pages);

// The names of a page's columns as its rows' members: the titles without
// blanks around them; empty ones become "column N", repeated ones get " 2",
// " 3" ...
std::vector<std::string> memberNames(const std::vector<Column>& columns);

}  // namespace korvex::report

/*
 * Builds the report's JSON text by appending strings, with commas, brackets and indentation placed
 * by the loops themselves. jsonReport walks the pages and passes titles, names and messages
 * through jsonString. It calls memberNames once per page and uses the result for both the column
 * list and the row objects, so the two agree. A cell goes out bare only when its column is marked
 * numeric and isNumber accepts it.
 */
#include "json.h"

#include "text/codepage.h"

#include <cstdio>

namespace korvex::report {

namespace {

// Accepts one to ten digits without a leading zero, which JSON forbids in numbers: "0" and "120"
// pass, while "007", "-5" and "1.5" fail and are written as strings.
bool isNumber(const std::string& cell) {
    if (cell.empty() || cell.size() > 10) return false;
    for (char ch : cell)
        if (ch < '0' || ch > '9') return false;
    return cell == "0" || cell[0] != '0';
}

}  // namespace

std::string jsonString(const std::string& text) {
    std::string out = "\"";
    for (char ch : os2::text::utf8FromCp850(text)) {
        // Unsigned, because where char is signed the UTF-8 bytes from 0x80 up would be negative
        // and pass the test for control characters below.
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20 || c == 0x7F) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += ch;
            }
        }
    }
    return out + "\"";
}

std::vector<std::string> memberNames(const std::vector<Column>& columns) {
    std::vector<std::string> names;
    for (size_t i = 0; i < columns.size(); ++i) {
        const std::string& title = columns[i].name;
        const size_t first = title.find_first_not_of(" \t\r\n");
        const size_t last = title.find_last_not_of(" \t\r\n");
        std::string base = first == std::string::npos ? "column " + std::to_string(i + 1)
                                                      : title.substr(first, last - first + 1);
        std::string name = base;
        // A suffixed name is checked as well, so the titles "A 2", "A", "A" become "A 2", "A", "A
        // 3". Without this an object could hold the same member twice.
        for (int n = 2;; ++n) {
            bool taken = false;
            for (const auto& other : names) taken = taken || other == name;
            if (!taken) break;
            name = base + " " + std::to_string(n);
        }
        names.push_back(name);
    }
    return names;
}

std::string jsonReport(const std::vector<PageTable>& pages) {
    std::string out = "{";
    for (size_t p = 0; p < pages.size(); ++p) {
        const PageTable& t = pages[p];
        const std::vector<std::string> names = memberNames(t.columns);
        out += p ? ",\n  " : "\n  ";
        out += jsonString(t.page) + ": {\n    \"title\": " + jsonString(t.title) +
               ",\n    \"columns\": [";
        for (size_t c = 0; c < names.size(); ++c) out += (c ? ", " : "") + jsonString(names[c]);
        out += "],\n    \"rows\": [";
        for (size_t r = 0; r < t.rows.size(); ++r) {
            out += r ? ",\n      {" : "\n      {";
            for (size_t c = 0; c < names.size(); ++c) {
                // A row shorter than the columns is filled up with empty strings; cells beyond the
                // last column are dropped.
                const std::string cell = c < t.rows[r].size() ? t.rows[r][c] : std::string();
                out += (c ? ", " : "") + jsonString(names[c]) + ": ";
                out += t.columns[c].number && isNumber(cell) ? cell : jsonString(cell);
            }
            out += "}";
        }
        out += t.rows.empty() ? "]" : "\n    ]";
        if (!t.messages.empty()) {
            out += ",\n    \"messages\": [";
            for (size_t m = 0; m < t.messages.size(); ++m)
                out += (m ? ", " : "") + jsonString(t.messages[m]);
            out += "]";
        }
        out += "\n  }";
    }
    out += pages.empty() ? "}\n" : "\n}\n";
    return out;
}

}  // namespace korvex::report

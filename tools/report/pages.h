// The notebook pages the report reads: how to turn to each, its list's
// container, its Log button and, for benchmark pages, how a run is started
// and when it is over.
#pragma once

#include <string>
#include <vector>

namespace korvex::report {

struct ListPage {
    std::string name;               // the member name in the JSON report
    std::vector<std::string> tabs;  // tab texts clicked in turn (a major tab, then its minor tab)
    unsigned container = 0;
    unsigned log = 0;  // 0: the page writes no block to the report log
};

struct BenchPage {
    std::string key;  // the name given to --bench
    ListPage page;
    std::vector<std::string> start;  // buttons clicked in turn to start the run
    unsigned status = 0;             // the status text, empty once the run is over
    unsigned driveBox = 0;           // the drive list of a disk page (0: none)
    size_t rows = 0;                 // rows a whole run appends
};

// Every list page, in notebook order.
const std::vector<ListPage>& listPages();

// The benchmark runs --bench chooses from, by key; for "disk" all four disk
// pages, in notebook order.
std::vector<BenchPage> benchPages(const std::string& key);

// The keys --bench understands: cpu, fpu, mem, gfx, dive, disk:X:.
// Adds the choices of a --bench list to *out, each once; false (and *error)
// on a key it does not know.
struct BenchChoice {
    std::string key;  // cpu, fpu, mem, gfx, dive or disk
    char drive = 0;   // disk: the drive letter, upper case
};
bool parseBenchList(const std::string& list, std::vector<BenchChoice>* out, std::string* error);

}  // namespace korvex::report

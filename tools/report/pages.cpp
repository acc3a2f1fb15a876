/*
 * Holds the fixed tables of notebook pages and turns the text of a --bench list into choices. The
 * tables are plain data: a list page gives its tab path and two control numbers, and a benchmark
 * page adds the buttons, status text and row count of a run. The keys parseBenchList stores are
 * the ones benchPages looks up, so the two sets of names must change together.
 */
#include "pages.h"

#include <cctype>

namespace korvex::report {

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference.
const std::vector<ListPage>& listPages() {
    static const std::vector<ListPage> pages = {
        {"Settings", {"~Settings"}, 1001, 1002},
        {"Modules", {"~Modules"}, 3001, 3002},
        {"References", {"~Modules", "~References"}, 4001, 4002},
        {"Semaphores", {"Semaph~ores"}, 5001, 5002},
        {"Shared mem", {"Sh~ared mem"}, 6001, 6002},
        {"Processes", {"Proc~esses"}, 7001, 7002},
        {"Threads", {"Proc~esses", "~Threads"}, 8001, 8002},
        // its Log writes the runs to the error log only
        {"Hardware", {"~Hardware"}, 9001, 0},
        {"PM", {"~PM"}, 10001, 10002},
        {"Devcaps", {"~PM", "~Devcaps"}, 10101, 10102},
        {"WPS", {"~WPS"}, 10201, 10202},
        {"Drive Info 1", {"Dri~ve Info"}, 11001, 11002},
        {"Drive Info 2", {"Dri~ve Info", "Driv~e Info"}, 11101, 11102},
        {"CONFIG.SYS", {"CONFIG.S~YS"}, 50001, 0},  // no Log button
    };
    return pages;
}

// A key outside the six gives an empty vector rather than an error. The drive is not part of the
// key, so a caller has to carry BenchChoice::drive along itself.
std::vector<BenchPage> benchPages(const std::string& key) {
    if (key == "cpu") return {{key, {"CPU bench", {"~CPU bench"}, 13001, 13002}, {"All", "Calc"}, 13004, 0, 4}};
    if (key == "fpu") return {{key, {"FPU bench", {"~FPU bench"}, 14001, 14002}, {"All", "Calc"}, 14004, 0, 5}};
    if (key == "gfx")
        return {{key, {"Graphic bench", {"~Graphic bench"}, 15001, 15002}, {"All", "Calc"}, 15004, 0, 8}};
    // three kinds of test at nine block sizes
    if (key == "mem") return {{key, {"Mem bench", {"~Mem bench"}, 16001, 16002}, {"All", "Calc"}, 16004, 0, 27}};
    if (key == "dive")
        return {{key, {"Dive bench", {"Dive benc~h"}, 17001, 17002}, {"All", "Calc"}, 17004, 0, 4}};
    if (key == "disk")
        return {
            // the chosen drive's volume: one row
            {key, {"Diskbench", {"~Diskbench"}, 12001, 12002}, {"Calc One"}, 12004, 12005, 1},
            // five record sizes
            {key, {"Diskbench 1", {"~Diskbench", "Diskbench ~1"}, 12101, 12102}, {"Calc"}, 12104, 12105, 5},
            // 23 buffer sizes
            {key, {"Diskbench 2", {"~Diskbench", "Diskbench ~2"}, 12201, 12202}, {"Calc"}, 12204, 12205, 23},
            // fourteen file-system tests
            {key, {"Diskbench 3", {"~Diskbench", "Diskbench ~3"}, 12301, 12302}, {"Calc"}, 12304, 12305, 14},
        };
    return {};
}

bool parseBenchList(const std::string& list, std::vector<BenchChoice>* out, std::string* error) {
    size_t start = 0;
    bool any = false;
    // Running up to and including the size lets a trailing comma yield one more, empty item: after
    // "cpu," start is 4, equal to the size, and the list is refused.
    while (start <= list.size()) {
        size_t comma = list.find(',', start);
        if (comma == std::string::npos) comma = list.size();
        const std::string item = list.substr(start, comma - start);
        start = comma + 1;
        BenchChoice c;
        if (item == "cpu" || item == "fpu" || item == "mem" || item == "gfx" || item == "dive") {
            c.key = item;
        } else if (item.size() == 7 && item.compare(0, 5, "disk:") == 0 &&
                   std::isalpha(static_cast<unsigned char>(item[5])) && item[6] == ':') {
            c.key = "disk";
            c.drive = static_cast<char>(std::toupper(static_cast<unsigned char>(item[5])));
        } else {
            *error = item.empty() ? "an empty name in the --bench list"
                                  : "unknown benchmark \"" + item + "\"";
            return false;
        }
        any = true;
        bool chosen = false;
        // Key and drive are compared together, so disk:T: and disk:U: both stay, while disk:t:
        // after disk:T: is dropped because its letter is already upper case here.
        for (const auto& o : *out) chosen = chosen || (o.key == c.key && o.drive == c.drive);
        if (!chosen) out->push_back(c);
    }
    return any;
}

}  // namespace korvex::report

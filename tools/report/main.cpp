// korvex-report: the facts of every list page of KorvEX, and the rows of the
// benchmark pages chosen, printed without a window. It starts the program
// itself (the korvex beside it) headless under the platform's automation,
// turns to each page, reads its list and presses its Log button.
#include "json.h"
#include "pages.h"
#include "session.h"

#include "host/automation_text.h"
#include "dos/config_dir.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;
namespace automation = os2::host::automation;
using namespace korvex::report;

namespace {

// kFailed stands both for a run that never got going and for one where a single page went wrong;
// in the second case the pages that worked are still printed.
enum ExitCode { kOk = 0, kFailed = 1, kUsage = 2 };

constexpr const char* kUsageLine =
    "usage: korvex-report [--json] [--bench LIST] [--program PATH]\n";

void help() {
    std::fputs(kUsageLine, stdout);
    std::fputs(
        "Prints the facts of every list page of KorvEX without a window: as the pages'\n"
        "Log blocks (the lines the Log buttons write to KorvEx.log), or as JSON.\n"
        "\n"
        "  --json          one JSON object, a member per page: its title, its columns\n"
        "                  and its rows as objects of named columns\n"
        "  --bench LIST    also run benchmark pages and add their rows; LIST is a\n"
        "                  comma-separated choice of cpu, fpu, mem, gfx, dive and\n"
        "                  disk:X: (the four disk pages on drive X:)\n"
        "  --program PATH  the program to run (default: korvex beside korvex-report)\n"
        "  --help          show this text and end\n"
        "  --version       show the version and end\n"
        "\n"
        "Progress goes to standard error. The program runs in a directory of its own\n"
        "with a copy of the user's settings, so nothing of the user's is changed.\n"
        "Exit status: 0 all pages read, 1 a page or a benchmark failed, 2 bad usage.\n",
        stdout);
}

// Leaves through std::exit, which does not destroy the locals of the calling functions. It
// therefore belongs to option parsing only: once main has built the Report, leaving this way would
// keep the scratch directory on disk.
[[noreturn]] void usageError(const std::string& problem) {
    std::fprintf(stderr, "korvex-report: %s\n", problem.c_str());
    std::fputs(kUsageLine, stderr);
    std::fputs("Try korvex-report --help.\n", stderr);
    std::exit(kUsage);
}

// Set by the signal handler and polled by the loops in Report::run and Report::waitForRun. Nothing
// is torn down in the handler, so an interrupted run still takes the normal way out, through
// Session::finish and the destructors.
std::atomic<bool> gInterrupted{false};

void onInterrupt(int) { gInterrupted = true; }

void progress(const std::string& text) {
    std::fprintf(stderr, "korvex-report: %s\n", text.c_str());
}

struct Options {
    bool json = false;
    std::vector<BenchChoice> bench;
    std::string program;
};

// Handles the arguments from left to right and stops at the first that decides the outcome: with
// "--help" ahead of an unknown word the help is shown, the other way round it is a usage error.
Options parseOptions(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help") {
            help();
            // Flushed by hand because the flush inside std::exit cannot change the exit status any
            // more, and a failed write should give kFailed.
            std::exit(std::fflush(stdout) == 0 ? kOk : kFailed);
        } else if (a == "--version") {
            std::fputs("korvex-report " KORVEX_TOOL_VERSION "\n", stdout);
            std::exit(std::fflush(stdout) == 0 ? kOk : kFailed);
        } else if (a == "--json") {
            o.json = true;
        } else if (a == "--bench" || a.rfind("--bench=", 0) == 0) {
            std::string list;
            if (a == "--bench") {
                if (i + 1 >= argc) usageError("--bench needs a list");
                list = argv[++i];
            } else {
                // Skips the eight characters of "--bench=", so "--bench=cpu,mem" leaves "cpu,mem".
                list = a.substr(8);
            }
            std::string error;
            if (!parseBenchList(list, &o.bench, &error)) usageError(error);
        } else if (a == "--program") {
            if (i + 1 >= argc) usageError("--program needs a path");
            o.program = argv[++i];
        } else {
            usageError("unknown argument " + automation::quote(a));
        }
    }
    return o;
}

// The /proc/self/exe link names the running binary whatever the current directory or the way it
// was called. If it cannot be read, the bare name is returned, which run() then takes relative to
// the current directory.
std::string besideUs(const std::string& name) {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return name;
    return (self.parent_path() / name).string();
}

// A private directory with the program's working directory and a copy of
// the user's settings.
struct Scratch {
    fs::path root, work, config;
    // Removes the whole tree, settings copy and log included. The error code overload keeps a
    // failed removal from throwing out of a destructor, and an empty root means that no directory
    // was ever made.
    ~Scratch() {
        std::error_code ec;
        if (!root.empty()) fs::remove_all(root, ec);
    }
};

bool makeScratch(Scratch& s, std::string* error) {
    std::string base = "/tmp";
    if (const char* t = std::getenv("TMPDIR"); t && *t) base = t;
    // mkdtemp replaces the six X's in place, so the string must be writable and holds the real
    // path afterwards. The directory it makes is open to the current user only.
    std::string tmpl = base + "/korvex-report-XXXXXX";
    if (!mkdtemp(tmpl.data())) {
        *error = "cannot make a directory in " + base + ": " + std::strerror(errno);
        return false;
    }
    // Stored before anything else can fail, so that the destructor removes the directory even if
    // one of the next steps returns false.
    s.root = tmpl;
    s.work = s.root / "work";
    s.config = s.root / "config";
    std::error_code ec;
    fs::create_directory(s.work, ec);
    if (!ec) fs::create_directory(s.config, ec);
    if (ec) {
        *error = "cannot make " + s.root.string() + ": " + ec.message();
        return false;
    }
    const fs::path user = os2::dos::configDirectory();
    // A settings file the user doesn't have is passed over, and one that cannot be copied is only
    // reported: neither stops the run.
    for (const char* name : {"user.ini", "system.ini", "drives.conf", "classes.ini"}) {
        const fs::path from = user / name;
        if (!fs::is_regular_file(from, ec)) continue;
        fs::copy_file(from, s.config / name, ec);
        if (ec) progress("cannot copy " + from.string() + ": " + ec.message());
    }
    return true;
}

// Returns everything from the offset to the end, or an empty string when the file cannot be
// opened. Binary mode keeps the offset in step with the byte count from sizeOf.
std::string readFrom(const fs::path& path, std::uintmax_t offset) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    in.seekg(static_cast<std::streamoff>(offset));
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A missing file counts as 0 bytes, so for a log that does not exist yet logBlock reads from the
// very start.
std::uintmax_t sizeOf(const fs::path& path) {
    std::error_code ec;
    auto n = fs::file_size(path, ec);
    return ec ? 0 : n;
}

std::string idWord(unsigned id) { return std::to_string(id); }

// A shown message box: a top-level window with an "OK" button; its message
// is the text of its static fields.
struct Tree {
    struct Line {
        int depth;
        std::string cls, text;
        bool visible;
    };
    std::vector<Line> lines;
};

// Turns the indented lines of a "tree" reply into a flat list in the same order. Two spaces make
// one level, so a line indented by four has depth 2. Blank lines and lines that splitWords rejects
// are left out.
Tree parseTree(const std::vector<std::string>& reply) {
    Tree t;
    for (const auto& line : reply) {
        size_t indent = line.find_first_not_of(' ');
        if (indent == std::string::npos) continue;
        auto words = automation::splitWords(line);
        if (!words) continue;
        Tree::Line l{static_cast<int>(indent / 2), {}, {}, false};
        for (const auto& w : *words) {
            if (w.rfind("class=", 0) == 0) l.cls = w.substr(6);
            if (w.rfind("text=", 0) == 0) l.text = w.substr(5);
            if (w == "visible") l.visible = true;
        }
        t.lines.push_back(std::move(l));
    }
    return t;
}

// Looks at each visible window of depth 0 and at the deeper lines that follow it, up to the next
// line of depth 0. Texts of several visible "#5" children are joined with a space. A box with an
// OK button but no text gives an empty string, not nullopt, so callers must test the optional and
// not the text.
std::optional<std::string> messageBox(const Tree& t) {
    for (size_t i = 0; i < t.lines.size(); ++i) {
        if (t.lines[i].depth != 0 || !t.lines[i].visible) continue;
        bool ok = false;
        std::string texts;
        for (size_t k = i + 1; k < t.lines.size() && t.lines[k].depth > 0; ++k) {
            const auto& l = t.lines[k];
            if (!l.visible) continue;
            if (l.cls == "#3") {
                ok = ok || l.text == "OK";
            } else if (l.cls == "#5" && !l.text.empty()) {
                if (!texts.empty()) texts += ' ';
                texts += l.text;
            }
        }
        if (ok) return texts;
    }
    return std::nullopt;
}

// Drives one session from start to finish. run() visits the list pages and then the chosen
// benchmarks; each visit turns to the page, reads its table, fetches its log block and hands both
// to emit. The steps return false and leave the reason in error_, which failPage reports, so one
// failed visit doesn't stop the next.
class Report {
public:
    explicit Report(const Options& o) : options_(o) {}
    int run();

private:
    bool turnTo(const ListPage& page, std::vector<std::string>* messages);
    bool readTable(const ListPage& page, PageTable* table);
    bool logBlock(const ListPage& page, std::string* block);
    bool readPage(const ListPage& page);
    bool runBench(const BenchPage& bench, char drive);
    bool chooseDrive(const BenchPage& bench, char drive);
    bool waitForRun(const BenchPage& bench, size_t rowsBefore);
    bool failPage(const std::string& page, const std::string& why);
    void emit(const PageTable& table, const std::string& block);

    // Held by reference: the Options must outlive the Report, as they do in main, where they are
    // declared first.
    const Options& options_;
    // Declared before session_ on purpose or not, the order matters: members are destroyed in
    // reverse, so the session is gone before the directory it was started in is removed.
    Scratch scratch_;
    Session session_;
    std::vector<PageTable> tables_;
    bool failed_ = false;
    std::string error_;
};

// Always returns false, so that a caller can report and leave in one statement. run() ignores that
// result; failed_ is what carries the failure to the exit status.
bool Report::failPage(const std::string& page, const std::string& why) {
    progress(page + ": " + why);
    failed_ = true;
    return false;
}

// A message box the page shows as it is loaded (CONFIG.SYS not found, say) is
// what the page says: it is kept and answered.
bool Report::turnTo(const ListPage& page, std::vector<std::string>* messages) {
    // The tabs are clicked in the order given, and boxes are cleared after each click, before the
    // next one.
    for (const auto& tab : page.tabs) {
        if (!session_.run("click-text " + automation::quote(tab), &error_) ||
            !session_.run("wait-idle 60000", &error_))
            return false;
        // Loops because answering one box may bring up another; it ends when a fresh tree shows
        // none. The messages are added to the caller's list, since the table they belong to has
        // not been read yet.
        while (true) {
            auto tree = session_.call("tree", &error_);
            if (!tree) return false;
            auto box = messageBox(parseTree(tree->lines));
            if (!box) break;
            progress(page.name + ": " + *box);
            messages->push_back(*box);
            if (!session_.run("click-text OK", &error_) ||
                !session_.run("wait-idle 60000", &error_))
                return false;
        }
    }
    return true;
}

bool Report::readTable(const ListPage& page, PageTable* table) {
    // The reply has one item per line, with its kind as the first word: a title has two words, a
    // column three, the last telling whether it is numeric, and a row one word per cell. Lines of
    // another shape are skipped. The table is reset only after a good reply, so a failed call
    // leaves the caller's untouched.
    auto reply = session_.call("table " + idWord(page.container), &error_);
    if (!reply) return false;
    if (!reply->ok) {
        error_ = reply->status;
        return false;
    }
    *table = PageTable{};
    table->page = page.name;
    for (const auto& line : reply->lines) {
        auto words = automation::splitWords(line);
        if (!words || words->empty()) continue;
        const std::string& kind = (*words)[0];
        if (kind == "title" && words->size() == 2) {
            table->title = (*words)[1];
        } else if (kind == "column" && words->size() == 3) {
            table->columns.push_back({(*words)[1], (*words)[2] == "number"});
        } else if (kind == "row") {
            table->rows.emplace_back(words->begin() + 1, words->end());
        }
    }
    return true;
}

// The block the page's Log button appends to the report log. A page without
// one gets a block of the same shape: the separator, its title, its column
// titles and its rows, cells separated by tabs.
bool Report::logBlock(const ListPage& page, std::string* block) {
    const fs::path log = scratch_.work / "KorvEx.log";
    if (page.log == 0) {
        PageTable t;
        if (!readTable(page, &t)) return false;
        std::string out = std::string(90, '=') + "\n" + t.title + "\n";
        for (size_t c = 0; c < t.columns.size(); ++c)
            out += (c ? "\t" : "") + t.columns[c].name;
        out += "\n\n";
        for (const auto& row : t.rows) {
            for (size_t c = 0; c < row.size(); ++c) out += (c ? "\t" : "") + row[c];
            out += "\n";
        }
        *block = out;
        return true;
    }
    // The log grows with every page, so its size before the click marks where this page's block
    // starts: if it goes from 1200 to 1900 bytes, the block is the last 700. Taking the size after
    // the click would lose the block.
    const auto before = sizeOf(log);
    if (!session_.run("click-id " + idWord(page.log), &error_) ||
        !session_.run("wait-idle 60000", &error_))
        return false;
    if (auto box = [&]() -> std::optional<std::string> {
            auto tree = session_.call("tree", &error_);
            return tree ? messageBox(parseTree(tree->lines)) : std::nullopt;
        }()) {
        // The box is answered even though the page has failed, because left open it would be found
        // again by the next page's turnTo. Results are ignored here: the box's text is the error
        // worth reporting.
        session_.run("click-text OK", &error_);
        session_.run("wait-idle 60000", &error_);
        error_ = "Log: " + *box;
        return false;
    }
    *block = readFrom(log, before);
    if (block->empty()) {
        error_ = "Log wrote nothing";
        return false;
    }
    return true;
}

// Text blocks go out at once, so what was read before a later failure is already printed. JSON
// needs all the pages inside one object and therefore collects the tables until run() ends.
void Report::emit(const PageTable& table, const std::string& block) {
    if (options_.json) {
        tables_.push_back(table);
    } else {
        std::fwrite(block.data(), 1, block.size(), stdout);
        std::fflush(stdout);
    }
}

bool Report::readPage(const ListPage& page) {
    progress(page.name);
    PageTable table;
    std::string block;
    std::vector<std::string> messages;
    // The order is fixed: the page must be showing before its list is read or its Log button
    // pressed. The block is fetched for JSON too, where emit doesn't use it, so a failing Log
    // button fails the page in both forms.
    if (!turnTo(page, &messages) || !readTable(page, &table) || !logBlock(page, &block))
        return failPage(page.name, error_);
    // Set only now because readTable replaces the whole table and would wipe messages stored
    // earlier.
    table.messages = messages;
    emit(table, block);
    return true;
}

bool Report::chooseDrive(const BenchPage& bench, char drive) {
    const std::string box = idWord(bench.driveBox);
    if (!session_.run("click-id " + box, &error_) || !session_.run("wait-idle 60000", &error_) ||
        !session_.run(std::string("type ") + drive, &error_) ||
        !session_.run("key Enter", &error_) || !session_.run("wait-idle 60000", &error_))
        return false;
    // Reads the field back instead of relying on the typing having worked. For drive C the reply's
    // first line must be the quoted form of "C:"; any other text is taken to mean that there is no
    // such drive.
    auto reply = session_.call("text " + box, &error_);
    if (!reply) return false;
    const std::string want = automation::quote(std::string(1, drive) + ":");
    if (!reply->ok || reply->lines.empty() || reply->lines[0] != want) {
        error_ = std::string("there is no drive ") + drive + ":";
        return false;
    }
    return true;
}

// Until the run's rows are all there and the status text is empty again,
// then until the worker has ended; a message box instead ends the run as a
// failure.
bool Report::waitForRun(const BenchPage& bench, size_t rowsBefore) {
    const std::string status = "text " + idWord(bench.status);
    // Polls about five times a second and looks at the interrupt flag once a round. The rows are
    // counted from rowsBefore because the list may already hold some: with 4 before and 3
    // expected, the run is complete at 7, provided the status is empty too.
    while (!gInterrupted) {
        PageTable t;
        if (!readTable(bench.page, &t)) return false;
        auto text = session_.call(status, &error_);
        if (!text) return false;
        if (t.rows.size() >= rowsBefore + bench.rows && text->ok && !text->lines.empty() &&
            text->lines[0] == "\"\"")
            return session_.run("wait-workers 60000", &error_) &&
                   session_.run("wait-idle 60000", &error_);
        // Looked for only while the run is incomplete. Without this check a benchmark that stops
        // with a message box would be waited for until the user interrupts.
        auto tree = session_.call("tree", &error_);
        if (!tree) return false;
        if (auto box = messageBox(parseTree(tree->lines))) {
            session_.run("click-text OK", &error_);
            session_.run("wait-idle 60000", &error_);
            error_ = *box;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    error_ = "interrupted";
    return false;
}

bool Report::runBench(const BenchPage& bench, char drive) {
    // a disk page's member names its drive: several drives may be chosen
    std::string name = bench.page.name;
    if (drive) name += std::string(" (") + drive + ":)";
    progress(name + ": running");
    PageTable before;
    std::vector<std::string> messages;
    // The drive is chosen before the rows are counted, so whatever the choice does to the list is
    // already part of the count that waitForRun starts from.
    if (!turnTo(bench.page, &messages) || (bench.driveBox && !chooseDrive(bench, drive)) ||
        !readTable(bench.page, &before))
        return failPage(name, error_);
    for (const auto& button : bench.start)
        if (!session_.run("click-text " + automation::quote(button), &error_) ||
            !session_.run("wait-idle 60000", &error_))
            return failPage(name, error_);
    PageTable table;
    std::string block;
    // The table is read anew after the wait, when the worker has ended, and only then is the log
    // written, so both show the finished run.
    if (!waitForRun(bench, before.rows.size()) || !readTable(bench.page, &table) ||
        !logBlock(bench.page, &block))
        return failPage(name, error_);
    // Replaces the plain page name that readTable filled in. With drive C the member becomes the
    // page's name followed by " (C:)", which keeps the results of two drives apart.
    table.page = name;
    table.messages = messages;
    progress(name + ": done");
    emit(table, block);
    return true;
}

int Report::run() {
    std::string program = options_.program.empty() ? besideUs("korvex") : options_.program;
    if (access(program.c_str(), X_OK) != 0) {
        progress("cannot run " + program + ": " + std::strerror(errno));
        return kFailed;
    }
    if (program.find('/') == std::string::npos) program = "./" + program;
    // Made absolute because the program is started with the scratch directory as its working
    // directory, where a path relative to ours would lead elsewhere.
    program = fs::absolute(program).string();
    // Must come before the start: the working directory and the settings directory handed to the
    // session are made here.
    if (!makeScratch(scratch_, &error_)) {
        progress(error_);
        return kFailed;
    }
    progress("starting " + program);
    if (!session_.start(program, scratch_.work.string(),
                        {{"KORVEX_CONFIG_DIR", scratch_.config.string()}}, &error_)) {
        progress(error_);
        return kFailed;
    }
    // A page that fails is said and the others are still read; a lost
    // program ends the report.
    for (const auto& page : listPages()) {
        if (gInterrupted) break;
        readPage(page);
    }
    for (const auto& choice : options_.bench) {
        for (const auto& bench : benchPages(choice.key)) {
            // This leaves only the inner loop, but the flag stays set, so the pages of the
            // remaining choices are passed over in the same way.
            if (gInterrupted) break;
            runBench(bench, choice.drive);
        }
    }
    if (gInterrupted) {
        progress("interrupted");
        failed_ = true;
    }
    // Reached after failed pages and after an interrupt as well, so the session is ended in the
    // same way each time.
    if (!session_.finish(&error_)) {
        progress(error_);
        failed_ = true;
    }
    // Written even when pages failed: the object then holds just the pages that were read, and the
    // exit status tells that some are absent.
    if (options_.json) {
        const std::string text = jsonReport(tables_);
        std::fwrite(text.data(), 1, text.size(), stdout);
    }
    if (std::fflush(stdout) != 0) {
        progress(std::string("cannot write the report: ") + std::strerror(errno));
        failed_ = true;
    }
    return failed_ ? kFailed : kOk;
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = parseOptions(argc, argv);
    // With SIGPIPE ignored, writing to a closed pipe returns an error instead of killing the
    // process, which would leave the scratch directory behind.
    signal(SIGPIPE, SIG_IGN);
    struct sigaction sa {};
    sa.sa_handler = onInterrupt;
    sigemptyset(&sa.sa_mask);
    // The handler replaces the default action, which would end the process on the spot without
    // running the destructors that clean up.
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &sa, nullptr);
    Report report(options);
    return report.run();
}

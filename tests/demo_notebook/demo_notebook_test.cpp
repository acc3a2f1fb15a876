// The notebook demo under korvex-drive: the script clicks tabs, radio
// buttons, a check box, a message box and the page buttons and presses keys;
// the window tree and a screenshot show the outcome. A second run shows it
// in the SDL window on an X server of its own (Xvfb) when there is one.
#include "host/automation_text.h"

#include <gtest/gtest.h>
#include <png.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

// Starts the driver as a child process with a list of commands and judges the demo by what the
// driver prints and the pictures it saves. spawnAndWait collects the output, replyOf cuts out the
// answer to one command, and parseTree turns the window tree into Win records with PM rectangles.
// countColour then looks inside those rectangles in the PNG, so the tree says where something
// should be and the picture whether it was drawn. Both tests remove old pictures before the run
// and check the exit status before anything else.
extern char** environ;

namespace {

using os2::host::automation::splitWords;

// A status of -1 means the driver could not be started or was ended by a signal; otherwise it is
// the exit code.
struct DriverRun {
    int status = -1;
    std::vector<std::string> out;  // the driver's standard output
    std::string err;
};

// A file that cannot be opened gives an empty string, so a run without output needs no special
// case.
std::string slurp(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Where a run of this test keeps its screenshots and the driver's output:
// a directory of its own under SHOT_DIR, so that runs side by side keep
// apart.
const std::string& shotDir() {
    // The static variable runs this once, so every later call in the process gets the same
    // directory. Errors from mkdir are not looked at, since SHOT_DIR normally exists already.
    static const std::string dir = [] {
        mkdir(SHOT_DIR, 0755);
        std::string d = std::string(SHOT_DIR) + "/" + std::to_string(getpid());
        mkdir(d.c_str(), 0755);
        return d;
    }();
    return dir;
}

// Runs the driver; its output goes to shotDir()/<tag>.out and .err.
DriverRun spawnAndWait(std::vector<std::string> argv, const std::string& tag) {
    DriverRun r;
    const std::string outPath = shotDir() + "/" + tag + ".out";
    const std::string errPath = shotDir() + "/" + tag + ".err";
    std::vector<char*> args;
    // The pointers lead into argv's own strings, so argv must stay unchanged until the child has
    // started. It is passed by value to give writable text.
    for (std::string& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    // Output goes to files rather than pipes, so the driver cannot stall on a full pipe while the
    // test waits for it, and the text is still there after a failure.
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&fa, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, args[0], &fa, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) return r;
    int status = 0;
    waitpid(pid, &status, 0);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::istringstream in(slurp(outPath));
    for (std::string l; std::getline(in, l);) r.out.push_back(l);
    r.err = slurp(errPath);
    return r;
}

// The data lines of the reply to the first command starting with verb.
std::vector<std::string> replyOf(const DriverRun& r, const std::string& verb) {
    // The driver repeats each command behind "> ", then prints a status line, then the data. For
    // "> tree" the next line is dropped and the following ones are kept up to the next "> ". An
    // unknown verb gives an empty list.
    std::vector<std::string> lines;
    bool in = false, status = false;
    for (const std::string& l : r.out) {
        if (l.rfind("> ", 0) == 0) {
            if (in) break;
            in = l.substr(2).rfind(verb, 0) == 0;
            status = in;
            continue;
        }
        if (!in) continue;
        if (status) {
            status = false;
            continue;
        }
        lines.push_back(l);
    }
    return lines;
}

// Used as the text of failed assertions, to show the whole conversation with the driver.
std::string joined(const DriverRun& r) {
    std::string s;
    for (const std::string& l : r.out) s += l + "\n";
    return s + "--- stderr ---\n" + r.err;
}

// Coordinates are the desktop's with y counted upwards; x1 and y1 lie just outside the window.
struct Win {
    int depth = 0;
    unsigned hwnd = 0, parent = 0;
    std::string cls, text;
    unsigned id = 0;
    long x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool visible = false;
    bool shown = false;  // visible with all its ancestors
};

// Each line is one window, indented by two blanks for each level. Parents come before their
// children, so a parent's handle and shown state are final when a child needs them. Blank lines
// and lines that cannot be split are passed over.
std::vector<Win> parseTree(const std::vector<std::string>& lines) {
    std::vector<Win> out;
    std::vector<size_t> stack;  // index of the last window at each depth
    for (const std::string& line : lines) {
        const size_t indent = line.find_first_not_of(' ');
        if (indent == std::string::npos) continue;
        auto words = splitWords(line);
        if (!words || words->empty()) continue;
        Win w;
        w.depth = int(indent / 2);
        w.hwnd = unsigned(std::stoul((*words)[0], nullptr, 16));
        for (const std::string& word : *words) {
            // Gives the part behind "key=" only if the word begins with it, so "id" cannot match
            // in the middle of another word.
            auto value = [&](const char* key) -> std::optional<std::string> {
                const std::string k = std::string(key) + "=";
                if (word.rfind(k, 0) != 0) return std::nullopt;
                return word.substr(k.size());
            };
            if (auto v = value("class")) w.cls = *v;
            if (auto v = value("id")) w.id = unsigned(std::stoul(*v));
            if (auto v = value("text")) w.text = *v;
            if (auto v = value("rect"))
                std::sscanf(v->c_str(), "%ld,%ld,%ld,%ld", &w.x0, &w.y0, &w.x1, &w.y1);
            if (word == "visible") w.visible = true;
        }
        // Cuts the stack down to the ancestors, so its last entry is the parent. After depths 0,
        // 1, 2 a line of depth 1 leaves one entry, the window at depth 0. A line may be at most
        // one level deeper than the one before it.
        stack.resize(size_t(w.depth));
        w.parent = w.depth ? out[stack.back()].hwnd : 0;
        w.shown = w.visible && (w.depth == 0 || out[stack.back()].shown);
        stack.push_back(out.size());
        out.push_back(w);
    }
    return out;
}

// Returns the first match in tree order. The pointer leads into the vector and is good only as
// long as that is.
const Win* byText(const std::vector<Win>& t, const std::string& text) {
    for (const Win& w : t)
        if (w.text == text) return &w;
    return nullptr;
}

// Shared edges count as inside.
bool inside(const Win& a, const Win& b) {
    return a.x0 >= b.x0 && a.y0 >= b.y0 && a.x1 <= b.x1 && a.y1 <= b.y1;
}

struct Image {
    int width = 0, height = 0;
    std::vector<uint32_t> px;  // 0xRRGGBB, row 0 at the top
    uint32_t at(long x, long y) const { return px[size_t(y) * size_t(width) + size_t(x)]; }
};

bool readPng(const std::string& path, Image& img) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back to this point, so a broken file ends up here and gives
    // false.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_read_info(png, info);
    // These settings bring the common formats to 8-bit RGB. They must come before
    // png_read_update_info, and the row size and channel count are asked for after it, because
    // they change with the settings.
    png_set_strip_16(png);
    png_set_strip_alpha(png);
    png_set_palette_to_rgb(png);
    png_read_update_info(png, info);
    img.width = int(png_get_image_width(png, info));
    img.height = int(png_get_image_height(png, info));
    const size_t rowBytes = png_get_rowbytes(png, info);
    const int channels = png_get_channels(png, info);
    std::vector<png_byte> row(rowBytes);
    img.px.resize(size_t(img.width) * size_t(img.height));
    for (int y = 0; y < img.height; ++y) {
        png_read_row(png, row.data(), nullptr);
        for (int x = 0; x < img.width; ++x) {
            const png_byte* p = &row[size_t(x) * size_t(channels)];
            img.px[size_t(y) * size_t(img.width) + size_t(x)] =
                (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
        }
    }
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return true;
}

// Pels of the desktop rectangle (PM coordinates) with the colour.
long countColour(const Image& img, const Win& w, uint32_t rgb) {
    long n = 0;
    for (long y = w.y0; y < w.y1; ++y)
        for (long x = w.x0; x < w.x1; ++x)
            if (x >= 0 && y >= 0 && x < img.width && y < img.height &&
                img.at(x, img.height - 1 - y) == rgb)
                ++n;
    return n;
}

TEST(DemoNotebook, DrivenByTheScript) {
    const std::string png = shotDir() + "/demo_notebook.png";
    // A picture left from an earlier run must not pass for this one's.
    std::remove(png.c_str());
    // The extra commands come after the script, so tree and picture show the state it ends in.
    // What follows "--" is the program to drive.
    DriverRun r = spawnAndWait({DRIVE_BIN, "--script", DEMO_SCRIPT, "-e", "tree", "-e", "desktop",
                                "-e", "screenshot " + png, "--", DEMO_BIN},
                               "headless");
    ASSERT_EQ(r.status, 0) << joined(r);

    const auto tree = parseTree(replyOf(r, "tree"));
    const Win* frame = byText(tree, "Notebook demo");
    ASSERT_NE(frame, nullptr) << joined(r);
    EXPECT_TRUE(frame->shown);
    const Win* book = nullptr;
    for (const Win& w : tree)
        if (w.cls == "#40") book = &w;
    ASSERT_NE(book, nullptr);
    EXPECT_TRUE(book->shown);
    EXPECT_TRUE(inside(*book, *frame));

    // every tab of the book is a window with its text; the minor tabs of the
    // section on top (General) show, those of Options do not
    for (const char* tab : {"~General", "~Options", "~About", "~Details"}) {
        const Win* t = byText(tree, tab);
        ASSERT_NE(t, nullptr) << tab;
        EXPECT_TRUE(t->shown) << tab;
        // Tabs are direct children of the book, not of a page, so they stay when the page changes.
        EXPECT_EQ(t->parent, book->hwnd) << tab;
        EXPECT_TRUE(inside(*t, *book)) << tab;
        EXPECT_GE(t->y1 - t->y0, 16) << tab << " is tall enough for its text";
    }
    const Win* colours = byText(tree, "~Colours");
    ASSERT_NE(colours, nullptr);
    EXPECT_FALSE(colours->shown);

    // five page dialogs were loaded, one shows: the Details page
    std::vector<const Win*> pages;
    for (const Win& w : tree)
        if (w.parent == book->hwnd && w.cls == "#1") pages.push_back(&w);
    EXPECT_EQ(pages.size(), 5u);
    const Win* shownPage = nullptr;
    for (const Win* p : pages)
        if (p->shown) {
            EXPECT_EQ(shownPage, nullptr) << "one page at a time";
            shownPage = p;
        }
    ASSERT_NE(shownPage, nullptr);
    const Win* small = byText(tree, "~Small");
    ASSERT_NE(small, nullptr);
    EXPECT_TRUE(small->shown);
    // The radio button's parent tells which of the five pages is the one that shows.
    EXPECT_EQ(small->parent, shownPage->hwnd);
    EXPECT_TRUE(inside(*shownPage, *book));
    const Win* next = byText(tree, "Next page");
    const Win* prev = byText(tree, "Previous page");
    ASSERT_NE(next, nullptr);
    ASSERT_NE(prev, nullptr);
    EXPECT_TRUE(next->shown);
    // With y counted upwards, a button's upper edge at or below the page's lower edge means it is
    // underneath.
    EXPECT_LE(next->y1, shownPage->y0) << "page buttons under the page window";
    EXPECT_LE(prev->x1, next->x0);

    // the picture: the desktop's size, the tab texts, arrows and radio
    // buttons drawn in black on the grey page
    Image img;
    ASSERT_TRUE(readPng(png, img));
    const auto desk = replyOf(r, "desktop");
    ASSERT_FALSE(desk.empty());
    EXPECT_EQ(desk[0], std::to_string(img.width) + " " + std::to_string(img.height));
    for (const char* tab : {"~General", "~Options", "~About", "~Details"})
        EXPECT_GT(countColour(img, *byText(tree, tab), 0x000000), 40)
            << tab << " shows its outline and text";
    EXPECT_GT(countColour(img, *next, 0x000000), 10) << "the arrow";
    EXPECT_GT(countColour(img, *small, 0x000000), 10) << "the radio button's text";
    // Asks for as many grey pels as ten full rows of the page, which leaves room for its controls.
    EXPECT_GT(countColour(img, *shownPage, 0xCCCCCC), (shownPage->x1 - shownPage->x0) * 10)
        << "grey page";
}

// An X server of our own for the SDL presenter.
class Xvfb {
public:
    // Leaves display_ empty on any failure, and the test tells a missing program from a failed
    // start by looking for the file itself.
    Xvfb() {
        const char* bin = "/usr/bin/Xvfb";
        if (access(bin, X_OK) != 0) return;
        int fds[2];
        if (pipe(fds) != 0) return;
        // With -displayfd the server picks a free display number and writes it to the given
        // descriptor, so no number has to be guessed and runs side by side do not collide.
        std::vector<std::string> argv = {
            bin,       "-noreset", "-displayfd",   std::to_string(fds[1]),
            "-screen", "0",        "1280x1024x24", "-nolisten",
            "tcp"};
        std::vector<char*> args;
        for (std::string& a : argv) args.push_back(a.data());
        args.push_back(nullptr);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addclose(&fa, fds[0]);
        posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
        const int rc = posix_spawn(&pid_, bin, &fa, nullptr, args.data(), environ);
        posix_spawn_file_actions_destroy(&fa);
        // The test must give up its own writing end. Otherwise the read below would never see the
        // end of the pipe if the server stopped early.
        close(fds[1]);
        if (rc != 0) {
            pid_ = -1;
            close(fds[0]);
            return;
        }
        // Reading waits until the server has its display. It sends the number and a line end, so
        // "99" becomes ":99".
        std::string number;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (!number.empty()) display_ = ":" + number;
    }
    ~Xvfb() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            // Collects the ended server so that it does not remain as a zombie.
            waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

TEST(DemoNotebook, ShownInTheSdlWindowUnderXvfb) {
    // Must outlive the driver run, since its destructor stops the server.
    Xvfb x;
    if (access("/usr/bin/Xvfb", X_OK) != 0) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
    const std::string png = shotDir() + "/demo_notebook_xvfb.png";
    const std::string boxPng = shotDir() + "/demo_notebook_xvfb_msgbox.png";
    std::remove(png.c_str());
    std::remove(boxPng.c_str());
    std::vector<std::string> argv = {DRIVE_BIN, "--presenter", "sdl", "--env",
                                     "DISPLAY=" + x.display()};
    for (const char* c : {"expect-window \"Notebook demo\" 20000", "wait-idle", "click-text Hello",
                          "wait-idle", "expect-window \"Hello from the notebook demo.\""}) {
        argv.push_back("-e");
        argv.push_back(c);
    }
    // The picture of the message box has to be taken here, before the click on OK closes it.
    argv.insert(argv.end(), {"-e", "screenshot-window " + boxPng});
    for (const char* c :
         {"click-text OK", "wait-idle", "expect-text 102 \"Answer: OK\"", "click-text Details",
          "wait-idle", "click-text Large", "wait-idle", "expect-text 204 \"Size: Large\""}) {
        argv.push_back("-e");
        argv.push_back(c);
    }
    argv.insert(argv.end(), {"-e", "screenshot-window " + png, "-e", "tree", "--", DEMO_BIN});
    DriverRun r = spawnAndWait(argv, "xvfb");
    ASSERT_EQ(r.status, 0) << joined(r);
    Image img;
    ASSERT_TRUE(readPng(png, img));
    const auto tree = parseTree(replyOf(r, "tree"));
    const Win* details = byText(tree, "~Details");
    const Win* large = byText(tree, "~Large");
    ASSERT_NE(details, nullptr);
    ASSERT_NE(large, nullptr);
    // the window shows the desktop one to one
    ASSERT_GE(img.width, details->x1);
    ASSERT_GE(img.height, details->y1);
    EXPECT_GT(countColour(img, *details, 0x000000), 40);
    EXPECT_GT(countColour(img, *large, 0x000000), 10);
    Image box;
    ASSERT_TRUE(readPng(boxPng, box));
    // Both pictures are of the same presenter window, so the message box must not have changed its
    // width.
    EXPECT_EQ(box.width, img.width);
}

}  // namespace

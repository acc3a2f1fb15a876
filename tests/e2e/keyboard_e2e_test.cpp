// The notebook with the keyboard alone, in the real program: Tab reaches the
// tabs, the arrows turn pages, Enter and Tab go into a page and its tab order
// leads back to the tabs; Alt+PgDn, Alt+PgUp and the tabs' mnemonics turn
// pages from inside a page.
#include "e2e_support.h"

#include <gtest/gtest.h>

namespace korvex::e2e {
namespace {

constexpr unsigned kNotebookId = 10;

// The id and class of the window with the focus, or an empty class.
struct Focus {
    unsigned id = 0;
    std::string className;
};

Focus focusOf(const std::vector<Window>& tree) {
    for (const Window& w : tree)
        if (w.focus) return {w.id, w.className};
    return {};
}

// The page dialog on top: the shown window of the pages' ids.
unsigned pageOnTop(const std::vector<Window>& tree) {
    for (unsigned id : {900u, 1000u, 3000u, 4000u, 13000u, 60000u})
        if (!findById(tree, id).empty()) return id;
    return 0;
}

TEST(Keyboard, WalkThroughTheNotebook) {
    struct Step {
        const char* key;
        unsigned focus;  // the id of the window with the focus
        unsigned page;   // the page dialog on top
        const char* what;
    } steps[] = {
        {"Tab", kNotebookId, 900, "Tab from the client reaches the tabs"},
        {"Down", kNotebookId, 1000, "the arrow turns to Settings; the tabs keep the focus"},
        {"Tab", 1001, 1000, "Tab goes into the page, to its list"},
        {"Tab", 1002, 1000, "on to Log"},
        {"Tab", 1004, 1000, "and Refresh"},
        {"Tab", kNotebookId, 1000, "past the page's last stop back to the tabs"},
        {"Shift+Tab", 1004, 1000, "Shift+Tab into the page's last stop"},
        {"Shift+Tab", 1002, 1000, "back"},
        {"Shift+Tab", 1001, 1000, "to the first"},
        {"Shift+Tab", kNotebookId, 1000, "and out to the tabs"},
        {"Enter", 1001, 1000, "Enter goes into the page"},
        {"Alt+PageDown", 3001, 3000, "Alt+PgDn turns to Modules from inside a page"},
        {"Alt+PageDown", 4001, 4000, "and to its minor page, References"},
        {"Alt+PageUp", 3001, 3000, "Alt+PgUp turns back"},
        {"Alt+c", 13001, 13000, "Alt+C turns to CPU bench from inside a page"},
        {"s", 13001, 13000, "a letter alone in a page turns nothing"},
        {"Alt+Up", kNotebookId, 13000, "Alt+Up gives the focus to the tabs"},
        {"s", kNotebookId, 1000, "there the letter alone turns to Settings"},
        {"Up", kNotebookId, 900, "the arrow turns back to the title page"},
        {"Alt+s", kNotebookId, 1000, "and so does Alt with the letter"},
        {"Tab", 1001, 1000, "Tab is back in the page"},
    };
    std::vector<std::string> commands = {"expect-window \"KorvEX 1.31\" 20000", "wait-idle",
                                         "tree"};
    for (const Step& s : steps) {
        commands.push_back("key " + std::string(s.key));
        commands.push_back("wait-idle");
        commands.push_back("tree");
    }
    Scratch s;
    RunResult r = drive(s, commands);
    ASSERT_EQ(r.status, 0) << r.output;

    const auto start = parseTree(r.reply("tree", 0));
    EXPECT_EQ(focusOf(start).className, "KorvEX") << "the client has the focus at the start";
    EXPECT_EQ(pageOnTop(start), 900u);
    for (size_t i = 0; i < std::size(steps); ++i) {
        const Step& step = steps[i];
        const auto tree = parseTree(r.reply("tree", int(i) + 1));
        EXPECT_EQ(focusOf(tree).id, step.focus) << step.key << ": " << step.what;
        EXPECT_EQ(pageOnTop(tree), step.page) << step.key << ": " << step.what;
    }
}

}  // namespace
}  // namespace korvex::e2e

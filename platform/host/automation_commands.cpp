/*
 * Carries out parsed commands by injecting mouse and key input into the window manager and by
 * reading its windows, controls, clipboard and pictures. runCommand turns the command's text into
 * code page 850, runOne checks points and picks a handler by verb, and the handler's Reply goes
 * back through runCommand to become UTF-8; formatReply then frames a Reply as text. Handlers that
 * name a window look it up afresh through findWindow, so no handle is kept from one command to the
 * next. Lookups and waits poll, and the stop flag handed down from runCommand ends that polling
 * early.
 */
#include "host/automation_commands.h"

#include "gpi/desktop_surface.h"
#include "host/automation_text.h"
#include "host/host.h"
#include "host/key_names.h"
#include "pm/controls/container.h"
#include "pm/controls/mle.h"
#include "pm/pm_host.h"
#include "text/codepage.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <thread>

namespace os2::host::automation {

namespace {

using Clock = std::chrono::steady_clock;

// Windows may appear a moment after the action that opens them.
constexpr int kFindPatienceMs = 2000;
constexpr auto kPollInterval = std::chrono::milliseconds(20);
// One calm look proves little, since a program may be between two messages; three in a row span at
// least two poll intervals, 40 ms.
constexpr int kIdleChecks = 3;

// The message may quote command text, which is in code page 850 inside runOne; runCommand converts
// the error back together with the data lines.
Reply fail(std::string message) {
    Reply r;
    r.ok = false;
    r.error = std::move(message);
    return r;
}

pm::MouseButton pmButton(Button b) {
    switch (b) {
    case Button::Right: return pm::MouseButton::Right;
    case Button::Middle: return pm::MouseButton::Middle;
    case Button::Left: break;
    }
    return pm::MouseButton::Left;
}

// Points are in PM coordinates, counted from the bottom left. The far edges are exclusive: on a
// desktop 640 wide, x = 639 is inside and x = 640 is not.
bool onDesktop(long x, long y) {
    auto& d = gpi::desktop();
    return x >= 0 && y >= 0 && x < d.width() && y < d.height();
}

// Visible windows: the window and all its ancestors are visible.
std::vector<pm::WindowInfo> visibleWindows() {
    std::vector<pm::WindowInfo> out;
    // Holds, per depth, whether the last window met there is shown. This relies on windowTree
    // listing a parent before its children, so the entry at depth - 1 is the current window's
    // parent.
    std::vector<bool> shownAtDepth;
    for (auto& w : pm::windowTree()) {
        const size_t depth = static_cast<size_t>(std::max(0, w.depth));
        bool parentShown =
            depth == 0 || (depth - 1 < shownAtDepth.size() && shownAtDepth[depth - 1]);
        // A window with an empty rectangle counts as not shown, and through shownAtDepth so do its
        // descendants, even if their own visible flag is set.
        bool shown = parentShown && w.visible && w.rect.xRight > w.rect.xLeft &&
                     w.rect.yTop > w.rect.yBottom;
        // Cuts off entries left by a deeper, finished subtree, so a later window cannot take one
        // of them for its parent.
        shownAtDepth.resize(depth + 1);
        shownAtDepth[depth] = shown;
        if (shown) out.push_back(std::move(w));
    }
    return out;
}

// Returns the nth match, counted from 1 in window tree order. Each pass takes a new snapshot and
// counts from zero, so matches from different moments are not added up. If only one of two wanted
// windows is there, it keeps looking for the second until the patience runs out.
std::optional<pm::WindowInfo> findWindow(const std::function<bool(const pm::WindowInfo&)>& match,
                                         int nth, const std::atomic<bool>& stop) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(kFindPatienceMs);
    while (true) {
        int seen = 0;
        for (auto& w : visibleWindows())
            if (match(w) && ++seen == nth) return w;
        // Tested after the look, so even a stopping server gets one full search.
        if (Clock::now() >= deadline || stop.load()) return std::nullopt;
        std::this_thread::sleep_for(kPollInterval);
    }
}

std::string idText(unsigned long id, int nth) {
    std::string s = "id " + std::to_string(id);
    if (nth > 1) s += " (match " + std::to_string(nth) + ")";
    return s;
}

// Adds half the width to the left edge instead of halving a sum, so large coordinates do not
// overflow on the addition. With edges 10 and 21 the result is 10 + 11 / 2 = 15.
POINTL centre(const RECTL& r) {
    return POINTL{r.xLeft + (r.xRight - r.xLeft) / 2, r.yBottom + (r.yTop - r.yBottom) / 2};
}

// The move comes first so that the pointer is at the point before the button goes down. A double
// click is two press and release pairs sent without a pause.
void click(long x, long y, Button b, int times) {
    pm::injectMouseMove(x, y);
    for (int i = 0; i < times; ++i) {
        pm::injectMouseButton(pmButton(b), true, x, y);
        pm::injectMouseButton(pmButton(b), false, x, y);
    }
}

Reply clickWindow(const Command& c, const std::atomic<bool>& stop) {
    const bool byId = c.verb == Verb::ClickId || c.verb == Verb::DblClickId;
    auto w = byId ? findWindow([&](const pm::WindowInfo& i) { return i.id == c.id; }, c.nth, stop)
                  : findWindow([&](const pm::WindowInfo& i) { return textMatches(i.text, c.text); },
                               c.nth, stop);
    if (!w)
        return fail("no visible window with " +
                    (byId ? idText(c.id, c.nth) : "text " + quote(c.text)));
    // The point comes from the snapshot findWindow returned; a window that moves after that is
    // clicked where it was.
    POINTL p = centre(w->rect);
    const bool twice = c.verb == Verb::DblClickId || c.verb == Verb::DblClickText;
    click(p.x, p.y, Button::Left, twice ? 2 : 1);
    // Replies with the window's handle and the point clicked, so the caller can see which match
    // was taken.
    char buf[64];
    std::snprintf(buf, sizeof buf, "0x%08x %ld %ld", static_cast<unsigned>(w->hwnd),
                  static_cast<long>(p.x), static_cast<long>(p.y));
    Reply r;
    r.lines.push_back(buf);
    return r;
}

Reply drag(const Command& c) {
    pm::injectMouseMove(c.x, c.y);
    pm::injectMouseButton(pmButton(c.button), true, c.x, c.y);
    const long dx = c.x2 - c.x;
    const long dy = c.y2 - c.y;
    const long distance = std::max(std::labs(dx), std::labs(dy));
    // One move per 8 pixels along the longer axis, at least 1 and at most 32. From (0,0) to
    // (100,40) that is 100 / 8 = 12 steps: the first lands on (8,3), the last on (100,40).
    // Multiplying before dividing in the loop makes the last step hit the end point exactly, where
    // the button is then released.
    const long steps = std::clamp(distance / 8, 1L, 32L);
    for (long i = 1; i <= steps; ++i)
        pm::injectMouseMove(c.x + dx * i / steps, c.y + dy * i / steps);
    pm::injectMouseButton(pmButton(c.button), false, c.x2, c.y2);
    return {};
}

Reply key(const Command& c) {
    std::string error;
    auto k = keyFromName(c.text, &error);
    if (!k) return fail(error);
    pm::injectKey(k->vk, k->ch, k->mods, true);
    pm::injectKey(k->vk, k->ch, k->mods, false);
    return {};
}

Reply type(const Command& c) {
    // The text is in code page 850 by now, so one byte is one character. The cast to unsigned char
    // keeps bytes above 127 from turning negative.
    for (char ch : c.text) {
        KeyStroke k = keyForChar(static_cast<unsigned char>(ch));
        pm::injectKey(k.vk, k.ch, k.mods, true);
        pm::injectKey(k.vk, k.ch, k.mods, false);
    }
    return {};
}

// Waits until calm() holds at kIdleChecks looks in a row; an empty string,
// or why not (stopping, or notYet with the time when the wait ran out).
std::string waitCalm(Clock::time_point deadline, int timeoutMs, const std::atomic<bool>& stop,
                     bool (*calm)(), const char* notYet) {
    for (int looks = 0;;) {
        // One busy look starts the count again.
        looks = calm() ? looks + 1 : 0;
        // Success is tested before stop and the deadline, so a third calm look counts even if time
        // has just run out. A timeout of 20 ms or less ends before a third look can happen.
        if (looks >= kIdleChecks) return {};
        if (stop.load()) return "stopping";
        if (Clock::now() >= deadline)
            return std::string(notYet) + " after " + std::to_string(timeoutMs) + " ms";
        std::this_thread::sleep_for(kPollInterval);
    }
}

Reply waited(Clock::time_point start) {
    Reply r;
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    r.lines.push_back(std::to_string(ms) + " ms");
    return r;
}

// Every thread with a message queue waits for messages and every thread the
// program started has ended: a worker that has ended has no queue.
Reply waitWorkers(const Command& c, const std::atomic<bool>& stop) {
    const auto start = Clock::now();
    // The deadline governs the wait; the timeout is passed as well only to be named in the
    // message.
    const std::string why = waitCalm(start + std::chrono::milliseconds(c.timeoutMs), c.timeoutMs,
                                     stop, pm::threadsWaiting, "a thread still at work");
    return why.empty() ? waited(start) : fail(why);
}

Reply waitIdle(const Command& c, const std::atomic<bool>& stop) {
    const auto start = Clock::now();
    const auto deadline = start + std::chrono::milliseconds(c.timeoutMs);
    const std::string why = waitCalm(deadline, c.timeoutMs, stop, pm::isIdle, "not idle");
    if (!why.empty()) return fail(why);
    // An idle program may still have drawing that has not reached the host window, so a windowed
    // presenter must also catch up before the reply.
    if (isWindowed()) {
        auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        // Presenting gets what is left of the same timeout. That can be zero or negative when calm
        // came right at the deadline, so at least 1 ms is given.
        if (!waitPresented(static_cast<int>(std::max<long>(left, 1))))
            return fail("window not updated after " + std::to_string(c.timeoutMs) + " ms");
    }
    return waited(start);
}

// Indents by two blanks per depth. The rectangle is written left, bottom, right, top, the order PM
// uses, not x, y and size.
std::string treeLine(const pm::WindowInfo& w) {
    char head[48];
    std::snprintf(head, sizeof head, "0x%08x", static_cast<unsigned>(w.hwnd));
    std::string line(static_cast<size_t>(std::max(0, w.depth)) * 2, ' ');
    line += head;
    line += " class=" + quote(w.className);
    line += " id=" + std::to_string(w.id);
    line += " text=" + quote(w.text);
    line += " rect=" + std::to_string(w.rect.xLeft) + "," + std::to_string(w.rect.yBottom) + "," +
            std::to_string(w.rect.xRight) + "," + std::to_string(w.rect.yTop);
    line += w.visible ? " visible" : " hidden";
    if (!w.enabled) line += " disabled";
    if (w.focus) line += " focus";
    return line;
}

// Lists the whole tree, hidden windows included, unlike the searches, which go through
// visibleWindows.
Reply tree() {
    Reply r;
    for (const auto& w : pm::windowTree()) r.lines.push_back(treeLine(w));
    return r;
}

Reply text(const Command& c, const std::atomic<bool>& stop) {
    auto w = findWindow([&](const pm::WindowInfo& i) { return i.id == c.id; }, c.nth, stop);
    if (!w) return fail("no visible window with " + idText(c.id, c.nth));
    Reply r;
    r.lines.push_back(quote(w->text));
    return r;
}

// The class test is part of the match, so nth counts only containers and skips other windows with
// the same id.
std::optional<pm::WindowInfo> findContainer(const Command& c, const std::atomic<bool>& stop) {
    return findWindow([&](const pm::WindowInfo& i) { return i.id == c.id && i.className == "#37"; },
                      c.nth, stop);
}

Reply rows(const Command& c, const std::atomic<bool>& stop) {
    auto w = findContainer(c, stop);
    if (!w) return fail("no visible container with " + idText(c.id, c.nth));
    Reply r;
    // These rows go out unquoted; formatReply turns a line break inside a cell into a blank. table
    // quotes its cells instead.
    r.lines = controls::containerRowTexts(w->hwnd);
    return r;
}

// "title T", a line "column T text|number" per column, a line "row C1 C2 ..."
// per row; every text quoted.
Reply table(const Command& c, const std::atomic<bool>& stop) {
    auto w = findContainer(c, stop);
    if (!w) return fail("no visible container with " + idText(c.id, c.nth));
    const controls::ContainerTable t = controls::containerTable(w->hwnd);
    Reply r;
    r.lines.push_back("title " + quote(t.title));
    for (const auto& col : t.columns)
        r.lines.push_back("column " + quote(col.title) + (col.number ? " number" : " text"));
    for (const auto& cells : t.rows) {
        std::string line = "row";
        for (const auto& cell : cells) {
            line += ' ';
            line += quote(cell);
        }
        r.lines.push_back(std::move(line));
    }
    return r;
}

// The state line, then the text's lines.
Reply mle(const Command& c, const std::atomic<bool>& stop) {
    auto w =
        findWindow([&](const pm::WindowInfo& i) { return i.id == c.id && i.className == WC_MLE; },
                   c.nth, stop);
    if (!w) return fail("no visible multi-line entry field with " + idText(c.id, c.nth));
    controls::MleView v;
    if (!controls::queryMleView(w->hwnd, &v)) return fail("the field did not answer");
    char head[160];
    std::snprintf(head, sizeof head,
                  "lines=%zu top=%zu shown=%zu last=%zu xoffset=%ld/%ld anchor=%zu cursor=%zu "
                  "focus=%d readonly=%d "
                  "font=",
                  v.lineCount, v.topLine, v.fullLines, v.maxTopLine, static_cast<long>(v.xOffset),
                  static_cast<long>(v.maxXOffset), v.anchor, v.cursor, v.hasFocus ? 1 : 0,
                  v.readOnly ? 1 : 0);
    Reply r;
    r.lines.push_back(head + quote(v.fontFace) + " " + std::to_string(v.fontWidth) + "x" +
                      std::to_string(v.fontHeight));
    size_t start = 0;
    // Splits at each line feed and keeps the piece after the last one. "a\nb\n" gives "a", "b" and
    // an empty line; an empty text gives one empty line.
    while (true) {
        const size_t nl = v.text.find('\n', start);
        r.lines.push_back(
            v.text.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return r;
}

Reply clipboard() {
    Reply r;
    // Quoting writes line breaks as escapes, so a text of several lines survives as one reply
    // line.
    r.lines.push_back(quote(clipboardText()));
    return r;
}

// Scrolls the row into view and clicks it, a few pixels into its left pane.
Reply clickRow(const Command& c, const std::atomic<bool>& stop) {
    auto w = findContainer(c, stop);
    if (!w) return fail("no visible container with " + idText(c.id, 1));
    RECTL row{};
    // For this verb c.x is not a coordinate but the column to search, with 0 for any.
    if (!controls::containerShowRow(w->hwnd, c.text, static_cast<size_t>(c.x), &row))
        return fail("no row shows " + quote(c.text));
    // The row's rectangle is relative to the container, so the window's corner is added. The
    // offset is 8 pixels, or half the width when that is less: a row 10 wide is clicked 5 in.
    const long x = w->rect.xLeft + row.xLeft + std::min<long>(8, (row.xRight - row.xLeft) / 2);
    const long y = w->rect.yBottom + (row.yBottom + row.yTop) / 2;
    click(x, y, Button::Left, 1);
    char buf[64];
    std::snprintf(buf, sizeof buf, "0x%08x %ld %ld", static_cast<unsigned>(w->hwnd), x, y);
    Reply r;
    r.lines.push_back(buf);
    return r;
}

Reply screenshot(const Command& c) {
    std::string error;
    // x2 and y2 hold a size here, while saveDesktopPng wants the opposite corner: 10 20 100 50
    // becomes left 10, bottom 20, right 110, top 70.
    bool ok = c.hasRect ? saveDesktopPng(c.text, c.x, c.y, c.x + c.x2, c.y + c.y2, &error)
                        : saveDesktopPng(c.text, &error);
    if (!ok) return fail(error);
    Reply r;
    r.lines.push_back(quote(c.text));
    return r;
}

Reply screenshotWindow(const Command& c) {
    std::string error;
    if (!saveWindowPng(c.text, &error)) return fail(error);
    Reply r;
    r.lines.push_back(quote(c.text));
    return r;
}

Reply runOne(const Command& c, const std::atomic<bool>& stop) {
    // Checks points in one place before any input is injected, so a drag with a bad end does not
    // leave a button pressed. Verbs that use x and y for something else, such as click-row and
    // screenshot, must stay out of this list.
    switch (c.verb) {
    case Verb::Click:
    case Verb::DblClick:
    case Verb::Press:
    case Verb::Release:
    case Verb::Move:
    case Verb::Drag:
    case Verb::Wheel:
        if (!onDesktop(c.x, c.y) || (c.verb == Verb::Drag && !onDesktop(c.x2, c.y2)))
            return fail("point outside the desktop");
        break;
    default: break;
    }
    switch (c.verb) {
    case Verb::Click: click(c.x, c.y, c.button, 1); return {};
    case Verb::DblClick: click(c.x, c.y, c.button, 2); return {};
    // The button stays down after the reply until a release command comes, so moves can be sent in
    // between.
    case Verb::Press:
        pm::injectMouseMove(c.x, c.y);
        pm::injectMouseButton(pmButton(c.button), true, c.x, c.y);
        return {};
    case Verb::Release:
        pm::injectMouseMove(c.x, c.y);
        pm::injectMouseButton(pmButton(c.button), false, c.x, c.y);
        return {};
    case Verb::Move: pm::injectMouseMove(c.x, c.y); return {};
    case Verb::Drag: return drag(c);
    case Verb::ClickId:
    case Verb::DblClickId:
    case Verb::ClickText:
    case Verb::DblClickText: return clickWindow(c, stop);
    case Verb::Key: return key(c);
    case Verb::Type: return type(c);
    case Verb::WaitIdle: return waitIdle(c, stop);
    case Verb::WaitWorkers: return waitWorkers(c, stop);
    case Verb::Tree: return tree();
    case Verb::Text: return text(c, stop);
    case Verb::Rows: return rows(c, stop);
    case Verb::Table: return table(c, stop);
    case Verb::ClickRow: return clickRow(c, stop);
    case Verb::Screenshot: return screenshot(c);
    case Verb::ScreenshotWindow: return screenshotWindow(c);
    // Only asks for the close: the reply is OK without waiting for the windows to go, and also
    // when nothing took the request.
    case Verb::Close: pm::requestCloseAll(); return {};
    case Verb::Ping: return {};
    case Verb::Wheel:
        pm::injectMouseMove(c.x, c.y);
        pm::injectMouseWheel(c.x, c.y, static_cast<int>(c.notches));
        return {};
    case Verb::Mle: return mle(c, stop);
    case Verb::Clipboard: return clipboard();
    case Verb::Desktop: {
        Reply r;
        r.lines.push_back(std::to_string(gpi::desktop().width()) + " " +
                          std::to_string(gpi::desktop().height()));
        return r;
    }
    }
    // Reached only by a value outside the enum, as each verb has a case that returns. A new verb
    // needs its case above, and one in the first switch if it carries a point.
    return fail("unknown command");
}

}  // namespace

// The protocol speaks UTF-8, the windows code page 850: texts of commands
// change on the way in, replies on the way out. Screenshot paths are host
// paths and stay as they are.
Reply runCommand(const Command& c, const std::atomic<bool>& stop) {
    // Skips the conversion both ways, so the path is used and echoed byte for byte.
    if (c.verb == Verb::Screenshot || c.verb == Verb::ScreenshotWindow) return runOne(c, stop);
    Command inProgram = c;
    inProgram.text = text::cp850FromUtf8(c.text);
    Reply r = runOne(inProgram, stop);
    for (std::string& line : r.lines) line = text::utf8FromCp850(line);
    r.error = text::utf8FromCp850(r.error);
    return r;
}

std::string formatReply(const Reply& reply) {
    // A reply line never holds a line break of its own.
    auto oneLine = [](const std::string& text) {
        std::string clean;
        for (char ch : text) clean += (ch == '\n' || ch == '\r') ? ' ' : ch;
        return clean;
    };
    // An error reply is framed like any other, with the end line after it, so a reader can use the
    // same loop for both.
    std::string out = reply.ok ? "OK\n" : "ERR " + oneLine(reply.error) + "\n";
    // Line breaks become blanks first, so no text can add lines of its own. Stuffing then keeps
    // data apart from the end mark: a data line "." goes out as "..".
    for (const auto& line : reply.lines) out += stuffLine(oneLine(line)) + "\n";
    out += std::string(kReplyEnd) + "\n";
    return out;
}

}  // namespace os2::host::automation

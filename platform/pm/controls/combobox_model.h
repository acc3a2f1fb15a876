// What a combo box holds, without windows: the items of its list with their
// handles, the selection, the first item the list shows, the item the open
// list highlights, and the entry field's text with its caret and selection.
#pragma once

#include <os2/os2def.h>
#include <os2/pmcombo.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace os2::controls {

// The entry field of a combo box: one line of text of at most `limit`
// characters, a caret and a selection from `anchor` to the caret.
class EntryText {
public:
    const std::string& text() const { return text_; }
    size_t caret() const { return caret_; }
    size_t selFirst() const { return std::min(anchor_, caret_); }
    size_t selLast() const { return std::max(anchor_, caret_); }  // after the last selected
    size_t limit() const { return limit_; }

    // The whole text replaced (cut to the limit), all of it selected.
    void set(std::string_view text);
    void setLimit(size_t limit);
    // Selection from first to last (each clamped to the text); the caret at last.
    void select(size_t first, size_t last);
    // The caret to pos; with extend the selection grows from the anchor.
    void moveTo(size_t pos, bool extend);
    // The selection replaced by a character; false when the limit forbids it.
    bool type(char ch);
    // Backspace and Delete: the selection, else the character before (after) the caret.
    bool eraseBack();
    bool eraseForward();
    bool eraseSelection();

    // Whether the text changed since the last call (EM_QUERYCHANGED).
    bool takeChanged();

private:
    std::string text_;
    size_t caret_ = 0, anchor_ = 0;
    size_t limit_ = 32;
    bool changed_ = false;
};

class ComboModel {
public:
    size_t count() const { return items_.size(); }
    bool valid(LONG index) const { return index >= 0 && size_t(index) < items_.size(); }

    // LM_INSERTITEM: before index (past the end: at the end), or LIT_END,
    // LIT_SORTASCENDING, LIT_SORTDESCENDING. The index it got.
    LONG insert(LONG where, std::string text);
    // LM_DELETEITEM: the items left, or LIT_ERROR.
    LONG erase(LONG index);
    void clear();

    const std::string& text(LONG index) const { return items_[size_t(index)].text; }
    bool setText(LONG index, std::string text);
    ULONG handle(LONG index) const { return valid(index) ? items_[size_t(index)].handle : 0; }
    bool setHandle(LONG index, ULONG handle);

    // One item at most is selected; LIT_NONE when none is.
    LONG selected() const { return selected_; }
    // Selects index (on) or deselects it; index LIT_NONE deselects all.
    // False for an index that is not there.
    bool select(LONG index, bool on);
    // LM_QUERYSELECTION: the selected item after `after` (LIT_FIRST: from the start).
    LONG selectionAfter(LONG after) const;

    // LM_SEARCHSTRING: the first item after start (LIT_FIRST: from the first)
    // that matches, going round the end; LIT_NONE when none does.
    LONG search(ULONG flags, LONG start, std::string_view text) const;

    // The first item the list shows, kept within 0 .. count - rows.
    LONG top() const { return top_; }
    void setTop(LONG top, size_t rows);
    // Scrolls so that index is among the rows shown.
    void showItem(LONG index, size_t rows);

    // The item the open list highlights (LIT_NONE: none).
    LONG hot() const { return hot_; }
    void setHot(LONG index) { hot_ = valid(index) ? index : LIT_NONE; }

    EntryText entry;

private:
    struct Item {
        std::string text;
        ULONG handle = 0;
    };
    // An index at or after `at` moves by `by` (-1 for one erased at `at`).
    static LONG shifted(LONG index, LONG at, LONG by);

    std::vector<Item> items_;
    LONG selected_ = LIT_NONE;
    LONG top_ = 0;
    LONG hot_ = LIT_NONE;
};

}  // namespace os2::controls

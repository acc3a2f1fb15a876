/*
 * Changes the state of a combo box without drawing or notifying; that is left to the callers.
 * ComboModel refers to items by index, so insert and erase pass the selected and highlighted
 * indexes through shifted to keep them on the same items. The number of visible rows is not stored
 * but passed to setTop and showItem. EntryText keeps caret and anchor within its text and marks
 * changes until takeChanged reads and clears the mark.
 */
#include "pm/controls/combobox_model.h"

#include <cctype>

namespace os2::controls {
namespace {

// The cast is needed because tolower is undefined for most negative values, and a char above 127
// can be negative.
char fold(char c) { return char(std::tolower(static_cast<unsigned char>(c))); }

bool sameText(std::string_view a, std::string_view b, bool caseSensitive) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (caseSensitive ? a[i] != b[i] : fold(a[i]) != fold(b[i])) return false;
    return true;
}

bool matches(std::string_view item, std::string_view text, ULONG flags) {
    const bool cs = flags & LSS_CASESENSITIVE;
    // Substring wins over prefix when both are set; with neither, the whole text must match. An
    // empty text matches every item in both partial modes.
    if (flags & LSS_SUBSTRING) {
        for (size_t at = 0; at + text.size() <= item.size(); ++at)
            if (sameText(item.substr(at, text.size()), text, cs)) return true;
        return false;
    }
    if (flags & LSS_PREFIX)
        return item.size() >= text.size() && sameText(item.substr(0, text.size()), text, cs);
    return sameText(item, text, cs);
}

// Case-blind order of the sorted insertions.
int compareFolded(std::string_view a, std::string_view b) {
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (fold(a[i]) != fold(b[i])) return fold(a[i]) < fold(b[i]) ? -1 : 1;
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

}  // namespace

// ---------------------------------------------------------------- entry field

void EntryText::set(std::string_view text) {
    std::string cut(text.substr(0, limit_));
    // Compared after the cut, so setting the same text again does not count as a change.
    if (cut != text_) changed_ = true;
    text_ = std::move(cut);
    anchor_ = 0;
    caret_ = text_.size();
}

void EntryText::setLimit(size_t limit) {
    limit_ = limit;
    if (text_.size() > limit_) {
        text_.resize(limit_);
        changed_ = true;
    }
    select(anchor_, caret_);
}

void EntryText::select(size_t first, size_t last) {
    anchor_ = std::min(first, text_.size());
    caret_ = std::min(last, text_.size());
}

void EntryText::moveTo(size_t pos, bool extend) {
    caret_ = std::min(pos, text_.size());
    if (!extend) anchor_ = caret_;
}

bool EntryText::eraseSelection() {
    if (selFirst() == selLast()) return false;
    const size_t first = selFirst();
    text_.erase(first, selLast() - first);
    anchor_ = caret_ = first;
    changed_ = true;
    return true;
}

bool EntryText::type(char ch) {
    // The selection counts as room, since it will be replaced: at a limit of 5, five characters
    // with two selected still accept one. Testing before erasing lets a refusal keep the
    // selection.
    if (text_.size() - (selLast() - selFirst()) >= limit_) return false;
    eraseSelection();
    text_.insert(caret_, 1, ch);
    anchor_ = ++caret_;
    changed_ = true;
    return true;
}

bool EntryText::eraseBack() {
    if (eraseSelection()) return true;
    if (caret_ == 0) return false;
    text_.erase(--caret_, 1);
    anchor_ = caret_;
    changed_ = true;
    return true;
}

bool EntryText::eraseForward() {
    if (eraseSelection()) return true;
    if (caret_ >= text_.size()) return false;
    text_.erase(caret_, 1);
    changed_ = true;
    return true;
}

bool EntryText::takeChanged() {
    bool was = changed_;
    changed_ = false;
    return was;
}

// ---------------------------------------------------------------- list

LONG ComboModel::shifted(LONG index, LONG at, LONG by) {
    // A negative index is LIT_NONE and stays. Inserting at 3 moves 3 to 4 and leaves 2; erasing at
    // 3 turns 3 into LIT_NONE and 4 into 3.
    if (index < 0 || index < at) return index;
    if (by < 0 && index == at) return LIT_NONE;
    return index + by;
}

LONG ComboModel::insert(LONG where, std::string text) {
    const LONG n = LONG(items_.size());
    LONG at = where;
    // The sort codes are negative too, so they are tested before the branch that sends negative
    // values to the end. The scan passes equal texts, so a new one goes after them, and it relies
    // on the items already being in that order.
    if (where == LIT_SORTASCENDING || where == LIT_SORTDESCENDING) {
        const int sign = where == LIT_SORTASCENDING ? 1 : -1;
        at = 0;
        while (at < n && sign * compareFolded(items_[size_t(at)].text, text) <= 0) ++at;
    } else if (where < 0 || where > n) {
        at = n;  // LIT_END, and an index past the end
    }
    items_.insert(items_.begin() + at, Item{std::move(text), 0});
    selected_ = shifted(selected_, at, 1);
    hot_ = shifted(hot_, at, 1);
    return at;
}

LONG ComboModel::erase(LONG index) {
    if (!valid(index)) return LIT_ERROR;
    items_.erase(items_.begin() + index);
    selected_ = shifted(selected_, index, -1);
    hot_ = shifted(hot_, index, -1);
    // Keeps the same item first when one above it goes: top 5 with item 2 erased becomes 4.
    if (top_ > index) --top_;
    return LONG(items_.size());
}

void ComboModel::clear() {
    items_.clear();
    selected_ = hot_ = LIT_NONE;
    top_ = 0;
}

bool ComboModel::setText(LONG index, std::string text) {
    if (!valid(index)) return false;
    items_[size_t(index)].text = std::move(text);
    return true;
}

bool ComboModel::setHandle(LONG index, ULONG handle) {
    if (!valid(index)) return false;
    items_[size_t(index)].handle = handle;
    return true;
}

bool ComboModel::select(LONG index, bool on) {
    if (index == LIT_NONE) {
        selected_ = LIT_NONE;
        return true;
    }
    if (!valid(index)) return false;
    if (on)
        selected_ = index;
    else if (selected_ == index)
        selected_ = LIT_NONE;
    return true;
}

LONG ComboModel::selectionAfter(LONG after) const {
    if (selected_ == LIT_NONE) return LIT_NONE;
    // With one selection at most, asking again after the item just returned gives LIT_NONE.
    return after == LIT_FIRST || selected_ > after ? selected_ : LIT_NONE;
}

LONG ComboModel::search(ULONG flags, LONG start, std::string_view text) const {
    const LONG n = LONG(items_.size());
    // An invalid start, such as LIT_NONE, begins at 0. Otherwise start itself is tried last, so it
    // is still found when it is the only match.
    const LONG first = start == LIT_FIRST || !valid(start) ? 0 : start + 1;
    for (LONG k = 0; k < n; ++k) {
        const LONG i = (first + k) % n;
        if (matches(items_[size_t(i)].text, text, flags)) return i;
    }
    return LIT_NONE;
}

LONG ComboModel::step(LONG from, LONG by) const {
    const LONG n = LONG(items_.size());
    if (n == 0) return LIT_NONE;
    // With nothing to start from, a step down gives the first item and a step up the last.
    if (!valid(from)) return by > 0 ? 0 : n - 1;
    return std::clamp<LONG>(from + by, 0, n - 1);
}

void ComboModel::setTop(LONG top, size_t rows) {
    const LONG most = std::max<LONG>(0, LONG(items_.size()) - LONG(rows));
    top_ = std::clamp<LONG>(top, 0, most);
}

// Scrolls no further than needed: with 8 rows from top 0, item 10 becomes the last row at top 3.
// When no scrolling is needed setTop still runs, to clamp top_ to the present count and rows.
void ComboModel::showItem(LONG index, size_t rows) {
    if (!valid(index) || rows == 0) return setTop(top_, rows);
    if (index < top_)
        setTop(index, rows);
    else if (index >= top_ + LONG(rows))
        setTop(index - LONG(rows) + 1, rows);
    else
        setTop(top_, rows);
}

}  // namespace os2::controls

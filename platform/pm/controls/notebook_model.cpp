/*
 * Keeps the pages as one flat vector in book order and finds tab sections by scanning it, so an
 * insert or a removal has no second table to bring up to date. Callers hold page ids, which
 * indexOf turns into positions with a linear search; a position is good only until the next insert
 * or remove. Of the methods here only remove changes top_, and only when the top page is among
 * those taken out.
 */
#include "pm/controls/notebook_model.h"

#include <algorithm>

namespace os2::controls {

namespace {

// With neither tab bit in kind any page passes, with both a page with either tab. A page whose
// style has both bits counts as major, since minor() excludes major pages.
bool ofKind(const NotebookPage& p, USHORT kind) {
    const bool wantMajor = (kind & BKA_MAJOR) != 0;
    const bool wantMinor = (kind & BKA_MINOR) != 0;
    if (!wantMajor && !wantMinor) return true;
    return (wantMajor && p.major()) || (wantMinor && p.minor());
}

}  // namespace

// BKA_FIRST is tested first and wins over the other order bits; refId matters only for BKA_NEXT
// and BKA_PREV. top_ stays as it is, even when the book was empty.
ULONG NotebookModel::insert(ULONG refId, USHORT style, USHORT order) {
    size_t at;
    if (order & BKA_FIRST) {
        at = 0;
    } else if (order & BKA_LAST) {
        at = pages_.size();
    } else if (order & (BKA_NEXT | BKA_PREV)) {
        const size_t ref = indexOf(refId);
        if (ref == npos) return 0;
        at = (order & BKA_NEXT) ? ref + 1 : ref;
    } else {
        return 0;
    }
    NotebookPage page;
    page.id = nextId_++;
    // 0 means no page and kInvalid an unknown reference, so neither may become an id: after
    // 0xFFFFFFFE comes 1.
    if (nextId_ == 0 || nextId_ == kInvalid) nextId_ = 1;
    page.style = style;
    pages_.insert(pages_.begin() + static_cast<std::ptrdiff_t>(at), std::move(page));
    return pages_[at].id;
}

std::vector<NotebookPage> NotebookModel::remove(ULONG id, USHORT what) {
    size_t begin = 0, end = 0;
    if (what & BKA_ALL) {
        begin = 0;
        end = pages_.size();
    } else if (what & (BKA_SINGLE | BKA_TAB)) {
        begin = indexOf(id);
        if (begin == npos) return {};
        end = begin + 1;
        if (what & BKA_TAB) {
            // With pages major, plain, minor, plain, major at 0 to 4, BKA_TAB on 0 takes 0 to 3,
            // on 2 takes 2 and 3, and on 1 takes 1 alone.
            const NotebookPage& first = pages_[begin];
            // A major page takes its whole section, a minor page the pages up
            // to the next tab, a page without a tab the pages up to any tab.
            while (end < pages_.size()) {
                const NotebookPage& p = pages_[end];
                if (p.major() || (!first.major() && p.hasTab())) break;
                ++end;
            }
        }
    } else {
        return {};
    }
    std::vector<NotebookPage> out(pages_.begin() + static_cast<std::ptrdiff_t>(begin),
                                  pages_.begin() + static_cast<std::ptrdiff_t>(end));
    const bool topGone =
        std::any_of(out.begin(), out.end(), [&](const NotebookPage& p) { return p.id == top_; });
    pages_.erase(pages_.begin() + static_cast<std::ptrdiff_t>(begin),
                 pages_.begin() + static_cast<std::ptrdiff_t>(end));
    if (topGone) {
        // The page that slid into position begin comes on top, or the new last page if the end of
        // the book went: taking 3 and 4 out of five pages gives min(3, 2), position 2.
        if (pages_.empty())
            top_ = 0;
        else
            top_ = pages_[std::min(begin, pages_.size() - 1)].id;
    }
    return out;
}

// The pointer leads into the vector, so an insert or remove may leave it dangling.
NotebookPage* NotebookModel::find(ULONG id) {
    const size_t i = indexOf(id);
    return i == npos ? nullptr : &pages_[i];
}

const NotebookPage* NotebookModel::find(ULONG id) const {
    const size_t i = indexOf(id);
    return i == npos ? nullptr : &pages_[i];
}

size_t NotebookModel::indexOf(ULONG id) const {
    if (id == 0) return npos;
    for (size_t i = 0; i < pages_.size(); ++i)
        if (pages_[i].id == id) return i;
    return npos;
}

ULONG NotebookModel::query(ULONG refId, USHORT order, USHORT kind) const {
    if (order & BKA_TOP) return top_;
    if (order & BKA_FIRST) {
        for (const NotebookPage& p : pages_)
            if (ofKind(p, kind)) return p.id;
        return 0;
    }
    if (order & BKA_LAST) {
        for (auto it = pages_.rbegin(); it != pages_.rend(); ++it)
            if (ofKind(*it, kind)) return it->id;
        return 0;
    }
    if (order & (BKA_NEXT | BKA_PREV)) {
        const size_t ref = indexOf(refId);
        if (ref == npos) return kInvalid;
        if (order & BKA_NEXT) {
            for (size_t i = ref + 1; i < pages_.size(); ++i)
                if (ofKind(pages_[i], kind)) return pages_[i].id;
        } else {
            // Decrementing in the test starts at the page before ref and stops after index 0, so
            // no wrapped index is used.
            for (size_t i = ref; i-- > 0;)
                if (ofKind(pages_[i], kind)) return pages_[i].id;
        }
        return 0;
    }
    return kInvalid;
}

ULONG NotebookModel::count(ULONG refId, USHORT kind) const {
    size_t begin = 0;
    if (refId != 0) {
        begin = indexOf(refId);
        if (begin == npos) return kInvalid;
    }
    if (begin >= pages_.size()) return 0;
    const bool toEnd = (kind & (BKA_MAJOR | BKA_MINOR)) == 0 || (kind & BKA_END);
    size_t end = begin + 1;
    while (end < pages_.size()) {
        const NotebookPage& p = pages_[end];
        // The page at begin is counted whatever its tab. For major, plain, minor, plain, major,
        // counting from the first gives 4 with BKA_MAJOR, 2 with BKA_MINOR and 5 to the end.
        if (!toEnd && ((kind & BKA_MAJOR) ? p.major() : p.hasTab())) break;
        ++end;
    }
    return static_cast<ULONG>(end - begin);
}

ULONG NotebookModel::prevPage(ULONG id) const {
    const size_t i = indexOf(id);
    return (i == npos || i == 0) ? 0 : pages_[i - 1].id;
}

ULONG NotebookModel::nextPage(ULONG id) const {
    const size_t i = indexOf(id);
    return (i == npos || i + 1 >= pages_.size()) ? 0 : pages_[i + 1].id;
}

std::vector<size_t> NotebookModel::majorPages() const {
    std::vector<size_t> out;
    for (size_t i = 0; i < pages_.size(); ++i)
        if (pages_[i].major()) out.push_back(i);
    return out;
}

std::pair<size_t, size_t> NotebookModel::section(size_t i) const {
    // The empty range for a bad index makes minorPagesOfSection return nothing.
    if (i >= pages_.size()) return {0, 0};
    size_t begin = i;
    while (begin > 0 && !pages_[begin].major()) --begin;
    size_t end = begin + 1;
    while (end < pages_.size() && !pages_[end].major()) ++end;
    return {begin, end};
}

std::vector<size_t> NotebookModel::minorPagesOfSection(size_t i) const {
    std::vector<size_t> out;
    auto [begin, end] = section(i);
    for (size_t k = begin; k < end; ++k)
        if (pages_[k].minor()) out.push_back(k);
    return out;
}

}  // namespace os2::controls

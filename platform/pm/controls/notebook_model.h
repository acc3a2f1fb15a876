// The pages of a notebook in their order, with the queries of BKM_QUERYPAGEID
// and BKM_QUERYPAGECOUNT and the tab sections. No windows here.
#pragma once

#include <os2/os2.h>

#include <cstdint>
#include <string>
#include <vector>

namespace os2::controls {

struct NotebookPage {
    ULONG id = 0;
    USHORT style = 0;  // BKA_MAJOR, BKA_MINOR, BKA_AUTOPAGESIZE, BKA_STATUSTEXTON
    std::string tabText;
    std::string statusText;
    uintptr_t data = 0;
    HWND window = 0;
    HBITMAP tabBitmap = 0;
    // BKM_SETPAGEINFO without bLoadDlg: the dialog made on the first turn
    bool dialogPending = false;
    PFNWP dlgProc = nullptr;
    ULONG dlgId = 0;
    HMODULE dlgModule = 0;
    PVOID dlgParams = nullptr;
    PVOID dlgTemplate = nullptr;

    bool major() const { return (style & BKA_MAJOR) != 0; }
    bool minor() const { return !major() && (style & BKA_MINOR) != 0; }
    bool hasTab() const { return major() || minor(); }
};

class NotebookModel {
public:
    static constexpr size_t npos = static_cast<size_t>(-1);
    // The answer for a reference page that does not exist.
    static constexpr ULONG kInvalid = 0xFFFFFFFFu;

    // BKM_INSERTPAGE: order BKA_FIRST, BKA_LAST, BKA_NEXT or BKA_PREV (the
    // last two relative to refId). The new page's id, or 0.
    ULONG insert(ULONG refId, USHORT style, USHORT order);

    // BKM_DELETEPAGE: BKA_SINGLE the page, BKA_TAB the page and the rest of
    // its tab section, BKA_ALL every page (id ignored). The pages taken out,
    // in order; none for an unknown id or kind.
    std::vector<NotebookPage> remove(ULONG id, USHORT what);

    NotebookPage* find(ULONG id);
    const NotebookPage* find(ULONG id) const;
    size_t indexOf(ULONG id) const;

    size_t size() const { return pages_.size(); }
    bool empty() const { return pages_.empty(); }
    NotebookPage& at(size_t i) { return pages_[i]; }
    const NotebookPage& at(size_t i) const { return pages_[i]; }
    const std::vector<NotebookPage>& pages() const { return pages_; }

    // BKM_QUERYPAGEID: order BKA_FIRST, BKA_LAST, BKA_NEXT, BKA_PREV or
    // BKA_TOP; kind BKA_MAJOR and/or BKA_MINOR limits the search to pages
    // with such a tab (0: any page). 0 when there is none, kInvalid when
    // refId is needed and unknown or the order is unknown.
    ULONG query(ULONG refId, USHORT order, USHORT kind) const;

    // BKM_QUERYPAGECOUNT: pages from refId (0: the first page) up to the next
    // page with a major tab (BKA_MAJOR), with a major or minor tab
    // (BKA_MINOR), or to the end (BKA_END or 0). With refId 0 and BKA_END the
    // number of all pages. kInvalid for an unknown refId.
    ULONG count(ULONG refId, USHORT kind) const;

    // The page on top, 0 before the first turn.
    ULONG top() const { return top_; }
    void setTop(ULONG id) { top_ = id; }

    // The pages before and after a page in book order, 0 at the ends.
    ULONG prevPage(ULONG id) const;
    ULONG nextPage(ULONG id) const;

    // Indexes of the pages with a major tab, in order.
    std::vector<size_t> majorPages() const;
    // The tab section of page i: [begin, end) from its major page (or the
    // first page when no major page comes before it) to the next major page.
    std::pair<size_t, size_t> section(size_t i) const;
    // Indexes of the pages with a minor tab in the section of page i.
    std::vector<size_t> minorPagesOfSection(size_t i) const;

private:
    std::vector<NotebookPage> pages_;
    ULONG nextId_ = 0x00010001u;
    ULONG top_ = 0;
};

}  // namespace os2::controls

// The notebook's pages without windows: insertion orders, the queries of
// BKM_QUERYPAGEID and BKM_QUERYPAGECOUNT, sections and deletion.
#include "pm/controls/notebook_model.h"

#include <os2/os2.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace os2::controls {
namespace {

// The shell creates its notebook with exactly these bits.
static_assert((WS_VISIBLE | WS_TABSTOP | WS_GROUP | BKS_BACKPAGESBR | BKS_MAJORTABRIGHT |
               BKS_ROUNDEDTABS | BKS_SPIRALBIND | BKS_STATUSTEXTCENTER) == 0x80032511UL,
              "notebook style of the shell");
// The kinds and flags occupy separate bits, so build can join them with | into one style and
// major() and minor() can be asked of a page without the other flags getting in the way.
static_assert(BKA_MAJOR == 0x40 && BKA_MINOR == 0x80 && BKA_AUTOPAGESIZE == 0x100 &&
              BKA_STATUSTEXTON == 1);
static_assert(BKM_CALCPAGERECT == 0x0353 && BKM_QUERYPAGEINFO == 0x0368 && BKN_PAGESELECTED == 130);
static_assert(sizeof(PAGESELECTNOTIFY) == 12, "three 32-bit fields");

// Kinds of the rows of a book: M major, m minor, - no tab.
std::vector<ULONG> build(NotebookModel& m, const std::string& kinds) {
    std::vector<ULONG> ids;
    // Reference 0 with BKA_LAST appends, so ids[i] is the page of kinds[i]. The tests rely on this
    // and use string positions as indexes.
    for (char k : kinds) {
        const USHORT style = k == 'M' ? BKA_MAJOR : k == 'm' ? BKA_MINOR : 0;
        ids.push_back(m.insert(0, style | BKA_AUTOPAGESIZE, BKA_LAST));
    }
    return ids;
}

// Turns the book back into the notation of build. The major question comes first, so a page with
// both kind bits reads as M.
std::string kindsOf(const NotebookModel& m) {
    std::string s;
    for (const NotebookPage& p : m.pages()) s += p.major() ? 'M' : p.minor() ? 'm' : '-';
    return s;
}

// The book grows as a; a c; a b c; first a b c; first a b beforeC c. BKA_NEXT and BKA_PREV place a
// page beside the reference, while BKA_FIRST and BKA_LAST work with reference 0.
TEST(NotebookModel, InsertOrders) {
    NotebookModel m;
    const ULONG a = m.insert(0, BKA_MAJOR, BKA_LAST);
    const ULONG c = m.insert(0, BKA_MAJOR, BKA_LAST);
    const ULONG b = m.insert(a, BKA_MINOR, BKA_NEXT);
    const ULONG first = m.insert(0, BKA_MAJOR, BKA_FIRST);
    const ULONG beforeC = m.insert(c, 0, BKA_PREV);
    for (ULONG id : {a, b, c, first, beforeC}) EXPECT_NE(id, 0u);
    std::vector<ULONG> order;
    for (const NotebookPage& p : m.pages()) order.push_back(p.id);
    EXPECT_EQ(order, (std::vector<ULONG>{first, a, b, beforeC, c}));
    EXPECT_EQ(kindsOf(m), "MMm-M");
}

// BKA_PREV needs a reference, so 0 is refused there, as are an unknown id and order 0. The size of
// 1 shows that a refused insert leaves no page behind.
TEST(NotebookModel, InsertRefusesUnknownReferenceAndOrder) {
    NotebookModel m;
    const ULONG a = m.insert(0, BKA_MAJOR, BKA_LAST);
    EXPECT_EQ(m.insert(a + 100, BKA_MAJOR, BKA_NEXT), 0u);
    EXPECT_EQ(m.insert(0, BKA_MAJOR, BKA_PREV), 0u);
    EXPECT_EQ(m.insert(a, BKA_MAJOR, 0), 0u);
    EXPECT_EQ(m.size(), 1u);
}

// Zero means no page or a failed insert, and kInvalid a bad query, so a page id equal to either
// would make those answers ambiguous.
TEST(NotebookModel, IdsAreNonZeroAndUnique) {
    NotebookModel m;
    auto ids = build(m, "MmMmmM--M");
    for (size_t i = 0; i < ids.size(); ++i) {
        EXPECT_NE(ids[i], 0u);
        EXPECT_NE(ids[i], NotebookModel::kInvalid);
        for (size_t j = 0; j < i; ++j) EXPECT_NE(ids[i], ids[j]);
    }
}

TEST(NotebookModel, QueryPageId) {
    NotebookModel m;
    //                     0123456
    auto ids = build(m, "-MmMm-M");
    m.setTop(ids[4]);
    struct Case {
        ULONG ref;
        USHORT order, kind;
        ULONG want;
    } cases[] = {
        {0, BKA_FIRST, 0, ids[0]},
        {0, BKA_FIRST, BKA_MAJOR, ids[1]},
        {0, BKA_FIRST, BKA_MINOR, ids[2]},
        {0, BKA_LAST, 0, ids[6]},
        {0, BKA_LAST, BKA_MINOR, ids[4]},
        {ids[1], BKA_NEXT, 0, ids[2]},
        {ids[1], BKA_NEXT, BKA_MAJOR, ids[3]},
        {ids[4], BKA_NEXT, BKA_MINOR, 0},
        {ids[6], BKA_NEXT, 0, 0},
        {ids[3], BKA_PREV, 0, ids[2]},
        {ids[6], BKA_PREV, BKA_MAJOR, ids[3]},
        {ids[0], BKA_PREV, 0, 0},
        {ids[6], BKA_PREV, BKA_MAJOR | BKA_MINOR, ids[4]},
        {0, BKA_TOP, 0, ids[4]},
        {12345, BKA_NEXT, 0, NotebookModel::kInvalid},
        {0, BKA_PREV, 0, NotebookModel::kInvalid},
        {ids[1], 0, 0, NotebookModel::kInvalid},
    };
    // Two negative answers are kept apart: 0 when the search runs off the book, kInvalid for an
    // unknown reference or order. Joined kinds match either: going back from page 6, page 5 has no
    // tab and is skipped, so page 4 answers.
    for (const Case& c : cases)
        EXPECT_EQ(m.query(c.ref, c.order, c.kind), c.want)
            << "ref " << c.ref << " order " << c.order << " kind " << c.kind;
}

TEST(NotebookModel, FirstMajorOfABookWithoutMajorsIsNone) {
    NotebookModel m;
    build(m, "mm-");
    EXPECT_EQ(m.query(0, BKA_FIRST, BKA_MAJOR), 0u);
    NotebookModel empty;
    EXPECT_EQ(empty.query(0, BKA_FIRST, 0), 0u);
    EXPECT_EQ(empty.query(0, BKA_TOP, 0), 0u);
}

TEST(NotebookModel, CountPages) {
    NotebookModel m;
    //                     012345678
    auto ids = build(m, "Mm-MmmM--");
    struct Case {
        ULONG ref;
        USHORT kind;
        ULONG want;
    } cases[] = {
        {0, BKA_END, 9},        {0, 0, 9},
        {ids[3], BKA_END, 6},   {ids[0], BKA_MAJOR, 3},
        {ids[3], BKA_MAJOR, 3}, {ids[6], BKA_MAJOR, 3},
        {ids[0], BKA_MINOR, 1}, {ids[1], BKA_MINOR, 2},
        {ids[4], BKA_MINOR, 1}, {777, BKA_END, NotebookModel::kInvalid},
    };
    // Counting includes the reference page. BKA_END from page 3 gives 3..8, so 6; BKA_MAJOR stops
    // before the next major, so page 0 gives 0..2. BKA_MINOR stops at the next tab of either kind:
    // page 1 gives 1 and 2, because page 3 is major.
    for (const Case& c : cases)
        EXPECT_EQ(m.count(c.ref, c.kind), c.want) << "ref " << c.ref << " kind " << c.kind;
}

// Sections are half-open index ranges that start at a major page. Pages before the first major
// form a range of their own, here 0 to 2. minorPagesOfSection takes the index of any page in the
// section, not a section number, so 6 finds page 7.
TEST(NotebookModel, Sections) {
    NotebookModel m;
    //                  0123456789
    build(m, "m-MmmM-mMm");
    EXPECT_EQ(m.majorPages(), (std::vector<size_t>{2, 5, 8}));
    EXPECT_EQ(m.section(0), (std::pair<size_t, size_t>{0, 2}));
    EXPECT_EQ(m.section(4), (std::pair<size_t, size_t>{2, 5}));
    EXPECT_EQ(m.section(5), (std::pair<size_t, size_t>{5, 8}));
    EXPECT_EQ(m.section(9), (std::pair<size_t, size_t>{8, 10}));
    EXPECT_EQ(m.minorPagesOfSection(1), (std::vector<size_t>{0}));
    EXPECT_EQ(m.minorPagesOfSection(2), (std::vector<size_t>{3, 4}));
    EXPECT_EQ(m.minorPagesOfSection(6), (std::vector<size_t>{7}));
    EXPECT_EQ(m.minorPagesOfSection(8), (std::vector<size_t>{9}));
}

TEST(NotebookModel, MajorAndMinorTogetherCountAsMajor) {
    NotebookModel m;
    const ULONG id = m.insert(0, BKA_MAJOR | BKA_MINOR, BKA_LAST);
    EXPECT_TRUE(m.find(id)->major());
    EXPECT_FALSE(m.find(id)->minor());
}

TEST(NotebookModel, RemoveKinds) {
    struct Case {
        const char* kinds;
        size_t at;
        USHORT what;
        const char* left;
    } cases[] = {
        {"MmmMm", 0, BKA_SINGLE, "mmMm"}, {"MmmMm", 0, BKA_TAB, "Mm"},
        {"Mm-mMm", 1, BKA_TAB, "MmMm"},   {"M--mM", 1, BKA_TAB, "MmM"},
        {"MmmMm", 2, BKA_ALL, ""},        {"MmM", 2, BKA_TAB, "Mm"},
    };
    for (const Case& c : cases) {
        NotebookModel m;
        auto ids = build(m, c.kinds);
        // BKA_TAB takes the page and what hangs on its tab. In "Mm-mMm", removing at 1 takes the
        // minor page and the tabless one after it, leaving "MmMm". BKA_ALL ignores the position,
        // so the removed pages then start with ids[0].
        auto gone = m.remove(ids[c.at], c.what);
        EXPECT_EQ(kindsOf(m), c.left) << c.kinds << " at " << c.at;
        EXPECT_EQ(gone.size() + m.size(), ids.size());
        EXPECT_EQ(gone.front().id, c.what == BKA_ALL ? ids[0] : ids[c.at]);
    }
    NotebookModel m;
    build(m, "Mm");
    // An unknown id and a missing kind both give an empty list and leave the book as it was.
    EXPECT_TRUE(m.remove(999, BKA_SINGLE).empty());
    EXPECT_TRUE(m.remove(m.at(0).id, 0).empty());
    EXPECT_EQ(m.size(), 2u);
}

TEST(NotebookModel, RemovingTheTopPageBringsUpItsNeighbour) {
    NotebookModel m;
    auto ids = build(m, "MmMm");
    m.setTop(ids[1]);
    // The following page comes up first. Removing ids[3] later leaves nothing after it, so the
    // page before it, ids[2], takes over.
    m.remove(ids[1], BKA_SINGLE);
    EXPECT_EQ(m.top(), ids[2]);
    m.setTop(ids[3]);
    m.remove(ids[3], BKA_SINGLE);
    EXPECT_EQ(m.top(), ids[2]);
    m.remove(0, BKA_ALL);
    EXPECT_EQ(m.top(), 0u);
    m.insert(0, BKA_MAJOR, BKA_LAST);
    EXPECT_EQ(m.top(), 0u);  // a new page does not come up by itself
}

TEST(NotebookModel, NeighboursInBookOrder) {
    NotebookModel m;
    auto ids = build(m, "M-m");
    EXPECT_EQ(m.nextPage(ids[0]), ids[1]);
    EXPECT_EQ(m.nextPage(ids[2]), 0u);
    EXPECT_EQ(m.prevPage(ids[2]), ids[1]);
    EXPECT_EQ(m.prevPage(ids[0]), 0u);
    // An unknown id answers 0 here, the same as the edge of the book, whereas query answers
    // kInvalid.
    EXPECT_EQ(m.prevPage(4242), 0u);
}

}  // namespace
}  // namespace os2::controls

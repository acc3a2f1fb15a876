/*
 * Exercises the container's record and column store on its own, without a window. Records come
 * from the model with room for the test's own fields behind the core; a test fills them through a
 * Row pointer, inserts them, and then walks, removes or queries them through the core pointer.
 * Columns are described by offsets into Row, so cell text is read from the same memory the test
 * wrote. A record has to be allocated by the model before it can be inserted, and each test builds
 * its own model, so nothing carries over.
 */
#include "pm/controls/container_model.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

namespace {

using os2::controls::ContainerModel;

// The core must stay the first member: the tests cast between a pointer to the core and a pointer
// to the whole Row.
struct Row {
    MINIRECORDCORE core;
    char text[20];
    PSZ pszText;
    ULONG number;
};
constexpr ULONG kExtra = sizeof(Row) - sizeof(MINIRECORDCORE);

RECORDINSERT endInsert(ULONG n = 1) {
    RECORDINSERT ri{};
    ri.cb = sizeof ri;
    ri.pRecordOrder = reinterpret_cast<PRECORDCORE>(CMA_END);
    ri.zOrder = CMA_TOP;
    ri.cRecordsInsert = n;
    return ri;
}

// Appends one record and returns it still writable. The text must fit in 19 characters plus the
// terminator, and pszText points into the record itself, so it lives exactly as long as the
// record.
Row* addRow(ContainerModel& m, const char* text, ULONG number) {
    auto* r = reinterpret_cast<Row*>(m.allocRecords(kExtra, 1));
    std::strcpy(r->text, text);
    r->pszText = r->text;
    r->number = number;
    RECORDINSERT ri = endInsert();
    m.insertRecords(&r->core, ri);
    return r;
}

TEST(ContainerModel, RecordsStartZeroFilledAndKeepInsertOrder) {
    ContainerModel m;
    auto* raw = m.allocRecords(kExtra, 1);
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ(raw->cb, sizeof(MINIRECORDCORE));
    const auto* bytes = reinterpret_cast<const unsigned char*>(raw) + sizeof(MINIRECORDCORE);
    for (size_t i = 0; i < kExtra; ++i) ASSERT_EQ(bytes[i], 0) << "byte " << i;
    m.removeRecords(nullptr, 0, true);  // never inserted: stays allocated
    // This needs raw to be still allocated, which is why the remove-all call before it must leave
    // uninserted records alone.
    m.freeRecords(&raw, 1);

    Row* a = addRow(m, "a", 1);
    Row* b = addRow(m, "b", 2);
    Row* c = addRow(m, "c", 3);
    EXPECT_EQ(m.queryRecord(nullptr, CMA_FIRST), &a->core);
    EXPECT_EQ(m.queryRecord(&a->core, CMA_NEXT), &b->core);
    EXPECT_EQ(m.queryRecord(&b->core, CMA_NEXT), &c->core);
    EXPECT_EQ(m.queryRecord(&c->core, CMA_NEXT), nullptr);
    EXPECT_EQ(m.queryRecord(&c->core, CMA_PREV), &b->core);
    EXPECT_EQ(m.queryRecord(nullptr, CMA_LAST), &c->core);
}

TEST(ContainerModel, InsertAtFrontAndAfterARecord) {
    ContainerModel m;
    Row* a = addRow(m, "a", 1);
    Row* c = addRow(m, "c", 3);
    auto* b = reinterpret_cast<Row*>(m.allocRecords(kExtra, 1));
    RECORDINSERT after = endInsert();
    after.pRecordOrder = reinterpret_cast<PRECORDCORE>(&a->core);
    // The result is the number of records now in the container, not the number just inserted: a
    // and c were there, so b makes 3.
    EXPECT_EQ(m.insertRecords(&b->core, after), 3u);
    auto* z = reinterpret_cast<Row*>(m.allocRecords(kExtra, 1));
    RECORDINSERT front = endInsert();
    front.pRecordOrder = reinterpret_cast<PRECORDCORE>(CMA_FIRST);
    EXPECT_EQ(m.insertRecords(&z->core, front), 4u);
    ASSERT_EQ(m.recordCount(), 4u);
    EXPECT_EQ(m.recordAt(0), &z->core);
    EXPECT_EQ(m.recordAt(1), &a->core);
    EXPECT_EQ(m.recordAt(2), &b->core);
    EXPECT_EQ(m.recordAt(3), &c->core);
    EXPECT_EQ(m.indexOf(&c->core), 3u);
    // inserting twice or inserting a foreign record is refused
    EXPECT_EQ(m.insertRecords(&a->core, endInsert()), 0u);
    Row foreign{};
    EXPECT_EQ(m.insertRecords(&foreign.core, endInsert()), 0u);
}

TEST(ContainerModel, RemoveSomeOrAllAndRefreshLeavesNoStaleRows) {
    ContainerModel m;
    for (int i = 0; i < 5; ++i) addRow(m, "x", static_cast<ULONG>(i));
    // Both pointers are taken before the removal shifts the indexes. Numbers 1 and 3 go, 0, 2 and
    // 4 stay, so index 1 then holds number 2.
    MINIRECORDCORE* victims[2] = {m.recordAt(1), m.recordAt(3)};
    EXPECT_EQ(m.removeRecords(victims, 2, true), 3);
    EXPECT_EQ(reinterpret_cast<Row*>(m.recordAt(1))->number, 2u);
    EXPECT_EQ(m.queryRecord(m.recordAt(1), CMA_NEXT), m.recordAt(2));
    // a removed record is no longer known
    EXPECT_EQ(m.removeRecords(victims, 1, true), -1);
    // refresh: remove all, insert fewer
    EXPECT_EQ(m.removeRecords(nullptr, 0, true), 0);
    addRow(m, "only", 9);
    EXPECT_EQ(m.recordCount(), 1u);
    EXPECT_EQ(m.queryRecord(m.recordAt(0), CMA_NEXT), nullptr);
}

TEST(ContainerModel, CellTextOfStringAndNumberColumnsAndUnsetPointer) {
    ContainerModel m;
    FIELDINFO* fi = m.allocFieldInfo(2);
    ASSERT_NE(fi, nullptr);
    ASSERT_NE(fi->pNextFieldInfo, nullptr);
    fi->flData = CFA_STRING;
    fi->offStruct = offsetof(Row, pszText);
    fi->pNextFieldInfo->flData = CFA_ULONG;
    fi->pNextFieldInfo->offStruct = offsetof(Row, number);
    FIELDINFOINSERT fii{sizeof(FIELDINFOINSERT), reinterpret_cast<PFIELDINFO>(CMA_FIRST), TRUE, 2};
    EXPECT_EQ(m.insertFieldInfo(fi, fii), 2u);

    // 4000000000 is above 2147483647, so formatting the number as signed would give a negative
    // text.
    Row* r = addRow(m, "hello", 4000000000u);
    EXPECT_EQ(m.cellText(&r->core, m.columns()[0]), "hello");
    EXPECT_EQ(m.cellText(&r->core, m.columns()[1]), "4000000000");
    r->pszText = nullptr;
    EXPECT_EQ(m.cellText(&r->core, m.columns()[0]), "");
}

TEST(ContainerModel, InfoKeepsOnlyTheNamedFields) {
    ContainerModel m;
    CNRINFO in{};
    in.pszCnrTitle = const_cast<PSZ>("System");
    in.flWindowAttr = 0xA628;
    // Set in the structure but not named in the mask below, so it has to read back as 0.
    in.xVertSplitbar = 200;
    m.setInfo(in, CMA_CNRTITLE | CMA_FLWINDOWATTR);
    CNRINFO out = m.info();
    EXPECT_EQ(m.title(), "System");
    EXPECT_EQ(out.flWindowAttr, 0xA628u);
    EXPECT_EQ(out.xVertSplitbar, 0);
    EXPECT_EQ(ULONG(CV_DETAIL | CV_MINI | CA_CONTAINERTITLE | CA_TITLESEPARATOR | CA_TITLECENTER |
                    CA_DETAILSVIEWTITLES),
              0xA628u);
}

TEST(ContainerModel, EmphasisQueryFindsSelected) {
    ContainerModel m;
    addRow(m, "a", 1);
    Row* b = addRow(m, "b", 2);
    EXPECT_EQ(m.queryEmphasis(nullptr, CRA_SELECTED), nullptr);
    b->core.flRecordAttr |= CRA_SELECTED;
    EXPECT_EQ(m.queryEmphasis(nullptr, CRA_SELECTED), &b->core);
    // The search starts behind the given record, so b does not find itself.
    EXPECT_EQ(m.queryEmphasis(&b->core, CRA_SELECTED), nullptr);
}

}  // namespace

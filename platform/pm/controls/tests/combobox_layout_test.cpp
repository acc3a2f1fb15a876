// The combo box's geometry without windows: the field and its button, where
// the list drops down (below, above, kept on the desktop), its rows and its
// scroll bar, the thumb both ways, and what a point of the list hits. The
// disk pages' box: 20 x 15 dialog units, 40 x 30 pels, a 14-pel font.
#include "pm/controls/combobox_layout.h"

#include <gtest/gtest.h>

namespace os2::controls {
namespace {

bool same(const RECTL& a, const RECTL& b) {
    return a.xLeft == b.xLeft && a.yBottom == b.yBottom && a.xRight == b.xRight && a.yTop == b.yTop;
}

std::string show(const RECTL& r) {
    return std::to_string(r.xLeft) + "," + std::to_string(r.yBottom) + "," +
           std::to_string(r.xRight) + "," + std::to_string(r.yTop);
}

#define EXPECT_RECT(a, ...) EXPECT_TRUE(same((a), RECTL{__VA_ARGS__})) << #a " is " << show(a)

ComboLayoutInput diskPageBox(size_t items, LONG widest = 12) {
    ComboLayoutInput in;
    in.cx = 40;
    in.cy = 30;
    in.fontHeight = 14;
    in.items = items;
    in.widestItem = widest;
    in.desktop = RECTL{0, 0, 1024, 768};
    in.origin = POINTL{239, 83};
    return in;
}

TEST(ComboLayout, TheFieldAtTheTopOfTheWindow) {
    const ComboLayout l = layoutCombo(diskPageBox(4));
    // field: font + 2 x 2 edge + 2 = 20 pels at the top; the button 16 wide
    // inside the edge; the text between the edge and the button
    EXPECT_RECT(l.field, 0, 10, 40, 30);
    EXPECT_RECT(l.button, 22, 12, 38, 28);
    EXPECT_RECT(l.text, 4, 12, 21, 28);
    EXPECT_EQ(l.itemHeight, 16);
}

TEST(ComboLayout, WhereTheListDropsDown) {
    struct Case {
        const char* what;
        ComboLayoutInput in;
        RECTL list;
        bool below;
        size_t rows;
        bool scrolls;
    };
    ComboLayoutInput many = diskPageBox(20);
    ComboLayoutInput cramped = diskPageBox(20);
    cramped.desktop = RECTL{0, 0, 1024, 200};
    cramped.origin = POINTL{100, 60};
    ComboLayoutInput right = diskPageBox(4);
    right.origin = POINTL{1000, 300};
    ComboLayoutInput wide = diskPageBox(4, 300);
    wide.origin = POINTL{900, 300};
    ComboLayoutInput empty = diskPageBox(0);
    const Case cases[] = {
        // four rows of 16 and the 1-pel frame fit in the 93 pels below the field
        {"four drives", diskPageBox(4), {239, 27, 279, 93}, true, 4, false},
        // eight rows (130 pels) do not: above the window, where there is room
        {"twenty items", many, {239, 113, 279, 243}, false, 8, true},
        // neither side has room: the larger (110 above), six rows of it
        {"cramped", cramped, {100, 90, 140, 188}, false, 6, true},
        // kept on the desktop
        {"at the right edge", right, {984, 244, 1024, 310}, true, 4, false},
        // as wide as the widest item: 300 + 2 x 2 padding + 2 x 1 frame
        {"wide items", wide, {718, 244, 1024, 310}, true, 4, false},
        // an empty list still shows one row
        {"empty", empty, {239, 75, 279, 93}, true, 1, false},
    };
    for (const Case& c : cases) {
        const ComboLayout l = layoutCombo(c.in);
        EXPECT_TRUE(same(l.list, c.list)) << c.what << ": " << show(l.list);
        EXPECT_EQ(l.below, c.below) << c.what;
        EXPECT_EQ(l.rows, c.rows) << c.what;
        EXPECT_EQ(l.scrolls, c.scrolls) << c.what;
    }
}

TEST(ComboLayout, RowsAndTheScrollBarOfAListThatScrolls) {
    const ComboLayout l = layoutCombo(diskPageBox(20));
    // list window 40 x 130: rows right of the 1-pel frame, the bar 14 wide
    EXPECT_RECT(l.items, 1, 1, 25, 129);
    EXPECT_RECT(l.lineUp, 25, 115, 39, 129);
    EXPECT_RECT(l.lineDown, 25, 1, 39, 15);
    EXPECT_RECT(l.track, 25, 15, 39, 115);
    EXPECT_RECT(comboItemRect(l, 5, 7), 1, 81, 25, 97);   // the third row
    EXPECT_TRUE(same(comboItemRect(l, 5, 4), RECTL{}));   // above the first row
    EXPECT_TRUE(same(comboItemRect(l, 5, 13), RECTL{}));  // below the last

    const ComboLayout few = layoutCombo(diskPageBox(4));
    EXPECT_RECT(few.items, 1, 1, 39, 65);
    EXPECT_TRUE(same(few.track, RECTL{}));
    EXPECT_TRUE(same(comboThumb(few, 4, 0), RECTL{}));
}

TEST(ComboLayout, TheThumbBothWays) {
    const ComboLayout l = layoutCombo(diskPageBox(20));
    // 8 of 20 rows: 40 of the 100 pels; 12 steps over the 60 left
    struct Case {
        LONG top;
        RECTL thumb;
    } cases[] = {{0, {25, 75, 39, 115}},
                 {6, {25, 45, 39, 85}},
                 {12, {25, 15, 39, 55}},
                 {40, {25, 15, 39, 55}}};
    for (const Case& c : cases) {
        EXPECT_TRUE(same(comboThumb(l, 20, c.top), c.thumb))
            << c.top << ": " << show(comboThumb(l, 20, c.top));
        EXPECT_EQ(comboTopForThumb(l, 20, c.thumb.yTop), std::min<LONG>(c.top, 12)) << c.top;
    }
    EXPECT_EQ(comboTopForThumb(l, 20, 200), 0);  // dragged above the track
    EXPECT_EQ(comboTopForThumb(l, 20, 0), 12);   // below it
    EXPECT_EQ(comboTopForThumb(l, 20, 100), 3);  // 15 pels down: 15 x 12 / 60
}

TEST(ComboLayout, WhatAPointOfTheListHits) {
    const ComboLayout l = layoutCombo(diskPageBox(20));
    struct Case {
        LONG top, x, y;
        ComboPart part;
        LONG index;
    } cases[] = {
        {0, 10, 128, ComboPart::Item, 0},     {0, 10, 113, ComboPart::Item, 0},
        {0, 10, 112, ComboPart::Item, 1},     {5, 10, 1, ComboPart::Item, 12},
        {0, 30, 120, ComboPart::LineUp, -1},  {0, 30, 5, ComboPart::LineDown, -1},
        {0, 30, 100, ComboPart::Thumb, -1},   {0, 30, 50, ComboPart::PageDown, -1},
        {12, 30, 100, ComboPart::PageUp, -1}, {12, 30, 40, ComboPart::Thumb, -1},
        {0, 39, 60, ComboPart::None, -1},     {0, 0, 60, ComboPart::None, -1},
        {0, 10, 129, ComboPart::None, -1},
    };
    for (const Case& c : cases) {
        const ComboHit hit = comboHitList(l, 20, c.top, c.x, c.y);
        EXPECT_EQ(hit.part, c.part) << c.top << " " << c.x << "," << c.y;
        EXPECT_EQ(hit.index, c.index) << c.top << " " << c.x << "," << c.y;
    }
    // an empty list's one row holds no item
    const ComboLayout empty = layoutCombo(diskPageBox(0));
    EXPECT_EQ(comboHitList(empty, 0, 0, 10, 8).part, ComboPart::None);
}

}  // namespace
}  // namespace os2::controls

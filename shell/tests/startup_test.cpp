// The command-line switch, the settings record and the page table.
#include "shell/shell.h"
#include "base/pages.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>

namespace {

// Checks what start-up relies on: the parsing of the error switch, the byte layout of the settings
// record, the notebook's page table, and the dialog and bitmap resources. The cases are
// independent of each other; the expected page table in kRows serves the page order case alone.
// EXPECT lets a case go on after a mismatch, while ASSERT ends it where the lines that follow
// depend on the result.
TEST(ErrSwitch, AnyCaseOfSlashErrOnly)
{
    struct {
        const char *arg;
        bool on;
    } cases[] = {
        {"/ERR", true}, {"/err", true}, {"/Err", true}, {"/eRr", true},  {"/ERRX", false},
        {"ERR", false}, {"/ER", false}, {"", false},    {"-ERR", false}, {"/ERR ", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsErrSwitch(c.arg) != FALSE, c.on) << c.arg;
}

// Pins each member to its offset, so padding or a reordered member shows up here. Five 4-byte
// fields fill bytes 0 to 19, bMaximized is byte 20, and abReserved starts at 21 without a gap.
TEST(SettingsRecord, LayoutIs540LittleEndianBytes)
{
    EXPECT_EQ(sizeof(SETTINGSREC), 540u);
    EXPECT_EQ(offsetof(SETTINGSREC, x), 0u);
    EXPECT_EQ(offsetof(SETTINGSREC, y), 4u);
    EXPECT_EQ(offsetof(SETTINGSREC, cx), 8u);
    EXPECT_EQ(offsetof(SETTINGSREC, cy), 12u);
    EXPECT_EQ(offsetof(SETTINGSREC, priority), 16u);
    EXPECT_EQ(offsetof(SETTINGSREC, bMaximized), 20u);  // the first of the reserved bytes
    EXPECT_EQ(offsetof(SETTINGSREC, abReserved), 21u);

    SETTINGSREC rec{};
    // In memory -2 is FE FF FF FF, low byte first, and 3 is 03 00 00 00. Looking at the first and
    // last byte of each field therefore proves both the byte order and the width.
    rec.x = -2;
    rec.priority = 3;
    unsigned char bytes[540];
    std::memcpy(bytes, &rec, sizeof(bytes));
    EXPECT_EQ(bytes[0], 0xFE);
    EXPECT_EQ(bytes[3], 0xFF);
    EXPECT_EQ(bytes[16], 3);
    EXPECT_EQ(bytes[19], 0);
}

// Expected contents of one nbpage entry, matched by position. The tilde in tab stands before the
// mnemonic character.
struct Row {
    const char *tab;
    const char *status;
    ULONG dlg;
    USHORT kind;
};

const Row kRows[] = {
    {"KorvEX", "KorvEX", 900, BKA_MAJOR},
    {"~Settings", "Settings page 1 of 1", 1000, BKA_MAJOR},
    {"~Modules", "Modules page 1 of 2", 3000, BKA_MAJOR},
    {"~References", "Modules page 2 of 2", 4000, BKA_MINOR},
    {"Semaph~ores", "Semaphores page 1 of 1", 5000, BKA_MAJOR},
    {"Sh~ared mem", "Shared memory page 1 of 1", 6000, BKA_MAJOR},
    {"Proc~esses", "Processes page 1 of 2", 7000, BKA_MAJOR},
    {"~Threads", "Processes page 2 of 2", 8000, BKA_MINOR},
    {"~Hardware", "Hardware page 1 of 1", 9000, BKA_MAJOR},
    {"~PM", "PM page 1 of 1", 10000, BKA_MAJOR},
    {"~Devcaps", "Devcaps page 1 of 1", 10100, BKA_MINOR},
    {"~WPS", "WPS classes page 1 of 1", 10200, BKA_MAJOR},
    {"Dri~ve Info", "Drive Info page 1 of 2", 11000, BKA_MAJOR},
    {"Driv~e Info", "Drive Info page 2 of 2", 11100, BKA_MINOR},
    {"~Diskbench", "Diskbench page 1 of 4", 12000, BKA_MAJOR},
    {"Diskbench ~1", "Diskbench page 2 of 4", 12100, BKA_MINOR},
    {"Diskbench ~2", "Diskbench page 3 of 4", 12200, BKA_MINOR},
    {"Diskbench ~3", "Diskbench page 4 of 4", 12300, BKA_MINOR},
    {"~CPU bench", "CPU bench page 1 of 1", 13000, BKA_MAJOR},
    {"~FPU bench", "FPU bench page 1 of 1", 14000, BKA_MAJOR},
    {"~Graphic bench", "Graphic bench page 1 of 1", 15000, BKA_MAJOR},
    {"~Mem bench", "Mem bench page 1 of 1", 16000, BKA_MAJOR},
    {"Dive benc~h", "Dive bench page 1 of 1", 17000, BKA_MAJOR},
    {"Monito~r", "Monitor Test page 1 of 1", 30000, BKA_MAJOR},
    {"CONFIG.S~YS", "CONFIG.SYS page 1 of 1", 50000, BKA_MAJOR},
    {"About", "About", 60000, BKA_MAJOR},
};

TEST(PageTable, TwentySixRowsInNotebookOrder)
{
    // A wrong count must end the case here: the loop runs to cNbPages but also indexes kRows, and
    // more pages than rows would read past its end.
    ASSERT_EQ(cNbPages, 26u);
    for (ULONG i = 0; i < cNbPages; i++) {
        SCOPED_TRACE(kRows[i].tab);
        EXPECT_STREQ(nbpage[i].pszTabText, kRows[i].tab);
        EXPECT_STREQ(nbpage[i].pszStatusText, kRows[i].status);
        EXPECT_EQ(nbpage[i].ulDlgId, kRows[i].dlg);
        EXPECT_EQ(nbpage[i].usTabKind, kRows[i].kind);
        EXPECT_EQ(nbpage[i].ulReserved1, 0u);
        EXPECT_EQ(nbpage[i].ulReserved2, 0u);
        EXPECT_EQ(nbpage[i].usReserved, 0u);
        EXPECT_NE(nbpage[i].pfnDlgProc, nullptr);
    }
    // The loop only asks for a non-null procedure; these three are compared by address: the first
    // page, the last one, and index 22, the Dive bench page.
    EXPECT_EQ(nbpage[0].pfnDlgProc, wpPage0);
    EXPECT_EQ(nbpage[25].pfnDlgProc, wpPage1000);
    EXPECT_EQ(nbpage[22].pfnDlgProc, wpPage17);
}

TEST(PageTable, EveryPageHasItsDialogTemplate)
{
    for (ULONG i = 0; i < cNbPages; i++) {
        // Starts as null so that the release below runs only for a resource that was really
        // obtained.
        PVOID pv = nullptr;
        EXPECT_EQ(DosGetResource(0, RT_DIALOG, nbpage[i].ulDlgId, &pv), 0u) << nbpage[i].ulDlgId;
        if (pv)
            DosFreeResource(pv);
    }
}

TEST(Resources, LogoAndIconAreBitmaps)
{
    struct {
        ULONG type, id;
        LONG cx, cy;
        uint16_t bits;
    } cases[] = {{RT_BITMAP, 50, 241, 240, 8}, {RT_POINTER, 1, 32, 32, 32}};
    for (const auto &c : cases) {
        PVOID pv = nullptr;
        ASSERT_EQ(DosGetResource(0, c.type, c.id, &pv), 0u);
        const unsigned char *pb = static_cast<const unsigned char *>(pv);
        ASSERT_EQ(pb[0], 'B');
        ASSERT_EQ(pb[1], 'M');
        int32_t cx, cy;
        uint16_t bits;
        // The bitmap header keeps the width at offset 18, the height at 22 and the bits per pixel
        // at 28. Offsets 18 and 22 are not multiples of 4, so memcpy avoids a misaligned read.
        std::memcpy(&cx, pb + 18, 4);
        std::memcpy(&cy, pb + 22, 4);
        std::memcpy(&bits, pb + 28, 2);
        EXPECT_EQ(cx, c.cx);
        EXPECT_EQ(cy, c.cy);
        EXPECT_EQ(bits, c.bits);
        DosFreeResource(pv);
    }
}

}  // namespace

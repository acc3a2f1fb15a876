// Saving the settings record from a frame in each of its states, the
// maximized mark among the reserved bytes, and a save that fails.
#include "shell/shell.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

// Gives each test its own frame and its own profile directory, then saves with SaveSettings and
// reads the record back through the profile API. The anchor block and queue are shared by the
// suite. The global settings record is cleared before each test, because SaveSettings carries its
// reserved bytes into the stored record. The tests change the frame's state or the record first,
// save, and compare what was stored.
class SaveSettingsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        hab = WinInitialize(0);
        ASSERT_NE(hab, 0u);
        hmq = WinCreateMsgQueue(hab, 0);
        ASSERT_NE(hmq, 0u);
    }
    static void TearDownTestSuite()
    {
        WinDestroyMsgQueue(hmq);
        WinTerminate(hab);
        hab = 0;
        hmq = 0;
    }
    void SetUp() override
    {
        char templ[] = "/tmp/korvex-settings-XXXXXX";
        ASSERT_NE(mkdtemp(templ), nullptr);
        dir = templ;
        // Set before anything is saved, so that the profile is written to the scratch directory.
        setenv("KORVEX_CONFIG_DIR", dir.c_str(), 1);
        ULONG fl = FRAME_FLAGS;
        frame = WinCreateStdWindow(HWND_DESKTOP, 0, &fl, NULL, NULL, 0, 0, 0, NULL);
        ASSERT_NE(frame, 0u);
        // This is the normal rectangle, 30, 40, 500, 300, that the stored records are compared
        // with.
        ASSERT_TRUE(WinSetWindowPos(frame, 0, 30, 40, 500, 300, SWP_MOVE | SWP_SIZE | SWP_SHOW));
        memset(&settings, 0, sizeof(settings));
    }
    void TearDown() override
    {
        if (frame)
            WinDestroyWindow(frame);
        unsetenv("KORVEX_CONFIG_DIR");
        fs::remove_all(dir);
    }
    static SETTINGSREC stored()
    {
        SETTINGSREC rec;
        ULONG cb = sizeof(rec);
        // Filled with a nonzero pattern so that bytes the query leaves untouched don't pass for
        // stored zeros.
        memset(&rec, 0xEE, sizeof(rec));
        EXPECT_TRUE(PrfQueryProfileData(HINI_USERPROFILE, SETTINGS_APP, SETTINGS_KEY, &rec, &cb));
        EXPECT_EQ(cb, (ULONG)SETTINGS_SIZE);
        return rec;
    }

    // Inside the fixture these two hide the shell's global variables of the same names.
    static HAB hab;
    static HMQ hmq;
    std::string dir;
    HWND frame = 0;
};

HAB SaveSettingsTest::hab = 0;
HMQ SaveSettingsTest::hmq = 0;

// Whatever the state at the close, the record holds the normal rectangle;
// the mark says whether the frame was maximized.
TEST_F(SaveSettingsTest, RecordHoldsTheNormalRectangleInEveryState)
{
    struct Case {
        const char *name;
        ULONG first, second;  // the state changes before the save
        BYTE maximized;
    } cases[] = {
        {"normal", 0, 0, 0},
        {"maximized", SWP_MAXIMIZE, 0, SETTINGS_MAXIMIZED},
        {"minimized", SWP_MINIMIZE, 0, 0},
        {"minimized from maximized", SWP_MAXIMIZE, SWP_MINIMIZE, 0},
        {"maximized from minimized", SWP_MINIMIZE, SWP_MAXIMIZE, SETTINGS_MAXIMIZED},
        {"restored", SWP_MAXIMIZE, SWP_RESTORE, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The two changes are applied in order and 0 means no change. Maximize and then minimize
        // ends minimized, so that case expects no mark.
        for (ULONG fl : {c.first, c.second}) {
            if (fl) {
                ASSERT_TRUE(WinSetWindowPos(frame, 0, 0, 0, 0, 0, fl | SWP_SHOW));
            }
        }
        // The record was cleared in SetUp, so the 3 read back in the first case can only have come
        // from this variable.
        iThreadPriority = 3;
        SaveSettings(frame);
        SETTINGSREC rec = stored();
        EXPECT_EQ(rec.x, 30);
        EXPECT_EQ(rec.y, 40);
        EXPECT_EQ(rec.cx, 500);
        EXPECT_EQ(rec.cy, 300);
        EXPECT_EQ(rec.priority, 3u);
        EXPECT_EQ(rec.bMaximized, c.maximized);
        // Back to normal, so that the next case starts from the same state.
        ASSERT_TRUE(WinSetWindowPos(frame, 0, 0, 0, 0, 0, SWP_RESTORE));
    }
}

// The mark takes one reserved byte; a value there that is not the mark is
// kept, as are all the other reserved bytes.
TEST_F(SaveSettingsTest, MarkTakesOneReservedByteAndKeepsTheOthers)
{
    struct Case {
        // The value 143 stands for a byte that is neither 0 nor the mark: a normal save keeps it,
        // a maximized save replaces it with 1. A mark of 1 goes back to 0 on a normal save.
        BYTE before;
        bool maximized;
        BYTE after;
    } cases[] = {{0, false, 0},
                 {0, true, SETTINGS_MAXIMIZED},
                 {SETTINGS_MAXIMIZED, false, 0},
                 {143, false, 143},
                 {143, true, SETTINGS_MAXIMIZED},
                 {SETTINGS_MAXIMIZED, true, SETTINGS_MAXIMIZED}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.before) + (c.maximized ? " maximized" : " normal"));
        // Gives 3, 10, 17 and so on, cut to a byte. Neighbours differ, so bytes shifted by one
        // place would be noticed.
        for (size_t i = 0; i < sizeof(settings.abReserved); i++)
            settings.abReserved[i] = (BYTE)(i * 7 + 3);
        settings.bMaximized = c.before;
        if (c.maximized) {
            ASSERT_TRUE(WinSetWindowPos(frame, 0, 0, 0, 0, 0, SWP_MAXIMIZE));
        }
        SaveSettings(frame);
        SETTINGSREC rec = stored();
        EXPECT_EQ(rec.bMaximized, c.after);
        for (size_t i = 0; i < sizeof(rec.abReserved); i++)
            ASSERT_EQ(rec.abReserved[i], (BYTE)(i * 7 + 3)) << i;
        ASSERT_TRUE(WinSetWindowPos(frame, 0, 0, 0, 0, 0, SWP_RESTORE));
    }
}

// A save that fails is told once on standard error, however often it fails.
TEST_F(SaveSettingsTest, SaveThatFailsIsToldOnce)
{
    // A directory under the profile's file name makes writing that file fail.
    fs::create_directory(fs::path(dir) / "user.ini");
    // Lies beside the scratch directory, not in it, so TearDown doesn't remove it and the test has
    // to.
    std::string errFile = dir + ".stderr";
    // Text still buffered must go to the old target before descriptor 2 is switched; the flush
    // after the saves does the same for the file.
    fflush(stderr);
    int saved = dup(2);
    int fd = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    dup2(fd, 2);
    close(fd);
    for (int i = 0; i < 3; i++)
        SaveSettings(frame);
    fflush(stderr);
    // Standard error is restored before the checks, so that their failure messages reach the
    // console.
    dup2(saved, 2);
    close(saved);
    std::ifstream in(errFile);
    std::string said((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    fs::remove(errFile);

    const std::string told = "KorvEX: the settings could not be saved to " + dir + "/user.ini;";
    size_t at = said.find(told);
    EXPECT_NE(at, std::string::npos) << said;
    // Searching on from one character past the first hit finds a second message if there is one.
    EXPECT_EQ(said.find(told, at + 1), std::string::npos) << said;
    // The failed saves must not have replaced the directory with a file.
    EXPECT_TRUE(fs::is_directory(fs::path(dir) / "user.ini"));
}

}  // namespace

// The class registry: seeded on first use, the size protocol of
// WinEnumObjectClasses, deregistration of one class that lasts, and a
// damaged or unreadable store that is never lost.
#include "wps/class_store.h"

#include <os2/os2.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using os2::wps::ClassEntry;
using os2::wps::ClassStore;

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Gives each test a temporary directory of its own as the configuration directory. The new path
// also means a new store in the process, so nothing carries over from one test to the next.
class ClassRegistry : public ::testing::Test {
protected:
    void SetUp() override {
        // A writable array, because mkdtemp puts the real name over the X's.
        char tmpl[] = "/tmp/korvex-wps-XXXXXX";
        ASSERT_TRUE(mkdtemp(tmpl));
        dir = tmpl;
        setenv("KORVEX_CONFIG_DIR", dir.c_str(), 1);
        file = dir / "classes.ini";
    }
    void TearDown() override {
        std::error_code ec;
        // Gives the owner full rights again before the removal; the error_code forms keep a failed
        // cleanup from throwing.
        fs::permissions(dir, fs::perms::owner_all, ec);
        fs::remove_all(dir, ec);
        unsetenv("KORVEX_CONFIG_DIR");
    }

    // The classes WinEnumObjectClasses gives, walked as the page walks them.
    std::vector<ClassEntry> enumerate() {
        // First call: no buffer, only the size is asked for. The second call then fills a buffer
        // of that size.
        ULONG size = 0;
        EXPECT_TRUE(WinEnumObjectClasses(nullptr, &size));
        // The extra node keeps the buffer from being empty when size is 0, so that data() still
        // points at real storage.
        std::vector<unsigned char> buf(size + sizeof(OBJCLASS));
        EXPECT_TRUE(WinEnumObjectClasses(reinterpret_cast<POBJCLASS>(buf.data()), &size));
        std::vector<ClassEntry> out;
        // An empty list has no first node, so the walk below must not begin.
        if (size == 0) return out;
        for (auto* p = reinterpret_cast<POBJCLASS>(buf.data()); p; p = p->pNext)
            out.push_back({p->pszClassName, p->pszModName});
        return out;
    }

    fs::path dir, file;
};

TEST_F(ClassRegistry, TheFirstUseSeedsTheShellsClasses) {
    EXPECT_FALSE(fs::exists(file));
    const std::vector<ClassEntry> got = enumerate();
    EXPECT_TRUE(fs::exists(file));
    // The number of seed classes; it has to follow any change to that list.
    ASSERT_EQ(got.size(), 49u);
    for (const char* name :
         {"WPObject", "WPFolder", "WPAbstract", "WPClock", "WPWinConfig", "WPSharedDir"}) {
        auto it = std::find_if(got.begin(), got.end(),
                               [&](const ClassEntry& e) { return e.className == name; });
        ASSERT_NE(it, got.end()) << name;
        EXPECT_EQ(it->moduleName, "PMWP");
    }
    EXPECT_TRUE(std::is_sorted(
        got.begin(), got.end(),
        [](const ClassEntry& a, const ClassEntry& b) { return a.className < b.className; }));
}

TEST_F(ClassRegistry, EnumerationSizesFollowTheProtocol) {
    // A registry of two known classes: nodes, then "A\0PMWP\0WPClock\0CLOCK\0".
    for (const ClassEntry& e : os2::wps::seedClasses())
        ASSERT_TRUE(WinDeregisterObjectClass(e.className.c_str()));
    // Registered against name order, so that finding "A" first below shows the list is sorted by
    // name and not by time of registration.
    ASSERT_TRUE(WinRegisterObjectClass("WPClock", "CLOCK"));
    ASSERT_TRUE(WinRegisterObjectClass("A", "PMWP"));
    // The names with their NULs take 2 + 5 + 8 + 6 = 21 bytes.
    const ULONG need = ULONG(2 * sizeof(OBJCLASS) + 21);
    ULONG size = 0;
    ASSERT_TRUE(WinEnumObjectClasses(nullptr, &size));
    EXPECT_EQ(size, need);

    std::vector<unsigned char> buf(need);
    // One byte short is already refused, and the call puts the needed size back into small, so a
    // caller can retry with it.
    ULONG small = need - 1;
    EXPECT_FALSE(WinEnumObjectClasses(reinterpret_cast<POBJCLASS>(buf.data()), &small));
    EXPECT_EQ(ERRORIDERROR(WinGetLastError(0)), WPERR_BUFFER_TOO_SMALL);
    EXPECT_EQ(small, need);

    size = need;
    ASSERT_TRUE(WinEnumObjectClasses(reinterpret_cast<POBJCLASS>(buf.data()), &size));
    auto* first = reinterpret_cast<POBJCLASS>(buf.data());
    ASSERT_NE(first->pNext, nullptr);
    EXPECT_STREQ(first->pszClassName, "A");
    EXPECT_STREQ(first->pszModName, "PMWP");
    EXPECT_STREQ(first->pNext->pszClassName, "WPClock");
    EXPECT_STREQ(first->pNext->pszModName, "CLOCK");
    // The last node ends the list with a null pNext, which is what the loop in enumerate() stops
    // on.
    EXPECT_EQ(first->pNext->pNext, nullptr);
    // Everything lies in the caller's buffer.
    const auto* end = buf.data() + need;
    for (const char* s : {first->pszClassName, first->pszModName, first->pNext->pszModName})
        EXPECT_TRUE(reinterpret_cast<const unsigned char*>(s) > buf.data() &&
                    reinterpret_cast<const unsigned char*>(s) < end);
    // Without a place for the size there is nothing the call could report.
    EXPECT_FALSE(WinEnumObjectClasses(nullptr, nullptr));
}

TEST_F(ClassRegistry, DeregisteringRemovesThatClassOnlyAndForGood) {
    const std::vector<ClassEntry> before = enumerate();
    ASSERT_TRUE(WinDeregisterObjectClass("WPClock"));
    // The whole list is compared with the earlier one less a single entry, so another class lost,
    // a changed module or a changed order fails too.
    std::vector<ClassEntry> want = before;
    std::erase_if(want, [](const ClassEntry& e) { return e.className == "WPClock"; });
    EXPECT_EQ(enumerate(), want);
    // Case counts, and a class goes only once.
    EXPECT_FALSE(WinDeregisterObjectClass("wpfolder"));
    // Asked for directly after the failing call, before the next calls can set an error of their
    // own.
    EXPECT_EQ(ERRORIDERROR(WinGetLastError(0)), WPERR_INVALID_CLASS);
    EXPECT_FALSE(WinDeregisterObjectClass("WPClock"));
    EXPECT_FALSE(WinDeregisterObjectClass(""));
    EXPECT_FALSE(WinDeregisterObjectClass(nullptr));
    // Another process (a store of its own on the file) sees the same.
    EXPECT_EQ(*ClassStore(file).list(), want);
}

TEST_F(ClassRegistry, AnEmptiedRegistryIsNotSeededAgain) {
    // The loop runs over a list fetched once, so removing classes on the way does not disturb it.
    for (const ClassEntry& e : enumerate())
        ASSERT_TRUE(WinDeregisterObjectClass(e.className.c_str()));
    EXPECT_TRUE(enumerate().empty());
    // Starts at 99 so that the 0 below must have been written by the call.
    ULONG size = 99;
    EXPECT_TRUE(WinEnumObjectClasses(nullptr, &size));
    EXPECT_EQ(size, 0u);
    // A second store on the same file has to read the marker from disk, which shows that the empty
    // state was saved and not just held in memory.
    EXPECT_TRUE(ClassStore(file).list()->empty());
}

TEST_F(ClassRegistry, RegisteringAddsAClassOnce) {
    ASSERT_TRUE(WinRegisterObjectClass("XWPFolder", "XFLDR"));
    // A known class is refused even with another module; the find below shows that the first
    // module, "XFLDR", stayed.
    EXPECT_FALSE(WinRegisterObjectClass("XWPFolder", "OTHER"));
    EXPECT_FALSE(WinRegisterObjectClass("X", ""));
    const auto got = enumerate();
    // The 49 seed classes and the one added; neither refused call left an entry.
    EXPECT_EQ(got.size(), 50u);
    EXPECT_NE(std::find(got.begin(), got.end(), ClassEntry{"XWPFolder", "XFLDR"}), got.end());
}

TEST_F(ClassRegistry, ADamagedStoreIsKeptAsideAndStartedAfresh) {
    const std::string junk = "not a profile at all\n";
    // The temporary stream is closed at the end of the statement, so the junk is in the file
    // before the registry reads it.
    std::ofstream(file, std::ios::binary) << junk;
    // Damaged contents carry no marker, so the full seed list is written again.
    EXPECT_EQ(enumerate().size(), 49u);
    std::vector<fs::path> kept;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().rfind("classes.ini.damaged-", 0) == 0)
            kept.push_back(e.path());
    ASSERT_EQ(kept.size(), 1u);
    // The file set aside must hold the old bytes unchanged.
    EXPECT_EQ(readAll(kept[0]), junk);
}

TEST_F(ClassRegistry, AStoreThatCannotBeReadIsNeverWrittenOver) {
    // A directory where the file should be: there, but not readable as one.
    fs::create_directory(file);
    // Something inside, so the test can tell the same directory left alone from one removed and
    // made again.
    std::ofstream(file / "inside") << "x";
    ULONG size = 0;
    // Reading fails as well: the seed classes are not handed out when they could not be saved.
    EXPECT_FALSE(WinEnumObjectClasses(nullptr, &size));
    EXPECT_FALSE(WinDeregisterObjectClass("WPFolder"));
    EXPECT_FALSE(WinRegisterObjectClass("WPNew", "NEW"));
    EXPECT_TRUE(fs::is_directory(file));
    EXPECT_EQ(readAll(file / "inside"), "x");
}

// The store is a link into a directory others may write, with links planted
// under the temporary names of this process: the seeding writes the store's
// own file and leaves the file they point to alone.
TEST_F(ClassRegistry, PlantedLinksBesideTheStoreAreNeverFollowed) {
    const fs::path shared = dir / "shared", victim = dir / "victim";
    fs::create_directory(shared);
    // Open to everyone, with the sticky bit, as /tmp usually is.
    fs::permissions(shared, fs::perms::all | fs::perms::sticky_bit);
    std::ofstream(victim) << "victim";
    // The target does not exist yet, so the first use has to create it through the link.
    fs::create_symlink(shared / "classes.ini", file);
    // Covers the process's own number and the next seven, should the temporary name count up from
    // it.
    for (pid_t pid = getpid(); pid < getpid() + 8; ++pid)
        fs::create_symlink(victim, shared / ("classes.ini.tmp-" + std::to_string(pid)));
    EXPECT_EQ(enumerate().size(), 49u);
    EXPECT_EQ(readAll(victim), "victim");
    // The link must still be a link: the save goes to its target and does not replace it.
    EXPECT_TRUE(fs::is_symlink(file));
    // symlink_status does not follow links, so a planted link moved into place under this name
    // would be noticed.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(shared / "classes.ini")));
}

}  // namespace

#include <os2/os2.h>

#include "prf/config_dir.h"
#include "prf/profile_file.h"
#include "prf/profile_format.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using os2::prf::Bytes;
using os2::prf::ProfileData;

namespace {

class ProfileTest : public ::testing::Test {
protected:
    void SetUp() override {
        char templ[] = "/tmp/korvex-prf-XXXXXX";
        ASSERT_NE(mkdtemp(templ), nullptr);
        dir_ = templ;
        setenv("KORVEX_CONFIG_DIR", dir_.c_str(), 1);
    }
    void TearDown() override {
        unsetenv("KORVEX_CONFIG_DIR");
        fs::remove_all(dir_);
    }
    fs::path user() const { return dir_ / "user.ini"; }
    Bytes fileBytes(const fs::path& p) const {
        std::ifstream in(p, std::ios::binary);
        return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    void writeFile(const fs::path& p, const Bytes& bytes) const {
        std::ofstream out(p, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    fs::path dir_;
};

// The settings record as the program keeps it: 540 bytes, the tail reserved.
std::vector<unsigned char> settingsRecord() {
    std::vector<unsigned char> record(540);
    for (size_t i = 0; i < record.size(); ++i) record[i] = static_cast<unsigned char>(i * 7 + 3);
    return record;
}

}  // namespace

TEST_F(ProfileTest, SettingsRecordRoundTripsWithItsReservedBytes) {
    auto record = settingsRecord();
    ASSERT_TRUE(PrfWriteProfileData(HINI_USERPROFILE, "KorvEx", "settings", record.data(), 540));
    std::vector<unsigned char> back(540, 0);
    ULONG len = 540;
    ASSERT_TRUE(PrfQueryProfileData(HINI_USERPROFILE, "KorvEx", "settings", back.data(), &len));
    EXPECT_EQ(len, 540u);
    EXPECT_EQ(back, record);
    ULONG size = 0;
    ASSERT_TRUE(PrfQueryProfileSize(HINI_USERPROFILE, "KorvEx", "settings", &size));
    EXPECT_EQ(size, 540u);
    EXPECT_TRUE(fs::exists(user()));
    // A fresh reader of the file (another process, or the next start) agrees.
    os2::prf::ProfileFile again(user());
    EXPECT_EQ(again.snapshot()["KorvEx"]["settings"], Bytes(record.begin(), record.end()));
}

TEST_F(ProfileTest, MissingDataFailsAndLeavesTheBufferAlone) {
    unsigned char buf[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    ULONG len = sizeof buf;
    EXPECT_FALSE(PrfQueryProfileData(HINI_USERPROFILE, "KorvEx", "settings", buf, &len));
    EXPECT_EQ(buf[0], 9);
    EXPECT_FALSE(PrfQueryProfileData(HINI_USERPROFILE, "KorvEx", "settings", buf, nullptr));
}

TEST_F(ProfileTest, BufferSizesAgainstTheStoredSize) {
    auto record = settingsRecord();
    ASSERT_TRUE(PrfWriteProfileData(HINI_USERPROFILE, "KorvEx", "settings", record.data(), 540));
    struct Case {
        ULONG buffer;
        BOOL ok;
        ULONG lengthAfter;
    };
    const Case cases[] = {{100, FALSE, 540}, {539, FALSE, 540}, {540, TRUE, 540}, {1000, TRUE, 540}};
    for (const Case& c : cases) {
        std::vector<unsigned char> buf(c.buffer, 0xEE);
        ULONG len = c.buffer;
        EXPECT_EQ(PrfQueryProfileData(HINI_USERPROFILE, "KorvEx", "settings", buf.data(), &len), c.ok) << c.buffer;
        EXPECT_EQ(len, c.lengthAfter) << c.buffer;
        if (!c.ok) {
            EXPECT_EQ(buf[0], 0xEE) << "nothing copied";
        } else {
            EXPECT_TRUE(std::equal(record.begin(), record.end(), buf.begin()));
            if (c.buffer > 540) {
                EXPECT_EQ(buf[540], 0xEE);
            }
        }
    }
}

TEST_F(ProfileTest, StringsIntsListsAndDeletion) {
    ASSERT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, "App", "name", "KorvEX"));
    ASSERT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, "App", "count", "-42"));
    ASSERT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, "Other", "x", "1"));
    char text[16];
    EXPECT_EQ(PrfQueryProfileString(HINI_USERPROFILE, "App", "name", "def", text, sizeof text), 7u);
    EXPECT_STREQ(text, "KorvEX");
    EXPECT_EQ(PrfQueryProfileString(HINI_USERPROFILE, "App", "name", "def", text, 4), 4u);
    EXPECT_STREQ(text, "Kor");
    EXPECT_EQ(PrfQueryProfileString(HINI_USERPROFILE, "App", "none", "def", text, sizeof text), 4u);
    EXPECT_STREQ(text, "def");
    EXPECT_EQ(PrfQueryProfileInt(HINI_USERPROFILE, "App", "count", 7), -42);
    EXPECT_EQ(PrfQueryProfileInt(HINI_USERPROFILE, "App", "none", 7), 7);

    char list[64];
    ULONG len = sizeof list;
    ASSERT_TRUE(PrfQueryProfileData(HINI_USERPROFILE, nullptr, nullptr, list, &len));
    EXPECT_EQ(std::string(list, len), std::string("App\0Other\0\0", 11));
    len = sizeof list;
    ASSERT_TRUE(PrfQueryProfileData(HINI_USERPROFILE, "App", nullptr, list, &len));
    EXPECT_EQ(std::string(list, len), std::string("count\0name\0\0", 12));

    ASSERT_TRUE(PrfWriteProfileData(HINI_USERPROFILE, "App", "count", nullptr, 0));
    EXPECT_EQ(PrfQueryProfileInt(HINI_USERPROFILE, "App", "count", 7), 7);
    ASSERT_TRUE(PrfWriteProfileData(HINI_USERPROFILE, "App", nullptr, nullptr, 0));
    ULONG size = 0;
    EXPECT_FALSE(PrfQueryProfileSize(HINI_USERPROFILE, "App", "name", &size));
    EXPECT_TRUE(PrfQueryProfileSize(HINI_USERPROFILE, "Other", "x", &size));
    EXPECT_FALSE(PrfWriteProfileData(HINI_USERPROFILE, nullptr, "x", "1", 1));
    EXPECT_FALSE(PrfWriteProfileData(HINI_USERPROFILE, "", "x", "1", 1));
}

TEST_F(ProfileTest, UserAndSystemProfilesAreSeparateAndProfileReadsBoth) {
    ASSERT_TRUE(PrfWriteProfileString(HINI_SYSTEMPROFILE, "Sys", "k", "system"));
    ASSERT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, "Usr", "k", "user"));
    char text[16];
    EXPECT_EQ(PrfQueryProfileString(HINI_USERPROFILE, "Sys", "k", nullptr, text, sizeof text), 0u);
    EXPECT_GT(PrfQueryProfileString(HINI_PROFILE, "Sys", "k", nullptr, text, sizeof text), 0u);
    EXPECT_STREQ(text, "system");
    EXPECT_GT(PrfQueryProfileString(HINI_PROFILE, "Usr", "k", nullptr, text, sizeof text), 0u);
    EXPECT_TRUE(fs::exists(dir_ / "system.ini"));
}

TEST_F(ProfileTest, OpenedProfilesLiveInTheirOwnFile) {
    fs::path file = dir_ / "own.ini";
    HINI h = PrfOpenProfile(0, file.c_str());
    ASSERT_NE(h, NULLHANDLE);
    ASSERT_TRUE(PrfWriteProfileString(h, "A", "B", "C"));
    EXPECT_TRUE(fs::exists(file));
    EXPECT_FALSE(fs::exists(user()));
    EXPECT_TRUE(PrfCloseProfile(h));
    EXPECT_FALSE(PrfCloseProfile(h));
    EXPECT_FALSE(PrfWriteProfileString(h, "A", "B", "C"));
    EXPECT_EQ(PrfOpenProfile(0, dir_.c_str()), NULLHANDLE);
    EXPECT_EQ(PrfOpenProfile(0, (dir_ / "no" / "such.ini").c_str()), NULLHANDLE);
}

TEST_F(ProfileTest, ADamagedProfileIsReadAsEmptyAndKeptBeforeRewriting) {
    const Bytes garbage = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'r', 'o', 'f', 'i', 'l', 'e', 0, 1, 2, 3};
    writeFile(user(), garbage);
    unsigned char buf[540];
    ULONG len = sizeof buf;
    EXPECT_FALSE(PrfQueryProfileData(HINI_USERPROFILE, "KorvEx", "settings", buf, &len));
    EXPECT_EQ(fileBytes(user()), garbage) << "reading never rewrites";

    auto record = settingsRecord();
    ASSERT_TRUE(PrfWriteProfileData(HINI_USERPROFILE, "KorvEx", "settings", record.data(), 540));
    std::vector<fs::path> backups;
    for (const auto& e : fs::directory_iterator(dir_))
        if (e.path().filename().string().rfind("user.ini.damaged-", 0) == 0) backups.push_back(e.path());
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_EQ(fileBytes(backups[0]), garbage);
    len = sizeof buf;
    ASSERT_TRUE(PrfQueryProfileData(HINI_USERPROFILE, "KorvEx", "settings", buf, &len));
    EXPECT_EQ(len, 540u);
}

TEST_F(ProfileTest, EveryKindOfDamageIsDetected) {
    ProfileData data;
    data["KorvEx"]["settings"] = Bytes(540, 0x5A);
    data["KorvEx"]["other"] = Bytes {1, 2, 3};
    Bytes good = os2::prf::encodeProfile(data);
    ASSERT_EQ(os2::prf::decodeProfile(good), data);

    std::vector<Bytes> damaged;
    damaged.push_back(Bytes(good.begin(), good.end() - 1));          // cut short
    damaged.push_back(Bytes(good.begin(), good.begin() + 12));       // header only
    Bytes longer = good;
    longer.push_back(0);
    damaged.push_back(longer);                                       // trailing byte
    for (size_t i = 0; i < good.size(); i += 37) {
        Bytes flipped = good;
        flipped[i] ^= 0x40;
        damaged.push_back(flipped);                                  // any changed byte
    }
    for (size_t i = 0; i < damaged.size(); ++i) EXPECT_FALSE(os2::prf::decodeProfile(damaged[i])) << i;
}

TEST_F(ProfileTest, WritesReplaceTheFileAtomically) {
    std::atomic<bool> done {false};
    std::atomic<int> damagedReads {0}, reads {0};
    ASSERT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, "A", "k0", "first"));
    std::thread reader([&] {
        while (!done) {
            Bytes bytes = fileBytes(user());
            if (!os2::prf::decodeProfile(bytes)) ++damagedReads;
            ++reads;
        }
    });
    for (int i = 0; i < 200; ++i) {
        std::string key = std::string("k").append(std::to_string(i));
        std::string value(static_cast<size_t>(100 + i * 13), 'v');
        ASSERT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, "A", key.c_str(), value.c_str()));
    }
    done = true;
    reader.join();
    EXPECT_GT(reads.load(), 0);
    EXPECT_EQ(damagedReads.load(), 0);
    for (const auto& e : fs::directory_iterator(dir_))
        EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();
}

TEST_F(ProfileTest, WritersInSeveralProcessesLoseNothing) {
    constexpr int kChildren = 4, kKeys = 25;
    std::vector<pid_t> children;
    for (int c = 0; c < kChildren; ++c) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            bool ok = true;
            for (int k = 0; k < kKeys; ++k) {
                std::string key = std::string("c").append(std::to_string(c)).append("k").append(std::to_string(k));
                ok = ok && PrfWriteProfileString(HINI_USERPROFILE, "Shared", key.c_str(), key.c_str());
            }
            _exit(ok ? 0 : 1);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    ULONG size = 0;
    ASSERT_TRUE(PrfQueryProfileSize(HINI_USERPROFILE, "Shared", nullptr, &size));
    std::vector<char> list(size);
    ASSERT_TRUE(PrfQueryProfileData(HINI_USERPROFILE, "Shared", nullptr, list.data(), &size));
    int keys = 0;
    for (const char* p = list.data(); *p; p += std::strlen(p) + 1) ++keys;
    EXPECT_EQ(keys, kChildren * kKeys);
}

TEST(ConfigDirectory, FollowsTheEnvironment) {
    struct Case {
        const char* korvex;
        const char* xdg;
        const char* home;
        const char* expected;
    };
    const Case cases[] = {
        {"/k/dir", "/x", "/h", "/k/dir"},
        {nullptr, "/x", "/h", "/x/korvex"},
        {nullptr, "relative", "/h", "/h/.config/korvex"},
        {nullptr, nullptr, "/h", "/h/.config/korvex"},
        {"", nullptr, "/h", "/h/.config/korvex"},
    };
    auto set = [](const char* name, const char* value) {
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    };
    const char* oldHome = std::getenv("HOME");
    std::string savedHome = oldHome ? oldHome : "";
    for (const Case& c : cases) {
        set("KORVEX_CONFIG_DIR", c.korvex);
        set("XDG_CONFIG_HOME", c.xdg);
        set("HOME", c.home);
        EXPECT_EQ(os2::prf::configDirectory(), fs::path(c.expected));
    }
    unsetenv("KORVEX_CONFIG_DIR");
    unsetenv("XDG_CONFIG_HOME");
    set("HOME", oldHome ? savedHome.c_str() : nullptr);
}

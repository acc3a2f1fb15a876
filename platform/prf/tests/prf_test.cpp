/*
 * Exercises the profile calls, the file class beneath them and the byte format against real files
 * in a scratch directory. The fixture points KORVEX_CONFIG_DIR at that directory, and the tests
 * then write through the API and check the outcome by reading or decoding the files themselves.
 * Where separate processes matter, for concurrent writers, unreadable files or leftovers of dead
 * processes, the tests fork children and judge them by exit status. Tests that move the
 * configuration directory point it back before they end. The last test needs no files and checks
 * only how the directory is chosen from the environment.
 */
#include <os2/os2.h>

#include "dos/config_dir.h"
#include "prf/profile_file.h"
#include "prf/profile_format.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using os2::prf::Bytes;
using os2::prf::ProfileData;

namespace {

// Each test gets a directory of its own, so no profile, lock or backup carries over to the next
// test. The variable has to be set before the first profile call of a test, which SetUp ensures.
class ProfileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A writable array, because mkdtemp replaces the six X characters in place.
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
    // Overwrites the file directly, with no lock and no rename, so that a test can plant any
    // bytes, damaged ones included.
    void writeFile(const fs::path& p, const Bytes& bytes) const {
        std::ofstream out(p, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    fs::path dir_;
};

// The settings record as the program keeps it: 540 bytes, the tail reserved.
std::vector<unsigned char> settingsRecord() {
    std::vector<unsigned char> record(540);
    // The step of 7 is odd, so values repeat only after 256 bytes: byte 0 is 3 and byte 539 is
    // 3776 mod 256 = 192. A cut or slightly shifted record therefore does not compare equal.
    for (size_t i = 0; i < record.size(); ++i) record[i] = static_cast<unsigned char>(i * 7 + 3);
    return record;
}

}  // namespace

TEST_F(ProfileTest, SettingsRecordRoundTripsWithItsReservedBytes) {
    auto record = settingsRecord();
    ASSERT_TRUE(PrfWriteProfileData(HINI_USERPROFILE, "KorvEx", "settings", record.data(), 540));
    // Zeros differ from the pattern, so a copy that stops early shows up in the comparison below.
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
    // The snapshot is a copy, so indexing it cannot add entries to the profile. A missing entry
    // would come out as empty bytes and fail the comparison.
    EXPECT_EQ(again.snapshot()["KorvEx"]["settings"], Bytes(record.begin(), record.end()));
}

TEST_F(ProfileTest, MissingDataFailsAndLeavesTheBufferAlone) {
    // The filler 9 shows whether a failed query touched the buffer.
    unsigned char buf[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    ULONG len = sizeof buf;
    EXPECT_FALSE(PrfQueryProfileData(HINI_USERPROFILE, "KorvEx", "settings", buf, &len));
    EXPECT_EQ(buf[0], 9);
    // Without a length the call has no buffer size to go by, and it has to fail.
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
    // One byte short, an exact fit and room to spare. The length comes back as 540 each time, also
    // on failure, so a caller can learn from a refused call how much to allocate.
    const Case cases[] = {
        {100, FALSE, 540}, {539, FALSE, 540}, {540, TRUE, 540}, {1000, TRUE, 540}};
    for (const Case& c : cases) {
        // The record starts with 3, so a first byte still at 0xEE proves that nothing was copied.
        std::vector<unsigned char> buf(c.buffer, 0xEE);
        ULONG len = c.buffer;
        EXPECT_EQ(PrfQueryProfileData(HINI_USERPROFILE, "KorvEx", "settings", buf.data(), &len),
                  c.ok)
            << c.buffer;
        EXPECT_EQ(len, c.lengthAfter) << c.buffer;
        if (!c.ok) {
            EXPECT_EQ(buf[0], 0xEE) << "nothing copied";
        } else {
            EXPECT_TRUE(std::equal(record.begin(), record.end(), buf.begin()));
            // With 1000 bytes of room, byte 540 is the first one past the record and must keep its
            // filler.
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
    // The result counts the terminator: six letters and a NUL make 7.
    EXPECT_EQ(PrfQueryProfileString(HINI_USERPROFILE, "App", "name", "def", text, sizeof text), 7u);
    EXPECT_STREQ(text, "KorvEX");
    // A short buffer truncates the text but still terminates it: of 4 bytes, three hold letters
    // and the last holds the NUL.
    EXPECT_EQ(PrfQueryProfileString(HINI_USERPROFILE, "App", "name", "def", text, 4), 4u);
    EXPECT_STREQ(text, "Kor");
    // The default is copied and counted like a stored value, 3 + 1 = 4.
    EXPECT_EQ(PrfQueryProfileString(HINI_USERPROFILE, "App", "none", "def", text, sizeof text), 4u);
    EXPECT_STREQ(text, "def");
    EXPECT_EQ(PrfQueryProfileInt(HINI_USERPROFILE, "App", "count", 7), -42);
    EXPECT_EQ(PrfQueryProfileInt(HINI_USERPROFILE, "App", "none", 7), 7);

    char list[64];
    ULONG len = sizeof list;
    ASSERT_TRUE(PrfQueryProfileData(HINI_USERPROFILE, nullptr, nullptr, list, &len));
    // A null application lists the application names, each ended by a NUL, with one more NUL
    // closing the list: 4 + 6 + 1 = 11. The explicit length matters, as a string built from the
    // bare literal would stop at the first NUL.
    EXPECT_EQ(std::string(list, len), std::string("App\0Other\0\0", 11));
    len = sizeof list;
    ASSERT_TRUE(PrfQueryProfileData(HINI_USERPROFILE, "App", nullptr, list, &len));
    // The keys come in name order and not in the order they were written: 6 + 5 + 1 = 12 bytes.
    EXPECT_EQ(std::string(list, len), std::string("count\0name\0\0", 12));

    // Null data deletes the one key, after which the integer query falls back to its default of 7.
    ASSERT_TRUE(PrfWriteProfileData(HINI_USERPROFILE, "App", "count", nullptr, 0));
    EXPECT_EQ(PrfQueryProfileInt(HINI_USERPROFILE, "App", "count", 7), 7);
    // A null key deletes the application with its remaining keys, while the other application
    // stays.
    ASSERT_TRUE(PrfWriteProfileData(HINI_USERPROFILE, "App", nullptr, nullptr, 0));
    ULONG size = 0;
    EXPECT_FALSE(PrfQueryProfileSize(HINI_USERPROFILE, "App", "name", &size));
    EXPECT_TRUE(PrfQueryProfileSize(HINI_USERPROFILE, "Other", "x", &size));
    // A write needs an application name. An empty one is refused as well, in line with
    // decodeProfile, which treats an empty name as damage.
    EXPECT_FALSE(PrfWriteProfileData(HINI_USERPROFILE, nullptr, "x", "1", 1));
    EXPECT_FALSE(PrfWriteProfileData(HINI_USERPROFILE, "", "x", "1", 1));
}

TEST_F(ProfileTest, UserAndSystemProfilesAreSeparateAndProfileReadsBoth) {
    ASSERT_TRUE(PrfWriteProfileString(HINI_SYSTEMPROFILE, "Sys", "k", "system"));
    ASSERT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, "Usr", "k", "user"));
    char text[16];
    // With no default to copy, a missing key yields 0, which tells it apart from an empty string
    // with its terminator.
    EXPECT_EQ(PrfQueryProfileString(HINI_USERPROFILE, "Sys", "k", nullptr, text, sizeof text), 0u);
    // The combined handle finds each entry although the two live in different files.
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
    // Writing through the opened handle must not create the user profile as a side effect.
    EXPECT_FALSE(fs::exists(user()));
    EXPECT_TRUE(PrfCloseProfile(h));
    // The first close ends the handle's life: a second close and a later write are both refused.
    EXPECT_FALSE(PrfCloseProfile(h));
    EXPECT_FALSE(PrfWriteProfileString(h, "A", "B", "C"));
    // A directory cannot serve as a profile, and a missing parent directory makes the open fail.
    EXPECT_EQ(PrfOpenProfile(0, dir_.c_str()), NULLHANDLE);
    EXPECT_EQ(PrfOpenProfile(0, (dir_ / "no" / "such.ini").c_str()), NULLHANDLE);
}

TEST_F(ProfileTest, ADamagedProfileIsReadAsEmptyAndKeptBeforeRewriting) {
    // These 17 bytes pass the decoder's minimum of 16, so it is the magic that gives them away.
    const Bytes garbage = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'r', 'o',
                           'f', 'i', 'l', 'e', 0,   1,   2,   3};
    writeFile(user(), garbage);
    unsigned char buf[540];
    ULONG len = sizeof buf;
    EXPECT_FALSE(PrfQueryProfileData(HINI_USERPROFILE, "KorvEx", "settings", buf, &len));
    EXPECT_EQ(fileBytes(user()), garbage) << "reading never rewrites";

    auto record = settingsRecord();
    ASSERT_TRUE(PrfWriteProfileData(HINI_USERPROFILE, "KorvEx", "settings", record.data(), 540));
    std::vector<fs::path> backups;
    // The backup name ends in a time the test cannot know, so it is found by its prefix; rfind
    // with position 0 matches only at the start.
    for (const auto& e : fs::directory_iterator(dir_))
        if (e.path().filename().string().rfind("user.ini.damaged-", 0) == 0)
            backups.push_back(e.path());
    // One backup holds the old bytes exactly, while the profile itself now carries the new record.
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_EQ(fileBytes(backups[0]), garbage);
    len = sizeof buf;
    ASSERT_TRUE(PrfQueryProfileData(HINI_USERPROFILE, "KorvEx", "settings", buf, &len));
    EXPECT_EQ(len, 540u);
}

TEST_F(ProfileTest, EveryKindOfDamageIsDetected) {
    ProfileData data;
    data["KorvEx"]["settings"] = Bytes(540, 0x5A);
    data["KorvEx"]["other"] = Bytes{1, 2, 3};
    // The result is 602 bytes: 26 up to the first key, 16 for "other", 556 for "settings" and 4
    // for the checksum.
    Bytes good = os2::prf::encodeProfile(data);
    ASSERT_EQ(os2::prf::decodeProfile(good), data);

    std::vector<Bytes> damaged;
    damaged.push_back(Bytes(good.begin(), good.end() - 1));     // cut short
    // Twelve bytes fall below the 16 that decodeProfile requires, so this case ends at the size
    // test.
    damaged.push_back(Bytes(good.begin(), good.begin() + 12));  // header only
    Bytes longer = good;
    longer.push_back(0);
    damaged.push_back(longer);  // trailing byte
    // A step of 37 visits offsets 0 to 592, which is 17 samples across the magic, lengths, names
    // and data. A CRC-32 catches any change confined to one byte, so the result does not hang on
    // which field is hit.
    for (size_t i = 0; i < good.size(); i += 37) {
        Bytes flipped = good;
        flipped[i] ^= 0x40;
        damaged.push_back(flipped);  // any changed byte
    }
    for (size_t i = 0; i < damaged.size(); ++i)
        EXPECT_FALSE(os2::prf::decodeProfile(damaged[i])) << i;
}

TEST_F(ProfileTest, WritesReplaceTheFileAtomically) {
    std::atomic<bool> done{false};
    std::atomic<int> damagedReads{0}, reads{0};
    // The file has to exist before the reader starts. A missing file reads as zero bytes, which
    // would count as a damaged read.
    ASSERT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, "A", "k0", "first"));
    std::thread reader([&] {
        while (!done) {
            // Reads without taking any lock. An open file keeps its contents when another is
            // renamed over its name, so the bytes are wholly old or wholly new.
            Bytes bytes = fileBytes(user());
            if (!os2::prf::decodeProfile(bytes)) ++damagedReads;
            ++reads;
        }
    });
    for (int i = 0; i < 200; ++i) {
        std::string key = std::string("k").append(std::to_string(i));
        // Values grow from 100 to 2687 characters and accumulate in one profile, so the file gets
        // longer from save to save and a half-written one would not decode.
        std::string value(static_cast<size_t>(100 + i * 13), 'v');
        ASSERT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, "A", key.c_str(), value.c_str()));
    }
    done = true;
    reader.join();
    // Without at least one read, the zero count of damaged reads would prove nothing.
    EXPECT_GT(reads.load(), 0);
    EXPECT_EQ(damagedReads.load(), 0);
    for (const auto& e : fs::directory_iterator(dir_))
        EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();
}

TEST_F(ProfileTest, WritersInSeveralProcessesLoseNothing) {
    constexpr int kChildren = 4, kKeys = 25;
    std::vector<pid_t> children;
    for (int c = 0; c < kChildren; ++c) {
        // The children write different keys of the same application at the same time. Each save
        // must start from the contents the previous one left, or keys of other children vanish.
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            bool ok = true;
            for (int k = 0; k < kKeys; ++k) {
                std::string key = std::string("c")
                                      .append(std::to_string(c))
                                      .append("k")
                                      .append(std::to_string(k));
                ok = ok &&
                     PrfWriteProfileString(HINI_USERPROFILE, "Shared", key.c_str(), key.c_str());
            }
            // Ends the child here. Returning would run the parent's test code a second time,
            // including the TearDown that deletes the shared directory.
            _exit(ok ? 0 : 1);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // The first query gives the size of the key list with its closing NUL; the same variable then
    // tells the second query how large the buffer is.
    ULONG size = 0;
    ASSERT_TRUE(PrfQueryProfileSize(HINI_USERPROFILE, "Shared", nullptr, &size));
    std::vector<char> list(size);
    ASSERT_TRUE(PrfQueryProfileData(HINI_USERPROFILE, "Shared", nullptr, list.data(), &size));
    int keys = 0;
    // Each step jumps over a name and its NUL, and the empty name at the end of the list stops the
    // walk.
    for (const char* p = list.data(); *p; p += std::strlen(p) + 1) ++keys;
    // 4 children with 25 keys each make 100; a lost update would leave fewer.
    EXPECT_EQ(keys, kChildren * kKeys);
}

namespace {

// Lies outside the 0 to 15 that the test bodies return, so a skipped run is not taken for a
// result.
constexpr int kNoUnprivilegedUser = 77;

// Runs body in a child process whose standard error goes to errFile. With
// asNobody the child runs as the unprivileged user 65534, so that mode 000
// keeps a file from it even when the tests run as root. The child's exit
// status, or kNoUnprivilegedUser when the user could not be taken on.
int inChild(const fs::path& errFile, bool asNobody, const std::function<int()>& body) {
    pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        // Opened before the user changes, so the new user's rights do not matter for it. The copy
        // that dup2 makes as descriptor 2 stays open independently of fd.
        int fd = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd < 0 || dup2(fd, 2) < 0) _exit(99);
        // Groups go first and the user last, because after setuid the process no longer has the
        // right to change its groups. When the tests do not run as root, the child simply keeps
        // its user, whom mode 000 stops as well.
        if (asNobody && geteuid() == 0 &&
            (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
            _exit(kNoUnprivilegedUser);
        // Leaves without returning into the test framework, so only the parent reports results and
        // cleans up.
        _exit(body());
    }
    int status = 0;
    // Also -1 when a signal killed the child, which no exit status can equal.
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

int countOf(const std::string& text, const std::string& part) {
    int n = 0;
    // Moves on by one character, so overlapping matches count too.
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

std::vector<std::string> entriesOf(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    // Directory order is unspecified; sorting makes the result repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

// A process id that no process has any more.
pid_t deadPid() {
    // The wait matters: until it is reaped, an exited child still occupies its process id and
    // would look alive.
    pid_t pid = fork();
    if (pid == 0) _exit(0);
    waitpid(pid, nullptr, 0);
    return pid;
}

}  // namespace

// Only a missing file is a new profile. A file that is there but cannot be
// read is left as it is: reads see nothing, writes fail, and it is said once.
TEST_F(ProfileTest, AProfileThatCannotBeReadIsKeptAndNeverWrittenOver) {
    ProfileData other;
    other["Other"]["entry"] = Bytes{'k', 'e', 'e', 'p'};
    // The expected contents for each case. Where there are no bytes to compare, as with the pipe
    // and the link, the check returns this value if the object is intact and empty bytes if not.
    const Bytes original = os2::prf::encodeProfile(other);
    struct Case {
        const char* name;
        bool asNobody;
        std::function<void()> make;       // puts the unreadable profile in place
        std::function<Bytes()> contents;  // what must still be there afterwards
    };
    // The kinds differ in how reading goes wrong: the wrong type of object, a pipe that could
    // block a careless open, a link that resolves to itself, and missing permission.
    const Case cases[] = {
        {"a directory", false,
         [&] {
             fs::create_directory(user());
             writeFile(user() / "inside", original);
         },
         [&] { return fileBytes(user() / "inside"); }},
        {"a named pipe", false, [&] { ASSERT_EQ(mkfifo(user().c_str(), 0600), 0); },
         [&] { return fs::is_fifo(user()) ? original : Bytes{}; }},
        {"a loop of links", false, [&] { fs::create_symlink("user.ini", user()); },
         [&] {
             return fs::is_symlink(user()) && fs::read_symlink(user()) == "user.ini" ? original
                                                                                     : Bytes{};
         }},
        // last: it is skipped where no unprivileged user can be taken on
        {"mode 000", true,
         [&] {
             // Written before the permissions are taken away, since afterwards an ordinary owner
             // could not open it either.
             writeFile(user(), original);
             fs::permissions(user(), fs::perms::none);
             // others may write the directory: only the file itself is closed
             fs::permissions(dir_, fs::perms::all);
         },
         [&] {
             // The owner's rights have to come back before the parent can read the file when it
             // does not run as root.
             fs::permissions(user(), fs::perms::owner_read | fs::perms::owner_write);
             return fileBytes(user());
         }},
    };
    auto record = settingsRecord();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        fs::create_directory(dir_);
        c.make();
        // Beside the directory and not in it, so it is not mixed up with what the profile code
        // leaves there. TearDown does not reach it, hence the explicit removal below.
        const fs::path errFile = dir_.string() + ".stderr";
        // A child process allows another user and a standard error of its own. Each call that
        // wrongly succeeds sets one bit, so a status of 6 would mean that both writes went through
        // and both reads failed.
        int status = inChild(errFile, c.asNobody, [&] {
            int wrong = 0;
            unsigned char buf[540];
            ULONG len = sizeof buf;
            if (PrfQueryProfileData(HINI_USERPROFILE, "Other", "entry", buf, &len)) wrong |= 1;
            if (PrfWriteProfileData(HINI_USERPROFILE, "KorvEx", "settings", record.data(), 540))
                wrong |= 2;
            // The same write again: a first refusal must not clear the way for a second attempt,
            // nor produce a second message.
            if (PrfWriteProfileData(HINI_USERPROFILE, "KorvEx", "settings", record.data(), 540))
                wrong |= 4;
            len = sizeof buf;
            if (PrfQueryProfileData(HINI_USERPROFILE, "KorvEx", "settings", buf, &len)) wrong |= 8;
            return wrong;
        });
        std::string said;
        {
            std::ifstream in(errFile);
            said.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        fs::remove(errFile);
        // Skipping ends the whole test, which costs nothing here because the other cases have run
        // by then.
        if (status == kNoUnprivilegedUser) GTEST_SKIP() << "cannot run as an unprivileged user";
        EXPECT_EQ(status, 0) << "1 read, 2 and 4 writes, 8 read back succeeded";
        EXPECT_EQ(c.contents(), original);
        // Four calls ran into the unreadable file, yet the message and the path may appear just
        // once.
        EXPECT_EQ(countOf(said, "cannot be read"), 1) << said;
        EXPECT_EQ(countOf(said, user().string()), 1) << said;
        for (const std::string& name : entriesOf(dir_))
            EXPECT_EQ(name.find(".tmp-"), std::string::npos) << name;
    }
}

// The link stays a link; its final target gets the new contents, written
// beside it and renamed over it.
TEST_F(ProfileTest, AProfileThatIsASymbolicLinkIsWrittenThroughToItsTarget) {
    ProfileData old;
    old["Other"]["entry"] = Bytes{'k', 'e', 'e', 'p'};
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> links;  // link, where it points
        std::string target;                                      // the file, below dir_
        bool targetExists;
    };
    // An "@" at the start stands for the test directory, whose name is known only at run time. The
    // last case is a dangling link, whose target the save has to create.
    const Case cases[] = {
        {"relative link", {{"user.ini", "../store/real.ini"}}, "store/real.ini", true},
        {"two links",
         {{"user.ini", "hop.ini"}, {"hop.ini", "../store/real.ini"}},
         "store/real.ini",
         true},
        {"absolute link", {{"user.ini", "@/store/real.ini"}}, "store/real.ini", true},
        {"link to a file still to come",
         {{"user.ini", "../store/new.ini"}},
         "store/new.ini",
         false},
    };
    auto record = settingsRecord();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "cfg");
        fs::create_directories(dir_ / "store");
        // The configuration moves to cfg, so the relative targets resolve from there:
        // "../store/real.ini" leads to the sibling directory.
        setenv("KORVEX_CONFIG_DIR", (dir_ / "cfg").c_str(), 1);
        const fs::path target = dir_ / c.target;
        if (c.targetExists) writeFile(target, os2::prf::encodeProfile(old));
        // Dropping two characters turns "@/store/real.ini" into "store/real.ini". With the slash
        // left on, the path would count as absolute and replace the directory it is joined to.
        for (const auto& [link, to] : c.links)
            fs::create_symlink(to[0] == '@' ? (dir_ / to.substr(2)).string() : to,
                               dir_ / "cfg" / link);

        ASSERT_TRUE(
            PrfWriteProfileData(HINI_USERPROFILE, "KorvEx", "settings", record.data(), 540));
        // A rename onto the link's own name would turn it into a regular file, so both the link
        // and the text it holds are compared.
        for (const auto& [link, to] : c.links) {
            const fs::path l = dir_ / "cfg" / link;
            ASSERT_TRUE(fs::is_symlink(l)) << link;
            EXPECT_EQ(fs::read_symlink(l).string(),
                      to[0] == '@' ? (dir_ / to.substr(2)).string() : to);
        }
        auto stored = os2::prf::decodeProfile(fileBytes(target));
        ASSERT_TRUE(stored);
        EXPECT_EQ((*stored)["KorvEx"]["settings"], Bytes(record.begin(), record.end()));
        // The earlier entry survives only if the save read the old contents through the link
        // before it replaced them.
        if (c.targetExists) {
            EXPECT_EQ((*stored)["Other"]["entry"], old["Other"]["entry"]);
        }
        // Both directories are searched, as a leftover could lie beside the link or beside the
        // target.
        for (const char* sub : {"cfg", "store"})
            for (const std::string& name : entriesOf(dir_ / sub))
                EXPECT_EQ(name.find(".tmp-"), std::string::npos) << sub << "/" << name;
    }
    // The next code in this process should not find the variable pointing at a subdirectory of one
    // case.
    setenv("KORVEX_CONFIG_DIR", dir_.c_str(), 1);
}

// The profile is a link into a directory others may write, and they have
// planted links of the names a save might use. No planted link is followed:
// the file it points to stays as it is, nothing is created where it points,
// and the profile's target stays a file of its own.
TEST_F(ProfileTest, LinksPlantedBesideTheTargetAreNeverFollowed) {
    struct Case {
        const char* name;
        bool lockLink;  // else links for temporary names
        bool saved;
    };
    // The planted temporary names lack the random part, so the save goes through untouched by
    // them. The lock name is predictable, so a link there has to make the save fail.
    const Case cases[] = {{"temporary files of this and the next process ids", false, true},
                          {"the lock file", true, false}};
    auto record = settingsRecord();
    const Bytes victimBytes = {'v', 'i', 'c', 't', 'i', 'm'};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "cfg");
        fs::create_directories(dir_ / "shared");
        // Writable by everyone with the sticky bit set, the mode usual for /tmp.
        fs::permissions(dir_ / "shared", fs::perms::all | fs::perms::sticky_bit);
        setenv("KORVEX_CONFIG_DIR", (dir_ / "cfg").c_str(), 1);
        fs::create_symlink("../shared/real.ini", dir_ / "cfg" / "user.ini");
        const fs::path victim = dir_ / "victim";
        // Stays absent throughout: creating the lock file through the planted link would bring it
        // into being.
        const fs::path notThere = dir_ / "made-through-a-link";
        writeFile(victim, victimBytes);
        const fs::path shared = dir_ / "shared";
        if (c.lockLink) {
            fs::create_symlink(notThere, shared / "real.ini.lock");
        } else {
            // Covers this process id and the seven after it.
            for (pid_t pid = getpid(); pid < getpid() + 8; ++pid)
                fs::create_symlink(victim, shared / ("real.ini.tmp-" + std::to_string(pid)));
        }

        EXPECT_EQ(PrfWriteProfileData(HINI_USERPROFILE, "KorvEx", "settings", record.data(), 540),
                  c.saved ? TRUE : FALSE);
        EXPECT_EQ(fileBytes(victim), victimBytes);
        // symlink_status does not follow links, so even a dangling link of this name would be
        // noticed.
        EXPECT_FALSE(fs::exists(fs::symlink_status(notThere)));
        EXPECT_TRUE(fs::is_symlink(dir_ / "cfg" / "user.ini"));
        if (c.saved) {
            // Looks at the name itself: had a planted link been renamed into place, a status that
            // follows links would still report a regular file.
            ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(shared / "real.ini")));
            auto stored = os2::prf::decodeProfile(fileBytes(shared / "real.ini"));
            ASSERT_TRUE(stored);
            EXPECT_EQ((*stored)["KorvEx"]["settings"], Bytes(record.begin(), record.end()));
        } else {
            // A save that cannot take its lock must not leave a target behind.
            EXPECT_FALSE(fs::exists(fs::symlink_status(shared / "real.ini")));
        }
    }
    setenv("KORVEX_CONFIG_DIR", dir_.c_str(), 1);
}

// Temporary names carry the process id and sixteen random hex digits, and
// each is a new file of its own.
TEST_F(ProfileTest, TemporaryFilesAreNewFilesUnderNamesNobodyCanGuess) {
    const int dirFd = open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(dirFd, 0);
    // For process 4321 the prefix is "user.ini.tmp-4321-", after which only the random digits may
    // follow.
    const std::string prefix = "user.ini.tmp-" + std::to_string(getpid()) + "-";
    std::vector<std::string> names;
    for (int i = 0; i < 2; ++i) {
        std::string name;
        const int fd = os2::prf::createTemporary(dirFd, "user.ini", name);
        ASSERT_GE(fd, 0) << std::strerror(errno);
        struct stat st {};
        // Asks the descriptor and not the name, so it describes the very file that was opened.
        ASSERT_EQ(fstat(fd, &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_size, 0);
        // Only the owner may read or write the file, even before it has any contents.
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        close(fd);
        ASSERT_EQ(name.rfind(prefix, 0), 0u) << name;
        const std::string digits = name.substr(prefix.size());
        // Sixteen hex digits carry 64 bits, so two names that agree by chance are not to be
        // expected.
        EXPECT_EQ(digits.size(), 16u) << name;
        EXPECT_EQ(digits.find_first_not_of("0123456789abcdef"), std::string::npos) << name;
        names.push_back(name);
    }
    EXPECT_NE(names[0], names[1]);
    close(dirFd);
}

// A save that was killed leaves its temporary file; the next process that
// opens or saves the profile removes those of processes that are gone.
TEST_F(ProfileTest, TemporaryFilesOfDeadProcessesAreRemoved) {
    // Leftovers occur in two forms, with the process id alone and with the random digits after it;
    // both must go.
    const std::string dead = "user.ini.tmp-" + std::to_string(deadPid());
    const std::string deadRandom =
        "user.ini.tmp-" + std::to_string(deadPid()) + "-0123456789abcdef";
    // The parent process is a live one that is not the test itself.
    const std::string alive = "user.ini.tmp-" + std::to_string(getppid());
    const std::string aliveRandom = alive + "-fedcba9876543210";
    // Names that must survive: those of a live process, of another profile, and those that do not
    // fit the pattern. The last two carry dead process ids, so only their endings protect them:
    // "g" is no hex digit, and "0123" is four digits where sixteen are required.
    const std::vector<std::string> kept = {
        alive,
        aliveRandom,
        "other.ini.tmp-" + std::to_string(deadPid()),
        "user.ini.tmp-12ab",
        "user.ini.tmp-",
        "user.ini.tmp-" + std::to_string(deadPid()) + "-0123456789abcdeg",
        "user.ini.tmp-" + std::to_string(deadPid()) + "-0123"};
    for (const std::string& name : kept) writeFile(dir_ / name, Bytes{1});
    writeFile(dir_ / dead, Bytes{1});
    writeFile(dir_ / deadRandom, Bytes{1});

    // opened: the first read of this profile
    char text[8];
    // The query finds nothing and returns 0, yet it clears the leftovers: no profile file has to
    // exist for that.
    EXPECT_EQ(PrfQueryProfileString(HINI_USERPROFILE, "A", "k", nullptr, text, sizeof text), 0u);
    EXPECT_FALSE(fs::exists(dir_ / dead));
    EXPECT_FALSE(fs::exists(dir_ / deadRandom));

    // Planted after the profile was opened, so its removal shows that a save cleans up as well.
    const std::string deadAgain = "user.ini.tmp-" + std::to_string(deadPid());
    writeFile(dir_ / deadAgain, Bytes{1});
    ASSERT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, "A", "k", "v"));
    EXPECT_FALSE(fs::exists(dir_ / deadAgain));
    for (const std::string& name : kept) EXPECT_TRUE(fs::exists(dir_ / name)) << name;
}

// Another user's process may be saving: its file stays, also when it is
// not known whether it lives.
TEST_F(ProfileTest, TemporaryFilesOfOtherUsersProcessesAreKept) {
    const std::string dead = "user.ini.tmp-" + std::to_string(deadPid());
    // Process 1 is running but belongs to someone else, and the other process is gone. Probing
    // process 1 with a signal as user 65534 is refused for lack of permission, which is different
    // from finding no such process.
    for (const char* name : {"user.ini.tmp-1", dead.c_str()}) writeFile(dir_ / name, Bytes{1});
    // mkdtemp leaves the directory open to its owner only; the child needs write permission there
    // to delete anything.
    fs::permissions(dir_, fs::perms::all);
    const fs::path errFile = dir_.string() + ".stderr";
    int status = inChild(errFile, true, [&] {
        // Constructing the object is enough to trigger the cleaning; no read or write follows.
        os2::prf::ProfileFile opened(user());
        return 0;
    });
    fs::remove(errFile);
    if (status == kNoUnprivilegedUser) GTEST_SKIP() << "cannot run as an unprivileged user";
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(fs::exists(dir_ / "user.ini.tmp-1")) << "process 1 is not ours to judge";
    EXPECT_FALSE(fs::exists(dir_ / dead));
}

TEST_F(ProfileTest, QueryProfileNamesBothFiles) {
    // The call needs this-> because the new variable already hides the method of the same name
    // within its own initializer.
    const std::string user = this->user().string(), system = (dir_ / "system.ini").string();
    struct Case {
        ULONG cchUser, cchSys;
        BOOL ok;
    };
    // The sizes include the terminating NUL.
    const ULONG u = ULONG(user.size() + 1), sy = ULONG(system.size() + 1);
    // One buffer that is a single byte short fails the whole call, whichever of the two it is.
    const Case cases[] = {{u, sy, TRUE},
                          {u + 10, sy + 10, TRUE},
                          {u - 1, sy, FALSE},
                          {u, sy - 1, FALSE},
                          {0, 0, FALSE}};
    for (const Case& c : cases) {
        // At least one byte is allocated, so the first character can be checked even when the
        // stated size is 0.
        std::vector<char> ubuf(std::max<ULONG>(c.cchUser, 1), '#'),
            sbuf(std::max<ULONG>(c.cchSys, 1), '#');
        PRFPROFILE prf{c.cchUser, ubuf.data(), c.cchSys, sbuf.data()};
        EXPECT_EQ(PrfQueryProfile(0, &prf), c.ok) << c.cchUser << " " << c.cchSys;
        // The needed sizes come back on success and failure alike, so a call with sizes of 0
        // serves to ask for them.
        EXPECT_EQ(prf.cchUserName, u);
        EXPECT_EQ(prf.cchSysName, sy);
        if (c.ok) {
            EXPECT_EQ(std::string(ubuf.data()), user);
            EXPECT_EQ(std::string(sbuf.data()), system);
        } else {
            // In the case of a short system buffer the user name would have fitted, and still it
            // must not be copied.
            EXPECT_EQ(ubuf[0], '#') << "nothing copied";
        }
    }
    EXPECT_FALSE(PrfQueryProfile(0, nullptr));
}

TEST(ConfigDirectory, FollowsTheEnvironment) {
    struct Case {
        const char* korvex;
        const char* xdg;
        const char* home;
        const char* expected;
    };
    // The explicit directory wins and is used as it stands, while the other two get a subdirectory
    // appended. A relative XDG path is passed over, and an empty KORVEX_CONFIG_DIR counts as not
    // set.
    const Case cases[] = {
        {"/k/dir", "/x", "/h", "/k/dir"},
        {nullptr, "/x", "/h", "/x/korvex"},
        {nullptr, "relative", "/h", "/h/.config/korvex"},
        {nullptr, nullptr, "/h", "/h/.config/korvex"},
        {"", nullptr, "/h", "/h/.config/korvex"},
    };
    // A null removes the variable, so the table can tell an unset variable from an empty one.
    auto set = [](const char* name, const char* value) {
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    };
    const char* oldHome = std::getenv("HOME");
    // Copied because the pointer from getenv may go stale once the loop changes HOME.
    std::string savedHome = oldHome ? oldHome : "";
    for (const Case& c : cases) {
        set("KORVEX_CONFIG_DIR", c.korvex);
        set("XDG_CONFIG_HOME", c.xdg);
        set("HOME", c.home);
        EXPECT_EQ(os2::dos::configDirectory(), fs::path(c.expected));
    }
    // HOME gets its old value back, or is removed again if it was not set before, so that other
    // tests in this process see it unchanged.
    unsetenv("KORVEX_CONFIG_DIR");
    unsetenv("XDG_CONFIG_HOME");
    set("HOME", oldHome ? savedHome.c_str() : nullptr);
}

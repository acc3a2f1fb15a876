/*
 * Exercises the file calls on real files, in a directory that the fixture maps to a drive letter.
 * Tests open files through the helper open, then compare the return code and the reported action
 * with what std::filesystem shows on the host, so a call that reports success but leaves the wrong
 * file is caught. flagsOf goes through HandleTable to the descriptor behind a handle, to check
 * what was asked of the host. The last test sends the rt_ calls through the same drive mapping,
 * where errors arrive as -1 and errno.
 */
#include <os2/os2.h>
#include <os2/rtio.h>

#include "dos/handle_table.h"
#include "drive_fixture.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

using os2::dos::HandleTable;

namespace {

class FileIoTest : public os2::test::DriveTest {
protected:
    // Overriding SetUp replaces the base version, so it has to be called here, before dir_ is used
    // for the mapping.
    void SetUp() override {
        DriveTest::SetUp();
        setDrives("T: " + dir_.string());
    }

    // Fills in the arguments the tests do not vary: normal attributes and no extended attributes.
    // hf and action are results.
    APIRET open(const char* name, ULONG flags, ULONG mode, HFILE& hf, ULONG& action,
                ULONG size = 0) {
        return DosOpen(name, &hf, &action, size, FILE_NORMAL, flags, mode, nullptr);
    }

    // The handle must be open, since the table entry is used without a check. F_GETFL gives the
    // access mode together with flags such as O_DSYNC and O_DIRECT.
    static int flagsOf(HFILE hf) {
        return fcntl(HandleTable::instance().find(hf)->fd.get(), F_GETFL);
    }

    // The share part is not optional: an open without a share mode is refused as an invalid
    // parameter.
    static constexpr ULONG kRW = OPEN_ACCESS_READWRITE | OPEN_SHARE_DENYNONE;
    // An open action has two halves, one for a new file and one for an existing file.
    static constexpr ULONG kCreateOrReplace =
        OPEN_ACTION_CREATE_IF_NEW | OPEN_ACTION_REPLACE_IF_EXISTS;
    static constexpr ULONG kExclusive = OPEN_ACTION_CREATE_IF_NEW | OPEN_ACTION_FAIL_IF_EXISTS;
};

}  // namespace

TEST_F(FileIoTest, OpenActionsOnNewAndExistingFiles) {
    struct Case {
        ULONG flags;
        bool exists;
        APIRET rc;
        // Compared only when the open succeeds, so the 0 in the failing cases is a filler.
        ULONG action;
        const char* after;  // content afterwards, nullptr: no file
    };
    // Failing in both situations could not succeed and is refused as a bad parameter, as are 0x03
    // and 0x20. The contents afterwards show that a refused open changes nothing: "old" stays
    // "old", and no file appears.
    const Case cases[] = {
        {OPEN_ACTION_OPEN_IF_EXISTS | OPEN_ACTION_FAIL_IF_NEW, true, NO_ERROR, FILE_EXISTED, "old"},
        {OPEN_ACTION_OPEN_IF_EXISTS | OPEN_ACTION_FAIL_IF_NEW, false, ERROR_OPEN_FAILED, 0,
         nullptr},
        {OPEN_ACTION_OPEN_IF_EXISTS | OPEN_ACTION_CREATE_IF_NEW, false, NO_ERROR, FILE_CREATED, ""},
        {kCreateOrReplace, true, NO_ERROR, FILE_TRUNCATED, ""},
        {kCreateOrReplace, false, NO_ERROR, FILE_CREATED, ""},
        {kExclusive, false, NO_ERROR, FILE_CREATED, ""},
        {kExclusive, true, ERROR_OPEN_FAILED, 0, "old"},
        {OPEN_ACTION_FAIL_IF_EXISTS | OPEN_ACTION_FAIL_IF_NEW, false, ERROR_INVALID_PARAMETER, 0,
         nullptr},
        {0x03, true, ERROR_INVALID_PARAMETER, 0, "old"},
        {0x20, true, ERROR_INVALID_PARAMETER, 0, "old"},
    };
    for (const Case& c : cases) {
        // Each case starts from a known state, whatever the one before left; removing a file that
        // is not there is no error.
        std::filesystem::remove(dir_ / "f");
        if (c.exists) writeFile("f", "old");
        HFILE hf = 0;
        ULONG action = 0;
        ASSERT_EQ(open("T:\\f", c.flags, kRW, hf, action), c.rc) << std::hex << c.flags;
        if (c.rc == NO_ERROR) {
            EXPECT_EQ(action, c.action) << std::hex << c.flags;
            // Handles 0 to 2 are the standard ones, so a new file gets at least 3, and the number
            // stays below 0x1000.
            EXPECT_GE(hf, 3u);
            EXPECT_LT(hf, 0x1000u);
            EXPECT_EQ(DosClose(hf), NO_ERROR);
        }
        if (c.after)
            EXPECT_EQ(readFile(dir_ / "f"), c.after) << std::hex << c.flags;
        else
            EXPECT_FALSE(std::filesystem::exists(dir_ / "f")) << std::hex << c.flags;
    }
    HFILE hf = 0;
    ULONG action = 0;
    // A missing directory gives ERROR_PATH_NOT_FOUND, unlike a missing file, which gives
    // ERROR_OPEN_FAILED; creating does not make the directory. A drive letter without a mapping
    // has its own error.
    EXPECT_EQ(open("T:\\no-dir\\f", OPEN_ACTION_OPEN_IF_EXISTS, kRW, hf, action),
              ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(open("T:\\no-dir\\f", kCreateOrReplace, kRW, hf, action), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(open("Q:\\f", kCreateOrReplace, kRW, hf, action), ERROR_INVALID_DRIVE);
    EXPECT_EQ(open("T:\\f", kCreateOrReplace, OPEN_ACCESS_READWRITE, hf, action),
              ERROR_INVALID_PARAMETER);  // no share mode
    EXPECT_EQ(
        open("T:\\f", kCreateOrReplace, OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE, hf, action),
        ERROR_INVALID_PARAMETER);  // replacing needs write access
}

TEST_F(FileIoTest, ExclusiveCreateNeverTouchesWhatIsThere) {
    auto outside = writeFile("outside.txt", "precious");
    std::filesystem::create_symlink(outside, dir_ / "bench.tmp");
    HFILE hf = 0;
    ULONG action = 0;
    // The link itself counts as an existing file, so the exclusive create fails whatever it points
    // to.
    EXPECT_EQ(open("T:\\bench.tmp", kExclusive, kRW | OPEN_FLAGS_WRITE_THROUGH, hf, action),
              ERROR_OPEN_FAILED);
    // A dangling link is not followed either.
    std::filesystem::remove(outside);
    EXPECT_EQ(open("T:\\bench.tmp", kExclusive, kRW, hf, action), ERROR_OPEN_FAILED);
    // Following the dangling link would have created its target.
    EXPECT_FALSE(std::filesystem::exists(outside));
    // Replacing through a link that an open may write is refused too.
    writeFile("outside.txt", "precious");
    // The error is not the one from an exclusive create, because here the existing name is
    // acceptable but the link is not. Both the target's text and the link must survive.
    EXPECT_EQ(open("T:\\bench.tmp", kCreateOrReplace, kRW, hf, action), ERROR_ACCESS_DENIED);
    EXPECT_EQ(readFile(outside), "precious");
    EXPECT_TRUE(std::filesystem::is_symlink(dir_ / "bench.tmp"));
    // Reading follows it.
    ASSERT_EQ(open("T:\\bench.tmp", OPEN_ACTION_OPEN_IF_EXISTS,
                   OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE, hf, action),
              NO_ERROR);
    EXPECT_EQ(DosClose(hf), NO_ERROR);
    // Directories and FIFOs are no files.
    makeDir("d");
    ASSERT_EQ(mkfifo((dir_ / "fifo").c_str(), 0600), 0);
    EXPECT_EQ(open("T:\\d", OPEN_ACTION_OPEN_IF_EXISTS, OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE,
                   hf, action),
              ERROR_ACCESS_DENIED);
    // On Linux a read-write open of a FIFO succeeds without a partner, so the refusal has to come
    // from checking the file type.
    EXPECT_EQ(open("T:\\fifo", OPEN_ACTION_OPEN_IF_EXISTS, kRW, hf, action), ERROR_ACCESS_DENIED);
}

TEST_F(FileIoTest, ReadWriteAndPositions) {
    HFILE hf = 0;
    ULONG action = 0;
    ASSERT_EQ(open("T:\\bench.tmp", kExclusive, kRW, hf, action), NO_ERROR);
    ULONG n = 0;
    EXPECT_EQ(DosWrite(hf, "hello world", 11, &n), NO_ERROR);
    EXPECT_EQ(n, 11u);
    ULONG pos = 99;
    // After the write the position and the size are 11; 11 - 5 = 6 is where "world" begins.
    EXPECT_EQ(DosSetFilePtr(hf, -5, FILE_END, &pos), NO_ERROR);
    EXPECT_EQ(pos, 6u);
    char buf[32]{};
    // Asks for 32 bytes and gets the 5 that are left; the next read gives 0 with NO_ERROR.
    EXPECT_EQ(DosRead(hf, buf, sizeof buf, &n), NO_ERROR);
    EXPECT_EQ(std::string(buf, n), "world");
    EXPECT_EQ(DosRead(hf, buf, sizeof buf, &n), NO_ERROR);
    EXPECT_EQ(n, 0u);  // the end
    EXPECT_EQ(DosSetFilePtr(hf, 2, FILE_BEGIN, &pos), NO_ERROR);
    EXPECT_EQ(DosSetFilePtr(hf, 3, FILE_CURRENT, &pos), NO_ERROR);
    EXPECT_EQ(pos, 5u);
    // 5 - 6 would be -1, so the move is refused and the position stays at 5.
    EXPECT_EQ(DosSetFilePtr(hf, -6, FILE_CURRENT, &pos), ERROR_NEGATIVE_SEEK);
    EXPECT_EQ(DosSetFilePtr(hf, 0, FILE_CURRENT, &pos), NO_ERROR);
    EXPECT_EQ(pos, 5u);  // unchanged
    EXPECT_EQ(DosSetFilePtr(hf, 0, 3, &pos), ERROR_INVALID_FUNCTION);

    // 5 GiB on: beyond what the 32-bit call can say, so it refuses; the 64-bit one goes.
    constexpr LONGLONG k5G = 5ll << 30;
    // 5 GiB is 5,368,709,120, more than the 4,294,967,295 a 32-bit position can hold.
    LONGLONG big = 0;
    EXPECT_EQ(DosSetFilePtrL(hf, k5G, FILE_BEGIN, &big), NO_ERROR);
    EXPECT_EQ(big, k5G);
    // Writing past the end leaves a hole, so the file is 5 GiB + 1 byte long, while a file system
    // with sparse files stores little of it.
    EXPECT_EQ(DosWrite(hf, "!", 1, &n), NO_ERROR);
    EXPECT_EQ(DosSetFilePtrL(hf, 0, FILE_END, &big), NO_ERROR);
    EXPECT_EQ(big, k5G + 1);
    EXPECT_EQ(DosSetFilePtr(hf, 0, FILE_BEGIN, &pos), NO_ERROR);
    // The end cannot be expressed in 32 bits. The refused call must not move the position, which
    // the 64-bit query then finds still at 0.
    EXPECT_EQ(DosSetFilePtr(hf, 0, FILE_END, &pos), ERROR_SEEK);
    EXPECT_EQ(DosSetFilePtrL(hf, 0, FILE_CURRENT, &big), NO_ERROR);
    EXPECT_EQ(big, 0);
    EXPECT_EQ(std::filesystem::file_size(dir_ / "bench.tmp"), static_cast<std::uintmax_t>(k5G + 1));

    // Deleting an open file is refused, as on OS/2.
    EXPECT_EQ(DosDelete("T:\\bench.tmp"), ERROR_SHARING_VIOLATION);
    EXPECT_EQ(DosClose(hf), NO_ERROR);
    EXPECT_EQ(DosClose(hf), ERROR_INVALID_HANDLE);
    EXPECT_EQ(DosRead(hf, buf, 1, &n), ERROR_INVALID_HANDLE);
    EXPECT_EQ(DosDelete("T:\\bench.tmp"), NO_ERROR);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "bench.tmp"));
}

TEST_F(FileIoTest, AccessModesAreKept) {
    writeFile("f", "abc");
    HFILE ro = 0, wo = 0;
    ULONG action = 0, n = 0;
    ASSERT_EQ(open("T:\\f", OPEN_ACTION_OPEN_IF_EXISTS, OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE,
                   ro, action),
              NO_ERROR);
    ASSERT_EQ(open("T:\\f", OPEN_ACTION_OPEN_IF_EXISTS, OPEN_ACCESS_WRITEONLY | OPEN_SHARE_DENYNONE,
                   wo, action),
              NO_ERROR);
    char c = 0;
    // These refusals come from the handle's access mode; the file itself allows both reading and
    // writing.
    EXPECT_EQ(DosWrite(ro, "x", 1, &n), ERROR_ACCESS_DENIED);
    EXPECT_EQ(DosRead(wo, &c, 1, &n), ERROR_ACCESS_DENIED);
    // The descriptors were opened with the narrower mode too, so the host enforces it as well.
    EXPECT_EQ(flagsOf(ro) & O_ACCMODE, O_RDONLY);
    EXPECT_EQ(flagsOf(wo) & O_ACCMODE, O_WRONLY);
    EXPECT_EQ(DosClose(ro), NO_ERROR);
    EXPECT_EQ(DosClose(wo), NO_ERROR);
    EXPECT_EQ(readFile(dir_ / "f"), "abc");
}

TEST_F(FileIoTest, WriteThroughAndNoCacheFlags) {
    HFILE wt = 0, nc = 0;
    ULONG action = 0, n = 0;
    ASSERT_EQ(open("T:\\wt", kCreateOrReplace, kRW | OPEN_FLAGS_WRITE_THROUGH, wt, action),
              NO_ERROR);
    EXPECT_NE(flagsOf(wt) & O_DSYNC, 0);
    ASSERT_EQ(open("T:\\nc", kCreateOrReplace, kRW | OPEN_FLAGS_NO_CACHE, nc, action), NO_ERROR);
    // Some file systems refuse O_DIRECT. The test therefore compares the descriptor with what the
    // table entry says and does not insist on the flag.
    bool direct = HandleTable::instance().find(nc)->direct;
    EXPECT_EQ((flagsOf(nc) & O_DIRECT) != 0, direct);
    // Unaligned requests go through the cache and still arrive.
    std::vector<char> data(30583, 'a');
    EXPECT_EQ(DosWrite(nc, data.data(), static_cast<ULONG>(data.size()), &n), NO_ERROR);
    EXPECT_EQ(n, data.size());
    EXPECT_EQ((flagsOf(nc) & O_DIRECT) != 0, direct);  // set again afterwards
    void* aligned = nullptr;
    // Address, length and file offset are all multiples of 4096 here (32768 is 8 x 4096), as
    // direct transfers need.
    ASSERT_EQ(posix_memalign(&aligned, 4096, 8192), 0);
    std::memset(aligned, 'b', 8192);
    ULONG pos = 0;
    EXPECT_EQ(DosSetFilePtr(nc, 32768, FILE_BEGIN, &pos), NO_ERROR);
    EXPECT_EQ(DosWrite(nc, aligned, 8192, &n), NO_ERROR);
    EXPECT_EQ(DosSetFilePtr(nc, 32768, FILE_BEGIN, &pos), NO_ERROR);
    // Cleared so that the 'b' checked below can only have come from the file.
    std::memset(aligned, 0, 8192);
    EXPECT_EQ(DosRead(nc, aligned, 8192, &n), NO_ERROR);
    EXPECT_EQ(n, 8192u);
    EXPECT_EQ(static_cast<char*>(aligned)[8191], 'b');
    std::free(aligned);
    EXPECT_EQ(DosClose(wt), NO_ERROR);
    EXPECT_EQ(DosClose(nc), NO_ERROR);
    // The second write began at 32768, past the 30583 bytes of the first. The gap counts in the
    // size: 32768 + 8192 = 40960.
    EXPECT_EQ(std::filesystem::file_size(dir_ / "nc"), 32768u + 8192u);
}

TEST_F(FileIoTest, ShareModesAmongHandles) {
    struct Case {
        ULONG first, second;
        APIRET rc;
    };
    // The check works both ways: the second open fails if the first denies its access, or if it
    // denies the access the first already has. A reader that denies writing therefore clashes with
    // a writer in either order, while a reader that denies reading gets along with a write-only
    // handle.
    const Case cases[] = {
        {OPEN_ACCESS_READWRITE | OPEN_SHARE_DENYREADWRITE,
         OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE, ERROR_SHARING_VIOLATION},
        {OPEN_ACCESS_READONLY | OPEN_SHARE_DENYWRITE, OPEN_ACCESS_READONLY | OPEN_SHARE_DENYWRITE,
         NO_ERROR},
        {OPEN_ACCESS_READONLY | OPEN_SHARE_DENYWRITE, OPEN_ACCESS_WRITEONLY | OPEN_SHARE_DENYNONE,
         ERROR_SHARING_VIOLATION},
        {OPEN_ACCESS_WRITEONLY | OPEN_SHARE_DENYNONE, OPEN_ACCESS_READONLY | OPEN_SHARE_DENYWRITE,
         ERROR_SHARING_VIOLATION},
        {OPEN_ACCESS_READONLY | OPEN_SHARE_DENYREAD, OPEN_ACCESS_WRITEONLY | OPEN_SHARE_DENYNONE,
         NO_ERROR},
        {OPEN_ACCESS_READWRITE | OPEN_SHARE_DENYNONE, OPEN_ACCESS_READWRITE | OPEN_SHARE_DENYNONE,
         NO_ERROR},
    };
    writeFile("f", "12345");
    for (const Case& c : cases) {
        HFILE a = 0, b = 0;
        ULONG action = 0;
        ASSERT_EQ(open("T:\\f", OPEN_ACTION_OPEN_IF_EXISTS, c.first, a, action), NO_ERROR);
        EXPECT_EQ(open("T:\\f", OPEN_ACTION_OPEN_IF_EXISTS, c.second, b, action), c.rc)
            << std::hex << c.first << " " << c.second;
        if (c.rc == NO_ERROR) DosClose(b);
        // Closing ends the share mode, so the next case starts with no handle on the file.
        DosClose(a);
    }
    // A refused replace leaves the file whole.
    HFILE a = 0, b = 0;
    ULONG action = 0;
    ASSERT_EQ(open("T:\\f", OPEN_ACTION_OPEN_IF_EXISTS, OPEN_ACCESS_READONLY | OPEN_SHARE_DENYWRITE,
                   a, action),
              NO_ERROR);
    // Replacing needs write access, which the open handle denies; the refusal has to come before
    // the file is cut.
    EXPECT_EQ(open("T:\\f", kCreateOrReplace, kRW, b, action), ERROR_SHARING_VIOLATION);
    EXPECT_EQ(readFile(dir_ / "f"), "12345");
    DosClose(a);
}

TEST_F(FileIoTest, RuntimeCallsGoThroughTheDriveLetters) {
    // On Linux the colon and the backslash are ordinary characters, so an open that skipped the
    // mapping would create a file with this very name in the current directory.
    auto cwdFile = std::filesystem::current_path() / "C:\\bench.tmp";
    setDrives("C: " + dir_.string());
    int h =
        rt_open("C:\\bench.tmp", RT_O_RDWR | RT_O_BINARY | RT_O_CREAT, RT_S_IREAD | RT_S_IWRITE);
    ASSERT_GE(h, 3);
    EXPECT_TRUE(std::filesystem::exists(dir_ / "bench.tmp"));
    EXPECT_FALSE(std::filesystem::exists(cwdFile));
    std::vector<char> block(2048, 'z');
    EXPECT_EQ(rt_write(h, block.data(), 2048), 2048);
    // 2048 - 512 = 1536; the next read takes the last 512 bytes and the one after it finds the
    // end.
    EXPECT_EQ(rt_lseek(h, -512, RT_SEEK_END), 1536);
    char buf[512];
    EXPECT_EQ(rt_read(h, buf, 512), 512);
    EXPECT_EQ(rt_read(h, buf, 512), 0);
    // Before the start: refused, the position stays.
    EXPECT_EQ(rt_lseek(h, -4096, RT_SEEK_CUR), -1);
    EXPECT_EQ(errno, EINVAL);
    EXPECT_EQ(rt_lseek(h, 0, RT_SEEK_CUR), 2048);
    // Moving beyond the end is allowed and does not lengthen the file; the reopened file below is
    // still 2048 bytes long.
    EXPECT_EQ(rt_lseek(h, 6ll << 30, RT_SEEK_SET), 6ll << 30);
    EXPECT_EQ(rt_close(h), 0);
    EXPECT_EQ(rt_close(h), -1);
    EXPECT_EQ(errno, EBADF);

    // Opening again without creating does not cut it.
    h = rt_open("C:\\bench.tmp", RT_O_RDWR | RT_O_BINARY, 0);
    ASSERT_GE(h, 3);
    EXPECT_EQ(rt_lseek(h, 0, RT_SEEK_END), 2048);
    EXPECT_EQ(rt_close(h), 0);
    // With RT_O_EXCL an existing file is an error, reported through errno as EEXIST.
    EXPECT_EQ(
        rt_open("C:\\bench.tmp", RT_O_RDWR | RT_O_CREAT | RT_O_EXCL, RT_S_IREAD | RT_S_IWRITE), -1);
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(rt_open("C:\\missing", RT_O_RDONLY, 0), -1);
    EXPECT_EQ(errno, ENOENT);
    // Truncating needs no create flag; the file is emptied by the open alone, with nothing
    // written.
    h = rt_open("C:\\bench.tmp", RT_O_WRONLY | RT_O_TRUNC, 0);
    EXPECT_EQ(rt_close(h), 0);
    EXPECT_EQ(std::filesystem::file_size(dir_ / "bench.tmp"), 0u);
    // DosDelete resolves the same drive letter, so it removes the file the rt_ calls made.
    EXPECT_EQ(DosDelete("C:\\bench.tmp"), NO_ERROR);
}

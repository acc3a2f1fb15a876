// Helpers of the disk tests: file-backed disks and drives given to the
// platform through its settings (KORVEX_DISKS, KORVEX_DRIVES), the error log
// read back, and measurements run on the platform's test clock, whose
// 8-second windows the test ends at once.
#pragma once

#include <os2/os2.h>

#include "bench/common/tests/page_fixture.h"
#include "platform/dos/test_clock.h"
#include "base/korvex.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace korvex::disktest {

// Sets (or with nullopt removes) an environment variable for its lifetime.
class EnvVar {
public:
    EnvVar(const char *name, const std::optional<std::string> &value) : name_(name)
    {
        if (const char *old = std::getenv(name))
            old_ = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~EnvVar()
    {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }
    EnvVar(const EnvVar &) = delete;
    EnvVar &operator=(const EnvVar &) = delete;

private:
    const char *name_;
    std::optional<std::string> old_;
};

// An image of `sectors` sectors of 512 bytes.
inline std::string makeImage(const std::string &path, std::uint64_t sectors)
{
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    EXPECT_GE(fd, 0) << path;
    EXPECT_EQ(::ftruncate(fd, off_t(sectors * 512)), 0);
    ::close(fd);
    return path;
}

inline size_t countLines(const std::vector<std::string> &lines, const std::string &text)
{
    size_t n = 0;
    for (const std::string &l : lines)
        n += l == text;
    return n;
}

// A scratch directory as the current directory (the logs), disks and drives
// of its own, and the error log switched on.
class DiskTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        scratch_.emplace();
        char cwd[PATH_MAX];
        ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
        dir_ = cwd;
        bErrorOut = TRUE;
    }
    void TearDown() override
    {
        bErrorOut = FALSE;
        drives_.reset();
        disks_.reset();
        scratch_.reset();
    }
    std::string path(const std::string &name) const
    {
        return dir_ + "/" + name;
    }
    void setDisks(const std::string &entries)
    {
        disks_.reset();
        disks_.emplace("KORVEX_DISKS", entries);
    }
    void setDrives(const std::string &entries)
    {
        drives_.reset();
        drives_.emplace("KORVEX_DRIVES", entries);
    }
    std::vector<std::string> errorLines() const
    {
        return korvex::pagetest::ScratchDir::errorLogLines();
    }

    std::string dir_;

private:
    std::optional<korvex::pagetest::ScratchDir> scratch_;
    std::optional<EnvVar> drives_, disks_;
};

// Measurements on a test clock that steps by 1 ns at every reading and every
// device read, so that their pauses pass at once and their windows would last
// 8 x 10^9 reads. The test ends each window: once the clock has jumped by a
// half-second pause and then moved on by a thousand steps - reads that only a
// loop makes - it moves the clock on by 8 s. Readings before and after a
// window then lie 8 s and some microseconds apart: stop_timer's 1193-tick
// milliseconds read 9545456 / 1193 = 8001.
class WindowClock {
public:
    static constexpr std::uint64_t kSecond = 1'000'000'000ull;
    static constexpr std::uint64_t kLoopSteps = 1000;

    WindowClock() : clock_(kSecond, 1)
    {
    }

    // Ends windows until finished() holds; idle() runs between looks at the
    // clock (the test thread's messages, when a page's worker sends to it).
    // Once for each clock. Returns the windows ended.
    int endWindows(const std::function<bool()> &finished, const std::function<void()> &idle)
    {
        int windows = 0;
        bool paused = false;
        // from the clock's start: the worker may have paused before the first look
        std::uint64_t seen = kSecond, base = seen;
        while (!finished()) {
            idle();
            const std::uint64_t now = os2::dos::test_clock::peek();
            if (now - seen >= kSecond / 2) {
                paused = true;
                base = now;
            } else if (paused && now - base >= kLoopSteps) {
                os2::dos::test_clock::advance(8 * kSecond);
                paused = false;
                ++windows;
                seen = os2::dos::test_clock::peek();
                continue;
            }
            seen = now;
        }
        return windows;
    }

private:
    os2::dos::test_clock::Scope clock_;
};

// A measurement run on a thread of its own, its windows ended as above.
class WindowedRun {
public:
    explicit WindowedRun(const std::function<void()> &measure)
    {
        WindowClock clock;
        std::atomic<bool> done{false};
        std::thread worker([&] {
            measure();
            done = true;
        });
        windows =
            clock.endWindows([&] { return done.load(); },
                             [] { std::this_thread::sleep_for(std::chrono::milliseconds(2)); });
        worker.join();
    }

    int windows = 0;
};

}  // namespace korvex::disktest

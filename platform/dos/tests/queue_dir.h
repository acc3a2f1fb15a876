// Gives each test a queue directory of its own.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace os2::test {

class QueueDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        char templ[] = "/tmp/korvex-qtest-XXXXXX";
        // mkdtemp fills in the X's in place and creates the directory with mode 0700, so dir_ is
        // copied from templ only after the call.
        ASSERT_NE(mkdtemp(templ), nullptr);
        dir_ = templ;
        setenv("KORVEX_QUEUE_DIR", dir_.c_str(), 1);
    }
    void TearDown() override {
        unsetenv("KORVEX_QUEUE_DIR");
        // With the error_code overload a failed removal does not throw.
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    std::string dir_;
};

}  // namespace os2::test

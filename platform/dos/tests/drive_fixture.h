// A temporary directory for each test, and the drive and disk settings of the
// environment set for the test and put back after it.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace os2::test {

// Sets (or with nullopt removes) an environment variable for its lifetime.
class EnvVar {
public:
    EnvVar(const char* name, const std::optional<std::string>& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~EnvVar() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }
    EnvVar(const EnvVar&) = delete;
    EnvVar& operator=(const EnvVar&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

class DriveTest : public ::testing::Test {
protected:
    void SetUp() override {
        char templ[] = "/tmp/korvex-drive-XXXXXX";
        ASSERT_NE(mkdtemp(templ), nullptr);
        dir_ = templ;
    }
    void TearDown() override {
        drives_.reset();
        disks_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    // The drive setting for this test, ';'-separated; no other letters than
    // the root's and the machine's file systems.
    void setDrives(const std::string& entries) {
        drives_.reset();
        drives_.emplace("KORVEX_DRIVES", entries);
    }
    void setDisks(const std::string& entries) {
        disks_.reset();
        disks_.emplace("KORVEX_DISKS", entries);
    }

    std::filesystem::path makeDir(const std::string& name) {
        auto p = dir_ / name;
        std::filesystem::create_directories(p);
        return p;
    }
    std::filesystem::path writeFile(const std::string& name, const std::string& content) {
        auto p = dir_ / name;
        std::ofstream(p, std::ios::binary) << content;
        return p;
    }
    static std::string readFile(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    std::filesystem::path dir_;
    std::optional<EnvVar> drives_, disks_;
};

}  // namespace os2::test

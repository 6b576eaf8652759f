// A fresh folder under the temporary folder for each test, named after the
// test and removed after it, with a way to put a file there.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace realsuffix::testing {

class ScratchFolderTest : public ::testing::Test {
protected:
    // `prefix` keeps the folders of different test programs apart.
    explicit ScratchFolderTest(std::string prefix) : prefix_(std::move(prefix)) {}

    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  (prefix_ + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // Writes `content` to the file `name` in the folder; returns its path.
    std::string write(const std::string& name, const std::string& content) {
        const std::filesystem::path path = folder_ / name;
        std::ofstream(path, std::ios::binary) << content;
        return path.string();
    }

    std::filesystem::path folder_;

private:
    std::string prefix_;
};

}  // namespace realsuffix::testing

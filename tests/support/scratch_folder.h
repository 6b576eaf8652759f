// A fresh folder under the temporary folder for a test, unique to this
// process and this object, so that two runs (two checkouts, two presets) never
// share or delete each other's files; it is removed with everything in it
// when the object goes, whatever the outcome of the test. Files are written
// by the exact bytes of their names (on Windows, the ANSI code page's bytes
// the program will see).
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#ifdef _WIN32
#include <windows.h>

#include "tests/support/unique_handle.h"
#include "tests/support/wide_files.h"
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace realsuffix::test {

class ScratchFolder {
public:
    // `prefix` tells whose folder it is: "<temp>/<prefix>-<process>-<n>".
    explicit ScratchFolder(std::string_view prefix) {
        static std::atomic<unsigned> made{0};
        const std::string name = std::string(prefix) + "-" + std::to_string(processId()) + "-" + std::to_string(made++);
#ifdef _WIN32
        char temp[MAX_PATH] = "";
        GetTempPathA(MAX_PATH, temp);
        bytes_ = std::string(temp) + name;
        removeWideTree(widePath());  // left by an earlier process of the same id
        CreateDirectoryA(bytes_.c_str(), nullptr);
#else
        bytes_ = (std::filesystem::temp_directory_path() / name).string();
        std::error_code ignored;
        std::filesystem::remove_all(bytes_, ignored);
        std::filesystem::create_directories(bytes_);
#endif
        path_ = bytes_;
    }
    ~ScratchFolder() {
#ifdef _WIN32
        // By the literal names: files with trailing spaces or long paths go too.
        removeWideTree(widePath());
#else
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
#endif
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // The folder's path in its exact bytes.
    const std::string& bytes() const { return bytes_; }
#ifdef _WIN32
    std::wstring widePath() const { return wideOf(bytes_); }
#endif

    // Writes `content` into the file of the exact name `name` in the folder,
    // replacing one of that name (or, without `replace`, failing when there
    // is one); returns its path in the same bytes. A file that can't be
    // written fails the test.
    std::string write(std::string_view name, std::string_view content, bool replace = true) const {
        const std::string path = bytes_ + kSeparator + std::string(name);
        if (!writeFile(path, content, replace)) ADD_FAILURE() << "can't write " << path;
        return path;
    }

private:
#ifdef _WIN32
    static constexpr char kSeparator = '\\';
    static unsigned long processId() { return GetCurrentProcessId(); }
    static bool writeFile(const std::string& path, std::string_view content, bool replace) {
        const UniqueHandle file = ownFile(
            CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, replace ? CREATE_ALWAYS : CREATE_NEW, 0, nullptr));
        if (!file) return false;
        DWORD written = 0;
        return WriteFile(file.get(), content.data(), static_cast<DWORD>(content.size()), &written, nullptr) &&
               written == content.size();
    }
#else
    static constexpr char kSeparator = '/';
    static long processId() { return static_cast<long>(::getpid()); }
    static bool writeFile(const std::string& path, std::string_view content, bool replace) {
        const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (replace ? O_TRUNC : O_EXCL);
        const int file = ::open(path.c_str(), flags, 0644);
        if (file < 0) return false;
        const bool complete = ::write(file, content.data(), content.size()) == static_cast<ssize_t>(content.size());
        return ::close(file) == 0 && complete;
    }
#endif

    std::string bytes_;
    std::filesystem::path path_;
};

// A test with a scratch folder of its own: `folder_`, made before the test
// and removed after it, whatever its outcome.
class ScratchFolderTest : public ::testing::Test {
protected:
    // `prefix` keeps the folders of different test programs apart.
    explicit ScratchFolderTest(std::string prefix) : prefix_(std::move(prefix)) {}

    void SetUp() override {
        scratch_.emplace(prefix_);
        folder_ = scratch_->path();
    }
    void TearDown() override { scratch_.reset(); }

    // Writes `content` to the file `name` in the folder; returns its path.
    std::string write(const std::string& name, const std::string& content) { return scratch_->write(name, content); }
    // The same for `path` ("folder/.../name"), making its folders first.
    std::string writeMakingFolders(const std::string& path, const std::string& content) {
        std::filesystem::create_directories((folder_ / path).parent_path());
        return write(path, content);
    }

    std::filesystem::path folder_;

private:
    std::string prefix_;
    std::optional<ScratchFolder> scratch_;
};

}  // namespace realsuffix::test

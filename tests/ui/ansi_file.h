// Writing test files by their ANSI names, so GBK names reach the file system
// in the very bytes the program will see.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

namespace realsuffix::testing {

// Writes `content` into a new file `path` (or over an old one when
// `replace`); false when it can't be made.
inline bool writeAnsiFile(const std::string& path, const std::string& content, bool replace = true) {
    const HANDLE file =
        CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, replace ? CREATE_ALWAYS : CREATE_NEW, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const bool complete = WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr) &&
                          written == content.size();
    CloseHandle(file);
    return complete;
}

// A folder under the temporary folder, named by `prefix` and this process,
// with the files made in it; the folder and those files go with the object.
class AnsiScratchFolder {
public:
    explicit AnsiScratchFolder(const std::string& prefix) {
        char temp[MAX_PATH] = "";
        GetTempPathA(MAX_PATH, temp);
        folder_ = std::string(temp) + prefix + std::to_string(GetCurrentProcessId());
        CreateDirectoryA(folder_.c_str(), nullptr);
    }
    ~AnsiScratchFolder() {
        for (const std::string& file : files_) DeleteFileA(file.c_str());
        RemoveDirectoryA(folder_.c_str());
    }
    AnsiScratchFolder(const AnsiScratchFolder&) = delete;
    AnsiScratchFolder& operator=(const AnsiScratchFolder&) = delete;

    // Writes `content` into the file `name` of the folder and returns its
    // path; a file that can't be written fails the test.
    std::string make(const std::string& name, const std::string& content) {
        const std::string path = folder_ + "\\" + name;
        if (!writeAnsiFile(path, content)) ADD_FAILURE() << "can't write " << path;
        files_.push_back(path);
        return path;
    }
    const std::string& path() const { return folder_; }

private:
    std::string folder_;
    std::vector<std::string> files_;
};

}  // namespace realsuffix::testing

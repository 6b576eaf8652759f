// Another program started by a test or a tool: its handles have one owner,
// and a child that is still running when the object goes (a failed
// assertion) is ended. CreateProcess on Windows, posix_spawn elsewhere.
#pragma once

#include <optional>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
// After windows.h: CommandLineToArgvW.
#include <shellapi.h>

#include "tests/support/unique_handle.h"
#else
#include <chrono>
#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#endif

namespace realsuffix::test {

#ifdef _WIN32
// The path of a program in the folder of this program.
inline std::string besideThisProgram(const char* name) {
    char path[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    const std::string program(path);
    return program.substr(0, program.rfind('\\') + 1) + name;
}

// The same as a UTF-16 path, for names the ANSI code page can't express.
inline std::wstring besideThisProgram(const wchar_t* name) {
    wchar_t path[MAX_PATH] = L"";
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    const std::wstring program(path);
    return program.substr(0, program.rfind(L'\\') + 1) + name;
}

// This program's arguments in their exact form, from the wide command line:
// a name the ANSI code page can't express arrives unchanged.
inline std::vector<std::wstring> wideArguments() {
    int count = 0;
    LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (arguments == nullptr) return {};
    std::vector<std::wstring> result(arguments + 1, arguments + count);
    LocalFree(arguments);
    return result;
}

// `text` in the ANSI code page, as an ANSI command line carries it and as
// DragQueryFileA hands a UTF-16 name on.
inline std::string ansiOf(const std::wstring& text) {
    const int length =
        WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string ansi(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), ansi.data(), length, nullptr, nullptr);
    return ansi;
}

// How a child starts: on another desktop (empty: this one), with its
// standard output thrown away.
struct ChildOptions {
    std::wstring desktop;
    bool quietOutput = false;
};

class ChildProcess {
public:
    explicit ChildProcess(std::string commandLine) {
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process{};
        if (CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                           &process)) {
            take(process);
        }
    }
    // The same for a command line in UTF-16, for names the ANSI code page
    // can't express.
    explicit ChildProcess(std::wstring commandLine, ChildOptions options = {}) {
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        if (!options.desktop.empty()) startup.lpDesktop = options.desktop.data();
        SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
        const UniqueHandle nowhere = options.quietOutput
                                         ? ownFile(CreateFileA("NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                                               &inherited, OPEN_EXISTING, 0, nullptr))
                                         : UniqueHandle();
        if (nowhere) {
            startup.dwFlags |= STARTF_USESTDHANDLES;
            startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
            startup.hStdOutput = nowhere.get();
            startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
        }
        PROCESS_INFORMATION process{};
        if (CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, nowhere ? TRUE : FALSE, 0, nullptr, nullptr,
                           &startup, &process)) {
            take(process);
        }
    }
    ~ChildProcess() { end(); }
    ChildProcess(ChildProcess&&) = default;
    ChildProcess& operator=(ChildProcess&&) = delete;

    bool started() const { return static_cast<bool>(process_); }
    HANDLE handle() const { return process_.get(); }
    DWORD processId() const { return processId_; }
    DWORD threadId() const { return threadId_; }

    // The exit code once the child has ended within `milliseconds`; nothing
    // while it still runs.
    std::optional<DWORD> exitCode(DWORD milliseconds) const {
        if (!started() || WaitForSingleObject(process_.get(), milliseconds) != WAIT_OBJECT_0) return std::nullopt;
        DWORD code = 0;
        GetExitCodeProcess(process_.get(), &code);
        return code;
    }

    // Ends the child if it still runs.
    void end() const {
        if (started() && WaitForSingleObject(process_.get(), 0) != WAIT_OBJECT_0) TerminateProcess(process_.get(), 3);
    }

private:
    void take(const PROCESS_INFORMATION& process) {
        process_.reset(process.hProcess);
        thread_.reset(process.hThread);
        processId_ = process.dwProcessId;
        threadId_ = process.dwThreadId;
    }

    UniqueHandle process_;
    UniqueHandle thread_;
    DWORD processId_ = 0;
    DWORD threadId_ = 0;
};
#else
class ChildProcess {
public:
    // Starts the program `argv[0]` (a path) with `argv`, in this
    // environment.
    explicit ChildProcess(std::vector<std::string> argv) {
        std::vector<char*> args;
        for (std::string& arg : argv) args.push_back(arg.data());
        args.push_back(nullptr);
        if (posix_spawn(&pid_, args[0], nullptr, nullptr, args.data(), environ) != 0) pid_ = -1;
    }
    ~ChildProcess() {
        if (running()) ::kill(pid_, SIGKILL);
        if (pid_ > 0 && !status_) ::waitpid(pid_, nullptr, 0);
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t processId() const { return pid_; }

    // The exit code once the child has ended within `milliseconds` (128 + N
    // for a child ended by signal N); nothing while it still runs.
    std::optional<int> exitCode(int milliseconds) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (running()) {
            if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (!status_) return std::nullopt;
        return WIFEXITED(*status_) ? WEXITSTATUS(*status_) : 128 + WTERMSIG(*status_);
    }

private:
    // True while the child runs; its status is kept once it has ended.
    bool running() {
        if (!started() || status_) return false;
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) status_ = status;
        return !status_;
    }

    pid_t pid_ = -1;
    std::optional<int> status_;
};
#endif

}  // namespace realsuffix::test

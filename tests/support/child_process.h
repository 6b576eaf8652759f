// Another program started by a test or a tool: its handles have one owner,
// and a child that is still running when the object goes (a failed
// assertion) is ended. CreateProcess on Windows, posix_spawn elsewhere.
//
// runProgram runs one to completion and hands back its exit code and what it
// wrote on standard output and standard error.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <windows.h>
// After windows.h: CommandLineToArgvW.
#include <shellapi.h>
#else
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "tests/support/unique_handle.h"

#ifndef _WIN32
extern char** environ;
#endif

namespace realsuffix::test {

#ifdef _WIN32
using NativeHandle = HANDLE;
using OwnedHandle = UniqueHandle;
inline const NativeHandle kNoHandle = nullptr;
#else
using NativeHandle = int;
using OwnedHandle = UniqueDescriptor;
inline constexpr NativeHandle kNoHandle = -1;
#endif

// A child's standard streams: each a handle of this process that the child
// gets a copy of; kNoHandle leaves it this process's own.
struct StandardStreams {
    NativeHandle input = kNoHandle;
    NativeHandle output = kNoHandle;
    NativeHandle error = kNoHandle;

    bool any() const { return input != kNoHandle || output != kNoHandle || error != kNoHandle; }
};

// The name from "NAME=VALUE"; a Windows variable of a drive's folder starts
// with '=' ("=C:=C:\x").
template <class Char>
std::basic_string_view<Char> variableName(std::basic_string_view<Char> entry) {
    return entry.substr(0, entry.find(Char('='), 1));
}

// `added` ("NAME=VALUE") first, then every variable of `current` that none of
// them sets again.
template <class Char>
std::vector<std::basic_string<Char>> environmentWith(const std::vector<std::basic_string<Char>>& added,
                                                     const std::vector<std::basic_string<Char>>& current) {
    std::vector<std::basic_string<Char>> environment = added;
    for (const std::basic_string<Char>& entry : current) {
        bool replaced = false;
        for (const std::basic_string<Char>& mine : added)
            replaced = replaced || variableName<Char>(mine) == variableName<Char>(entry);
        if (!replaced) environment.push_back(entry);
    }
    return environment;
}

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

// `text` in the code page `codePage`.
inline std::string narrowOf(const std::wstring& text, UINT codePage) {
    const int length =
        WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), narrow.data(), length, nullptr,
                        nullptr);
    return narrow;
}

// `text` in the ANSI code page, as an ANSI command line carries it and as
// DragQueryFileA hands a UTF-16 name on.
inline std::string ansiOf(const std::wstring& text) { return narrowOf(text, CP_ACP); }

// The UTF-8 `text` in UTF-16.
inline std::wstring wideOfUtf8(std::string_view text) {
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    return wide;
}

// One argument as CommandLineToArgvW and the C runtime read it back: quoted
// when it is empty or holds a space, a tab or a quote; a quote escaped by a
// backslash, and the backslashes before a quote (the closing one included)
// doubled. Backslashes elsewhere stand for themselves.
inline std::wstring quotedArgument(const std::wstring& argument) {
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) return argument;
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t unit : argument) {
        if (unit == L'\\') {
            ++backslashes;
            continue;
        }
        quoted.append(unit == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        quoted += unit;
        backslashes = 0;
    }
    quoted.append(2 * backslashes, L'\\');
    return quoted + L'"';
}

// The command line that hands `program` exactly `arguments` (UTF-8).
inline std::wstring commandLineOf(const std::filesystem::path& program, const std::vector<std::string>& arguments) {
    // The program's own name is read without escapes: only quoted.
    std::wstring line = L"\"" + program.wstring() + L"\"";
    for (const std::string& argument : arguments) line += L" " + quotedArgument(wideOfUtf8(argument));
    return line;
}

// How a child starts: on another desktop (empty: this one), with its
// standard output thrown away or with the given standard streams, in a
// working folder (empty: this process's), with variables added to this
// process's environment ("NAME=VALUE" in UTF-8).
struct ChildOptions {
    std::wstring desktop;
    bool quietOutput = false;
    StandardStreams streams;
    std::filesystem::path folder;
    std::vector<std::string> environment;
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
        if (options.quietOutput) {
            nowhere_ = ownFile(CreateFileA("NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                           OPEN_EXISTING, 0, nullptr));
            options.streams.output = nowhere_.get();
        }
        // The child inherits copies made for it alone, closed here once it
        // has started.
        const bool inherits = options.streams.any();
        const UniqueHandle input = inheritable(options.streams.input, STD_INPUT_HANDLE);
        const UniqueHandle output = inheritable(options.streams.output, STD_OUTPUT_HANDLE);
        const UniqueHandle error = inheritable(options.streams.error, STD_ERROR_HANDLE);
        if (inherits) {
            startup.dwFlags |= STARTF_USESTDHANDLES;
            startup.hStdInput = input.get();
            startup.hStdOutput = output.get();
            startup.hStdError = error.get();
        }
        std::wstring environment = environmentBlock(options.environment);
        const std::wstring folder = options.folder.wstring();
        PROCESS_INFORMATION process{};
        if (CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, inherits ? TRUE : FALSE,
                           environment.empty() ? 0 : CREATE_UNICODE_ENVIRONMENT,
                           environment.empty() ? nullptr : environment.data(),
                           folder.empty() ? nullptr : folder.c_str(), &startup, &process)) {
            take(process);
        }
        nowhere_.reset();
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

    // Ends the child if it still runs, and waits until it has.
    void end() const {
        if (started() && WaitForSingleObject(process_.get(), 0) != WAIT_OBJECT_0) {
            TerminateProcess(process_.get(), 3);
            WaitForSingleObject(process_.get(), 10000);
        }
    }

private:
    void take(const PROCESS_INFORMATION& process) {
        process_.reset(process.hProcess);
        thread_.reset(process.hThread);
        processId_ = process.dwProcessId;
        threadId_ = process.dwThreadId;
    }

    // An inheritable copy of `handle`, or of this process's standard handle
    // `standard` when there is none.
    static UniqueHandle inheritable(HANDLE handle, DWORD standard) {
        const HANDLE source = handle != kNoHandle ? handle : GetStdHandle(standard);
        UniqueHandle copy;
        if (source == nullptr || source == INVALID_HANDLE_VALUE) return copy;
        HANDLE made = nullptr;
        if (DuplicateHandle(GetCurrentProcess(), source, GetCurrentProcess(), &made, 0, TRUE, DUPLICATE_SAME_ACCESS))
            copy.reset(made);
        return copy;
    }

    // This process's environment with `added` set; empty when nothing is
    // added (the child inherits it as it is).
    static std::wstring environmentBlock(const std::vector<std::string>& added) {
        if (added.empty()) return {};
        std::vector<std::wstring> mine;
        for (const std::string& entry : added) mine.push_back(wideOfUtf8(entry));
        std::vector<std::wstring> current;
        if (LPWCH strings = GetEnvironmentStringsW()) {
            for (const wchar_t* entry = strings; *entry != L'\0'; entry += current.back().size() + 1)
                current.emplace_back(entry);
            FreeEnvironmentStringsW(strings);
        }
        std::wstring block;
        for (const std::wstring& entry : environmentWith(mine, current)) block += entry + L'\0';
        return block + L'\0';
    }

    UniqueHandle process_;
    UniqueHandle thread_;
    UniqueHandle nowhere_;
    DWORD processId_ = 0;
    DWORD threadId_ = 0;
};
#else
// How a child starts: with the given standard streams, in a working folder
// (empty: this process's), with variables added to this process's
// environment ("NAME=VALUE").
struct ChildOptions {
    StandardStreams streams;
    std::filesystem::path folder;
    std::vector<std::string> environment;
};

class ChildProcess {
public:
    // Starts the program `argv[0]` (a path) with `argv`.
    explicit ChildProcess(std::vector<std::string> argv, const ChildOptions& options = {}) {
        std::vector<char*> args;
        for (std::string& arg : argv) args.push_back(arg.data());
        args.push_back(nullptr);
        std::vector<std::string> current;
        for (char** variable = environ; *variable != nullptr; ++variable) current.emplace_back(*variable);
        std::vector<std::string> environment = environmentWith(options.environment, current);
        std::vector<char*> envp;
        for (std::string& variable : environment) envp.push_back(variable.data());
        envp.push_back(nullptr);
        const FileActions actions(options);
        if (posix_spawn(&pid_, args[0], &actions.actions, nullptr, args.data(), envp.data()) != 0) pid_ = -1;
    }
    ~ChildProcess() { end(); }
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
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        if (!status_) return std::nullopt;
        return WIFEXITED(*status_) ? WEXITSTATUS(*status_) : 128 + WTERMSIG(*status_);
    }

    // Ends the child if it still runs, and reaps it.
    void end() {
        if (!running()) return;
        ::kill(pid_, SIGKILL);
        int status = 0;
        if (::waitpid(pid_, &status, 0) == pid_) status_ = status;
    }

private:
    // The child's streams and folder, released whatever happens.
    struct FileActions {
        explicit FileActions(const ChildOptions& options) {
            posix_spawn_file_actions_init(&actions);
            const StandardStreams& streams = options.streams;
            if (streams.input != kNoHandle) posix_spawn_file_actions_adddup2(&actions, streams.input, 0);
            if (streams.output != kNoHandle) posix_spawn_file_actions_adddup2(&actions, streams.output, 1);
            if (streams.error != kNoHandle) posix_spawn_file_actions_adddup2(&actions, streams.error, 2);
            if (!options.folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, options.folder.c_str());
        }
        ~FileActions() { posix_spawn_file_actions_destroy(&actions); }
        FileActions(const FileActions&) = delete;
        FileActions& operator=(const FileActions&) = delete;
        posix_spawn_file_actions_t actions;
    };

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

// --- a program run to completion -------------------------------------------------

// How runProgram runs a program beyond its arguments.
struct RunOptions {
    // Standard input: these bytes through a pipe, or else the file
    // `inputFile`; with neither, an empty pipe.
    std::optional<std::string> input;
    std::filesystem::path inputFile;
    std::filesystem::path folder;          // the working folder; empty: this process's
    std::vector<std::string> environment;  // "NAME=VALUE" added to this process's
    // Standard output into this handle instead of being captured.
    NativeHandle output = kNoHandle;
    // A child that runs longer is ended.
    std::chrono::milliseconds timeout = std::chrono::minutes(10);
};

struct RunResult {
    // 128 + N for a POSIX child ended by signal N; -1 for one that didn't
    // start or ran past the timeout.
    int exitCode = -1;
    std::string out;
    std::string err;
    bool timedOut = false;
};

// The two ends of an anonymous pipe, neither of them inheritable: a child
// gets copies of the ends it needs.
struct Pipe {
    OwnedHandle read;
    OwnedHandle write;

    static Pipe make() {
        Pipe pipe;
#ifdef _WIN32
        CreatePipe(pipe.read.put(), pipe.write.put(), nullptr, 0);
#else
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) == 0) {
            pipe.read.reset(ends[0]);
            pipe.write.reset(ends[1]);
        }
#endif
        return pipe;
    }
};

// Everything readable from `handle` until its writers are gone.
inline std::string readAll(NativeHandle handle) {
    std::string text;
    char buffer[65536];
#ifdef _WIN32
    DWORD count = 0;
    while (ReadFile(handle, buffer, sizeof buffer, &count, nullptr) && count > 0) text.append(buffer, count);
#else
    for (ssize_t count; (count = ::read(handle, buffer, sizeof buffer)) != 0;) {
        if (count > 0)
            text.append(buffer, static_cast<std::size_t>(count));
        else if (errno != EINTR)
            break;
    }
#endif
    return text;
}

// Writes `bytes` to `handle` until done or the reader has gone.
inline void writeAll(NativeHandle handle, std::string_view bytes) {
#ifdef _WIN32
    DWORD count = 0;
    while (!bytes.empty() && WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &count, nullptr))
        bytes.remove_prefix(count);
#else
    // A reader that has gone must give EPIPE here, not end this process:
    // SIGPIPE stays blocked in this thread, which goes when done.
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
    while (!bytes.empty()) {
        const ssize_t count = ::write(handle, bytes.data(), bytes.size());
        if (count > 0)
            bytes.remove_prefix(static_cast<std::size_t>(count));
        else if (count < 0 && errno != EINTR)
            break;
    }
#endif
}

inline OwnedHandle openForReading(const std::filesystem::path& path) {
#ifdef _WIN32
    return ownFile(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, 0, nullptr));
#else
    return OwnedHandle(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
#endif
}

// Runs `program` with `arguments` (on Windows in UTF-8, handed on as the
// UTF-16 they encode) until it ends, reading its output and error and
// feeding its input all at once, so that none of them waits on a full pipe.
inline RunResult runProgram(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                            const RunOptions& options = {}) {
    Pipe output = Pipe::make();
    Pipe error = Pipe::make();
    Pipe input = options.inputFile.empty() ? Pipe::make() : Pipe{openForReading(options.inputFile), {}};
    RunResult result;
    if (!output.read || !error.read || !input.read) return result;
    ChildOptions child;
    child.streams = {input.read.get(), options.output != kNoHandle ? options.output : output.write.get(),
                     error.write.get()};
    child.folder = options.folder;
    child.environment = options.environment;
#ifdef _WIN32
    ChildProcess process(commandLineOf(program, arguments), child);
#else
    std::vector<std::string> argv{program.string()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    ChildProcess process(std::move(argv), child);
#endif
    // Only the child holds these ends now: the reads end when it does.
    output.write.reset();
    error.write.reset();
    input.read.reset();
    if (!process.started()) return result;
    {
        std::jthread outputReader([&] { result.out = readAll(output.read.get()); });
        std::jthread errorReader([&] { result.err = readAll(error.read.get()); });
        std::jthread inputWriter([&] {
            writeAll(input.write.get(), options.input.value_or(""));
            input.write.reset();
        });
        // Whatever leaves this scope, the child ends before the threads
        // are joined, so that none of them waits on it for ever.
        struct EndFirst {
            ChildProcess& process;
            ~EndFirst() { process.end(); }
        } endFirst{process};
#ifdef _WIN32
        const auto code = process.exitCode(static_cast<DWORD>(options.timeout.count()));
#else
        const auto code = process.exitCode(static_cast<int>(options.timeout.count()));
#endif
        if (code) result.exitCode = static_cast<int>(*code);
        result.timedOut = !code;
    }
    return result;
}

}  // namespace realsuffix::test

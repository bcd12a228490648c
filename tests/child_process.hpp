// Starting the tool as a child process, the POSIX way (posix_spawn) or the
// Windows way (CreateProcessW), with its standard output sent where a test
// asks and its standard output and error read back.
#ifndef BINARY_DIGITS_TESTS_CHILD_PROCESS_HPP
#define BINARY_DIGITS_TESTS_CHILD_PROCESS_HPP

#include <ostream>
#include <string>
#include <vector>

#ifdef _WIN32
#include <thread>

#include <windows.h>
#else
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

// POSIX leaves the declaration to the program; glibc declares it only on
// request, and macOS never does.
extern char **environ; // NOLINT(readability-redundant-declaration)
#endif

#include <gtest/gtest.h>

// Where the child's standard output goes.
enum class sink { pipe, full_device, closed, pipe_without_reader };

// Shown by GoogleTest for a parameter.
inline void PrintTo(sink out, std::ostream *os)
{
    switch (out) {
    case sink::pipe:
        *os << "pipe";
        break;
    case sink::full_device:
        *os << "full device";
        break;
    case sink::closed:
        *os << "closed";
        break;
    case sink::pipe_without_reader:
        *os << "pipe without a reader";
        break;
    }
}

// What the child wrote, and how it ended: its exit status (on Windows as
// GetExitCodeProcess gives it, the program's -1 as 4294967295), or on POSIX
// the signal that ended it. A child ended by a signal has status -1; one
// that exited has signal 0. A shell shows either as one number (a signal as
// 128 plus its number); a test tells them apart, so that a launcher that
// exits with 141 does not pass for a program ended by SIGPIPE.
struct outcome {
    std::string out;
    std::string err;
    long long status = -1;
    int signal = 0;
};

// A program to start: its path, and the words of a launcher (an emulator)
// that starts it, if any. sets_name: whether the program name the test
// chooses reaches the program as argv[0] (qemu-user sets it with -0; wine
// started from a POSIX test cannot). windows: whether it is a Windows
// program.
struct tool_under_test {
    std::vector<std::string> launcher;
    std::string path;
    bool sets_name;
    bool windows;
};

// The device that takes no byte (Linux and FreeBSD have it; macOS and
// Windows do not).
inline bool has_full_device()
{
#ifdef _WIN32
    return false;
#else
    return access("/dev/full", W_OK) == 0;
#endif
}

#ifdef _WIN32

// Exit status of a program that returns -1, as a Windows parent sees it.
constexpr long long lowest_exit_status = 4294967295LL;

inline std::wstring wide(const std::string &utf8)
{
    if (utf8.empty())
        return {};
    const int size =
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring text(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(), size);
    return text;
}

// One argument on a command line, as CommandLineToArgvW and the C run-time
// library read it back: bare where it has no blank and no quote, else in
// quotes, with a backslash before each quote and the backslashes before a
// quote, or before the closing quote, doubled.
inline std::wstring quoted(const std::wstring &arg)
{
    if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos)
        return arg;
    std::wstring text = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        text.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        text += c;
    }
    text.append(2 * backslashes, L'\\');
    return text + L"\"";
}

inline std::string read_all(HANDLE pipe)
{
    std::string text;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) && got > 0)
        text.append(buffer, got);
    CloseHandle(pipe);
    return text;
}

// The program name goes first, in quotes and as it is: the run-time library
// reads element 0 up to the next quote, without escapes (a file name holds
// no quote). Standard error is read on a thread of its own, so that a child
// that fills one pipe never waits for the test to drain the other.
inline outcome run_program(const tool_under_test &t, const std::vector<std::string> &args,
                           const char *program_name, sink out)
{
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE out_read = nullptr;
    HANDLE out_write = nullptr;
    HANDLE err_read = nullptr;
    HANDLE err_write = nullptr;
    if (!CreatePipe(&out_read, &out_write, &inherited, 0) ||
        !CreatePipe(&err_read, &err_write, &inherited, 0)) {
        ADD_FAILURE() << "CreatePipe failed";
        return {"", "", -1, 0};
    }
    SetHandleInformation(out_read, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(err_read, HANDLE_FLAG_INHERIT, 0);
    HANDLE input = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                               OPEN_EXISTING, 0, nullptr);
    if (out == sink::pipe_without_reader) {
        CloseHandle(out_read);
        out_read = nullptr;
    }

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input;
    startup.hStdOutput = out == sink::closed ? INVALID_HANDLE_VALUE : out_write;
    startup.hStdError = err_write;

    std::wstring command_line = L"\"" + wide(program_name) + L"\"";
    for (const std::string &arg : args)
        command_line += L" " + quoted(wide(arg));
    const std::wstring path = wide(t.path);
    PROCESS_INFORMATION child{};
    const BOOL started = CreateProcessW(path.c_str(), command_line.data(), nullptr, nullptr, TRUE,
                                        0, nullptr, nullptr, &startup, &child);
    CloseHandle(out_write);
    CloseHandle(err_write);
    CloseHandle(input);
    if (!started) {
        ADD_FAILURE() << "cannot start " << t.path << " (error " << GetLastError() << ")";
        if (out_read != nullptr)
            CloseHandle(out_read);
        CloseHandle(err_read);
        return {"", "", -1, 0};
    }

    outcome result;
    std::thread err_reader([&] { result.err = read_all(err_read); });
    if (out_read != nullptr)
        result.out = read_all(out_read);
    err_reader.join();
    WaitForSingleObject(child.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(child.hProcess, &code);
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);
    result.status = code;
    return result;
}

#else

// Exit status of a program that returns -1, as a POSIX shell sees it.
constexpr long long lowest_exit_status = 255;

// Reads the child's standard output (unless out_fd is -1) and standard error
// as each has something, until both end, so that a child that fills one
// pipe never waits for the test to drain the other.
inline void read_both(int out_fd, int err_fd, std::string &out, std::string &err)
{
    pollfd fds[] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
    std::string *texts[] = {&out, &err};
    int open_fds = out_fd >= 0 ? 2 : 1;
    while (open_fds > 0) {
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            ADD_FAILURE() << "poll failed";
            break;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0)
                continue;
            char buffer[4096];
            const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                texts[i]->append(buffer, static_cast<std::size_t>(got));
            } else {
                close(fds[i].fd);
                fds[i].fd = -1; // poll skips it from now on
                --open_fds;
            }
        }
    }
    for (const pollfd &fd : fds) {
        if (fd.fd >= 0)
            close(fd.fd);
    }
}

inline outcome run_program(const tool_under_test &t, const std::vector<std::string> &args,
                           const char *program_name, sink out)
{
    std::vector<char *> argv;
    // The launcher's words, "-0" and the name, the path, the arguments, a null.
    argv.reserve(t.launcher.size() + 3 + args.size() + 1);
    for (const std::string &word : t.launcher)
        argv.push_back(const_cast<char *>(word.c_str()));
    if (t.launcher.empty()) {
        argv.push_back(const_cast<char *>(program_name));
    } else {
        if (t.sets_name) {
            argv.push_back(const_cast<char *>("-0"));
            argv.push_back(const_cast<char *>(program_name));
        }
        argv.push_back(const_cast<char *>(t.path.c_str()));
    }
    for (const std::string &arg : args)
        argv.push_back(const_cast<char *>(arg.c_str()));
    argv.push_back(nullptr);

    int out_pipe[2];
    int err_pipe[2];
    if (pipe(out_pipe) != 0 || pipe(err_pipe) != 0) {
        ADD_FAILURE() << "pipe failed";
        return {"", "", -1, 0};
    }

    if (out == sink::pipe_without_reader) {
        close(out_pipe[0]);
        out_pipe[0] = -1;
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    switch (out) {
    case sink::pipe:
    case sink::pipe_without_reader:
        posix_spawn_file_actions_adddup2(&actions, out_pipe[1], STDOUT_FILENO);
        break;
    case sink::full_device:
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/full", O_WRONLY, 0);
        break;
    case sink::closed:
        posix_spawn_file_actions_addclose(&actions, STDOUT_FILENO);
        break;
    }
    posix_spawn_file_actions_adddup2(&actions, err_pipe[1], STDERR_FILENO);
    for (int fd : {out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]}) {
        if (fd >= 0)
            posix_spawn_file_actions_addclose(&actions, fd);
    }
    // The child gets the default action for SIGPIPE, as from a shell.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t default_signals;
    sigemptyset(&default_signals);
    sigaddset(&default_signals, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &default_signals);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

    pid_t child = 0;
    const int spawn_error =
        t.launcher.empty()
            ? posix_spawn(&child, t.path.c_str(), &actions, &attributes, argv.data(), environ)
            : posix_spawnp(&child, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    close(out_pipe[1]);
    close(err_pipe[1]);
    if (spawn_error != 0) {
        ADD_FAILURE() << "cannot start " << argv[0];
        if (out_pipe[0] >= 0)
            close(out_pipe[0]);
        close(err_pipe[0]);
        return {"", "", -1, 0};
    }

    outcome result;
    read_both(out_pipe[0], err_pipe[0], result.out, result.err);
    int wait_status = 0;
    waitpid(child, &wait_status, 0);
    result.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
    result.signal = WIFSIGNALED(wait_status) ? WTERMSIG(wait_status) : 0;
    return result;
}

#endif

#endif

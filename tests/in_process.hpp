// Running the tool's front end in-process: fresh digit tables, a capture of
// what it writes to standard output, and arguments shown escaped. Used by the
// tests and the fuzzer.
#ifndef BINARY_DIGITS_TESTS_IN_PROCESS_HPP
#define BINARY_DIGITS_TESTS_IN_PROCESS_HPP

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#ifdef _WIN32
#include <io.h>
#include <process.h>
#else
#include <unistd.h>
#endif
#ifdef __wasi__
#include <fcntl.h>
#include <wasi/api.h>
#endif

#include "binary_digits.hpp"

// The few descriptor calls the capture needs: POSIX's, or the same ones that
// Windows has in <io.h> and <process.h> with a leading underscore. WASI has
// no dup: there standard output is moved aside with fd_renumber, and the
// file opened again takes its number, the lowest one free.
namespace descriptor {
#ifdef _WIN32
using offset = long long;
inline const auto number = &_fileno;
inline const auto seek = &_lseeki64;
inline const auto read = &_read;
inline const auto resize = &_chsize_s;
#else
using offset = off_t;
inline const auto number = &::fileno;
inline const auto seek = &::lseek;
inline const auto read = &::read;
inline const auto resize = &::ftruncate;
#endif

constexpr int stdout_fd = 1;

// Sends standard output to the file at path, open as file; returns a
// descriptor of the standard output it replaced, or -1.
inline int redirect_stdout(const char *path, std::FILE *file)
{
#if defined(__wasi__)
    (void)file;
    const int saved = ::open(path, O_RDONLY);
    if (saved < 0 || __wasi_fd_renumber(stdout_fd, saved) != 0)
        return -1;
    return ::open(path, O_WRONLY | O_APPEND) == stdout_fd ? saved : -1;
#elif defined(_WIN32)
    (void)path;
    const int saved = _dup(stdout_fd);
    return saved >= 0 && _dup2(_fileno(file), stdout_fd) == 0 ? saved : -1;
#else
    (void)path;
    const int saved = ::dup(stdout_fd);
    return saved >= 0 && ::dup2(::fileno(file), stdout_fd) >= 0 ? saved : -1;
#endif
}

// Puts back the standard output that redirect_stdout returned.
inline void restore_stdout(int saved)
{
#if defined(__wasi__)
    if (__wasi_fd_renumber(saved, stdout_fd) != 0)
        std::abort();
#elif defined(_WIN32)
    _dup2(saved, stdout_fd);
    _close(saved);
#else
    ::dup2(saved, stdout_fd);
    ::close(saved);
#endif
}

// A number that no other process running the tests uses at the same time.
inline unsigned long unique_number()
{
#if defined(__wasi__)
    unsigned long random = 0;
    if (__wasi_random_get(reinterpret_cast<std::uint8_t *>(&random), sizeof random) != 0)
        std::abort();
    return random;
#elif defined(_WIN32)
    return static_cast<unsigned long>(_getpid());
#else
    return static_cast<unsigned long>(::getpid());
#endif
}
} // namespace descriptor

// The program-wide tables as the program's own initializers left them,
// copied before main starts and so before any conversion.
struct digit_tables_snapshot {
    binary_digits::digit_table magnitude;
    binary_digits::digit_table complement;
};

inline const digit_tables_snapshot initial_digit_tables = [] {
    digit_tables_snapshot snapshot{};
    std::memcpy(snapshot.magnitude, binary_digits::magnitude_digits, sizeof snapshot.magnitude);
    std::memcpy(snapshot.complement, binary_digits::complement_digits, sizeof snapshot.complement);
    return snapshot;
}();

// Puts the tables back to their content at process start, so that each case
// sees them as a fresh run of the tool would.
inline void reset_digit_tables()
{
    std::memcpy(binary_digits::magnitude_digits, initial_digit_tables.magnitude,
                sizeof initial_digit_tables.magnitude);
    std::memcpy(binary_digits::complement_digits, initial_digit_tables.complement,
                sizeof initial_digit_tables.complement);
}

// The text with every byte outside printable ASCII, and the backslash and
// double quote, written as \xHH.
inline std::string printable(const std::string &text)
{
    std::string out;
    for (const char c : text) {
        const auto value = static_cast<unsigned char>(c);
        if (value >= 0x20 && value < 0x7f && value != '\\' && value != '"') {
            out += c;
        } else {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", value);
            out += escaped;
        }
    }
    return out;
}

// While alive, standard output goes to a file of its own in folder (which
// ends with a path separator); take() returns what was written since the
// last take(). Nothing else may be printed meanwhile, so report failures
// after the capture has ended.
class stdout_capture {
  public:
    explicit stdout_capture(const std::string &folder)
        : path_(folder + "binary_digits_stdout_" + std::to_string(descriptor::unique_number()) +
                "_" + std::to_string(instances_++))
    {
        std::fflush(stdout);
        file_ = std::fopen(path_.c_str(), "w+b");
        saved_ = file_ != nullptr ? descriptor::redirect_stdout(path_.c_str(), file_) : -1;
        if (saved_ < 0)
            std::abort();
        // Where an open file can lose its name (POSIX), nothing is left
        // behind even by a crash; elsewhere the destructor removes it.
        std::remove(path_.c_str());
    }

    stdout_capture(const stdout_capture &) = delete;
    stdout_capture &operator=(const stdout_capture &) = delete;

    ~stdout_capture()
    {
        std::fflush(stdout);
        descriptor::restore_stdout(saved_);
        std::fclose(file_);
        std::remove(path_.c_str());
    }

    std::string take()
    {
        std::fflush(stdout);
        const int fd = descriptor::number(file_);
        const descriptor::offset end = descriptor::seek(fd, 0, SEEK_END);
        std::string text(static_cast<std::size_t>(end - taken_), '\0');
        // Read back what was written since the last take(), which leaves
        // the file at its end, where writing goes on.
        if (descriptor::seek(fd, taken_, SEEK_SET) != taken_ ||
            descriptor::read(fd, text.data(), static_cast<unsigned>(text.size())) != end - taken_)
            std::abort();
        taken_ = end;
        // Start the file over now and then rather than at every call, which
        // would cost a truncation each time.
        if (taken_ > (1 << 20)) {
            if (descriptor::resize(fd, 0) != 0 || descriptor::seek(fd, 0, SEEK_SET) != 0)
                std::abort();
            taken_ = 0;
        }
        return text;
    }

  private:
    static inline int instances_ = 0;
    std::string path_;
    std::FILE *file_;
    int saved_;
    descriptor::offset taken_ = 0;
};

#endif

// Running the tool's front end in-process: fresh digit tables, a capture of
// what it writes to standard output, and arguments shown escaped. Used by the
// tests and the fuzzer.
#ifndef BINARY_DIGITS_TESTS_IN_PROCESS_HPP
#define BINARY_DIGITS_TESTS_IN_PROCESS_HPP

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

#include "binary_digits.hpp"

// The few descriptor calls the capture needs: POSIX's, or the same ones that
// Windows has in <io.h> and <process.h> with a leading underscore.
namespace descriptor {
#ifdef _WIN32
using offset = long long;
inline const auto number = &_fileno;
inline const auto duplicate = &_dup;
inline const auto duplicate_to = &_dup2;
inline const auto close = &_close;
inline const auto seek = &_lseeki64;
inline const auto read = &_read;
inline const auto resize = &_chsize_s;
inline const auto process_id = &_getpid;
#else
using offset = off_t;
inline const auto number = &::fileno;
inline const auto duplicate = &::dup;
inline const auto duplicate_to = &::dup2;
inline const auto close = &::close;
inline const auto seek = &::lseek;
inline const auto read = &::read;
inline const auto resize = &::ftruncate;
inline const auto process_id = &::getpid;
#endif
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
        : path_(folder + "binary_digits_stdout_" + std::to_string(descriptor::process_id()) + "_" +
                std::to_string(instances_++))
    {
        std::fflush(stdout);
        file_ = std::fopen(path_.c_str(), "w+b");
        saved_ = descriptor::duplicate(stdout_fd);
        if (file_ == nullptr || saved_ < 0 ||
            descriptor::duplicate_to(descriptor::number(file_), stdout_fd) < 0)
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
        descriptor::duplicate_to(saved_, stdout_fd);
        descriptor::close(saved_);
        std::fclose(file_);
        std::remove(path_.c_str());
    }

    std::string take()
    {
        std::fflush(stdout);
        const int fd = descriptor::number(file_);
        const descriptor::offset end = descriptor::seek(fd, 0, SEEK_CUR);
        std::string text(static_cast<std::size_t>(end - taken_), '\0');
        // Read back what was written, then go on writing at the end.
        if (descriptor::seek(fd, taken_, SEEK_SET) != taken_ ||
            descriptor::read(fd, text.data(), static_cast<unsigned>(text.size())) != end - taken_ ||
            descriptor::seek(fd, end, SEEK_SET) != end)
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
    static constexpr int stdout_fd = 1;
    static inline int instances_ = 0;
    std::string path_;
    std::FILE *file_;
    int saved_;
    descriptor::offset taken_ = 0;
};

#endif

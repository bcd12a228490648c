// Running the tool's front end in-process: fresh digit tables, a capture of
// what it writes to standard output, and arguments shown escaped. Used by the
// tests and the fuzzer.
#ifndef BINARY_DIGITS_TESTS_IN_PROCESS_HPP
#define BINARY_DIGITS_TESTS_IN_PROCESS_HPP

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

#include "binary_digits.hpp"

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
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7f && byte != '\\' && byte != '"') {
            out += c;
        } else {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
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
        : path_(folder + "binary_digits_stdout_" + std::to_string(getpid()) + "_" +
                std::to_string(instances_++))
    {
        std::fflush(stdout);
        file_ = std::fopen(path_.c_str(), "w+b");
        saved_ = dup(STDOUT_FILENO);
        if (file_ == nullptr || saved_ < 0 || dup2(fileno(file_), STDOUT_FILENO) < 0)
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
        dup2(saved_, STDOUT_FILENO);
        close(saved_);
        std::fclose(file_);
        std::remove(path_.c_str());
    }

    std::string take()
    {
        std::fflush(stdout);
        const int fd = fileno(file_);
        const off_t end = lseek(fd, 0, SEEK_CUR);
        std::string text(static_cast<std::size_t>(end - taken_), '\0');
        // Read back what was written, then go on writing at the end.
        if (lseek(fd, taken_, SEEK_SET) != taken_ ||
            read(fd, text.data(), static_cast<unsigned>(text.size())) != end - taken_ ||
            lseek(fd, end, SEEK_SET) != end)
            std::abort();
        taken_ = end;
        // Start the file over now and then rather than at every call, which
        // would cost a truncation each time.
        if (taken_ > (1 << 20)) {
            if (ftruncate(fd, 0) != 0 || lseek(fd, 0, SEEK_SET) != 0)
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
    off_t taken_ = 0;
};

#endif

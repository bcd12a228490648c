// Running the tool's front end in-process: fresh digit tables and a capture
// of what it writes to standard output. Used by the tests and the fuzzer.
#ifndef BINARY_DIGITS_TESTS_IN_PROCESS_HPP
#define BINARY_DIGITS_TESTS_IN_PROCESS_HPP

#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "conversion/binary_digits.hpp"

// Puts the program-wide tables back to their content at process start, so
// that each case sees them as a fresh run of the tool would.
inline void reset_digit_tables()
{
    for (long long p = 0; p < digit_positions; ++p) {
        magnitude_digits[p] = p == 0 ? 1 : 0;
        complement_digits[p] = 0;
    }
}

// While alive, standard output goes to a temporary file; take() returns what
// was written since the last take(). Nothing else may be printed meanwhile,
// so report failures after the capture has ended.
class stdout_capture {
  public:
    stdout_capture()
    {
        std::fflush(stdout);
        file_ = std::tmpfile();
        saved_ = dup(STDOUT_FILENO);
        if (file_ == nullptr || saved_ < 0 || dup2(fileno(file_), STDOUT_FILENO) < 0)
            std::abort();
    }

    stdout_capture(const stdout_capture &) = delete;
    stdout_capture &operator=(const stdout_capture &) = delete;

    ~stdout_capture()
    {
        std::fflush(stdout);
        dup2(saved_, STDOUT_FILENO);
        close(saved_);
        std::fclose(file_);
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
    std::FILE *file_;
    int saved_;
    off_t taken_ = 0;
};

#endif

// The command line of binary_digits: argument, usage note and exit status.
#ifndef BINARY_DIGITS_APP_COMMAND_LINE_HPP
#define BINARY_DIGITS_APP_COMMAND_LINE_HPP

namespace binary_digits {

// Exit statuses. The shell sees exit_lowest as 255.
enum exit_status : int {
    exit_converted = 0,     // the digits of a nonzero value were written
    exit_usage_or_zero = 1, // the usage note, or "0" for zero
    exit_lowest = -1,       // the answer for -9223372036854775808
    exit_write_failed = 2,  // standard output could not be written
};

// Writes the answer for the first argument (or the usage note without one)
// to standard output, flushes it, and returns the exit status. Runs once per
// process: it leaves the program-wide digit tables changed.
int run_command_line(int argc, const char *const argv[]);

} // namespace binary_digits

#endif

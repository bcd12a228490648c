// The command line of binary_digits: argument, usage note and exit status.
#ifndef BINARY_DIGITS_APP_COMMAND_LINE_HPP
#define BINARY_DIGITS_APP_COMMAND_LINE_HPP

#include "binary_digits.hpp"

namespace binary_digits {

// Exit statuses. The shell sees exit_lowest as 255.
enum exit_status : int {
    exit_converted = 0,     // the digits of a nonzero value were written
    exit_usage_or_zero = 1, // the usage note, or "0" for zero
    exit_lowest = -1,       // the answer for -9223372036854775808
    exit_write_failed = 2,  // standard output could not be written
};

// Writes the answer for argv[1] (or, with argc below 2, the usage note
// naming argv[0]) to out, and returns its status; the caller flushes the
// stream and checks it, or takes the text. Each call gives what a fresh
// process would.
int write_answer(const digit_output &out, int argc, const char *const argv[]);

// The tool (and the bash builtin without -v): the answer on standard output,
// flushed, and the exit status, exit_write_failed where standard output
// could not be written.
int run_command_line(int argc, const char *const argv[]);

} // namespace binary_digits

#endif

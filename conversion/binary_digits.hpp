// Binary digits of a magnitude and of its two's complement.
//
// One conversion runs these steps in order: count_binary_digits,
// split_magnitude, complete_complement, add_one, then print_magnitude for a
// positive value or print_twos for a negative one. print_lowest answers the
// lowest 64-bit value, which has no magnitude in 64 bits.
//
// The steps work on program-wide tables. Each step that reads a table sets
// it up first: split_magnitude puts magnitude_digits back to its initial
// content and clears complement_digits before it stores a magnitude, and
// print_lowest puts magnitude_digits back before it writes it. So one process
// may run any number of conversions, in any order, and each gives what a
// fresh process would; only one may run at a time.
#ifndef BINARY_DIGITS_CONVERSION_BINARY_DIGITS_HPP
#define BINARY_DIGITS_CONVERSION_BINARY_DIGITS_HPP

#include <cstddef>
#include <cstdio>

namespace binary_digits {

constexpr long long digit_positions = 64;

// One binary digit, 0 or 1, per element; position 0 is the least significant.
// Elements are long long because every digit is written with "%lld".
using digit_table = long long[digit_positions];

// Program-wide tables. magnitude_digits starts as 1 at position 0 and 0 above
// it, which read from position 0 up is the answer for the lowest value; a
// conversion overwrites only the positions its magnitude needs, and the
// position above them keeps its 0 for the extra digit of the overshoot.
extern digit_table magnitude_digits;
extern digit_table complement_digits;

// Returns how many digits are written for a magnitude of 1 to 2^63 - 1: the
// first n with 2^n above the magnitude, both taken in double precision.
long long count_binary_digits(long long magnitude);

// Stores the magnitude's digits in magnitude_digits (put back to its initial
// content first) and their inverses in complement_digits (cleared first);
// returns how many digits it produced.
long long split_magnitude(long long magnitude);

// Sets complement_digits from digits_produced up to the top to 1.
void complete_complement(long long digits_produced);

// Stores complement_digits plus one, over all 64 positions, in twos_digits.
void add_one(digit_table &twos_digits);

// An answer kept in memory rather than written: the bash builtin builds each
// one in storage of its own call, then writes it or assigns it whole. It
// holds the longest answer, the usage note under the builtin's name (the
// digits take at most 64 bytes); what would not fit is dropped, and
// characters always ends with a NUL.
struct answer_text {
    char characters[512];
    std::size_t length;
};

// Where digits are written: to stream, each by itself with "%lld", as the
// tool writes them to standard output; or, where text is set, into it as the
// character '0' or '1', the same bytes at a small part of the cost of a
// formatted write, for the builtin, which converts in the shell's own loop.
struct digit_output {
    std::FILE *stream;
    answer_text *text;
};

// Appends bytes to text, as far as they fit.
void append_text(answer_text &text, const char *bytes, std::size_t count);

// Writes one digit, 0 or 1.
void write_digit(const digit_output &out, long long digit);

// Write digits, most significant first, with nothing between or after them.
void print_magnitude(const digit_output &out, long long digit_count);
void print_twos(const digit_output &out, const digit_table &twos_digits, long long digit_count);
// Puts magnitude_digits back to its initial content and writes it from
// position 0 up: a 1 and 63 zeros.
void print_lowest(const digit_output &out);

} // namespace binary_digits

#endif

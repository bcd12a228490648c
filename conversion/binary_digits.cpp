#include "binary_digits.hpp"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace binary_digits {

digit_table magnitude_digits = {1};
digit_table complement_digits = {};

// magnitude_digits as the process starts: 1 at position 0, 0 above it.
static void restore_magnitude_digits()
{
    magnitude_digits[0] = 1;
    std::fill(std::begin(magnitude_digits) + 1, std::end(magnitude_digits), 0);
}

long long count_binary_digits(long long magnitude)
{
    // Above 2^53 the conversion to double can round the magnitude up to the
    // next power of two, which then gets one digit more. The volatile store
    // makes that rounding happen where registers are wider than a double
    // (the x87 unit of 32-bit x86 would otherwise compare all 64 bits).
    const volatile double converted = static_cast<double>(magnitude);
    // 2^n by doubling rather than by pow(2, n), so that the tool needs no
    // libm: every power of two up to 2^64 is exact in a double, so each
    // comparison is the same as with pow.
    long long n = 1;
    double power = 2.0;
    while (power <= converted) {
        ++n;
        power *= 2.0;
    }
    return n;
}

long long split_magnitude(long long magnitude)
{
    // An earlier, longer magnitude would leave its digits above this one's,
    // where the overshoot reads a 0.
    restore_magnitude_digits();
    std::fill(std::begin(complement_digits), std::end(complement_digits), 0);

    long long k = 0;
    for (long long q = magnitude; q != 0; q /= 2) {
        const long long d = q % 2;
        magnitude_digits[k] = d;
        complement_digits[k] = 1 - d;
        ++k;
    }
    return k;
}

void complete_complement(long long digits_produced)
{
    for (long long p = digits_produced; p < digit_positions; ++p)
        complement_digits[p] = 1;
}

void add_one(digit_table &twos_digits)
{
    long long carry = 1;
    for (long long p = 0; p < digit_positions; ++p) {
        twos_digits[p] = complement_digits[p] ^ carry;
        carry &= complement_digits[p];
    }
}

void append_text(answer_text &text, const char *bytes, std::size_t count)
{
    const std::size_t room = sizeof text.characters - 1 - text.length;
    const std::size_t kept = std::min(count, room);
    std::copy(bytes, bytes + kept, text.characters + text.length);
    text.length += kept;
    text.characters[text.length] = '\0';
}

void write_digit(const digit_output &out, long long digit)
{
    if (out.text != nullptr) {
        append_text(*out.text, digit != 0 ? "1" : "0", 1);
    } else {
        std::fprintf(out.stream, "%lld", digit);
    }
}

static void print_from_top(const digit_output &out, const digit_table &digits,
                           long long digit_count)
{
    for (long long p = digit_count - 1; p >= 0; --p)
        write_digit(out, digits[p]);
}

void print_magnitude(const digit_output &out, long long digit_count)
{
    print_from_top(out, magnitude_digits, digit_count);
}

void print_twos(const digit_output &out, const digit_table &twos_digits, long long digit_count)
{
    print_from_top(out, twos_digits, digit_count);
}

void print_lowest(const digit_output &out)
{
    restore_magnitude_digits();
    for (long long p = 0; p < digit_positions; ++p)
        write_digit(out, magnitude_digits[p]);
}

} // namespace binary_digits

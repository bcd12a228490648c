// An independent model of binary_digits for one argument, shared by the model
// test and the fuzzer. It reads the argument by hand by the rules of strtoll
// in base 10; takes the digit count from the bit length and integer
// arithmetic that rounds the magnitude to 53 significant bits the way double
// precision does; and takes the digits from unsigned bit masks, where
// 2^n - magnitude is plain wraparound.
#ifndef BINARY_DIGITS_TESTS_MODEL_HPP
#define BINARY_DIGITS_TESTS_MODEL_HPP

#include <bit>
#include <climits>
#include <cstring>
#include <string>

// The binary length of m, and one more when rounding m to the nearest double
// (ties to even) gives the next power of two.
inline int model_digit_count(unsigned long long m)
{
    // libstdc++ before 13 returns the argument's type, later ones int.
    const int length = static_cast<int>(std::bit_width(m)); // NOLINT(readability-redundant-casting)
    if (length <= 53)
        return length;
    const int dropped = length - 53;
    const unsigned long long kept = m >> dropped;
    const unsigned long long rest = m & ((1ULL << dropped) - 1);
    const unsigned long long half = 1ULL << (dropped - 1);
    const bool rounds_up = rest > half || (rest == half && (kept & 1) != 0);
    return kept + (rounds_up ? 1 : 0) == 1ULL << 53 ? length + 1 : length;
}

// What the tool writes for a value other than zero and the lowest.
inline std::string model_answer(long long value)
{
    const unsigned long long bits = static_cast<unsigned long long>(value);
    const unsigned long long magnitude = value < 0 ? 0 - bits : bits;
    const int n = model_digit_count(magnitude);
    const unsigned long long mask = n == 64 ? ~0ULL : (1ULL << n) - 1;
    // For a negative value, bits already is 2^64 - magnitude; the mask cuts it
    // to 2^n - magnitude.
    const unsigned long long shown = bits & mask;
    std::string text;
    for (int p = n - 1; p >= 0; --p)
        text += ((shown >> p) & 1) != 0 ? '1' : '0';
    return text;
}

// The argument read as strtoll reads it in base 10 in the C locale: white
// space, one optional sign, then digits; a number beyond the range clamps to
// the nearest limit, and text without a digit gives 0.
inline long long model_parse(const char *text)
{
    while (*text != '\0' && std::strchr(" \t\n\v\f\r", *text) != nullptr)
        ++text;
    const bool negative = *text == '-';
    if (*text == '-' || *text == '+')
        ++text;
    const unsigned long long limit = negative ? 1ULL << 63 : (1ULL << 63) - 1;
    unsigned long long magnitude = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        const auto digit = static_cast<unsigned long long>(*text - '0');
        magnitude = magnitude > (limit - digit) / 10 ? limit : (magnitude * 10) + digit;
    }
    return negative ? static_cast<long long>(0 - magnitude) : static_cast<long long>(magnitude);
}

struct model_outcome {
    std::string out;
    int status;
};

// What the tool writes and returns when started with this one argument.
inline model_outcome model_run(const char *argument)
{
    const long long value = model_parse(argument);
    if (value == LLONG_MIN)
        return {"1" + std::string(63, '0'), -1};
    if (value == 0)
        return {"0", 1};
    return {model_answer(value), 0};
}

#endif

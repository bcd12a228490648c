// Unit tests of the conversion operations, in-process on fresh tables.
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "binary_digits.hpp"
#include "test_support.hpp"

using namespace binary_digits;

namespace {

// A table read from position 63 down to 0, as digit characters.
std::string from_top(const digit_table &digits)
{
    std::string text;
    // Index 0 holds the least significant digit, so walking down gives the usual reading order.
    // The index has to be signed: an unsigned one would meet p >= 0 forever.
    for (long long p = digit_positions - 1; p >= 0; --p)
        text += static_cast<char>('0' + digits[p]);
    return text;
}

// Digits as the tool writes them, each with "%lld".
const digit_output to_stdout = {stdout, nullptr};

// The digit tables are program-wide, so without this reset before each test, digits left by one
// test would show up in the next one's 64-digit comparisons.
class fresh_tables : public testing::Test {
  protected:
    void SetUp() override { reset_digit_tables(); }
};

struct count_case {
    const char *name;
    long long magnitude;
    // The count after rounding to double, which can be one more than the binary length: 2^54 - 1
    // has 54 binary digits but expects 55.
    long long digit_count;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// count_case.
void PrintTo(const count_case &c, std::ostream *os)
{
    *os << "magnitude " << c.magnitude << ", " << c.digit_count << " digits";
}

class count_binary_digits_test : public testing::TestWithParam<count_case> {};

TEST_P(count_binary_digits_test, gives_the_digit_count)
{
    EXPECT_EQ(count_binary_digits(GetParam().magnitude), GetParam().digit_count);
}

// Exact below 2^53; above it, a magnitude within 2^(L-54) of 2^L rounds up to
// 2^L in double precision and gets L + 1 digits.
const count_case count_cases[] = {
    {"one", 1, 1},
    {"two", 2, 2},
    {"three", 3, 2},
    {"four", 4, 3},
    {"five", 5, 3},
    {"all_ones_in_8_digits", 255, 8},
    {"power_of_two_8", 256, 9},
    {"below_2_53", power_of_two(53) - 1, 53},
    {"power_of_two_53", power_of_two(53), 54},
    {"above_2_53", power_of_two(53) + 1, 54},
    {"below_threshold_of_length_54", power_of_two(54) - 2, 54},
    {"threshold_of_length_54", power_of_two(54) - 1, 55},
    {"power_of_two_54", power_of_two(54), 55},
    {"below_threshold_of_length_55", power_of_two(55) - 3, 55},
    {"threshold_of_length_55", power_of_two(55) - 2, 56},
    {"below_threshold_of_length_62", power_of_two(62) - power_of_two(8) - 1, 62},
    {"threshold_of_length_62", power_of_two(62) - power_of_two(8), 63},
    {"power_of_two_62", power_of_two(62), 63},
    {"below_threshold_of_length_63", power_of_two(62) + (power_of_two(62) - 513), 63},
    {"threshold_of_length_63", power_of_two(62) + (power_of_two(62) - 512), 64},
    {"highest_magnitude", 9223372036854775807LL, 64},
};

INSTANTIATE_TEST_SUITE_P(magnitudes, count_binary_digits_test, testing::ValuesIn(count_cases),
                         case_name());

using split_magnitude_test = fresh_tables;

TEST_F(split_magnitude_test, records_digits_and_their_inverses_least_significant_first)
{
    EXPECT_EQ(split_magnitude(10), 4);
    EXPECT_EQ(from_top(magnitude_digits), repeat('0', 60) + "1010");
    // Only positions 0 to 3 hold inverses. The zeros above them stay until complete_complement
    // runs.
    EXPECT_EQ(from_top(complement_digits), repeat('0', 60) + "0101");
}

TEST_F(split_magnitude_test, clears_the_complement_left_by_a_longer_magnitude)
{
    // 2^40 leaves 1 at positions 0 to 39 of the complement.
    split_magnitude(power_of_two(40));
    // The inverse of 101 fills positions 0 to 2, so the 1s at positions 3 to 39 must be cleared by
    // this second split.
    EXPECT_EQ(split_magnitude(5), 3);
    EXPECT_EQ(from_top(complement_digits), repeat('0', 61) + "010");
}

TEST_F(split_magnitude_test, produces_the_exact_length_where_the_count_overshoots)
{
    // count_binary_digits gives 64 for this magnitude, but the split returns the 63 digits it
    // produced, and position 63 stays 0 in both tables.
    EXPECT_EQ(split_magnitude(9223372036854775807LL), 63);
    EXPECT_EQ(from_top(magnitude_digits), "0" + repeat('1', 63));
    EXPECT_EQ(from_top(complement_digits), repeat('0', 64));
}

struct twos_case {
    const char *name;
    long long magnitude;
    std::string twos_digits; // all 64, position 63 first
};

void PrintTo(const twos_case &c, std::ostream *os)
{
    *os << "magnitude " << c.magnitude;
}

// fresh_tables already derives from testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class add_one_test : public fresh_tables, public testing::WithParamInterface<twos_case> {};

TEST_P(add_one_test, forms_the_64_digit_twos_complement)
{
    // The order matters: the split stores the inverses and returns their length, completion puts
    // 1s from there up, and add_one then works on the full width. For 10, 0101 becomes 1...10101
    // and then 1...10110.
    complete_complement(split_magnitude(GetParam().magnitude));
    digit_table twos_digits;
    add_one(twos_digits);
    EXPECT_EQ(from_top(twos_digits), GetParam().twos_digits);
}

// Each expected text is 2^64 - magnitude. For 2^62 the completed complement is 10 followed by 62
// ones; adding one clears those and sets position 62, giving 11 and 62 zeros.
const twos_case twos_cases[] = {
    {"one_carries_through_every_position", 1, repeat('1', 64)},
    {"two", 2, repeat('1', 63) + "0"},
    {"three_stops_the_carry_at_once", 3, repeat('1', 62) + "01"},
    {"ten", 10, repeat('1', 60) + "0110"},
    {"carry_ripples_62_positions", power_of_two(62), "11" + repeat('0', 62)},
    // Completion starts at the digits produced (54), not the 55 counted.
    {"overshoot_completes_from_the_digits_produced", power_of_two(54) - 1,
     repeat('1', 10) + repeat('0', 53) + "1"},
    {"highest_magnitude", 9223372036854775807LL, "1" + repeat('0', 62) + "1"},
};

INSTANTIATE_TEST_SUITE_P(magnitudes, add_one_test, testing::ValuesIn(twos_cases), case_name());

using print_test = fresh_tables;

TEST_F(print_test, magnitude_leads_with_the_untouched_zero_in_the_overshoot)
{
    split_magnitude(power_of_two(54) - 1);
    EXPECT_EQ(captured([] { print_magnitude(to_stdout, 54); }), repeat('1', 54));
    // Printing 55 digits starts at position 54, which the split of a 54-digit magnitude leaves at
    // 0.
    EXPECT_EQ(captured([] { print_magnitude(to_stdout, 55); }), "0" + repeat('1', 54));
}

TEST_F(print_test, twos_writes_only_the_low_digits)
{
    complete_complement(split_magnitude(10));
    digit_table twos_digits;
    add_one(twos_digits);
    // The table holds 60 ones above 0110; the length of 4 keeps them out of the output.
    EXPECT_EQ(captured([&] { print_twos(to_stdout, twos_digits, 4); }), "0110");
}

TEST_F(print_test, lowest_writes_the_initial_table_from_position_0)
{
    // No split comes first: the magnitude 2^63 does not fit in a long long, so this value needs
    // its own path.
    EXPECT_EQ(captured([] { print_lowest(to_stdout); }), "1" + repeat('0', 63));
}

} // namespace

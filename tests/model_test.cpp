// Checks the tool's answers against the independent model of model.hpp for
// every binary length, both sides of every rounding threshold and seeded
// random values.
#include <climits>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "command_line.hpp"
#include "model.hpp"
#include "test_support.hpp"

using namespace binary_digits;

namespace {

// How the cases of one list meet the digit tables: each on the tables of a
// fresh process, or all one after the other on the same tables, as in a
// shell that has loaded the builtin; and how the digits are written: as the
// tool writes them, or as characters into memory, as the builtin does.
enum class tables { fresh, shared };
enum class digits { formatted, characters };

// Runs the tool's front end on each argument and describes the first few
// answers that differ from the model's.
std::string mismatches(const std::vector<std::string> &arguments, tables use = tables::fresh,
                       digits written = digits::formatted)
{
    std::string report;
    int reported = 0;
    stdout_capture capture(testing::TempDir());
    for (const std::string &arg : arguments) {
        const char *const argv[] = {"binary_digits", arg.c_str(), nullptr};
        if (use == tables::fresh)
            reset_digit_tables();
        int status = 0;
        std::string actual;
        if (written == digits::formatted) {
            status = run_command_line(2, argv);
            actual = capture.take();
        } else {
            answer_text text{};
            status = write_answer({nullptr, &text}, 2, argv);
            actual.assign(text.characters, text.length);
        }
        const model_outcome expected = model_run(arg.c_str());
        if ((actual != expected.out || status != expected.status) && reported++ < 5) {
            // Appended piece by piece: g++ 12 warns (-Wrestrict) about
            // "literal" + std::string where it inlines it.
            report += '"';
            report += printable(arg);
            report += "\": wrote " + actual;
            report += " (status " + std::to_string(status) + "), model " + expected.out;
            report += " (status " + std::to_string(expected.status) + ")\n";
        }
    }
    return report;
}

std::vector<std::string> as_arguments(const std::vector<long long> &values)
{
    std::vector<std::string> arguments;
    arguments.reserve(values.size());
    for (const long long value : values)
        arguments.push_back(std::to_string(value));
    return arguments;
}

TEST(model, agrees_with_the_rounding_thresholds_it_is_built_to_find)
{
    for (int length = 54; length <= 63; ++length) {
        const unsigned long long threshold = (1ULL << length) - (1ULL << (length - 54));
        EXPECT_EQ(model_digit_count(threshold), length + 1) << length;
        EXPECT_EQ(model_digit_count(threshold - 1), length) << length;
    }
    EXPECT_EQ(model_answer(-10), "0110");
    EXPECT_EQ(model_answer(LLONG_MAX), "0" + repeat('1', 63));
}

TEST(model, reads_arguments_as_strtoll_does)
{
    for (const char *text :
         {"", "-", "+", "0", "-0", "  +42x", "0x1A", "+-5", " \t\n\v\f\r-7", "007",
          "9223372036854775807", "9223372036854775808", "99999999999999999999999",
          "-9223372036854775808", "-9223372036854775809", "-99999999999999999999999", "1 2"})
        EXPECT_EQ(model_parse(text), std::strtoll(text, nullptr, 10)) << '"' << text << '"';
}

// The answers that do not come from a conversion, from a fresh process's
// tables: zero and text that reads as zero, the lowest value, clamping.
TEST(tool_against_model, arguments_answered_without_a_conversion)
{
    const std::vector<std::string> arguments = {"0",
                                                "-0",
                                                "abc",
                                                "",
                                                " \t-",
                                                "-9223372036854775808",
                                                "-9223372036854775809",
                                                "-99999999999999999999",
                                                "9223372036854775808"};
    EXPECT_EQ(mismatches(arguments), "");
    EXPECT_EQ(mismatches(arguments, tables::shared, digits::characters), "");
}

TEST(tool_against_model, every_binary_length_for_both_signs)
{
    std::vector<long long> values;
    for (int length = 1; length <= 63; ++length) {
        const long long lowest = power_of_two(length - 1);
        const long long highest = lowest + (lowest - 1);
        std::vector<long long> magnitudes = {lowest, highest};
        if (length >= 2)
            magnitudes.insert(magnitudes.end(), {lowest + 1, highest - 1});
        for (const long long magnitude : magnitudes) {
            values.push_back(magnitude);
            values.push_back(-magnitude);
        }
    }
    EXPECT_EQ(mismatches(as_arguments(values)), "");
}

TEST(tool_against_model, both_sides_of_every_rounding_threshold)
{
    std::vector<long long> values;
    for (int length = 54; length <= 63; ++length) {
        const long long threshold =
            power_of_two(length - 1) + (power_of_two(length - 1) - power_of_two(length - 54));
        for (const long long magnitude : {threshold - 2, threshold - 1, threshold, threshold + 1}) {
            values.push_back(magnitude);
            values.push_back(-magnitude);
        }
    }
    EXPECT_EQ(mismatches(as_arguments(values)), "");
}

// Each conversion sets up the tables it reads: the lowest value after
// others, and the extra leading 0 of the overshoot after a longer magnitude
// left a 1 in its position.
TEST(tool_against_model, conversions_one_after_another_in_one_process)
{
    const long long overshoot_62 = power_of_two(62) - 1; // 63 digits, leading 0
    EXPECT_EQ(mismatches({"5", "-9223372036854775808", "-9223372036854775807",
                          "-9223372036854775808", "0", "-9223372036854775808"},
                         tables::shared),
              "");
    EXPECT_EQ(mismatches(as_arguments({-1, overshoot_62, LLONG_MAX, overshoot_62, -overshoot_62,
                                       power_of_two(53) - 1, -3, 3}),
                         tables::shared),
              "");
}

TEST(tool_against_model, seeded_random_values)
{
    std::mt19937_64 random(20261220);
    std::vector<long long> values;
    while (values.size() < 200000) {
        // Alternately any 64-bit pattern, which is nearly always 63 digits
        // long, and a value of a random length from 1 to 63.
        unsigned long long bits = random();
        if (values.size() % 2 == 1) {
            const int length = 1 + static_cast<int>(random() % 63);
            const unsigned long long top = 1ULL << (length - 1);
            bits = top | (bits & (top - 1));
            if ((random() & 1) != 0)
                bits = 0 - bits;
        }
        const long long value = static_cast<long long>(bits);
        if (value != 0 && value != LLONG_MIN)
            values.push_back(value);
    }
    EXPECT_EQ(mismatches(as_arguments(values)), "");
    // The same list again on the tables each conversion leaves, with the
    // lowest value among them.
    values.insert(values.begin() + 1000, LLONG_MIN);
    EXPECT_EQ(mismatches(as_arguments(values), tables::shared), "");
    EXPECT_EQ(mismatches(as_arguments(values), tables::shared, digits::characters), "");
}

} // namespace

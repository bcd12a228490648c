// Helpers shared by the GoogleTest-based tests.
#ifndef BINARY_DIGITS_TESTS_TEST_SUPPORT_HPP
#define BINARY_DIGITS_TESTS_TEST_SUPPORT_HPP

#include <string>

#include <gtest/gtest.h>

#include "in_process.hpp"

// What write() prints to standard output.
template <class Write> std::string captured(Write write)
{
    stdout_capture capture(testing::TempDir());
    write();
    return capture.take();
}

// Names a parameterized case after the name field of its parameter.
struct case_name {
    template <class Case> std::string operator()(const testing::TestParamInfo<Case> &test) const
    {
        return test.param.name;
    }
};

// 2 raised to exponent, 0 to 62.
constexpr long long power_of_two(int exponent)
{
    return static_cast<long long>(1ULL << exponent);
}

// count copies of digit, for writing long expected digit strings.
inline std::string repeat(char digit, int count)
{
    return std::string(static_cast<std::size_t>(count), digit);
}

#endif

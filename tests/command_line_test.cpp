// Runs the built tool as a child process and checks its standard output byte
// for byte, its standard error (always empty) and its exit status. Built for
// Windows, it starts the tool as Windows programs start one another.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "child_process.hpp"
#include "command_line.hpp"
#include "test_support.hpp"

using namespace binary_digits;

namespace {

bool is_windows_program(const std::string &path)
{
    return path.size() > 4 && path.compare(path.size() - 4, 4, ".exe") == 0;
}

// A program built with these tests, started through the emulator of a cross
// build, which sets the program name with -0.
tool_under_test built_program(const char *path)
{
    tool_under_test t;
    t.path = path;
#ifdef BINARY_DIGITS_EMULATOR
    t.launcher = {BINARY_DIGITS_EMULATOR};
#endif
    t.sets_name = true;
    t.windows = is_windows_program(t.path);
    return t;
}

// The tool under test: the one built with these tests; or the one that
// BINARY_DIGITS_TOOL names, started through the blank-separated words of
// BINARY_DIGITS_LAUNCHER, such as a Windows build under wine. A launcher
// given that way is not asked to set the program name.
const tool_under_test &tool()
{
    static const tool_under_test chosen = [] {
        const char *path = std::getenv("BINARY_DIGITS_TOOL");
        if (path == nullptr)
            return built_program(BINARY_DIGITS_EXE);
        tool_under_test t;
        t.path = path;
        const char *launcher = std::getenv("BINARY_DIGITS_LAUNCHER");
        std::istringstream words(launcher != nullptr ? launcher : "");
        for (std::string word; words >> word;)
            t.launcher.push_back(word);
        t.sets_name = t.launcher.empty();
        t.windows = is_windows_program(t.path);
        return t;
    }();
    return chosen;
}

// The tool built with standard output unbuffered (unbuffered_main.cpp),
// whichever tool is under test.
const tool_under_test &unbuffered_tool()
{
    static const tool_under_test chosen = built_program(BINARY_DIGITS_UNBUFFERED_EXE);
    return chosen;
}

outcome run_tool(const std::vector<std::string> &args, const char *program_name = "binary_digits",
                 sink out = sink::pipe)
{
    return run_program(tool(), args, program_name, out);
}

std::string usage_note(const std::string &name)
{
    return "\n" + name + " <NOMBRE_ENTIER>\n" + name + " <NUMBER_INTEGER>\n\n" +
           "Remarque (Fr): Les nombres sup\xC3\xA9rieurs \xC3\xA0 valeur MAX ou MIN sont "
           "tronqu\xC3\xA9s \xC3\xA0 leur maximale ou minimale.\n"
           "Note (En): Values exceeding the MAX or MIN limits are truncated to their maximum "
           "or minimum values.\n";
}

// The name the tool finds in argv[0] when the test starts it as
// program_name. A launcher that cannot set the name starts it by its path,
// which wine shows as Windows sees it: the root folder is drive Z:.
std::string started_name(const char *program_name)
{
    const tool_under_test &t = tool();
    if (t.sets_name)
        return program_name;
    if (!t.windows || t.path.empty() || t.path[0] != '/')
        return t.path;
    std::string windows_path = "Z:" + t.path;
    for (char &c : windows_path) {
        if (c == '/')
            c = '\\';
    }
    return windows_path;
}

const std::string lowest_answer = "1" + repeat('0', 63);
const std::string highest_answer = "0" + repeat('1', 63);

struct cli_case {
    const char *name;
    std::vector<std::string> args;
    std::string out;
    long long status;
};

// Shown by GoogleTest when a case fails, and on one line.
void PrintTo(const cli_case &c, std::ostream *os)
{
    *os << c.name << ":";
    for (const std::string &arg : c.args)
        *os << " \"" << printable(arg) << "\"";
}

class command_line_test : public testing::TestWithParam<cli_case> {};

TEST_P(command_line_test, writes_the_expected_bytes_and_status)
{
    const outcome result = run_tool(GetParam().args);
    EXPECT_EQ(result.out, GetParam().out);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, GetParam().status);
}

const cli_case zero_cases[] = {
    {"zero", {"0"}, "0", 1},
    {"minus_zero", {"-0"}, "0", 1},
    {"plus_zero", {"+0"}, "0", 1},
    {"letters", {"abc"}, "0", 1},
    {"empty_argument", {""}, "0", 1},
    {"sign_alone", {"-"}, "0", 1},
    {"hexadecimal_stops_at_x", {"0x1A"}, "0", 1},
    {"two_signs", {"+-5"}, "0", 1},
    // Not digits, though Windows' best-fit mapping would make them 5 and 8.
    {"full_width_digit_five", {"\xEF\xBC\x95"}, "0", 1},
    {"infinity_sign", {"\xE2\x88\x9E"}, "0", 1},
};

const cli_case parsing_cases[] = {
    {"leading_blanks_sign_and_trailing_text", {"  +42x"}, "101010", 0},
    {"every_kind_of_leading_white_space", {" \t\n\v\f\r9"}, "1001", 0},
    {"leading_zeros", {"-0010"}, "0110", 0},
    {"blank_inside_one_argument", {"5 7"}, "101", 0},
    {"second_argument_ignored", {"5", "7"}, "101", 0},
};

const cli_case positive_cases[] = {
    {"one", {"1"}, "1", 0},
    {"two", {"2"}, "10", 0},
    {"five", {"5"}, "101", 0},
    {"ten", {"10"}, "1010", 0},
    {"all_ones_in_8_digits", {"255"}, "11111111", 0},
    {"power_of_two_8", {"256"}, "100000000", 0},
    {"power_of_two_53", {"9007199254740992"}, "1" + repeat('0', 53), 0},
    {"overshoot_of_length_54", {"18014398509481983"}, "0" + repeat('1', 54), 0},
    {"below_overshoot_of_length_54", {"18014398509481982"}, repeat('1', 53) + "0", 0},
    {"overshoot_of_length_63", {"9223372036854775296"}, "0" + repeat('1', 54) + repeat('0', 9), 0},
    {"below_overshoot_of_length_63",
     {"9223372036854775295"},
     repeat('1', 53) + "0" + repeat('1', 9),
     0},
    {"highest", {"9223372036854775807"}, highest_answer, 0},
    {"just_above_highest_clamps", {"9223372036854775808"}, highest_answer, 0},
    {"far_above_highest_clamps", {"99999999999999999999999"}, highest_answer, 0},
};

const cli_case negative_cases[] = {
    {"minus_one", {"-1"}, "1", 0},
    {"minus_two", {"-2"}, "10", 0},
    {"minus_three", {"-3"}, "01", 0},
    {"minus_four", {"-4"}, "100", 0},
    {"minus_five", {"-5"}, "011", 0},
    {"minus_ten", {"-10"}, "0110", 0},
    {"minus_255", {"-255"}, "00000001", 0},
    {"minus_256", {"-256"}, "100000000", 0},
    {"minus_power_of_two_53", {"-9007199254740992"}, "1" + repeat('0', 53), 0},
    {"minus_overshoot_of_length_54", {"-18014398509481983"}, "1" + repeat('0', 53) + "1", 0},
    {"minus_below_overshoot_of_length_54", {"-18014398509481982"}, repeat('0', 52) + "10", 0},
    {"minus_overshoot_of_length_63",
     {"-9223372036854775296"},
     "1" + repeat('0', 53) + "1" + repeat('0', 9),
     0},
    {"minus_below_overshoot_of_length_63",
     {"-9223372036854775295"},
     repeat('0', 53) + "1000000001",
     0},
    {"minus_highest", {"-9223372036854775807"}, "1" + repeat('0', 62) + "1", 0},
};

const cli_case lowest_cases[] = {
    {"lowest", {"-9223372036854775808"}, lowest_answer, lowest_exit_status},
    {"just_below_lowest_clamps", {"-9223372036854775809"}, lowest_answer, lowest_exit_status},
    {"far_below_lowest_clamps", {"-99999999999999999999999"}, lowest_answer, lowest_exit_status},
};

// Arguments that a Windows parent must quote and escape on the command line
// (CommandLineToArgvW's rules) to hand them on as they are; a wrong quoting
// would give the tool another first argument, with another answer.
const cli_case quoting_cases[] = {
    {"empty_argument_before_a_number", {"", "5"}, "0", 1},
    {"leading_double_quote", {"\"5"}, "0", 1},
    {"double_quote_alone_before_a_number", {"\"", "5"}, "0", 1},
};

INSTANTIATE_TEST_SUITE_P(quoting, command_line_test, testing::ValuesIn(quoting_cases), case_name());
INSTANTIATE_TEST_SUITE_P(zero, command_line_test, testing::ValuesIn(zero_cases), case_name());
INSTANTIATE_TEST_SUITE_P(parsing, command_line_test, testing::ValuesIn(parsing_cases), case_name());
INSTANTIATE_TEST_SUITE_P(positive, command_line_test, testing::ValuesIn(positive_cases),
                         case_name());
INSTANTIATE_TEST_SUITE_P(negative, command_line_test, testing::ValuesIn(negative_cases),
                         case_name());
INSTANTIATE_TEST_SUITE_P(lowest, command_line_test, testing::ValuesIn(lowest_cases), case_name());

// Without an argument: the usage note, naming the program as the test
// started it, on both lines.
struct program_name_case {
    const char *name;
    const char *program_name;
};

void PrintTo(const program_name_case &c, std::ostream *os)
{
    *os << "argv[0] \"" << c.program_name << "\"";
}

class usage_note_test : public testing::TestWithParam<program_name_case> {};

TEST_P(usage_note_test, names_the_program_as_it_was_started_on_both_lines)
{
    const outcome result = run_tool({}, GetParam().program_name);
    EXPECT_EQ(result.out, usage_note(started_name(GetParam().program_name)));
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 1);
}

const program_name_case program_name_cases[] = {
    {"plain_name", "binary_digits"},
    {"path_with_a_blank", "/opt/my tools/bd"},
    {"windows_path_with_blanks", "C:\\Program Files\\bd tools\\binary_digits.exe"},
    {"name_beyond_ascii", "b\xC3\xAFn\xC3\xA4ry_d\xC3\xAFg\xC3\xAFts \xE2\x88\x9E"},
};

INSTANTIATE_TEST_SUITE_P(no_argument, usage_note_test, testing::ValuesIn(program_name_cases),
                         case_name());

// The kernel never starts a program without element 0, so this calls the
// front end directly.
TEST(usage_note, says_null_when_the_argument_vector_has_no_program_name)
{
    const char *const argv[] = {nullptr};
    int status = -1;
    const std::string out = captured([&] { status = run_command_line(0, argv); });
    EXPECT_EQ(out, usage_note("(null)"));
    EXPECT_EQ(status, 1);
}

// Whatever the answer would have been, output that cannot be written gives
// status 2, and standard error stays silent.
struct answer_kind {
    const char *name;
    std::vector<std::string> args;
};

void PrintTo(const answer_kind &answer, std::ostream *os)
{
    *os << answer.name;
}

const answer_kind answer_kinds[] = {
    {"positive", {"10"}}, {"negative", {"-9223372036854775807"}},
    {"zero", {"0"}},      {"lowest", {"-9223372036854775808"}},
    {"usage_note", {}},
};

class unwritable_output_test : public testing::TestWithParam<std::tuple<answer_kind, sink>> {};

TEST_P(unwritable_output_test, exits_with_status_2)
{
    const auto &[answer, out] = GetParam();
    if (out == sink::full_device && !has_full_device())
        GTEST_SKIP() << "this system has no /dev/full";
    const outcome result = run_tool(answer.args, "binary_digits", out);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 2);
}

INSTANTIATE_TEST_SUITE_P(every_answer, unwritable_output_test,
                         testing::Combine(testing::ValuesIn(answer_kinds),
                                          testing::Values(sink::full_device, sink::closed)),
                         [](const auto &test) {
                             const bool full = std::get<1>(test.param) == sink::full_device;
                             return std::string(std::get<0>(test.param).name) +
                                    (full ? "_to_a_full_device" : "_to_a_closed_output");
                         });

// With standard output unbuffered (as under stdbuf -o0), every digit is
// written at once, so the final fflush has nothing left to write and
// succeeds; only the stream's error indicator tells that the writes failed.
// The buffering of a stream can be changed only before its first use, so a
// build of the tool that does that at the start of main runs here.
TEST(unbuffered_output, that_cannot_be_written_still_gives_status_2)
{
    if (!has_full_device())
        GTEST_SKIP() << "this system has no /dev/full";
    const outcome result =
        run_program(unbuffered_tool(), {"10"}, "binary_digits", sink::full_device);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 2);
}

#ifndef _WIN32
// Ended by SIGPIPE, and so without an exit status: a harness that read one
// (WEXITSTATUS alone gives 0) would pass a crash for success.
void expect_ended_by_sigpipe(const outcome &result)
{
    EXPECT_EQ(result.signal, SIGPIPE) << "exit status " << result.status;
    EXPECT_EQ(result.status, -1);
}
#endif

// A reader that has gone ends the tool by SIGPIPE, as it ends any filter
// (an exit with status 141, which a shell shows the same, is not that);
// Windows has no such signal, and the failed write gives status 2.
TEST(closed_pipe, ends_the_tool_by_sigpipe_or_on_windows_with_status_2)
{
    const outcome result = run_tool({"10"}, "binary_digits", sink::pipe_without_reader);
    EXPECT_EQ(result.err, "");
#ifndef _WIN32
    if (!tool().windows) {
        expect_ended_by_sigpipe(result);
        return;
    }
#endif
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.signal, 0);
}

} // namespace

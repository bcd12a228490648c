// Runs the built tool as a child process and checks its standard output byte
// for byte, its standard error (always empty) and its exit status.
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "command_line.hpp"
#include "test_support.hpp"

// POSIX leaves the declaration to the program; glibc declares it only on
// request, and macOS never does.
extern char **environ; // NOLINT(readability-redundant-declaration)

using namespace binary_digits;

namespace {

// Where the child's standard output goes.
enum class sink { pipe, full_device, closed, pipe_without_reader };

struct outcome {
    std::string out;
    std::string err;
    int status;
};

// Reads the child's standard output (unless out_fd is -1) and standard error
// as each has something, until both end, so that a child that fills one
// pipe never waits for the test to drain the other.
void read_both(int out_fd, int err_fd, std::string &out, std::string &err)
{
    pollfd fds[] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
    std::string *texts[] = {&out, &err};
    int open_fds = out_fd >= 0 ? 2 : 1;
    while (open_fds > 0) {
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            ADD_FAILURE() << "poll failed";
            break;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0)
                continue;
            char buffer[4096];
            const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                texts[i]->append(buffer, static_cast<std::size_t>(got));
            } else {
                close(fds[i].fd);
                fds[i].fd = -1; // poll skips it from now on
                --open_fds;
            }
        }
    }
    for (const pollfd &fd : fds) {
        if (fd.fd >= 0)
            close(fd.fd);
    }
}

// The tool under test: the one built with these tests, started through the
// emulator of a cross build (which sets the program name with -0); or the
// one that BINARY_DIGITS_TOOL names, started through the blank-separated
// words of BINARY_DIGITS_LAUNCHER, such as a Windows build under wine. A
// launcher given that way is not asked to set the program name.
struct tool_under_test {
    std::vector<std::string> launcher;
    std::string path;
    bool sets_name;
    bool windows;
};

const tool_under_test &tool()
{
    static const tool_under_test chosen = [] {
        tool_under_test t;
        if (const char *path = std::getenv("BINARY_DIGITS_TOOL")) {
            t.path = path;
            const char *launcher = std::getenv("BINARY_DIGITS_LAUNCHER");
            std::istringstream words(launcher != nullptr ? launcher : "");
            for (std::string word; words >> word;)
                t.launcher.push_back(word);
            t.sets_name = t.launcher.empty();
        } else {
            t.path = BINARY_DIGITS_EXE;
#ifdef BINARY_DIGITS_EMULATOR
            t.launcher = {BINARY_DIGITS_EMULATOR};
#endif
            t.sets_name = true;
        }
        t.windows = t.path.size() > 4 && t.path.compare(t.path.size() - 4, 4, ".exe") == 0;
        return t;
    }();
    return chosen;
}

// The tool built with standard output unbuffered (unbuffered_main.cpp), run
// through the emulator of a cross build, whichever tool is under test.
const tool_under_test &unbuffered_tool()
{
    static const tool_under_test chosen = [] {
        tool_under_test t;
        t.path = BINARY_DIGITS_UNBUFFERED_EXE;
#ifdef BINARY_DIGITS_EMULATOR
        t.launcher = {BINARY_DIGITS_EMULATOR};
#endif
        t.sets_name = true;
        t.windows = false;
        return t;
    }();
    return chosen;
}

outcome run_program(const tool_under_test &t, const std::vector<std::string> &args,
                    const char *program_name, sink out)
{
    std::vector<char *> argv;
    for (const std::string &word : t.launcher)
        argv.push_back(const_cast<char *>(word.c_str()));
    if (t.launcher.empty()) {
        argv.push_back(const_cast<char *>(program_name));
    } else {
        if (t.sets_name) {
            argv.push_back(const_cast<char *>("-0"));
            argv.push_back(const_cast<char *>(program_name));
        }
        argv.push_back(const_cast<char *>(t.path.c_str()));
    }
    for (const std::string &arg : args)
        argv.push_back(const_cast<char *>(arg.c_str()));
    argv.push_back(nullptr);

    int out_pipe[2];
    int err_pipe[2];
    if (pipe(out_pipe) != 0 || pipe(err_pipe) != 0) {
        ADD_FAILURE() << "pipe failed";
        return {"", "", -1};
    }

    if (out == sink::pipe_without_reader) {
        close(out_pipe[0]);
        out_pipe[0] = -1;
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    switch (out) {
    case sink::pipe:
    case sink::pipe_without_reader:
        posix_spawn_file_actions_adddup2(&actions, out_pipe[1], STDOUT_FILENO);
        break;
    case sink::full_device:
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/full", O_WRONLY, 0);
        break;
    case sink::closed:
        posix_spawn_file_actions_addclose(&actions, STDOUT_FILENO);
        break;
    }
    posix_spawn_file_actions_adddup2(&actions, err_pipe[1], STDERR_FILENO);
    for (int fd : {out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]}) {
        if (fd >= 0)
            posix_spawn_file_actions_addclose(&actions, fd);
    }
    // The child gets the default action for SIGPIPE, as from a shell.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t default_signals;
    sigemptyset(&default_signals);
    sigaddset(&default_signals, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &default_signals);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

    pid_t child = 0;
    const int spawn_error =
        t.launcher.empty()
            ? posix_spawn(&child, t.path.c_str(), &actions, &attributes, argv.data(), environ)
            : posix_spawnp(&child, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    close(out_pipe[1]);
    close(err_pipe[1]);
    if (spawn_error != 0) {
        ADD_FAILURE() << "cannot start " << argv[0];
        if (out_pipe[0] >= 0)
            close(out_pipe[0]);
        close(err_pipe[0]);
        return {"", "", -1};
    }

    outcome result;
    read_both(out_pipe[0], err_pipe[0], result.out, result.err);
    int wait_status = 0;
    waitpid(child, &wait_status, 0);
    // A signal shows as the shell shows it: 128 plus its number.
    result.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
    return result;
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
    int status;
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
    {"lowest", {"-9223372036854775808"}, lowest_answer, 255},
    {"just_below_lowest_clamps", {"-9223372036854775809"}, lowest_answer, 255},
    {"far_below_lowest_clamps", {"-99999999999999999999999"}, lowest_answer, 255},
};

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

void PrintTo(sink out, std::ostream *os)
{
    *os << (out == sink::full_device ? "full device" : out == sink::closed ? "closed" : "pipe");
}

// The device that takes no byte (Linux and FreeBSD have it, macOS does not).
bool has_full_device()
{
    return access("/dev/full", W_OK) == 0;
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

// A reader that has gone ends the tool by SIGPIPE, as it ends any filter;
// Windows has no such signal, and the failed write gives status 2.
TEST(closed_pipe, ends_the_tool_by_sigpipe_or_on_windows_with_status_2)
{
    const outcome result = run_tool({"10"}, "binary_digits", sink::pipe_without_reader);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, tool().windows ? 2 : 128 + SIGPIPE);
}

} // namespace

// binary_digits as a bash loadable builtin, which converts in the shell's own
// process:
//   enable -f /usr/lib/bash/binary_digits binary_digits
//   binary_digits -10            writes 0110, as the tool does
//   binary_digits -v x -10       sets x to 0110 instead
// It answers every argument as the tool does, with the same bytes and
// statuses (255 for the lowest value, as the shell sees the tool's -1). Only
// a first argument of exactly -v is read otherwise: the name of the variable
// to set, which may be an array element, as printf -v takes it.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <unistd.h>

// bash's own headers for loadable builtins, which are C, in the order they
// need: shell.h declares what the others use.
extern "C" {
// clang-format off
#include "builtins.h"
#include "shell.h"
#include "variables.h"
#include "arrayfunc.h"
#include "common.h"
// clang-format on
}

#include "command_line.hpp"

namespace {

const char *const tool_name = "binary_digits";

// The exit status as the shell sees it: the tool's -1 reads as 255.
int shell_status(int status)
{
    return status & 0xff;
}

// The answer on the shell's standard output, whole, as the tool writes it (a
// failed write gives exit_write_failed). bash catches trapped signals
// without SA_RESTART, so a write that one interrupts is tried again: the
// tool, which the signal does not reach, is never interrupted. An interrupt
// (SIGINT without a trap) and the signals that end the shell still act, as
// QUIT has them act in bash's own builtins.
int write_to_stdout(const binary_digits::answer_text &answer, int status)
{
    // Whatever the shell's stdout still holds goes first.
    static_cast<void>(std::fflush(stdout));
    const char *next = answer.characters;
    std::size_t left = answer.length;
    while (left > 0) {
        const ssize_t written = write(STDOUT_FILENO, next, left);
        if (written < 0 && errno != EINTR)
            return binary_digits::exit_write_failed;
        if (written < 0) {
            // Where QUIT acts, the shell ends by the signal, and gcov writes
            // no counts: its branches are left out of the coverage figure.
            QUIT; // GCOVR_EXCL_LINE
            continue;
        }
        next += written;
        left -= static_cast<std::size_t>(written);
    }
    return status;
}

// The answer assigned to the variable name, which the caller has checked.
int assign(char *name, int bind_flags, const binary_digits::answer_text &answer, int status)
{
    // bash says why a variable cannot be set (readonly, a bad subscript), or
    // ignores the assignment (GROUPS); the status says that the answer did not
    // arrive. bash copies the value; a subscript's expansion may run a trap
    // that calls the builtin again, into storage of its own.
    SHELL_VAR *variable =
        builtin_bind_variable(name, const_cast<char *>(answer.characters), bind_flags);
    stupidly_hack_special_variables(name);
    if (variable == nullptr || readonly_p(variable) != 0 || noassign_p(variable) != 0)
        return binary_digits::exit_write_failed;
    return status;
}

// Whether word names a variable that -v can set, as printf -v decides it;
// bash's message where it does not. Sets bind_flags for the assignment.
bool is_variable_name(WORD_DESC *word, int &bind_flags)
{
    int check_flags = 0;
    SET_VFLAGS(word->flags, check_flags, bind_flags);
    if (legal_identifier(word->word) != 0 || valid_array_reference(word->word, check_flags) != 0)
        return true;
    sh_invalidid(word->word);
    return false;
}

} // namespace

extern "C" {

// Each call keeps its answer in its own frame and nothing outlives it, so
// the builtin needs no load or unload function: any number of loads,
// unloads and calls from traps leave every registration working. A trap
// that unloads it while a call runs (in a -v subscript) ends the builtin's
// name, not the call: the object is linked nodelete, so bash's dlclose
// leaves its code in place for the call to return to.
static int binary_digits_builtin(WORD_LIST *list)
{
    char *name = nullptr;
    int bind_flags = 0;
    if (list != nullptr && std::strcmp(list->word->word, "-v") == 0) {
        list = list->next;
        if (list == nullptr) {
            builtin_usage();
            return EX_USAGE;
        }
        if (!is_variable_name(list->word, bind_flags))
            return EX_USAGE;
        name = list->word->word;
        list = list->next;
    }

    const char *const argv[] = {tool_name, list != nullptr ? list->word->word : nullptr, nullptr};
    const int argc = list != nullptr ? 2 : 1;
    binary_digits::answer_text answer{};
    const int status = shell_status(binary_digits::write_answer({nullptr, &answer}, argc, argv));
    return name != nullptr ? assign(name, bind_flags, answer, status)
                           : write_to_stdout(answer, status);
}

static const char *const binary_digits_doc[] = {
    "Write the binary digits of a signed 64-bit integer.",
    "",
    "Writes INTEGER in base 2, as the binary_digits command does: plain",
    "binary for a positive value, the two's complement in as many digits as",
    "the magnitude takes for a negative one, and the usage note without an",
    "INTEGER.",
    "",
    "Options:",
    "  -v var\tassign the digits to the shell variable VAR instead of",
    "\t\twriting them to the standard output",
    "",
    "Exit Status:",
    "0 after a conversion, 1 for zero or the usage note, 255 for",
    "-9223372036854775808; 2 if the answer could not be written or assigned,",
    "or -v was not followed by a variable name.",
    nullptr,
};

__attribute__((visibility("default"))) struct builtin binary_digits_struct = {
    const_cast<char *>(tool_name),                // the name bash knows it by
    binary_digits_builtin,                        // what runs it
    BUILTIN_ENABLED | ARRAYREF_BUILTIN,           // -v takes an array element
    const_cast<char *const *>(binary_digits_doc), // help binary_digits
    "binary_digits [-v var] [integer]",           // the usage line
    nullptr,                                      // for bash's own use
};

} // extern "C"

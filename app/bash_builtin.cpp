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

// The longest answer is the usage note with the name below; the digits take
// at most 64 bytes.
char answer_text[512];
std::FILE *answer_stream = nullptr;

const char *const tool_name = "binary_digits";

// The exit status as the shell sees it: the tool's -1 reads as 255.
int shell_status(int status)
{
    return status & 0xff;
}

// The answer on the shell's standard output, as the tool writes it (a failed
// write gives exit_write_failed). The C library drops what it could not
// write, and the error is cleared, so that the shell's next command writes as
// usual.
int write_to_stdout(int argc, const char *const argv[])
{
    const int status = binary_digits::run_command_line(argc, argv);
    std::clearerr(stdout);
    return shell_status(status);
}

// The answer assigned to the variable name, which the caller has checked.
int assign(char *name, int bind_flags, int argc, const char *const argv[])
{
    // Back to the start of the buffer, which a memory stream always finds.
    std::fseek(answer_stream, 0, SEEK_SET);
    const int status = binary_digits::write_answer({answer_stream, true}, argc, argv);
    std::fflush(answer_stream);
    answer_text[std::ftell(answer_stream)] = '\0';

    // bash says why a variable cannot be set (readonly, a bad subscript), or
    // ignores the assignment (GROUPS); the status says that the answer did not
    // arrive.
    SHELL_VAR *variable = builtin_bind_variable(name, answer_text, bind_flags);
    stupidly_hack_special_variables(name);
    if (variable == nullptr || readonly_p(variable) != 0 || noassign_p(variable) != 0)
        return binary_digits::exit_write_failed;
    return shell_status(status);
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
    return name != nullptr ? assign(name, bind_flags, argc, argv) : write_to_stdout(argc, argv);
}

// bash calls these when it loads and unloads the builtin: the stream that
// -v writes into lives as long as the builtin.
__attribute__((visibility("default"))) int binary_digits_builtin_load(char * /*name*/)
{
    answer_stream = fmemopen(answer_text, sizeof answer_text, "w");
    if (answer_stream == nullptr) {
        builtin_error("cannot make the buffer for -v: %s", std::strerror(errno));
        return 0;
    }
    return 1;
}

__attribute__((visibility("default"))) void binary_digits_builtin_unload(char * /*name*/)
{
    std::fclose(answer_stream);
    answer_stream = nullptr;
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

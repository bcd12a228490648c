#include "command_line.hpp"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "binary_digits.hpp"

namespace binary_digits {

// Both "%s" take the program name.
static constexpr char usage_text[] =
    "\n%s <NOMBRE_ENTIER>\n%s <NUMBER_INTEGER>\n\n"
    "Remarque (Fr): Les nombres supérieurs à valeur MAX ou MIN sont tronqués "
    "à leur maximale ou minimale.\n"
    "Note (En): Values exceeding the MAX or MIN limits are truncated to their "
    "maximum or minimum values.\n";

int write_answer(const digit_output &out, int argc, const char *const argv[])
{
    if (argc < 2) {
        // argv[0] is null when the program was started without a name, and
        // "%s" must not be given a null pointer.
        const char *name = argv[0] != nullptr ? argv[0] : "(null)";
        if (out.text != nullptr) {
            char note[sizeof out.text->characters];
            std::snprintf(note, sizeof note, usage_text, name, name);
            append_text(*out.text, note, std::strlen(note));
        } else {
            std::fprintf(out.stream, usage_text, name, name);
        }
        return exit_usage_or_zero;
    }

    // Unreadable text parses as 0; out-of-range numbers clamp to the limits.
    const long long value = std::strtoll(argv[1], nullptr, 10);

    // The lowest value has no positive counterpart, so it is answered before
    // the magnitude is taken.
    if (value == LLONG_MIN) {
        print_lowest(out);
        return exit_lowest;
    }

    const long long magnitude = std::llabs(value);
    if (magnitude == 0) {
        write_digit(out, magnitude);
        return exit_usage_or_zero;
    }

    const long long digit_count = count_binary_digits(magnitude);
    const long long digits_produced = split_magnitude(magnitude);
    complete_complement(digits_produced);
    digit_table twos_digits;
    add_one(twos_digits);

    if (value > 0) {
        print_magnitude(out, digit_count);
    } else {
        print_twos(out, twos_digits, digit_count);
    }
    return exit_converted;
}

int run_command_line(int argc, const char *const argv[])
{
    const int status = write_answer({stdout, nullptr}, argc, argv);

    // A write that failed anywhere (a full device, a closed standard output)
    // must not pass for success.
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0)
        return exit_write_failed;
    return status;
}

} // namespace binary_digits

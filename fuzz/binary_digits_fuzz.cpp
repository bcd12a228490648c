// Differential fuzzer: the fuzzer's bytes, up to the first NUL, are the first
// argument. The tool's front end runs in-process on fresh tables, and its
// output bytes and status must equal those of the independent model; a
// difference aborts with the argument shown.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/command_line.hpp"
#include "in_process.hpp"
#include "model.hpp"

namespace {

// The text with every byte outside printable ASCII written as \xHH.
std::string shown(const std::string &text)
{
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7f && byte != '\\') {
            out += c;
        } else {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            out += escaped;
        }
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static stdout_capture capture;
    const char *bytes = reinterpret_cast<const char *>(data);
    const std::string argument(bytes, strnlen(bytes, size));
    const char *const argv[] = {"binary_digits", argument.c_str(), nullptr};

    reset_digit_tables();
    const int status = run_command_line(2, argv);
    const std::string out = capture.take();

    const model_outcome expected = model_run(argument.c_str());
    if (out != expected.out || status != expected.status) {
        std::fprintf(stderr,
                     "argument \"%s\": the tool wrote \"%s\" with status %d, the model \"%s\" "
                     "with status %d\n",
                     shown(argument).c_str(), out.c_str(), status, expected.out.c_str(),
                     expected.status);
        std::abort();
    }
    return 0;
}

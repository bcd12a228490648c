// Differential fuzzer: the fuzzer's bytes, up to the first NUL, are the first
// argument. The tool's front end runs in-process on fresh tables, then once
// more on the tables it left, keeping digits as characters in memory; each time its
// output bytes and status must equal those of the independent model, and a
// difference aborts with the argument shown.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "command_line.hpp"
#include "in_process.hpp"
#include "model.hpp"

using namespace binary_digits;

namespace {

// The folder for the capture file: TMPDIR, as for any program, else /tmp.
std::string temporary_folder()
{
    const char *folder = std::getenv("TMPDIR");
    return std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") + "/";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static stdout_capture capture(temporary_folder());
    const char *bytes = reinterpret_cast<const char *>(data);
    const std::string argument(bytes, strnlen(bytes, size));
    const char *const argv[] = {"binary_digits", argument.c_str(), nullptr};

    reset_digit_tables();
    const int status = run_command_line(2, argv);
    const std::string out = capture.take();
    // Again, on the tables the first run left, with the digits kept as
    // characters in memory, as the bash builtin keeps them.
    answer_text text{};
    const int again_status = write_answer({nullptr, &text}, 2, argv);
    const std::string again(text.characters, text.length);

    const model_outcome expected = model_run(argument.c_str());
    if (out != expected.out || status != expected.status || again != expected.out ||
        again_status != expected.status) {
        std::fprintf(stderr,
                     "argument \"%s\": the tool wrote \"%s\" with status %d, then \"%s\" with "
                     "status %d as characters; the model \"%s\" with status %d\n",
                     printable(argument).c_str(), out.c_str(), status, again.c_str(), again_status,
                     expected.out.c_str(), expected.status);
        std::abort();
    }
    return 0;
}

// The tool with standard output unbuffered, as under stdbuf -o0, so that
// every digit is written at once; for the command-line test of output that
// cannot be written.
#include <cstdio>

#include "command_line.hpp"

int main(int argc, char *argv[])
{
    // Before any other use of the stream, as the C standard requires.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    return binary_digits::run_command_line(argc, argv);
}

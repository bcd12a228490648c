#include "command_line.hpp"

#ifdef _WIN32

#include <cstdio>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

// Windows would hand main its arguments in the ANSI code page, with "best
// fit" mapping that turns characters into others (a full-width 5 into 5, the
// infinity sign into 8). The tool takes them as UTF-16 and converts them to
// UTF-8 itself, into buffers large enough for the longest command line; it
// reads only the first two, so it hands on at most two, and a null pointer
// after them. Standard output goes in binary mode, so that "\n" is written as
// one byte.
static char utf8_arguments[2][3 * 32768];

int wmain(int argc, wchar_t *wide_argv[])
{
    _setmode(_fileno(stdout), _O_BINARY);
    const int count = argc < 2 ? argc : 2;
    const char *argv[] = {nullptr, nullptr, nullptr};
    for (int i = 0; i < count; ++i) {
        argv[i] = "";
        if (WideCharToMultiByte(CP_UTF8, 0, wide_argv[i], -1, utf8_arguments[i],
                                static_cast<int>(sizeof utf8_arguments[i]), nullptr, nullptr) > 0)
            argv[i] = utf8_arguments[i];
    }
    return binary_digits::run_command_line(count, argv);
}

#else

int main(int argc, char *argv[])
{
    return binary_digits::run_command_line(argc, argv);
}

#endif

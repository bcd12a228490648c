// A program that loads the C++ library, which the libraries check must
// refuse (libraries_check_refuses_a_tool_that_needs_the_cxx_library).
#include <iostream>

int main()
{
    std::cout << "needs the C++ library\n";
}

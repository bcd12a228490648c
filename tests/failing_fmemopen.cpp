// Preloaded into bash by the builtin's test: an fmemopen that fails as it
// does when memory runs out. The builtin keeps nothing between calls, so it
// loads, unloads and answers as well without one.
#include <cerrno>
#include <cstdio>

extern "C" std::FILE *fmemopen(void * /*buffer*/, std::size_t /*size*/, const char * /*mode*/)
{
    errno = ENOMEM;
    return nullptr;
}

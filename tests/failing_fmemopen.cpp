// Preloaded into bash by the builtin's test: an fmemopen that fails as it
// does when memory runs out, so that loading the builtin must fail too.
#include <cerrno>
#include <cstdio>

extern "C" std::FILE *fmemopen(void * /*buffer*/, std::size_t /*size*/, const char * /*mode*/)
{
    errno = ENOMEM;
    return nullptr;
}

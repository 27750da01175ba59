// Preloaded into trovelin-cli by the stop test. A conversion copies an
// archive far faster than a test can stop it in the middle, so here the
// rename that would put the new program (a name ending in ".exe") in place
// never comes: the process waits there, its new program complete in the
// temporary file beside, until a signal stops it.
#include <dlfcn.h>
#include <unistd.h>

#include <cstring>

extern "C" __attribute__((visibility("default"))) int rename(const char* from, const char* to)
{
    using Rename = int (*)(const char*, const char*);
    static const Rename real = reinterpret_cast<Rename>(::dlsym(RTLD_NEXT, "rename"));
    const size_t length = to ? std::strlen(to) : 0;
    if (length >= 4 && std::strcmp(to + length - 4, ".exe") == 0)
        for (;;) ::pause();
    return real(from, to);
}

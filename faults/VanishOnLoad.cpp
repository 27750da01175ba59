// Preloaded into trovelin-cli by the vanishing-file test. The archive
// component loads the compression library when Add begins, after the list
// of files was made: at that moment the file named by FAULTS_VANISH is
// deleted, as another program might delete it between listing and packing.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

extern "C" __attribute__((visibility("default"))) void* dlopen(const char* name, int flags)
{
    using Open = void* (*)(const char*, int);
    static const Open real = reinterpret_cast<Open>(::dlsym(RTLD_NEXT, "dlopen"));
    const char* victim = std::getenv("FAULTS_VANISH");
    if (name && victim && std::strstr(name, "libzipdll")) ::unlink(victim);
    return real(name, flags);
}

#include "SharedLibrary.h"

#include <dlfcn.h>

namespace platform {

std::unique_ptr<SharedLibrary> SharedLibrary::open(const std::string& path)
{
    // Bound at once, so that a library missing a symbol it needs fails here
    // rather than at its first call; its own symbols stay its own.
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) return nullptr;
    return std::unique_ptr<SharedLibrary>(new SharedLibrary(handle));
}

SharedLibrary::SharedLibrary(void* handle) : m_handle(handle) {}

SharedLibrary::~SharedLibrary() { ::dlclose(m_handle); }

void* SharedLibrary::symbol(const char* name) const { return ::dlsym(m_handle, name); }

bool isDeviceName(std::string_view) { return false; }

} // namespace platform

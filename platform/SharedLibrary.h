#pragma once
// Code loaded while the program runs (the compression library), and the file
// names the system keeps for its devices.
#include <memory>
#include <string>
#include <string_view>

namespace platform {

// A library loaded at run time, closed when the object goes (dlopen/dlsym/dlclose;
// LoadLibraryW/GetProcAddress/FreeLibrary on Windows, the name converted from UTF-8).
class SharedLibrary {
public:
    // The library at path, or by a bare name the system's search order; null when it
    // cannot be loaded.
    static std::unique_ptr<SharedLibrary> open(const std::string& path);
    // The exported symbol, or null.
    void* symbol(const char* name) const;
    ~SharedLibrary();
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

private:
    explicit SharedLibrary(void* handle);
    void* m_handle;
};

// On Windows, a file-name component the system takes for a device whatever its
// extension ("CON", "prn.tga", "COM1", "LPT9", "AUX", "NUL", "CONIN$", ...; any letter
// case, trailing dots and spaces ignored); false elsewhere, where these are plain names.
bool isDeviceName(std::string_view component);

} // namespace platform

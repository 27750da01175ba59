#include "../SharedLibrary.h"

#include "../Text.h"
#include "Wide.h"

#include <algorithm>
#include <array>
#include <windows.h>

namespace platform {

std::unique_ptr<SharedLibrary> SharedLibrary::open(const std::string& path)
{
    // LoadLibraryW wants backslashes in a path; a bare name is left to the
    // system's search order.
    std::wstring name = widen(path);
    std::replace(name.begin(), name.end(), L'/', L'\\');
    // A library that fails to load (a missing import, the other bitness)
    // says so by its null alone: no error box waits for a user who may be
    // running a command line.
    DWORD before = 0;
    ::SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &before);
    HMODULE handle = ::LoadLibraryW(name.c_str());
    ::SetThreadErrorMode(before, nullptr);
    if (!handle) return nullptr;
    return std::unique_ptr<SharedLibrary>(new SharedLibrary(handle));
}

SharedLibrary::SharedLibrary(void* handle) : m_handle(handle) {}

SharedLibrary::~SharedLibrary() { ::FreeLibrary(static_cast<HMODULE>(m_handle)); }

void* SharedLibrary::symbol(const char* name) const
{
    return reinterpret_cast<void*>(::GetProcAddress(static_cast<HMODULE>(m_handle), name));
}

bool isDeviceName(std::string_view component)
{
    // The system looks only at what comes before the first dot (or a drive
    // colon, "CON:"), with the spaces before it dropped: "nul .txt" and
    // "con..." are the device too.
    std::string_view base = component.substr(0, component.find_first_of(".:"));
    while (!base.empty() && base.back() == ' ') base.remove_suffix(1);

    static constexpr std::array<std::string_view, 6> fixed = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
    for (std::string_view name : fixed) {
        if (equalIgnoringCase(base, name)) return true;
    }
    // COM and LPT with one digit, or the superscript one, two or three (which
    // the system counts as digits here), in UTF-8.
    if (base.size() < 4 ||
        !(equalIgnoringCase(base.substr(0, 3), "COM") || equalIgnoringCase(base.substr(0, 3), "LPT")))
        return false;
    const std::string_view number = base.substr(3);
    if (number.size() == 1) return number[0] >= '0' && number[0] <= '9';
    return number == "\xC2\xB9" || number == "\xC2\xB2" || number == "\xC2\xB3";
}

} // namespace platform

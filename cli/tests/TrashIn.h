#pragma once
#include <cstdlib>
#include <string>

// While it lives, what a program moves to the trash goes to folder/Trash
// (XDG_DATA_HOME), not to the user's own. Windows' Recycle Bin has no such
// setting: there it does nothing.
class TrashIn {
public:
    explicit TrashIn([[maybe_unused]] const std::string& folder)
    {
#ifndef _WIN32
        ::setenv("XDG_DATA_HOME", folder.c_str(), 1);
#endif
    }
    ~TrashIn()
    {
#ifndef _WIN32
        ::unsetenv("XDG_DATA_HOME");
#endif
    }
    TrashIn(const TrashIn&) = delete;
    TrashIn& operator=(const TrashIn&) = delete;
};

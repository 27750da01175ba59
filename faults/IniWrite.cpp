// faults_ini_write FILE SECTION KEY VALUE [KEY VALUE]...: settings writes in a
// process of its own, one write for each pair in turn, so that a test can fill
// its disk, limit its file size or run two at once. The message goes to stderr
// as the program's error report would show it.
#include "platform/IniFile.h"

#include <exception>
#include <iostream>

int main(int argc, char** argv)
{
    if (argc < 5 || argc % 2 != 1) {
        std::cerr << "usage: faults_ini_write FILE SECTION KEY VALUE [KEY VALUE]...\n";
        return 2;
    }
    try {
        platform::IniFile ini(argv[1]);
        for (int i = 3; i < argc; i += 2) ini.writeString(argv[2], argv[i], argv[i + 1]);
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    return 0;
}

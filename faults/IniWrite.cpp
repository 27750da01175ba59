// faults_ini_write FILE SECTION KEY VALUE: one settings write in a process of
// its own, so that a test can fill its disk or limit its file size. The
// message goes to stderr as the program's error report would show it.
#include "platform/IniFile.h"

#include <exception>
#include <iostream>

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::cerr << "usage: faults_ini_write FILE SECTION KEY VALUE\n";
        return 2;
    }
    try {
        platform::IniFile(argv[1]).writeString(argv[2], argv[3], argv[4]);
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    return 0;
}

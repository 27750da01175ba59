# Cross-compiling for 64-bit Windows with mingw-w64 (the posix thread model:
# the default win32 one has no std::mutex or std::async). What it builds
# runs here under wine64, which CTest puts in front of each test program.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(TROVELIN_MINGW_TRIPLE x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/lib/wine/wine64)

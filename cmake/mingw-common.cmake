# What both mingw-w64 toolchains share. TROVELIN_WINDOWS_DEPS names the
# folder that tools/windows-deps filled for this target (libzip, libdeflate,
# googletest, the header-only CLI11 and nlohmann-json); zlib is Debian's
# mingw package.
set(CMAKE_C_COMPILER ${TROVELIN_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TROVELIN_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${TROVELIN_MINGW_TRIPLE}-windres)
set(CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TROVELIN_WINDOWS_DEPS)
set(CMAKE_FIND_ROOT_PATH /usr/${TROVELIN_MINGW_TRIPLE} ${TROVELIN_WINDOWS_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

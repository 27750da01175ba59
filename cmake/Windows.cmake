# What the Windows build (a mingw-w64 toolchain, cmake/mingw-*.cmake) of the
# Qt-free core, trovelin-cli.exe, ZIPDLL.DLL and their tests needs; the top
# CMakeLists.txt then adds those folders. No window: the Qt one does not
# build here.
if(NOT TROVELIN_WINDOWS_DEPS)
  message(FATAL_ERROR "Windows build: give -DTROVELIN_WINDOWS_DEPS=DIR, the folder tools/windows-deps fills")
endif()
# off_t of 8 bytes, and every program without the compiler's own DLLs.
add_compile_definitions(_FILE_OFFSET_BITS=64 UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX)
add_link_options(-static)

# Each test program runs under wine64 in a wine prefix of this build's own,
# without wine's debugging chatter; the tests are asked for their names when
# CTest runs, so that building needs no wine.
if(CMAKE_CROSSCOMPILING_EMULATOR)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_COMMAND} -E env WINEPREFIX=${CMAKE_BINARY_DIR}/wine WINEDEBUG=-all ${CMAKE_CROSSCOMPILING_EMULATOR})
endif()
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)

include(cmake/Boundaries.cmake)
enable_testing()
find_package(GTest REQUIRED)
include(GoogleTest)
# zlib's static library, as -static means: Debian's mingw package has an
# import library too, which find_package prefers, and a ZIPDLL.DLL linked
# against it would not load without zlib1.dll beside it.
set(ZLIB_USE_STATIC_LIBS ON)
find_package(ZLIB REQUIRED)
find_package(Threads REQUIRED)
find_package(libzip CONFIG REQUIRED)
find_library(TROVELIN_LIBDEFLATE NAMES deflate REQUIRED)
# The targets the Linux build has from pkg-config and Debian's packages.
add_library(PkgConfig::LIBZIP INTERFACE IMPORTED)
target_link_libraries(PkgConfig::LIBZIP INTERFACE libzip::zip)
add_library(PkgConfig::LIBDEFLATE INTERFACE IMPORTED)
target_link_libraries(PkgConfig::LIBDEFLATE INTERFACE ${TROVELIN_LIBDEFLATE})
add_library(CLI11::CLI11 INTERFACE IMPORTED)
target_include_directories(CLI11::CLI11 INTERFACE ${TROVELIN_WINDOWS_DEPS}/include)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE ${TROVELIN_WINDOWS_DEPS}/include)

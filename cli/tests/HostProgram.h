#pragma once
// Python's zipfile and unzip are the independent readers these tests hold an
// archive to. They are programs of the build machine: under wine, where the
// Windows build's tests run, there are none. There a test stops where it
// would need one, saying so; what it checked before still counts.
#include "testkit/Shell.h"

#include <gtest/gtest.h>

#define SKIP_WITHOUT_HOST_PROGRAM(program)                                                                             \
    if (!testkit::haveProgram(program))                                                                                \
    GTEST_SKIP() << (program) << " is not found here (under wine the build machine's programs are out of reach): "     \
                 << "the rest of the test is left out"

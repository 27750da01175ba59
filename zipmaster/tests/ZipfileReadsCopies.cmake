# The Windows build's check of the archives its library wrote: the add tests
# run under the emulator with TROVELIN_ARCHIVE_COPIES naming a fresh folder,
# where they leave a copy of each archive they check, and the host's Python
# then reads every copy back with zipfile (CRC included), as the Linux build
# of those tests does archive by archive. Run as
#   cmake -DEMULATOR=... -DPROGRAM=... -DFILTER=... -DCOPIES=... -DPYTHON=... -DSCRIPT=... -P ZipfileReadsCopies.cmake
file(REMOVE_RECURSE ${COPIES})
file(MAKE_DIRECTORY ${COPIES})
set(ENV{TROVELIN_ARCHIVE_COPIES} ${COPIES})
set(ENV{WINEDEBUG} -all)
string(REPLACE " " ";" emulator "${EMULATOR}")
execute_process(COMMAND ${emulator} ${PROGRAM} --gtest_filter=${FILTER} --gtest_brief=1
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} failed (${rc}):\n${out}")
endif()
file(GLOB archives ${COPIES}/*)
list(LENGTH archives count)
if(count EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} left no archive in ${COPIES}")
endif()
foreach(archive IN LISTS archives)
  execute_process(COMMAND ${PYTHON} ${SCRIPT} ${archive} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "zipfile does not read ${archive} (${rc}):\n${out}")
  endif()
endforeach()
message(STATUS "zipfile read all ${count} archives")

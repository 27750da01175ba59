# The library's interface is its two entry points and nothing else: a symbol
# of libzip or of the C++ runtime exported beside them would be an interface
# nobody meant. Run as cmake -DOBJDUMP=... -DLIBRARY=... -P CheckExports.cmake.
execute_process(COMMAND ${OBJDUMP} -p ${LIBRARY} OUTPUT_VARIABLE dump RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} -p ${LIBRARY} failed (${rc})")
endif()
# The names follow the "[Ordinal/Name Pointer] Table" line, one a line, up
# to the first empty line.
string(REGEX MATCH "\\[Ordinal/Name Pointer\\] Table\n([^\n]+\n)*" table "${dump}")
string(REGEX MATCHALL "\\[ *[0-9]+\\] [^\n]+" names "${table}")
list(TRANSFORM names REPLACE "^\\[ *[0-9]+\\] " "")
list(SORT names)
if(NOT names STREQUAL "GetZipDllVersion;ZipDllExec")
  message(FATAL_ERROR "${LIBRARY} exports \"${names}\", not exactly GetZipDllVersion and ZipDllExec")
endif()
message(STATUS "${LIBRARY} exports ${names}")

# Compares the test functions a Qt Test program lists (-functions) with EXPECTED, the
# comma-separated functions registered as ctest entries from SOURCE; fails on any difference.
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND ${PROGRAM} -functions
  OUTPUT_VARIABLE listed RESULT_VARIABLE result ERROR_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} -functions failed: ${result}")
endif()
string(REGEX REPLACE "\\(\\)\n" ";" listed "${listed}")
list(FILTER listed EXCLUDE REGEX "^$")
string(REPLACE "," ";" expected "${EXPECTED}")
list(SORT listed)
list(SORT expected)
if(NOT listed STREQUAL expected)
  set(missing ${listed})
  list(REMOVE_ITEM missing ${expected})
  set(extra ${expected})
  list(REMOVE_ITEM extra ${listed})
  message(FATAL_ERROR "${SOURCE}: the test functions read from the source differ from the "
    "program's own; not registered: ${missing}; not in the program: ${extra}")
endif()

# Runs `velmoro-bench 4` and compares its node count with the signature the
# README states for depth 4, so that neither can change without the other.
#   cmake -DBENCH=<velmoro-bench> -DREADME=<README.md> -P bench_signature.cmake
file(READ ${README} readme)
if(NOT readme MATCHES "\\(([0-9]+) at depth 4\\)")
  message(FATAL_ERROR "${README} states no depth-4 signature (\"(N at depth 4)\")")
endif()
set(expected ${CMAKE_MATCH_1})

execute_process(COMMAND ${BENCH} 4 OUTPUT_VARIABLE output RESULT_VARIABLE status ERROR_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "velmoro-bench 4 failed (${status}):\n${output}")
endif()
if(NOT output MATCHES "Nodes searched  : ([0-9]+)")
  message(FATAL_ERROR "velmoro-bench 4 printed no node count:\n${output}")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL expected)
  message(FATAL_ERROR "velmoro-bench 4 searched ${CMAKE_MATCH_1} nodes; the README states ${expected}")
endif()

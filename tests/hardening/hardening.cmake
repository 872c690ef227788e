# Additions to the hardening suite (included by tests/CMakeLists.txt): the
# in-process harness of the fuzz targets, and memcheck runs of the engine
# when valgrind is there (not in the sanitizer build, whose binaries
# valgrind cannot run).
if(TARGET hardening_tests)
  target_sources(hardening_tests PRIVATE ${CMAKE_SOURCE_DIR}/fuzz/harness.cpp)
  target_include_directories(hardening_tests PRIVATE ${CMAKE_SOURCE_DIR}/fuzz)
  find_program(VALGRIND_PROGRAM valgrind)
  if(VALGRIND_PROGRAM AND NOT VELMORO_SANITIZE)
    target_compile_definitions(hardening_tests PRIVATE VELMORO_VALGRIND="${VALGRIND_PROGRAM}")
  endif()
endif()

# Shared helpers for test, fuzz and benchmark targets.

set(SV_TEST_BIN_DIR ${CMAKE_BINARY_DIR}/tests)
set(SV_FUZZ_SECONDS 60 CACHE STRING "Seconds each fuzz target runs under ctest")

# sv_add_test(<name> SOURCES <files...> LIBS <targets...> [LABELS <labels...>])
# A GoogleTest executable outside the program folder; GUI tests run offscreen and every test
# gets its own XDG folders so it never touches the user's settings.
function(sv_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE
      SV_SOURCE_DIR="${CMAKE_SOURCE_DIR}" SV_BUILD_DIR="${CMAKE_BINARY_DIR}"
      SV_APP_DIR="${SV_APP_DIR}" SV_FIXTURES_DIR="${CMAKE_SOURCE_DIR}/tests/fixtures")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${SV_TEST_BIN_DIR})
  include(GoogleTest)
  gtest_discover_tests(${name} WORKING_DIRECTORY ${SV_TEST_BIN_DIR} DISCOVERY_TIMEOUT 60)
  # The environment and the labels are lists, and gtest_discover_tests' PROPERTIES splits a
  # list value into separate words on its way to the discovered tests (ENVIRONMENT kept only
  # its first variable and LABELS was lost). A file ctest reads after the discovered tests
  # sets both on every test of the executable, each list whole.
  set(environment "QT_QPA_PLATFORM=offscreen" "SV_TEST_TMP=${CMAKE_BINARY_DIR}/test-tmp")
  set(properties_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_properties.cmake")
  file(WRITE "${properties_file}"
      "if(${name}_TESTS)\n"
      "  set_tests_properties(\${${name}_TESTS} PROPERTIES\n"
      "      ENVIRONMENT [==[${environment}]==] LABELS [==[${ARG_LABELS}]==])\n"
      "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${properties_file}")
endfunction()

# sv_add_fuzzer(<name> SOURCES <files...> LIBS <targets...> [CORPUS <dir>] [ARGS <options...>])
# Only in the clang fuzz build; registers a ctest test that runs the target for
# SV_FUZZ_SECONDS with AddressSanitizer and UndefinedBehaviorSanitizer. ARGS are further
# libFuzzer options (e.g. -max_len).
function(sv_add_fuzzer name)
  if(NOT SV_FUZZ)
    return()
  endif()
  cmake_parse_arguments(ARG "" "CORPUS" "SOURCES;LIBS;ARGS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  set(corpus_dir ${CMAKE_BINARY_DIR}/fuzz/${name}-corpus)
  file(MAKE_DIRECTORY ${corpus_dir})
  set(seed_args)
  if(ARG_CORPUS)
    set(seed_args ${ARG_CORPUS})
  endif()
  add_test(NAME ${name}
      COMMAND ${name} -max_total_time=${SV_FUZZ_SECONDS} -timeout=10 -rss_limit_mb=2048
              -print_final_stats=1 ${ARG_ARGS} ${corpus_dir} ${seed_args})
  set_tests_properties(${name} PROPERTIES LABELS fuzz
      ENVIRONMENT "UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1")
endfunction()

# Libraries built in the fuzz build get the sanitizers and coverage instrumentation too.
function(sv_fuzz_instrument target)
  if(SV_FUZZ)
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link,address,undefined)
  endif()
endfunction()

# Shared build settings and the helpers every layer uses.

# Warnings and sanitizers for one target.
function(merrivan_target_settings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  # GCC 12 reports -Wrestrict on std::string assignments at -O2 where no overlap can occur
  # (a known false positive of that release); it would break -Werror builds of correct code.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
  if(MERRIVAN_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  # The hardening Debian builds with: checked string and memory functions (they need the
  # optimizer, so not in a Debug build), a stack protector, and every symbol bound at start-up
  # into a read-only table. The sanitizer and fuzz builds instrument the code their own way.
  if(NOT MERRIVAN_SANITIZE AND NOT MERRIVAN_BUILD_FUZZ)
    target_compile_options(${target} PRIVATE
      $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2>
      -fstack-protector-strong)
    target_link_options(${target} PRIVATE -Wl,-z,relro -Wl,-z,now)
  endif()
  if(MERRIVAN_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer
                                             -fno-sanitize-recover=undefined)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
  # The fuzz build (scripts/fuzz.sh): libFuzzer's coverage and the sanitizers in every library the
  # fuzz targets link, so the fuzzer sees which branches of the parsers an input reached.
  if(MERRIVAN_BUILD_FUZZ)
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link,address,undefined
                                             -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()

# merrivan_add_library(<name> SOURCES ... [DEPS ...] [PUBLIC_DEPS ...])
# A layer library. Its public headers live in <dir>/include.
function(merrivan_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PUBLIC_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  if(EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/include")
    target_include_directories(${name} PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}/include")
  endif()
  target_include_directories(${name} PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}")
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_DEPS} PRIVATE ${ARG_DEPS})
  merrivan_target_settings(${name})
endfunction()

# merrivan_add_test(<name> SOURCES ... [DEPS ...] [LABELS ...] [PROPERTIES <CTest property> ...])
# One GoogleTest executable, registered with CTest test by test.
function(merrivan_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;LABELS;PROPERTIES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  # Helpers every test tree shares (merrivan/testing/temp_dir.h, ...).
  target_include_directories(${name} PRIVATE "${CMAKE_SOURCE_DIR}/tests/support")
  merrivan_target_settings(${name})
  include(GoogleTest)
  # A program a test starts keeps its check stamps in the build tree, never in the user's cache.
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
               ENVIRONMENT_MODIFICATION "XDG_CACHE_HOME=set:${CMAKE_BINARY_DIR}/test-cache"
               ${ARG_PROPERTIES} LABELS "${ARG_LABELS}")
endfunction()

# merrivan_add_bench(<name> SOURCES ... [DEPS ...] [CI_ARGS ...])
# One Google Benchmark program. CTest runs it too (test bench.<name>, label "bench"): every
# benchmark once (--benchmark_min_time=0; a benchmark's own Iterations or MinTime still holds),
# with CI_ARGS choosing the smallest size (e.g. --sizes=1000), so the checks it makes of its own
# results run with the suite. An errored run ("ERROR OCCURRED", from SkipWithError) fails the
# test. Its generated tables go to a folder of its own in the build tree (MERRIVAN_BENCH_DIR).
function(merrivan_add_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;CI_ARGS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
  merrivan_target_settings(${name})
  add_test(NAME bench.${name} COMMAND ${name} --benchmark_min_time=0 ${ARG_CI_ARGS})
  set_tests_properties(bench.${name} PROPERTIES
    LABELS bench
    TIMEOUT 600
    FAIL_REGULAR_EXPRESSION "ERROR OCCURRED"
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;MERRIVAN_BENCH_DIR=${CMAKE_CURRENT_BINARY_DIR}/${name}-data;XDG_CACHE_HOME=${CMAKE_BINARY_DIR}/test-cache")
endfunction()

# merrivan_dist_file(<source file> [NAME <name in dist>])
# Copies one product file into the distribution directory at build time.
function(merrivan_dist_file source)
  cmake_parse_arguments(ARG "" "NAME" "" ${ARGN})
  if(NOT ARG_NAME)
    get_filename_component(ARG_NAME "${source}" NAME)
  endif()
  get_filename_component(abs "${source}" ABSOLUTE)
  set(out "${MERRIVAN_DIST_DIR}/${ARG_NAME}")
  add_custom_command(OUTPUT "${out}"
    COMMAND ${CMAKE_COMMAND} -E copy_if_different "${abs}" "${out}"
    DEPENDS "${abs}" COMMENT "dist: ${ARG_NAME}")
  string(MAKE_C_IDENTIFIER "dist_${ARG_NAME}" tgt)
  add_custom_target(${tgt} ALL DEPENDS "${out}")
  set_property(GLOBAL APPEND PROPERTY MERRIVAN_DIST_TARGETS ${tgt})
endfunction()

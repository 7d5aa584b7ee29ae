# Compiler policy shared by every target, plus helpers for tests and benchmarks.
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)
find_package(Threads REQUIRED)

add_library(city_policy INTERFACE)
target_compile_options(city_policy INTERFACE -Wall -Wextra -Wpedantic -Werror
  -Wno-missing-field-initializers)
target_include_directories(city_policy INTERFACE ${PROJECT_SOURCE_DIR})
# Every linked library stays a dependency even when no symbol of it is named: component classes register
# themselves when their library loads, and scenes name them only by text.
target_link_options(city_policy INTERFACE "LINKER:--no-as-needed")
# GCC 12 reports false restrict/overflow warnings inside libstdc++'s string code at -O2 and above.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(city_policy INTERFACE -Wno-restrict -Wno-stringop-overflow -Wno-array-bounds)
endif()
if(CITY_SANITIZE)
  target_compile_options(city_policy INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
    -fno-sanitize-recover=undefined)
  target_link_options(city_policy INTERFACE -fsanitize=address,undefined)
endif()

# city_add_test(<name> LABEL <label> SOURCES <files...> LIBS <targets...>)
# One gtest binary registered with CTest, every case its own test, carrying the label.
# The limit leaves room for the tests that load or bake the whole city on a busy machine.
include(GoogleTest)
function(city_add_test name)
  cmake_parse_arguments(T "" "LABEL" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE city_policy ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  gtest_discover_tests(${name} PROPERTIES LABELS ${T_LABEL} TIMEOUT 300
    DISCOVERY_TIMEOUT 60 WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
endfunction()

# city_add_bench(<name> SOURCES <files...> LIBS <targets...>)
# Benchmarks may be declared beside their module; they build only with CITY_BENCH.
function(city_add_bench name)
  if(NOT CITY_BENCH)
    return()
  endif()
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE city_policy ${B_LIBS} benchmark::benchmark)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()

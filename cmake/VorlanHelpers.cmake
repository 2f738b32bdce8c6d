# Shared build rules: one library per subsystem folder, tests, fuzz targets and benchmarks.

# vorlan_library(NAME SOURCES... [QT] LIBS ...)
# A static library of one folder; the repository root is on its include path so that headers
# are included by their folder ("kb/topic_table.h").
function(vorlan_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
endfunction()

# vorlan_test(NAME [QT_APP] SOURCES... LIBS ...)
# A GoogleTest program whose cases CTest discovers; they run with the offscreen platform.
# QT_APP gives the program one QApplication for all its tests (widget tests need it).
function(vorlan_test name)
  cmake_parse_arguments(ARG "QT_APP" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  if(ARG_QT_APP)
    find_package(Qt6 REQUIRED COMPONENTS Widgets)
    target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/qt_app_environment.cpp)
    target_link_libraries(${name} PRIVATE Qt6::Widgets)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
      VORLAN_SOURCE_DIR="${PROJECT_SOURCE_DIR}" VORLAN_BINARY_DIR="${PROJECT_BINARY_DIR}")
  include(GoogleTest)
  gtest_discover_tests(${name}
      DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" LABELS "${ARG_LABELS}")
endfunction()

# vorlan_fuzzer(NAME SOURCES... LIBS ... CORPUS dir)
# A fuzz target defining LLVMFuzzerTestOneInput. With VORLAN_FUZZ it is a libFuzzer program;
# otherwise it is linked with a small driver that replays the seed corpus, and CTest runs that.
function(vorlan_fuzzer name)
  cmake_parse_arguments(ARG "" "CORPUS" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  if(VORLAN_FUZZ)
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  else()
    target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/fuzz/replay_main.cpp)
    if(BUILD_TESTING)
      add_test(NAME ${name}.corpus COMMAND ${name} ${ARG_CORPUS})
    endif()
  endif()
  set_property(GLOBAL APPEND PROPERTY VORLAN_FUZZERS "${name}|${ARG_CORPUS}")
endfunction()

# vorlan_benchmark(NAME SOURCES... LIBS ...)
function(vorlan_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark)
endfunction()

# Shared build settings and helpers for every library of the tree.

set(SITELOFT_WARNINGS
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wcast-align
  -Wunused -Woverloaded-virtual -Wnull-dereference -Wdouble-promotion
  -Wformat=2 -Wimplicit-fallthrough -Wmissing-declarations)

add_library(siteloft_options INTERFACE)
target_compile_options(siteloft_options INTERFACE ${SITELOFT_WARNINGS})
if(SITELOFT_WERROR)
  target_compile_options(siteloft_options INTERFACE -Werror)
endif()
if(SITELOFT_SANITIZE)
  target_compile_options(siteloft_options INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(siteloft_options INTERFACE -fsanitize=address,undefined)
endif()
option(SITELOFT_TSAN "Build with ThreadSanitizer" OFF)
if(SITELOFT_TSAN)
  if(SITELOFT_SANITIZE)
    message(FATAL_ERROR "SITELOFT_TSAN and SITELOFT_SANITIZE cannot be combined")
  endif()
  target_compile_options(siteloft_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(siteloft_options INTERFACE -fsanitize=thread)
endif()

# Tests and quick benchmark runs get a home folder of their own inside the
# build folder, so that a test run writes nothing into the user's (Qt's
# settings, openbox's log, SITLOG.INI by default).
set(SITELOFT_TEST_HOME ${CMAKE_BINARY_DIR}/test-home)
file(MAKE_DIRECTORY ${SITELOFT_TEST_HOME})
set(SITELOFT_TEST_ENV
  "HOME=${SITELOFT_TEST_HOME}"
  "XDG_CONFIG_HOME=${SITELOFT_TEST_HOME}/.config"
  "XDG_CACHE_HOME=${SITELOFT_TEST_HOME}/.cache"
  "XDG_DATA_HOME=${SITELOFT_TEST_HOME}/.local/share")

# siteloft_library(<target> [DEPS <targets>...] [TEST_DEPS ...] [LABELS ...]
#                   [NO_GTEST_MAIN] [X11])
# Builds every .cpp of the current folder but the *_test.cpp files into a
# static library, and the *_test.cpp files into <target>_test.
# NO_GTEST_MAIN: the test binary brings its own main (through TEST_DEPS).
# X11: suites whose name ends in "X11" need an X server; they form a CTest
# entry of their own, labelled x11, run under an X server of its own
# (tools/x11-run).
function(siteloft_library name)
  cmake_parse_arguments(ARG "NO_GTEST_MAIN;X11" "" "DEPS;TEST_DEPS;LABELS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  if(tests)
    list(REMOVE_ITEM sources ${tests})
  endif()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE siteloft_options)
  else()
    # Headers only (so far).
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
  if(tests)
    set(no_main)
    if(ARG_NO_GTEST_MAIN)
      set(no_main NO_GTEST_MAIN)
    endif()
    set(x11)
    if(ARG_X11)
      set(x11 X11)
    endif()
    siteloft_test(${name}_test SOURCES ${tests} DEPS ${name} ${ARG_TEST_DEPS}
                  LABELS ${ARG_LABELS} ${no_main} ${x11})
  endif()
endfunction()

# siteloft_test(<target> SOURCES ... DEPS ... [LABELS unit|qt|x11|slow]
#               [NO_GTEST_MAIN] [X11 [X11_SHARDS <n>]])
# X11_SHARDS: the X11 tests are parted into n CTest entries (GoogleTest's
# sharding), each under its own X server, for suites long enough that one
# entry would hold back the rest of the run.
function(siteloft_test name)
  cmake_parse_arguments(ARG "NO_GTEST_MAIN;X11" "X11_SHARDS" "SOURCES;DEPS;LABELS" ${ARGN})
  if(NOT ARG_LABELS)
    set(ARG_LABELS unit)
  endif()
  set(gtest_main GTest::gtest_main)
  if(ARG_NO_GTEST_MAIN)
    set(gtest_main)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest ${gtest_main}
                        Threads::Threads siteloft_options)
  # Test suites whose name ends in "Slow" (crash runs, several processes)
  # form a CTest entry of their own, labelled slow.
  # Tests find files of the source tree (golden files, screenshot folder)
  # through SITELOFT_SOURCE_DIR rather than __FILE__, which the compiler
  # cache may have made relative.
  set(source_env "SITELOFT_SOURCE_DIR=${PROJECT_SOURCE_DIR}" ${SITELOFT_TEST_ENV})
  add_test(NAME ${name} COMMAND ${name} --gtest_filter=-*Slow.*:*X11.*)
  set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}"
                       WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
                       ENVIRONMENT "${source_env}")
  add_test(NAME ${name}_slow COMMAND ${name} --gtest_filter=*Slow.*)
  set_tests_properties(${name}_slow PROPERTIES LABELS "slow"
                       WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
                       ENVIRONMENT "${source_env}")
  if(ARG_X11)
    # Each X11 entry has an X server of its own, so the entries run side by
    # side like the others.
    if(NOT ARG_X11_SHARDS)
      set(ARG_X11_SHARDS 1)
    endif()
    math(EXPR last_shard "${ARG_X11_SHARDS} - 1")
    foreach(shard RANGE ${last_shard})
      set(entry ${name}_x11)
      set(shard_env)
      if(ARG_X11_SHARDS GREATER 1)
        set(entry ${name}_x11_${shard})
        set(shard_env GTEST_TOTAL_SHARDS=${ARG_X11_SHARDS} GTEST_SHARD_INDEX=${shard})
      endif()
      add_test(NAME ${entry} COMMAND ${PROJECT_SOURCE_DIR}/tools/x11-run
                                     $<TARGET_FILE:${name}> --gtest_filter=*X11.*)
      set_tests_properties(${entry} PROPERTIES LABELS "x11"
                           WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
                           ENVIRONMENT "${source_env};${shard_env}")
    endforeach()
  endif()
endfunction()

# Tests, examples, benchmarks and fuzz targets. Each lives under <kind>/<package>/, links that package, and is built
# only when the package is.

add_custom_target(threaded-tests)

# For a test that needs a real screen: `LAUNCHER xvfb-run -a ENVIRONMENT ${QZ_SCREEN}`. The browser engine's sandbox
# refuses to start as root, which is how containers run the tests.
set(QZ_SCREEN QT_QPA_PLATFORM=xcb QT_QUICK_BACKEND=software DBUS_SESSION_BUS_ADDRESS=disabled:
  QTWEBENGINE_DISABLE_SANDBOX=1 QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu)

# Adds every CMakeLists.txt below <kind>/<package>/, with QZ_PACKAGE set to the package's name.
function(qz_add_package_folders kind)
  file(GLOB_RECURSE lists CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR} ${kind}/qz*/CMakeLists.txt)
  foreach(list IN LISTS lists)
    string(REGEX REPLACE "^${kind}/([^/]+)/.*" "\\1" QZ_PACKAGE ${list})
    if(TARGET ${QZ_PACKAGE})
      cmake_path(GET list PARENT_PATH folder)
      add_subdirectory(${folder})
    endif()
  endforeach()
endfunction()

# qz_program(<name> [SOURCES <file>...] [LINKS <target>...]); the sources default to the folder's .cpp files.
function(qz_program name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LINKS")
  if(NOT arg_SOURCES)
    file(GLOB arg_SOURCES CONFIGURE_DEPENDS *.cpp)
  endif()
  add_executable(${name} ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE ${QZ_PACKAGE} ${arg_LINKS})
endfunction()

# qz_run(<name> COMMAND <word>... [THREADED] [ENVIRONMENT <name=value>...] [EXPECT <regex>])
# A CTest test labelled with the package. THREADED ones also run under ThreadSanitizer.
function(qz_run name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "THREADED" "EXPECT" "COMMAND;ENVIRONMENT")
  set(labels ${QZ_PACKAGE})
  if(arg_THREADED)
    list(APPEND labels threaded)
    list(GET arg_COMMAND 0 program)
    if(TARGET ${program})
      add_dependencies(threaded-tests ${program})
    endif()
  endif()
  if(arg_EXPECT)
    # PASS_REGULAR_EXPRESSION would ignore the exit status, and with it a sanitizer's report.
    list(POP_FRONT arg_COMMAND program)
    if(TARGET ${program})
      set(program $<TARGET_FILE:${program}>)
    endif()
    list(PREPEND arg_COMMAND ${PROJECT_SOURCE_DIR}/cmake/expect-output ${arg_EXPECT} ${program})
  endif()
  add_test(NAME ${name} COMMAND ${arg_COMMAND})
  set_tests_properties(${name} PROPERTIES
    LABELS "${labels}" TIMEOUT 300 ENVIRONMENT "QT_QPA_PLATFORM=offscreen;${arg_ENVIRONMENT}")
endfunction()

# qz_test(<name> [SOURCES ...] [LINKS ...] [THREADED] [ENVIRONMENT ...] [LAUNCHER <word>...])
# The GoogleTest program test-<name>. It finds files beside its sources through the macro QZ_TEST_DIR.
function(qz_test name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "THREADED" "" "SOURCES;LINKS;ENVIRONMENT;LAUNCHER")
  qz_program(test-${name} SOURCES ${arg_SOURCES} LINKS qztesting ${arg_LINKS})
  target_compile_definitions(test-${name} PRIVATE QZ_TEST_DIR="${CMAKE_CURRENT_SOURCE_DIR}")
  # Optimising the tests' own code would double the build time for nothing.
  target_compile_options(test-${name} PRIVATE -O0)
  if(arg_THREADED)
    set(threaded THREADED)
    add_dependencies(threaded-tests test-${name})
  endif()
  qz_run(${name} ${threaded} COMMAND ${arg_LAUNCHER} $<TARGET_FILE:test-${name}> ENVIRONMENT ${arg_ENVIRONMENT})
endfunction()

# qz_example(<name> <file> [EXPECT <regex>] [LINKS ...]): a one-file program that the tests also run.
function(qz_example name file)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "EXPECT" "LINKS")
  qz_program(${name} SOURCES ${file} LINKS ${arg_LINKS})
  qz_run(example-${name} COMMAND ${name} EXPECT "${arg_EXPECT}")
endfunction()

# qz_bench(<name> [SOURCES ...] [LINKS <peer>...]): the program bench-<name>; see bench/Compare.h.
function(qz_bench name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LINKS")
  qz_program(bench-${name} SOURCES ${arg_SOURCES} LINKS qzcompare ${arg_LINKS})
endfunction()

# qz_fuzzer(<name> <file>): the libFuzzer program fuzz-<name>, seeded from fuzz/corpus/<name>/.
function(qz_fuzzer name file)
  qz_program(fuzz-${name} SOURCES ${file})
  target_link_options(fuzz-${name} PRIVATE -fsanitize=fuzzer)
endfunction()

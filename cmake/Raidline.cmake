# Shared build settings and the helpers every folder uses.

# -Wnull-dereference is left out: GCC 12 reports it from inside libstdc++ streams and after
# gtest's ASSERT_NE at -O2, which made it noise rather than a guard.
set(RAIDLINE_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
    -Woverloaded-virtual -Wimplicit-fallthrough)
# Errors in the presets and in CI (RAIDLINE_WERROR=ON there), so no warning lands; a plain
# `cmake` build, as a user or a packager runs it, only shows them, so that a compiler's false
# positive never stops it.
if(RAIDLINE_WERROR)
  list(APPEND RAIDLINE_WARNINGS -Werror)
endif()
# GCC 12 at -O3 reports -Wrestrict from inside libstdc++'s string concatenation about correct
# code (GCC bug 105651, fixed in 13): still shown, never an error, so Release builds with tests.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  list(APPEND RAIDLINE_WARNINGS -Wno-error=restrict)
endif()

# A unity build (CMAKE_UNITY_BUILD, what CI runs) compiles several .cpp files of a target as one;
# GCC then takes the included ones for headers and reports the test fixtures and coroutine frames
# of their anonymous namespaces, which would only be a fault in a real header.
if(CMAKE_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  list(APPEND RAIDLINE_WARNINGS -Wno-subobject-linkage)
endif()

# The assets folder the game reads at run time; baked in as the default, overridable by --assets-dir.
set(RAIDLINE_ASSETS_DIR ${CMAKE_SOURCE_DIR}/assets)

if(RAIDLINE_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# raidline_module(<name> [DIRS <folders relative to the calling one>...] [DEPS <targets>...])
# A static library made of every .cpp in the calling folder (or the given folders) and their
# sub-folders, with src/ as include root and our warnings as errors.
function(raidline_module name)
  cmake_parse_arguments(ARG "" "" "DIRS;DEPS" ${ARGN})
  if(NOT ARG_DIRS)
    set(ARG_DIRS .)
  endif()
  set(sources)
  foreach(dir ${ARG_DIRS})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources})
    set(scope PUBLIC)
  else()
    add_library(${name} INTERFACE)
    set(scope INTERFACE)
  endif()
  target_include_directories(${name} ${scope} ${CMAKE_SOURCE_DIR}/src)
  target_compile_definitions(${name} ${scope} RAIDLINE_ASSETS_DIR="${RAIDLINE_ASSETS_DIR}")
  if(sources)
    target_compile_options(${name} PRIVATE ${RAIDLINE_WARNINGS})
  endif()
  if(ARG_DEPS)
    target_link_libraries(${name} ${scope} ${ARG_DEPS})
  endif()
endfunction()

# raidline_test(<name> [LIBS <targets>...])
# A GoogleTest executable made of every .cpp in the calling folder, registered with CTest.
function(raidline_test name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${sources})
  target_compile_options(${name} PRIVATE ${RAIDLINE_WARNINGS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
endfunction()

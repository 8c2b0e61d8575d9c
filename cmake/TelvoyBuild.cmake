# How the tree is compiled. Every choice here keeps a cold build short on a
# machine with two cores (docs/build.md has the figures).

# lld links several times faster than GNU ld, and every test executable links
# most of the program's static libraries.
option(TELVOY_LLD "Link with lld where it is installed" ON)
if(TELVOY_LLD AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  find_program(TELVOY_LLD_PROGRAM NAMES ld.lld ld.lld-14)
  if(TELVOY_LLD_PROGRAM)
    add_link_options(-fuse-ld=lld)
    set(TELVOY_LINKS_WITH_LLD ON)
  endif()
endif()

# Each function and each constant in a section of its own, so that the link
# of `telvoy` can lay out its image in the order the program needs it
# (src/main/CMakeLists.txt) and drop or fold more of what it does not. Not in
# the sanitizer and debug trees, whose images nobody lays out.
if(TELVOY_LINKS_WITH_LLD AND NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
  add_compile_options(-ffunction-sections -fdata-sections)
endif()

# A coroutine that never suspends keeps clones of its body that are never
# entered, and the optimiser compiles them to no code at all: each leaves an
# unwind entry of length zero at the address of the function after it. The
# unwinder may take that entry for the next function, find no way up from it
# and end the program (std::terminate) instead of reaching the catch of an
# exception thrown through it. A trap instruction where code cannot be reached
# gives each such clone a place of its own (checked on the program by
# tests/integration/program/check_unwind_tables.py). Unoptimised code has no
# empty functions.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang" AND NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
  add_compile_options("SHELL:-mllvm -trap-unreachable")
endif()

# Our libraries compile in batches of sources (one translation unit each), so
# the Qt, JSON and coroutine headers are parsed once per batch, not once per
# file. A file-local helper therefore needs a name of its own in its library.
option(TELVOY_UNITY "Compile the libraries in batches of sources" ON)
set(TELVOY_UNITY_BATCH_SIZE 16 CACHE STRING "Sources per batch of a unity build")

# QML compiled ahead of time to C++ (what the shipped program starts fastest
# with); OFF keeps the QML files as they are, loaded from the resources, which
# the sanitizer build of the view tests needs no faster.
option(TELVOY_QML_CACHEGEN "Compile QML to C++ ahead of time" ON)

# The unit tests (label "sanitize") as part of the build's default target. The
# default preset leaves them out: CI builds and runs them once, in the
# sanitizer preset; the default preset builds the program, the benchmarks and
# the suites that drive the real program and its peers.
option(TELVOY_UNIT_TESTS "Build the unit tests with the default target" ON)

# One precompiled header for the unit tests (tests/support/test_pch.h).
option(TELVOY_TEST_PCH "Precompile the headers every unit test uses" ON)

# One precompiled header for our libraries (src/precompiled.h), made once and
# used by every library that telvoy_library or telvoy_qml_module makes.
option(TELVOY_SRC_PCH "Precompile the headers most of our libraries use" ON)

# telvoy_unity(target...): the target compiles in batches when TELVOY_UNITY is on.
function(telvoy_unity)
  if(TELVOY_UNITY)
    set_target_properties(${ARGN} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${TELVOY_UNITY_BATCH_SIZE})
  endif()
endfunction()

# telvoy_qml_module(target ...): qt_add_qml_module with the tree's choice of
# ahead-of-time compilation; the module's generated C++ (type registrations,
# compiled QML) compiles in batches like our own sources.
#
# A module in a static library has no plugin: its type registration registers
# the module with the engine once it is linked in, and `<target>plugin` (what a
# program that loads the module links) makes the linker take it in. A plugin
# would cost two more translation units per module that parse QtCore and QtQml
# and do nothing else.
function(telvoy_qml_module target)
  cmake_parse_arguments(ARG "" "URI" "" ${ARGN})
  set(cachegen)
  if(NOT TELVOY_QML_CACHEGEN)
    set(cachegen NO_CACHEGEN)
  endif()
  get_target_property(type ${target} TYPE)
  set(plugin)
  if(type STREQUAL "STATIC_LIBRARY")
    set(plugin NO_PLUGIN)
  endif()
  qt_add_qml_module(${target} ${ARGN} ${cachegen} ${plugin})
  if(plugin)
    # void qml_register_types_<URI>(), as the registration defines it.
    string(REPLACE "." "_" id "${ARG_URI}")
    set(register "qml_register_types_${id}")
    string(LENGTH "${register}" length)
    add_library(${target}plugin INTERFACE)
    target_link_libraries(${target}plugin INTERFACE ${target})
    target_link_options(${target}plugin INTERFACE "LINKER:--undefined=_Z${length}${register}v")
  endif()
  telvoy_unity(${target})
  set_property(GLOBAL APPEND PROPERTY TELVOY_PCH_TARGETS ${target})
  if(TARGET ${target}_qmlcache)
    telvoy_unity(${target}_qmlcache)
  endif()
endfunction()

# Small helpers shared by every folder of the tree.

set(TELVOY_SRC_DIR "${PROJECT_SOURCE_DIR}/src")

# Adds every immediate subfolder of the current folder that holds a
# CMakeLists.txt, in name order, so a new module only needs its own folder.
function(telvoy_add_subdirectories)
  cmake_parse_arguments(ARG "" "" "EXCLUDE" ${ARGN})
  file(GLOB children LIST_DIRECTORIES true RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}/*")
  list(SORT children)
  foreach(child IN LISTS children)
    if(child IN_LIST ARG_EXCLUDE)
      continue()
    endif()
    if(IS_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}/${child}" AND EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt")
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# Common warnings for our own targets.
function(telvoy_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
endfunction()

# telvoy_export_headers(name [HEADERS file...]): `name` and its users see the
# headers of `name` only (those among its sources, or the HEADERS of an
# interface library), by the path they are included with ("bloc/core/core_bloc.h"):
# each is linked into an include folder of that library's own. A source that
# includes a header of a library it does not link then fails to compile.
function(telvoy_export_headers name)
  cmake_parse_arguments(ARG "" "" "HEADERS" ${ARGN})
  set(root "${CMAKE_BINARY_DIR}/include/${name}")
  get_target_property(type ${name} TYPE)
  get_target_property(source_dir ${name} SOURCE_DIR)
  if(type STREQUAL "INTERFACE_LIBRARY")
    set(sources ${ARG_HEADERS})
  else()
    get_target_property(sources ${name} SOURCES)
  endif()
  foreach(s IN LISTS sources)
    if(NOT s MATCHES "\\.h$")
      continue()
    endif()
    cmake_path(ABSOLUTE_PATH s BASE_DIRECTORY "${source_dir}" NORMALIZE OUTPUT_VARIABLE path)
    cmake_path(IS_PREFIX TELVOY_SRC_DIR "${path}" NORMALIZE inside)
    if(NOT inside)
      continue()
    endif()
    file(RELATIVE_PATH rel "${TELVOY_SRC_DIR}" "${path}")
    get_filename_component(dir "${root}/${rel}" DIRECTORY)
    file(MAKE_DIRECTORY "${dir}")
    file(CREATE_LINK "${path}" "${root}/${rel}" SYMBOLIC)
  endforeach()
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${name} INTERFACE "${root}")
  else()
    target_include_directories(${name} PUBLIC "${root}")
  endif()
endfunction()

# telvoy_library(name SOURCES ... DEPS ...): one static library per layer or
# platform module; the include root is src/ so headers read "base/app_logs.h".
function(telvoy_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  telvoy_export_headers(${name})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  telvoy_warnings(${name})
  telvoy_unity(${name})
  set_property(GLOBAL APPEND PROPERTY TELVOY_PCH_TARGETS ${name})
endfunction()

# telvoy_sanitized(test TARGETS target... [FULL_STACKS] [IN_ALL]): a unit
# test, run under the sanitizer preset: it carries the label "sanitize", and
# its targets join `sanitize_tests`, what scripts/test.sh builds in that
# preset. Without TELVOY_UNIT_TESTS (the default preset) its targets are left
# out of the default target, unless IN_ALL says that the program or a suite
# of that preset needs them too. FULL_STACKS: the test keeps caches of Qt
# Quick or GLib until exit, which the LeakSanitizer suppressions
# (cmake/sanitizers/lsan.supp) recognise by frames of those libraries; the
# libraries keep no frame pointers, so the test's allocations are unwound
# slowly to show them.
function(telvoy_sanitized test)
  cmake_parse_arguments(ARG "FULL_STACKS;IN_ALL" "" "TARGETS" ${ARGN})
  set_property(TEST ${test} APPEND PROPERTY LABELS sanitize)
  if(NOT TELVOY_UNIT_TESTS AND NOT ARG_IN_ALL)
    set_target_properties(${ARG_TARGETS} PROPERTIES EXCLUDE_FROM_ALL ON)
  endif()
  if(ARG_FULL_STACKS)
    set_property(TEST ${test} APPEND PROPERTY
      ENVIRONMENT_MODIFICATION "ASAN_OPTIONS=string_append::fast_unwind_on_malloc=0")
  endif()
  set_property(GLOBAL APPEND PROPERTY TELVOY_SANITIZE_TARGETS ${ARG_TARGETS})
endfunction()

# telvoy_test(name SOURCES ... DEPS ... [LABELS ...] [FULL_STACKS] [IN_ALL]
#             [NOT_SANITIZED reason]): one GoogleTest executable, registered
# with CTest, run offscreen; a unit test, so also under the sanitizer preset
# (FULL_STACKS, IN_ALL: see telvoy_sanitized; IN_ALL for an executable that a
# suite of the default preset runs too) unless NOT_SANITIZED says why not yet.
function(telvoy_test name)
  cmake_parse_arguments(ARG "FULL_STACKS;IN_ALL" "TIMEOUT;NOT_SANITIZED" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} telvoy_test_support GTest::gtest GTest::gmock)
  telvoy_warnings(${name})
  telvoy_unity(${name})
  # Most tests declare no class of their own for moc: they go without the
  # moc step and its (empty) translation unit.
  set(needs_moc OFF)
  foreach(source IN LISTS ARG_SOURCES)
    get_filename_component(path "${source}" ABSOLUTE)
    if(EXISTS "${path}")
      file(STRINGS "${path}" declared REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE")
      if(declared)
        set(needs_moc ON)
      endif()
    endif()
  endforeach()
  if(NOT needs_moc)
    set_target_properties(${name} PROPERTIES AUTOMOC OFF)
  endif()
  if(TELVOY_TEST_PCH)
    target_precompile_headers(${name} REUSE_FROM telvoy_test_support)
  endif()
  add_test(NAME ${name} COMMAND ${name})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TELVOY_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
    TIMEOUT ${ARG_TIMEOUT}
    LABELS "${ARG_LABELS}")
  set(flags)
  if(ARG_FULL_STACKS)
    list(APPEND flags FULL_STACKS)
  endif()
  if(ARG_IN_ALL)
    list(APPEND flags IN_ALL)
  endif()
  if(NOT ARG_NOT_SANITIZED)
    telvoy_sanitized(${name} TARGETS ${name} ${flags})
  endif()
endfunction()

# telvoy_view_test(name URI uri SOURCES ... LIBS ... [INCLUDES dir...]
#                  [DEFINITIONS def...] [MAIN source] [WRAPPERS command...]
#                  [ENVIRONMENT var=value...] [LABELS ...] [TIMEOUT s]
#                  [OPTIMISED]):
# one Qt Quick Test executable of views over real controllers, registered
# with CTest and run under the sanitizer preset (see telvoy_sanitized, with
# FULL_STACKS): built once, there. OPTIMISED keeps it in the default preset
# instead, for a test whose unoptimised run under the sanitizer outlasts its
# time on two cores (a web engine, hundreds of chat rows). SOURCES are its test-only QML
# types (the fixture that sets the scene), in the QML module `uri`
# ("Telvoy.<Feature>.Testing"); LIBS what they and the views need (the Qt
# Quick modules come with it). It runs the tst_*.qml files of the current
# folder offscreen in the Material style; WRAPPERS (scripts that run the
# executable, such as tests/support/with_xvfb.sh) give it a window system
# instead. MAIN replaces tests/support/quick_test_main.cpp; SHOTS_DIR (where
# pictures go) and QUICK_TEST_NAME are defined for it. LABELS default to
# "bloc;ui", TIMEOUT to 300 s (as a unit test's: unoptimised and under the
# sanitizer, on two cores beside other tests).
function(telvoy_view_test name)
  cmake_parse_arguments(ARG "OPTIMISED" "URI;MAIN;TIMEOUT"
    "SOURCES;LIBS;INCLUDES;DEFINITIONS;WRAPPERS;ENVIRONMENT;LABELS" ${ARGN})
  find_package(Qt6 REQUIRED COMPONENTS QuickTest Svg DBus Network)
  if(NOT ARG_MAIN)
    set(ARG_MAIN "${PROJECT_SOURCE_DIR}/tests/support/quick_test_main.cpp")
  endif()
  qt_add_executable(${name} "${ARG_MAIN}")
  string(REPLACE "." "/" module_dir "${ARG_URI}")
  telvoy_qml_module(${name}
    URI ${ARG_URI}
    VERSION 1.0
    RESOURCE_PREFIX /qt/qml
    OUTPUT_DIRECTORY "${TELVOY_QML_OUTPUT_DIR}/${module_dir}"
    SOURCES ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}" ${ARG_INCLUDES})
  target_compile_definitions(${name} PRIVATE SHOTS_DIR="${CMAKE_BINARY_DIR}/screenshots"
    QUICK_TEST_NAME=${name} ${ARG_DEFINITIONS})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} Qt6::QuickTest Qt6::Qml Qt6::Quick Qt6::QuickControls2)
  telvoy_warnings(${name})
  add_test(NAME ${name} COMMAND ${ARG_WRAPPERS} $<TARGET_FILE:${name}> -input "${CMAKE_CURRENT_SOURCE_DIR}")
  set(environment QT_QUICK_CONTROLS_STYLE=Material ${ARG_ENVIRONMENT})
  if(NOT ARG_WRAPPERS)
    list(PREPEND environment QT_QPA_PLATFORM=offscreen)
  endif()
  if(NOT ARG_LABELS)
    set(ARG_LABELS bloc ui)
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment}" TIMEOUT ${ARG_TIMEOUT} LABELS "${ARG_LABELS}")
  if(NOT ARG_OPTIMISED)
    telvoy_sanitized(${name} TARGETS ${name} FULL_STACKS)
  endif()
endfunction()

# telvoy_optimised(target...): a target under tests/ that a bench runs (or that
# serves one) compiles with the build's optimisation after all, not the
# folder's -O0.
function(telvoy_optimised)
  foreach(target IN LISTS ARGN)
    get_target_property(options ${target} COMPILE_OPTIONS)
    if(options)
      list(REMOVE_ITEM options -O0)
      set_target_properties(${target} PROPERTIES COMPILE_OPTIONS "${options}")
    endif()
  endforeach()
endfunction()

# telvoy_bench(name SOURCES ... DEPS ...): one Google Benchmark executable.
function(telvoy_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
  telvoy_warnings(${name})
endfunction()

# telvoy_layer(name DEPS ... [PRIVATE_DEPS ...] [EXCLUDE_DIRS ...]): the one
# library of a layer folder, made of every .cpp/.h below it (so modules of the
# layer need no CMake edits). DEPS are what its headers expose to users,
# PRIVATE_DEPS what only its sources use. A layer with no sources yet is an
# empty interface library.
function(telvoy_layer name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS;EXCLUDE_DIRS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
  foreach(dir IN LISTS ARG_EXCLUDE_DIRS)
    list(FILTER sources EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${dir}/")
  endforeach()
  set(has_cpp FALSE)
  foreach(s IN LISTS sources)
    if(s MATCHES "\\.cpp$")
      set(has_cpp TRUE)
    endif()
  endforeach()
  if(has_cpp)
    telvoy_library(${name} SOURCES ${sources} DEPS ${ARG_DEPS} PRIVATE_DEPS ${ARG_PRIVATE_DEPS})
  else()
    add_library(${name} INTERFACE)
    telvoy_export_headers(${name} HEADERS ${sources})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# telvoy_lazy_link(target LIBS name...): `target` gets stubs for every
# function of the named shared libraries (as for find_library: "gstreamer-1.0")
# and loads each library on the first call of one of its functions, so
# starting the program does not load them. Link the target with
# -Wl,--as-needed so the libraries drop out of its dependencies.
function(telvoy_lazy_link target)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  set(paths)
  foreach(lib IN LISTS ARG_LIBS)
    find_library(TELVOY_LAZY_${lib} NAMES ${lib} REQUIRED)
    list(APPEND paths "${TELVOY_LAZY_${lib}}")
  endforeach()
  set(dir "${PROJECT_SOURCE_DIR}/cmake/lazy")
  set(out "${CMAKE_CURRENT_BINARY_DIR}/${target}_lazy_stubs.cpp")
  add_custom_command(OUTPUT "${out}"
    COMMAND Python3::Interpreter "${dir}/make_lazy_stubs.py" "${out}" ${paths}
    DEPENDS "${dir}/make_lazy_stubs.py" ${paths}
    COMMENT "Lazy-binding stubs of ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE "${out}" "${dir}/lazy_runtime.cpp")
  # The stubs declare the libraries' symbols with types of their own: never
  # in a batch with sources that include the libraries' headers.
  set_source_files_properties("${out}" "${dir}/lazy_runtime.cpp" PROPERTIES SKIP_AUTOMOC ON SKIP_AUTOUIC ON
    SKIP_UNITY_BUILD_INCLUSION ON)
  target_include_directories(${target} PRIVATE "${dir}")
  target_link_options(${target} PRIVATE -Wl,--as-needed)
  # UBSan's dynamic-type check names the type information of every class whose
  # members the target calls, so a sanitizer build would need a C++ library
  # (libphonenumber) at start; the target's own code goes without that check.
  if(CMAKE_CXX_FLAGS MATCHES "-fsanitize=[^ ]*undefined")
    target_compile_options(${target} PRIVATE -fno-sanitize=vptr)
  endif()
endfunction()

# The QML modules' type information for the tooling (qmllint, qmlls), in
# one import folder of the build.
set(TELVOY_QML_OUTPUT_DIR "${CMAKE_BINARY_DIR}/qml")

# telvoy_feature(name URI Telvoy.<Feature> DEPS ... [PRIVATE_DEPS ...]): the library of a feature
# folder under src/bloc as one QML module: every .cpp/.h below it (the
# controller types marked QML_ELEMENT become QML types) and its views/*.qml
# and components/*.qml, served as qrc:/qt/qml/Telvoy/<Feature>/<File>.qml. A program
# that shows the views links the module's plugin, `<name>plugin`, which brings
# the type registration with it; src/main links every feature's plugin (the
# global property TELVOY_QML_FEATURE_LIBS lists them).
function(telvoy_feature name)
  cmake_parse_arguments(ARG "" "URI" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
  file(GLOB qml_files RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}" CONFIGURE_DEPENDS
    "${CMAKE_CURRENT_SOURCE_DIR}/views/*.qml" "${CMAKE_CURRENT_SOURCE_DIR}/components/*.qml")
  set(qml_args)
  if(qml_files)
    set(qml_args QML_FILES ${qml_files})
  endif()
  # Served from the module's own folder, so that each view sees the module's
  # types (its implicit import) and its sibling views.
  foreach(f IN LISTS qml_files)
    get_filename_component(base "${f}" NAME)
    set_source_files_properties("${f}" PROPERTIES QT_RESOURCE_ALIAS "${base}")
  endforeach()
  string(REPLACE "." "/" uri_path "${ARG_URI}")
  qt_add_library(${name} STATIC)
  telvoy_qml_module(${name}
    URI ${ARG_URI}
    VERSION 1.0
    RESOURCE_PREFIX /qt/qml
    OUTPUT_DIRECTORY "${TELVOY_QML_OUTPUT_DIR}/${uri_path}"
    SOURCES ${sources}
    ${qml_args})
  telvoy_export_headers(${name})
  # The generated type registration includes the headers by their base names.
  target_include_directories(${name} PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}")
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} Qt6::Qml PRIVATE ${ARG_PRIVATE_DEPS})
  telvoy_warnings(${name})
  set_property(GLOBAL APPEND PROPERTY TELVOY_QML_FEATURE_LIBS "${name}")
endfunction()

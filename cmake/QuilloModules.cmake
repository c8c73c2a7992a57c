# Build speed. A cold build (CI on a small machine, a fresh clone) spends much
# of its time parsing the same headers and generating the same inline code
# again in every file. QUILLO_UNITY compiles the files of each engine and Qt
# library in batches (one compile step for several .cpp files); the test
# programs are batched by the groups of tests/UnityGroups.cmake. Off by default, so that a change to one file recompiles only that
# file; scripts/test and scripts/fuzz turn it on. A file whose file-local names
# clash with another file's is left out of the batches (quillo_unity_skip).
# The test programs and the benchmarks also read the library headers nearly
# all their files include from precompiled headers (below).
option(QUILLO_UNITY "Compile the files of each target in batches (unity build)" OFF)
set(QUILLO_UNITY_BATCH_SIZE 12 CACHE STRING "Files per unity batch")

function(quillo_unity target)
  if(QUILLO_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE BATCH
                          UNITY_BUILD_BATCH_SIZE ${QUILLO_UNITY_BATCH_SIZE})
  endif()
endfunction()

# A target of the program's own code: in the test build with the write check,
# its functions go to the program's section (cmake/QuilloProgramText.h).
function(quillo_program_code target)
  if(QUILLO_WRITE_CHECK)
    target_compile_options(${target} PRIVATE -include ${PROJECT_SOURCE_DIR}/cmake/QuilloProgramText.h)
  endif()
endfunction()

# A program that runs in the tests (a test program, the program, a helper the
# tests start): in the test build with the write check, it holds the check of
# every write of the system (tests/common/WriteCheck.cpp).
function(quillo_write_checked target)
  if(QUILLO_WRITE_CHECK)
    target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests/common/WriteCheck.cpp)
    set_source_files_properties(${PROJECT_SOURCE_DIR}/tests/common/WriteCheck.cpp TARGET_DIRECTORY ${target}
                                PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON SKIP_PRECOMPILE_HEADERS ON)
    target_link_libraries(${target} PRIVATE ${CMAKE_DL_LIBS})
  endif()
endfunction()

# Leaves files (paths relative to the calling folder) out of the unity batches.
function(quillo_unity_skip)
  set_source_files_properties(${ARGN} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

# One static library per engine module. The sources are every .cpp of the
# module's folder and of its sub-folders, one per file kind (not its ui/
# subfolder, which is the module's Qt half and builds with
# quillo_add_ui_module). A module links the modules below it that
# it uses (DEPENDS, by module name) and its third-party libraries (LIBS); it
# never links Qt.
# quillo_add_module(name [DEPENDS modules...] [LIBS libs...])
function(quillo_add_module name)
  cmake_parse_arguments(M "" "" "DEPENDS;LIBS" ${ARGN})
  file(GLOB _srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp"
       "${CMAKE_CURRENT_SOURCE_DIR}/*/*.cpp")
  list(FILTER _srcs EXCLUDE REGEX "/ui/[^/]*\\.cpp$")
  if(NOT _srcs)
    return()
  endif()
  add_library(quillo_${name} STATIC ${_srcs})
  quillo_unity(quillo_${name})
  quillo_program_code(quillo_${name})
  target_include_directories(quillo_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  list(TRANSFORM M_DEPENDS PREPEND quillo_)
  target_link_libraries(quillo_${name} PUBLIC ${M_DEPENDS} ${M_LIBS})
  target_compile_definitions(quillo_${name} PRIVATE QUILLO_RESOURCE_DIR="${QUILLO_RESOURCE_DIR}")
  set_property(GLOBAL APPEND PROPERTY QUILLO_ENGINE_MODULES quillo_${name})
endfunction()

# The user-interface library of a module: every .cpp of src/<module>/ui, as
# quillo_<module>_ui. It links the module's engine half, the window layer,
# the ui libraries it names (UI_DEPENDS, by module name) and Qt Widgets
# (privately: no header outside owl's private ones shows Qt).
# quillo_add_ui_module(module [UI_DEPENDS modules...] [QT_COMPONENTS components...])
function(quillo_add_ui_module module)
  cmake_parse_arguments(U "" "" "UI_DEPENDS;QT_COMPONENTS" ${ARGN})
  file(GLOB _srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  if(NOT _srcs)
    return()
  endif()
  set(_target quillo_${module}_ui)
  add_library(${_target} STATIC ${_srcs})
  quillo_unity(${_target})
  quillo_program_code(${_target})
  target_include_directories(${_target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  list(TRANSFORM U_UI_DEPENDS REPLACE "^(.+)$" "quillo_\\1_ui")
  set(_qt Qt6::Widgets)
  foreach(_c IN LISTS U_QT_COMPONENTS)
    list(APPEND _qt Qt6::${_c})
  endforeach()
  list(REMOVE_DUPLICATES _qt)
  target_link_libraries(${_target} PUBLIC ${U_UI_DEPENDS} quillo_owl quillo_engine PRIVATE ${_qt})
endfunction()

# How ctest runs the test programs. 0: one ctest test per test case (found by
# listing each program's tests after it is linked), so that `ctest -R Name`
# runs one case. N > 0: each program runs as N ctest tests, each one shard of
# its cases; the start-up of a sanitizer and Qt program (0.5-1.5 s) is then
# paid N times per program instead of once per case, which on a two-core CI
# machine is most of the test time. scripts/test uses shards.
set(QUILLO_TEST_SHARDS 0 CACHE STRING "Processes per test program (0: one per test case)")
# Test programs (module names) that this build folder defines but neither
# builds with quillo_tests nor runs: scripts/test runs them from its
# address-sanitizer folder only, so the undefined-behaviour folder need not
# compile them.
set(QUILLO_TESTS_RUN_ELSEWHERE "" CACHE STRING "Test programs built and run from another build folder")

# quillo_tests builds every test program and nothing else (not the program,
# not the benchmarks): what ctest runs.
function(quillo_add_to_tests target)
  if(NOT TARGET quillo_tests)
    add_custom_target(quillo_tests)
  endif()
  add_dependencies(quillo_tests ${target})
endfunction()

# Puts test files of the program in folder tests/<folder> into one unity
# batch (called by tests/UnityGroups.cmake while that program is defined).
function(quillo_test_unity_group folder group)
  if(folder STREQUAL QUILLO_UNITY_TEST_FOLDER)
    set_source_files_properties(${ARGN} PROPERTIES UNITY_GROUP ${folder}_${group})
  endif()
endfunction()

# The headers nearly every test file or benchmark reads (the standard
# library, GoogleTest or Google Benchmark and, for the window tests, Qt
# Widgets) are parsed once into a precompiled header that many programs read,
# rather than once per file: most of a test file's compile was parsing them,
# and making the header is itself the cost of several files' compiles. The
# program's own sources are not compiled this way: each must include what it
# uses (scripts/check-headers).
set(QUILLO_STD_PRECOMPILED <string> <vector> <memory> <map> <functional> <algorithm> <filesystem> <fstream>
    <sstream>)

# The target reads the precompiled header of the set named `set`: the first
# target given for a set makes it from the headers given (its compile options
# are the header's), every later one reuses that file. clang reads a
# precompiled header only where it was made with the same options: a macro
# with another value, or position-independent code where the header has none,
# is refused. A target may define macros of its own besides, which clang
# takes as given after the header; they must be macros that no precompiled
# header reads (the project's own QUILLO_ ones, Qt's module names such as
# QT_TESTLIB_LIB), and the target that makes the header must have none of
# them, or they would reach every target of the set.
# quillo_shared_precompiled_headers(target set headers...)
function(quillo_shared_precompiled_headers target set)
  get_property(_maker GLOBAL PROPERTY QUILLO_PRECOMPILED_${set})
  if(_maker)
    target_precompile_headers(${target} REUSE_FROM ${_maker})
  else()
    set_property(GLOBAL PROPERTY QUILLO_PRECOMPILED_${set} ${target})
    target_precompile_headers(${target} PRIVATE ${ARGN})
  endif()
  quillo_cacheable_precompiled_headers(${target})
endfunction()

# What every test program of a kind is compiled with (besides the options of
# the build): the libraries whose headers it reads and the folders of the
# tests' data and of the program's resources.
function(quillo_test_compile_settings target qt)
  if(qt)
    target_link_libraries(${target} PRIVATE quillo_owl quillo_engine Qt6::Widgets GTest::gtest GTest::gmock)
  else()
    target_link_libraries(${target} PRIVATE quillo_engine GTest::gtest GTest::gmock)
  endif()
  target_compile_definitions(${target} PRIVATE
    QUILLO_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data"
    QUILLO_RESOURCE_DIR="${QUILLO_RESOURCE_DIR}")
endfunction()

# The folder of the shared books shaped like users' books, beside the
# checkout or beside the folder of worktrees, as QUILLO_SHARED_BOOKS of a
# test program (tests/common/SharedBooks.h reads it; the environment's
# QUILLO_SHARED_BOOKS overrides it when the tests run). A clone has no such
# folder: books of the same names and shapes made by the sample-book maker
# (quillo_sample_books --shaped) in the build folder, QUILLO_MADE_BOOKS, take
# their place where a test must have one (ShapedBook).
function(quillo_test_shared_books target)
  set(books "${PROJECT_SOURCE_DIR}/../shared/books")
  if(NOT EXISTS "${books}" AND EXISTS "${PROJECT_SOURCE_DIR}/../../shared/books")
    set(books "${PROJECT_SOURCE_DIR}/../../shared/books")
  endif()
  set(made "${PROJECT_BINARY_DIR}/tests/made-books")
  if(NOT TARGET quillo_made_books)
    set(files "")
    foreach(name chart-250-accounts-3-years chart-1200-accounts other-writer-no-kept-figures)
      list(APPEND files "${made}/${name}.ac2")
    endforeach()
    # Run as a build step, where the tests' sanitizer options are not set:
    # a leak report at its exit would fail the build, not a test.
    add_custom_command(OUTPUT ${files}
      COMMAND ${CMAKE_COMMAND} -E make_directory "${made}"
      COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 $<TARGET_FILE:quillo_sample_books> --shaped "${made}"
      DEPENDS quillo_sample_books
      COMMENT "Making the books shaped like users' books")
    add_custom_target(quillo_made_books DEPENDS ${files})
  endif()
  add_dependencies(${target} quillo_made_books)
  target_compile_definitions(${target} PRIVATE QUILLO_SHARED_BOOKS="${books}" QUILLO_MADE_BOOKS="${made}")
endfunction()

# The test programs share two precompiled headers: the engine tests' (the
# standard library, GoogleTest) and the window tests' (Qt Widgets as well).
# Each is made by a small library compiled with only what every test program
# of its kind is compiled with (quillo_test_compile_settings), so that the
# macros a program defines for itself (the paths test_app runs, Qt Test's
# and Qt Print Support's names) stay its own. The window tests' one is their
# main() (tests/common/QtTestMain.cpp), compiled once for all of them; the
# engine tests' one compiles an empty file.
function(quillo_test_precompiled_headers target qt)
  if(qt)
    set(_set test_qt)
    set(_maker quillo_qt_test_main)
  else()
    set(_set test_engine)
    set(_maker quillo_test_precompiled)
  endif()
  if(NOT TARGET ${_maker})
    if(qt)
      add_library(${_maker} OBJECT ${PROJECT_SOURCE_DIR}/tests/common/QtTestMain.cpp)
      set(_headers ${QUILLO_STD_PRECOMPILED} <gtest/gtest.h> <gmock/gmock.h> <QtWidgets>)
    else()
      file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/tests/quillo_test_precompiled.cpp
           CONTENT "// Makes the engine tests' precompiled header (cmake/QuilloModules.cmake).\n")
      add_library(${_maker} OBJECT ${PROJECT_BINARY_DIR}/tests/quillo_test_precompiled.cpp)
      set(_headers ${QUILLO_STD_PRECOMPILED} <gtest/gtest.h> <gmock/gmock.h>)
    endif()
    quillo_test_compile_settings(${_maker} ${qt})
    quillo_shared_precompiled_headers(${_maker} ${_set} ${_headers})
  endif()
  quillo_shared_precompiled_headers(${target} ${_set})
endfunction()

# The compiler cache keeps the compiles that read a precompiled header only
# when the header records no time of its own (and the cache is told so:
# CCACHE_SLOPPINESS, set with the cache launcher).
function(quillo_cacheable_precompiled_headers target)
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_compile_options(${target} PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
  endif()
endfunction()

# One GoogleTest executable per module: every .cpp of the test folder and of
# its sub-folders (which mirror the module's sub-folders); the test folder is
# on the include path, so a sub-folder's tests reach the module's helpers.
# With QT the tests run in one offscreen Qt application made by
# tests/common/QtTestMain.cpp and may use Qt Widgets and the window layer.
# quillo_add_test(name [QT] [LIBS libs...])
function(quillo_add_test name)
  cmake_parse_arguments(T "QT" "" "LIBS" ${ARGN})
  file(GLOB _srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp"
       "${CMAKE_CURRENT_SOURCE_DIR}/*/*.cpp")
  if(NOT _srcs)
    return()
  endif()
  add_executable(test_${name} ${_srcs})
  target_link_libraries(test_${name} PRIVATE ${T_LIBS})
  quillo_test_compile_settings(test_${name} "${T_QT}")
  quillo_test_precompiled_headers(test_${name} "${T_QT}")
  if(T_QT)
    target_link_libraries(test_${name} PRIVATE quillo_qt_test_main)
  elseif(NOT T_LIBS MATCHES "gtest_main|own_main")
    target_link_libraries(test_${name} PRIVATE GTest::gtest_main)
  endif()
  target_include_directories(test_${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  quillo_write_checked(test_${name})
  # Unity batches of test files come from tests/UnityGroups.cmake (written by
  # scripts/unity-groups so that no two files of a batch share a file-local
  # name); a file it does not list compiles on its own.
  if(QUILLO_UNITY)
    set_target_properties(test_${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
    get_filename_component(QUILLO_UNITY_TEST_FOLDER ${CMAKE_CURRENT_SOURCE_DIR} NAME)
    include(${PROJECT_SOURCE_DIR}/tests/UnityGroups.cmake)
  endif()
  if(name IN_LIST QUILLO_TESTS_RUN_ELSEWHERE)
    set_target_properties(test_${name} PROPERTIES EXCLUDE_FROM_ALL ON)
    return()
  endif()
  quillo_add_to_tests(test_${name})
  set(_env "QT_QPA_PLATFORM=offscreen;QUILLO_RESOURCE_DIR=${QUILLO_RESOURCE_DIR}")
  if(QUILLO_TEST_SHARDS GREATER 0)
    # A few processes per program, each running every Nth test (GoogleTest's
    # own sharding): the program's start-up (sanitizers, Qt) is paid a few
    # times instead of once per test case.
    math(EXPR _last "${QUILLO_TEST_SHARDS} - 1")
    foreach(_i RANGE ${_last})
      add_test(NAME test_${name}_shard${_i} COMMAND test_${name})
      set_tests_properties(test_${name}_shard${_i} PROPERTIES ENVIRONMENT
        "${_env};GTEST_TOTAL_SHARDS=${QUILLO_TEST_SHARDS};GTEST_SHARD_INDEX=${_i}")
    endforeach()
  else()
    gtest_discover_tests(test_${name} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "${_env}")
  endif()
endfunction()

# Checks that every nested event loop of the program goes through the one
# door that counts it.
#
#   cmake -DSOURCE_DIR=<src> -P CheckNestedLoops.cmake
#
# While a nested loop runs (a modal dialog, a message box, a pop-up menu, the
# preview, a wait box), the code that opened it is on the stack and holds a
# book, its window and its view; nothing made before the loop may be freed
# (platform/owl/NestedLoop.h). The rule only holds when the loop is counted:
# each line of a .cpp or .h file under src/ that turns an event loop
# (exec() of a dialog, box, menu, drag or QEventLoop, processEvents) must
# enter it through InNestedLoop on that line. The program's top-level loop is
# the one exception, marked "the top-level loop" on its line. Any other such
# line fails the check with its file and line.

cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "Give SOURCE_DIR")
endif()
get_filename_component(SOURCE_DIR "${SOURCE_DIR}" ABSOLUTE)

file(GLOB_RECURSE _files RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.cpp" "${SOURCE_DIR}/*.h")
list(SORT _files)
set(_loop_regex "(\\.|->|::)exec\\(|processEvents\\(|sendPostedEvents\\(")
set(_failures "")
foreach(_file IN LISTS _files)
  file(STRINGS "${SOURCE_DIR}/${_file}" _lines)
  set(_number 0)
  foreach(_line IN LISTS _lines)
    math(EXPR _number "${_number} + 1")
    if(NOT _line MATCHES "${_loop_regex}")
      continue()
    endif()
    string(STRIP "${_line}" _stripped)
    if(_stripped MATCHES "^//")
      continue()
    endif()
    if(_line MATCHES "InNestedLoop\\(" OR _line MATCHES "the top-level loop")
      continue()
    endif()
    string(APPEND _failures "${_file}:${_number}: a nested loop outside InNestedLoop: ${_stripped}\n")
  endforeach()
endforeach()
if(_failures)
  message("${_failures}")
  message(FATAL_ERROR "check-nested-loops: every nested loop is entered through OWL::InNestedLoop")
endif()
message(STATUS "check-nested-loops: every nested loop is counted")

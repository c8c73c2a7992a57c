# Checks that command text is read by its one reader (src/shell/CommandText.*).
#
#   cmake -DSOURCE_DIR=<src> -P CheckCommandText.cmake
#
# The command line's "-key=value" arguments, the command strings of other
# programs and their short items ("GETCELL;file;..."), and the name of a
# file the desktop opens are read by the functions of shell/CommandText.h,
# under its one quoting rule. A file that handles command text (it includes
# importexport/CmdExecute.h, importexport/CmdSocketService.h,
# platform/sys/CommandSocket.h or shell/CommandText.h, or lies in app/) must
# not take such text apart itself: no character literal '=', ';', '"', '\\',
# '-', '[' or ']' and no string "=" or ";" (what splitting options, items or quotes
# needs), and the options of a command are set in importexport/CmdExecute.cpp
# only (namedValues.SetValue). A line that handles other text ends with the
# comment "// not command text" saying so. Any other line fails the check
# with the file, the line and what it holds.

cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "Give SOURCE_DIR")
endif()
get_filename_component(SOURCE_DIR "${SOURCE_DIR}" ABSOLUTE)

file(GLOB_RECURSE _files RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.cpp" "${SOURCE_DIR}/*.h")
list(SORT _files)
set(_headers "importexport/CmdExecute.h|importexport/CmdSocketService.h|platform/sys/CommandSocket.h|shell/CommandText.h")
set(_problems "")
foreach(_file IN LISTS _files)
  if(_file MATCHES "^shell/CommandText\\.(h|cpp)$")
    continue()
  endif()
  file(READ "${SOURCE_DIR}/${_file}" _text)
  if(NOT _file MATCHES "^app/" AND NOT _text MATCHES "#include \"(${_headers})\"")
    continue()
  endif()
  # The lines as a list: ";" and the brackets (which would split or join
  # the list's items) stand as <semi>, <open> and <close>.
  string(REPLACE ";" "<semi>" _text "${_text}")
  string(REPLACE "[" "<open>" _text "${_text}")
  string(REPLACE "]" "<close>" _text "${_text}")
  string(REPLACE "\\" "<backslash>" _text "${_text}")
  string(REPLACE "\n" ";" _lines "${_text}")
  set(_number 0)
  foreach(_line IN LISTS _lines)
    math(EXPR _number "${_number} + 1")
    if(_line MATCHES "// not command text$")
      continue()
    endif()
    # Comments say what the code does; their quotes are no parsing.
    string(REGEX REPLACE "^[ \t]*//.*$" "" _code "${_line}")
    string(REGEX REPLACE "[ \t]+//[^\"]*$" "" _code "${_code}")
    if(_code MATCHES "u?'(=|<semi>|<backslash>\"|\"|<backslash><backslash>|-|<open>|<close>)'")
      list(APPEND _problems "${_file}:${_number}: a character of the command syntax (${CMAKE_MATCH_0}): read command text with shell/CommandText.h")
    elseif(_code MATCHES "u?\"(=|<semi>)\"")
      list(APPEND _problems "${_file}:${_number}: a separator of the command syntax (${CMAKE_MATCH_0}): read command text with shell/CommandText.h")
    elseif(_code MATCHES "namedValues\\.SetValue" AND NOT _file STREQUAL "importexport/CmdExecute.cpp")
      list(APPEND _problems "${_file}:${_number}: an option set around the reader: use CmdExecute_param::SetOption or the readers")
    endif()
  endforeach()
endforeach()

if(_problems)
  list(LENGTH _problems _count)
  foreach(_problem IN LISTS _problems)
    string(REPLACE "<semi>" ";" _problem "${_problem}")
    string(REPLACE "<open>" "[" _problem "${_problem}")
    string(REPLACE "<close>" "]" _problem "${_problem}")
    string(REPLACE "<backslash>" "\\" _problem "${_problem}")
    message(NOTICE "${_problem}")
  endforeach()
  message(FATAL_ERROR "command text: ${_count} lines read it around shell/CommandText.h")
endif()
message(STATUS "command text: every reader goes through shell/CommandText.h")

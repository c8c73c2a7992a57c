# Checks that every written date of outside or typed text is read through
# the one reader (foundation/WrittenDate.h), whose answer is a date, no date
# or refused and cannot be taken for another.
#
#   cmake -DSOURCE_DIR=<folder of the sources> -P CheckDateReaders.cmake
#
# Reading a date with the text parsers of CStringW (ParseDate, ParseDateEx,
# ParseIsoDate) and then judging what is left of the text with
# IsValidDateText took a refused "0" or "00000000" for "no date": the
# parsers leave a refused text as written, and IsValidDateText empties an
# all-zero text. Outside foundation, a file may call the parsers only when it
# is in the table below, with the reason it is not a written date to store.
# Any other call fails the check with the file and the line.

cmake_minimum_required(VERSION 3.25)

# file | why it may parse a date itself
set(_allowed
    # The grid's typed cell: NormalizeInput answers the parser's own result
    # and the cell is refused when it is false.
    "document/TipoDato.cpp"
    # The typing aid that completes a date from its parts while it is typed
    # (it proposes only what the parser answered true for).
    "accounting/ContBaseTyping.cpp"
    # A command's period parameter, "yyyy-mm-dd" only, checked again where used.
    "reportparams/DatiSelezionaPeriodo.cpp"
)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "Give the source folder: cmake -DSOURCE_DIR=<src> -P CheckDateReaders.cmake")
endif()
get_filename_component(SOURCE_DIR "${SOURCE_DIR}" ABSOLUTE)

file(GLOB_RECURSE _files RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.h" "${SOURCE_DIR}/*.cpp")
list(SORT _files)
set(_errors "")
foreach(_file IN LISTS _files)
  if(_file MATCHES "^foundation/" OR _file IN_LIST _allowed)
    continue()
  endif()
  # One list item per line: the list's own separators and brackets out.
  file(READ "${SOURCE_DIR}/${_file}" _text)
  string(REGEX REPLACE "[][;\\]" " " _text "${_text}")
  string(REPLACE "\n" ";" _lines "${_text}")
  set(_number 0)
  foreach(_line IN LISTS _lines)
    math(EXPR _number "${_number} + 1")
    if(_line MATCHES "(^|[^A-Za-z0-9_])(ParseDate|ParseDateEx|ParseIsoDate)[ \t]*\\(")
      string(APPEND _errors "${_file}:${_number}: reads a date around WrittenDate (${CMAKE_MATCH_2})\n")
    endif()
  endforeach()
endforeach()

if(_errors)
  message("${_errors}")
  message(FATAL_ERROR "Dates read around the one reader (above)")
endif()
list(LENGTH _files _count)
message(STATUS "Dates read through WrittenDate in ${_count} files")

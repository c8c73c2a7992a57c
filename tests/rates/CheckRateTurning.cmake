# Checks that a rate row is read the other way round only by the lookup
# (accounting/ExchangeRateLookup.h: OrientExchangeRateRow and the finders
# that use it).
#
#   cmake -DSOURCE_DIR=<folder of the sources> -P CheckRateTurning.cmake
#
# Turning a row round is more than changing the multiplier's sign: beyond a
# multiplier of 1 the rates must be scaled too, or the inverse conversion is
# wrong by the multiplier's size. A line that changes the sign of a
# multiplier or writes one currency of a row into the other's column does
# it by itself and fails the check with the file and the line, unless the
# file is in the table below with the reason.

cmake_minimum_required(VERSION 3.25)

# file | why it may do it
set(_allowed
    # The lookup itself.
    "accounting/ExchangeRateLookup.cpp"
    # Files of older versions wrote the multiplier's sign the other way
    # round: the row keeps its currencies and its meaning.
    "doubleentry/ConvertiVersioniComuni.cpp"
)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "Give the source folder: cmake -DSOURCE_DIR=<src> -P CheckRateTurning.cmake")
endif()
get_filename_component(SOURCE_DIR "${SOURCE_DIR}" ABSOLUTE)

file(GLOB_RECURSE _files RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.h" "${SOURCE_DIR}/*.cpp")
list(SORT _files)
set(_errors "")
foreach(_file IN LISTS _files)
  if(_file IN_LIST _allowed)
    continue()
  endif()
  # One list item per line: the list's own separators and brackets out.
  file(READ "${SOURCE_DIR}/${_file}" _text)
  string(REGEX REPLACE "[][;\\]" " " _text "${_text}")
  string(REPLACE "\n" ";" _lines "${_text}")
  set(_number 0)
  foreach(_line IN LISTS _lines)
    math(EXPR _number "${_number} + 1")
    if(_line MATCHES "([Mm]ultiplier|[Mm]olt|1013)" AND
       _line MATCHES "(ToggleSign|Negate|InsertChar\\(u'-'|DeleteFirst)")
      string(APPEND _errors "${_file}:${_number}: changes a multiplier's sign around OrientExchangeRateRow\n")
    elseif(_line MATCHES "SetField\\([A-Za-z_:]*kCurrencyReference,.*GetField\\([A-Za-z_:]*kCurrency\\)" OR
           _line MATCHES "SetField\\([A-Za-z_:]*kCurrency,.*GetField\\([A-Za-z_:]*kCurrencyReference\\)")
      string(APPEND _errors "${_file}:${_number}: swaps a rate row's currencies around OrientExchangeRateRow\n")
    endif()
  endforeach()
endforeach()

if(_errors)
  message("${_errors}")
  message(FATAL_ERROR "Rate rows turned round around the lookup (above)")
endif()
list(LENGTH _files _count)
message(STATUS "Rate rows turned round by the lookup only, in ${_count} files")

# Checks that every path that books, copies, converts or carries forward the
# rows of a book outside the grid goes through the money check (MoneyCheck).
#
#   cmake -DSOURCE_DIR=<folder of the sources> -P CheckMoneyPaths.cmake
#
# The table below names the functions that move money in a book's rows (the
# primitives) and, for each, every file of the sources allowed to name it:
#   door          the file runs the money check around its call (it must
#                 name MoneyCheck);
#   under:<file>  the call runs only inside a door: <file> must name
#                 MoneyCheck (the importers run only from ImportData, whose
#                 door is ImportCommand.cpp);
#   declares      the header that declares it, or a file that only compares
#                 or installs it.
# A primitive named in any other file fails the check with the file and the
# line: a new path must go through a door (and join the generated-books test
# of the money check) before it is listed here.
#
# The primitives that insert the rows an import read (_inserting) have a
# second door: every file that calls one (as door or under one) must name the
# one refusal of imported transaction rows (_refusals), so that a row the book
# would not book (locked period, undated, an account, currency or VAT code it
# lacks) is refused by its line before it goes in, never inserted and named
# afterwards.
#
# The primitives that carry a book's closing balances into a year's openings
# (_carrying: a cash book's or income/expense file's, and a double-entry
# file's with its result allocated) have a second door too: every file that
# calls one must have its money check compare the openings with last year's
# closing balances (_carryChecks).

set(_primitives
  "InsertImportedRows|importexport/ImportaBase.h|declares"
  "InsertImportedRows|importexport/ImportaBase.cpp|under:importexport/ImportCommand.cpp"
  "InsertImportedRows|importexport/RiprendiCassa.cpp|under:importexport/ImportCommand.cpp"
  "InsertImportedRows|importexport/CmdExecuteTable.cpp|door"
  "ImportRows|importexport/CmdExecute.h|declares"
  "ImportRows|importexport/CmdExecuteTable.cpp|door"
  "ImportRows|grid/RowTransfer.cpp|under:importexport/CmdExecuteTable.cpp"
  "ImportRows|grid/ui/BDTView.h|declares"
  "ImportRows|grid/ui/BDTViewTransfer.cpp|under:importexport/CmdExecuteTable.cpp"
  "ImportRowsUnchecked|importexport/CmdExecute.h|declares"
  "ImportRowsUnchecked|importexport/CmdExecuteTable.cpp|door"
  "GetImporter|importexport/ImportCommand.h|declares"
  "GetImporter|importexport/ImportCommand.cpp|door"
  "GetImporter|importexport/ImportReceipts.cpp|declares"
  "CreateDoubleEntryCopy|doubleentry/ContDoppia.h|declares"
  "CreateDoubleEntryCopy|doubleentry/ContDoppiaConvert.cpp|door"
  "TakeOverCashBookRows|doubleentry/ContDoppia.h|declares"
  "TakeOverCashBookRows|doubleentry/ContDoppiaConvert.cpp|door"
  "TakeOverBalances|doubleentry/ContDoppia.h|declares"
  "TakeOverBalances|doubleentry/ContDoppiaYearEnd.cpp|door"
  "AllocateResult|doubleentry/ContDoppia.h|declares"
  "AllocateResult|doubleentry/ContDoppiaYearEnd.cpp|door"
  "CarryBalancesToNewYear|accounting/cashbook/ContCassa.h|declares"
  "CarryBalancesToNewYear|accounting/cashbook/ContCassaYearEnd.cpp|door"
  "TakeOverOpeningBalances|accounting/cashbook/ContCassa.h|declares"
  "TakeOverOpeningBalances|accounting/cashbook/ContCassaYearEnd.cpp|door"
)

set(_inserting InsertImportedRows)
set(_refusals RefuseUnbookedImportRows RefuseUnbookedImportRow CheckImportedTransactionCodes)
set(_carrying CarryBalancesToNewYear TakeOverOpeningBalances TakeOverBalances AllocateResult)
set(_carryChecks ExpectCarriedFrom)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "Give the source folder: cmake -DSOURCE_DIR=<src> -P CheckMoneyPaths.cmake")
endif()

set(_names "")
foreach(_entry IN LISTS _primitives)
  string(REPLACE "|" ";" _parts "${_entry}")
  list(GET _parts 0 _name)
  list(APPEND _names ${_name})
endforeach()
list(REMOVE_DUPLICATES _names)

set(_failures "")
file(GLOB_RECURSE _files RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.h" "${SOURCE_DIR}/*.cpp")
list(SORT _files)
string(REPLACE ";" "|" _any "${_names}")
foreach(_file IN LISTS _files)
  # Most files name no primitive: only those that do are read line by line.
  file(READ "${SOURCE_DIR}/${_file}" _whole)
  if(NOT _whole MATCHES "(${_any})\\(")
    continue()
  endif()
  file(STRINGS "${SOURCE_DIR}/${_file}" _lines)
  set(_number 0)
  foreach(_line IN LISTS _lines)
    math(EXPR _number "${_number} + 1")
    foreach(_name IN LISTS _names)
      # The name as a call or declaration, not as a part of a longer name.
      if(NOT _line MATCHES "(^|[^A-Za-z0-9_])${_name}\\(")
        continue()
      endif()
      set(_role "")
      foreach(_entry IN LISTS _primitives)
        string(REPLACE "|" ";" _parts "${_entry}")
        list(GET _parts 0 _n)
        list(GET _parts 1 _f)
        list(GET _parts 2 _r)
        if(_n STREQUAL _name AND _f STREQUAL _file)
          set(_role "${_r}")
        endif()
      endforeach()
      if(_role STREQUAL "")
        string(APPEND _failures "${_file}:${_number}: ${_name} moves money outside the money check\n")
        continue()
      endif()
      set(_door "")
      if(_role STREQUAL "door")
        set(_door "${_file}")
      elseif(_role MATCHES "^under:(.*)$")
        set(_door "${CMAKE_MATCH_1}")
      endif()
      list(FIND _inserting "${_name}" _inserts)
      if(NOT _door STREQUAL "" AND _inserts GREATER_EQUAL 0)
        set(_refused FALSE)
        foreach(_refusal IN LISTS _refusals)
          string(FIND "${_whole}" "${_refusal}(" _at)
          if(_at GREATER_EQUAL 0)
            set(_refused TRUE)
          endif()
        endforeach()
        if(NOT _refused)
          string(APPEND _failures
                 "${_file}:${_number}: ${_name} inserts imported rows without the row refusal (RefuseUnbookedImportRows)\n")
        endif()
      endif()
      list(FIND _carrying "${_name}" _carries)
      if(NOT _door STREQUAL "" AND _carries GREATER_EQUAL 0)
        set(_compared FALSE)
        foreach(_check IN LISTS _carryChecks)
          string(FIND "${_whole}" "${_check}(" _at)
          if(_at GREATER_EQUAL 0)
            set(_compared TRUE)
          endif()
        endforeach()
        if(NOT _compared)
          string(APPEND _failures
                 "${_file}:${_number}: ${_name} carries balances without comparing them with last year's (ExpectCarriedFrom)\n")
        endif()
      endif()
      if(NOT _door STREQUAL "")
        if(NOT EXISTS "${SOURCE_DIR}/${_door}")
          string(APPEND _failures "${_file}:${_number}: ${_name}: its door ${_door} is missing\n")
        else()
          file(READ "${SOURCE_DIR}/${_door}" _text)
          string(FIND "${_text}" "MoneyCheck" _at)
          if(_at LESS 0)
            string(APPEND _failures "${_file}:${_number}: ${_name}: its door ${_door} runs no MoneyCheck\n")
          endif()
        endif()
      endif()
    endforeach()
  endforeach()
endforeach()

if(NOT _failures STREQUAL "")
  message("${_failures}")
  message(FATAL_ERROR "Paths that move money outside the money check (above)")
endif()
message(STATUS "Every path that moves money names the money check")

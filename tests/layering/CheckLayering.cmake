# Checks that every #include of the program's sources goes down the layers.
#
#   cmake -DSOURCE_DIR=<folder of the sources> -P CheckLayering.cmake
#
# A file belongs to the module of its folder (src/document/X.h: document;
# src/report/ui/X.cpp: report/ui; src/platform/sys/X.h: platform/sys); a
# sub-folder of a module belongs to that module (src/accounting/cashbook/X.h:
# accounting). An include of a file of another module must be an edge of the
# table below; a Qt include (<Q...>) is allowed only in platform/owl's .cpp
# files and private *_p.h headers, and in the .cpp files of the ui/ folders and
# app/. Any other include fails the check with the file, the line and the edge.
#
# The layers, lowest first. The engine builds and runs without Qt:
#
#   platform/sys      Windows-like services and types, response tables
#   foundation        strings, decimals, dates, records, files
#   shell             settings, messages, progress, languages, app globals
#   document          open file, data tables and their data-unit base, undo
#   report            report trees, style sheets, layout, PDF/HTML/Excel output
#   reportparams      report parameter records, options, favourites, styles,
#                     the report of a data table
#   accounting        accounting kinds
#   doubleentry       double-entry kind
#   statements, importexport, journal  (side by side, never each other)
#   grid              view logic of the grid
#
# and the GUI over it:
#
#   platform/owl      the window toolkit over Qt (only sys and foundation below it)
#   <module>/ui       windows and dialogs of a module: the engine, owl and
#                     the ui folders of the modules below that module
#   app               main()

cmake_minimum_required(VERSION 3.25)

set(_engine_order
    platform/sys foundation shell document report reportparams accounting doubleentry
    "statements importexport journal" grid)

# Allowed edges of each module: every engine module below it.
set(_below "")
foreach(_level IN LISTS _engine_order)
  string(REPLACE " " ";" _modules "${_level}")
  foreach(_m IN LISTS _modules)
    set(_allowed_${_m} ${_below})
  endforeach()
  list(APPEND _below ${_modules})
endforeach()
set(_engine ${_below})
set(_known ${_engine} platform/owl app)

set(_allowed_platform/owl platform/sys foundation)

# The ui folders in the order of their modules; each may include the engine,
# owl and the ui folders before it.
set(_ui_below "")
foreach(_level IN LISTS _engine_order)
  string(REPLACE " " ";" _modules "${_level}")
  foreach(_m IN LISTS _modules)
    if(NOT _m STREQUAL "platform/sys")
      set(_allowed_${_m}/ui ${_engine} platform/owl ${_ui_below})
      list(APPEND _known ${_m}/ui)
    endif()
  endforeach()
  foreach(_m IN LISTS _modules)
    if(NOT _m STREQUAL "platform/sys")
      list(APPEND _ui_below ${_m}/ui)
    endif()
  endforeach()
endforeach()
set(_allowed_app ${_engine} platform/owl ${_ui_below})

# Edges that still exist and are being removed; each is allowed only until
# the code that needs it moves.
set(_temporary
)
foreach(_edge IN LISTS _temporary)
  string(REGEX MATCH "^([^ ]+) -> ([^ ]+)$" _ "${_edge}")
  list(APPEND _allowed_${CMAKE_MATCH_1} ${CMAKE_MATCH_2})
endforeach()

# Headers that still include Qt although they are not owl's private headers.
set(_qt_header_exceptions "")

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "Give the source folder: cmake -DSOURCE_DIR=<src> -P CheckLayering.cmake")
endif()
get_filename_component(SOURCE_DIR "${SOURCE_DIR}" ABSOLUTE)

function(_module_of path out)
  if(path MATCHES "^platform/([^/]+)/")
    set(${out} "platform/${CMAKE_MATCH_1}" PARENT_SCOPE)
  elseif(path MATCHES "^([^/]+)/ui/")
    set(${out} "${CMAKE_MATCH_1}/ui" PARENT_SCOPE)
  elseif(path MATCHES "^([^/]+)/")
    set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

file(GLOB_RECURSE _files RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.h" "${SOURCE_DIR}/*.cpp")
list(SORT _files)
set(_errors "")
foreach(_file IN LISTS _files)
  _module_of("${_file}" _from)
  if(NOT _from IN_LIST _known)
    string(APPEND _errors "${_file}: module ${_from} is not in the table of layers\n")
    continue()
  endif()
  file(STRINGS "${SOURCE_DIR}/${_file}" _lines REGEX "^[ \t]*#[ \t]*include")
  foreach(_line IN LISTS _lines)
    if(_line MATCHES "include[ \t]*\"([^\"]+)\"")
      set(_included "${CMAKE_MATCH_1}")
      _module_of("${_included}" _to)
      if(_to STREQUAL "" OR _to STREQUAL _from)
        continue()
      endif()
      if(NOT _to IN_LIST _allowed_${_from})
        string(APPEND _errors "${_file}: ${_from} -> ${_to} is not allowed (#include \"${_included}\")\n")
      endif()
    elseif(_line MATCHES "include[ \t]*<(Q[^>]*)>")
      set(_included "${CMAKE_MATCH_1}")
      set(_qt_ok FALSE)
      if(_from STREQUAL "platform/owl" AND _file MATCHES "(\\.cpp|_p\\.h)$")
        set(_qt_ok TRUE)
      elseif((_from MATCHES "/ui$" OR _from STREQUAL "app") AND _file MATCHES "\\.cpp$")
        set(_qt_ok TRUE)
      elseif(_file IN_LIST _qt_header_exceptions)
        set(_qt_ok TRUE)
      endif()
      if(NOT _qt_ok)
        string(APPEND _errors "${_file}: ${_from} -> Qt is not allowed (#include <${_included}>)\n")
      endif()
    endif()
  endforeach()
endforeach()

if(_errors)
  message("${_errors}")
  message(FATAL_ERROR "Includes against the layers (above)")
endif()
list(LENGTH _files _count)
message(STATUS "Layers respected by the includes of ${_count} files")

# Checks that a book is read from its file in one place only: the open of the
# list of open books (document/ListaCartelle.cpp, OpenFileSteps), which takes
# the book lock before the read and records the version read, for every
# format: the current one and the older ones the loader's converters read
# (CaricaSalvaCartella::Load) and the version-2 reader, installed there
# (Installed<Version2Reader>).
#
#   cmake -DSOURCE_DIR=<folder of the sources> -P CheckOpenDoor.cmake
#
# Fails, naming the file, on a source elsewhere that
#   - makes a CaricaSalvaCartella and calls Load on it (the check of a
#     written file, document/WrittenFileCheck.cpp, reads back the temporary
#     file a save has just written, not a book: it is the one other reader);
#   - asks for the installed version-2 reader;
#   - calls the version-2 reader itself (its module installs it, by name).

set(_door "document/ListaCartelle.cpp")
set(_readBack "document/WrittenFileCheck.cpp")
file(GLOB_RECURSE _files RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.cpp" "${SOURCE_DIR}/*.h")
list(SORT _files)
include("${CMAKE_CURRENT_LIST_DIR}/CaricaSalvaNames.cmake")
set(_failures "")
foreach(_file IN LISTS _files)
  if(_file STREQUAL _door)
    continue()
  endif()
  file(READ "${SOURCE_DIR}/${_file}" _text)
  if(NOT _file STREQUAL _readBack)
    caricasalva_names("${_text}" _names)
    foreach(_name IN LISTS _names)
      string(REGEX MATCH "(^|[^A-Za-z0-9_])${_name}(\\.|->)Load\\(" _loads "${_text}")
      if(_loads)
        list(APPEND _failures "${_file}: reads a book (${_name}.Load) outside ${_door}, without its lock and version")
        break()
      endif()
    endforeach()
  endif()
  string(FIND "${_text}" "Installed<Version2Reader>::GetInstalled" _asked)
  if(NOT _asked EQUAL -1)
    list(APPEND _failures "${_file}: asks for the version-2 reader outside ${_door}")
  endif()
  # Named anywhere but in its declaration, its definition and its install.
  string(REGEX MATCHALL "OpenAndConvertVersion2File[ \t]*\\([^)]*\\)" _calls "${_text}")
  foreach(_call IN LISTS _calls)
    if(NOT _call MATCHES "\\(const ")
      list(APPEND _failures "${_file}: calls the version-2 reader outside ${_door}")
      break()
    endif()
  endforeach()
endforeach()
if(_failures)
  list(JOIN _failures "\n" _report)
  message("${_report}\n")
  message(FATAL_ERROR "Books read around the open (above)")
endif()
list(LENGTH _files _count)
message(STATUS "Books read only by the open, in ${_count} files")

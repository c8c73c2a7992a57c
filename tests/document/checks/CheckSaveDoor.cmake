# Checks that a document file is written in one place only: QulCartella's
# save (document/QulCartellaSave.cpp), where every save (File > Save and
# Save As, the command import's save, saving all, the automatic backup copy)
# writes the file through SafeFileWriter and checks the written file
# (WrittenFileCheck) before it replaces the book.
#
#   cmake -DSOURCE_DIR=<folder of the sources> -P CheckSaveDoor.cmake
#
# A source that makes a CaricaSalvaCartella (on the stack, or with
# std::make_unique) and calls Save on it anywhere else fails the check, with
# the file. Reading a file (Load) is not concerned.

set(_door "document/QulCartellaSave.cpp")
file(GLOB_RECURSE _files RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.cpp" "${SOURCE_DIR}/*.h")
list(SORT _files)
include("${CMAKE_CURRENT_LIST_DIR}/CaricaSalvaNames.cmake")
set(_failures "")
foreach(_file IN LISTS _files)
  if(_file STREQUAL _door)
    continue()
  endif()
  file(READ "${SOURCE_DIR}/${_file}" _text)
  caricasalva_names("${_text}" _names)
  foreach(_name IN LISTS _names)
    string(REGEX MATCH "(^|[^A-Za-z0-9_])${_name}(\\.|->)Save\\(" _saves "${_text}")
    if(_saves)
      list(APPEND _failures "${_file}: writes a document file (${_name}.Save) outside ${_door}, without the check of the written file")
      break()
    endif()
  endforeach()
endforeach()
if(_failures)
  list(JOIN _failures "\n" _report)
  message("${_report}\n")
  message(FATAL_ERROR "Document files written around the save (above)")
endif()
list(LENGTH _files _count)
message(STATUS "Document files written only by the save, in ${_count} files")

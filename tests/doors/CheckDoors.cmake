# The doors some behaviours go through, and the places allowed to go around
# them; fails naming the place that does. Run as
#   cmake -DSOURCE_DIR=<src> -P CheckDoors.cmake
#
# - Row errors of what is typed are listed without the modal box through
#   MsgMgr::ListTypedRowMsgId (ContBase::ReportRowMessagesOnce), and what
#   the end of an undo step finds through ContBase::CheckStepEnd (the step
#   may be one typed cell); no other place turns the message box off around
#   a message of its own.
# - A copied row (Selections, account card, a VAT summary line) leads back
#   to its row through BDTabDati::FindOriginalRow: no place shows a source
#   table at a copy's noted position (sourceIndex), nor reads that position
#   as a row of the source table. Anywhere a row's noted position may be
#   asked whether it is there (">= 0", "< 0"), set, or handed on to a copy
#   (AppendSourceCopy); only the places below read it otherwise: the row
#   list that looks rows up, the makers of copies while they read the rows
#   they copy, the journal that carries a row's states, the search of a
#   fresh extraction for a source row, and the import and export, for which
#   it is a line of the file.
# - The messages of a typed row are sent once, by ReportRowMessagesOnce.
# - A refusal of a cell's value is said by BDTabDati::ReportCellError, which
#   quotes the text the user's keys typed while a typed text is written
#   (BDTabDati::TypedTextScope); only an import, which names its line and
#   the value as written in the file, says its own.
# - The group totals of a book's own tables run through
#   ContBase::RunGroupTotals, which after a typed cell lists what they say
#   (a loop of groups) once, without the modal box; only the report and
#   statement tables, which no typing recalculates, run theirs directly.
# - Every menu on screen is made from an OWL::TMenu, the menu the tests
#   build and check (each mnemonic of a pop-up level reaches one item), and
#   a name from outside goes into its items through OWL::MenuPlainText: a
#   Qt menu is made only where a TMenu becomes one (the frame's menu bar and
#   its pop-ups, the pop-up menus, the split button's drop-down) and for the
#   preview's drop-downs; the probe of what Qt shows (platform/owl/
#   NestedLoop.cpp) only reads whether one is on the screen.
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()
set(rules
  "showDialog = false|shell/MsgMgr.cpp,app/SampleBooks.cpp,accounting/ContBaseMoneyChecks.cpp"
  "SendNotSaid\\(|accounting/ContBaseRowChecks.cpp,accounting/RowMessageRecord.cpp,accounting/RowMessageRecord.h"
  "AddMsg[A-Za-z]*\\(.*GetTableErrorMessageId|importexport/ImportText.cpp"
  "QMenu|platform/owl/TFrameWindow.cpp,platform/owl/NestedLoop.cpp,platform/owl/TPopupMenu.cpp,shell/ui/TSplitButton.cpp,report/ui/TApxPreviewWin.cpp"
  "RecalculateTable\\(|accounting/ContBaseRowChecks.cpp,accounting/StruTotaliGruppi.cpp,accounting/StruTotaliGruppi.h,accounting/ContBaseStatementTables.cpp,doubleentry/ContDoppiaReportTables.cpp,statements/TabelleMultiPeriodo.cpp")
set(positionReaders
  "foundation/Riga.cpp,foundation/Riga.h,foundation/RigaList.cpp,foundation/RigaList.h,accounting/RiassuntoIva.cpp,journal/JournalBase.cpp,grid/TableStructure.cpp,importexport/ImportaBase.cpp,importexport/RiprendiCassa.cpp,importexport/ConvToExcel.cpp,importexport/ConvToXml.cpp")
string(REPLACE "," "|" positionReaders "${positionReaders}")
file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.cpp ${SOURCE_DIR}/*.h)
list(SORT sources)
set(failures "")
foreach(source IN LISTS sources)
  file(STRINGS ${SOURCE_DIR}/${source} lines)
  foreach(rule IN LISTS rules)
    string(FIND "${rule}" "|" bar)
    string(SUBSTRING "${rule}" 0 ${bar} pattern)
    math(EXPR start "${bar} + 1")
    string(SUBSTRING "${rule}" ${start} -1 allowedText)
    string(REPLACE "," "|" allowedText "${allowedText}")
    if("${source}" MATCHES "^(${allowedText})$")
      continue()
    endif()
    foreach(line IN LISTS lines)
      if(line MATCHES "${pattern}")
        string(APPEND failures "${source}: goes around a door: ${line}\n")
      endif()
    endforeach()
  endforeach()
  foreach(line IN LISTS lines)
    if(line MATCHES "ShowDataUnitAt\\(" AND line MATCHES "sourceIndex")
      string(APPEND failures "${source}: shows a copy's noted position instead of BDTabDati::FindOriginalRow: ${line}\n")
      continue()
    endif()
    if("${source}" MATCHES "^(${positionReaders})$" OR NOT line MATCHES "[.>]sourceIndex")
      continue()
    endif()
    string(REGEX REPLACE "[.>]sourceIndex *(>= *0|< *0|=[^=])" "" rest "${line}")
    string(REGEX REPLACE "AppendSourceCopy\\(.*" "" rest "${rest}")
    if(rest MATCHES "[.>]sourceIndex")
      string(APPEND failures "${source}: reads a copy's noted position instead of BDTabDati::FindOriginalRow: ${line}\n")
    endif()
  endforeach()
endforeach()
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
message(STATUS "doors: ${CMAKE_CURRENT_LIST_FILE} checked")

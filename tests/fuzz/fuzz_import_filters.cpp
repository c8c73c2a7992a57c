// Fuzz target: arbitrary bytes as an import filter's definition file, read as
// far as the import dialog's source list needs (description, file filter,
// task), decoded as the dialog reads the file (byte-order mark, else UTF-8).
//
// The same bytes are also loaded as a whole filter definition, for every
// key the run takes (program path, wait, flags).
//
// Besides "no crash, no hang, no leak", it checks that the description is
// never empty (it falls back to the file's name), that reading the same
// text again gives the same summary, that the program path is always absolute
// (made from the definition's folder) and that the wait is never negative.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "foundation/CStringW.h"
#include "foundation/TextFile.h"
#include "importexport/FiltroImportazione.h"
#include "importexport/ImportFilterChoices.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  CStringW text;
  DecodeTextBytes(bytes, text, true);
  const CStringW path(u"/tools/filter.ini");
  const ImportFilterSummary summary = ParseImportFilterSummary(text, path, CStringW(u"enu"));
  if (summary.description.IsEmpty()) std::abort();
  const ImportFilterSummary again = ParseImportFilterSummary(text, path, CStringW(u"enu"));
  if (!(again.description == summary.description) || !(again.fileFilter == summary.fileFilter) ||
      !(again.task == summary.task)) {
    std::abort();
  }
  ImportFilterTaskWord(static_cast<int>(size % 8));

  FiltroImportazione filter;
  filter.SetLanguageCode(CStringW(u"enu"));
  filter.SetToolsFolder(CStringW(u"/tools/"));
  filter.LoadText(text, path);
  if (!(filter.GetDescription() == summary.description)) std::abort();
  const std::string program = filter.GetProgramPath().ToStdUtf8();
  if (!program.empty() && program.rfind("/", 0) != 0) std::abort();
  if (filter.GetWaitSeconds() < 0) std::abort();
  if (filter.GetShowMode() != 1 && filter.GetShowMode() != 2) std::abort();
  return 0;
}

// Fuzz target: arbitrary bytes as an import filter's definition file, read as
// far as the import dialog's source list needs (description, file filter,
// task), decoded as the dialog reads the file (byte-order mark, else UTF-8).
//
// Besides "no crash, no hang, no leak", it checks that the description is
// never empty (it falls back to the file's name) and that reading the same
// text again gives the same summary.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "foundation/CStringW.h"
#include "foundation/TextFile.h"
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
  return 0;
}

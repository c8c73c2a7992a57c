// Fuzz target: the archive options of an accounting file read from arbitrary
// XML, as the file's favourites hold them, into a record with the item list
// of a double-entry book (the stored items are merged by id), then written
// and read again. Besides "no crash, no leak", it checks that reading never
// adds or removes an item and that what the record writes parses again
// (abort otherwise).

#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzBooks.h"
#include "document/ExportFormat.h"
#include "foundation/CStringA.h"
#include "importexport/CB_ArchiviaTo_parametri.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ContBase* book = FuzzTransactionsBook(false);
  const std::string text(reinterpret_cast<const char*>(data), size);
  CB_ArchiviaTo_parametri options(ExportFormat::kPdf, book->GetFile());
  const int count = options.GetItemCount();
  options.FromXmlText(CStringA(text.c_str()));
  if (options.GetItemCount() != count) std::abort();
  const CStringA written = options.ToXmlText();
  CB_ArchiviaTo_parametri readBack(ExportFormat::kPdf, book->GetFile());
  if (!readBack.FromXmlText(written)) std::abort();
  if (readBack.GetItemCount() != count) std::abort();
  return 0;
}

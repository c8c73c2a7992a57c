// Fuzz target: the options of a payment reminder run read from arbitrary
// XML, as favourites and settings hold them, then written and read again.
// Besides "no crash, no leak", it checks that what the record writes parses
// again and reads back to the same record (abort otherwise).

#include <cstdint>
#include <cstdlib>
#include <string>

#include "foundation/CStringA.h"
#include "journal/ReportReminderOptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  ReportReminderOptions options;
  options.FromXmlText(CStringA(text.c_str()));
  const CStringA written = options.ToXmlText();
  ReportReminderOptions readBack(false);
  if (!readBack.FromXmlText(written)) std::abort();
  if (!(readBack.ToXmlText() == written)) std::abort();
  return 0;
}

// Fuzz target: the options of the enhanced statement of a cash book read
// from arbitrary XML, as the file's favourites hold them, then written and
// read again. Besides "no crash, no leak", it checks that what a record
// writes parses again (abort otherwise).

#include <cstdint>
#include <cstdlib>
#include <string>

#include "foundation/CStringA.h"
#include "statements/ReportSempliceOpzioni2.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  ReportSempliceOpzioni2 options;
  options.FromXmlText(CStringA(text.c_str()));
  const CStringA written = options.ToXmlText();
  ReportSempliceOpzioni2 readBack;
  if (!readBack.FromXmlText(written)) std::abort();
  return 0;
}

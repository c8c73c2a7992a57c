// Fuzz target: the accounting report's options read from arbitrary XML (as
// the file's favourites hold them), and from a numbered-field record made of
// the same bytes.
//
// Besides "no crash, no leak", it checks that what was read writes and reads
// back to the same XML text (abort otherwise), and that the numbered-field
// form of what was read loads back to the same numbered fields.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "foundation/CStringA.h"
#include "foundation/CStringW.h"
#include "foundation/ContCampo.h"
#include "reportparams/ProspettoParam.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  ProspettoParam read;
  if (!read.FromXmlText(CStringA(bytes.c_str()))) return 0;
  const CStringA written = read.ToXmlText();
  ProspettoParam again;
  if (!again.FromXmlText(written)) std::abort();  // our own XML must parse
  if (!(again.ToXmlText() == written)) std::abort();

  ContCampo fields;
  read.SaveToRecord(fields, 0);
  ProspettoParam loaded;
  loaded.LoadFromRecord(fields, 0);
  ContCampo fieldsAgain;
  loaded.SaveToRecord(fieldsAgain, 0);
  for (int key : {1, 1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009, 1010, 1011}) {
    if (!(fields.GetField(key) == fieldsAgain.GetField(key))) std::abort();
  }
  return 0;
}

// Fuzz target: the export options read from arbitrary XML (as the file's
// favourites hold them), and tables whose texts and names are arbitrary
// UTF-16, exported to the own XML and to the Excel workbook.
//
// Input: the first byte says where the options text ends (as a share of the
// rest); the options text is read with FromXmlText; the remaining bytes,
// taken two by two as UTF-16 units, give the cell text, the column's XML
// name and the column's header, split at U+0000. Besides "no crash, no
// leak", it checks that every export parses as XML (abort otherwise).

#include <tinyxml2.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "document/BDTabDati.h"
#include "document/Colonna.h"
#include "document/ColonnaList.h"
#include "document/DatiNuovaCartella.h"
#include "document/ExportFormat.h"
#include "document/QulCartella.h"
#include "document/TipoDato.h"
#include "foundation/CStringA.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "importexport/ConvToExcel.h"
#include "importexport/ConvToXml.h"
#include "importexport/ConvertTo_Parametri.h"

namespace {

CStringW Wide(const std::u16string& text) { return CStringW(text.c_str()); }

void ExportMustParse(ConvToXml& converter, QulCartella& file, BDTabDati* table) {
  ExportText out;
  converter.ConvertTableToString(out, &file, table, 0);
  const std::string text = out.ToUtf8();
  tinyxml2::XMLDocument document;
  if (document.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const size_t rest = size - 1;
  const size_t optionsSize = rest * data[0] / 255;
  const std::string optionsText(reinterpret_cast<const char*>(data + 1), optionsSize);

  ConvertTo_Parametri options(ExportFormat::kExcel);
  options.FromXmlText(CStringA(optionsText.c_str()));
  ConvertTo_Parametri readBack(ExportFormat::kExcel);
  readBack.FromXmlText(options.ToXmlText());

  // Up to three texts from the UTF-16 units of the rest.
  std::u16string texts[3];
  int which = 0;
  for (size_t i = 1 + optionsSize; i + 1 < size && which < 3; i += 2) {
    const char16_t unit = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    if (unit == 0) {
      ++which;
      continue;
    }
    texts[which] += unit;
  }

  QulCartella file{DatiNuovaCartella()};
  auto owned = std::make_unique<BDTabDati>(&file, 100);
  ColonnaList view;
  view.SetViewId(ColonnaList::kFirstViewId);
  view.AddColumn(Colonna(CStringW(u"Text"), 1001, TipoDato(TipoDato::kText), 100));
  Colonna odd(CStringW(u"Odd"), 1002, TipoDato(TipoDato::kDate), 100);
  odd.SetIdAsIs(Wide(texts[1]));
  odd.SetHeader1(Wide(texts[2]));
  odd.SetCustomAttribute(101, Wide(texts[2]));
  view.AddColumn(odd);
  owned->GetViews().SetView(view);
  owned->SetName(Wide(texts[2]));
  owned->SetProperty(1, Wide(texts[1]));
  Riga row;
  row.SetField(1001, Wide(texts[0]));
  row.SetField(1002, Wide(texts[0]));
  owned->GetRows().AppendRow(row, true);
  BDTabDati* table = owned.get();
  file.AddUnit(std::move(owned));

  options.nrFormato = ExportFormat::kXml;
  options.conIntervalloRighe = false;
  ConvToXml xml(options);
  ExportMustParse(xml, file, table);
  options.nrFormato = ExportFormat::kExcel;
  ConvToExcel excel(options);
  ExportMustParse(excel, file, table);
  return 0;
}

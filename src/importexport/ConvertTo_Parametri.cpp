/*
 * Fills the options of an export from format defaults, XML and command parameters. Two tables of
 * member pointers drive the last two: WriteXml and ReadXml walk kStored, ReadCommandParams and
 * CommandLetterFlags walk kLetterOptions, so a field added to a table is handled by both of its
 * methods. The format number is in neither table and stays as the constructor set it, whatever is
 * read.
 */
#include "importexport/ConvertTo_Parametri.h"

#include <tinyxml2.h>

#include "document/ExportFormat.h"
#include "document/QulCartella.h"
#include "foundation/ContCampoNomeValore.h"
#include "foundation/XmlText.h"
#include "shell/ReadLetterFlag.h"

namespace {

// The stored fields in the order of their elements; each entry points to
// exactly one of the three members.
struct StoredField {
  const char* name;
  CStringW ConvertTo_Parametri::*text;
  bool ConvertTo_Parametri::*flag;
  int ConvertTo_Parametri::*number;
};

using P = ConvertTo_Parametri;
// This order is that of the written elements; reading finds them by name and does not depend on
// it. After a name is changed, values stored under the old one are no longer read.
constexpr StoredField kStored[] = {
    {"csFileName", &P::csFileName, nullptr, nullptr},
    {"csIntestazione1", &P::csIntestazione1, nullptr, nullptr},
    {"csIntestazione2", &P::csIntestazione2, nullptr, nullptr},
    {"csIntestazione3", &P::csIntestazione3, nullptr, nullptr},
    {"shellExecute", nullptr, &P::shellExecute, nullptr},
    {"conTitoliColonne", nullptr, &P::conTitoliColonne, nullptr},
    {"conTableBorder", nullptr, &P::conTableBorder, nullptr},
    {"useStyleSheet", nullptr, &P::useStyleSheet, nullptr},
    {"useInternalStyleSheet", nullptr, &P::useInternalStyleSheet, nullptr},
    {"embedStyleSheet", nullptr, &P::embedStyleSheet, nullptr},
    {"csFileNameStyleSheet", &P::csFileNameStyleSheet, nullptr, nullptr},
    {"includiFieldList", nullptr, &P::includiFieldList, nullptr},
    {"soloColonneVisibili", nullptr, &P::soloColonneVisibili, nullptr},
    {"esportaComeDati", nullptr, &P::esportaComeDati, nullptr},
    {"conSaltoPagina", nullptr, &P::conSaltoPagina, nullptr},
    {"maxNrPeriodi", nullptr, nullptr, &P::maxNrPeriodi},
    {"includiStyleList", nullptr, &P::includiStyleList, nullptr},
    {"includiViewList", nullptr, &P::includiViewList, nullptr},
    {"creaNomiCelle", nullptr, &P::creaNomiCelle, nullptr},
    {"creaNomiTabelle", nullptr, &P::creaNomiTabelle, nullptr},
    {"usaNomiXML", nullptr, &P::usaNomiXML, nullptr},
    {"proteggiTabelle", nullptr, &P::proteggiTabelle, nullptr},
    {"numerazionePagineProgressiva", nullptr, &P::numerazionePagineProgressiva, nullptr},
    {"formatoPagina", &P::formatoPagina, nullptr, nullptr},
    {"conNumeroPagina", nullptr, &P::conNumeroPagina, nullptr},
    {"conData", nullptr, &P::conData, nullptr},
    {"includiStat", nullptr, &P::includiStat, nullptr},
    {"ricalcolaTutto", nullptr, &P::ricalcolaTutto, nullptr},
};

// The letters of one command option, in the order A, B, C, ...
struct LetterOption {
  const char16_t* name;
  // Slots not listed are null, and the loops below stop at the first null or after eight.
  // export_op_html fills all eight, so it relies on that bound; a ninth letter needs a larger
  // array and both loop limits raised.
  bool ConvertTo_Parametri::*flags[8];
};

// The options are read in this order whatever the format, and some flags appear under several:
// with D in export_op_html and a in export_op_txt, soloColonneVisibili is first set and then
// cleared, so it ends false.
constexpr LetterOption kLetterOptions[] = {
    {u"export_include", {&P::ricalcolaTutto, &P::includiStat}},
    {u"export_op_html",
     {&P::useStyleSheet, &P::useInternalStyleSheet, &P::embedStyleSheet, &P::soloColonneVisibili,
      &P::conTableBorder, &P::conTitoliColonne, &P::conSaltoPagina, &P::esportaComeDati}},
    {u"export_op_excel", {&P::creaNomiCelle, &P::creaNomiTabelle, &P::usaNomiXML, &P::proteggiTabelle}},
    {u"export_op_xml", {&P::soloColonneVisibili, &P::includiViewList, &P::esportaComeDati}},
    {u"export_op_txt", {&P::soloColonneVisibili, &P::esportaComeDati}},
};

}  // namespace

ConvertTo_Parametri::ConvertTo_Parametri(int formatCode) : nrFormato(formatCode) {
  ApplyFormatDefaults();
}

ConvertTo_Parametri::ConvertTo_Parametri(int formatCode, CommonDefaults) : nrFormato(formatCode) {}

// Sets only what differs from the initializers in the header, so it expects a fresh record: on a
// used HTML record turned to text it would leave conIndice true.
void ConvertTo_Parametri::ApplyFormatDefaults() {
  switch (nrFormato) {
    case ExportFormat::kHtml:
      conIndice = true;
      break;
    case ExportFormat::kExcel:
      shellExecute = false;
      // Excel takes the XML defaults as well, so four flags are assigned for it, not one.
      [[fallthrough]];
    case ExportFormat::kXml:
      includiFieldList = true;
      useStyleSheet = false;
      soloColonneVisibili = false;
      break;
    case ExportFormat::kText:
      esportaComeDati = true;
      soloColonneVisibili = false;
      break;
    default:
      break;
  }
}

// Of this class's fields only nrFormato survives: file names, headings and the row and column
// range return to their initial values too.
void ConvertTo_Parametri::SetDefaults() {
  // A fresh record of the same format: the base part is reset with it.
  ConvertTo_Parametri fresh(nrFormato, CommonDefaults{});
  fresh.ApplyFormatDefaults();
  *this = fresh;
}

CStringW ConvertTo_Parametri::GetFullFileName(const QulCartella* file) const {
  if (file == nullptr) return csFileName;
  return file->MakeAbsolutePath(csFileName);
}

// The position gives the letter: export_op_excel returns four flags, and the one at index 2,
// usaNomiXML, belongs to C.
std::vector<ConvertTo_Parametri::Flag> ConvertTo_Parametri::CommandLetterFlags(const CStringW& option) {
  std::vector<Flag> flags;
  for (const LetterOption& entry : kLetterOptions) {
    if (option != CStringW(entry.name)) continue;
    for (int i = 0; i < 8 && entry.flags[i] != nullptr; ++i) flags.push_back(entry.flags[i]);
  }
  return flags;
}

void ConvertTo_Parametri::ReadCommandParams(const ContCampoNomeValore& params) {
  ParametriDlgXML::ReadCommandParams(params);
  params.TryGetValue(CStringW(u"cmd_p1"), csFileName);
  params.TryGetValue(CStringW(u"export_ss"), csFileNameStyleSheet);
  for (const LetterOption& option : kLetterOptions) {
    CStringW letters;
    params.GetValue(CStringW(option.name), letters);
    for (int i = 0; i < 8 && option.flags[i] != nullptr; ++i) {
      ReadLetterFlag(letters, static_cast<char16_t>(u'A' + i), this->*option.flags[i]);
    }
  }
}

// The document owns the new element's memory, but the element is not yet linked into its tree; the
// caller has to insert it.
tinyxml2::XMLElement* ConvertTo_Parametri::WriteXml(tinyxml2::XMLDocument& document) const {
  tinyxml2::XMLElement* element = document.NewElement(kElement);
  for (const StoredField& field : kStored) {
    if (field.text != nullptr) XmlAddChildText(field.name, element, this->*field.text);
    if (field.flag != nullptr) XmlAddChildBool(field.name, element, this->*field.flag);
    if (field.number != nullptr) XmlAddChildInt(field.name, element, this->*field.number);
  }
  // The base element must come from the same document, because tinyxml2 refuses to insert a node
  // of another one.
  element->InsertEndChild(ParametriDlgXML::WriteXml(document));
  return element;
}

void ConvertTo_Parametri::ReadXml(const tinyxml2::XMLNode* node) {
  node = ElementToRead(node, kElement);
  if (node == nullptr) return;
  ParametriDlgXML::ReadXml(node);
  for (const StoredField& field : kStored) {
    if (field.text != nullptr) XmlGetChildText(node, field.name, this->*field.text);
    if (field.flag != nullptr) XmlGetChildBool(node, field.name, this->*field.flag);
    // With maxNrPeriodi at 36, a missing element keeps 36, an empty one gives 0 and the text 12
    // gives 12.
    if (field.number != nullptr) {
      // A present element without text reads as 0, unlike a missing one.
      if (node->FirstChildElement(field.name) != nullptr) this->*field.number = 0;
      XmlGetChildInt(node, field.name, this->*field.number);
    }
  }
}

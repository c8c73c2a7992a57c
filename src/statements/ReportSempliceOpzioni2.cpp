/*
 * Holds the options of the statement and moves them between memory, a record of numbered fields
 * and XML. Three tables of member pointers drive both forms, so that loading and saving loop over
 * the same entries and cannot drift apart. The base class, the period and the style handle their
 * own part and are called from the same methods. A separate function refreshes the period headings
 * when the selected period has changed.
 */
#include "statements/ReportSempliceOpzioni2.h"

#include <tinyxml2.h>

#include "document/QulCartella.h"
#include "foundation/ResString.h"
#include "foundation/XmlText.h"
#include "shell/ImpostazioniProgramma.h"
#include "statements/OptionsXml.h"
#include "statements/StatementIds.h"

namespace {

// Numbered-field keys relative to the base key.
constexpr int kHeaderKey = 10;  // 10..13
// Each key is added to the base the caller passes in, so with a base of 2000 this heading lies in
// field 2014. Stored records depend on the numbers: a changed key would no longer find its old
// value.
constexpr int kAccountsHeader1Key = 14;
constexpr int kAccountsHeader2Key = 15;
constexpr int kPreviousHeaderKey = 16;
constexpr int kHeader4PeriodKey = 17;
constexpr int kAccountsHeader1PeriodKey = 18;
constexpr int kAccountsHeader2PeriodKey = 19;
constexpr int kPrintAccountsKey = 20;
constexpr int kPrintCategoriesKey = 21;
constexpr int kPageBreakKey = 22;
constexpr int kAccountNumbersKey = 30;
constexpr int kPreviousYearKey = 31;
constexpr int kPercentagesKey = 32;
constexpr int kCoverPageKey = 34;
constexpr int kZeroBalancesKey = 35;
constexpr int kMovementsKey = 36;
constexpr int kBudgetKey = 37;
constexpr int kDateKey = 38;
constexpr int kPageNumbersKey = 39;
// The period numbers its own fields from here: with a base of 2000 it starts at 3100, well clear
// of the keys above.
constexpr int kPeriodBase = 1100;

// The string of each text key, 1 to 14.
constexpr unsigned kSempliceTextIds[ReportSempliceOpzioni2::kTextCount] = {
    7102, 7103, 7104, 7105, 7106, 7107, 7108, 7109, 7110, 7111, 7120, 7123, 7121, 7122};

// A false flag is stored as a missing field, and removing it also clears a 1 left in the record by
// an earlier save.
void SaveSempliceFlag(ContCampo& record, int key, bool flag) {
  if (flag) {
    record.SetFieldInt(key, 1);
  } else {
    record.RemoveField(key);
  }
}

// The flags with their keys and XML names.
struct SempliceFlag {
  // Pointer to the member, so that one loop can read or write the flag on whichever options object
  // it is given.
  bool ReportSempliceOpzioni2::*member;
  int key;
  const char* name;
};
// A flag entered here is loaded and saved in both forms without further code. The order is that of
// the XML elements.
constexpr SempliceFlag kSempliceFlags[] = {
    {&ReportSempliceOpzioni2::conBudget, kBudgetKey, "conBudget"},
    {&ReportSempliceOpzioni2::conData, kDateKey, "conData"},
    {&ReportSempliceOpzioni2::conMovimentoConto, kMovementsKey, "conMovimentoConto"},
    {&ReportSempliceOpzioni2::conNumeriConto, kAccountNumbersKey, "conNumeriConto"},
    {&ReportSempliceOpzioni2::conNumeriPagina, kPageNumbersKey, "conNumeriPagina"},
    {&ReportSempliceOpzioni2::conPaginaIniziale, kCoverPageKey, "conPaginaIniziale"},
    {&ReportSempliceOpzioni2::conPercentuali, kPercentagesKey, "conPercentuali"},
    {&ReportSempliceOpzioni2::conSaldiAZero, kZeroBalancesKey, "conSaldiAZero"},
    {&ReportSempliceOpzioni2::conSaldoPrecedente, kPreviousYearKey, "conSaldoPrecedente"},
};

// The texts with their keys (0: no numbered form) and XML names.
struct SempliceText {
  CStringW ReportSempliceOpzioni2::*member;
  // With 0 the text is skipped in records and kept in XML alone, since adding 0 would hit the base
  // field itself.
  int key;
  const char* name;
};
const SempliceText kSempliceTexts[] = {
    {&ReportSempliceOpzioni2::csFontName, 0, "csFontName"},
    {&ReportSempliceOpzioni2::csInt_Cat_Prec, kPreviousHeaderKey, "csInt_Cat_Prec"},
    {&ReportSempliceOpzioni2::csInt_Conti_Importo1, kAccountsHeader1Key, "csInt_Conti_Importo1"},
    {&ReportSempliceOpzioni2::csInt_Conti_Importo1Periodo, kAccountsHeader1PeriodKey,
     "csInt_Conti_Importo1Periodo"},
    {&ReportSempliceOpzioni2::csInt_Conti_Importo2, kAccountsHeader2Key, "csInt_Conti_Importo2"},
    {&ReportSempliceOpzioni2::csInt_Conti_Importo2Periodo, kAccountsHeader2PeriodKey,
     "csInt_Conti_Importo2Periodo"},
    {&ReportSempliceOpzioni2::csIntestazione1, kHeaderKey, "csIntestazione1"},
    {&ReportSempliceOpzioni2::csIntestazione2, kHeaderKey + 1, "csIntestazione2"},
    {&ReportSempliceOpzioni2::csIntestazione3, kHeaderKey + 2, "csIntestazione3"},
    {&ReportSempliceOpzioni2::csIntestazione4, kHeaderKey + 3, "csIntestazione4"},
    {&ReportSempliceOpzioni2::csIntestazione4Periodo, kHeader4PeriodKey, "csIntestazione4Periodo"},
};

// The printed parts, written after the texts.
constexpr SempliceFlag kSemplicePages[] = {
    {&ReportSempliceOpzioni2::finePaginaDopoConti, kPageBreakKey, "finePaginaDopoConti"},
    {&ReportSempliceOpzioni2::stampaCategorie, kPrintCategoriesKey, "stampaCategorie"},
    {&ReportSempliceOpzioni2::stampaConti, kPrintAccountsKey, "stampaConti"},
};

}  // namespace

// Gives a complete set of defaults, so that options which are never loaded can still be printed
// with.
ReportSempliceOpzioni2::ReportSempliceOpzioni2(QulCartella* file) {
  const ImpostazioniProgramma* settings = GetProgramSettings();
  // Without program settings the font name stays empty.
  csFontName = settings != nullptr ? settings->FontName : CStringW();
  for (int key = 1; key <= kTextCount; ++key) {
    // Text keys count from 1 and the array from 0: key 11 reads index 10, which is string 7120.
    const unsigned id = kSempliceTextIds[key - 1];
    texts.SetField(key, file != nullptr ? file->LoadString(id) : GetResString(id));
  }
  // Copied before anything can change the texts, which preserves the wording as loaded beside the
  // one in use.
  initialTexts = texts;
  // The list of builders is emptied before the built-in ones are registered, so it holds just
  // these when the default style is chosen.
  style.ClearBuilders();
  style.RegisterBuiltInStyles();
  style.selectedStyle = DatiStileReport::kVastira;
}

// Must use the same base as SaveToRecord, as the keys are relative to it.
void ReportSempliceOpzioni2::LoadFromRecord(const ContCampo& record, int base) {
  ParametriDlgXML::LoadFromRecord(record, base);
  for (const SempliceFlag& flag : kSempliceFlags) this->*flag.member = record.GetFieldInt(base + flag.key) != 0;
  for (const SempliceFlag& flag : kSemplicePages) this->*flag.member = record.GetFieldInt(base + flag.key) != 0;
  for (const SempliceText& text : kSempliceTexts) {
    // The font name has no key and keeps its present value here.
    if (text.key != 0) this->*text.member = record.GetField(base + text.key);
  }
  period.LoadFromRecord(record, base + kPeriodBase);
}

void ReportSempliceOpzioni2::SaveToRecord(ContCampo& record, int base) const {
  ParametriDlgXML::SaveToRecord(record, base);
  for (const SempliceFlag& flag : kSempliceFlags) SaveSempliceFlag(record, base + flag.key, this->*flag.member);
  for (const SempliceFlag& flag : kSemplicePages) SaveSempliceFlag(record, base + flag.key, this->*flag.member);
  for (const SempliceText& text : kSempliceTexts) {
    if (text.key != 0) record.SetField(base + text.key, this->*text.member);
  }
  period.SaveToRecord(record, base + kPeriodBase);
}

// Returns an element that belongs to the document's memory but hangs nowhere in its tree yet; the
// caller has to insert it.
tinyxml2::XMLElement* ReportSempliceOpzioni2::WriteXml(tinyxml2::XMLDocument& document) const {
  tinyxml2::XMLElement* element = document.NewElement(kElement);
  for (const SempliceFlag& flag : kSempliceFlags) XmlAddChildBool(flag.name, element, this->*flag.member);
  for (const SempliceText& text : kSempliceTexts) XmlAddChildText(text.name, element, this->*text.member);
  for (const SempliceFlag& flag : kSemplicePages) XmlAddChildBool(flag.name, element, this->*flag.member);
  WriteNestedContCampo(document, element, "ccMargini", margins);
  WriteNestedContCampo(document, element, "ccTesti", texts);
  WriteNestedContCampo(document, element, "ccTestiOri", initialTexts);
  // Style and period write an element of their own, so each goes inside a named wrapper, which
  // ReadXml looks up and passes on.
  XmlAddChild("parametriStile", element, nullptr)->InsertEndChild(style.WriteXml(document));
  XmlAddChild("periodo", element, nullptr)->InsertEndChild(period.WriteXml(document));
  // The base class's element is nested as the last child rather than merged with the fields above.
  element->InsertEndChild(ParametriDlgXML::WriteXml(document));
  return element;
}

void ReportSempliceOpzioni2::ReadXml(const tinyxml2::XMLNode* node) {
  node = ElementToRead(node, kElement);
  // Without a matching element the options keep their present values.
  if (node == nullptr) return;
  for (const SempliceFlag& flag : kSempliceFlags) XmlGetChildBool(node, flag.name, this->*flag.member);
  for (const SempliceText& text : kSempliceTexts) XmlGetChildText(node, text.name, this->*text.member);
  for (const SempliceFlag& flag : kSemplicePages) XmlGetChildBool(node, flag.name, this->*flag.member);
  ReadNestedContCampo(node, "ccMargini", margins);
  ReadNestedContCampo(node, "ccTesti", texts);
  ReadNestedContCampo(node, "ccTestiOri", initialTexts);
  // A missing wrapper leaves the style as it is; the period below is treated alike.
  if (const tinyxml2::XMLElement* child = node->FirstChildElement("parametriStile")) style.ReadXml(child);
  if (const tinyxml2::XMLElement* child = node->FirstChildElement("periodo")) period.ReadXml(child);
  ParametriDlgXML::ReadXml(node);
}

// Returns true just when the headings were rewritten. The caller holds on to kept between calls:
// as long as the period equals it, period headings changed in the meantime are left alone.
bool SyncReportSemplicePeriod(ReportSempliceOpzioni2& options, DatiSelezionaPeriodo& kept) {
  const DatiSelezionaPeriodo& period = options.period;
  if (!period.specified) return false;
  if (kept.Equals(period)) return false;
  // Remembered at once, so a second call with the same period changes nothing and returns false.
  kept = period;
  options.csIntestazione4Periodo = period.GetPeriodTextForReader();
  // Formats a copy, because the period itself must keep its date in the stored form.
  CStringW begin = period.begin;
  begin.FormatDateLocale();
  CStringW end = period.end;
  end.FormatDateLocale();
  options.csInt_Conti_Importo1Periodo = begin;
  options.csInt_Conti_Importo2Periodo = end;
  return true;
}

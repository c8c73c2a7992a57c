#pragma once
// ReportSempliceOpzioni2: the options of the enhanced statement of a cash
// book or income-and-expense file: page headers, the account column
// headers (plain and for a selected period), the previous-year header, the
// printed parts and columns, the texts of the statement, the margins, the
// style and the period. Stored as XML in the file's favourites (element
// "ReportSempliceOpzioni2"); older files keep a numbered-field form.
//
// Numbered fields (base key b): b+10..b+13 header rows 1-4, b+14/b+15 the
// account column headers, b+16 the previous-year header, b+17 header row 4
// with a period, b+18/b+19 the account column headers with a period,
// b+20..b+22 the printed parts, b+30..b+32 and b+34..b+39 the flags, the
// period from b+1100. Flags are 0 or 1 (0 removes the field). The texts,
// the margins, the font name and the style have no numbered form.
//
// SetDefaults is the base's: it resets only the last page and the
// description, so that loading a favourite over the record keeps what the
// favourite does not hold.

#include "foundation/CStringW.h"
#include "foundation/ContCampo.h"
#include "reportparams/DatiSelezionaPeriodo.h"
#include "reportparams/DatiStileReport.h"
#include "reportparams/MarginiStampa.h"
#include "reportparams/ParametriDlgXML.h"

class QulCartella;

class ReportSempliceOpzioni2 : public ParametriDlgXML {
 public:
  static constexpr const char* kElement = "ReportSempliceOpzioni2";
  // Keys of the texts ("ccTesti").
  static constexpr int kTextCategoriesTitle = 1;
  static constexpr int kTextIncome = 2;
  static constexpr int kTextExpenses = 3;
  static constexpr int kTextCategoriesTotal = 4;
  static constexpr int kTextProfit = 5;
  static constexpr int kTextLoss = 6;
  static constexpr int kTextAccountsTitle = 7;
  static constexpr int kTextAccountsTotal = 8;
  static constexpr int kTextEstateIncrease = 9;
  static constexpr int kTextEstateDecrease = 10;
  static constexpr int kTextPercent = 11;
  static constexpr int kTextEmptyAmount = 12;
  static constexpr int kTextDifference = 13;
  static constexpr int kTextBudget = 14;
  static constexpr int kTextCount = 14;

  // The defaults, the texts in the file's language (null: the program's).
  explicit ReportSempliceOpzioni2(QulCartella* file = nullptr);
  ReportSempliceOpzioni2(const ReportSempliceOpzioni2&) = delete;
  ReportSempliceOpzioni2& operator=(const ReportSempliceOpzioni2&) = delete;

  void LoadFromRecord(const ContCampo& record, int base) override;
  void SaveToRecord(ContCampo& record, int base) const override;
  void ReadXml(const tinyxml2::XMLNode* node) override;
  tinyxml2::XMLElement* WriteXml(tinyxml2::XMLDocument& document) const override;

  CStringW GetText(int key) const { return texts.GetField(key); }
  bool HasPeriod() const { return period.specified; }
  // The texts that apply: the period forms while a period is selected.
  const CStringW& Header4() const { return HasPeriod() ? csIntestazione4Periodo : csIntestazione4; }
  const CStringW& AccountsHeader1() const {
    return HasPeriod() ? csInt_Conti_Importo1Periodo : csInt_Conti_Importo1;
  }
  const CStringW& AccountsHeader2() const {
    return HasPeriod() ? csInt_Conti_Importo2Periodo : csInt_Conti_Importo2;
  }

  bool conBudget = false;
  bool conData = false;
  bool conMovimentoConto = false;
  bool conNumeriConto = false;
  bool conNumeriPagina = false;
  bool conPaginaIniziale = false;
  bool conPercentuali = false;
  bool conSaldiAZero = false;
  bool conSaldoPrecedente = false;
  CStringW csFontName;
  CStringW csInt_Cat_Prec;
  CStringW csInt_Conti_Importo1;
  CStringW csInt_Conti_Importo1Periodo;
  CStringW csInt_Conti_Importo2;
  CStringW csInt_Conti_Importo2Periodo;
  CStringW csIntestazione1;
  CStringW csIntestazione2;
  CStringW csIntestazione3;
  CStringW csIntestazione4;
  CStringW csIntestazione4Periodo;
  bool finePaginaDopoConti = false;
  bool stampaCategorie = true;
  bool stampaConti = true;
  MarginiStampa margins;
  ContCampo texts;
  ContCampo initialTexts;
  DatiStileReport style;
  DatiSelezionaPeriodo period;
};

// The period synchronisation of the Base page and of the command: when the
// options' period is selected and differs from the copy kept, the copy
// takes it, header row 4 for the period becomes the period's text and the
// two account column headers for the period its begin and end dates (the
// locale's short date). True when the texts were rewritten.
bool SyncReportSemplicePeriod(ReportSempliceOpzioni2& options, DatiSelezionaPeriodo& kept);

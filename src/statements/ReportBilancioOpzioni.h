#pragma once
// ReportBilancioOpzioni: the options of the enhanced balance sheet by class
// (assets, liabilities, expenses, revenue and the two off-balance-sheet
// classes). Stored as XML in the file's favourites; files of older versions
// keep them as numbered fields in the kind's report settings.
//
// Numbered fields (base key b, after the base record's own): b+10..b+13 the
// four header rows, b+14..b+19 the six column headings, b+50 the fourth
// header row with a period, b+20..b+26 the seven class and loss flags,
// b+30..b+37 the column and page flags, the period from b+1100. Flags are 0
// or 1 (0 removes the field; an absent field reads false). The font name,
// the date and page-number flags, the texts, the margins, the style and the
// report parameters have no numbered form: loading leaves them as they are.

#include "reportparams/DatiSelezionaPeriodo.h"
#include "statements/BilancioOpzioniBase.h"

class QulCartella;

class ReportBilancioOpzioni : public BilancioOpzioniBase {
 public:
  static constexpr const char* kElement = "ReportBilancioOpzioni";
  // Keys of the texts: titles and totals of the classes, the result rows,
  // the empty amount, and kept texts (their string ids follow the keys).
  static constexpr int kTextCount = 20;
  static constexpr int kTextProfit = 9;
  static constexpr int kTextLoss = 10;
  static constexpr int kTextProfitAndLoss = 11;
  static constexpr int kTextZero = 12;

  // The defaults for the file (null: texts in the program language, no
  // headers).
  explicit ReportBilancioOpzioni(QulCartella* file);
  ReportBilancioOpzioni(const ReportBilancioOpzioni&) = delete;
  ReportBilancioOpzioni& operator=(const ReportBilancioOpzioni&) = delete;

  void LoadFromRecord(const ContCampo& record, int base) override;
  void SaveToRecord(ContCampo& record, int base) const override;
  void SetDefaults() override;
  void ReadXml(const tinyxml2::XMLNode* node) override;
  tinyxml2::XMLElement* WriteXml(tinyxml2::XMLDocument& document) const override;

  // The previous-year column is shown: asked for, and no period chosen.
  bool ShowsPreviousYear() const { return conSaldoPrecedente && !period.specified; }

  bool stampaAttivi = true;
  bool stampaPassivi = true;
  bool stampaCosti = true;
  bool stampaRicavi = true;
  bool stampaFuoriBilancioAttivi = false;
  bool stampaFuoriBilancioPassivi = false;
  bool perditaNeiPassivi = true;
  bool dueClassiPerPagina = false;
  DatiSelezionaPeriodo period;

 private:
  QulCartella* m_file;
};

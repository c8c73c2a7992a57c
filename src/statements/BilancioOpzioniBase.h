#pragma once
// BilancioOpzioniBase: what the options of the two enhanced balance sheets
// (by groups, ReportBilancioOpzioni2, and by class, ReportBilancioOpzioni)
// share: the page texts and column headings, the column and page flags, the
// report-level option text, the margins, the texts of the statement and the
// style. Each record keeps its own element name, field order and defaults of
// the texts; this base writes and reads the shared elements.

#include "foundation/CStringW.h"
#include "foundation/ContCampo.h"
#include "reportparams/DatiStileReport.h"
#include "reportparams/MarginiStampa.h"
#include "reportparams/ParametriDlgXML.h"
#include "statements/ParametriReportCE.h"

class BilancioOpzioniBase : public ParametriDlgXML {
 public:
  BilancioOpzioniBase() = default;
  BilancioOpzioniBase(const BilancioOpzioniBase&) = delete;
  BilancioOpzioniBase& operator=(const BilancioOpzioniBase&) = delete;

  CStringW GetText(int key) const { return texts.GetField(key); }

  CStringW fontName;
  CStringW header1;
  CStringW header2;
  CStringW header3;
  CStringW header4;
  CStringW header4Period;
  CStringW headingBalance;
  CStringW headingBalancePrevious;
  CStringW headingIncome;
  CStringW headingIncomePrevious;
  CStringW headingBalancePeriod;
  CStringW headingIncomePeriod;
  bool conNumeriConto = false;
  bool conSaldiAZero = false;
  bool conMovimentoConto = true;
  bool conSaldoPrecedente = false;
  bool conPercentuali = true;
  bool conImportiInDivisa = true;
  bool conPaginaIniziale = false;
  bool conData = false;
  bool conNumeriPagina = false;
  ParametriReportCE reportParameters;
  MarginiStampa margins;
  ContCampo texts;
  ContCampo initialTexts;
  DatiStileReport style;

 protected:
  // The base fields, the font name, headers 3 and 4, the headings, the
  // flags, the margins and the built-in styles with the default one; the
  // report-level option text emptied.
  void SetSharedDefaults();
  // "conData" to "conSaldoPrecedente", then "csFontName" to
  // "csIntestazione4Periodo", in alphabetical order.
  void WriteSharedFields(tinyxml2::XMLElement* element) const;
  void ReadSharedFields(const tinyxml2::XMLNode* node);
  // "ccMargini", "ccTesti", "ccTestiOri".
  void WriteSharedRecords(tinyxml2::XMLDocument& document, tinyxml2::XMLElement* element) const;
  // The margins, the texts and "parametriReport".
  void ReadSharedRecords(const tinyxml2::XMLNode* node);
};

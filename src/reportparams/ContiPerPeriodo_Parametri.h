#pragma once
// ContiPerPeriodo_Parametri: the options of the statement of accounts by
// period or by segment, and the subdivision options of other statements.
//
// Numbered fields (base key b): b+1 lastPage, b+1001 table, the period with
// the base key b+1100; the other options live only in the XML form.
// XML: element "ContiPerPeriodo_Parametri" with "colonnaTotalePeriodi",
// "colonnaTotaleSegmenti", "lastPage", "contiPeriodiNrMesi",
// "csSegmentoPeriodi", "maxNrPeriodi", "nrLivelloSegmento",
// "periodiAnnoCompleto", "tipoSuddivisione", "periodo", "periodoComplessivo"
// and "csDescrizioneParametri". Reading does not take lastPage back (a
// stored lastPage is written for older readers only); the description comes
// last so that readers that do not know it pass over it.
//
// Command parameters: "cmd_p1" "Accounts" (table 100) or "Categories"
// (table 101), then the period's own parameters.
//
// Errors: a subdivision by period read with fewer than one division (it
// would give a statement without a figure) is reported (3597) and read as
// the default number of divisions.

#include "foundation/CStringW.h"
#include "foundation/ContCampo.h"
#include "reportparams/DatiSelezionaPeriodo.h"
#include "reportparams/ParametriDlgXML.h"

class ContiPerPeriodo_Parametri : public ParametriDlgXML {
 public:
  static constexpr int kTableKey = 1001;
  static constexpr int kPeriodBase = 1100;
  static constexpr const char* kElement = "ContiPerPeriodo_Parametri";

  static constexpr int kNoSubdivision = 0;
  static constexpr int kByPeriod = 1;
  static constexpr int kBySegment = 2;
  static constexpr int kDefaultMaxPeriods = 36;

  ContiPerPeriodo_Parametri() = default;
  ContiPerPeriodo_Parametri(const ContiPerPeriodo_Parametri& other) = default;
  ContiPerPeriodo_Parametri& operator=(const ContiPerPeriodo_Parametri& other) = default;

  void ReadCommandParams(const ContCampoNomeValore& params) override;
  void LoadFromRecord(const ContCampo& record, int base) override;
  void SaveToRecord(ContCampo& record, int base) const override;
  // Every field to its default, the working state too, then both periods.
  void SetDefaults() override;
  void ReadXml(const tinyxml2::XMLNode* node) override;
  tinyxml2::XMLElement* WriteXml(tinyxml2::XMLDocument& document) const override;

  int subdivisionKind = kNoSubdivision;
  // Months per column, or -1 for days.
  int frequency = 3;
  bool wholeYear = true;
  // 100 Accounts, 101 Categories.
  int table = 0;
  int maxPeriods = kDefaultMaxPeriods;
  bool periodTotals = true;
  CStringW segment;
  int segmentLevel = 1;
  bool segmentTotals = true;

  // Working state of the report that owns the record: the computed
  // statement tables and their sum columns (column id -> "decimals,rounding").
  // Copied, never stored.
  int accountsTableId = 0;
  int categoriesTableId = 0;
  ContCampo accountsSumColumns;
  ContCampo categoriesSumColumns;

  DatiSelezionaPeriodo period;
  DatiSelezionaPeriodo wholePeriod;

  // Working state as above: the tables were computed, and the number of
  // period-column blocks the computation made.
  bool tablesComputed = false;
  int blockCount = 0;
};

#pragma once
// ProspettoParam: the options of the accounting report (accounts or
// categories grouped by a grouping column, by base class or by an external
// accounting-report file, optionally for a period or cut into periods).
//
// XML: element "ProspettoParam" with "tipoProspetto", "tabIdVisibile",
// "csIndex", "ncdGRConti", "opzioneSaldoZero", "opzioneSenzaMovimento",
// "opzioneSoloTotali", "opzioneSegnalaMancaRagr",
// "opzioneEscludiGruppiSenzaConti", "csFileProsp", "paramContiPeriodo"
// (holding the nested period-subdivision record's element), then the base
// element. Reading takes the element as a child of the node when there is
// one, else the node itself; absent elements keep their members, and a
// record without "paramContiPeriodo" keeps its nested record.
//
// Numbered fields (base key b): b+1 lastPage, b+1001 csIndex, b+1002
// ncdGRConti, b+1003..b+1007 the five flags in the order above, b+1008
// csFileProsp, b+1009 tipoProspetto, b+1010 tabIdVisibile, b+1011 lastPage
// once more (read last, so it wins over b+1). The nested record is not part
// of this form.
//
// Command parameters: "cmd_op" letters, upper case sets and lower case
// clears (lower case wins when both appear; an absent letter leaves its
// flag): A opzioneSaldoZero, B opzioneSenzaMovimento, C opzioneSoloTotali,
// D opzioneSegnalaMancaRagr, E opzioneEscludiGruppiSenzaConti. "cmd_p1"
// when present sets csFileProsp, "cmd_p2" when present sets commandParam2.

#include "foundation/CStringW.h"
#include "reportparams/ContiPerPeriodo_Parametri.h"
#include "reportparams/ParametriDlgXML.h"

class ProspettoParam : public ParametriDlgXML {
 public:
  static constexpr const char* kElement = "ProspettoParam";
  static constexpr const char* kPeriodElement = "paramContiPeriodo";

  // Numbered-field keys, relative to the base key.
  static constexpr int kIndexKey = 1001;
  static constexpr int kGroupingColumnKey = 1002;
  static constexpr int kZeroBalanceKey = 1003;
  static constexpr int kWithoutMovementKey = 1004;
  static constexpr int kTotalsOnlyKey = 1005;
  static constexpr int kSignalMissingGroupingKey = 1006;
  static constexpr int kExcludeEmptyGroupsKey = 1007;
  static constexpr int kReportFileKey = 1008;
  static constexpr int kReportKindKey = 1009;
  static constexpr int kVisibleTableKey = 1010;
  static constexpr int kLastPageAgainKey = 1011;

  // tipoProspetto.
  static constexpr int kAsOnAccounts = 0;
  static constexpr int kAccountsByClass = 1;
  static constexpr int kExternalReport = 2;

  // ncdGRConti when the chosen column name matches no column.
  static constexpr int kDefaultGroupingColumn = 1015;

  ProspettoParam() { SetDefaults(); }
  ProspettoParam(const ProspettoParam& other) = default;
  ProspettoParam& operator=(const ProspettoParam& other) = default;

  void ReadCommandParams(const ContCampoNomeValore& params) override;
  void LoadFromRecord(const ContCampo& record, int base) override;
  void SaveToRecord(ContCampo& record, int base) const override;
  // The defaults below (commandParam2 emptied), then the nested record's.
  void SetDefaults() override;
  void ReadXml(const tinyxml2::XMLNode* node) override;
  tinyxml2::XMLElement* WriteXml(tinyxml2::XMLDocument& document) const override;

  // 0 as on the Accounts table, 1 accounts by base class, 2 external report.
  int tipoProspetto = kAsOnAccounts;
  // The result table brought to the front (100 accounts, 101 categories).
  int tabIdVisibile = 100;
  // Carried with the record, edited by no page.
  CStringW csIndex;
  // Column id of the grouping column (0: none chosen).
  int ncdGRConti = 0;
  bool opzioneSaldoZero = false;
  bool opzioneSenzaMovimento = false;
  bool opzioneSoloTotali = false;
  bool opzioneSegnalaMancaRagr = true;
  bool opzioneEscludiGruppiSenzaConti = false;
  // The external accounting-report file, relative to the document's folder
  // when it lies below it.
  CStringW csFileProsp;
  ContiPerPeriodo_Parametri paramContiPeriodo;
  // The second command parameter ("cmd_p2"): neither stored nor in XML.
  CStringW commandParam2;
};

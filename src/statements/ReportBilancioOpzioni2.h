#pragma once
// ReportBilancioOpzioni2: every choice of the enhanced balance sheet by
// groups: page texts, column headings, the columns and rows shown, the period
// or subdivision, the report-level option text, the style, the margins, and
// the option texts the user gave to single rows and sections of the chart of
// accounts. Stored as XML in the file's favourites.
//
// Row binding: the record works on the rows of an Accounts table. Writing
// lists every row with an option text ("customRigaList"), with the row's
// account, group, section, description and unique id; reading clears the
// option texts of every bound row and section and gives each stored text back
// to the row it finds: by account, then group, then section (with the
// description when the section is not unique), then description, then the
// unique id. A stored entry that finds no row is dropped.
//
// The sections are those of the current plan (not owned); the record only
// reads and writes their option texts.

#include <vector>

#include "foundation/CStringW.h"
#include "reportparams/ContiPerPeriodo_Parametri.h"
#include "statements/BilancioOpzioniBase.h"

class QulCartella;
class RigaList;
class SezioneReport;

class ReportBilancioOpzioni2 : public BilancioOpzioniBase {
 public:
  static constexpr const char* kElement = "ReportBilancioOpzioni2";
  // Keys of the texts.
  static constexpr int kTextProfit = 1;
  static constexpr int kTextLoss = 2;
  static constexpr int kTextProfitAndLoss = 3;
  static constexpr int kTextZero = 4;
  static constexpr int kTextBudget = 5;
  // Columns the record stores per bound row.
  static constexpr int kOptionsField = 203;
  static constexpr int kAccountColumn = 1011;
  static constexpr int kGroupColumn = 1010;
  static constexpr int kSectionColumn = 4;
  static constexpr int kDescriptionColumn = 1012;

  // The defaults for the file (may be null), the built-in styles, and the
  // rows of its Accounts table bound (may be null).
  ReportBilancioOpzioni2(QulCartella* file, RigaList* rows);
  ReportBilancioOpzioni2(const ReportBilancioOpzioni2&) = delete;
  ReportBilancioOpzioni2& operator=(const ReportBilancioOpzioni2&) = delete;

  // The defaults for the file the record was made for.
  void SetDefaults() override;
  // The defaults; without a file the texts and headers 1 and 2 stay. The
  // option text of every section is cleared.
  void SetDefaults(QulCartella* file);
  void ReadXml(const tinyxml2::XMLNode* node) override;
  // Writes the sections' option texts into the bound rows first.
  tinyxml2::XMLElement* WriteXml(tinyxml2::XMLDocument& document) const override;

  // The rows the record works on; null unbinds.
  void BindRows(RigaList* rows) { m_rows = rows; }
  RigaList* GetBoundRows() const { return m_rows; }
  std::vector<SezioneReport*>& GetSections() { return m_sections; }

  // A period was chosen, or the subdivision is by period.
  bool IsByPeriod() const;
  bool IsBySegment() const;

  bool conBudget = false;
  ContiPerPeriodo_Parametri periods;
  // Period columns of the last computation (not stored); the automatic
  // orientation turns the page for 4 or more.
  int periodColumnCount = 0;

 private:
  // The bound row chosen for a stored entry; -1 when none.
  int FindRow(const CStringW& account, const CStringW& group, const CStringW& section,
              const CStringW& rowDescription, int rowId) const;

  QulCartella* m_file;
  RigaList* m_rows;
  std::vector<SezioneReport*> m_sections;
};

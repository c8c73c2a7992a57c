#pragma once
// QulRubrica: the address-book file kind (400.100 "Labels to be composed",
// 400.110 "Labels with progressive fields", 400.120 "Address labels";
// variants 0, 1 and 2). A file holds one data table (100) whose rows are
// printed on sheets of labels, and two label set-ups, each a print-settings
// record and a composed layout, kept in the file's settings table under
// "RUBR" / "ETIC1" or "ETIC2" / "ccStampa" or "ccDisposizioneCampi".
//
// The variant decides only the table of a new file; an opened file keeps the
// columns it holds.
//
// Printing (commands 7800 label 1, 7801 label 2) needs what lives above the
// engine: the active table view and its selection (installed by the grid's
// user interface as ActiveTableViewReader) and the print sheet with its
// pages and the printer (ILabelPrintHost, installed by the accounting user
// interface). Without them nothing is shown and the print answers false.
//
// Errors: nothing throws. A file without table 100 does not open. A missing
// settings record is no error: the set-up reads as all zeros, raised to the
// least counts and sizes (StruStampaEtichette).
// Threads: the user-interface thread only.

#include <cstdint>

#include "accounting/addressbook/StruStampaEtichette.h"
#include "document/QulAction.h"
#include "foundation/ContCampo.h"
#include "platform/sys/Installed.h"

class ColonnaList;

namespace OWL {
class TPrinter;
class TWindow;
}  // namespace OWL

// The active data window's table view, as a label print needs it.
struct LabelViewState {
  BDTabDati* table = nullptr;        // the table the view shows
  int32_t selectionStart = -1;       // rows of the selection zone's start and end
  int32_t selectionEnd = -1;
  bool selectionActive = false;      // the user selected rows
  OWL::TWindow* window = nullptr;    // the data window (parent of the sheet)
};
// Reads the active data window's table view; false when no data window is
// active or it shows no table view. Installed<ActiveTableViewReader>.
using ActiveTableViewReader = bool(LabelViewState& state);

// The print sheet and the printer of a label print.
class ILabelPrintHost {
 public:
  virtual ~ILabelPrintHost() = default;
  // The sheet "Label printing" with the pages Print, Page settings and
  // Compose label over the settings, opening at their last page; answers the
  // report exporter's action chosen (1 to 7) with the settings' last page
  // set to the page shown at the end, or 0 when cancelled. Default: 0.
  virtual int RunLabelSheet(OWL::TWindow* parent, const ColonnaList& columns, StruStampaEtichette& settings);
  // The application's printer for the exporter; default null.
  virtual OWL::TPrinter* GetPrinter();
};
template <>
ILabelPrintHost& DefaultInstalled<ILabelPrintHost>();

class QulRubrica : public QulAction {
 public:
  static constexpr int kDataTableId = 100;
  // Settings record keys.
  static constexpr char16_t kSettingsKey[] = u"RUBR";
  static constexpr char16_t kPrintSettingsKey[] = u"ccStampa";
  static constexpr char16_t kLayoutKey[] = u"ccDisposizioneCampi";

  // The file's first table is 100 and its kind code 1105; variant 0; both
  // print settings the defaults, both layouts empty.
  QulRubrica(QulCartella* file, const TipoCartella& type);
  ~QulRubrica() override;

  int GetVariant() const { return m_variant; }
  void SetVariant(int variant) { m_variant = variant; }
  BDTabDati* GetDataTable() const { return m_table; }
  // Set-up 0 (label 1) or 1 (label 2); records of other indexes are empty.
  const ContCampo& GetPrintSettings(int setup) const;
  const ContCampo& GetLayout(int setup) const;
  void SetPrintSettings(int setup, const ContCampo& record);
  void SetLayout(int setup, const ContCampo& layout);

  // --- Hooks ---
  bool Find(OWL::TEventInfo& info) override;
  // Table 100 of the variant with its views 1, 10 and 2; both layouts the
  // variant's default.
  bool CreateTables() override;
  void PrepareCellInput(int table, int column, CStringWBase& text) override;
  int GetMenuId(int n) override;
  int GetMenuTitleId(int n) override;
  void FillSmartList(int table, int row, int column, const CStringW& typed, int caret, bool filter,
                     ListaContCampo& list) override;
  bool OnFileMerged(QulCartella* other) override;
  void LoadSettings() override;
  void SaveSettings() override;
  bool BindTables() override;

  // --- Printing ---
  // Prints set-up 0 or 1: passes of the sheet and the print until one ends
  // without asking to change the parameters; then the settings are kept and
  // the file is marked modified when they changed. False for another index
  // or when a pass answered false (nothing is kept).
  bool PrintLabels(int setup);
  // One pass; repeat is set when the preview asks to change the parameters
  // (or the margins chosen leave no room). False without a table view or
  // when the sheet was cancelled.
  bool RunLabelPrint(StruStampaEtichette& settings, bool& repeat);

  // The default layout of a variant.
  static ContCampo DefaultLayout(int variant);

 private:
  static const OWL::TResponseTable& Responses();
  void CmPrintLabel1();
  void CmPrintLabel2();
  ColonnaList BuildBaseColumns(unsigned language) const;

  BDTabDati* m_table = nullptr;  // owned by the file
  ContCampo m_printSettings[2];
  ContCampo m_layouts[2];
  int m_variant = 0;
};

// Registers the maker of the address book with the kind factory.
void InstallAddressBookKind();

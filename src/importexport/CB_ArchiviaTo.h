#pragma once
// CB_ArchiviaTo: the archive of a whole accounting file (double entry,
// income and expense, cash book) into one document of one format. Besides
// the file's tables it adds material that exists only at export time: the
// VAT summary refilled into the VatReport table, the account cards and the
// file information table.
//
// What goes in is chosen per item: a table's item has the table's id, the
// derived items have the ids kItem... below. Each item has an output flag
// and the XML name of the view it is written with (empty: the table's
// current view).
//
// Run writes the parts in a fixed order: in PDF the enhanced balance sheets
// by groups (items kItemBalanceSheet then kItemBalanceSheet2, each with the
// "ReportEnhancedGruppi" favourite named by its selected view), the VAT
// summary (when VatReport is included), every included table in display order, the accounts and
// categories by period (one part; the period tables are removed again
// afterwards), the VAT report by
// period (one VatReport table per sub-period, inside "VatReportPeriods" in
// XML), the account cards (inside "AccountsCards" in XML), the file
// information. Every part is checked: the first that fails ends the
// run, is reported by name (9930, the part as item, then the converter's own
// error when it has one) and the answer is false. The VAT report by period
// of a file without any period (no dates, no transactions) is no failure:
// it is left out with a note (20300, the part as item). Each part is written
// into a temporary file beside the target as it is made (the memory of a
// large book's archive stays small; HTML and Excel, whose head lists every
// part, write their parts into a spill file that follows the head at the
// end), and the temporary file takes the target's name only when every part
// was made and every byte written: a failure leaves an older archive as it
// was and no temporary file behind.
//
// The period tables' views are looked up among all of their views (they
// are not shown ones). The accounts by period compute their columns into
// the accounts and reset them: an unmodified book stays unmodified. The
// options are made without touching the file's tables (the information
// table's item comes from a detached table), so a sheet closed with Escape
// leaves the file as it was.
//
// Categories are written with the account cards when the account cards are
// marked; the "categories cards" item is stored but does not select them on
// its own (the cards form one part in account-number order, accounts first).
//
// In PDF every part is a bookmark: a table or a balance sheet its own, the
// parts of several tables (accounts by period, VAT report by period, account
// cards) a bookmark of the part's name with one below it per table.
//
// The balance sheets are built by the statements, which install the builder
// (doubleentry/GroupsBalanceSheetDocument.h); a marked balance sheet without
// an installed builder fails as a part like any other.
//
// Threads: the user-interface thread. In PDF the account cards are laid out
// on the converter's thread while the next cards are made (ConvToPdf's
// laying out ahead); the book is read and changed on this thread only.

#include <cstdint>
#include <functional>
#include <vector>

#include "foundation/CStringW.h"
#include "importexport/ArchiviaTo.h"
#include "importexport/CB_ArchiviaTo_parametri.h"

class ContBase;
class ExportText;

class CB_ArchiviaTo : public ArchiviaTo {
 public:
  static constexpr uint32_t kItemFileInfo = 0x80000000u;
  static constexpr uint32_t kItemAccountsByPeriod = 0x80000001u;
  static constexpr uint32_t kItemCategoriesByPeriod = 0x80000002u;
  static constexpr uint32_t kItemAccountCards = 0x80000003u;
  static constexpr uint32_t kItemCategoriesCards = 0x80000004u;
  static constexpr uint32_t kItemVatReportByPeriod = 0x80000005u;
  static constexpr uint32_t kItemBalanceSheet = 0x80000006u;
  static constexpr uint32_t kItemBalanceSheet2 = 0x80000007u;

  // The file and a format code (1 html, 2 xml, 3 excel, 5 pdf); the options
  // are made for the format with the file's items (every one marked).
  CB_ArchiviaTo(QulCartella* file, int formatCode);
  ~CB_ArchiviaTo() override;

  bool Run() override;
  // True when the item of the table's id is marked.
  bool IncludeTable(const BDTabDati* table) const override;
  // GetItemViewId with the table's id.
  int GetViewIdForTable(const BDTabDati* table) const;
  // The id of the table's view whose XML name is the item's selected view;
  // 0 when the item has none or the table no such view.
  int GetItemViewId(uint32_t itemId, const BDTabDati* table) const;
  // The item's output flag; false when no item has the id.
  bool IsItemPrinted(uint32_t itemId) const;

  // Marks or clears an item (added when the options lack it), with the XML
  // name of its view.
  void SetItem(uint32_t itemId, bool print, const CStringW& viewXmlName = CStringW());
  // Clears the output flag of every item.
  void ClearItems();
  // In PDF of a double-entry file: the balance-sheet items go to the front
  // of the items with the saved "ReportEnhancedGruppi" favourites as their
  // choices: kItemBalanceSheet always, kItemBalanceSheet2 before it when
  // there is more than one favourite. New ones are unmarked; items already
  // there keep their check and chosen favourite (while it is saved). The
  // constructor calls it, so that saved options and commands can mark them.
  void AddBalanceSheetItems();

  // The option sheet on a copy of the whole options (HTML, XML, Excel and
  // PDF; false for another format or without an active data window). For PDF
  // in a double-entry file the copy's balance-sheet items are placed again
  // for the favourites saved now (AddBalanceSheetItems). On OK the copy is taken, the period goes into the VAT
  // summary options, an existing output is confirmed ("Quillo": the path,
  // "\n\r  " and 3063; anything but Yes answers false) and the options are
  // saved as last used.
  bool ShowOptionsDialog() override;

  // The options: the export options with the items, periods and VAT
  // summary options of the archive.
  CB_ArchiviaTo_parametri* GetArchiveOptions() { return m_archiveOptions; }

  // The name of the part that failed in the last run; empty when none did.
  const CStringW& GetFailedPart() const { return m_failedPart; }

 protected:
  bool IsWholeFile() const override { return true; }

  // AddBalanceSheetItems on an options record of this archive.
  void PlaceBalanceSheetItems(CB_ArchiviaTo_parametri& options) const;

  // One part of the document: its name (for the failure message) and the
  // writer that converts it into the converter's stream.
  struct ArchivePart {
    CStringW name;
    std::function<bool()> write;
  };
  // The parts of this file in their fixed order.
  std::vector<ArchivePart> MakeParts();
  // Converts a table into the converter's stream.
  bool AddTablePart(BDTabDati* table, int viewId);
  // The parts' writers.
  bool WriteVatSummary(ContBase& kind);
  bool WriteAccountsByPeriod(ContBase& kind);
  // Without a period to divide (none chosen, and the file has neither
  // dates nor transactions) the VAT report by period is left out with a
  // note in the messages (20300 with the part's name) and the archive goes
  // on.
  bool WriteVatReportByPeriod(ContBase& kind);
  // The period the VAT report by period divides: the chosen one (whole
  // years when asked), else the file's; false when there is none.
  bool FindVatReportPeriod(ContBase& kind, DatiSelezionaPeriodo& period) const;
  bool WriteAccountCards(ContBase& kind);
  bool WriteFileInfo();
  // The enhanced balance sheet of the item, rendered by the converter.
  bool WriteBalanceSheet(uint32_t itemId, const CStringW& title);
  // In PDF the writer's documents nested below a bookmark of the part's
  // name; other formats just the writer.
  bool WriteInPdfSection(const CStringW& name, const std::function<bool()>& write);
  // "Report" and "Report2", or the item's description when it has one.
  CStringW BalanceSheetTitle(uint32_t itemId) const;
  // The failure of a part: message 9930 with its name, then the converter's
  // own error.
  void ReportPartFailed(const CStringW& name);

  ContBase* Kind() const;

  // The same object as the base's options.
  CB_ArchiviaTo_parametri* m_archiveOptions = nullptr;
  CStringW m_failedPart;
};

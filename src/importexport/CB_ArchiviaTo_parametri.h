#pragma once
// CB_ArchiviaTo_parametri: the options of the archive of a whole accounting
// file: the export options of every format plus what goes into the archive,
// the periods it is split into and the VAT summary options, and, above all,
// the list of items: one per thing that can go into the document, each with
// an output flag and a chosen view.
//
// Items are the file's tables (Accounts, Categories, Transactions, Totals,
// VAT codes, Exchange rates, VAT report, in that order, those that exist),
// then the derived items of the ids below. The enhanced balance sheet items
// are put at the front by the archive itself (PDF only).
//
// XML: element "ArchiviaOpzioniCB" with the own fields in a fixed order,
// "periodo" (the period's element), "parametriIva" (the VAT summary's
// element), "exportItemList" (one "exportItem" per item, each holding the
// item's element "ExportItem"), then the base export options' element and
// the base element. Reading merges the items by id: an item of the XML
// gives its output flag and selected view to the record's item with the
// same id; the XML's other items are ignored, the record's other items keep
// their values.
//
// Command parameters: the base export options' own, then "export_include"
// letters (upper case sets, lower case clears): C includiMov, D includiConti,
// E includiCat, F includiTotali, G includiCambi, H includiIva,
// I includiContiPeriodi, L includiIvaPeriodi, M periodiAnnoCompleto,
// N includiSchede, O includiBilancio, P includiBilancio2;
// "export_include_ma" months of accounts by period, "export_include_mv"
// months of the VAT report periods, "export_include_mm" the maximum number
// of periods (0 months by period become 1, 0 VAT months 3, a maximum below
// 1 becomes 36); then the period's and the VAT summary's own parameters.

#include <vector>

#include "foundation/CStringW.h"
#include "foundation/ListaContCampo.h"
#include "importexport/ConvertTo_Parametri.h"
#include "reportparams/DatiSelezionaPeriodo.h"
#include "reportparams/RiassuntoIva_Parametri.h"

class BDTabDati;
class ListaPreferiti;
class QulCartella;

class CB_ArchiviaTo_parametri : public ConvertTo_Parametri {
 public:
  static constexpr const char* kElement = "ArchiviaOpzioniCB";

  // Ids of the items that are no table of the file.
  static constexpr int kItemFileInfo = static_cast<int>(0x80000000u);
  static constexpr int kItemAccountsPeriods = static_cast<int>(0x80000001u);
  static constexpr int kItemCategoriesPeriods = static_cast<int>(0x80000002u);
  static constexpr int kItemAccountsCards = static_cast<int>(0x80000003u);
  static constexpr int kItemCategoriesCards = static_cast<int>(0x80000004u);
  static constexpr int kItemVatReportPeriods = static_cast<int>(0x80000005u);
  static constexpr int kItemBalanceSheet = static_cast<int>(0x80000006u);
  static constexpr int kItemBalanceSheet2 = static_cast<int>(0x80000007u);

  // The highest number of periods the include page accepts.
  static constexpr int kMaxPeriodsLimit = 1000;

  // One thing that can go into the archive.
  class Item : public ParametriDlgXML {
   public:
    static constexpr const char* kElement = "ExportItem";

    Item() = default;
    // id = the table's id, description = its title; the choices are the
    // table's views shown in its view list (key the view's XML name, text
    // its name); the selected view is the current view's XML name, or the
    // first view's when none matched.
    explicit Item(const BDTabDati& table);
    // As from the table, then id and description replaced.
    Item(int itemId, const CStringW& description, const BDTabDati& table);
    // The choices are the favourites' entries (key and text the name); the
    // selected view becomes the current entry (the last used, else the
    // default) when there is one.
    Item(int itemId, const CStringW& description, const ListaPreferiti& favourites);
    Item(const Item& other) = default;
    Item& operator=(const Item& other) = default;

    void SetDefaults() override;
    void ReadXml(const tinyxml2::XMLNode* node) override;
    tinyxml2::XMLElement* WriteXml(tinyxml2::XMLDocument& document) const override;

    // Position of the selected view among the choices; -1 when not there.
    int FindSelectedChoice() const;
    // The text of the selected choice; empty when not among the choices.
    CStringW SelectedChoiceText() const;

    int id = -1;
    CStringW descr;
    bool print = false;
    CStringW viewSelected;
    int type = 1;
    // The choices (field 1 key, field 3 text shown); not stored.
    ListaContCampo views;
  };

  // Own defaults for the format; no items.
  explicit CB_ArchiviaTo_parametri(int formatCode);
  // The same with the item list of the file (every output flag on). The
  // file information item uses the info table when given, else the file's
  // own (made available without rows).
  CB_ArchiviaTo_parametri(int formatCode, QulCartella* file, BDTabDati* infoTable = nullptr);
  CB_ArchiviaTo_parametri(const CB_ArchiviaTo_parametri& other) = default;
  CB_ArchiviaTo_parametri& operator=(const CB_ArchiviaTo_parametri& other) = default;

  // The export options' and the own defaults of the format; the item list
  // stays, every item's output flag on.
  void SetDefaults() override;
  void ReadXml(const tinyxml2::XMLNode* node) override;
  tinyxml2::XMLElement* WriteXml(tinyxml2::XMLDocument& document) const override;
  void ReadCommandParams(const ContCampoNomeValore& params) override;

  // The items a letter of "export_include" puts into the archive or leaves
  // out; none for a letter that sets a flag only (A, M).
  static std::vector<int> IncludeLetterItems(char16_t letter);

  // --- The item list ---
  Item& AppendItem(const BDTabDati& table);
  Item& AppendItem(int itemId, const CStringW& description, const BDTabDati& table);
  Item& PrependItem(const BDTabDati& table);
  Item& PrependItem(int itemId, const CStringW& description, const BDTabDati& table);
  Item& PrependItem(int itemId, const CStringW& description, const ListaPreferiti& favourites);
  // The first item with the id; null when none.
  Item* FindItem(int itemId);
  const Item* FindItem(int itemId) const;
  // Null out of range.
  Item* GetItemAt(int index);
  const Item* GetItemAt(int index) const;
  int GetItemCount() const { return static_cast<int>(items.size()); }
  // Each item whose chosen view is not among its choices takes its first
  // choice, as the Include page shows it.
  void TakeFirstViewWhereNoneOffered();

  bool includiConti = true;
  bool includiCat = true;
  bool includiMov = true;
  bool includiTotali = true;
  bool includiSchede = false;
  bool includiIva = true;
  bool includiCambi = true;
  bool includiGiornale = false;
  bool includiContiPeriodi = true;
  bool includiIvaPeriodi = true;
  int contiPeriodiNrMesi = 1;
  int ivaPeriodiNrMesi = 3;
  bool periodiAnnoCompleto = true;
  DatiSelezionaPeriodo periodo;
  RiassuntoIva_Parametri parametriIva;
  bool includiBilancio = false;
  bool includiBilancio2 = false;
  // Stored and read, not used by the archive.
  bool includiBudget = false;
  bool includiContiPeriodo = false;
  bool includiCatPeriodo = false;
  bool includiSchedeCat = false;
  bool includiRiassuntoIva = false;
  bool includiRiassuntoIvaPeriodo = false;

  std::vector<Item> items;

 private:
  void ApplyOwnDefaults();
  void BuildItems(QulCartella* file, BDTabDati* infoTable);
};

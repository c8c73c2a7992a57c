#pragma once
// ListaContiSelezione: a choice list of accounts, categories, groups or
// segments taken from the Accounts (100) or Categories (101) table, each code
// once, with a "selected" mark.
//
// Item fields: 1 the code; 3 the display text (code, a blank, a TAB when the
// selection asks for it, the description); 4 the sort key; 5 the row
// reference ("1." for Accounts, "2." for Categories, then the row index);
// 6 "1" when selected, absent otherwise.
//
// Fills append (never clear): they first rebuild the set of codes from the
// items already there and add only codes not yet listed. A fill without a
// table does nothing.
//
// Columns read: Group 1010, Account 1011, Description 1012, BClass 1013,
// Gr 1014.

#include <set>
#include <string>

#include "foundation/CStringW.h"
#include "foundation/ListaContCampo.h"
#include "reportparams/SelezioneConti.h"

class BDTabDati;
class ListaCStringW;

class ListaContiSelezione {
 public:
  static constexpr int kCodeField = 1;
  static constexpr int kTextField = 3;
  static constexpr int kSortField = 4;
  static constexpr int kRowField = 5;
  static constexpr int kSelectedField = 6;

  // Code kinds by the first character.
  static constexpr int kKindNone = 0;
  static constexpr int kKindAccount = 1;
  static constexpr int kKindCostCentre1 = 2;  // "."
  static constexpr int kKindCostCentre2 = 3;  // ","
  static constexpr int kKindCostCentre3 = 4;  // ";"
  static constexpr int kKindSegment = 5;      // ":" and more
  static constexpr int kKindVoidSegment = 6;  // ":" only

  ListaContiSelezione() = default;

  // False when the code was listed already.
  bool AddKey(const CStringWBase& code);
  void RebuildKeys();
  // Appends an item with only the code.
  void AddItem(const CStringWBase& code);

  void FillFromTable(const BDTabDati* table, const SelezioneConti& selection);
  void FillGroups(const BDTabDati* table, const SelezioneConti& selection);
  void FillSegments(const BDTabDati* table, const SelezioneSegmenti& criteria);

  // Each code without its leading characters of the set, appended.
  void GetCodesStripped(ListaCStringW& codes, const CStringWBase& characters) const;
  // The codes of the selected items.
  void GetSelectedCodes(ListaCStringW& codes) const;

  // By code; by row reference (Accounts rows, then Categories rows).
  void SortItems();
  void SortByTableOrder();
  // 0 marks every item; 1 the items that are not cost centres; 2 the cost
  // centres only; any other kind unmarks all.
  void SelectByKind(int kind);

  ListaContCampo& Items() { return m_items; }
  const ListaContCampo& Items() const { return m_items; }

  static int GetCodeKind(const CStringWBase& code);

 private:
  std::set<std::u16string> m_codes;
  ListaContCampo m_items;
};

// A list of codes of any table, each with its description: the choice lists
// of the VAT options. Display texts put a TAB after the blank unless
// switched off.
class ListaCodiciDescrizione : public ListaContCampo {
 public:
  void SetTabSeparator(bool withTab) { m_withTab = withTab; }
  bool GetTabSeparator() const { return m_withTab; }

  // One item per row with a code: {1 code; 3 code, and when there is a
  // description a blank, the TAB and the description; 4 code; 5 the prefix
  // and the row index}.
  void FillCodeList(const BDTabDati* table, int codeColumn, int descriptionColumn,
                    const CStringWBase& prefix);

 private:
  bool m_withTab = true;
};

// What reading a grid selection needs of a data window. The grid's windows
// implement it.
class IGridRowSelection {
 public:
  virtual ~IGridRowSelection() = default;
  // The value of the current cell.
  virtual CStringW GetCurrentCellText() const = 0;
  // The id of the table the grid shows; 0 when none.
  virtual int GetShownTableId() const = 0;
  // The selected rows, first to last.
  virtual void GetSelectedRows(int& firstRow, int& lastRow) const = 0;
};

// The accounts selection from a grid: true, with the first and last row and
// no single account, when the window shows the table and more than one row
// is selected; otherwise false with the current cell's value as the single
// account. No window: false.
bool GetGridRowSelection(int tableId, const IGridRowSelection* window, SelezioneConti& selection);

// The row selection of the active grid window, installed by the grid's user
// interface (Installed<ActiveGridSelection>); null while no grid window is
// active.
using ActiveGridSelection = const IGridRowSelection*();

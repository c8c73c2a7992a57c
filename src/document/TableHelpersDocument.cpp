/*
 * Connects the document classes to the row-list helpers. The functions that take a file or a table
 * resolve it to its rows, deal with null and leave the computation to the row-list code. The two
 * view functions work on a column list instead: one adds the system columns to it, the other turns
 * its columns into choice items.
 */
#include "document/TableHelpersDocument.h"

#include "document/BDTabDati.h"
#include "document/Colonna.h"
#include "document/ColonnaList.h"
#include "document/QulAction.h"
#include "document/QulCartella.h"
#include "document/TipoDato.h"
#include "foundation/ContCampo.h"
#include "foundation/ListaContCampo.h"
#include "foundation/TableHelpers.h"

namespace {

struct SystemColumn {
  int columnId;
  unsigned nameId;
  bool systemProtected;
};

constexpr SystemColumn kSystemColumns[] = {
    {1, 3360, true},   // Index
    {2, 3361, true},   // SysCod
    {4, 3362, false},  // Section
};
constexpr int kSystemColumnWidth = 100;

}  // namespace

const RigaList* FindSettingsRows(const QulCartella* file) {
  if (file == nullptr || file->GetSettingsTable() == nullptr) return nullptr;
  return &file->GetSettingsTable()->GetRows();
}

// The pointer refers into the settings table itself, so changes made through it change the file's
// data, and it must not outlive that table.
RigaList* FindSettingsRows(QulCartella* file) {
  if (file == nullptr || file->GetSettingsTable() == nullptr) return nullptr;
  return &file->GetSettingsTable()->GetRows();
}

int32_t MaxColumnIntOfTable(const BDTabDati* table, int column) {
  if (table == nullptr) return 0;
  return MaxColumnInt(table->GetRows(), column);
}

void AddSystemColumns(ColonnaList& view, unsigned language) {
  const TipoDato text(TipoDato::kText);
  for (const SystemColumn& system : kSystemColumns) {
    Colonna column(language, system.nameId, system.columnId, text, kSystemColumnWidth);
    // The flags are set before AddColumn, so the view receives a finished column.
    column.SetVisible(false);
    column.SetSystem(true);
    column.SetSystemProtected(system.systemProtected);
    view.AddColumn(column);
  }
}

void BuildChoiceList(const ColonnaList& view, ListaContCampo& output, bool emptyFirst) {
  // Sorting happens in a local list, so the empty item, appended to the output afterwards, stays
  // first wherever a sort would have put it.
  ListaContCampo choices;
  for (const Colonna& column : view.GetColumns()) {
    ContCampo item;
    item.SetFieldInt(ListaContCampo::kChoiceKey, column.GetColumnId());
    item.SetField(ListaContCampo::kChoiceText, column.GetName());
    item.SetField(ListaContCampo::kChoiceSortText, column.GetName());
    choices.Append(item);
  }
  choices.SortByField(true);
  output.Clear();
  if (emptyFirst) output.Append(ContCampo());
  for (const ContCampo& item : choices) output.Append(item);
}

void ComputeColumnDifference(BDTabDati* table, int columnA, int columnB, int columnC, int decimals,
                             int rounding) {
  // The conditional yields a pointer to rows, which selects the row-list overload; passing the
  // table itself would call this function again without end.
  ComputeColumnDifference(table != nullptr ? &table->GetRows() : nullptr, columnA, columnB, columnC,
                          decimals, rounding);
}

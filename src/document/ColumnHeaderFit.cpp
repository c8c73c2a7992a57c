/*
 * Widens columns until each header text fits, by the width the installed measure gives. The file
 * overload passes the master list and the views of each table to the list overload.
 */
#include "document/ColumnHeaderFit.h"

#include "document/BDTabDati.h"
#include "document/Colonna.h"
#include "document/ColonnaList.h"
#include "document/QulCartella.h"
#include "document/QulDataUnit.h"
#include "document/TipoVisteList.h"

CStringW ColumnHeaderText(const Colonna& column) {
  CStringW text = column.GetHeader1();
  // The space goes in only between two texts: "Date" and "Doc" give "Date Doc", an empty Header1
  // gives "Doc" alone.
  if (column.GetHeader2().HasText()) {
    if (text.HasText()) text.AppendChar(u' ');
    text.Append(column.GetHeader2());
  }
  return text;
}

void FitColumnsToHeaders(ColonnaList& columns) {
  ColumnHeaderWidth* measure = Installed<ColumnHeaderWidth>::GetInstalled();
  if (measure == nullptr) return;
  for (int i = 0; i < columns.GetColumnCount(); ++i) {
    Colonna* column = columns.GetColumnAt(i);
    const CStringW text = ColumnHeaderText(*column);
    if (text.IsEmpty()) continue;
    const int needed = measure(text);
    // Widths only grow, so a column already wider than its header keeps its width.
    if (needed > column->GetWidth()) column->SetWidth(needed);
  }
}

void FitColumnsToHeaders(QulCartella& file) {
  if (Installed<ColumnHeaderWidth>::GetInstalled() == nullptr) return;
  for (const auto& unit : file.GetUnits()) {
    auto* table = dynamic_cast<BDTabDati*>(unit.get());
    if (table == nullptr) continue;
    TipoVisteList& views = table->GetViews();
    FitColumnsToHeaders(views.GetMasterColumns());
    for (int i = 0; i < views.GetViewCount(); ++i) FitColumnsToHeaders(*views.GetViewAt(i));
  }
}

/*
 * Turns the rows of a schema table into columns: AppendColumns goes through the specs in array
 * order, and MakeColumn settles the cell type first because the column is constructed from it.
 */
#include "accounting/ColumnSpec.h"

#include "document/ColonnaList.h"
#include "document/TipoDato.h"

Colonna MakeColumn(unsigned language, const ColumnSpec& spec, const DecimalFormat& amountFormat) {
  TipoDato type(spec.type);
  if (spec.flags & ColumnSpec::kUpper) type.SetUpperCase(true);
  if (spec.maxLength > 0) type.SetMaxLength(spec.maxLength);
  // An Amount takes its decimals from the format even when kTwoDecimals is set: with a format of 3
  // decimals it gets 3, while any other flagged type gets 2.
  if (spec.type == TipoDato::kAmount) {
    type.SetDecimals(amountFormat.decimals);
    type.SetRounding(amountFormat.rounding);
  } else if (spec.flags & ColumnSpec::kTwoDecimals) {
    type.SetDecimals(2);
    type.SetRounding(amountFormat.rounding);
  }
  if (spec.minValue != nullptr) type.SetMinValue(CStringW(spec.minValue));
  if (spec.maxValue != nullptr) type.SetMaxValue(CStringW(spec.maxValue));

  Colonna column(language, spec.resId, spec.columnId, type, spec.width);
  // At kFactoryAlignment the alignment the constructor gave stays.
  if (spec.alignment != ColumnSpec::kFactoryAlignment) column.SetAlignment(spec.alignment);
  column.SetSystem(!(spec.flags & ColumnSpec::kNotSystem));
  column.SetSystemProtected(spec.flags & ColumnSpec::kSysProtected);
  column.SetVisible(!(spec.flags & ColumnSpec::kHidden));
  column.SetWrapText(spec.flags & ColumnSpec::kWrap);
  return column;
}

void AppendColumns(ColonnaList& view, unsigned language, const ColumnSpec* specs, int count,
                   const DecimalFormat& amountFormat, bool withBudgetOnly) {
  for (int i = 0; i < count; ++i) {
    // A skipped spec leaves the order of the others unchanged.
    if ((specs[i].flags & ColumnSpec::kBudgetOnly) && !withBudgetOnly) continue;
    view.AddColumn(MakeColumn(language, specs[i], amountFormat));
  }
}

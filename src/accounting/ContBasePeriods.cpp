// ContBase: the period columns of Accounts and Categories (the balance at
// the start of a period, its movements and the balance at its end) with
// their titles, and the period columns of the statements' period tables.

#include <algorithm>

#include "accounting/AccountingIds.h"
#include "accounting/ContBase.h"
#include "document/BDTabDati.h"
#include "document/QulCartella.h"
#include "document/TipoDato.h"
#include "foundation/ContCampo.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "reportparams/DatiSelezionaPeriodo.h"
#include "shell/StatusProgress.h"
#include "shell/StringIds.h"

namespace {

using namespace acc::account;

constexpr int kPeriodColumns[] = {kPeriodBegin, kPeriodDebit, kPeriodCredit, kPeriodEnd,
                                  kPeriodTotal};
constexpr int kCurrencyPeriodFields[] = {kPeriodBeginCurrency, kPeriodDebitCurrency,
                                         kPeriodCreditCurrency, kPeriodEndCurrency,
                                         kPeriodTotalCurrency};
constexpr int kPeriodAttributes[] = {ContBase::kAttrPeriodId, ContBase::kAttrPeriodStart,
                                     ContBase::kAttrPeriodEnd, ContBase::kAttrPeriodFrequency};
// The view whose period columns the copies take their attributes from.
constexpr int kPeriodSourceView = 15;
constexpr unsigned kTextTotal = 5519;          // "Total"

CStringW LongDate(const CStringW& date) {
  CStringW text(date);
  if (text.HasText()) text.FormatDateLocaleLongYear();
  return text;
}

// end := begin + debit - credit, total := debit - credit; zero stays empty.
void SumPeriod(const CStringW& begin, const CStringW& debit, const CStringW& credit,
               const DecimalFormat& format, CStringW& end, CStringW& total) {
  const Decimal movement = Decimal::FromText(debit) - Decimal::FromText(credit);
  end.SetDecimal(Decimal::FromText(begin) + movement, format);
  total.SetDecimal(movement, format);
}

}  // namespace

void ContBase::ResetPeriodColumns() {
  const bool currency = GetBaseData().ConMultiDivisa;
  for (BDTabDati* table : {GetAccounts(), GetCategories()}) {
    if (table == nullptr) continue;
    RigaList& rows = table->GetRows();
    for (int column : kPeriodColumns) rows.RemoveFieldAllRows(column);
    if (currency) {
      for (int field : kCurrencyPeriodFields) rows.RemoveFieldAllRows(field);
    }
    DatiSelezionaPeriodo().SetTableFields(*table);
    TipoVisteList& views = table->GetViews();
    for (int column : kPeriodColumns) {
      views.SetColumnHeader2(column, CStringW());
      for (int attribute : kPeriodAttributes) views.SetColumnAttribute(column, attribute, CStringW());
    }
    table->NotifyViews(10, 0, 0);
  }
}

void ContBase::CalculatePeriodColumnsDefault(const DatiSelezionaPeriodo& period, bool flag) {
  CalculatePeriodColumns(period, 0, 0, CStringW(), flag);
}

void ContBase::AccumulatePeriodMovements(const DatiSelezionaPeriodo& /*period*/, int /*level*/,
                                         const CStringWBase& /*segment*/, bool /*flag*/) {}

void ContBase::CalculatePeriodColumns(const DatiSelezionaPeriodo& period, int mode,
                                      int segmentLevel, const CStringWBase& segmentText,
                                      bool flag) {
  ResetPeriodColumns();
  CStringW segment(segmentText);
  while (segment.GetAt(0) == u':') segment.DeleteFirst();

  const bool currency = GetBaseData().ConMultiDivisa;
  const DecimalFormat format = GetFileAmountFormat();
  BDTabDati* const tables[] = {GetAccounts(), GetCategories()};
  if (segment.IsEmpty()) {
    for (BDTabDati* table : tables) {
      if (table == nullptr) continue;
      for (int32_t row = 0; row < table->GetRowCount(); ++row) {
        Riga* data = table->GetRows().GetAt(row);
        const CStringW opening = data->GetField(kOpening);
        if (currency) data->SetField(kPeriodBeginCurrency, data->GetField(kOpeningCurrency));
        if (opening.HasText()) {
          table->SetCellDecimal(row, kPeriodBegin, opening, ContCampo::kDecimalSet,
                                format.decimals, format.rounding);
        }
      }
    }
  }

  AccumulatePeriodMovements(period, segmentLevel, segment, flag);

  int32_t steps = 0;
  for (BDTabDati* table : tables) steps += table ? table->GetRowCount() : 0;
  StatusProgress* progress = GetStatusProgress();
  if (progress) progress->Begin(steps, StringIds::kTextRecalculating);
  for (BDTabDati* table : tables) {
    if (table == nullptr) continue;
    for (int32_t row = 0; row < table->GetRowCount(); ++row) {
      const Riga& data = *table->GetRows().GetAt(row);
      CStringW end;
      CStringW total;
      SumPeriod(data.GetField(kPeriodBegin), data.GetField(kPeriodDebit),
                data.GetField(kPeriodCredit), format, end, total);
      if (!(end == data.GetField(kPeriodEnd))) {
        table->SetCellDecimal(row, kPeriodEnd, end, ContCampo::kDecimalSet, format.decimals,
                              format.rounding);
      }
      if (!(total == table->GetRows().GetAt(row)->GetField(kPeriodTotal))) {
        table->SetCellDecimal(row, kPeriodTotal, total, ContCampo::kDecimalSet, format.decimals,
                              format.rounding);
      }
      if (currency) {
        Riga& raw = *table->GetRows().GetAt(row);
        SumPeriod(raw.GetField(kPeriodBeginCurrency), raw.GetField(kPeriodDebitCurrency),
                  raw.GetField(kPeriodCreditCurrency), format, end, total);
        raw.SetField(kPeriodEndCurrency, end);
        raw.SetField(kPeriodTotalCurrency, total);
      }
      if (progress) progress->Step(1);
    }
  }
  if (progress) progress->End();

  if (segmentLevel != 0 && period.periodId.HasText() && mode != 1) {
    CStringW title = segment.HasText() ? segment : period.periodId;
    CStringW code;
    for (int i = 0; i < segmentLevel; ++i) code.AppendChar(u':');
    code.Append(segment);
    int row = -1;
    CStringW description;
    if (FindAccountInAccounts(code, row)) {
      GetAccountCell(acc::table::kAccounts, row, kDescription, description);
    } else if (FindAccountInCategories(code, row)) {
      GetAccountCell(acc::table::kCategories, row, kDescription, description);
    }
    if (description.HasText()) {
      title.AppendChar(u' ');
      title.Append(description);
    }
    for (BDTabDati* table : tables) {
      if (table == nullptr) continue;
      TipoVisteList& views = table->GetViews();
      for (int column : kPeriodColumns) {
        views.SetColumnHeader2(column, title);
        for (int attribute : kPeriodAttributes) views.SetColumnAttribute(column, attribute, title);
      }
    }
  } else {
    for (BDTabDati* table : tables) SetPeriodTitles(table, period);
  }
}

void ContBase::SetPeriodTitles(BDTabDati* table, const DatiSelezionaPeriodo& period) {
  if (table == nullptr) return;
  const CStringW start = LongDate(period.begin);
  const CStringW end = LongDate(period.end);
  CStringW description;
  if (period.end.HasText() && period.periodId.IsEmpty() && !period.specified) {
    description = GetResStringLang(kTextTotal, GetLanguage());
  } else {
    description = period.FormatPeriodText(false, GetLanguage());
    if (description.IsEmpty()) description = period.GetPeriodText();
    if (description.IsEmpty()) description = period.periodId;
  }
  CStringW frequency;
  frequency.SetInt(period.frequency);
  TipoVisteList& views = table->GetViews();
  const CStringW* headers[] = {&start, &description, &description, &end, &description};
  for (int i = 0; i < 5; ++i) {
    const int column = kPeriodColumns[i];
    views.SetColumnHeader2(column, *headers[i]);
    views.SetColumnAttribute(column, kAttrPeriodId, period.GetPeriodId());
    views.SetColumnAttribute(column, kAttrPeriodStart, period.begin);
    views.SetColumnAttribute(column, kAttrPeriodEnd, period.end);
    views.SetColumnAttribute(column, kAttrPeriodFrequency, frequency);
  }
  table->NotifyViews(9, 0, 0);
}

void ContBase::CopyCurrencyPeriodFields(BDTabDati* target, const BDTabDati* source) const {
  if (!GetBaseData().ConMultiDivisa || target == nullptr || source == nullptr) return;
  const int32_t count = std::min(target->GetRowCount(), source->GetRowCount());
  for (int32_t row = 0; row < count; ++row) {
    const Riga& from = *source->GetRows().GetAt(row);
    Riga& to = *target->GetRows().GetAt(row);
    for (int field : kCurrencyPeriodFields) to.SetField(field, from.GetField(field));
  }
}

Colonna ContBase::MakePeriodColumn(const BDTabDati& source, int kindColumn, int newId,
                                   int periodNumber) const {
  const ColonnaList* view = source.GetViews().FindView(kPeriodSourceView);
  const Colonna* sourceColumn = view ? view->FindColumn(kindColumn) : nullptr;
  if (sourceColumn == nullptr) sourceColumn = source.GetColumns().FindColumn(kindColumn);
  Colonna column;
  if (sourceColumn) column = *sourceColumn;
  column.SetColumnId(newId);
  CStringW name = sourceColumn ? sourceColumn->GetName() : CStringW();
  CStringW number;
  number.SetInt(periodNumber, true);
  name.AppendChar(u'_');
  name.Append(number);
  column.SetNameAsIs(name);
  column.SetIdAsIs(name);
  const bool cash = IsContCassa();
  unsigned header = 5041;  // "Opening"
  switch (kindColumn) {
    case kPeriodDebit: header = cash ? 7022 : 9110; break;    // "Income" / "Debit"
    case kPeriodCredit: header = cash ? 7023 : 9111; break;   // "Expenses" / "Credit"
    case kPeriodEnd: header = 5042; break;                    // "Balance"
    case kPeriodTotal: header = 5043; break;                  // "Movement"
    default: break;
  }
  column.SetHeader1(GetResStringLang(header, GetLanguage()));
  column.SetWidth(280);
  TipoDato type(TipoDato::kAmount);
  const DecimalFormat format = GetFileAmountFormat();
  type.SetDecimals(format.decimals);
  type.SetRounding(format.rounding);
  column.SetTipoDato(type);
  CStringW kind;
  kind.SetInt(kindColumn, true);
  column.SetCustomAttribute(kAttrPeriodColumnKind, kind);
  for (int attribute : {kAttrPeriodId, kAttrPeriodStart, kAttrPeriodEnd, kAttrPeriodFrequency,
                        kAttrPeriodExtra}) {
    column.SetCustomAttribute(attribute, sourceColumn ? sourceColumn->GetCustomAttribute(attribute)
                                                      : CStringW());
  }
  column.SetSystemProtected(true);
  return column;
}

// ContBase: the period columns of Accounts and Categories (the balance at
// the start of a period, its movements and the balance at its end) with
// their titles, and the period columns of the statements' period tables.

#include <algorithm>
#include <memory>
#include <string_view>
#include <vector>

#include "accounting/AccountingIds.h"
#include "accounting/ContBase.h"
#include "accounting/PostingBatch.h"
#include "document/BDTabDati.h"
#include "document/QulCartella.h"
#include "document/TipoDato.h"
#include "foundation/ContCampo.h"
#include "foundation/Progress.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "foundation/TestoRisorsa.h"
#include "reportparams/ContiPerPeriodo_Parametri.h"
#include "reportparams/DatiSelezionaPeriodo.h"
#include "shell/MsgMgr.h"
#include "shell/StringIds.h"

namespace {

using namespace acc::account;

// The order is fixed: SumPeriodColumns reads the fields by position as begin, debit, credit and
// end, SetPeriodTitles pairs its headers by the same index, and AddPeriodColumnBlock adds the
// index to the block's first id.
constexpr int kPeriodColumns[] = {kPeriodBegin, kPeriodDebit, kPeriodCredit, kPeriodEnd,
                                  kPeriodTotal};
// The currency counterparts, in the same order. They are filled, summed and cleared only when the
// file has ConMultiDivisa set.
constexpr int kCurrencyPeriodFields[] = {kPeriodBeginCurrency, kPeriodDebitCurrency,
                                         kPeriodCreditCurrency, kPeriodEndCurrency,
                                         kPeriodTotalCurrency};
// These go together: the reset empties all four, and SumPeriodColumns gives all four the segment
// title when it titles by segment.
constexpr int kPeriodAttributes[] = {ContBase::kAttrPeriodId, ContBase::kAttrPeriodStart,
                                     ContBase::kAttrPeriodEnd, ContBase::kAttrPeriodFrequency};
// The view whose period columns the copies take their attributes from.
constexpr int kPeriodSourceView = 15;

CStringW LongDate(const CStringW& date) {
  CStringW text(date);
  // An empty date stays empty, so an open period gets an empty header and not a formatted one.
  if (text.HasText()) text.FormatDateLocaleLongYear();
  return text;
}

// end := begin + debit - credit, total := debit - credit; zero stays empty.
// Plain amounts within the format's decimals (nearly all) are summed in
// whole units: the texts the Decimal sums give them.
void SumPeriod(std::u16string_view begin, std::u16string_view debit, std::u16string_view credit,
               const DecimalFormat& format, CStringW& end, CStringW& total) {
  // All three texts must parse for the fast way; if one does not, the Decimal sums below do the
  // whole row. With two decimals, begin 100.00, debit 30.00 and credit 50.00 are 10000, 3000 and
  // 5000 units: end is 8000 (80.00), total is -2000 (-20.00).
  __int128 units[3] = {};
  if (ParseAmountUnits(begin, format.decimals, units[0]) &&
      ParseAmountUnits(debit, format.decimals, units[1]) &&
      ParseAmountUnits(credit, format.decimals, units[2])) {
    FormatAmountUnits(units[0] + units[1] - units[2], format.decimals, end);
    FormatAmountUnits(units[1] - units[2], format.decimals, total);
    return;
  }
  const auto text = [](std::u16string_view view) {
    CStringW copy;
    copy.AssignChars(view.data(), static_cast<uint32_t>(view.size()));
    return copy;
  };
  // The movement is computed once and goes into both results, so that end less begin and total
  // start from the same figure before formatting.
  const Decimal movement = Decimal::FromText(text(debit)) - Decimal::FromText(text(credit));
  end.SetDecimal(Decimal::FromText(text(begin)) + movement, format);
  total.SetDecimal(movement, format);
}

}  // namespace

// Clears whatever an earlier calculation left in both tables: row fields, period selection, second
// headers and attributes. CalculatePeriodColumns relies on it, since a begin, debit or credit left
// in a row would enter the new sums.
void ContBase::ResetPeriodColumns() {
  const bool currency = GetBaseData().ConMultiDivisa;
  for (BDTabDati* table : {GetAccounts(), GetCategories()}) {
    if (table == nullptr) continue;
    RigaList& rows = table->GetRows();
    for (int column : kPeriodColumns) rows.RemoveFieldAllRows(column);
    if (currency) {
      for (int field : kCurrencyPeriodFields) rows.RemoveFieldAllRows(field);
    }
    // A default-constructed selection is written over the table's period fields, so the table no
    // longer carries the period calculated before.
    DatiSelezionaPeriodo().SetTableFields(*table);
    TipoVisteList& views = table->GetViews();
    for (int column : kPeriodColumns) {
      views.SetColumnHeader2(column, CStringW());
      for (int attribute : kPeriodAttributes) views.SetColumnAttribute(column, attribute, CStringW());
    }
    table->NotifyViews(10, 0, 0);
  }
}

// Mode 0, level 0 and an empty segment mean that the openings are loaded, no transaction is
// filtered by segment level, and the titles come from SetPeriodTitles.
void ContBase::CalculatePeriodColumnsDefault(const DatiSelezionaPeriodo& period, bool flag) {
  CalculatePeriodColumns(period, 0, 0, CStringW(), flag);
}

// This body posts nothing. With it the debit and credit columns stay empty after the reset, and
// SumPeriodColumns makes the end equal to the begin.
void ContBase::AccumulatePeriodMovements(const DatiSelezionaPeriodo& /*period*/, int /*level*/,
                                         const CStringWBase& /*segment*/, bool /*flag*/) {}

// The tests run in this order: a missing date is refused first where the file requires one, then
// the period itself, then the time before it. For a period of February, 10 February is within, 15
// January is before, and 3 March gives kPostNone and is left out.
int ContBase::PeriodModeOf(const DatiSelezionaPeriodo& period, std::u16string_view date, bool dateRequired) {
  if (dateRequired && date.empty()) return kPostNone;
  if (period.ContainsDate(date)) return kPostWithinPeriod;
  if (period.IsBeforeStart(date)) return kPostBeforePeriod;
  return kPostNone;
}

// Calls post with the row index, the row and its mode, in table order or in the order of a
// prepared walk. The rows are held by reference during the loop, so post must not add or remove
// transactions.
void ContBase::ForEachPeriodTransaction(
    const DatiSelezionaPeriodo& period, bool report,
    const std::function<void(int32_t, const Riga&, int)>& post) {
  BDTabDati* transactions = GetTransactions();
  if (transactions == nullptr) return;
  if (report) GetMsgMgr()->Clear();
  const RigaList& rows = transactions->GetRows();
  // A walk set by ContinuePeriodColumns replaces the scan of the whole table; its modes are taken
  // as they stand and the dates are not tested again.
  if (m_periodWalk != nullptr) {
    const int32_t count = static_cast<int32_t>(m_periodWalk->size());
    IProgress& progress = GetProgress();
    progress.Begin(count, StringIds::kTextRecalculating);
    for (const PeriodTransaction& entry : *m_periodWalk) {
      progress.Step(1);
      // The walk holds row indexes, not rows, so an index outside the present table is skipped
      // before it is used.
      if (entry.row < 0 || entry.row >= rows.GetCount()) continue;
      post(entry.row, *rows.GetAt(entry.row), entry.mode);
    }
    progress.End();
    return;
  }
  const bool dateRequired = GetBaseData().DataRegistrazioneObbligatoria;
  const int32_t count = rows.GetCount();
  IProgress& progress = GetProgress();
  progress.Begin(count, StringIds::kTextRecalculating);
  for (int32_t i = 0; i < count; ++i) {
    progress.Step(1);
    const Riga& row = *rows.GetAt(i);
    const int mode = PeriodModeOf(period, row.GetFieldView(acc::trans::kDate), dateRequired);
    // Rows without a date where one is required, and rows after the period, do not reach post, but
    // they still count as a progress step.
    if (mode != kPostNone) post(i, row, mode);
  }
  progress.End();
}

// The result refers either to the prepared walk or to the caller's own vector, so the caller must
// keep own alive while using it. Since own is emptied first in both cases, it must not be the walk
// itself.
const std::vector<ContBase::PeriodTransaction>& ContBase::PeriodTransactions(
    const DatiSelezionaPeriodo& period, std::vector<PeriodTransaction>& own) const {
  own.clear();
  if (m_periodWalk != nullptr) return *m_periodWalk;
  const BDTabDati* transactions = GetTransactions();
  if (transactions == nullptr) return own;
  const bool dateRequired = GetBaseData().DataRegistrazioneObbligatoria;
  const RigaList& rows = transactions->GetRows();
  for (int32_t i = 0; i < rows.GetCount(); ++i) {
    const int mode = PeriodModeOf(period, rows.GetAt(i)->GetFieldView(acc::trans::kDate), dateRequired);
    if (mode != kPostNone) own.push_back({i, mode});
  }
  return own;
}

bool ContBase::IsInSegment(const TipoCampoConParti& splitter, const CStringWBase& text,
                           int segmentLevel, const CStringWBase& segment) const {
  // Level 0 or below accepts every text. Above that the part at the level must equal the segment
  // exactly, so an empty segment selects the texts whose part at that level is empty.
  return segmentLevel <= 0 || splitter.GetPart(text, segmentLevel) == CStringW(segment);
}

// The steps depend on each other: the reset empties the columns, the openings fill the begin, the
// movements are accumulated, and SumPeriodColumns derives end and total from what is then in the
// rows.
void ContBase::CalculatePeriodColumns(const DatiSelezionaPeriodo& period, int mode,
                                      int segmentLevel, const CStringWBase& segmentText,
                                      bool flag) {
  ResetPeriodColumns();
  // Leading colons are dropped because the level travels separately in segmentLevel: "::P1"
  // becomes "P1". A text of colons alone becomes empty and is then treated as no segment, which
  // loads the openings below.
  CStringW segment(segmentText);
  while (segment.GetAt(0) == u':') segment.DeleteFirst();

  const bool currency = GetBaseData().ConMultiDivisa;
  const DecimalFormat format = GetFileAmountFormat();
  BDTabDati* const tables[] = {GetAccounts(), GetCategories()};
  // The opening is one amount for the whole account, so it is loaded only without a segment. For a
  // segment the begin column stays as the reset left it, empty, until movements are accumulated.
  if (segment.IsEmpty()) {
    for (BDTabDati* table : tables) {
      if (table == nullptr) continue;
      for (int32_t row = 0; row < table->GetRowCount(); ++row) {
        Riga* data = table->GetRows().GetAt(row);
        const CStringW opening = data->GetField(kOpening);
        if (currency) data->SetField(kPeriodBeginCurrency, data->GetField(kOpeningCurrency));
        // Rows without an opening are not written, so their begin stays empty instead of becoming
        // a zero.
        if (opening.HasText()) {
          table->SetCellDecimal(row, kPeriodBegin, opening, ContCampo::kDecimalSet,
                                format.decimals, format.rounding);
        }
      }
    }
  }

  AccumulatePeriodMovements(period, segmentLevel, segment, flag);
  SumPeriodColumns(period, mode, segmentLevel, segment);
}

// Goes on from the period calculated before without a reset or a new scan. The rows must still
// hold that period's end, and the walk should not repeat transactions already counted in it. With
// an end of 80, a debit of 20 and a credit of 5, the new begin is 80, the end 95 and the total 15.
void ContBase::ContinuePeriodColumns(const DatiSelezionaPeriodo& period, int mode,
                                     int segmentLevel, const CStringWBase& segmentText,
                                     const std::vector<PeriodTransaction>& walk) {
  CStringW segment(segmentText);
  while (segment.GetAt(0) == u':') segment.DeleteFirst();
  const bool currency = GetBaseData().ConMultiDivisa;
  for (BDTabDati* table : {GetAccounts(), GetCategories()}) {
    if (table == nullptr) continue;
    for (const auto& row : table->GetRows()) {
      // The old end has to be copied before the next line removes it. The openings are not read
      // again, as they are already part of that end.
      row->SetField(kPeriodBegin, row->GetField(kPeriodEnd));
      for (int column : {kPeriodDebit, kPeriodCredit, kPeriodEnd, kPeriodTotal}) row->RemoveField(column);
      if (!currency) continue;
      row->SetField(kPeriodBeginCurrency, row->GetField(kPeriodEndCurrency));
      for (int field : {kPeriodDebitCurrency, kPeriodCreditCurrency, kPeriodEndCurrency,
                        kPeriodTotalCurrency}) {
        row->RemoveField(field);
      }
    }
  }
  // The member points to the caller's vector only during the accumulation. It goes back to null so
  // that a later calculation scans the table and does not follow a pointer to a vector that may be
  // gone.
  m_periodWalk = &walk;
  AccumulatePeriodMovements(period, segmentLevel, segment, false);
  m_periodWalk = nullptr;
  SumPeriodColumns(period, mode, segmentLevel, segment);
}

// Last step of both CalculatePeriodColumns and ContinuePeriodColumns: derives end and total for
// each row from begin, debit and credit, then titles the columns. It changes none of the three
// figures it reads.
void ContBase::SumPeriodColumns(const DatiSelezionaPeriodo& period, int mode, int segmentLevel,
                                const CStringW& segment) {
  const bool currency = GetBaseData().ConMultiDivisa;
  const DecimalFormat format = GetFileAmountFormat();
  BDTabDati* const tables[] = {GetAccounts(), GetCategories()};
  int32_t steps = 0;
  for (BDTabDati* table : tables) steps += table ? table->GetRowCount() : 0;
  IProgress& progress = GetProgress();
  progress.Begin(steps, StringIds::kTextRecalculating);
  for (BDTabDati* table : tables) {
    if (table == nullptr) continue;
    static const ContCampo::FieldKeys keys(kPeriodColumns, 5);
    std::u16string_view views[5];
    for (int32_t row = 0; row < table->GetRowCount(); ++row) {
      const Riga& data = *table->GetRows().GetAt(row);
      CStringW end;
      CStringW total;
      data.values.GetFieldViews(keys, views);
      SumPeriod(views[0], views[1], views[2], format, end, total);
      // The cell is written only when its text differs, which spares a write on rows without
      // figures, where the sum and the stored field are both empty.
      if (end.View() != views[3]) {
        table->SetCellDecimal(row, kPeriodEnd, end, ContCampo::kDecimalSet, format.decimals,
                              format.rounding);
      }
      // The total is read from the row again and not from views[4], because writing the end just
      // above may have changed the record the views point into.
      if (total.View() != table->GetRows().GetAt(row)->GetFieldView(kPeriodTotal)) {
        table->SetCellDecimal(row, kPeriodTotal, total, ContCampo::kDecimalSet, format.decimals,
                              format.rounding);
      }
      if (currency) {
        // The currency figures are plain row fields, set without a comparison, and use the same
        // file amount format as the base amounts.
        Riga& raw = *table->GetRows().GetAt(row);
        SumPeriod(raw.GetFieldView(kPeriodBeginCurrency), raw.GetFieldView(kPeriodDebitCurrency),
                  raw.GetFieldView(kPeriodCreditCurrency), format, end, total);
        raw.SetField(kPeriodEndCurrency, end);
        raw.SetField(kPeriodTotalCurrency, total);
      }
      progress.Step(1);
    }
  }
  progress.End();

  // With a segment level, a period id and a mode other than 1, the columns are titled by segment;
  // otherwise by dates and period. If the segment is empty, the period id serves as the title.
  if (segmentLevel != 0 && period.periodId.HasText() && mode != 1) {
    CStringW title = segment.HasText() ? segment : period.periodId;
    CStringW code;
    // The colons stripped earlier are put back for the lookup, one for each level: level 2 with
    // segment "P1" looks for "::P1", in Accounts first and then in Categories.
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

// The begin column is headed by the start date, the end column by the end date, and the three
// movement and total columns by the period's description. Needs no period figures, only the
// selection, and accepts a null table.
void ContBase::SetPeriodTitles(BDTabDati* table, const DatiSelezionaPeriodo& period) {
  if (table == nullptr) return;
  const CStringW start = LongDate(period.begin);
  const CStringW end = LongDate(period.end);
  CStringW description;
  // An end date with neither an id nor a specified period stands for the whole span, so the
  // description is the "Total" text. In the other cases the first text that is not empty wins:
  // formatted period, reader's text, period id.
  if (period.end.HasText() && period.periodId.IsEmpty() && !period.specified) {
    description = GetResStringLang(StringIds::kTotal, GetLanguage());
  } else {
    description = period.FormatPeriodText(false, GetLanguage());
    if (description.IsEmpty()) description = period.GetPeriodTextForReader();
    if (description.IsEmpty()) description = period.periodId;
  }
  CStringW frequency;
  frequency.SetInt(period.frequency);
  TipoVisteList& views = table->GetViews();
  // One header for each entry of kPeriodColumns, by index: begin, debit, credit, end, total.
  const CStringW* headers[] = {&start, &description, &description, &end, &description};
  for (int i = 0; i < 5; ++i) {
    const int column = kPeriodColumns[i];
    views.SetColumnHeader2(column, *headers[i]);
    views.SetColumnAttribute(column, kAttrPeriodId, period.GetPeriodId());
    // The attributes keep the dates as the selection holds them, while the headers show the long
    // form. MakePeriodColumn later copies these attributes into the statement columns.
    views.SetColumnAttribute(column, kAttrPeriodStart, period.begin);
    views.SetColumnAttribute(column, kAttrPeriodEnd, period.end);
    views.SetColumnAttribute(column, kAttrPeriodFrequency, frequency);
  }
  table->NotifyViews(9, 0, 0);
}

void ContBase::CopyCurrencyPeriodFields(BDTabDati* target, const BDTabDati* source) const {
  if (!GetBaseData().ConMultiDivisa || target == nullptr || source == nullptr) return;
  // Rows are matched by position, not by account, so both tables must have the same row order. The
  // smaller count keeps the loop inside both.
  const int32_t count = std::min(target->GetRowCount(), source->GetRowCount());
  for (int32_t row = 0; row < count; ++row) {
    const Riga& from = *source->GetRows().GetAt(row);
    Riga& to = *target->GetRows().GetAt(row);
    for (int field : kCurrencyPeriodFields) to.SetField(field, from.GetField(field));
  }
}

Colonna ContBase::MakePeriodColumn(const BDTabDati& source, int kindColumn, int newId,
                                   int periodNumber) const {
  // The view's column is preferred because it carries the header attributes of the period just
  // calculated; the table's own column is the second choice. If neither exists, the new column
  // starts from defaults with empty period attributes.
  const ColonnaList* view = source.GetViews().FindView(kPeriodSourceView);
  const Colonna* sourceColumn = view ? view->FindColumn(kindColumn) : nullptr;
  if (sourceColumn == nullptr) sourceColumn = source.GetColumns().FindColumn(kindColumn);
  Colonna column;
  if (sourceColumn) column = *sourceColumn;
  column.SetColumnId(newId);
  // The cash kind changes only the header, as with "Income" instead of "Debit". The name stays the
  // same for both kinds, so sections that look columns up by name keep working.
  const bool cash = IsContCassa();
  // The name comes from the English name part of the double-entry entry
  // ("Opening", "Debit", "Credit", "Balance", "Movement"), which is what the
  // statement sections look for whatever the kind and the language; the
  // header follows the kind and the file's language.
  unsigned nameEntry = 5041;  // "Opening"
  unsigned header = 5041;
  switch (kindColumn) {
    case kPeriodDebit:                                          // "Debit" / "Income"
      nameEntry = 9110;
      header = cash ? 7022 : 9110;
      break;
    case kPeriodCredit:                                         // "Credit" / "Expenses"
      nameEntry = 9111;
      header = cash ? 7023 : 9111;
      break;
    case kPeriodEnd: nameEntry = header = 5042; break;    // "Balance"
    case kPeriodTotal: nameEntry = header = 5043; break;  // "Movement"
    default: break;
  }
  // The period number keeps the names of the blocks apart: the debit column of block 2 becomes
  // "Debit_2".
  CStringW name = TestoRisorsa(nameEntry, GetLanguage()).englishIdentifierName;
  CStringW number;
  number.SetInt(periodNumber, true);
  name.AppendChar(u'_');
  name.Append(number);
  column.SetNameAsIs(name);
  column.SetIdAsIs(name);
  // The entry is "XmlName;Header": the header is its second part.
  const CStringW entry = GetResStringLang(header, GetLanguage());
  CStringW headerText;
  // An entry without a semicolon, or with nothing after it, is used whole, so the column does not
  // end up without a header.
  if (!entry.GetField(1, u';', headerText) || headerText.IsEmpty()) headerText = entry;
  column.SetHeader1(headerText);
  column.SetWidth(280);
  TipoDato type(TipoDato::kAmount);
  const DecimalFormat format = GetFileAmountFormat();
  type.SetDecimals(format.decimals);
  type.SetRounding(format.rounding);
  column.SetTipoDato(type);
  // The new id no longer tells which figure the column holds. The source column's id is kept as an
  // attribute, and BuildPeriodTableViews reads it to choose what each view shows.
  CStringW kind;
  kind.SetInt(kindColumn, true);
  column.SetCustomAttribute(kAttrPeriodColumnKind, kind);
  // Copied from the source column as it is now, so the period's titles must be set before the
  // block is made; the next period overwrites them in the source.
  for (int attribute : {kAttrPeriodId, kAttrPeriodStart, kAttrPeriodEnd, kAttrPeriodFrequency,
                        kAttrPeriodExtra}) {
    column.SetCustomAttribute(attribute, sourceColumn ? sourceColumn->GetCustomAttribute(attribute)
                                                      : CStringW());
  }
  column.SetSystemProtected(true);
  return column;
}

// Freezes the source's present period figures as five new columns of the period table. It has to
// run after one period is calculated and before the next one replaces the figures in the source
// rows.
void ContBase::AddPeriodColumnBlock(int block, const BDTabDati& source, BDTabDati* periodTable,
                                    ContCampo* sumColumns) const {
  if (periodTable == nullptr) return;
  // The five columns take firstId to firstId + 4, so kPeriodBlockStep must be at least 5 or
  // neighbouring blocks would share ids.
  const int firstId = kPeriodBlockFirstId + kPeriodBlockStep * block;
  const DecimalFormat format = GetFileAmountFormat();
  // The text is the decimals, a comma and the rounding as a number: 2 decimals with rounding 0
  // give "2,0". It is stored under each new column's id when the caller wants sums.
  CStringW sumFormat;
  sumFormat.SetInt(format.decimals, true);
  sumFormat.AppendChar(u',');
  CStringW rounding;
  rounding.SetInt(static_cast<int>(format.rounding), true);
  sumFormat.Append(rounding);
  ColonnaList columns;
  for (int k = 0; k < 5; ++k) {
    Colonna column = MakePeriodColumn(source, kPeriodColumns[k], firstId + k, block);
    column.SetCustomAttribute(kAttrPeriodBlockColumn, CStringW(u"1"));
    columns.AddColumn(column);
    if (sumColumns) sumColumns->SetField(firstId + k, sumFormat);
  }
  periodTable->GetViews().AppendColumnsFrom(columns);
  RigaList& rows = periodTable->GetRows();
  // Source and period table are paired by row position, which holds because BuildPeriodTables
  // assigns the source's rows to the period table. Sorting or inserting rows in between would put
  // figures on the wrong accounts.
  const int32_t count = std::min(periodTable->GetRowCount(), source.GetRowCount());
  // Each row's five period fields are read in one walk of its record and
  // appended to the period table's row where it has none of the block's
  // fields yet (as every block is new to the rows of a table just built).
  static const ContCampo::FieldKeys sourceKeys(kPeriodColumns, 5);
  const int blockIds[5] = {firstId, firstId + 1, firstId + 2, firstId + 3, firstId + 4};
  const ContCampo::FieldKeys blockKeys(blockIds, 5);
  std::u16string_view views[5];
  for (int32_t row = 0; row < count; ++row) {
    const Riga& from = *source.GetRows().GetAt(row);
    Riga& to = *rows.GetAt(row);
    from.values.GetFieldViews(sourceKeys, views);
    // Appending does not look for an existing entry, so it is allowed only when the row has none
    // of the five ids. A block written a second time goes through SetFieldUnits instead.
    const bool fresh = !to.values.HasEntryOf(blockKeys);
    for (int k = 0; k < 5; ++k) {
      const uint32_t length = static_cast<uint32_t>(views[k].size());
      if (fresh) {
        to.values.AppendFieldUnits(firstId + k, views[k].data(), length);
      } else {
        to.values.SetFieldUnits(firstId + k, views[k].data(), length);
      }
    }
  }
}

// --- The period tables of the statements ---

namespace {

constexpr unsigned kNameAccountsPeriods = 5380;    // "AccountsPeriods;Accounts periods"
constexpr unsigned kNameCategoriesPeriods = 5381;  // "CategoriesPeriods;Categories periods"
constexpr unsigned kViewComplete = 3207;           // "Complete;Complete"
constexpr unsigned kViewBalances = 5016;           // "Balances;Balances"
constexpr unsigned kViewTotals = 5020;             // "Totals;Totals"
constexpr int kViewIdComplete = 2;
constexpr int kViewIdTotals = 201;
constexpr int kViewIdBalances = 202;

// The view the period tables start from: view 15, else the columns.
ColonnaList SourceView(const BDTabDati& table) {
  // Returned by value, so a caller can remove columns or change the view id without touching the
  // table's own view.
  const ColonnaList* view = table.GetViews().FindView(kPeriodSourceView);
  return view ? *view : table.GetColumns();
}

void Join(CStringW& text, const CStringW& part) {
  // An empty part adds no separator: joining "A", an empty text and "B" gives "A; B".
  if (part.IsEmpty()) return;
  if (text.HasText()) text.Append(CStringW(u"; "));
  text.Append(part);
}

}  // namespace

// Prepares the tables the blocks are added to and reports their ids in options; an id of 0 means
// that the source table does not exist. Returns false only without a file or when both sources are
// missing.
bool ContBase::BuildPeriodTables(ContiPerPeriodo_Parametri& options) {
  QulCartella* file = GetFile();
  if (file == nullptr || (GetAccounts() == nullptr && GetCategories() == nullptr)) return false;
  const struct {
    BDTabDati* source;
    int id;
    unsigned name;
    int* optionId;
  } tables[] = {
      {GetAccounts(), acc::table::kPeriodTable1, kNameAccountsPeriods, &options.accountsTableId},
      {GetCategories(), acc::table::kPeriodTable2, kNameCategoriesPeriods,
       &options.categoriesTableId},
  };
  for (const auto& entry : tables) {
    *entry.optionId = 0;
    if (entry.source == nullptr) continue;
    // An existing period table is filled anew instead of adding a second one with the same id. A
    // new one passes to the file's ownership, and the raw pointer taken before the move stays
    // valid.
    BDTabDati* table = file->GetTable(entry.id);
    if (table == nullptr) {
      auto created = std::make_unique<BDTabDati>(file, entry.id);
      table = created.get();
      file->AddUnit(std::move(created));
    }
    table->GetRows().Assign(entry.source->GetRows());
    table->SetViews(entry.source->GetViews());
    table->SetSourceTableId(entry.source->GetId());
    table->SetNamesFromResource(entry.name);
    const CStringW title = MakePeriodTitleText(table, options, false);
    table->SetAllViewsTitle(title, CStringW());
    // This replaces the resource name set above with the source's name and the title in brackets,
    // such as "Accounts[title]". Without a title the resource name remains.
    if (title.HasText()) {
      CStringW name = entry.source->GetName();
      name.AppendChar(u'[');
      name.Append(title);
      name.AppendChar(u']');
      table->SetName(name);
    }
    // The five single period columns are taken out because each period brings its own block of
    // five. The view is stored under the table's current view id.
    ColonnaList current = SourceView(*entry.source);
    for (int column : kPeriodColumns) current.RemoveColumn(column);
    current.SetViewId(table->GetViews().GetCurrentViewId());
    table->GetViews().SetView(current);
    *entry.optionId = entry.id;
  }
  return true;
}

// Builds the three views from the columns as they are now, so the period blocks must already have
// been added. It recognises their columns by the kAttrPeriodColumnKind attribute.
void ContBase::BuildPeriodTableViews(BDTabDati* table, const ContiPerPeriodo_Parametri& options) {
  if (table == nullptr) return;
  const int mode = options.subdivisionKind;
  // Copied before the loop, because SetView below changes the table's views while the page setup
  // is still needed for the next one.
  const ColonnaList source = SourceView(*table);
  const struct {
    int viewId;
    unsigned name;
  } views[] = {{kViewIdComplete, kViewComplete},
               {kViewIdBalances, kViewBalances},
               {kViewIdTotals, kViewTotals}};
  for (const auto& entry : views) {
    ColonnaList view = table->GetColumns();
    view.SetPageSetup(source.GetPageSetup());
    view.SetViewId(entry.viewId);
    view.SetNamesFromResource(GetLanguage(), entry.name, false);
    int visible = 0;
    for (int i = 0; i < view.GetColumnCount(); ++i) {
      Colonna& column = *view.GetColumnAt(i);
      const int id = column.GetColumnId();
      // Group, account and description are shown in each view. Other columns without a period kind
      // stay hidden, in the complete view too.
      bool show = id == kGroup || id == kAccount || id == kDescription;
      const int kindColumn = column.GetCustomAttribute(kAttrPeriodColumnKind).ToInt();
      if (kindColumn >= 1) {
        const bool first = column.GetCustomAttribute(kAttrPeriodId).ToInt() <= 1;
        switch (entry.viewId) {
          case kViewIdComplete:
            show = true;
            break;
          case kViewIdBalances:
            // Mode 0 shows the begin and end of each block. Mode 2 shows the begin of the first
            // period and then the ends: with periods 1 and 2 that is begin 1, end 1, end 2, since
            // a later begin would repeat the end before it.
            show = (kindColumn == kPeriodBegin && first) ||
                   (kindColumn == kPeriodEnd && (!first || mode == 2)) ||
                   (mode == 0 && (kindColumn == kPeriodBegin || kindColumn == kPeriodEnd));
            break;
          default:
            // The movement is shown for each block; debit and credit join it only in mode 0.
            show = kindColumn == kPeriodTotal ||
                   (mode == 0 && (kindColumn == kPeriodDebit || kindColumn == kPeriodCredit));
            break;
        }
      }
      column.SetVisible(show);
      if (show) ++visible;
    }
    // The fixed columns count as well: three of them and one full block of five make 8 in the
    // complete view, which already sets the flag.
    if (visible > 7) view.GetPageSetup().SetFlag(0, true);
    table->GetViews().SetView(view);
  }
  // The accounts table opens on its balances, the categories table on its totals.
  table->GetViews().SetCurrentViewId(table->GetId() == acc::table::kPeriodTable1 ? kViewIdBalances
                                                                                 : kViewIdTotals);
}

// Writes the choices behind the table into its numbered properties. Each one is set on every call,
// empty where it does not apply, so nothing remains from an earlier run with other options.
void ContBase::SetPeriodTableProperties(BDTabDati* table,
                                        const ContiPerPeriodo_Parametri& options) {
  if (table == nullptr) return;
  options.period.SetTableFields(*table);
  const bool bySegment = options.subdivisionKind == ContiPerPeriodo_Parametri::kBySegment;
  // A level alone is not enough: the property is set when the columns are divided by segment or a
  // segment was chosen.
  const bool segmentSet = options.segmentLevel > 0 && (bySegment || options.segment.HasText());
  table->SetProperty(3, segmentSet ? CStringW(u"1") : CStringW());
  table->SetProperty(11, options.segment);
  CStringW description;
  int row = -1;
  if (options.segment.HasText()) {
    int tableId = 0;
    if (FindAccount(options.segment, tableId, row)) {
      GetAccountCell(tableId, row, kDescription, description);
    }
  }
  table->SetProperty(12, description);
  CStringW kindText;
  CStringW count;
  CStringW label;
  // Properties 9, 2 and 7 go together as kind, count and label. By period the count is the maximum
  // of periods; by segment it is the segment level. With neither, all three are left empty.
  if (options.subdivisionKind == ContiPerPeriodo_Parametri::kByPeriod) {
    kindText = u"1";
    count.SetInt(options.maxPeriods, true);
    DatiSelezionaPeriodo frequency;
    frequency.frequency = options.frequency;
    label = frequency.GetFrequencyText(GetLanguage());
  } else if (bySegment) {
    kindText = u"2";
    count.SetInt(options.segmentLevel, true);
    // The row whose code is only colons describes the level itself: level 2 looks for "::".
    // Without a description the label is the resource text with its "@1" replaced by the level.
    CStringW levelCode;
    for (int i = 0; i < options.segmentLevel; ++i) levelCode.AppendChar(u':');
    int tableId = 0;
    if (FindAccount(levelCode, tableId, row)) GetAccountCell(tableId, row, kDescription, label);
    if (label.IsEmpty()) {
      label = GetResStringLang(StringIds::kSegmentLevel, GetLanguage());
      label.ReplaceAll(CStringW(u"@1"), count);
    }
  }
  table->SetProperty(9, kindText);
  table->SetProperty(2, count);
  table->SetProperty(7, label);
  table->SetProperty(17, MakePeriodTitleText(table, options, false));
}

// Joins up to three parts with "; ": the period if one was specified, the segment with its
// description, and how the columns are divided. With none of them the text is empty, and
// BuildPeriodTables then leaves the table's name alone.
CStringW ContBase::MakePeriodTitleText(const BDTabDati* /*table*/,
                                       const ContiPerPeriodo_Parametri& options,
                                       bool withLabel) const {
  const unsigned language = GetLanguage();
  CStringW text;
  if (options.period.specified) {
    CStringW period = options.period.FormatPeriodText(false, language);
    if (period.IsEmpty()) period = options.period.GetPeriodTextForReader();
    Join(text, period);
  }
  if (options.segment.HasText()) {
    CStringW segment = options.segment;
    CStringW description;
    // A segment of nothing but colons gets the text for the void segment instead of an account
    // lookup, which would find the row describing the level.
    bool colonsOnly = true;
    for (char16_t unit : segment.View()) colonsOnly = colonsOnly && unit == u':';
    if (colonsOnly) {
      description = GetResStringLang(StringIds::kSegmentVoid, language);
    } else {
      int tableId = 0;
      int row = -1;
      if (FindAccount(segment, tableId, row)) GetAccountCell(tableId, row, kDescription, description);
    }
    if (description.HasText()) {
      segment.AppendChar(u' ');
      segment.Append(description);
    }
    Join(text, segment);
  }
  if (options.subdivisionKind == ContiPerPeriodo_Parametri::kByPeriod) {
    DatiSelezionaPeriodo frequency;
    frequency.frequency = options.frequency;
    CStringW part = GetResStringLang(StringIds::kColumnsLabel, language);
    part.AppendChar(u' ');
    part.Append(frequency.GetFrequencyText(language));
    Join(text, part);
  } else if (options.subdivisionKind == ContiPerPeriodo_Parametri::kBySegment) {
    CStringW part = GetResStringLang(withLabel ? StringIds::kColumnsLabel : StringIds::kColumnsShortLabel, language);
    CStringW levelCode;
    for (int i = 0; i < options.segmentLevel; ++i) levelCode.AppendChar(u':');
    CStringW description;
    int tableId = 0;
    int row = -1;
    if (FindAccount(levelCode, tableId, row)) GetAccountCell(tableId, row, kDescription, description);
    if (description.IsEmpty()) {
      CStringW level;
      level.SetInt(options.segmentLevel, true);
      description = GetResStringLang(StringIds::kSegmentLevel, language);
      description.ReplaceAll(CStringW(u"@1"), level);
    }
    part.AppendChar(u' ');
    part.Append(description);
    Join(text, part);
  }
  // The closing semicolon is added only to a text that has content, so an empty title stays empty.
  if (withLabel && text.HasText()) text.AppendChar(u';');
  return text;
}

// Gives back an empty result table, reused or new, with the source's views. The file owns it, and
// the caller gets a plain pointer. The file must not be null.
BDTabDati* ContBase::ResetReportResultTable(QulCartella* file, int id, const BDTabDati& source, unsigned names,
                                            int displayGroup, int sourceAttribute) {
  BDTabDati* table = file->GetTable(id);
  if (table == nullptr) {
    auto made = std::make_unique<BDTabDati>(file, id);
    table = made.get();
    file->AddUnit(std::move(made));
  }
  table->GetRows().RemoveAll();
  // The source may be the result table itself; its views are then already in place and are not
  // assigned to themselves. Its rows have been removed above in that case too, so a caller must
  // read them beforehand.
  if (table != &source) table->SetViews(source.GetViews());
  table->SetSaved(false);
  table->SetMemorizedSourceId(0);
  table->SetSourceTableId(sourceAttribute);
  table->SetDisplayGroup(displayGroup);
  table->SetNamesFromResource(names);
  return table;
}

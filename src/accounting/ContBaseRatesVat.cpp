// Two table definitions several kinds share: the columns of ExchangeRates
// (105), also used by the exchange-rate history, and the VatReport table
// (111) with its views; and the column presets of the VAT views.
#include "accounting/AccountingIds.h"
#include "accounting/ColumnSpec.h"
#include "accounting/ContBase.h"
#include "document/BDTabDati.h"
#include "document/QulCartella.h"
#include "document/TipoDato.h"
#include "shell/StringIds.h"

namespace {

using S = ColumnSpec;
constexpr int kString = TipoDato::kText;
constexpr int kNumber = TipoDato::kNumber;
constexpr int kDate = TipoDato::kDate;
constexpr int kBool = TipoDato::kCheckBox;

// Display patterns of the rate columns. The number type takes as many
// decimals as the pattern shows, so a typed rate keeps them.
constexpr char16_t kRatePattern[] = u"0.000000";
// Must match the digits after the point in kRatePattern: "0.000000" has six. Change the two
// together, or the display and the number type disagree.
constexpr int kRateDecimals = 6;
constexpr char16_t kMultiplierPattern[] = u"0.00";
// Tied in the same way to kMultiplierPattern, which shows two digits after the point.
constexpr int kMultiplierDecimals = 2;

// One column with its number format. A null pattern means the format MakeColumn gives is left
// alone, and decimals is then not read.
struct RateColumn {
  ColumnSpec spec;
  const char16_t* pattern;
  int decimals;
};

// Date is hidden without the history flag; RateOpening exists only without it.
constexpr RateColumn kRateColumns[] = {
    {{5642, acc::rate::kDate, kDate, 200}, nullptr, 0},
    {{5641, acc::rate::kCurrencyReference, kString, 200}, nullptr, 0},
    {{5632, acc::rate::kCurrency, kString, 200}, nullptr, 0},
    {{5633, acc::rate::kDescription, kString, 500}, nullptr, 0},
    {{5643, acc::rate::kIsFixed, kBool, 100, S::kFactoryAlignment, S::kHidden}, nullptr, 0},
    {{5634, acc::rate::kRounding, kNumber, 200, S::kFactoryAlignment, S::kHidden}, kRatePattern,
     kRateDecimals},
    // The multiplier's sign gives the rate's direction ("-1", "-100": that
    // many units of Currency are Rate units of the reference), so the
    // column takes negative values.
    {{5635, acc::rate::kMultiplier, kNumber, 200, S::kFactoryAlignment, 0}, kMultiplierPattern,
     kMultiplierDecimals},
    {{5636, acc::rate::kRate, kNumber, 200}, kRatePattern, kRateDecimals},
    {{5638, acc::rate::kRateOpening, kNumber, 200}, kRatePattern, kRateDecimals},
    {{5639, acc::rate::kRateMin, kNumber, 200, S::kFactoryAlignment, S::kHidden}, kRatePattern,
     kRateDecimals},
    {{5640, acc::rate::kRateMax, kNumber, 200, S::kFactoryAlignment, S::kHidden}, kRatePattern,
     kRateDecimals},
    {{5637, acc::rate::kDecimalPoints, kNumber, 200, S::kFactoryAlignment, S::kHidden, u"0"},
     nullptr, 0},
    {{5644, acc::rate::kCountry, kString, 200, S::kFactoryAlignment, S::kHidden}, nullptr, 0},
};

// Touches only the listed columns. The others keep the visibility they already had, so the result
// depends on the list the view was copied from.
void ShowColumns(ColonnaList& view, std::initializer_list<int> columns, bool visible) {
  for (int columnId : columns) view.SetColumnVisible(columnId, visible);
}

}  // namespace

// Walks kRateColumns in order, so the order of that table is the order in which the columns are
// added. One table serves both callers, and the history flag makes the only two differences,
// RateOpening and Date.
ColonnaList ContBase::BuildExchangeRatesColumns(unsigned language, bool history) {
  ColonnaList view(language, StringIds::kTableExchangeRates);
  view.SetViewId(acc::view::kBase);
  for (const RateColumn& rate : kRateColumns) {
    // Left out altogether, not hidden: of the 13 entries the history gets 12 and the current rates
    // get all 13.
    if (rate.spec.columnId == acc::rate::kRateOpening && history) continue;
    Colonna column = MakeColumn(language, rate.spec, DecimalFormat());
    // Text, date and check box columns skip this, and so does DecimalPoints, a number column
    // without a pattern.
    if (rate.pattern != nullptr) {
      column.SetFormat(CStringW(rate.pattern));
      column.GetTipoDato().SetDecimals(rate.decimals);
    }
    // Overrides the visibility from the column's spec, so Date is shown in the history and hidden
    // in the current rates.
    if (rate.spec.columnId == acc::rate::kDate) column.SetVisible(history);
    view.AddColumn(column);
  }
  return view;
}

// Adapts a rates table that already exists, whose columns may still carry a minimum of zero that
// would refuse a multiplier such as "-100". Nothing happens without a table, and a second run
// finds nothing left to change.
void ContBase::TakeNegativeMultipliers(BDTabDati* rates) {
  if (rates == nullptr) return;
  auto drop = [](ColonnaList& view) {
    Colonna* column = view.FindColumn(acc::rate::kMultiplier);
    // Only a minimum of exactly "0" is dropped; a different limit is kept. The column may also be
    // missing from a view, hence the null test.
    if (column != nullptr && column->GetTipoDato().GetMinValue() == u"0") column->GetTipoDato().SetMinValue(CStringW());
  };
  TipoVisteList& views = rates->GetViews();
  // The master columns and each view are separate column lists, so the limit has to be lifted in
  // all of them.
  drop(views.GetMasterColumns());
  for (int i = 0; i < views.GetViewCount(); ++i) drop(*views.GetViewAt(i));
}

// Builds the definition without adding any rows and hands ownership to the caller. Every view
// starts as a copy of the given transaction columns and then differs only by what is shown or
// hidden, so a column missing from that list is missing from the report too.
std::unique_ptr<BDTabDati> ContBase::CreateVatReportTable(const ColonnaList& transactionColumns) const {
  const unsigned language = GetLanguage();
  auto table = std::make_unique<BDTabDati>(GetFile(), acc::table::kVatReport);
  table->SetNamesFromResource(StringIds::kTableVatReport);
  table->SetSourceTableId(acc::table::kTransactions);
  // Only its definition is kept in the file: the VAT report command fills
  // the rows. Without it a file with VAT could not be opened again.
  table->SetSaved(false);
  table->SetKindFlag(true);
  table->SetShown(false);
  TipoVisteList& views = table->GetViews();

  // Each call makes a fresh copy, so showing or hiding columns in one view affects neither the
  // other views nor the caller's list.
  auto makeView = [&](int viewId, unsigned nameId) {
    ColonnaList view(transactionColumns);
    view.SetViewId(viewId);
    view.SetNamesFromResource(language, nameId, true);
    return view;
  };

  views.SetView(makeView(acc::view::kBase, StringIds::kViewBase));
  views.SetDisplayMode(2);

  // The id is whatever is free at this moment, not a fixed one like those of the VAT views below.
  // Moving this block among the SetView calls can therefore change the id the view gets.
  ColonnaList totals = makeView(views.NextFreeViewId(), StringIds::kViewTotals);
  // Hides the columns that describe a single transaction or rate; the rest stay as in the
  // transactions.
  ShowColumns(totals, {acc::trans::kDate, acc::trans::kDoc, acc::trans::kVatCode, acc::trans::kVatRate},
              false);
  views.SetView(totals);

  ColonnaList vat = makeView(acc::view::kVatReportVat, StringIds::kViewVat);
  ShowVatColumnsPresetA(vat);
  views.SetView(vat);

  ColonnaList partial = makeView(acc::view::kVatReportPartialVat, StringIds::kViewPartialVat);
  ShowVatColumnsPresetB(partial);
  views.SetView(partial);

  ColonnaList complete = makeView(acc::view::kVatReportComplete, StringIds::kViewComplete);
  ShowVatColumnsPresetC(complete);
  complete.GetPageSetup().SetFlag(DefTabStampa::kFileHeader, true);
  views.SetView(complete);

  // Decided once, when the table is built: a file without multiple currencies gets five views, one
  // with them gets six.
  if (m_baseData.ConMultiDivisa) {
    ColonnaList currency = makeView(views.NextFreeViewId(), StringIds::kViewCurrency2);
    ShowColumns(currency, {acc::trans::kDate, acc::trans::kDoc}, false);
    // Turned on explicitly, because the copied transaction columns may have them hidden.
    ShowColumns(currency,
                {acc::trans::kVatTaxableCurrency2, acc::trans::kVatRecoverableCurrency2,
                 acc::trans::kVatDueCurrency2, acc::trans::kVatBalanceCurrency2},
                true);
    currency.GetPageSetup().SetFlag(DefTabStampa::kFileHeader, true);
    views.SetView(currency);
  }

  // Done after all views are set, so the table opens on the base view whichever one was added
  // last.
  views.SelectView(acc::view::kBase);
  table->SetDisplayGroup(acc::group::kVatReport);
  return table;
}

// Only shows columns and hides none, so whatever else was visible in the transactions remains
// visible beside them.
void ContBase::ShowVatColumnsPresetA(ColonnaList& view) {
  ShowColumns(view,
              {acc::trans::kVatCode, acc::trans::kVatRate, acc::trans::kVatPercentNonDeductible,
               acc::trans::kVatPosted},
              true);
}

// Unlike preset A it also hides two columns, the VatPercentCC and VatCommissionCC ones, even when
// the transactions show them.
void ContBase::ShowVatColumnsPresetB(ColonnaList& view) {
  ShowColumns(view, {acc::trans::kVatCode}, true);
  ShowColumns(view, {acc::trans::kVatPercentCC, acc::trans::kVatCommissionCC}, false);
  ShowColumns(view,
              {acc::trans::kVatRate, acc::trans::kVatTaxable, acc::trans::kVatPercentNonDeductible,
               acc::trans::kVatPosted, acc::trans::kVatNumber, acc::trans::kVatRateEffective},
              true);
}

// Shows everything preset B shows and hides the same two columns, then adds the VAT amount, the
// VAT account and the non-deductible amount. A column added to B most likely belongs here as well,
// since the lists are separate.
void ContBase::ShowVatColumnsPresetC(ColonnaList& view) {
  ShowColumns(view, {acc::trans::kVatCode}, true);
  ShowColumns(view, {acc::trans::kVatPercentCC, acc::trans::kVatCommissionCC}, false);
  ShowColumns(view,
              {acc::trans::kVatAmount, acc::trans::kVatTaxable, acc::trans::kVatRate,
               acc::trans::kVatRateEffective, acc::trans::kVatAccount,
               acc::trans::kVatPercentNonDeductible, acc::trans::kVatNonDeductible,
               acc::trans::kVatPosted, acc::trans::kVatNumber},
              true);
}

void ContBase::LoadCurrency2Rate() {}

bool ContBase::ConvertToCurrency2(const CStringWBase& /*currency*/, const CStringWBase& /*amountCurrency*/,
                                  const CStringWBase& /*amountBasic*/, CStringWBase& output) const {
  output.Empty();
  return false;
}

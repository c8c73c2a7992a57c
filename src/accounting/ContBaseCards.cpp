// The pieces of an account card that both accounting kinds share: the
// preparation of the AccountCard table, its special rows, the period test
// of a card row and the bracket form of account texts.
#include "accounting/AccountingIds.h"
#include "accounting/ContBase.h"
#include "document/BDTabDati.h"
#include "foundation/Riga.h"
#include "foundation/TextStyleFlags.h"
#include "reportparams/SchedaConto_Parametri.h"
#include "shell/StringIds.h"

namespace {

// Special rows are protected and marked with attribute 3 = 2, which the
// row readers skip; field 2 names the kind of row.
constexpr int32_t kSpecialRowAttribute = 2;

Riga MakeSpecialRow(const char16_t* kind, const CStringW& description) {
  Riga row;
  row.protection = Riga::kProtected;
  row.attribute3 = kSpecialRowAttribute;
  row.SetField(acc::syscol::kSysCod, kind);
  row.SetField(acc::trans::kDescription, description);
  return row;
}

}  // namespace

BDTabDati* ContBase::BuildAccountCard(SchedaConto_Parametri& /*params*/) { return nullptr; }

void ContBase::PrepareAccountCard(SchedaConto_Parametri& params) {
  DatiSelezionaPeriodo& period = params.period;
  if (period.specified && period.sortColumn == 0) period.sortColumn = acc::trans::kDate;
  params.rowsInPeriod = false;
  if (BDTabDati* card = GetAccountCard()) {
    card->SetSourceTableId(acc::table::kTransactions);
    card->GetRows().RemoveAll();
  }
  RebuildKeyIndexes(false);
}

Riga ContBase::MakeCarryForwardRow(const SchedaConto_Parametri& params) const {
  Riga row = MakeSpecialRow(u"CarryForward", GetResStringLang(StringIds::kCardCarryForward, GetLanguage()));
  const int dateColumn = params.period.sortColumn;
  if (dateColumn != 0) row.SetField(dateColumn, params.period.GetStartDate());
  return row;
}

Riga ContBase::MakeOpeningRow(const SchedaConto_Parametri& /*params*/) const {
  return MakeSpecialRow(u"Opening", GetResStringLang(StringIds::kCardOpening, GetLanguage()));
}

Riga ContBase::MakeTotalsRow(const SchedaConto_Parametri& params) const {
  CStringW text = GetResStringLang(StringIds::kCardTotals, GetLanguage());
  const DatiSelezionaPeriodo& period = params.period;
  if (period.specified) {
    text.Append(u" [");
    text.Append(period.GetPeriodText());
    text.Append(u"]");
  }
  Riga row = MakeSpecialRow(u"Totals", text);
  if (period.specified) row.SetField(acc::trans::kDate, period.GetEndDate());
  row.textStyle = TextStyleBoldBit;
  return row;
}

bool ContBase::IsCardRowInPeriod(const SchedaConto_Parametri& params, Riga& row) const {
  const int dateColumn = params.period.sortColumn;
  if (dateColumn != 0 && row.GetField(dateColumn).IsEmpty()) {
    const CStringW documentDate = row.GetField(acc::trans::kDateDocument);
    if (documentDate.HasText()) row.SetField(dateColumn, documentDate);
  }
  const CStringW date = dateColumn != 0 ? row.GetField(dateColumn) : CStringW();
  if (params.period.IsAfterEnd(date)) return false;
  row.protection = Riga::kProtected;
  row.newPage = false;
  return true;
}

CStringW ContBase::AllAccountsText() { return CStringW(u"[*]"); }

CStringW ContBase::BracketText(const CStringWBase& text) {
  if (text.IsEmpty()) return CStringW();
  CStringW result(u"[");
  result.Append(text);
  result.Append(u"]");
  return result;
}

CStringW ContBase::UnbracketText(const CStringWBase& text) {
  if (CStringW(text) == AllAccountsText()) return CStringW();
  CStringW result(text);
  if (result.GetAt(0) == u'[') {
    result.DeleteFirst();
    if (result.HasText()) result.Truncate(result.GetLength() - 1);
  }
  return result;
}

CStringW ContBase::PlainCodeText(const CStringWBase& text) {
  if (text.GetAt(0) == u'[') return CStringW();
  return CStringW(text);
}

// Account cards and period movements of the cash-book kind.

#include "accounting/cashbook/ContCassaCards.h"

#include <vector>

#include "accounting/AccountingIds.h"
#include "accounting/cashbook/ContCassa.h"
#include "accounting/ExchangeRateLookup.h"
#include "accounting/TipoCampoConParti.h"
#include "accounting/cashbook/TipoMovCassa.h"
#include "document/BDTabDati.h"
#include "foundation/Decimal.h"
#include "foundation/Progress.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "foundation/StruCampiChiaviSort.h"
#include "reportparams/StatementFooting.h"
#include "reportparams/SchedaConto_Parametri.h"
#include "shell/MsgMgr.h"
#include "shell/StringIds.h"

namespace {

namespace cash = acc::cash;

// The progress of one pass over rows; ended when it goes.
class Pass {
 public:
  // Begin here and End in the destructor stay paired on every way out of the scope. Copying is
  // deleted because a copy would call End a second time for the same pass.
  Pass(int steps, unsigned textId) : m_progress(GetProgress()) { m_progress.Begin(steps, textId); }
  ~Pass() { m_progress.End(); }
  Pass(const Pass&) = delete;
  Pass& operator=(const Pass&) = delete;
  void Step() { m_progress.Step(); }

 private:
  IProgress& m_progress;
};

// The cost centre a card code names: 0 for ".", 1 for ",", 2 for ";", else -1.
int CostCentreOfCode(const CStringWBase& code) {
  // Only the first character counts, and the result doubles as the index into record.cc and as the
  // "which" of CostCentreAmount: ".P1" gives 0 and so picks Cc1.
  switch (code.GetAt(0)) {
    case u'.':
      return 0;
    case u',':
      return 1;
    case u';':
      return 2;
    default:
      return -1;
  }
}

// Takes the numbering of CostCentreOfCode. Everything except 0 and 1 falls through to Cc3, so a
// caller has to rule out -1 first, as BuildAccountCard does with its costCentre >= 0 test. The
// currency that comes with the amount is dropped.
bool CostCentreAmount(const TipoMovCassa& record, int which, CStringWBase& amount) {
  CStringW currency;
  if (which == 0) return record.GetCc1Amounts(amount, currency);
  if (which == 1) return record.GetCc2Amounts(amount, currency);
  return record.GetCc3Amounts(amount, currency);
}

Decimal FieldValue(const Riga& row, int field) { return Decimal::FromText(row.GetField(field)); }

void SetAmount(Riga& row, int field, const Decimal& value, const DecimalFormat& format, bool showZero) {
  CStringW text;
  text.SetDecimal(value, format, showZero);
  row.SetField(field, text);
}

// The amount in currency 2 at the file's fixed rate; empty without a rate.
CStringW ToCurrency2(const ContCassa& kind, const CStringWBase& amount) {
  const DatiBaseConta& data = kind.GetBaseData();
  CStringW converted;
  Riga rate;
  // An empty amount is not looked up at all, and then the result is empty too. AddCardAmount
  // relies on that and leaves the currency 2 column untouched.
  if (amount.HasText() && GetCurrentExchangeRateRow(data, nullptr, data.Divisa2, rate)) {
    ExchangeRateFromReference(data.FormatoImportiDivisa2, rate, converted, amount);
  }
  return converted;
}

}  // namespace

// --- The card ---

BDTabDati* ContCassa::BuildAccountCard(SchedaConto_Parametri& params) {
  // Works in two phases. The loop collects the rows that touch the code, each with its own income
  // or expenses, and FinishAccountCard then sorts them and runs the balances, which depend on the
  // final order. Without either table the result is null and nothing has been prepared.
  BDTabDati* card = GetAccountCard();
  BDTabDati* transactions = GetTransactions();
  if (card == nullptr || transactions == nullptr) return nullptr;
  PrepareAccountCard(params);

  ContCassaCard builder(*this);
  int tableId = 0;
  int rowIndex = -1;
  builder.StartAccountCard(params, tableId, rowIndex);
  const CStringW code = params.account;
  // The account and category tests below need a code that was found. The cost centre and VAT
  // account tests compare codes alone and work without it.
  const bool found = rowIndex >= 0;
  const int costCentre = CostCentreOfCode(code);

  RigaList& cardRows = card->GetRows();
  const RigaList& rows = transactions->GetRows();
  Pass progress(rows.GetCount(), StringIds::kTextDataPreparation);
  TipoMovCassa record;
  CStringW amount;
  CStringW currency;
  // The account of the last row that named one without a category: the
  // account of the category rows of a split that follow it.
  CStringW lastAccount;
  for (int32_t i = 0; i < rows.GetCount(); ++i) {
    progress.Step();
    // A copy, so that clearing and refilling its amounts leaves the Transactions table as it is.
    Riga row = *rows.GetAt(i);
    // A card row leads back to its transaction (Transactions is the card's
    // source table).
    row.sourceIndex = i;
    // The record has to be read while the row still holds its amounts, since the next loop removes
    // them.
    ReadTransactionRow(i, row, record);
    // AddCardAmount adds to what a field already holds, so the transaction's own figures must go
    // first. With an Income of 100 left in the row, a card amount of 100 would show as 200.
    for (int field : {cash::kIncome, cash::kExpenses, cash::kBalance, cash::kAmountCurrency2,
                      cash::kBalanceCurrency2}) {
      row.RemoveField(field);
    }
    bool touched = false;
    if (costCentre >= 0) {
      if (record.cc[costCentre].code == code) {
        touched = true;
        if (CostCentreAmount(record, costCentre, amount)) builder.AddCardAmount(row, amount);
      }
    } else {
      // This test and the two after it are independent: a row that names the code as account, as
      // category and as VAT account puts all three amounts into the same card row.
      if (found && record.accountCode == code) {
        touched = true;
        if (record.GetAccountAmount(amount)) {
          builder.AddCardAmount(row, amount);
          if (record.categoryCode.IsEmpty() && record.vatAccountCode.IsEmpty()) {
            row.SetField(cash::kCategory, AllAccountsText());
          }
        }
      }
      if (found && record.categoryCode == code) {
        touched = true;
        if (record.GetCategoryAmount(amount)) builder.AddCardAmount(row, amount);
        // A category row of a split names no account itself, so the one remembered from the row
        // above it is shown.
        if (record.accountCode.IsEmpty()) row.SetField(cash::kAccount, lastAccount);
      }
      if (record.postsVat && record.vatAccountCode == code) {
        touched = true;
        // The VAT prefix is put before the row's own description, in the file's language, to tell
        // this posting from the ones made through the account or category.
        CStringW description = GetResStringLang(StringIds::kCardVat, GetLanguage());
        description.Append(row.GetField(acc::trans::kDescription));
        row.SetField(acc::trans::kDescription, description);
        if (record.GetVatAccountAmounts(amount, currency)) builder.AddCardAmount(row, amount);
      }
    }
    // Runs for rows that don't touch the code as well, hence before the continue below. With
    // account 1000 and no category in one row and only category 400 in the next, the card of 400
    // shows 1000 in brackets on that second row. A row with both account and category clears the
    // memory, because no split follows from it.
    if (record.accountCode.HasText()) {
      lastAccount = record.categoryCode.HasText() ? CStringW() : BracketText(record.accountCode);
    }
    if (!touched) continue;
    // An ignored transaction stays visible on the card, but without amounts it cannot move the
    // running balance.
    if (record.ignored) {
      for (int field : {cash::kIncome, cash::kExpenses, cash::kAmountCurrency2}) row.RemoveField(field);
    }
    if (IsCardRowInPeriod(params, row)) cardRows.AppendSourceCopy(row, row.sourceIndex);
  }

  // The carry-forward and totals rows are made in this call, so the numbering of rows without a
  // source has to wait until it is done.
  builder.FinishAccountCard(params, tableId, rowIndex);
  card->GetRows().NumberRowsWithoutSource();
  card->NotifyViews(10, 0, 0);
  return card;
}

void ContCassaCard::StartAccountCard(SchedaConto_Parametri& params, int& tableId, int& rowIndex) {
  BDTabDati* card = m_kind.GetAccountCard();
  const unsigned language = m_kind.GetLanguage();
  const CStringW code = params.account;
  // Runs before the check for a missing card, so the caller gets the table and row in either case.
  m_kind.FindAccount(code, tableId, rowIndex);

  CStringW title = code;
  title.Append(u" ");
  CStringW opening;
  if (rowIndex >= 0) {
    CStringW description;
    m_kind.GetAccountCell(tableId, rowIndex, acc::account::kDescription, description);
    m_kind.GetAccountCell(tableId, rowIndex, acc::account::kOpening, opening);
    title.Append(u" ");
    // A found code 1000 with the description Cash gives "1000  Cash", with two blanks; an unknown
    // one gives the code, one blank and the message in square brackets.
    title.Append(description);
  } else {
    title.Append(u"[");
    title.Append(GetResStringLang(StringIds::kCardAccountNotFound, language));
    title.Append(u"]");
  }
  if (opening.HasText() && card != nullptr) {
    Riga row = m_kind.MakeOpeningRow(params);
    // The opening goes into Balance and not into Income. FinishAccountCard adds a row's Balance to
    // the running balance, so an opening of 500 starts the card at 500 without raising the income
    // total.
    row.SetField(acc::cash::kBalance, opening);
    if (m_kind.GetBaseData().ConMultiDivisa) {
      // In currency 2 the opening is placed in the amount column, which FinishAccountCard adds to
      // its second running balance in the same way.
      row.SetField(acc::cash::kAmountCurrency2, ToCurrency2(m_kind, opening));
    }
    card->GetRows().AppendRow(row, true);
  }
  if (card == nullptr) return;

  card->SetTitle(title);
  m_kind.SetAccountCardTitles(params, title);
}

void ContCassaCard::AddCardAmount(Riga& row, const CStringWBase& amount) const {
  if (amount.IsEmpty()) return;
  const DecimalFormat format = m_kind.GetFileAmountFormat();
  CStringW magnitude(amount);
  // The sign is read from the text: "-25.00" adds 25.00 to Expenses, "25.00" adds 25.00 to Income.
  // An empty amount has returned before the first character is looked at.
  const bool expense = magnitude.GetAt(0) == u'-';
  if (expense) magnitude.MakePositive();
  row.SetFieldDecimal(expense ? acc::cash::kExpenses : acc::cash::kIncome, magnitude, format.decimals,
                      format.rounding, ContCampo::kDecimalAdd);
  const DatiBaseConta& data = m_kind.GetBaseData();
  if (data.ConMultiDivisa) {
    // Converts the signed amount and not the magnitude, because currency 2 has a single amount
    // column for income and expenses and needs the sign there.
    const CStringW converted = ToCurrency2(m_kind, amount);
    if (converted.HasText()) {
      row.SetFieldDecimal(acc::cash::kAmountCurrency2, converted, data.FormatoImportiDivisa2.decimals,
                          data.FormatoImportiDivisa2.rounding, ContCampo::kDecimalAdd);
    }
  }
}

void ContCassaCard::FinishAccountCard(SchedaConto_Parametri& params, int tableId, int rowIndex) {
  BDTabDati* card = m_kind.GetAccountCard();
  if (card == nullptr) return;
  RigaList& rows = card->GetRows();
  const DatiSelezionaPeriodo& period = params.period;
  const int dateColumn = period.sortColumn;
  // Sorting comes before the balances, since each balance is the sum of the rows above it. Without
  // a date column the rows keep the order in which they were appended.
  if (dateColumn != 0) {
    StruCampiChiaviSort criteria;
    criteria.SetKey(0, dateColumn, true, false);
    rows.Sort(criteria);
  }

  DatiBaseConta& data = m_kind.GetBaseData();
  const bool currency2 = data.ConMultiDivisa;
  const DecimalFormat format = m_kind.GetFileAmountFormat();
  const DecimalFormat& format2 = data.FormatoImportiDivisa2;
  Decimal balance;
  Decimal balance2;
  Decimal income;
  Decimal expenses;
  Riga carryForward = m_kind.MakeCarryForwardRow(params);
  bool anyBefore = false;
  {
    Pass progress(rows.GetCount(), StringIds::kTextDataPreparation);
    // The header has no increment: a kept row advances i itself, while a deleted one lets the next
    // row move into the same index. The count is read again on each turn because it shrinks.
    for (int32_t i = 0; i < rows.GetCount();) {
      progress.Step();
      Riga& row = *rows.GetAt(i);
      // The row's Balance is read as a starting value and then overwritten with the running one.
      // Only the opening row brings one, as BuildAccountCard removed it from the transaction rows.
      // An opening of 500, an income of 100 and expenses of 30 give 500, 600 and 570.
      balance += FieldValue(row, acc::cash::kBalance) + FieldValue(row, acc::cash::kIncome) -
                 FieldValue(row, acc::cash::kExpenses);
      SetAmount(row, acc::cash::kBalance, balance, format, true);
      if (currency2) {
        balance2 += FieldValue(row, acc::cash::kBalanceCurrency2) +
                    FieldValue(row, acc::cash::kAmountCurrency2);
        SetAmount(row, acc::cash::kBalanceCurrency2, balance2, format2, true);
      }
      const CStringW date = dateColumn != 0 ? row.GetField(dateColumn) : CStringW();
      if (period.ContainsDate(date)) {
        // The income and expenses totals count just the rows that stay on the card, while the
        // balance has also run over the rows before the period.
        income += FieldValue(row, acc::cash::kIncome);
        expenses += FieldValue(row, acc::cash::kExpenses);
        params.rowsInPeriod = true;
        ++i;
        continue;
      }
      // Before the period: its balance is carried forward, the row goes.
      if (period.IsBeforeStart(date)) {
        anyBefore = true;
        // Each earlier row overwrites the one before, so the carry-forward row ends with the
        // balance of the last row before the start.
        SetAmount(carryForward, acc::cash::kBalance, balance, format, true);
        if (currency2) SetAmount(carryForward, acc::cash::kBalanceCurrency2, balance2, format2, true);
      }
      // From here the reference row no longer stands for this row; nothing after this line may use
      // it.
      rows.DeleteRow(i);
    }
  }

  Riga totals = m_kind.MakeTotalsRow(params);
  SetAmount(totals, acc::cash::kIncome, income, format, false);
  SetAmount(totals, acc::cash::kExpenses, expenses, format, false);
  SetAmount(totals, acc::cash::kBalance, balance, format, true);
  if (currency2) SetAmount(totals, acc::cash::kBalanceCurrency2, balance2, format2, true);
  rows.AppendRow(totals, true);
  // Inserted after the loop, because inside it the carried balance would be added a second time.
  if (anyBefore) rows.InsertRow(0, carryForward, true);
  std::vector<CardColumns> printed = {{acc::cash::kIncome, acc::cash::kExpenses, acc::cash::kBalance}};
  // Currency 2 has one signed amount column, so the place of the expenses column is 0.
  if (currency2) printed.push_back({acc::cash::kAmountCurrency2, 0, acc::cash::kBalanceCurrency2});
  AssertCardFootsInTestBuild(std::u16string(params.account.View()), rows, printed, acc::syscol::kSysCod);

  // The stored Balance covers the whole file, so it is compared only when no period was specified
  // and the code has a row to read it from.
  if (rowIndex >= 0 && !period.specified) {
    CStringW stored;
    m_kind.GetAccountCell(tableId, rowIndex, acc::account::kBalance, stored);
    if (!(Decimal::FromText(stored) == balance)) {
      data.DeveRicalcolareTutto = true;
      GetMsgMgr()->AddMsgId(m_kind.GetCategories(), params.account, StringIds::kMsgCardBalanceDiffers, -1, 0);
    }
  }
}

// --- Period movements ---

void ContCassa::AccumulatePeriodMovements(const DatiSelezionaPeriodo& period, int segmentLevel,
                                          const CStringWBase& segment, bool report) {
  const DatiBaseConta& data = GetBaseData();
  const TipoCampoConParti splitter = MakeSegmentSplitter();
  // Shared by the VAT account, account and category tests below, so that the three apply the same
  // segment level and code.
  auto inSegment = [&](const CStringW& text) {
    return IsInSegment(splitter, text, segmentLevel, segment);
  };
  TipoMovCassa record;
  CStringW amount;
  CStringW currency;
  ForEachPeriodTransaction(period, report, [&](int32_t i, const Riga& row, int mode) {
    ReadTransactionRow(i, row, record);
    if (report) ReportTransactionRowMessages(record);
    // Comes after the messages, so an ignored row still reports its own but posts nothing.
    if (record.ignored) return;

    // The getter in the condition fills amount, which PostDebit then uses. A row index below 0
    // means the code has no row to post to, and the amount is left out.
    if (data.ConIva && record.GetVatAccountAmounts(amount, currency) && record.vatAccountRow >= 0 &&
        inSegment(record.vatAccount)) {
      PostDebit(amount, record.vatAccountTable, record.vatAccountRow, true, mode);
    }
    // The amounts carry their sign, the same one AddCardAmount splits by, so one PostDebit call
    // serves income and expenses alike.
    if (record.GetAccountAmount(amount) && record.accountRow >= 0 && inSegment(record.accountText)) {
      PostDebit(amount, acc::table::kAccounts, record.accountRow, true, mode);
    }
    if (record.GetCategoryAmount(amount) && record.categoryRow >= 0 && inSegment(record.categoryText)) {
      PostDebit(amount, record.categoryTable, record.categoryRow, true, mode);
    }
    // Cost centres are posted only in a run without a segment level; a run for one segment ends
    // here for each row.
    if (segmentLevel > 0) return;
    // The numbers follow CostCentreAmount, so Cc3 is posted first, then Cc1 and Cc2.
    for (int which : {2, 0, 1}) {
      if (CostCentreAmount(record, which, amount) && record.cc[which].row >= 0) {
        PostDebit(amount, record.cc[which].table, record.cc[which].row, true, mode);
      }
    }
  });
}

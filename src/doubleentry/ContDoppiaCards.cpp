// The account card of a double-entry file: the movements of one account or
// cost centre in the AccountCard table, with the contra account of each
// movement, the opening row, a carry-forward row when a period starts later,
// running balances (also in the account's currency and in the second
// currency), a totals row and the check of the final balance; and the
// movements of a period into the period columns of the accounts, for the
// statements by period.

#include <algorithm>
#include <atomic>
#include <iterator>
#include <memory>
#include <mutex>
#include <vector>

#include "accounting/AccountingIds.h"
#include "accounting/PostingBatch.h"
#include "accounting/RowWorkers.h"
#include "accounting/TipoCampoConParti.h"
#include "doubleentry/ContDoppia.h"
#include "doubleentry/DoubleEntryIds.h"
#include "doubleentry/TipoMovDoppia.h"
#include "document/BDTabDati.h"
#include "document/TipoVisteList.h"
#include "foundation/Decimal.h"
#include "foundation/Progress.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "foundation/StruCampiChiaviSort.h"
#include "reportparams/DatiSelezionaPeriodo.h"
#include "reportparams/SchedaConto_Parametri.h"
#include "reportparams/StatementFooting.h"
#include "shell/MsgMgr.h"
#include "shell/StatusProgress.h"
#include "shell/StringIds.h"

namespace {

using namespace dbl::trans;

constexpr int kCardAmountColumns[] = {kCardDebit,          kCardCredit,         kCardDebitCurrency,
                                      kCardCreditCurrency, kCardDebitCurrency2, kCardCreditCurrency2};

CStringW Padded(const CStringWBase& text, uint32_t width) {
  CStringW padded(text);
  while (padded.GetLength() < width) padded.AppendChar(u' ');
  return padded;
}

// The card's amount columns taken out of a row copied from the
// transactions, as RemoveField of each takes them: a transaction's row
// seldom has any, which one walk of each record tells.
void RemoveCardAmounts(Riga& row) {
  static const ContCampo::FieldKeys kKeys(kCardAmountColumns, static_cast<int>(std::size(kCardAmountColumns)));
  if (!row.HasSharedValues() && !row.values.HasEntryOf(kKeys) && !row.enteredTexts.HasEntryOf(kKeys)) return;
  RemoveCardAmounts(row);
}

// Read in place, without a copy of the text.
Decimal FieldValue(const Riga& row, int field) { return Decimal::FromText(row.GetFieldView(field)); }

// The debit, credit and balance columns of the card: basic, in the
// account's currency, in the second currency.
const CardColumns kCardColumns[3] = {{kCardDebit, kCardCredit, kCardBalance},
                                               {kCardDebitCurrency, kCardCreditCurrency, kCardBalanceCurrency},
                                               {kCardDebitCurrency2, kCardCreditCurrency2, kCardBalanceCurrency2}};

void SetAmount(Riga& row, int field, const Decimal& value, const DecimalFormat& format,
               bool showZero) {
  CStringW text;
  text.SetDecimal(value, format, showZero);
  row.SetField(field, text);
}

// Amounts of a card summed in whole units of the format's last decimal while
// every amount read is a plain number of at most that many decimals: the
// sums are exact, as the Decimal sums are, and are written as SetDecimal
// writes them. The bound keeps every sum made on the way (a row's balance,
// debit and credit together) below the units a Decimal holds exactly.
constexpr __int128 kCardUnitBound = [] {
  __int128 bound = 1;
  for (int i = 0; i < 32; ++i) bound *= 10;
  return bound;
}();

// The amount as units, false for a text that is not a plain number within
// the bound (a negative zero included: a Decimal keeps its sign).
bool CardUnits(std::u16string_view text, int decimals, __int128& units) {
  if (!ParseAmountUnits(text, decimals, units)) return false;
  if (units == 0 && !text.empty() && text[0] == u'-') return false;
  return units < kCardUnitBound && units > -kCardUnitBound;
}

Decimal DecimalOfUnits(__int128 units, int decimals) {
  CStringW text;
  FormatAmountUnits(units, decimals, text);
  return Decimal::FromText(text.View());
}

void SetAmountUnits(Riga& row, int field, __int128 units, const DecimalFormat& format, bool showZero) {
  CStringW text;
  if (units == 0 && showZero) {
    text.SetDecimal(Decimal(), format, true);
  } else {
    FormatAmountUnits(units, format.decimals, text);
  }
  row.SetField(field, text);
}

// The Transactions column of the cost centre a code names, else 0.
int CostCenterColumn(const CStringWBase& code) {
  switch (code.GetAt(0)) {
    case u'.':
      return kCc1;
    case u',':
      return kCc2;
    case u';':
      return kCc3;
    default:
      return 0;
  }
}

// A status-bar progress with its own text for the life of the object.
class CardProgress {
 public:
  CardProgress(int steps, const CStringW& code) : m_progress(GetStatusProgress()) {
    CStringW text = GetResString(StringIds::kTextDataPreparation);
    text.Append(u" : ");
    text.Append(code);
    m_progress->BeginText(text, steps);
  }
  ~CardProgress() { m_progress->End(); }
  CardProgress(const CardProgress&) = delete;
  CardProgress& operator=(const CardProgress&) = delete;
  void Step() { m_progress->Step(); }

 private:
  StatusProgress* m_progress;
};

}  // namespace

BDTabDati* ContDoppia::BuildAccountCard(SchedaConto_Parametri& params) {
  BDTabDati* card = GetAccountCard();
  if (card == nullptr || GetTransactions() == nullptr) return nullptr;
  PrepareAccountCard(params);
  LoadCurrency2Rate();
  int accountRow = -1;
  PrepareCardHeader(params, accountRow);
  const int costCenter = CostCenterColumn(params.account);
  if (costCenter != 0) {
    BuildCostCenterCardRows(params, costCenter);
    accountRow = -1;
  } else {
    BuildAccountCardRows(params);
  }
  FinishAccountCard(params, accountRow);
  card->GetRows().NumberRowsWithoutSource();
  card->NotifyViews(10, 0, 0);
  return card;
}

void ContDoppia::PrepareCardHeader(SchedaConto_Parametri& params, int& accountRow) {
  using namespace dbl::account;
  BDTabDati* card = GetAccountCard();
  const CStringW code = params.account;
  const bool currencies = GetBaseData().ConMultiDivisa;
  CStringW title = Padded(code, 10);
  CStringW currency;
  accountRow = -1;
  if (FindAccountInAccounts(code, accountRow)) {
    const Riga& account = *GetAccounts()->GetRows().GetAt(accountRow);
    currency = account.GetField(kCurrency);
    if (currencies && currency.HasText()) title.Append(Padded(currency, 10));
    title.Append(account.GetField(kDescription));
    const CStringW opening = account.GetField(kOpening);
    const CStringW openingCurrency = account.GetField(kOpeningCurrency);
    if (opening.HasText() || openingCurrency.HasText()) {
      Riga row = MakeOpeningRow(params);
      row.SetField(kCardBalance, opening);
      if (currencies) {
        row.SetField(kCardBalanceCurrency, openingCurrency);
        CStringW converted;
        ConvertToCurrency2(currency, openingCurrency, opening, converted);
        row.SetField(kCardBalanceCurrency2, converted);
      }
      card->GetRows().AppendRow(row, true);
    }
  } else {
    accountRow = -1;
    title.Append(u"[");
    title.Append(GetResStringLang(StringIds::kCardAccountNotFound, GetLanguage()));
    title.Append(u"]");
  }
  if (currencies) {
    const CStringW header = params.accounts.Items().GetCount() == 1 ? currency : CStringW();
    for (int column : {kCardDebitCurrency, kCardCreditCurrency, kCardBalanceCurrency}) {
      card->GetViews().SetColumnHeader2(column, header);
    }
  }
  card->SetTitle(title);
  SetAccountCardTitles(params, title);
}

void ContDoppia::AddAmountToCardRow(Riga& row, const CStringWBase& amount,
                                    const CStringWBase& amountCurrency,
                                    const CStringWBase& currency) const {
  const DatiBaseConta& data = GetBaseData();
  const DecimalFormat format = GetFileAmountFormat();
  CStringW basic(amount);
  CStringW foreign(amountCurrency);
  const bool credit = basic.GetAt(0) == u'-';
  if (credit) {
    basic.MakePositive();
    if (foreign.GetAt(0) == u'-') {
      foreign.MakePositive();
    } else if (foreign.HasText()) {
      foreign.InsertChar(u'-', 0);
    }
  }
  row.SetFieldDecimal(credit ? kCardCredit : kCardDebit, basic, format.decimals, format.rounding,
                      ContCampo::kDecimalAdd);
  if (!data.ConMultiDivisa) return;
  const DecimalFormat& currencyFormat = data.FormatoImportiDivisa;
  row.SetFieldDecimal(credit ? kCardCreditCurrency : kCardDebitCurrency, foreign,
                      currencyFormat.decimals, currencyFormat.rounding, ContCampo::kDecimalAdd);
  CStringW converted;
  ConvertToCurrency2(currency, amountCurrency, amount, converted);
  if (credit && converted.HasText()) {
    if (converted.GetAt(0) == u'-') {
      converted.MakePositive();
    } else {
      converted.InsertChar(u'-', 0);
    }
  }
  row.SetFieldDecimal(credit ? kCardCreditCurrency2 : kCardDebitCurrency2, converted,
                      currencyFormat.decimals, currencyFormat.rounding, ContCampo::kDecimalAdd);
}

namespace {

// The running state of the groups of one-sided rows over the transactions:
// a row with one account only opens a group (its contra text the bracketed
// account), which the following one-sided rows of the same date join while
// their amounts do not balance. The same for every account's card.
struct OneSidedGroups {
  Decimal running;
  CStringW contra;
  int32_t first = -1;
  CStringW date;

  void Take(int32_t i, TipoMovDoppia& record) {
    const CStringW& debit = record.debit.entered;
    const CStringW& credit = record.credit.entered;
    const bool both = debit.HasText() && credit.HasText();
    if (first >= 0 && (!(record.date == date) || running.IsZero() || both)) {
      first = -1;
      contra.Empty();
      running = Decimal();
    }
    if (first < 0 && !both && (debit.HasText() || credit.HasText())) {
      first = i;
      contra = ContBase::BracketText(debit.HasText() ? debit : credit);
      date = record.date;
      running = Decimal();
    }
    CStringW amount;
    CStringW amountCurrency;
    if (record.GetDebitPostingAmounts(amount, amountCurrency)) running += Decimal::FromText(amount);
    if (record.GetCreditPostingAmounts(amount, amountCurrency)) running += Decimal::FromText(amount);
    if (record.GetVatAccountAmounts(amount, amountCurrency)) running += Decimal::FromText(amount);
  }
};

}  // namespace

void ContDoppia::BeginAccountCards() {
  m_cardIndex.reset();
  if (GetTransactions() == nullptr) return;
  LoadCurrency2Rate();
  auto index = std::make_unique<CardIndex>();
  index->reading = std::make_unique<ParallelRowReading>(*this);
  const RigaList& rows = GetTransactions()->GetRows();
  index->groupFirst.resize(static_cast<size_t>(rows.GetCount()), -1);
  TipoMovDoppia record;
  OneSidedGroups groups;
  for (int32_t i = 0; i < rows.GetCount(); ++i) {
    ReadTransactionRow(i, *rows.GetAt(i), record);
    groups.Take(i, record);
    index->groupFirst[static_cast<size_t>(i)] = groups.first;
    if (groups.first == i) index->groupContra[i] = groups.contra;
    // Each code the row moves, once.
    const CStringW* codes[] = {&record.debit.code, &record.credit.code,
                               record.postsVat ? &record.vatAccountCode : nullptr};
    for (size_t c = 0; c < 3; ++c) {
      if (codes[c] == nullptr || codes[c]->IsEmpty()) continue;
      if ((c > 0 && codes[0]->View() == codes[c]->View()) || (c > 1 && codes[1]->View() == codes[c]->View())) continue;
      index->rowsByCode[std::u16string(codes[c]->View())].push_back(i);
    }
  }
  m_cardIndex = std::move(index);
}

void ContDoppia::EndAccountCards() { m_cardIndex.reset(); }

void ContDoppia::BuildAccountCardRows(SchedaConto_Parametri& params) {
  const RigaList& rows = GetTransactions()->GetRows();
  const CStringW code = params.account;
  const TipoCampoConParti splitter = MakeSegmentSplitter();
  TipoMovDoppia record;
  if (m_cardIndex != nullptr) {
    // The rows of the code only, with the groups read before.
    const auto found = m_cardIndex->rowsByCode.find(std::u16string(code.View()));
    if (found == m_cardIndex->rowsByCode.end()) return;
    const std::vector<int32_t>& list = found->second;
    CardProgress progress(static_cast<int>(list.size()), code);
    const CStringW none;
    // The rows of one account lie far apart among the transactions: each
    // is brought towards the caches in steps while the rows before it are
    // read, instead of the reading waiting on memory for each.
    constexpr size_t kSteps = 4;
    for (size_t k = 0; k < list.size(); ++k) {
      for (size_t step = 0; step < kSteps; ++step) {
        const size_t ahead = k + kSteps - step;
        if (ahead < list.size()) rows.PrefetchRow(list[ahead], static_cast<int>(step));
      }
      const int32_t i = list[k];
      progress.Step();
      ReadTransactionRow(i, *rows.GetAt(i), record);
      const int32_t first = m_cardIndex->groupFirst[static_cast<size_t>(i)];
      const auto contra = first >= 0 ? m_cardIndex->groupContra.find(first) : m_cardIndex->groupContra.end();
      AddAccountCardRow(params, splitter, i, record, first,
                        contra != m_cardIndex->groupContra.end() ? contra->second : none);
    }
    return;
  }
  CardProgress progress(rows.GetCount(), code);
  OneSidedGroups groups;
  for (int32_t i = 0; i < rows.GetCount(); ++i) {
    progress.Step();
    // Every row is read (the groups of one-sided rows run over all of
    // them); only a row of the account is copied into the card.
    ReadTransactionRow(i, *rows.GetAt(i), record);
    groups.Take(i, record);
    AddAccountCardRow(params, splitter, i, record, groups.first, groups.contra);
  }
}

void ContDoppia::AddAccountCardRow(const SchedaConto_Parametri& params, const TipoCampoConParti& splitter,
                                   int32_t i, TipoMovDoppia& record, int32_t groupFirst,
                                   const CStringW& groupContra) {
  const CStringW& code = params.account;
  const bool debitMatches = record.debit.code.HasText() && record.debit.code == code;
  const bool creditMatches = record.credit.code.HasText() && record.credit.code == code;
  const bool vatMatches = record.postsVat && record.vatAccountCode.HasText() && record.vatAccountCode == code;
  if (!debitMatches && !creditMatches && !vatMatches) return;
  BDTabDati* card = GetAccountCard();
  const CStringW& debit = record.debit.entered;
  const CStringW& credit = record.credit.entered;
  // The contra of a side whose other account is missing.
  const CStringW missingContra = groupFirst == i ? AllAccountsText() : groupContra;
  Riga row = *GetTransactions()->GetRows().GetAt(i);
  // A card row leads back to its transaction (Transactions is the card's
  // source table).
  row.sourceIndex = i;
  CStringW amount;
  CStringW amountCurrency;
  bool error = false;
  CStringW contra;
  RemoveCardAmounts(row);
  if (debitMatches) {
    contra = credit.HasText() ? credit : missingContra;
    if (record.GetDebitPostingAmounts(amount, amountCurrency)) {
      AddAmountToCardRow(row, amount, amountCurrency, record.debit.currency);
    }
    error = error || record.debit.error;
  }
  if (creditMatches) {
    contra = debit.HasText() ? debit : missingContra;
    if (record.GetCreditPostingAmounts(amount, amountCurrency)) {
      AddAmountToCardRow(row, amount, amountCurrency, record.credit.currency);
    }
    error = error || record.credit.error;
  }
  if (vatMatches) {
    if (record.vatAccountNotFound || record.vatPostingImpossible) {
      error = true;
    } else {
      CStringW description = GetResStringLang(StringIds::kCardVat, GetLanguage());
      description.Append(row.GetField(acc::trans::kDescription));
      row.SetField(acc::trans::kDescription, description);
    }
    if (record.GetVatAccountAmounts(amount, amountCurrency)) {
      if (contra.IsEmpty()) contra = amount.GetAt(0) == u'-' ? debit : credit;
      AddAmountToCardRow(row, amount, amountCurrency, record.vatAccountCurrency);
    }
  }
  if (record.ignored) {
    RemoveCardAmounts(row);
  }
  if (!IsCardRowInPeriod(params, row)) return;
  row.SetField(kContraAccount, contra);
  CStringW contraDescription;
  int contraRow = -1;
  const CStringW contraCode = splitter.GetPart(UnbracketText(contra), 0);
  if (contraCode.HasText() && FindAccountInAccounts(contraCode, contraRow)) {
    GetAccountCell(acc::table::kAccounts, contraRow, dbl::account::kDescription,
                   contraDescription);
  }
  row.SetField(kContraAccountDes, contraDescription);
  row.messageLevel = error ? TipoMovBase::kLevelError : TipoMovBase::kLevelNone;
  card->GetRows().AppendSourceCopy(row, row.sourceIndex);
}

void ContDoppia::BuildCostCenterCardRows(SchedaConto_Parametri& params, int column) {
  BDTabDati* card = GetAccountCard();
  const RigaList& rows = GetTransactions()->GetRows();
  const CStringW code = params.account;
  const int which = column == kCc1 ? 0 : column == kCc2 ? 1 : 2;
  CardProgress progress(rows.GetCount(), code);
  TipoMovDoppia record;
  CStringW amount;
  CStringW amountCurrency;
  for (int32_t i = 0; i < rows.GetCount(); ++i) {
    progress.Step();
    if (rows.GetAt(i)->GetFieldView(column).empty()) continue;
    Riga row = *rows.GetAt(i);
    // A card row leads back to its transaction (Transactions is the card's
    // source table).
    row.sourceIndex = i;
    // The column holds the code without its prefix, perhaps with a minus
    // (the sign reversed): compared as the reader completes it.
    ReadTransactionRow(i, row, record);
    if (!(record.cc[which].code == code)) continue;
    RemoveCardAmounts(row);
    const TipoMovBase::CostCenter& center = record.cc[which];
    const bool ok = which == 0   ? record.GetCc1Amounts(amount, amountCurrency)
                    : which == 1 ? record.GetCc2Amounts(amount, amountCurrency)
                                 : record.GetCc3Amounts(amount, amountCurrency);
    if (!center.error && ok) AddAmountToCardRow(row, amount, amountCurrency, center.currency);
    if (record.ignored) {
      RemoveCardAmounts(row);
    }
    if (!IsCardRowInPeriod(params, row)) continue;
    row.messageLevel = center.error ? TipoMovBase::kLevelError : TipoMovBase::kLevelNone;
    card->GetRows().AppendSourceCopy(row, row.sourceIndex);
  }
}

void ContDoppia::FinishAccountCard(SchedaConto_Parametri& params, int accountRow) {
  BDTabDati* card = GetAccountCard();
  RigaList& rows = card->GetRows();
  const DatiSelezionaPeriodo& period = params.period;
  const int dateColumn = period.sortColumn;
  if (dateColumn > 0) {
    StruCampiChiaviSort criteria;
    criteria.SetKey(0, dateColumn, true, false);
    rows.Sort(criteria);
  }
  DatiBaseConta& data = GetBaseData();
  const bool currencies = data.ConMultiDivisa;
  const DecimalFormat format = GetFileAmountFormat();
  // Amounts in currency keep the decimals and rounding of currency amounts.
  const DecimalFormat& currencyFormat = data.FormatoImportiDivisa;
  Riga totals = MakeTotalsRow(params);
  Riga carryForward = MakeCarryForwardRow(params);
  bool anyBefore = false;
  // Running balances: basic, in the account's currency, in currency 2.
  Decimal balance[3];
  Decimal debit[3];
  Decimal credit[3];
  struct Columns {
    int debit;
    int credit;
    int balance;
  };
  const Columns columns[3] = {{kCardDebit, kCardCredit, kCardBalance},
                              {kCardDebitCurrency, kCardCreditCurrency, kCardBalanceCurrency},
                              {kCardDebitCurrency2, kCardCreditCurrency2, kCardBalanceCurrency2}};
  const int kinds = currencies ? 3 : 1;
  // The sums of each kind in units while all its amounts read so (exact[k]),
  // then as Decimals from the units reached.
  bool exact[3] = {true, true, true};
  __int128 balanceUnits[3] = {};
  __int128 debitUnits[3] = {};
  __int128 creditUnits[3] = {};
  auto leaveUnits = [&](int k) {
    const int decimals = (k == 0 ? format : currencyFormat).decimals;
    balance[k] = DecimalOfUnits(balanceUnits[k], decimals);
    debit[k] = DecimalOfUnits(debitUnits[k], decimals);
    credit[k] = DecimalOfUnits(creditUnits[k], decimals);
    exact[k] = false;
  };
  // The amounts of each kind and the date, read in one walk of the row.
  int keys[3 * 3 + 1];
  int keyCount = 0;
  for (int k = 0; k < kinds; ++k) {
    keys[keyCount++] = columns[k].debit;
    keys[keyCount++] = columns[k].credit;
    keys[keyCount++] = columns[k].balance;
  }
  const bool dateInWalk = dateColumn > 0;
  if (dateInWalk) keys[keyCount++] = dateColumn;
  const ContCampo::FieldKeys fieldKeys(keys, keyCount);
  std::u16string_view views[3 * 3 + 1];
  {
    CardProgress progress(rows.GetCount(), params.account);
    for (int32_t i = 0; i < rows.GetCount();) {
      progress.Step();
      Riga& row = *rows.GetAt(i);
      // Read in place before the row's balance is written (which may move
      // the row's texts): each kind's values are taken before any is written.
      row.GetFieldViews(fieldKeys, views);
      const std::u16string_view date = dateInWalk          ? views[keyCount - 1]
                                       : dateColumn != 0 ? row.GetFieldView(dateColumn)
                                                         : std::u16string_view();
      const bool stays = period.ContainsDate(date);
      const bool before = !stays && period.IsBeforeStart(date);
      Decimal rowDebit[3];
      Decimal rowCredit[3];
      Decimal rowBalance[3];
      __int128 debitOf[3] = {};
      __int128 creditOf[3] = {};
      __int128 balanceOf[3] = {};
      for (int k = 0; k < kinds; ++k) {
        const std::u16string_view* amounts = views + 3 * k;
        const int decimals = (k == 0 ? format : currencyFormat).decimals;
        if (exact[k] && (!CardUnits(amounts[0], decimals, debitOf[k]) ||
                         !CardUnits(amounts[1], decimals, creditOf[k]) ||
                         !CardUnits(amounts[2], decimals, balanceOf[k]) ||
                         (balanceUnits[k] >= kCardUnitBound || balanceUnits[k] <= -kCardUnitBound) ||
                         (debitUnits[k] >= kCardUnitBound || debitUnits[k] <= -kCardUnitBound) ||
                         (creditUnits[k] >= kCardUnitBound || creditUnits[k] <= -kCardUnitBound))) {
          leaveUnits(k);
        }
        if (!exact[k]) {
          rowDebit[k] = Decimal::FromText(amounts[0]);
          rowCredit[k] = Decimal::FromText(amounts[1]);
          rowBalance[k] = Decimal::FromText(amounts[2]);
        }
      }
      for (int k = 0; k < kinds; ++k) {
        const Columns& c = columns[k];
        const DecimalFormat& f = k == 0 ? format : currencyFormat;
        if (exact[k]) {
          balanceUnits[k] += balanceOf[k] + debitOf[k] - creditOf[k];
          SetAmountUnits(row, c.balance, balanceUnits[k], f, true);
          if (stays) {
            debitUnits[k] += debitOf[k];
            creditUnits[k] += creditOf[k];
          }
          continue;
        }
        balance[k] += rowBalance[k] + rowDebit[k] - rowCredit[k];
        SetAmount(row, c.balance, balance[k], f, true);
        if (stays) {
          debit[k] += rowDebit[k];
          credit[k] += rowCredit[k];
        }
      }
      if (stays) {
        params.reserved = true;
        ++i;
        continue;
      }
      if (before) {
        anyBefore = true;
        for (int k = 0; k < kinds; ++k) {
          const DecimalFormat& f = k == 0 ? format : currencyFormat;
          if (exact[k]) {
            SetAmountUnits(carryForward, columns[k].balance, balanceUnits[k], f, true);
          } else {
            SetAmount(carryForward, columns[k].balance, balance[k], f, true);
          }
        }
      }
      rows.DeleteRow(i);
    }
  }
  for (int k = 0; k < kinds; ++k) {
    const DecimalFormat& f = k == 0 ? format : currencyFormat;
    if (exact[k]) {
      SetAmountUnits(totals, columns[k].debit, debitUnits[k], f, false);
      SetAmountUnits(totals, columns[k].credit, creditUnits[k], f, false);
      SetAmountUnits(totals, columns[k].balance, balanceUnits[k], f, true);
      // The balance compared with the account's below.
      balance[k] = DecimalOfUnits(balanceUnits[k], f.decimals);
      continue;
    }
    SetAmount(totals, columns[k].debit, debit[k], f, false);
    SetAmount(totals, columns[k].credit, credit[k], f, false);
    SetAmount(totals, columns[k].balance, balance[k], f, true);
  }
  rows.AppendRow(totals, true);
  if (anyBefore) rows.InsertRow(0, carryForward, true);
  AssertCardFootsInTestBuild(std::u16string(params.account.View()), rows,
                             std::vector<CardColumns>(std::begin(kCardColumns), std::begin(kCardColumns) + kinds),
                             acc::syscol::kSysCod);

  if (accountRow < 0 || period.specified) return;
  const Riga& account = *GetAccounts()->GetRows().GetAt(accountRow);
  const bool differs[2] = {
      !(FieldValue(account, dbl::account::kBalance) == balance[0]),
      currencies && !(FieldValue(account, dbl::account::kBalanceCurrency) == balance[1])};
  for (bool difference : differs) {
    if (!difference) continue;
    data.DeveRicalcolareTutto = true;
    GetMsgMgr()->AddMsgId(GetAccounts(), params.account, StringIds::kMsgCardBalanceDiffers, -1, 0);
  }
}

// --- Period movements ---

namespace {

// One reading thread's sums of the postings of a period walk: per cell of
// the period columns (begin, debit, credit of each row of Accounts, then of
// Categories) the whole units posted and whether any posting went there.
struct PeriodCellSums {
  std::vector<__int128> units;
  std::vector<uint8_t> posted;
  // The sum of the postings' magnitudes: every sum made on the way stays
  // below it.
  __int128 magnitude = 0;
};

// Sums below 10^33 units are exact in a Decimal and in the posting batch.
constexpr __int128 kExactUnitLimit = [] {
  __int128 limit = 1;
  for (int i = 0; i < 33; ++i) limit *= 10;
  return limit;
}();

constexpr int kPeriodCellColumns[3] = {acc::account::kPeriodBegin, acc::account::kPeriodDebit,
                                       acc::account::kPeriodCredit};

}  // namespace

bool ContDoppia::SumPeriodMovementsInUnits(const DatiSelezionaPeriodo& period, int segmentLevel,
                                           const CStringWBase& segment,
                                           const std::function<void(const TipoMovDoppia&, int)>& postRow,
                                           PostingBatch& batch) {
  BDTabDati* transactions = GetTransactions();
  if (transactions == nullptr) return false;
  std::vector<PeriodTransaction> found;
  const std::vector<PeriodTransaction>& walk = PeriodTransactions(period, found);
  const int32_t count = static_cast<int32_t>(walk.size());
  BDTabDati* const tables[2] = {GetAccounts(), GetCategories()};
  const int32_t rowCounts[2] = {tables[0] != nullptr ? tables[0]->GetRowCount() : 0,
                                tables[1] != nullptr ? tables[1]->GetRowCount() : 0};
  const size_t cells = 3 * static_cast<size_t>(rowCounts[0] + rowCounts[1]);
  const DecimalFormat format = GetFileAmountFormat();
  std::mutex made;
  std::vector<PeriodCellSums*> threadSums;
  PerThreadObjects<PeriodCellSums> sumsOfThread([&] {
    auto sums = std::make_unique<PeriodCellSums>();
    sums->units.assign(cells, 0);
    sums->posted.assign(cells, 0);
    std::lock_guard<std::mutex> lock(made);
    threadSums.push_back(sums.get());
    return sums;
  });
  std::atomic<bool> exact{true};
  const RigaList& rows = transactions->GetRows();
  const DatiBaseConta& data = GetBaseData();
  const TipoCampoConParti splitter = MakeSegmentSplitter();
  const char16_t separator = splitter.GetSeparator();
  // The short reading (LightRow) where nothing but the two sides can post
  // and no row is ignored for a lock.
  const bool light = !data.ConMultiDivisa && data.BloccoRegistrazioni_ActualDate.IsEmpty() &&
                     GetAccountTable(acc::table::kAccounts) == tables[0] && tables[0] != nullptr;
  const auto add = [&](PeriodCellSums& sums, size_t first, int slot, __int128 units) {
    const size_t cell = 3 * first + static_cast<size_t>(slot);
    sums.units[cell] += units;
    sums.posted[cell] = 1;
    sums.magnitude += units < 0 ? -units : units;
  };
  // A plain row of the double entry (the two sides, no cost centre, no VAT
  // account, no summary row) read in one walk of its fields: each side's
  // account as the full reader finds it and its posted amount (the credit
  // side's with its sign turned), posted as PostSignedAmount posts it.
  // False, nothing added, for any other row (and for an amount that is not
  // a plain number within the file's decimals): the full reader takes it.
  static constexpr int kLightKeyList[8] = {kAccountDebit, kDebitPosted, kAccountCredit, kCreditPosted,
                                           acc::trans::kCc1, acc::trans::kCc2, acc::trans::kCc3,
                                           acc::trans::kVatAccount};
  static const ContCampo::FieldKeys kLightKeys(kLightKeyList, 8);
  const auto lightRow = [&](const Riga& row, int mode) -> bool {
    if (row.attribute3 == 2) return false;  // a summary row
    std::u16string_view views[8];
    row.values.GetFieldViews(kLightKeys, views);
    if (!views[4].empty() || !views[5].empty() || !views[6].empty()) return false;
    if (data.ConIva && !views[7].empty()) return false;
    struct Posting {
      size_t first = 0;
      bool credit = false;
      __int128 magnitude = 0;
      bool posts = false;
    } postings[2];
    thread_local CStringW entered;
    thread_local CStringW code;
    for (int side = 0; side < 2; ++side) {
      const std::u16string_view account = views[2 * side];
      const std::u16string_view amount = views[2 * side + 1];
      // The code is the account's part before its first segment separator
      // (TipoCampoConParti's part 0), read in place.
      const std::u16string_view part = account.substr(0, account.find(separator));
      if (part.empty() || amount.empty()) continue;
      code.AssignChars(part.data(), static_cast<uint32_t>(part.size()));
      __int128 units = 0;
      if (!ParseAmountUnits(amount, format.decimals, units)) return false;
      const __int128 magnitude = units < 0 ? -units : units;
      if (magnitude > INT64_MAX) return false;
      int found = -1;
      int32_t bClass = 0;
      if (!FindPostingAccount(code, found, bClass) || found < 0 || found >= rowCounts[0]) continue;
      if (segmentLevel > 0) {
        entered.AssignChars(account.data(), static_cast<uint32_t>(account.size()));
        if (!IsInSegment(splitter, entered, segmentLevel, segment)) continue;
      }
      // The credit side posts its amount with the sign turned.
      const bool minus = amount[0] == u'-';
      postings[side] = {static_cast<size_t>(found), side == 0 ? minus : !minus, magnitude, true};
    }
    PeriodCellSums& sums = sumsOfThread.Get();
    for (const Posting& posting : postings) {
      if (!posting.posts) continue;
      if (mode == kPostWithinPeriod) {
        add(sums, posting.first, posting.credit ? 2 : 1, posting.magnitude);
      } else if (mode == kPostBeforePeriod) {
        add(sums, posting.first, 0, posting.credit ? -posting.magnitude : posting.magnitude);
      }
    }
    return true;
  };
  IProgress& progress = GetProgress();
  progress.Begin(count, StringIds::kTextRecalculating);
  {
    ParallelRowReading parallel(*this);
    RowWorkers workers(RowWorkers::ThreadsFor(recheckThreads, count));
    workers.Run(count, [&](int32_t n) {
      if (!exact.load(std::memory_order_relaxed)) return;
      thread_local TipoMovDoppia record;
      thread_local PostingRecord postings;
      const PeriodTransaction& entry = walk[static_cast<size_t>(n)];
      if (entry.row < 0 || entry.row >= rows.GetCount()) return;
      const Riga& row = *rows.GetAt(entry.row);
      if (light && lightRow(row, entry.mode)) return;
      ReadTransactionRow(entry.row, row, record);
      if (record.ignored) return;
      postings.Clear();
      SetThreadPostingRecord(&postings);
      postRow(record, entry.mode);
      SetThreadPostingRecord(nullptr);
      if (postings.IsEmpty()) return;
      PeriodCellSums& sums = sumsOfThread.Get();
      const bool taken = postings.ForEachExactCellStep(
          [&](const BDTabDati* table, int32_t row, int column, __int128 units, int decimals, int rounding) {
            if (decimals != format.decimals || rounding != static_cast<int>(format.rounding)) return false;
            size_t first = 0;
            if (table == tables[0] && row >= 0 && row < rowCounts[0]) {
              first = static_cast<size_t>(row);
            } else if (table == tables[1] && row >= 0 && row < rowCounts[1]) {
              first = static_cast<size_t>(rowCounts[0] + row);
            } else {
              return false;
            }
            const int* slot = std::find(std::begin(kPeriodCellColumns), std::end(kPeriodCellColumns), column);
            if (slot == std::end(kPeriodCellColumns)) return false;
            add(sums, first, static_cast<int>(slot - kPeriodCellColumns), units);
            return true;
          });
      if (!taken) exact.store(false, std::memory_order_relaxed);
    });
  }
  progress.Step(count);
  progress.End();
  if (!exact.load()) return false;
  // The threads' sums added (whole numbers: in any order the same).
  std::vector<__int128> units(cells, 0);
  std::vector<uint8_t> posted(cells, 0);
  __int128 magnitude = 0;
  for (const PeriodCellSums* sums : threadSums) {
    magnitude += sums->magnitude;
    for (size_t c = 0; c < cells; ++c) {
      units[c] += sums->units[c];
      posted[c] |= sums->posted[c];
    }
  }
  if (magnitude >= kExactUnitLimit) return false;
  // Each cell posted to takes its sum as one posting of the batch (a cell
  // posted to whose sum is zero is written too, as the postings leave it).
  CStringW text;
  for (size_t c = 0; c < cells; ++c) {
    if (posted[c] == 0) continue;
    const size_t first = c / 3;
    const int t = first < static_cast<size_t>(rowCounts[0]) ? 0 : 1;
    const int32_t row = static_cast<int32_t>(t == 0 ? first : first - static_cast<size_t>(rowCounts[0]));
    FormatAmountUnits(units[c], format.decimals, text);
    batch.AddToCell(*tables[t], row, kPeriodCellColumns[c % 3], text, ContCampo::kDecimalAdd, format.decimals,
                    static_cast<int>(format.rounding));
  }
  return true;
}


void ContDoppia::AccumulatePeriodMovements(const DatiSelezionaPeriodo& period, int segmentLevel,
                                           const CStringWBase& segment, bool report) {
  BDTabDati* transactions = GetTransactions();
  const bool vat = GetBaseData().ConIva;
  const TipoCampoConParti splitter = MakeSegmentSplitter();
  auto inSegment = [&](const CStringW& text) {
    return IsInSegment(splitter, text, segmentLevel, segment);
  };
  // The postings of one row, in their order.
  auto postRow = [&](const TipoMovDoppia& record, int mode) {
    if (vat && inSegment(record.vatAccount)) PostVatAccount(record, true, mode);
    if (inSegment(record.debit.entered)) PostDebitAccount(record, true, mode);
    if (inSegment(record.credit.entered)) PostCreditAccount(record, true, mode);
    if (segmentLevel > 0) return;
    PostCostCenter3(record, true, mode);
    PostCostCenter1(record, true, mode);
    PostCostCenter2(record, true, mode);
  };
  // The period columns the rows post to are summed in a batch and written
  // once after the last row (nothing reads them before).
  PostingBatch batch;
  const bool batched = !HasPostingBatch();
  if (batched) SetPostingBatch(&batch);
  // Without messages to report and without foreign currency amounts (whose
  // period fields are written straight into the rows) the rows are read on
  // several threads (unless the setting asks for one) and each row's
  // postings taken down there. Summed there in whole units (SumInUnits)
  // when each is an exact addition to a period column; otherwise added to
  // the batch in row order: the same sums as the walk below.
  const bool threaded =
      !report && !GetBaseData().ConMultiDivisa && transactions != nullptr && recheckThreads != 1;
  if (threaded && batched && SumPeriodMovementsInUnits(period, segmentLevel, segment, postRow, batch)) {
    // Posted.
  } else if (threaded) {
    std::vector<PeriodTransaction> found;
    const std::vector<PeriodTransaction>& walk = PeriodTransactions(period, found);
    const int32_t count = static_cast<int32_t>(walk.size());
    std::vector<PostingRecord> slots(RowWorkers::SlotsFor(count));
    const RigaList& rows = transactions->GetRows();
    IProgress& progress = GetProgress();
    progress.Begin(count, StringIds::kTextRecalculating);
    StreamReadRows(
        count,
        [&](int32_t n) {
          thread_local TipoMovDoppia record;
          PostingRecord& postings = slots[static_cast<size_t>(n) % slots.size()];
          postings.Clear();
          const PeriodTransaction& entry = walk[static_cast<size_t>(n)];
          if (entry.row < 0 || entry.row >= rows.GetCount()) return;
          ReadTransactionRow(entry.row, *rows.GetAt(entry.row), record);
          if (record.ignored) return;
          SetThreadPostingRecord(&postings);
          postRow(record, entry.mode);
          SetThreadPostingRecord(nullptr);
        },
        [&](int32_t first, int32_t last) {
          for (int32_t n = first; n < last; ++n) {
            progress.Step(1);
            AddRecordedPostings(slots[static_cast<size_t>(n) % slots.size()]);
          }
          return true;
        },
        false);
    progress.End();
  } else {
    TipoMovDoppia record;
    ForEachPeriodTransaction(period, report, [&](int32_t i, const Riga& row, int mode) {
      ReadTransactionRow(i, row, record);
      if (report) ReportTransactionRowErrors(transactions, record);
      if (record.ignored) return;
      postRow(record, mode);
    });
  }
  if (batched) {
    SetPostingBatch(nullptr);
    batch.Flush();
  }
}

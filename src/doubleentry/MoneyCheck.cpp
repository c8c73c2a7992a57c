// The one check of every path that moves money in a double-entry book; see
// MoneyCheck.h.

#include "doubleentry/MoneyCheck.h"

#include <vector>

#include "accounting/AccountCodes.h"
#include "accounting/AccountingIds.h"
#include "accounting/ContBase.h"
#include "accounting/TipoCampoConParti.h"
#include "doubleentry/ContDoppia.h"
#include "doubleentry/DoubleEntryIds.h"
#include "doubleentry/TipoMovDoppia.h"
#include "document/BDTabDati.h"
#include "document/QulCartella.h"
#include "foundation/ResString.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "shell/MsgMgr.h"
#include "shell/StringIds.h"
#include "shell/TipoMessaggio.h"

namespace {

namespace account = dbl::account;
namespace trans = dbl::trans;
namespace totals = dbl::totals;

// An empty cell gives a default Decimal, the same value CheckBalances uses for an account the
// snapshot does not hold.
Decimal Amount(std::u16string_view text) {
  if (text.empty()) return Decimal();
  CStringW copy;
  copy.AssignChars(text.data(), static_cast<uint32_t>(text.size()));
  return Decimal::FromText(copy);
}

CStringW Shown(const Decimal& value) { return value.ToText(true); }

// Puts the values in place of @1, @2 and so on, in the order given. The digit is advanced as a
// single character, so a text can take nine values at most.
CStringW Fill(unsigned id, std::initializer_list<CStringW> values) {
  CStringW text = GetResString(id);
  char16_t mark[3] = {u'@', u'1', 0};
  for (const CStringW& value : values) {
    text.ReplaceAll(CStringW(mark), value);
    ++mark[1];
  }
  return text;
}

CStringW Number(int32_t value) {
  CStringW text;
  text.SetInt(value);
  return text;
}

// The account codes of Accounts (not groups, not cost centres) with their
// opening and balance.
template <typename Visit>
void ForEachAccount(ContBase& book, Visit visit) {
  BDTabDati* accounts = book.GetAccounts();
  if (accounts == nullptr) return;
  const RigaList& rows = accounts->GetRows();
  for (int32_t i = 0; i < rows.GetCount(); ++i) {
    const Riga& row = *rows.GetAt(i);
    const std::u16string_view code = row.GetFieldView(account::kAccount);
    if (code.empty()) continue;
    CStringW text;
    text.AssignChars(code.data(), static_cast<uint32_t>(code.size()));
    if (IsCostCentreCode(text)) continue;
    visit(std::u16string(code), row);
  }
}

// The saved totals of the book, by place: each amount of Accounts and
// Totals that the postings keep, and the book's differences.
std::vector<std::pair<CStringW, Decimal>> SavedTotals(ContBase& book) {
  // The order is fixed: Accounts by row and column, then Totals, then the two differences.
  // CheckSavedTotals pairs two of these lists by index, so the order must not depend on the
  // amounts.
  std::vector<std::pair<CStringW, Decimal>> out;
  struct Column {
    int id;
    const char16_t* name;
  };
  auto take = [&](BDTabDati* table, std::initializer_list<Column> columns, int keyColumn, int groupColumn) {
    if (table == nullptr) return;
    const RigaList& rows = table->GetRows();
    for (int32_t i = 0; i < rows.GetCount(); ++i) {
      const Riga& row = *rows.GetAt(i);
      CStringW name = row.GetField(keyColumn);
      // The name shown falls back from the key to the group, then to the row's position counted
      // from 1: a row at index 4 with neither is called 5.
      if (name.IsEmpty()) name = row.GetField(groupColumn);
      if (name.IsEmpty()) name = Number(i + 1);
      for (const Column& column : columns) {
        const std::u16string_view value = row.GetFieldView(column.id);
        out.emplace_back(table->GetXmlName() + CStringW(u" ") + name + CStringW(u" ") + CStringW(column.name),
                         Amount(value));
      }
    }
  };
  take(book.GetAccounts(),
       {{account::kOpening, u"Opening"}, {account::kDebit, u"Debit"}, {account::kCredit, u"Credit"},
        {account::kBalance, u"Balance"}},
       account::kAccount, account::kGroup);
  take(book.GetTotals(), {{totals::kOpening, u"Opening"}, {totals::kBalance, u"Balance"}}, totals::kGroup,
       totals::kGroup);
  out.emplace_back(CStringW(u"Debit/credit difference"), Amount(book.GetBaseData().DifferenzaDareAvere.View()));
  out.emplace_back(CStringW(u"Opening difference"), Amount(book.GetBaseData().DifferenzaSaldiIniziali.View()));
  return out;
}

}  // namespace

// Builds the text by which a row is recognised again. The separator after each cell keeps
// neighbours apart, so "12" and "3" differ from "1" and "23". A column not listed, such as the
// expiration date or the lock number, can change without the row counting as written.
std::u16string MoneyCheck::RowKey(const Riga& row) {
  std::u16string key;
  for (int column : {trans::kDate, trans::kDoc, trans::kAccountDebit, trans::kAccountCredit, trans::kAmount,
                     trans::kAmountCurrency, trans::kExchangeCurrency, trans::kExchangeRate,
                     trans::kExchangeMultiplier, trans::kVatCode, trans::kVatRate, trans::kVatAmount,
                     trans::kCc1, trans::kCc2, trans::kCc3, acc::trans::kDescription}) {
    key += row.GetFieldView(column);
    key += u'\x1f';
  }
  return key;
}

MoneyCheck::MoneyCheck(ContBase& book) { TakeDown(book); }

// Takes the source down as the constructor does, then sets m_copy. That makes CheckBalances
// compare with the source's balances and CheckWrittenRows return at once.
MoneyCheck MoneyCheck::OfCopy(ContBase& source) {
  MoneyCheck check;
  check.TakeDown(source);
  check.m_copy = true;
  return check;
}

// Records the state that Finish compares with, so it has to run before the book is changed.
void MoneyCheck::TakeDown(ContBase& book) {
  m_doubleEntry = book.AsContDoppia() != nullptr;
  m_lockDate = book.GetBaseData().BloccoRegistrazioni_ActualDate;
  ForEachAccount(book, [&](const std::u16string& code, const Riga& row) {
    // If a code stands in several rows, the last one overwrites the earlier ones.
    m_accounts[code] = Account{Amount(row.GetFieldView(account::kOpening)), Amount(row.GetFieldView(account::kBalance))};
  });
  if (BDTabDati* transactions = book.GetTransactions()) {
    const RigaList& rows = transactions->GetRows();
    m_rows.reserve(static_cast<size_t>(rows.GetCount()));
    for (int32_t i = 0; i < rows.GetCount(); ++i) m_rows.insert(RowKey(*rows.GetAt(i)));
  }
}

// Findings have to go through here: the count raised is what Finish answers from, and the message
// alone would not make it false.
void MoneyCheck::Report(ContBase& book, const CStringW& text) {
  ++m_findings;
  GetMsgMgr()->AddMsgText(book.GetTransactions(), CStringW(), text, -1, 0);
}

// The order matters: CheckSavedTotals runs RecheckAll, so the balances read after it are the
// rechecked ones. Its own answer is not needed, as its findings are already counted. The
// double-entry checks need both the book taken down and this one to be double-entry.
// CheckWrittenRows uses up m_rows, so one snapshot serves one Finish.
bool MoneyCheck::Finish(ContBase& book) {
  m_findings = 0;
  CheckSavedTotals(book);
  if (ContDoppia* doubleEntry = book.AsContDoppia(); doubleEntry != nullptr && m_doubleEntry) {
    CheckBalances(*doubleEntry);
    CheckWrittenRows(*doubleEntry);
  }
  return m_findings == 0;
}

bool MoneyCheck::CheckSavedTotals(ContBase& book) {
  // The group totals still waiting for their update are brought up to date
  // first, as a save does: the totals compared are those a save writes.
  if (QulCartella* file = book.GetFile()) file->RefreshComputedData();
  const std::vector<std::pair<CStringW, Decimal>> saved = SavedTotals(book);
  // The recheck starts a new list of messages: what the path said (its
  // refusals above all) is put back in its place instead of the recheck's.
  MsgMgr* messages = GetMsgMgr();
  std::vector<TipoMessaggio> said;
  // The test comes before the decrement, so three messages are read at 2, 1 and 0 and an empty
  // list reads nothing. Copies are kept because the list is emptied below.
  for (size_t n = messages->GetCount(); n-- > 0;) said.push_back(*messages->GetMessage(n));
  const bool showDialog = messages->showDialog;
  book.RecheckAll();
  // This clearing has to come before the comparison below, whose findings go into the same list
  // and would otherwise be removed with the recheck's messages.
  messages->RemoveMessagesIf([](const TipoMessaggio&) { return true; });
  for (const TipoMessaggio& message : said) messages->AddMessage(message);
  // Set last, so that neither the recheck nor putting the messages back leaves the flag changed.
  messages->showDialog = showDialog;
  const std::vector<std::pair<CStringW, Decimal>> rechecked = SavedTotals(book);
  bool same = true;
  // Entries are paired by index, and the double bound keeps the loop within both lists should
  // their lengths differ.
  for (size_t i = 0; i < saved.size() && i < rechecked.size(); ++i) {
    if (saved[i].second == rechecked[i].second) continue;
    Report(book, Fill(StringIds::kMsgMoneyCheckTotal,
                      {saved[i].first, Shown(saved[i].second), Shown(rechecked[i].second)}));
    same = false;
  }
  return same;
}

// Checks each account in one of two ways. For a copy, the balance must equal the one taken down
// from the source. Otherwise it must equal the opening plus all amounts posted by the rows: an
// opening of 100.00 with postings of 50.00 and -20.00 expects 130.00. Accounts that were taken
// down but are gone now are looked at afterwards.
void MoneyCheck::CheckBalances(ContDoppia& book) {
  // Every transaction as the row reads: the debit and credit postings and
  // the VAT posted, summed per account.
  std::unordered_map<std::u16string, Decimal> sums;
  // How many rows name each account (without its segments), found or not.
  std::unordered_map<std::u16string, int32_t> naming;
  if (BDTabDati* transactions = book.GetTransactions()) {
    const TipoCampoConParti segments = book.MakeSegmentSplitter();
    CStringW code;
    TipoMovDoppia record;
    const RigaList& rows = transactions->GetRows();
    CStringW amount;
    CStringW amountCurrency;
    for (int32_t i = 0; i < rows.GetCount(); ++i) {
      const Riga& row = *rows.GetAt(i);
      for (int column : {trans::kAccountDebit, trans::kAccountCredit}) {
        segments.GetPart(row.GetField(column), 0, code);
        if (code.HasText()) ++naming[std::u16string(code.View())];
      }
      book.ReadTransactionRow(i, row, record);
      // The two texts are reused for each call, so the answer is tested before the amount is read.
      // Debit, credit and VAT amounts are all added, so the sign has to come with the amount.
      if (record.GetDebitPostingAmounts(amount, amountCurrency) && amount.HasText()) {
        sums[std::u16string(record.debit.code.View())] += Decimal::FromText(amount);
      }
      if (record.GetCreditPostingAmounts(amount, amountCurrency) && amount.HasText()) {
        sums[std::u16string(record.credit.code.View())] += Decimal::FromText(amount);
      }
      if (record.GetVatAccountAmounts(amount, amountCurrency) && amount.HasText()) {
        sums[std::u16string(record.vatAccountCode.View())] += Decimal::FromText(amount);
      }
    }
  }
  std::unordered_set<std::u16string> present;
  ForEachAccount(book, [&](const std::u16string& code, const Riga& row) {
    present.insert(code);
    const Decimal balance = Amount(row.GetFieldView(account::kBalance));
    const CStringW shownCode(code.c_str());
    if (m_copy) {
      const auto old = m_accounts.find(code);
      // An account the source did not have counts as zero before: new in the copy with an empty
      // balance it passes, with 12.50 it is reported.
      const Decimal before = old != m_accounts.end() ? old->second.balance : Decimal();
      if (!(before == balance)) {
        Report(book, Fill(StringIds::kMsgMoneyCheckCopyBalance, {shownCode, Shown(balance), Shown(before)}));
      }
      // Leaves only this visit; for a copy the opening and the postings are not compared.
      return;
    }
    Decimal expected = Amount(row.GetFieldView(account::kOpening));
    // An account without postings has no entry here, and its balance must then equal its opening.
    if (const auto sum = sums.find(code); sum != sums.end()) expected += sum->second;
    if (!(expected == balance)) {
      Report(book, Fill(StringIds::kMsgMoneyCheckBalance, {shownCode, Shown(balance), Shown(expected)}));
    }
  });
  // The loop above sees only accounts that exist now, so this one goes through the snapshot for
  // those missing. In a copy, a missing account is reported if its source balance was not zero. In
  // the same book it is reported only if rows still name it, so removing an unused account is no
  // finding.
  for (const auto& [code, state] : m_accounts) {
    if (present.count(code) != 0) continue;
    if (m_copy && !state.balance.IsZero()) {
      Report(book, Fill(StringIds::kMsgMoneyCheckCopyBalance,
                        {CStringW(code.c_str()), CStringW(), Shown(state.balance)}));
    } else if (const auto named = naming.find(code); !m_copy && named != naming.end()) {
      // An account taken away while rows still name it.
      Report(book, Fill(StringIds::kMsgMoneyCheckAccountGone, {CStringW(code.c_str()), Number(named->second)}));
    }
  }
}

// Tests only rows that are new or changed since the snapshot. They are recognised by content and
// not by position, so moving or inserting rows does not make the others count as written. A row
// gets one finding at most, as the first that applies ends its tests.
void MoneyCheck::CheckWrittenRows(ContDoppia& book) {
  BDTabDati* transactions = book.GetTransactions();
  if (transactions == nullptr || m_copy) return;
  const CStringW lock = book.GetBaseData().BloccoRegistrazioni_ActualDate;
  const bool multiCurrency = book.GetBaseData().ConMultiDivisa;
  TipoMovDoppia record;
  const RigaList& rows = transactions->GetRows();
  CStringW amount;
  CStringW amountCurrency;
  for (int32_t i = 0; i < rows.GetCount(); ++i) {
    const Riga& row = *rows.GetAt(i);
    const auto old = m_rows.find(RowKey(row));
    if (old != m_rows.end()) {
      // Each match uses up one entry. If a key was taken down once and two such rows exist now,
      // the second is tested as written.
      m_rows.erase(old);
      continue;
    }
    const CStringW line = Number(i + 1);
    // Either amount is enough, and only the presence of text counts, not its value.
    const bool hasMoney = row.GetFieldView(trans::kAmount).size() + row.GetFieldView(trans::kAmountCurrency).size() != 0;
    book.ReadTransactionRow(i, row, record);
    const std::u16string_view date = row.GetFieldView(trans::kDate);
    // Dates are compared as text, which gives date order only for a fixed year-first form such as
    // yyyymmdd. The lock day itself is locked: with a lock of 20240331 a row of that day is
    // reported and one of 20240401 is not.
    if (hasMoney && lock.HasText() && !date.empty() && date <= lock.View()) {
      Report(book, Fill(StringIds::kMsgMoneyCheckRowLocked, {line, CStringW(row.GetField(trans::kDate)), lock}));
      continue;
    }
    // Rows without an amount, such as pure text rows, have nothing to book and pass.
    if (!hasMoney) continue;
    const bool debitPosts = record.GetDebitPostingAmounts(amount, amountCurrency) && amount.HasText();
    const bool creditPosts = record.GetCreditPostingAmounts(amount, amountCurrency) && amount.HasText();
    const bool missingBase = multiCurrency && row.GetFieldView(trans::kAmount).empty();
    const bool unknown = record.debit.notFound || record.credit.notFound || record.currencyNotFound ||
                         record.vatCodeNotFound || record.vatAccountNotFound;
    // One posting side is enough, so a row with only a debit or only a credit account passes. A
    // code that was not found is reported even if the other side posts.
    if ((!debitPosts && !creditPosts) || missingBase || unknown) {
      CStringW written = row.GetField(trans::kAmount);
      // With several currencies the base amount may be the very thing missing, so the message then
      // shows the amount in currency.
      if (written.IsEmpty()) written = row.GetField(trans::kAmountCurrency);
      Report(book, Fill(StringIds::kMsgMoneyCheckRowNotBooked, {line, written}));
      continue;
    }
    // A base amount that is not what the amount in currency gives at the
    // row's rate and multiplier: the row is kept in error, and the VAT
    // summary leaves it out while its VAT is booked.
    if (multiCurrency && (record.rateNotCalculated || record.twoBasicAmounts || record.rateWithBasicAmounts)) {
      Report(book, Fill(StringIds::kMsgMoneyCheckRowRate,
                        {line, row.GetField(trans::kAmount), row.GetField(trans::kAmountCurrency),
                         record.amountFromCurrency}));
    }
  }
}

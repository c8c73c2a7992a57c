// The one check of every path that moves money in a book; see MoneyCheck.h.

#include "accounting/MoneyCheck.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "accounting/AccountCodes.h"
#include "accounting/AccountingIds.h"
#include "accounting/ContBase.h"
#include "accounting/DatiBaseConta.h"
#include "accounting/MoneyInvariant.h"
#include "accounting/TipoRigaBase.h"
#include "document/BDTabDati.h"
#include "document/Colonna.h"
#include "document/ColonnaList.h"
#include "document/QulDataUnit.h"
#include "document/QulCartella.h"
#include "foundation/ResString.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "shell/MsgMgr.h"
#include "shell/StringIds.h"
#include "shell/TipoMessaggio.h"

namespace {

// Runs a step that starts a new list of messages or adds its own (a recheck,
// the totals brought up to date): what was said before (a path's refusals
// above all) is put back in its place instead of the step's. Neither the
// step's messages (taken out at once) nor those put back are news: no box
// shows.
template <typename Step>
void KeepingTheMessages(Step&& step) {
  MsgMgr* messages = GetMsgMgr();
  const bool showDialog = messages->showDialog;
  {
    // Set aside, the list keeps its messages in place even when full: the
    // step's never take the place of one of them.
    MsgMgr::SetAsideScope aside(messages, MsgMgr::SetAsideScope::kAlways);
    MsgMgr::NoDialogScope noBox(messages);
    step();
  }
  messages->showDialog = showDialog;
}

namespace account = acc::account;
namespace trans = acc::trans;

// The columns of the Totals rows (the same ids as the accounts').
namespace totals {
inline constexpr int kGroup = acc::account::kGroup;
inline constexpr int kOpening = acc::account::kOpening;
inline constexpr int kBalance = acc::account::kBalance;
}  // namespace totals

Decimal Amount(std::u16string_view text) {
  if (text.empty()) return Decimal();
  CStringW copy;
  copy.AssignChars(text.data(), static_cast<uint32_t>(text.size()));
  return Decimal::FromText(copy);
}

CStringW Shown(const Decimal& value) { return value.ToText(true); }

CStringW Fill(unsigned id, std::initializer_list<CStringW> values) { return MoneyText(id, values); }

CStringW Number(int32_t value) {
  CStringW text;
  text.SetInt(value);
  return text;
}

// The account codes of Accounts, and of Categories in a cash book or
// income/expense file (not groups, not cost centres), with their row,
// whether it is in Accounts and the row's index.
template <typename Visit>
void ForEachAccountIn(ContBase& book, Visit visit) {
  for (BDTabDati* table : {book.GetAccounts(), book.GetCategories()}) {
    if (table == nullptr) continue;
    const bool inAccounts = table == book.GetAccounts();
    const RigaList& rows = table->GetRows();
    for (int32_t i = 0; i < rows.GetCount(); ++i) {
      const Riga& row = *rows.GetAt(i);
      const std::u16string_view code = row.GetFieldView(account::kAccount);
      if (code.empty()) continue;
      CStringW text;
      text.AssignChars(code.data(), static_cast<uint32_t>(code.size()));
      if (IsCostCentreCode(text)) continue;
      visit(std::u16string(code), row, inAccounts, i);
    }
  }
}

template <typename Visit>
void ForEachAccount(ContBase& book, Visit visit) {
  ForEachAccountIn(book, [&](const std::u16string& code, const Riga& row, bool, int32_t) { visit(code, row); });
}

// What the book's transactions post, summed per account as each row reads
// (ContBase::ReadMoneyRow); with naming, how many rows name each account
// (without its segments), found or not.
// With inCurrency, what they post in each account's own currency.
std::unordered_map<std::u16string, Decimal> SumRows(ContBase& book,
                                                    std::unordered_map<std::u16string, int32_t>* naming = nullptr,
                                                    std::unordered_map<std::u16string, Decimal>* inCurrency = nullptr) {
  std::unordered_map<std::u16string, Decimal> sums;
  BDTabDati* transactions = book.GetTransactions();
  if (transactions == nullptr) return sums;
  const RigaList& rows = transactions->GetRows();
  ContBase::MoneyRow money;
  for (int32_t i = 0; i < rows.GetCount(); ++i) {
    money = ContBase::MoneyRow();
    book.ReadMoneyRow(i, *rows.GetAt(i), money);
    if (naming != nullptr) {
      for (const CStringW& code : money.named) ++(*naming)[std::u16string(code.View())];
    }
    for (const auto& [code, amount] : money.postings) sums[std::u16string(code.View())] += Decimal::FromText(amount);
    if (inCurrency == nullptr) continue;
    for (const auto& [code, amount] : money.postingsCurrency) {
      (*inCurrency)[std::u16string(code.View())] += Decimal::FromText(amount);
    }
  }
  return sums;
}

// The saved totals of the book, by place: each amount of Accounts and
// Totals that the postings keep, and the book's differences.
std::vector<std::pair<CStringW, Decimal>> SavedTotals(ContBase& book) {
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
      if (name.IsEmpty()) name = row.GetField(groupColumn);
      if (name.IsEmpty()) name = Number(i + 1);
      for (const Column& column : columns) {
        const std::u16string_view value = row.GetFieldView(column.id);
        out.emplace_back(table->GetXmlName() + CStringW(u" ") + name + CStringW(u" ") + CStringW(column.name),
                         Amount(value));
      }
    }
  };
  for (BDTabDati* table : {book.GetAccounts(), book.GetCategories()}) {
    take(table,
         {{account::kOpening, u"Opening"}, {account::kDebit, u"Debit"}, {account::kCredit, u"Credit"},
          {account::kBalance, u"Balance"}},
         account::kAccount, account::kGroup);
  }
  take(book.GetTotals(), {{totals::kOpening, u"Opening"}, {totals::kBalance, u"Balance"}}, totals::kGroup,
       totals::kGroup);
  out.emplace_back(CStringW(u"Debit/credit difference"), Amount(book.GetBaseData().DifferenzaDareAvere.View()));
  out.emplace_back(CStringW(u"Opening difference"), Amount(book.GetBaseData().DifferenzaSaldiIniziali.View()));
  return out;
}

// An Accounts row of an account (not a group, not a cost centre) whose
// opening is not zero.
bool HasOpening(const Riga& row) {
  const std::u16string_view code = row.GetFieldView(account::kAccount);
  if (code.empty()) return false;
  CStringW text;
  text.AssignChars(code.data(), static_cast<uint32_t>(code.size()));
  return !IsCostCentreCode(text) && !Amount(row.GetFieldView(account::kOpening)).IsZero();
}

// An Accounts row by its code and its opening as written.
std::u16string AccountRowKey(const Riga& row) {
  std::u16string key(row.GetFieldView(account::kAccount));
  key += u'\x1f';
  key += row.GetFieldView(account::kOpening);
  return key;
}

// The book balances: no debit/credit difference (or between accounts and
// categories) and openings that sum to zero.
bool Balances(const MoneyInvariant& invariant) {
  return std::none_of(invariant.Findings().begin(), invariant.Findings().end(), [](const MoneyInvariant::Finding& f) {
    return f.difference || f.kind == MoneyInvariant::Kind::kOpening;
  });
}

}  // namespace

std::u16string MoneyCheck::RowKey(const Riga& row, bool cashKind) {
  // The entered columns of both kinds of Transactions: date, document,
  // description, 1350 to 1352 (debit and credit account and amount in
  // double entry; category, income and expenses in a cash book), the
  // currency columns 1370 to 1373, the VAT code and values, the cost
  // centres; and a cash book's account (1357, a computed description in
  // double entry).
  static constexpr int kEntered[] = {trans::kDate, trans::kDoc, trans::kDescription, 1350, 1351, 1352,
                                     1370,         1371,        1372,                1373, trans::kVatCode,
                                     trans::kVatRate, trans::kVatAmount, trans::kCc1, trans::kCc2, trans::kCc3};
  std::u16string key;
  for (int column : kEntered) {
    key += row.GetFieldView(column);
    key += u'\x1f';
  }
  if (cashKind) key += row.GetFieldView(1357);
  return key;
}

MoneyCheck::MoneyCheck(ContBase& book) { TakeDown(book); }

MoneyCheck MoneyCheck::OfCopy(ContBase& source) {
  MoneyCheck check;
  check.TakeDown(source);
  check.m_copy = true;
  return check;
}

void MoneyCheck::TakeDown(ContBase& book) {
  ContBase::MoneyRow probe;
  m_detailed = book.ReadMoneyRow(-1, Riga(), probe);
  m_cashKind = book.AsContCassa() != nullptr;
  m_lockDate = book.GetBaseData().BloccoRegistrazioni_ActualDate;
  ForEachAccount(book, [&](const std::u16string& code, const Riga& row) {
    m_accounts[code] = Account{Amount(row.GetFieldView(account::kOpening)), Amount(row.GetFieldView(account::kBalance))};
  });
  const MoneyInvariant invariant = MoneyInvariant::Check(book);
  m_differenceBefore = invariant.Difference();
  m_balancedBefore = Balances(invariant);
  if (BDTabDati* accounts = book.GetAccounts()) {
    for (int32_t i = 0; i < accounts->GetRows().GetCount(); ++i) {
      m_accountRows.insert(AccountRowKey(*accounts->GetRows().GetAt(i)));
    }
  }
  for (const MoneyInvariant::Finding& finding : invariant.Findings()) {
    m_invariant.emplace(finding.text.View());
    if (finding.kind == MoneyInvariant::Kind::kBook || finding.kind == MoneyInvariant::Kind::kOpening) {
      m_bookInError = true;
    }
  }
  if (BDTabDati* transactions = book.GetTransactions()) {
    const RigaList& rows = transactions->GetRows();
    m_rows.reserve(static_cast<size_t>(rows.GetCount()));
    for (int32_t i = 0; i < rows.GetCount(); ++i) m_rows.insert(RowKey(*rows.GetAt(i), m_cashKind));
  }
}

void MoneyCheck::Report(ContBase& book, const CStringW& text, BDTabDati* table) {
  ++m_findings;
  // A check around another one (a command's around its importer's) names
  // a finding once.
  if (MoneyInvariant::AlreadySaid(text)) return;
  GetMsgMgr()->AddMsgText(table != nullptr ? table : book.GetTransactions(), CStringW(), text, -1, 0);
}

void MoneyCheck::ExpectCarriedFrom(ContBase& lastYear) { ExpectCarriedFrom(lastYear, CarryRule()); }

void MoneyCheck::ExpectCarriedFrom(ContBase& lastYear, const CarryRule& rule) {
  ContBase::MoneyRow probe;
  if (!lastYear.ReadMoneyRow(-1, Riga(), probe)) return;
  m_carried = true;
  m_closing.clear();
  m_allocated = rule.allocated;
  std::unordered_map<std::u16string, Decimal> sumsCurrency;
  const std::unordered_map<std::u16string, Decimal> sums = SumRows(lastYear, nullptr, &sumsCurrency);
  const DatiBaseConta& data = lastYear.GetBaseData();
  const bool inCurrency = rule.inCurrency && data.ConMultiDivisa;
  ForEachAccountIn(lastYear, [&](const std::u16string& code, const Riga& row, bool, int32_t index) {
    Carried& carried = m_closing[code];
    carried.closing = Amount(row.GetFieldView(account::kOpening));
    if (const auto sum = sums.find(code); sum != sums.end()) carried.closing += sum->second;
    const std::u16string_view currency = row.GetFieldView(account::kCurrency);
    carried.inCurrency = inCurrency && !currency.empty() && currency != data.DivisaBase.View();
    if (rule.carries && !rule.carries(index, row)) return;
    carried.opening = carried.closing;
    if (!carried.inCurrency) return;
    carried.openingCurrency = Amount(row.GetFieldView(account::kOpeningCurrency));
    if (const auto sum = sumsCurrency.find(code); sum != sumsCurrency.end()) carried.openingCurrency += sum->second;
  });
}

bool MoneyCheck::Finish(ContBase& book) {
  m_findings = 0;
  CheckSavedTotals(book);
  // Double entry from the cells: what the path brought in.
  // A row the kind marked in error was named by the kind; the book's own
  // findings (its difference, a balance) count when the book had none
  // before: the path left a balanced book out of balance.
  const MoneyInvariant invariant = MoneyInvariant::Check(book);
  if (m_refuseNewDifference) {
    CheckNewDifference(book, invariant);
    CheckNewOpeningDifference(book, invariant);
  }
  if (m_markNewOneSided) MarkNewOneSidedRows(book, invariant);
  for (const MoneyInvariant::Finding& finding : invariant.Findings()) {
    if (finding.marked) continue;
    // The book's own findings (its difference, a balance) are the end of
    // the command's to answer (21 for calc_all, get_cell).
    const bool ofBook = finding.kind == MoneyInvariant::Kind::kBook || finding.kind == MoneyInvariant::Kind::kOpening;
    if (ofBook) continue;
    // A carry's openings are compared with last year's closing balances
    // (step 6); a result it leaves unallocated is the kind's to name.
    if (finding.kind == MoneyInvariant::Kind::kOpening && m_carried) continue;
    const auto before = m_invariant.find(std::u16string(finding.text.View()));
    if (before != m_invariant.end()) {
      m_invariant.erase(before);
      continue;
    }
    Report(book, finding.text);
  }
  if (m_carried) CheckCarried(book);
  // The rows and balances where the kind tells what its rows post, and the
  // book is of the kind it was (a conversion compares in its own way).
  ContBase::MoneyRow probe;
  const bool sameKind = (book.AsContCassa() != nullptr) == m_cashKind;
  if (m_detailed && sameKind && book.ReadMoneyRow(-1, Riga(), probe)) {
    CheckBalances(book);
    CheckWrittenRows(book);
  }
  return m_findings == 0;
}

namespace {

// A transaction row that names one side only and has an amount: the
// account without the other (double entry), or the account without a
// category (a cash book or income/expense file).
bool NamesOneSideOnly(const Riga& row, bool doubleEntry) {
  const bool one = doubleEntry ? row.GetFieldView(1350).empty() != row.GetFieldView(1351).empty()
                               : row.GetFieldView(1350).empty();
  const bool amount = doubleEntry ? !row.GetFieldView(1352).empty() || !row.GetFieldView(1371).empty()
                                  : !row.GetFieldView(1351).empty() || !row.GetFieldView(1352).empty();
  return one && amount;
}

}  // namespace

bool MoneyCheck::DeletionLeavesTheBookOutOfBalance(ContBase& book, int32_t first, int32_t last) {
  BDTabDati* transactions = book.GetTransactions();
  if (transactions == nullptr || !book.ChecksMoneyInvariant()) return false;
  const MoneyInvariant now = MoneyInvariant::Check(book);
  const MoneyInvariant without = MoneyInvariant::CheckWithoutRows(book, transactions, first, last);
  if (without.Difference() == now.Difference()) return false;
  // Only the difference the book names counts: a cash book whose rows name
  // no category has one side only.
  const bool named = std::any_of(without.Findings().begin(), without.Findings().end(),
                                 [](const MoneyInvariant::Finding& finding) { return finding.difference; });
  if (!named) return false;
  const bool doubleEntry = book.IsDoubleEntry();
  const RigaList& rows = transactions->GetRows();
  int32_t oneSided = -1;
  for (int32_t i = std::max(first, 0); i <= last && i < rows.GetCount() && oneSided < 0; ++i) {
    if (NamesOneSideOnly(*rows.GetAt(i), doubleEntry)) oneSided = i;
  }
  const CStringW difference = Shown(without.Difference());
  CStringW text;
  if (oneSided >= 0) {
    text = Fill(doubleEntry ? StringIds::kMsgMoneyCheckDeletedOneSided : StringIds::kMsgMoneyCheckDeletedOneSidedCash,
                {Number(oneSided + 1), difference});
  } else {
    text = Fill(doubleEntry ? StringIds::kMsgMoneyCheckDeletedOutOfBalance
                            : StringIds::kMsgMoneyCheckDeletedOutOfBalanceCash,
                {difference});
  }
  GetMsgMgr()->AddMsgText(transactions, CStringW(), text, oneSided, 0);
  return true;
}

bool MoneyCheck::DeletionLeavesTheOpeningsOutOfBalance(ContBase& book, int32_t first, int32_t last) {
  BDTabDati* accounts = book.GetAccounts();
  if (accounts == nullptr || book.GetTransactions() == nullptr || !book.ChecksMoneyInvariant()) return false;
  if (!Balances(MoneyInvariant::Check(book))) return false;
  const MoneyInvariant without = MoneyInvariant::CheckWithoutRows(book, accounts, first, last);
  if (without.OpeningDifference().IsZero()) return false;
  const RigaList& rows = accounts->GetRows();
  int32_t opening = -1;
  for (int32_t i = std::max(first, 0); i <= last && i < rows.GetCount() && opening < 0; ++i) {
    if (HasOpening(*rows.GetAt(i))) opening = i;
  }
  const CStringW difference = Shown(without.OpeningDifference());
  const CStringW text = opening >= 0 ? Fill(StringIds::kMsgMoneyCheckDeletedOpening, {Number(opening + 1), difference})
                                     : Fill(StringIds::kMsgMoneyCheckDeletedOpenings, {difference});
  GetMsgMgr()->AddMsgText(accounts, CStringW(), text, opening, 0);
  return true;
}

void MoneyCheck::MarkNewOneSidedRows(ContBase& book, const MoneyInvariant& after) {
  if (after.Difference() == m_differenceBefore) return;
  const bool named = std::any_of(after.Findings().begin(), after.Findings().end(),
                                 [](const MoneyInvariant::Finding& finding) { return finding.difference; });
  BDTabDati* transactions = book.GetTransactions();
  if (!named || transactions == nullptr) return;
  const bool doubleEntry = book.IsDoubleEntry();
  const std::vector<Decimal> shares = MoneyInvariant::RowDifferences(book);
  // New rows that name one side only, one after the other, whose shares of
  // the difference sum to zero are a transaction written over several
  // rows: they balance. The rows of a run that does not are marked.
  std::vector<int32_t> run;
  Decimal sum;
  // Said in the messages window, never in a box over the rows just brought
  // in (the end of a step says the book's difference likewise).
  MsgMgr::NoDialogScope noBox(GetMsgMgr());
  auto close = [&] {
    for (int32_t i : sum.IsZero() ? std::vector<int32_t>() : run) {
      transactions->SetRowMessageLevel(i, TipoRigaBase::kLevelError);
      GetMsgMgr()->AddMsgText(transactions, CStringW(), Fill(StringIds::kMsgMoneyRowOneSidedImported, {Number(i + 1)}),
                              i, 0);
    }
    run.clear();
    sum = Decimal();
  };
  std::unordered_multiset<std::u16string> before = m_rows;
  const RigaList& rows = transactions->GetRows();
  for (int32_t i = 0; i < rows.GetCount(); ++i) {
    const Riga& row = *rows.GetAt(i);
    const auto old = before.find(RowKey(row, m_cashKind));
    if (old != before.end()) {
      before.erase(old);
      close();
      continue;
    }
    if (!NamesOneSideOnly(row, doubleEntry) || static_cast<size_t>(i) >= shares.size()) {
      close();
      continue;
    }
    run.push_back(i);
    sum += shares[static_cast<size_t>(i)];
    if (sum.IsZero()) {
      run.clear();
    }
  }
  close();
}

void MoneyCheck::CheckNewDifference(ContBase& book, const MoneyInvariant& after) {
  if (after.Difference() == m_differenceBefore) return;
  const MoneyInvariant::Finding* difference = nullptr;
  for (const MoneyInvariant::Finding& finding : after.Findings()) {
    if (finding.difference) difference = &finding;
  }
  if (difference == nullptr) return;
  // The first row the path wrote that names one side only: the account
  // without the other (double entry), or the account without a category.
  BDTabDati* transactions = book.GetTransactions();
  const bool doubleEntry = book.IsDoubleEntry();
  std::unordered_multiset<std::u16string> before = m_rows;
  int32_t first = -1;
  const RigaList& rows = transactions->GetRows();
  for (int32_t i = 0; i < rows.GetCount() && first < 0; ++i) {
    const Riga& row = *rows.GetAt(i);
    const auto old = before.find(RowKey(row, m_cashKind));
    if (old != before.end()) {
      before.erase(old);
      continue;
    }
    if (NamesOneSideOnly(row, doubleEntry)) first = i;
  }
  // Said once: the refusal carries the book's difference the end of the
  // import's step said.
  MoneyInvariant::Unsay(difference->text);
  Report(book, first >= 0 ? Fill(StringIds::kMsgMoneyCheckRowsOneSided, {Number(first + 1), difference->text})
                          : Fill(StringIds::kMsgMoneyCheckRowsOutOfBalance, {difference->text}));
}

void MoneyCheck::CheckNewOpeningDifference(ContBase& book, const MoneyInvariant& after) {
  BDTabDati* accounts = book.GetAccounts();
  if (!m_balancedBefore || accounts == nullptr || after.OpeningDifference().IsZero()) return;
  const MoneyInvariant::Finding* openings = nullptr;
  for (const MoneyInvariant::Finding& finding : after.Findings()) {
    if (finding.kind == MoneyInvariant::Kind::kOpening) openings = &finding;
  }
  if (openings == nullptr) return;
  // The first row the path wrote with an opening.
  std::unordered_multiset<std::u16string> before = m_accountRows;
  int32_t first = -1;
  const RigaList& rows = accounts->GetRows();
  for (int32_t i = 0; i < rows.GetCount() && first < 0; ++i) {
    const Riga& row = *rows.GetAt(i);
    const auto old = before.find(AccountRowKey(row));
    if (old != before.end()) {
      before.erase(old);
      continue;
    }
    if (HasOpening(row)) first = i;
  }
  // Said once: the refusal carries the difference the end of the import's
  // step said.
  MoneyInvariant::Unsay(openings->text);
  Report(book,
         first >= 0 ? Fill(StringIds::kMsgMoneyCheckRowsOpening, {Number(first + 1), openings->text})
                    : Fill(StringIds::kMsgMoneyCheckRowsOutOfBalance, {openings->text}),
         accounts);
}

bool MoneyCheck::CheckSavedTotals(ContBase& book) {
  // The group totals still waiting for their update are brought up to date
  // first, as a save does: the totals compared are those a save writes.
  if (QulCartella* file = book.GetFile()) file->RefreshComputedData();
  const std::vector<std::pair<CStringW, Decimal>> saved = SavedTotals(book);
  KeepingTheMessages([&book] { book.RecheckAll(); });
  const std::vector<std::pair<CStringW, Decimal>> rechecked = SavedTotals(book);
  bool same = true;
  for (size_t i = 0; i < saved.size() && i < rechecked.size(); ++i) {
    if (saved[i].second == rechecked[i].second) continue;
    Report(book, Fill(StringIds::kMsgMoneyCheckTotal,
                      {saved[i].first, Shown(saved[i].second), Shown(rechecked[i].second)}));
    same = false;
  }
  return same;
}

namespace {

// The figures the recheck writes, as the book holds them: per saved table
// and row, a hash of the cells of the table's computed columns (those its
// schema marks as the kind's own: balances in each currency, group totals,
// the Totals, the amounts a row posts, its VAT), and the base data's values
// of the recheck (its section of the stored records: the book's kept
// differences). Two states keep the same figures when both are equal.
struct KeptFigures {
  std::vector<std::vector<uint64_t>> tables;
  std::vector<CStringW> baseValues;
  bool operator==(const KeptFigures& other) const = default;
};

KeptFigures TakeKeptFigures(ContBase& book) {
  constexpr uint64_t kBasis = 14695981039346656037ull;
  constexpr uint64_t kPrime = 1099511628211ull;
  KeptFigures figures;
  for (const std::unique_ptr<QulDataUnit>& unit : book.GetFile()->GetUnits()) {
    if (!unit->IsTable() || !unit->IsSaved()) continue;
    const auto& table = static_cast<const BDTabDati&>(*unit);
    std::vector<int> columns;
    for (const Colonna& column : table.GetColumns().GetColumns()) {
      if (column.IsSystemProtected()) columns.push_back(column.GetColumnId());
    }
    std::vector<uint64_t>& hashes = figures.tables.emplace_back();
    if (columns.empty()) continue;
    const RigaList& rows = table.GetRows();
    hashes.reserve(static_cast<size_t>(rows.GetCount()));
    for (int32_t r = 0; r < rows.GetCount(); ++r) {
      const Riga& row = *rows.GetAt(r);
      uint64_t hash = kBasis;
      for (int column : columns) {
        for (const char16_t unit : row.GetFieldView(column)) hash = (hash ^ unit) * kPrime;
        hash = (hash ^ 0x10000u) * kPrime;  // the end of a cell
      }
      hashes.push_back(hash);
    }
  }
  RigaList store;
  book.GetBaseData().Save(store);
  const CStringW values(kBaseDataValues);
  for (int32_t r = 0; r < store.GetCount(); ++r) {
    const Riga& record = *store.GetAt(r);
    if (record.GetField(RigaList::kKeyPart2) != values) continue;
    figures.baseValues.push_back(record.GetField(RigaList::kKeyPart3));
    figures.baseValues.push_back(record.GetField(RigaList::kValueField));
  }
  return figures;
}

}  // namespace

void MoneyCheck::AssertFiguresAreTheRecheckInTestBuild([[maybe_unused]] ContBase& book) {
#if defined(QUILLO_TEST_BUILD)
  QulCartella* file = book.GetFile();
  if (file == nullptr) return;
  const bool modified = file->IsModified();
  const KeptFigures kept = TakeKeptFigures(book);
  KeepingTheMessages([&book] { book.RecheckAll(); });
  const KeptFigures rechecked = TakeKeptFigures(book);
  if (!(kept == rechecked)) {
    // The first table and row whose computed cells differ.
    size_t table = 0;
    size_t row = 0;
    while (table < kept.tables.size() && table < rechecked.tables.size() &&
           kept.tables[table] == rechecked.tables[table]) {
      ++table;
    }
    if (table < kept.tables.size() && table < rechecked.tables.size()) {
      while (row < kept.tables[table].size() && row < rechecked.tables[table].size() &&
             kept.tables[table][row] == rechecked.tables[table][row]) {
        ++row;
      }
    }
    std::fprintf(stderr,
                 "A save would prove figures its recheck gives otherwise (saved table %zu, row %zu%s): %s\n",
                 table, row, table >= kept.tables.size() ? ", the base data's values" : "",
                 file->GetFileName().ToStdUtf8().c_str());
    std::abort();
  }
  // As it was; a book still modified counts no further change (the recheck
  // noted its end, and the book stays rechecked as in the other builds).
  if (!modified) file->SetModified(false);
#endif
}

bool MoneyCheck::RecheckOnOpen(ContBase& book) {
  QulCartella* file = book.GetFile();
  if (file == nullptr || !book.ChecksMoneyInvariant() || book.GetTransactions() == nullptr ||
      book.GetAccounts() == nullptr) {
    return false;
  }
  DatiBaseConta& data = book.GetBaseData();
  const bool modified = file->IsModified();
  const bool asked = data.DeveRicalcolareTutto;
  const bool proven = file->IsReadAsRechecked() && !asked;
  file->SetReadAsRechecked(false);
  if (proven) {
    // The program wrote this content as its recheck left it: the figures
    // are the rows'. The test build rechecks it all the same and stops when
    // the proof was wrong: every book any test reads is its recheck's.
#if defined(QUILLO_TEST_BUILD)
    const KeptFigures read = TakeKeptFigures(book);
    KeepingTheMessages([&book] { book.RecheckAll(); });
    if (!(TakeKeptFigures(book) == read)) {
      std::fprintf(stderr, "A file read as rechecked keeps figures its recheck gives otherwise: %s\n",
                   file->GetFileName().ToStdUtf8().c_str());
      std::abort();
    }
    file->SetModified(modified);
#endif
    // The figures count as rechecked, as in the other builds, where no
    // recheck ran: changes the kind keeps exact carry them to the next save,
    // which proves them again (its rows noted then, not here: that would
    // read every row).
    book.NoteRecheckedAsRead();
    // The end of a command on the book as read needs not read it again
    // when double entry holds.
    if (MoneyInvariant::Check(book).Holds()) book.NoteMoneyHeld();
    return false;
  }
  // The recheck decides: every figure it writes, before and after. The
  // recheck's own list of messages (it starts one) gives way to what the
  // open said before; the rows it marks stay marked.
  const KeptFigures kept = TakeKeptFigures(book);
  KeepingTheMessages([&book] { book.RecheckAll(); });
  if (!asked && TakeKeptFigures(book) == kept) {
    // Every figure was the rows' (the recheck may have marked rows in
    // error): the book is what the file holds.
    file->SetModified(modified);
    if (MoneyInvariant::Check(book).Holds()) book.NoteMoneyHeld();
    return false;
  }
  {
    MsgMgr* messages = GetMsgMgr();
    MsgMgr::NoDialogScope noBox(messages);
    messages->AddMsgText(book.GetTransactions(), CStringW(), GetResString(StringIds::kMsgKeptFiguresRecomputed), -1,
                         0);
  }
  file->SetModified(true);
  book.NoteFiguresRechecked();
  return true;
}

void MoneyCheck::CheckBalances(ContBase& book) {
  // Every transaction as the row reads: what it posts, summed per account;
  // how many rows name each account (without its segments), found or not.
  std::unordered_map<std::u16string, int32_t> naming;
  const std::unordered_map<std::u16string, Decimal> sums = SumRows(book, &naming);
  std::unordered_set<std::u16string> present;
  ForEachAccount(book, [&](const std::u16string& code, const Riga& row) {
    present.insert(code);
    const Decimal balance = Amount(row.GetFieldView(account::kBalance));
    const CStringW shownCode(code.c_str());
    if (m_copy) {
      const auto old = m_accounts.find(code);
      const Decimal before = old != m_accounts.end() ? old->second.balance : Decimal();
      if (!(before == balance)) {
        Report(book, Fill(StringIds::kMsgMoneyCheckCopyBalance, {shownCode, Shown(balance), Shown(before)}));
      }
      return;
    }
    Decimal expected = Amount(row.GetFieldView(account::kOpening));
    if (const auto sum = sums.find(code); sum != sums.end()) expected += sum->second;
    if (!(expected == balance)) {
      Report(book, Fill(StringIds::kMsgMoneyCheckBalance, {shownCode, Shown(balance), Shown(expected)}));
    }
  });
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

void MoneyCheck::CheckWrittenRows(ContBase& book) {
  BDTabDati* transactions = book.GetTransactions();
  if (transactions == nullptr || m_copy) return;
  const CStringW lock = book.GetBaseData().BloccoRegistrazioni_ActualDate;
  const RigaList& rows = transactions->GetRows();
  ContBase::MoneyRow money;
  for (int32_t i = 0; i < rows.GetCount(); ++i) {
    const Riga& row = *rows.GetAt(i);
    const auto old = m_rows.find(RowKey(row, m_cashKind));
    if (old != m_rows.end()) {
      m_rows.erase(old);
      continue;
    }
    money = ContBase::MoneyRow();
    book.ReadMoneyRow(i, row, money);
    if (!money.hasMoney) continue;
    const CStringW line = Number(i + 1);
    const std::u16string_view date = row.GetFieldView(trans::kDate);
    if (lock.HasText() && !date.empty() && date <= lock.View()) {
      Report(book, Fill(StringIds::kMsgMoneyCheckRowLocked, {line, CStringW(row.GetField(trans::kDate)), lock}));
      continue;
    }
    if (!money.booked) {
      Report(book, Fill(StringIds::kMsgMoneyCheckRowNotBooked, {line, money.written}));
      continue;
    }
    // A base amount that is not what the amount in currency gives at the
    // row's rate and multiplier: the row is kept in error, and the VAT
    // summary leaves it out while its VAT is booked.
    if (money.rateDiffers) {
      Report(book, Fill(StringIds::kMsgMoneyCheckRowRate,
                        {line, money.amount, money.amountCurrency, money.amountFromCurrency}));
    }
  }
}

void MoneyCheck::CheckCarried(ContBase& book) {
  std::unordered_set<std::u16string> present;
  ForEachAccountIn(book, [&](const std::u16string& code, const Riga& row, bool inAccounts, int32_t) {
    present.insert(code);
    const auto found = m_closing.find(code);
    const Carried carried = found != m_closing.end() ? found->second : Carried();
    const Decimal& closing = carried.closing;
    const CStringW shownCode(code.c_str());
    // An account opens with what the carry gives it: last year's closing
    // balance, or nothing where the kind resets it, with the part of the
    // year's result allocated to it; an account kept in another currency
    // than the base, in its own currency. A category opens empty and keeps
    // last year's closing balance as its previous year's balance only.
    if (inAccounts) {
      const auto allocated = m_allocated.find(code);
      const Decimal added = allocated != m_allocated.end() ? allocated->second : Decimal();
      if (carried.inCurrency) {
        const Decimal opening = Amount(row.GetFieldView(account::kOpeningCurrency));
        const Decimal expected = carried.openingCurrency + added;
        if (!(opening == expected)) {
          Report(book, Fill(StringIds::kMsgMoneyCheckCarriedCurrency,
                            {shownCode, Shown(opening), CStringW(row.GetField(account::kCurrency)), Shown(expected)}));
        }
      } else {
        const Decimal opening = Amount(row.GetFieldView(account::kOpening));
        const Decimal expected = carried.opening + added;
        if (!(opening == expected)) {
          Report(book, expected == closing
                           ? Fill(StringIds::kMsgMoneyCheckCarriedOpening, {shownCode, Shown(opening), Shown(closing)})
                           : Fill(StringIds::kMsgMoneyCheckCarriedRule,
                                  {shownCode, Shown(opening), Shown(expected), Shown(closing)}));
        }
      }
    }
    const Decimal prior = Amount(row.GetFieldView(account::kPrior));
    if (!(prior == closing)) {
      Report(book, Fill(StringIds::kMsgMoneyCheckCarriedPrior, {shownCode, Shown(prior), Shown(closing)}));
    }
  });
  // A closing balance the new year has no place for.
  for (const auto& [code, carried] : m_closing) {
    if (present.count(code) != 0 || carried.closing.IsZero()) continue;
    Report(book, Fill(StringIds::kMsgMoneyCheckCarriedMissing, {CStringW(code.c_str()), Shown(carried.closing)}));
  }
}

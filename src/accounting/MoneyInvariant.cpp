// Double entry checked from the cells of a book; see MoneyInvariant.h.

#include "accounting/MoneyInvariant.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>
#include <unordered_set>

#include "accounting/AccountCodes.h"
#include "accounting/AccountingIds.h"
#include "accounting/ContBase.h"
#include "accounting/DatiBaseConta.h"
#include "accounting/TipoCampoConParti.h"
#include "accounting/TipoRigaBase.h"
#include "accounting/cashbook/ContCassa.h"
#include "document/BDTabDati.h"
#include "foundation/ResString.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "foundation/TableHelpers.h"
#include "foundation/TextUnitsHash.h"
#include "shell/MsgMgr.h"
#include "shell/StringIds.h"
#include "shell/TipoMessaggio.h"

namespace {
namespace moneycells {

namespace account = acc::account;
namespace trans = acc::trans;

// The double-entry kind's entered columns of Transactions (its work
// columns, which the shared ids leave to the kind).
inline constexpr int kAccountDebit = 1350;
inline constexpr int kAccountCredit = 1351;
inline constexpr int kAmount = 1352;
inline constexpr int kExchangeCurrency = 1370;
inline constexpr int kExchangeRate = 1372;

Decimal Amount(std::u16string_view text) { return Decimal::FromText(text); }

CStringW Shown(const Decimal& value) { return value.ToText(true); }

// Whether two amounts are the same but for their signs.
bool SameSize(const Decimal& a, const Decimal& b) {
  return (a.Sign() < 0 ? a.Negated() : a) == (b.Sign() < 0 ? b.Negated() : b);
}

CStringW Text(std::u16string_view view) {
  CStringW text;
  text.AssignChars(view.data(), static_cast<uint32_t>(view.size()));
  return text;
}

CStringW Fill(unsigned id, std::initializer_list<CStringW> values) { return MoneyText(id, values); }

CStringW Number(int32_t value) {
  CStringW text;
  text.SetInt(value);
  return text;
}

// The cost centres and segments a transaction row names that the book
// lacks, as the kind looks them up: each cost centre (Cc1, Cc2, Cc3; its
// code with the prefix ".", "," or ";", a "-" in front turning its sign)
// and each segment of the account columns (the n-th part after the
// account is the code of n ":" and the part). has answers whether a code is
// in the book; missing(what, code) is called for each one it lacks.
// centres: the row's Cc1, Cc2 and Cc3; accountTexts: what the row writes
// in its account columns.
template <typename Has, typename Missing>
void CheckCentresAndSegments(const std::u16string_view (&centres)[3], const TipoCampoConParti& segments,
                             std::initializer_list<std::u16string_view> accountTexts, Has has, Missing missing) {
  static constexpr char16_t kPrefixes[3] = {u'.', u',', u';'};
  for (int n = 0; n < 3; ++n) {
    const std::u16string_view written = centres[n];
    if (written.empty()) continue;
    CStringW code = Text(written);
    StripNumberSign(code, kPrefixes[n]);
    if (code.GetLength() > 1 && !has(code)) missing(u"cost centre", code);
  }
  for (const std::u16string_view written : accountTexts) {
    // A code without a separator has no segments.
    if (written.find(segments.GetSeparator()) == std::u16string_view::npos) continue;
    const CStringW text = Text(written);
    const int32_t parts = segments.CountParts(text);
    for (int32_t i = 1; i < parts; ++i) {
      const CStringW part = segments.GetPart(text, i);
      if (part.IsEmpty()) continue;
      const CStringW code = SegmentCodeFromPart(part, i);
      if (!has(code)) missing(u"segment", code);
    }
  }
}

// Rows a check leaves out, as if they were deleted: [first, last] of one
// table (Transactions, Accounts, Categories, VAT codes or rates).
struct Without {
  const BDTabDati* table = nullptr;
  int32_t first = 0;
  int32_t last = -1;
  bool Skips(const BDTabDati* of, int32_t row) const { return of != nullptr && of == table && row >= first && row <= last; }
};

// Sets and maps of codes looked up by a view of a cell, without a copy.
using CodeSet = std::unordered_set<std::u16string, TextUnitsHash, std::equal_to<>>;
template <typename Value>
using CodeMap = std::unordered_map<std::u16string, Value, TextUnitsHash, std::equal_to<>>;

// What a book holds that the rows may name.
struct Codes {
  CodeSet accounts;
  CodeSet vatCodes;
  CodeSet currencies;
};

// Part 0 of a code with segments (TipoCampoConParti::GetPart(text, 0)): the
// units before the first separator.
std::u16string_view CodePart(std::u16string_view written, char16_t separator) {
  return written.substr(0, written.find(separator));
}

// The cells of a Transactions row the double-entry check reads, in one walk
// of the row.
enum RowCell : int {
  kCellDebit,
  kCellCredit,
  kCellVatAccount,
  kCellDebitPosted,
  kCellCreditPosted,
  kCellVatPosted,
  kCellVatCode,
  kCellCurrency,
  kCellRate,
  kCellAmount,
  kCellCc1,
  kCellCc2,
  kCellCc3,
  kRowCells
};
// The keys of the cells, in the order of RowCell.
constexpr int kRowCellKeys[kRowCells] = {
    kAccountDebit,     kAccountCredit, trans::kVatAccount, trans::kAccountDebitAmount, trans::kAccountCreditAmount,
    trans::kVatPostedAmount, trans::kVatCode, kExchangeCurrency, kExchangeRate, kAmount,
    trans::kCc1,       trans::kCc2,    trans::kCc3};

// The rows of a double-entry book and the book's figures, read from the
// cells.
class Reader {
 public:
  Reader(ContBase& book, MoneyInvariant& out, std::vector<MoneyInvariant::Finding>& findings, const Without& without = {})
      : m_book(book), m_findings(findings), m_segments(book.MakeSegmentSplitter()), m_without(without) {
    (void)out;
    const DatiBaseConta& data = book.GetBaseData();
    m_multiCurrency = data.ConMultiDivisa;
    m_vat = data.ConIva;
    m_amountFormat = book.GetFileAmountFormat();
    if (BDTabDati* accounts = book.GetAccounts()) {
      const RigaList& rows = accounts->GetRows();
      for (int32_t i = 0; i < rows.GetCount(); ++i) {
        if (without.Skips(accounts, i)) continue;
        const std::u16string_view code = rows.GetAt(i)->GetFieldView(account::kAccount);
        if (!code.empty()) m_codes.accounts.emplace(code);
      }
    }
    if (BDTabDati* codes = book.GetVatCodes()) {
      const RigaList& rows = codes->GetRows();
      for (int32_t i = 0; i < rows.GetCount(); ++i) {
        if (without.Skips(codes, i)) continue;
        const std::u16string_view code = rows.GetAt(i)->GetFieldView(acc::vatcode::kVatCode);
        if (!code.empty()) m_codes.vatCodes.emplace(code);
      }
    }
    if (m_multiCurrency) {
      m_codes.currencies.emplace(data.DivisaBase.View());
      if (BDTabDati* rates = book.GetExchangeRates()) {
        const RigaList& rows = rates->GetRows();
        for (int32_t i = 0; i < rows.GetCount(); ++i) {
          if (without.Skips(rates, i)) continue;
          // A row written the other way round (its Currency the basic
          // currency) gives the rate of its reference currency.
          for (const int column : {acc::rate::kCurrency, acc::rate::kCurrencyReference}) {
            const std::u16string_view code = rows.GetAt(i)->GetFieldView(column);
            if (!code.empty()) m_codes.currencies.emplace(code);
          }
        }
      }
    }
  }

  void Add(int32_t row, MoneyInvariant::Kind kind, const CStringW& text, bool keptFigure = false) {
    m_findings.push_back({row, kind, text, row >= 0 && m_rowMarked, keptFigure});
  }

  // A code the row names that the book lacks.
  void Missing(int32_t row, const CStringW& line, const char16_t* what, const CStringW& code) {
    Add(row, MoneyInvariant::Kind::kCodeMissing, Fill(StringIds::kMsgMoneyRowCodeMissing, {line, CStringW(what), code}));
    m_findings.back().code = code;
  }

  // A cost centre or segment the row names that the book lacks. A segment
  // the kind warns of (a row it marked with a message) is the kind's to
  // name, like a code it marked in error.
  void MissingPart(int32_t index, const Riga& row, const CStringW& line, const char16_t* what, const CStringW& code) {
    Missing(index, line, what, code);
    m_findings.back().marked = row.messageLevel >= TipoRigaBase::kLevelMessage;
  }

  // The account a side names (the text written in its column): its code
  // without segments; empty for none and for a cost centre.
  std::u16string_view AccountOf(std::u16string_view written) const {
    const std::u16string_view code = CodePart(written, m_segments.GetSeparator());
    if (code.empty() || code.front() == u'.' || code.front() == u',' || code.front() == u';') return {};
    return code;
  }

  // The sum of an account (added as 0 the first time).
  Decimal& SumOf(std::u16string_view code) {
    auto found = m_sums.find(code);
    if (found == m_sums.end()) found = m_sums.emplace(std::u16string(code), Decimal()).first;
    return found->second;
  }

  // A code of an account as the findings name it (up to a zero unit).
  static CStringW Named(std::u16string_view code) { return CStringW(std::u16string(code).c_str()); }

  // Rules 1 and 4 for one row; adds what the row posts to the sums. The
  // row's cells are read in one walk and looked up without copies; the
  // texts of a finding are made only for a finding.
  void ReadRow(int32_t index, const Riga& row) {
    std::u16string_view cells[kRowCells];
    row.GetFieldViews(m_rowCells, cells);
    const std::u16string_view debit = AccountOf(cells[kCellDebit]);
    const std::u16string_view credit = AccountOf(cells[kCellCredit]);
    const std::u16string_view vatAccountView = m_vat ? cells[kCellVatAccount] : std::u16string_view();
    const Decimal postedDebit = Amount(cells[kCellDebitPosted]);
    const Decimal postedCredit = Amount(cells[kCellCreditPosted]);
    const Decimal postedVat = m_vat ? Amount(cells[kCellVatPosted]) : Decimal();
    const auto line = [index] { return Number(index + 1); };
    const bool inError = row.messageLevel >= TipoRigaBase::kLevelError;
    m_rowMarked = inError;

    // Every code the row names exists.
    for (const std::u16string_view code : {debit, credit}) {
      if (!code.empty() && !m_codes.accounts.contains(code)) {
        Missing(index, line(), u"account", Named(code));
      }
    }
    // The cost centres and segments, which the book keeps in Accounts too.
    const std::u16string_view centres[3] = {cells[kCellCc1], cells[kCellCc2], cells[kCellCc3]};
    CheckCentresAndSegments(
        centres, m_segments, {cells[kCellDebit], cells[kCellCredit]},
        [this](const CStringW& code) { return m_codes.accounts.contains(code.View()); },
        [&](const char16_t* what, const CStringW& code) { MissingPart(index, row, line(), what, code); });
    if (m_vat) {
      // "-V8": the code V8 with its sign turned.
      std::u16string_view vatCode = cells[kCellVatCode];
      if (!vatCode.empty() && vatCode.front() == u'-') vatCode.remove_prefix(1);
      if (!vatCode.empty() && !m_codes.vatCodes.contains(vatCode)) {
        Missing(index, line(), u"VAT code", Text(vatCode));
      }
      if (!vatAccountView.empty() && !postedVat.IsZero()) {
        const std::u16string_view code = CodePart(vatAccountView, m_segments.GetSeparator());
        if (!m_codes.accounts.contains(code)) {
          Missing(index, line(), u"VAT account", Text(code));
        }
      }
    }
    if (m_multiCurrency) {
      const std::u16string_view currency = cells[kCellCurrency];
      if (!currency.empty() && !m_codes.currencies.contains(currency)) {
        Missing(index, line(), u"currency", Text(currency));
      }
      const std::u16string_view rate = cells[kCellRate];
      if (!rate.empty() && Amount(rate).Sign() <= 0) {
        Add(index, MoneyInvariant::Kind::kRate, Fill(StringIds::kMsgMoneyRowRateNotPositive, {line(), Text(rate)}));
      }
    }

    // Debit = credit for a row that names both sides.
    const Decimal rowSum = postedDebit + postedCredit + postedVat;
    if (!debit.empty() && !credit.empty() && !rowSum.IsZero()) {
      Add(index, MoneyInvariant::Kind::kRowUnbalanced, Fill(StringIds::kMsgMoneyRowUnbalanced,
                      {line(), Shown(postedDebit + (postedVat.Sign() > 0 ? postedVat : Decimal())),
                       Shown((postedCredit + (postedVat.Sign() < 0 ? postedVat : Decimal())).Negated()),
                       Shown(rowSum)}));
    }
    // A side named and posted nothing while the row has an amount (as the
    // book shows it: 0.005 in a book of two decimals rounding half to even
    // is 0.00 and posts nothing). A row in error that names a side and
    // posts nothing at all leaves the amount out of the book. The amount is
    // read only for a row that may be either.
    const bool debitUnposted = !debit.empty() && postedDebit.IsZero();
    const bool creditUnposted = !credit.empty() && postedCredit.IsZero();
    const bool unbooked = inError && (!debit.empty() || !credit.empty()) && postedDebit.IsZero() &&
                          postedCredit.IsZero() && postedVat.IsZero();
    if ((!inError && (debitUnposted || creditUnposted)) || unbooked) {
      const Decimal amount = Amount(cells[kCellAmount]);
      const bool hasAmount =
          !amount.IsZero() && !amount.Rescaled(m_amountFormat.decimals, m_amountFormat.rounding).IsZero();
      // A VAT code whose amount is the VAT (its amount type 2) posts the
      // whole amount on the VAT account: the account of the side the VAT is
      // on moves nothing, and the row balances by its VAT.
      const bool vatTakesOneSide =
          !(debitUnposted && creditUnposted) && SameSize(postedVat, amount) && !postedVat.IsZero();
      if (hasAmount && !inError && !vatTakesOneSide) {
        if (debitUnposted) {
          Add(index, MoneyInvariant::Kind::kSideUnposted, Fill(StringIds::kMsgMoneyRowSideUnposted, {line(), Named(debit), Shown(amount)}));
        }
        if (creditUnposted) {
          Add(index, MoneyInvariant::Kind::kSideUnposted, Fill(StringIds::kMsgMoneyRowSideUnposted, {line(), Named(credit), Shown(amount)}));
        }
      }
      // A row the kind marked in error (no date, a currency that is not
      // its account's, a code the book lacks): a finding like a row
      // posting one side, named with its amount (the kind named its error).
      if (hasAmount && unbooked) {
        Add(index, MoneyInvariant::Kind::kSideUnposted, Fill(StringIds::kMsgMoneyRowInErrorUnbooked, {line(), Shown(amount)}));
      }
    }

    if (!m_summing) return;
    m_difference += rowSum;
    if (!debit.empty()) SumOf(debit) += postedDebit;
    if (!credit.empty()) SumOf(credit) += postedCredit;
    if (!vatAccountView.empty() && !postedVat.IsZero()) {
      SumOf(CodePart(vatAccountView, m_segments.GetSeparator())) += postedVat;
    }
  }

  // Rule 4 for the rates table.
  void CheckRates() {
    BDTabDati* rates = m_multiCurrency ? m_book.GetExchangeRates() : nullptr;
    if (rates == nullptr) return;
    const RigaList& rows = rates->GetRows();
    for (int32_t i = 0; i < rows.GetCount(); ++i) {
      if (m_without.Skips(rates, i)) continue;
      const Riga& row = *rows.GetAt(i);
      for (int column : {acc::rate::kRate, acc::rate::kRateOpening}) {
        const std::u16string_view rate = row.GetFieldView(column);
        if (rate.empty() || Amount(rate).Sign() > 0) continue;
        CStringW name = Text(row.GetFieldView(acc::rate::kCurrency));
        if (name.IsEmpty()) name = Number(i + 1);
        Add(-1, MoneyInvariant::Kind::kRate, Fill(StringIds::kMsgMoneyRateNotPositive, {name, Text(rate)}));
      }
    }
  }

  // Rules 2 and 3 over the sums of every row.
  void CheckBook() {
    Decimal openings;
    if (BDTabDati* accounts = m_book.GetAccounts()) {
      const RigaList& rows = accounts->GetRows();
      for (int32_t i = 0; i < rows.GetCount(); ++i) {
        if (m_without.Skips(accounts, i)) continue;
        const Riga& row = *rows.GetAt(i);
        const std::u16string_view code = row.GetFieldView(account::kAccount);
        if (code.empty() || IsCostCentreCode(Text(code))) continue;
        const Decimal opening = Amount(row.GetFieldView(account::kOpening));
        openings += opening;
        Decimal expected = opening;
        if (const auto sum = m_sums.find(std::u16string(code)); sum != m_sums.end()) expected += sum->second;
        const Decimal balance = Amount(row.GetFieldView(account::kBalance));
        if (!(balance == expected)) {
          Add(-1, MoneyInvariant::Kind::kBook, Fill(StringIds::kMsgMoneyAccountBalance, {Text(code), Shown(balance), Shown(expected)}),
              true);
        }
      }
    }
    if (!m_difference.IsZero()) {
      Add(-1, MoneyInvariant::Kind::kBook, Fill(StringIds::kMsgMoneyBookDifference, {Shown(m_difference)}));
      m_findings.back().difference = true;
    }
    const Decimal kept = Amount(m_book.GetBaseData().DifferenzaDareAvere.View());
    if (!(kept == m_difference)) {
      Add(-1, MoneyInvariant::Kind::kBook, Fill(StringIds::kMsgMoneyKeptDifference, {Shown(kept), Shown(m_difference)}), true);
    }
    if (!openings.IsZero()) Add(-1, MoneyInvariant::Kind::kOpening, Fill(StringIds::kMsgMoneyOpeningDifference, {Shown(openings)}));
    m_openings = openings;
  }

  // The book's kept debit/credit difference only (the end of an undo step
  // over rows; the openings are the whole check's).
  void CheckKeptDifference() {
    const Decimal kept = Amount(m_book.GetBaseData().DifferenzaDareAvere.View());
    if (!kept.IsZero()) {
      Add(-1, MoneyInvariant::Kind::kBook, Fill(StringIds::kMsgMoneyBookDifference, {Shown(kept)}));
      m_findings.back().difference = true;
    }
  }

  bool m_summing = false;
  Decimal m_difference;
  Decimal m_openings;
  bool m_rowMarked = false;

 private:
  ContBase& m_book;
  std::vector<MoneyInvariant::Finding>& m_findings;
  TipoCampoConParti m_segments;
  Without m_without;
  Codes m_codes;
  bool m_multiCurrency = false;
  bool m_vat = false;
  DecimalFormat m_amountFormat;
  CodeMap<Decimal> m_sums;
  const ContCampo::FieldKeys m_rowCells{kRowCellKeys, kRowCells};
};


// The rows of a cash book or income/expense file and the book's figures,
// read from the cells. A row moves its account (a cash book's: the cash
// account) by the amount it keeps for it, its category (or, in an
// income/expense file, the account it transfers to) by the category's
// amount, and the VAT account by the posted VAT; what goes to Accounts
// counts plus and what goes to Categories minus, and a row naming both an
// account and a category sums to zero. The book's difference between
// accounts and categories is that sum over every row.
class CashReader {
 public:
  CashReader(ContBase& book, std::vector<MoneyInvariant::Finding>& findings, const Without& without = {})
      : m_book(book), m_findings(findings), m_segments(book.MakeSegmentSplitter()), m_without(without) {
    const DatiBaseConta& data = book.GetBaseData();
    m_vat = data.ConIva;
    m_cashBook = !data.ContaEntrateUscite;
    m_amountFormat = book.GetFileAmountFormat();
    auto take = [this, &without](BDTabDati* table, std::unordered_set<std::u16string>& into) {
      if (table == nullptr) return;
      const RigaList& rows = table->GetRows();
      for (int32_t i = 0; i < rows.GetCount(); ++i) {
        if (without.Skips(table, i)) continue;
        const std::u16string_view code = rows.GetAt(i)->GetFieldView(account::kAccount);
        if (!code.empty() && !IsCostCentreCode(Text(code))) into.emplace(code);
        if (!code.empty() && IsCostCentreCode(Text(code))) m_centres.emplace(code);
      }
    };
    take(book.GetAccounts(), m_accounts);
    take(book.GetCategories(), m_categories);
    if (BDTabDati* codes = book.GetVatCodes()) {
      const RigaList& rows = codes->GetRows();
      for (int32_t i = 0; i < rows.GetCount(); ++i) {
        if (without.Skips(codes, i)) continue;
        const std::u16string_view code = rows.GetAt(i)->GetFieldView(acc::vatcode::kVatCode);
        if (!code.empty()) m_vatCodes.emplace(code);
      }
    }
    if (m_cashBook) {
      if (ContCassa* cash = book.AsContCassa()) m_cashAccount = std::u16string(cash->GetCashAccountCode().View());
    }
  }

  void Add(int32_t row, MoneyInvariant::Kind kind, const CStringW& text, bool keptFigure = false) {
    m_findings.push_back({row, kind, text, row >= 0 && m_rowMarked, keptFigure});
  }

  // A code the row names that the book lacks.
  void Missing(int32_t row, const CStringW& line, const char16_t* what, const CStringW& code) {
    Add(row, MoneyInvariant::Kind::kCodeMissing, Fill(StringIds::kMsgMoneyRowCodeMissing, {line, CStringW(what), code}));
    m_findings.back().code = code;
  }

  std::u16string CodeOf(std::u16string_view written) {
    if (written.empty()) return {};
    CStringW code;
    m_segments.GetPart(Text(written), 0, code);
    return std::u16string(code.View());
  }

  // Rules 1 and 4 for one row; adds what the row moves to the sums.
  void ReadRow(int32_t index, const Riga& row) {
    namespace cash = acc::cash;
    const std::u16string accountCode =
        m_cashBook ? (row.IsEmpty() ? std::u16string() : m_cashAccount) : CodeOf(row.GetFieldView(cash::kAccount));
    const std::u16string category = CodeOf(row.GetFieldView(cash::kCategory));
    const Decimal income = Amount(row.GetFieldView(cash::kIncome));
    const Decimal expenses = Amount(row.GetFieldView(cash::kExpenses));
    const Decimal written = income - expenses;
    const bool hasAmount = !written.IsZero() && !written.Rescaled(m_amountFormat.decimals, m_amountFormat.rounding).IsZero();
    const std::u16string_view postedAccountView = row.GetFieldView(trans::kAccountDebitAmount);
    const std::u16string_view postedCategoryView = row.GetFieldView(trans::kAccountDebitAmountCurrency);
    const Decimal postedAccount = Amount(postedAccountView);
    const Decimal postedCategory = Amount(postedCategoryView);
    const Decimal postedVat = m_vat ? Amount(row.GetFieldView(trans::kVatPostedAmount)) : Decimal();
    const std::u16string vatAccount = m_vat && !postedVat.IsZero() ? CodeOf(row.GetFieldView(trans::kVatAccount)) : std::u16string();
    const CStringW line = Number(index + 1);
    m_rowMarked = row.messageLevel >= TipoRigaBase::kLevelError;

    // Every code the row names exists: the account in Accounts, the
    // category in Categories (in an income/expense file an account of
    // Accounts too: a transfer), the VAT code and the VAT account it posts
    // to.
    const bool categoryInAccounts = !m_cashBook && m_categories.count(category) == 0 && m_accounts.count(category) != 0;
    if (!accountCode.empty() && m_accounts.count(accountCode) == 0) {
      Missing(index, line, u"account", CStringW(accountCode.c_str()));
    }
    if (!category.empty() && m_categories.count(category) == 0 && !categoryInAccounts) {
      Missing(index, line, u"category", CStringW(category.c_str()));
    }
    // The cost centres and segments, kept in Accounts or Categories.
    const std::u16string_view centres[3] = {row.GetFieldView(trans::kCc1), row.GetFieldView(trans::kCc2),
                                            row.GetFieldView(trans::kCc3)};
    CheckCentresAndSegments(
        centres, m_segments, {row.GetFieldView(cash::kAccount), row.GetFieldView(cash::kCategory)},
        [this](const CStringW& code) {
          const std::u16string key(code.View());
          return m_accounts.count(key) != 0 || m_categories.count(key) != 0 || m_centres.count(key) != 0;
        },
        [&](const char16_t* what, const CStringW& code) {
          Missing(index, line, what, code);
          m_findings.back().marked = row.messageLevel >= TipoRigaBase::kLevelMessage;
        });
    if (m_vat) {
      std::u16string_view vatCode = row.GetFieldView(trans::kVatCode);
      if (!vatCode.empty() && vatCode.front() == u'-') vatCode.remove_prefix(1);
      if (!vatCode.empty() && m_vatCodes.count(std::u16string(vatCode)) == 0) {
        Missing(index, line, u"VAT code", Text(vatCode));
      }
      if (!vatAccount.empty() && m_accounts.count(vatAccount) == 0 && m_categories.count(vatAccount) == 0) {
        Missing(index, line, u"VAT account", CStringW(vatAccount.c_str()));
      }
    }

    // What the row moves on the accounts (plus) and on the categories
    // (minus), VAT included.
    Decimal onAccounts;
    Decimal onCategories;
    if (!accountCode.empty()) onAccounts += postedAccount;
    if (!category.empty()) (categoryInAccounts ? onAccounts : onCategories) += postedCategory;
    if (!vatAccount.empty()) (m_accounts.count(vatAccount) != 0 ? onAccounts : onCategories) += postedVat;
    const Decimal rowSum = onAccounts - onCategories;
    // (A side the book lacks is named as such above.)
    const bool accountFound = !accountCode.empty() && m_accounts.count(accountCode) != 0;
    const bool categoryFound = !category.empty() && (categoryInAccounts || m_categories.count(category) != 0);
    if (accountFound && categoryFound && !rowSum.IsZero()) {
      Add(index, MoneyInvariant::Kind::kRowUnbalanced,
          Fill(StringIds::kMsgMoneyCashRowUnbalanced, {line, Shown(onAccounts), Shown(onCategories), Shown(rowSum)}));
    }
    // A row the kind has derived (its signed amount, income plus and
    // expenses minus, is kept): a row written without the kind's hooks is
    // derived by the next recheck, and the totals of the book, which leave
    // it out until then, are compared by the money check's recheck.
    const bool derived = !row.GetFieldView(cash::kAmountField).empty();
    if (!m_rowMarked && hasAmount && derived) {
      // A side named that moves nothing. A VAT code whose amount is the
      // VAT (its amount type 2) moves the whole amount on the VAT account
      // instead of the category.
      const bool vatTakesCategory = !postedVat.IsZero() && SameSize(postedVat, written);
      if (!accountCode.empty() && postedAccount.IsZero()) {
        Add(index, MoneyInvariant::Kind::kSideUnposted, Fill(StringIds::kMsgMoneyRowSideUnposted, {line, CStringW(accountCode.c_str()), Shown(written)}));
      }
      if (!category.empty() && postedCategory.IsZero() && !vatTakesCategory) {
        Add(index, MoneyInvariant::Kind::kSideUnposted, Fill(StringIds::kMsgMoneyCashRowCategoryUnposted, {line, CStringW(category.c_str()), Shown(written)}));
      }
      // The account moves by what was written: without VAT the amount
      // itself, with VAT the amount with its VAT (unless the VAT runs the
      // way of the amount, an income with a recoverable code, which the kind
      // warns of and books as it always did).
      if (!accountCode.empty() && !postedAccount.IsZero()) {
        Decimal expected = written;
        bool compare = true;
        if (m_vat && row.GetFieldView(trans::kVatCode).size() > 0) {
          expected = Amount(row.GetFieldView(trans::kVatAmountWithVat));
          if (expected.Sign() < 0) expected = expected.Negated();
          if (written.Sign() < 0) expected = expected.Negated();
          const Decimal vat = Amount(row.GetFieldView(trans::kVatPosted));
          compare = !expected.IsZero() && (vat.IsZero() || vat.Sign() != written.Sign());
        }
        if (compare && !(postedAccount == expected)) {
          Add(index, MoneyInvariant::Kind::kRowUnbalanced,
              Fill(StringIds::kMsgMoneyCashRowAccountMoved, {line, Shown(postedAccount), Shown(expected)}));
        }
      }
    }
    // A row the kind marked in error that names an amount and moves
    // nothing: its amount is left out of the book.
    if (m_rowMarked && hasAmount && (!accountCode.empty() || !category.empty()) && postedAccount.IsZero() &&
        postedCategory.IsZero() && postedVat.IsZero()) {
      Add(index, MoneyInvariant::Kind::kSideUnposted, Fill(StringIds::kMsgMoneyRowInErrorUnbooked, {line, Shown(written)}));
    }
    if (!category.empty()) m_anyCategory = true;

    if (!m_summing) return;
    m_difference += rowSum;
    if (!accountCode.empty()) m_sums[accountCode] += postedAccount;
    if (!category.empty()) m_sums[category] += postedCategory;
    if (!vatAccount.empty()) m_sums[vatAccount] += postedVat;
  }

  // Rules 2 and 3 over the sums of every row: each account and category is
  // its opening plus what the rows move there; the kept difference between
  // accounts and categories is the rows'; a book whose rows name
  // categories has none (a cash book of the cash alone, without a
  // category, has only its account's side).
  void CheckBook() {
    for (BDTabDati* table : {m_book.GetAccounts(), m_book.GetCategories()}) {
      if (table == nullptr) continue;
      const RigaList& rows = table->GetRows();
      for (int32_t i = 0; i < rows.GetCount(); ++i) {
        if (m_without.Skips(table, i)) continue;
        const Riga& row = *rows.GetAt(i);
        const std::u16string_view code = row.GetFieldView(account::kAccount);
        if (code.empty() || IsCostCentreCode(Text(code))) continue;
        Decimal expected = Amount(row.GetFieldView(account::kOpening));
        if (const auto sum = m_sums.find(std::u16string(code)); sum != m_sums.end()) expected += sum->second;
        const Decimal balance = Amount(row.GetFieldView(account::kBalance));
        if (!(balance == expected)) {
          Add(-1, MoneyInvariant::Kind::kBook, Fill(StringIds::kMsgMoneyAccountBalance, {Text(code), Shown(balance), Shown(expected)}),
              true);
        }
      }
    }
    if (m_anyCategory && !m_difference.IsZero()) {
      Add(-1, MoneyInvariant::Kind::kBook, Fill(StringIds::kMsgMoneyCashBookDifference, {Shown(m_difference)}));
      m_findings.back().difference = true;
    }
    const Decimal kept = Amount(m_book.GetBaseData().DifferenzaMovimenti.View());
    if (!(kept == m_difference)) {
      Add(-1, MoneyInvariant::Kind::kBook, Fill(StringIds::kMsgMoneyCashKeptDifference, {Shown(kept), Shown(m_difference)}),
          true);
    }
  }

  // The kept difference only, for the end of an undo step over rows.
  void CheckKeptDifference() {
    const Decimal kept = Amount(m_book.GetBaseData().DifferenzaMovimenti.View());
    if (kept.IsZero() || !SomeRowNamesACategory()) return;
    Add(-1, MoneyInvariant::Kind::kBook, Fill(StringIds::kMsgMoneyCashBookDifference, {Shown(kept)}));
    m_findings.back().difference = true;
  }

  bool SomeRowNamesACategory() {
    BDTabDati* transactions = m_book.GetTransactions();
    if (transactions == nullptr) return false;
    const RigaList& rows = transactions->GetRows();
    for (int32_t i = 0; i < rows.GetCount(); ++i) {
      if (!rows.GetAt(i)->GetFieldView(acc::cash::kCategory).empty()) return true;
    }
    return false;
  }

  bool m_summing = false;
  Decimal m_difference;

 private:
  ContBase& m_book;
  std::vector<MoneyInvariant::Finding>& m_findings;
  TipoCampoConParti m_segments;
  Without m_without;
  std::unordered_set<std::u16string> m_accounts;
  std::unordered_set<std::u16string> m_categories;
  std::unordered_set<std::u16string> m_centres;  // cost centres
  std::unordered_set<std::u16string> m_vatCodes;
  std::u16string m_cashAccount;
  bool m_vat = false;
  bool m_cashBook = false;
  bool m_rowMarked = false;
  bool m_anyCategory = false;
  DecimalFormat m_amountFormat;
  std::unordered_map<std::u16string, Decimal> m_sums;
};

}  // namespace moneycells
}  // namespace

MoneyInvariant MoneyInvariant::Check(ContBase& book) { return CheckWithoutRows(book, nullptr, 0, -1); }

MoneyInvariant MoneyInvariant::CheckWithoutRows(ContBase& book, const BDTabDati* table, int32_t first, int32_t last) {
  MoneyInvariant result;
  BDTabDati* transactions = book.GetTransactions();
  if (transactions == nullptr) return result;
  const moneycells::Without without{table, first, last};
  const RigaList& rows = transactions->GetRows();
  if (book.AsContCassa() != nullptr) {
    moneycells::CashReader reader(book, result.m_findings, without);
    reader.m_summing = true;
    for (int32_t i = 0; i < rows.GetCount(); ++i) {
      if (!without.Skips(transactions, i)) reader.ReadRow(i, *rows.GetAt(i));
    }
    moneycells::Reader(book, result, result.m_findings, without).CheckRates();
    reader.CheckBook();
    result.m_difference = reader.m_difference;
    return result;
  }
  if (!book.IsDoubleEntry()) return result;
  moneycells::Reader reader(book, result, result.m_findings, without);
  reader.m_summing = true;
  for (int32_t i = 0; i < rows.GetCount(); ++i) {
    if (!without.Skips(transactions, i)) reader.ReadRow(i, *rows.GetAt(i));
  }
  reader.CheckRates();
  reader.CheckBook();
  result.m_difference = reader.m_difference;
  result.m_openings = reader.m_openings;
  return result;
}

std::vector<Decimal> MoneyInvariant::RowDifferences(ContBase& book) {
  std::vector<Decimal> out;
  BDTabDati* transactions = book.GetTransactions();
  if (transactions == nullptr) return out;
  const RigaList& rows = transactions->GetRows();
  std::vector<Finding> findings;
  MoneyInvariant unused;
  auto each = [&](auto& reader) {
    out.reserve(static_cast<size_t>(rows.GetCount()));
    reader.m_summing = true;
    for (int32_t i = 0; i < rows.GetCount(); ++i) {
      const Decimal before = reader.m_difference;
      reader.ReadRow(i, *rows.GetAt(i));
      out.push_back(reader.m_difference - before);
      findings.clear();
    }
  };
  if (book.AsContCassa() != nullptr) {
    moneycells::CashReader reader(book, findings);
    each(reader);
  } else if (book.IsDoubleEntry()) {
    moneycells::Reader reader(book, unused, findings);
    each(reader);
  }
  return out;
}

MoneyInvariant MoneyInvariant::CheckRows(ContBase& book, int32_t first, int32_t count) {
  MoneyInvariant result;
  BDTabDati* transactions = book.GetTransactions();
  if (transactions == nullptr) return result;
  const RigaList& rows = transactions->GetRows();
  const int32_t begin = std::max<int32_t>(first, 0);
  const int32_t end = std::min<int32_t>(rows.GetCount(), count < 0 ? rows.GetCount() : begin + count);
  if (book.AsContCassa() != nullptr) {
    moneycells::CashReader reader(book, result.m_findings);
    for (int32_t i = begin; i < end; ++i) reader.ReadRow(i, *rows.GetAt(i));
    reader.CheckKeptDifference();
    result.m_difference = moneycells::Amount(book.GetBaseData().DifferenzaMovimenti.View());
    return result;
  }
  if (!book.IsDoubleEntry()) return result;
  moneycells::Reader reader(book, result, result.m_findings);
  for (int32_t i = begin; i < end; ++i) reader.ReadRow(i, *rows.GetAt(i));
  reader.CheckKeptDifference();
  result.m_difference = moneycells::Amount(book.GetBaseData().DifferenzaDareAvere.View());
  return result;
}

bool MoneyInvariant::HasFindingsNoStepMayLeave() const {
  return std::any_of(m_findings.begin(), m_findings.end(), [](const Finding& finding) {
    if (finding.row >= 0) return !finding.marked;
    return finding.keptFigure || finding.kind == Kind::kRate;
  });
}

void MoneyInvariant::AssertInTestBuild(ContBase& book, const char* where) const {
#if defined(QUILLO_TEST_BUILD)
  if (!HasFindingsNoStepMayLeave() || RowsPostingOneSideExpected()) return;
  BDTabDati* transactions = book.GetTransactions();
  for (const Finding& finding : m_findings) {
    if (finding.row >= 0 ? finding.marked : !finding.keptFigure && finding.kind != Kind::kRate) continue;
    std::fprintf(stderr, "Double entry broken %s: %s\n", where, finding.text.ToStdUtf8().c_str());
    const Riga* row = finding.row >= 0 && transactions != nullptr ? transactions->GetRows().GetAt(finding.row) : nullptr;
    if (row == nullptr) continue;
    // The row's cells, for the one who reads the report.
    for (int column : {1010, 1350, 1351, 1352, 1370, 1371, 1372, 1111, 1114, 1115, 1205, 1400, 1402}) {
      std::fprintf(stderr, "  %d=[%s]", column, row->GetField(column).ToStdUtf8().c_str());
    }
    std::fprintf(stderr, "  level=%d\n", static_cast<int>(row->messageLevel));
  }
  std::abort();
#else
  (void)book;
  (void)where;
#endif
}

CStringW MoneyInvariant::Summary() const {
  if (m_findings.empty()) return CStringW();
  CStringW text = m_findings.front().text;
  if (m_findings.size() > 1) {
    text.Append(CStringW(u" "));
    text.Append(moneycells::Fill(StringIds::kMsgMoneyMoreFindings, {moneycells::Number(static_cast<int32_t>(m_findings.size()))}));
  }
  return text;
}

namespace {

bool Carries(std::u16string_view message, std::u16string_view text) {
  if (text.empty()) return false;
  for (size_t at = message.find(text); at != std::u16string_view::npos; at = message.find(text, at + 1)) {
    const bool starts = at == 0 || (at >= 2 && message[at - 1] == u' ' && (message[at - 2] == u':' || message[at - 2] == u'.'));
    const std::u16string_view rest = message.substr(at + text.size());
    if (starts && (rest.empty() || rest.substr(0, 2) == u" (")) return true;
  }
  return false;
}

}  // namespace

MoneyInvariant::SaidTexts::SaidTexts() {
  MsgMgr* messages = GetMsgMgr();
  for (size_t n = 0; n < messages->GetCount(); ++n) Add(messages->GetMessage(n)->GetText().View());
}

void MoneyInvariant::SaidTexts::Add(std::u16string_view message) {
  std::vector<size_t> starts{0};
  for (size_t at = 2; at < message.size(); ++at) {
    if (message[at - 1] == u' ' && (message[at - 2] == u':' || message[at - 2] == u'.')) starts.push_back(at);
  }
  std::vector<size_t> ends{message.size()};
  for (size_t at = message.find(u" ("); at != std::u16string_view::npos; at = message.find(u" (", at + 1)) {
    ends.push_back(at);
  }
  for (size_t start : starts) {
    for (size_t end : ends) {
      if (end > start) m_texts.emplace(message.substr(start, end - start));
    }
  }
}

bool MoneyInvariant::SaidTexts::Says(std::u16string_view text) const {
  return !text.empty() && m_texts.count(std::u16string(text)) != 0;
}

bool MoneyInvariant::AlreadySaid(const CStringW& text) {
  MsgMgr* messages = GetMsgMgr();
  for (size_t n = 0; n < messages->GetCount(); ++n) {
    if (Carries(messages->GetMessage(n)->GetText().View(), text.View())) return true;
  }
  return false;
}

void MoneyInvariant::Unsay(const CStringW& text) {
  GetMsgMgr()->RemoveMessagesIf([&](const TipoMessaggio& message) { return message.GetText() == text; });
}

void MoneyInvariant::Name(ContBase& book, bool mark, size_t from) const {
  BDTabDati* transactions = book.GetTransactions();
  MsgMgr* messages = GetMsgMgr();
  SaidTexts said;
  for (size_t n = 0; n < m_findings.size(); ++n) {
    const Finding& finding = m_findings[n];
    if (n >= from && !said.Says(finding.text.View())) {
      messages->AddMsgText(transactions, CStringW(), finding.text, finding.row, 0);
      said.Add(finding.text.View());
    }
    if (mark && finding.row >= 0 && transactions != nullptr) {
      transactions->SetRowMessageLevel(finding.row, TipoRigaBase::kLevelError);
    }
  }
}

CStringW MoneyText(unsigned id, std::initializer_list<CStringW> values) {
  CStringW text = GetResString(id);
  char16_t mark[3] = {u'@', u'1', 0};
  for (const CStringW& value : values) {
    text.ReplaceAll(CStringW(mark), value);
    ++mark[1];
  }
  return text;
}

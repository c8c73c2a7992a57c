#include "journal/JournalBuilder.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "accounting/AccountingIds.h"
#include "accounting/ContBase.h"
#include "accounting/DatiBaseConta.h"
#include "accounting/KindFilePeriod.h"
#include "accounting/TipoCampoConParti.h"
#include "accounting/TipoContiBase.h"
#include "accounting/TipoMovBase.h"
#include "accounting/cashbook/TipoMovCassa.h"
#include "document/BDTabDati.h"
#include "document/QulCartella.h"
#include "doubleentry/DoubleEntryIds.h"
#include "doubleentry/TipoContiDoppia.h"
#include "doubleentry/TipoMovDoppia.h"
#include "foundation/DateUtil.h"
#include "foundation/Decimal.h"
#include "foundation/Progress.h"
#include "foundation/Riga.h"
#include "journal/JournalIds.h"
#include "journal/JournalTransactions.h"
#include "shell/StringIds.h"

namespace {

using namespace jrn::field;
namespace trans = acc::trans;
namespace account = acc::account;

constexpr unsigned kTextRecalculation = 3130;  // "Recalculation in progress"


// Texts of the journal rows the program writes itself.
constexpr char16_t kOpeningDescription[] = u"Opening amount";
constexpr char16_t kBudgetAmountDescription[] = u"Budget amount";

// The account of the rows' group that a one-sided row books against.
CStringW GroupContra(const Riga& row) { return row.GetField(dbl::trans::kProbableGroupAccount); }

CStringW Negated(const CStringW& amount) {
  CStringW text(amount);
  if (text.HasText()) text.ToggleSign();
  return text;
}

bool IsNegative(const CStringWBase& amount) { return amount.GetLength() > 0 && amount.GetAt(0) == u'-'; }

CStringW IntText(int value) {
  CStringW text;
  text.SetInt(value, true);
  return text;
}

// Keeps the progress levels paired on every way out.
class ProgressLevel {
 public:
  ProgressLevel(int steps, unsigned textId) { GetProgress().Begin(steps, textId); }
  ~ProgressLevel() { GetProgress().End(); }
  ProgressLevel(const ProgressLevel&) = delete;
  ProgressLevel& operator=(const ProgressLevel&) = delete;
  void Step() { GetProgress().Step(); }
};

}  // namespace

JournalBuilder::JournalBuilder(ContBase* conta, JournalTransactions* journal)
    : m_conta(conta), m_journal(journal) {}

RigaList& JournalBuilder::Rows() { return m_journal->GetRows(); }

void JournalBuilder::Run(const CStringW& originTag) {
  BlockPool pool;  // the journal rows lie in large chunks, not one allocation each
  m_originTag = originTag;
  m_param = m_journal->GetParam();
  m_first = Rows().GetCount();
  if (m_param.addOpeningAmounts) AddOpeningRows(jrn::kind::kActual);
  if (m_param.addTransactions && m_conta->GetTransactions() != nullptr) {
    AddMovementRows(jrn::kind::kActual, jrn::kind::kMovement, m_conta->GetTransactions()->GetRows());
  }
  if (m_param.addBudget) {
    if (const BDTabDati* budget = m_conta->GetBudget()) {
      if (m_param.addBudgetOpening) AddOpeningRows(jrn::kind::kBudget);
      RigaList expanded;
      ExpandBudgetRows(*budget, expanded);
      AddMovementRows(jrn::kind::kBudget, jrn::kind::kMovement, expanded);
    } else {
      AddBudgetAmountRows();
    }
  }
  CollectCashAccounts(m_conta->GetAccounts());
  MarkCashFlow();

  JournalFileInfo info;
  if (const QulCartella* file = m_conta->GetFile()) info.fileName = file->GetFileName();
  info.originTag = originTag;
  info.period = MakeKindFilePeriod(*m_conta);
  m_journal->GetCashAccounts().insert(m_cashAccounts.begin(), m_cashAccounts.end());
  m_journal->EditFiles()[originTag] = info;

  if (originTag == u"C") {
    RigaList& accounts = m_journal->GetAccountList();
    accounts.RemoveAll();
    if (const BDTabDati* table = m_conta->GetAccounts()) accounts.Assign(table->GetRows());
    RigaList& categories = m_journal->GetCategoryList();
    categories.RemoveAll();
    if (const BDTabDati* table = m_conta->GetCategories()) categories.Assign(table->GetRows());
  } else {
    MergePreviousYearAccounts();
  }
}

bool JournalBuilder::IsAccountSelected(const CStringW& account) const {
  if (account.IsEmpty()) return false;
  return m_param.accounts.empty() || m_param.accounts.count(account) != 0;
}

void JournalBuilder::AppendRow(Riga& row) {
  m_scratch.AssignChars(row.values.GetRawBuffer(), row.values.GetLength());
  AppendPosting(row, m_scratch);
}

void JournalBuilder::AppendPosting(const Riga& base, ContCampo& values) {
  if (!m_param.accounts.empty() && m_param.accounts.count(values.GetField(kAccount)) == 0) return;
  CStringW date = values.GetField(trans::kDate);
  const int month = date.HasText() && IsValidDateText(date) ? GetMonthOfDate(date) : 0;
  if (month > 0) {
    values.SetField(kPeriodYear, IntText(GetYearOfDate(date)));
    values.SetField(kPeriodFourMonths, IntText(GetThirdOfYear(date)));
    values.SetField(kPeriodMonth, IntText(month));
  } else {
    values.RemoveField(kPeriodYear);
    values.RemoveField(kPeriodFourMonths);
    values.RemoveField(kPeriodMonth);
  }
  const std::u16string_view vatCode = values.GetFieldView(trans::kVatCode);
  if (!vatCode.empty()) {
    const size_t minus = std::min(vatCode.find_first_not_of(u'-'), vatCode.size());
    const std::u16string kept(vatCode.substr(minus));
    values.SetField(kVatCodeWithoutSign, kept.c_str());
  }
  values.SetField(kFileOrigin, m_originTag);
  // The row keeps the base's states and typed texts; its values are an
  // exact copy in the pool's chunks (the journal holds millions of rows).
  std::unique_ptr<Riga> row = Riga::NewPooled();
  *row = base;
  row->values.AssignExactCopy(values);
  RigaList& rows = Rows();
  row->rowId = rows.NextRowId();
  rows.AppendOwnedRow(std::move(row));
}

void JournalBuilder::AddPostingRow(const Riga& base, const CStringW& account, const CStringW& currency,
                                   const CStringW& amount, const CStringW& amountCurrency,
                                   const CStringW& segmentSource) {
  // The posting is written in the builder's working record, which keeps
  // its buffer from one posting to the next.
  ContCampo& row = m_scratch;
  row.AssignChars(base.values.GetRawBuffer(), base.values.GetLength());
  row.SetField(kAccount, account);
  row.SetField(kAccountCurrency, currency);
  row.SetField(kAmount, amount);
  row.SetField(kAmountCurrency, amountCurrency);
  if (IsNegative(amount)) {
    CStringW credit(amount);
    credit.MakePositive();
    row.SetField(kCredit, credit);
    row.SetField(kCreditCurrency, Negated(amountCurrency));
    row.RemoveField(kDebit);
    row.RemoveField(kDebitCurrency);
  } else {
    row.SetField(kDebit, amount);
    row.SetField(kDebitCurrency, amountCurrency);
    row.RemoveField(kCredit);
    row.RemoveField(kCreditCurrency);
  }
  if (m_param.addSegmenti && segmentSource.HasText()) {
    const TipoCampoConParti splitter = m_conta->MakeSegmentSplitter();
    const int32_t parts = splitter.CountParts(segmentSource);
    for (int32_t i = 1; i < parts && i <= kSegmentCount; ++i) {
      const CStringW part = splitter.GetPart(segmentSource, i);
      if (part.HasText()) row.SetField(kSegment1 + i - 1, part);
    }
  }
  AppendPosting(base, row);
}

namespace {

// One side of a transaction row as the kind's reader gives it.
struct PostingSide {
  CStringW code;
  CStringW currency;
  CStringW amount;
  CStringW amountCurrency;
  CStringW segmentSource;  // the code as written, with its segments
};

// The two sides of a read row: debit and credit of a double-entry row,
// account and category of a cash-book row (no currency there). False for
// any other record.
bool ReadSides(const TipoMovBase& read, PostingSide& first, PostingSide& second) {
  if (const auto* record = dynamic_cast<const TipoMovDoppia*>(&read)) {
    first = {record->debit.code, record->debit.currency, {}, {}, record->debit.entered};
    record->GetDebitPostingAmounts(first.amount, first.amountCurrency);
    second = {record->credit.code, record->credit.currency, {}, {}, record->credit.entered};
    record->GetCreditPostingAmounts(second.amount, second.amountCurrency);
    return true;
  }
  if (const auto* record = dynamic_cast<const TipoMovCassa*>(&read)) {
    first = {record->accountCode, {}, {}, {}, record->accountText};
    record->GetAccountAmount(first.amount);
    second = {record->categoryCode, {}, {}, {}, record->categoryCode};
    record->GetCategoryAmount(second.amount);
    return true;
  }
  return false;
}

}  // namespace

void JournalBuilder::AddMovementRows(int lineType, int operationType, const RigaList& source) {
  if (!m_conta->IsDoubleEntry() && !m_conta->IsContCassa()) return;
  std::unique_ptr<TipoMovBase> record = m_conta->MakeTransactionRowRecord();
  if (record == nullptr) return;
  m_conta->ComputeProbableGroups();
  // Budget rows are read as budget rows: the lock date does not empty them.
  TipoMovBase::ReadingBudgetRows reading(lineType == jrn::kind::kBudget);
  ProgressLevel progress(source.GetCount(), 0);
  PostingSide sides[2];
  for (int32_t i = 0; i < source.GetCount(); ++i) {
    progress.Step();
    Riga row(*source.GetAt(i));
    row.SetFieldInt(kLineType, lineType);
    row.SetFieldInt(kOperationType, operationType);
    m_conta->ReadTransactionRow(i, row, *record);
    if (!ReadSides(*record, sides[0], sides[1])) return;
    SetCostCenterFields(row, *record);
    for (int s = 0; s < 2; ++s) {
      const PostingSide& side = sides[s];
      const CStringW& other = sides[1 - s].code;
      if (!IsAccountSelected(side.code)) continue;
      row.SetField(kContraAccount, other.HasText() ? other : GroupContra(row));
      row.SetFieldInt(kAccountType, jrn::kind::kAccount);
      AddPostingRow(row, side.code, side.currency, side.amount, side.amountCurrency, side.segmentSource);
    }
    AddVatAndCostCenterPostings(row, *record, sides[0].code, sides[1].code);
  }
}

void JournalBuilder::AddVatAndCostCenterPostings(Riga& row, const TipoMovBase& record,
                                                 const CStringW& debitAccount,
                                                 const CStringW& creditAccount) {
  CStringW amount;
  CStringW amountCurrency;
  if (IsAccountSelected(record.vatAccountCode)) {
    record.GetVatAccountAmounts(amount, amountCurrency);
    CStringW contra = GroupContra(row);
    if (IsNegative(amount) && debitAccount.HasText()) {
      contra = debitAccount;
    } else if (amount.HasText() && !IsNegative(amount) && !amount.ToDecimal().IsZero() &&
               creditAccount.HasText()) {
      contra = creditAccount;
    }
    row.SetField(kContraAccount, contra);
    row.SetFieldInt(kAccountType, jrn::kind::kAccount);
    AddPostingRow(row, record.vatAccountCode, record.vatAccountCurrency, amount, amountCurrency,
                  record.vatAccount);
  }
  row.RemoveField(kContraAccount);
  if (!m_param.addSeparateLineForCostCenters) return;
  for (int i = 0; i < 3; ++i) {
    const TipoMovBase::CostCenter& center = record.cc[i];
    if (!IsAccountSelected(center.code)) continue;
    row.SetFieldInt(kAccountType, i == 0 ? jrn::kind::kCostCenter1 : jrn::kind::kCostCenter23);
    if (i == 0) record.GetCc1Amounts(amount, amountCurrency);
    if (i == 1) record.GetCc2Amounts(amount, amountCurrency);
    if (i == 2) record.GetCc3Amounts(amount, amountCurrency);
    AddPostingRow(row, center.code, center.currency, amount, amountCurrency, CStringW());
  }
}

void JournalBuilder::SetCostCenterFields(Riga& row, const TipoMovBase& record) {
  for (int i = 0; i < 3; ++i) row.SetField(kCc1 + i, record.cc[i].code);
}

int JournalBuilder::AccountRowKind(const TipoContiBase& record) const {
  if (record.isAccount) return jrn::kind::kAccount;
  if (!m_param.addSeparateLineForCostCenters) return 0;
  if (record.isCostCenter1) return jrn::kind::kCostCenter1;
  if (record.isCostCenter2 || record.isCostCenter3) return jrn::kind::kCostCenter23;
  return 0;
}

void JournalBuilder::AddOpeningRows(int lineType) {
  BDTabDati* accounts = m_conta->GetAccounts();
  if (!m_conta->IsDoubleEntry() || accounts == nullptr) return;
  std::unique_ptr<TipoContiBase> made = m_conta->MakeAccountRowRecord();
  auto* record = dynamic_cast<TipoContiDoppia*>(made.get());
  if (record == nullptr) return;
  const CStringW date =
      m_param.period.specified ? m_param.period.begin : m_conta->GetBaseData().DataInizio;
  const RigaList& rows = accounts->GetRows();
  ProgressLevel progress(rows.GetCount(), StringIds::kTextDataPreparation);
  for (int32_t i = 0; i < rows.GetCount(); ++i) {
    progress.Step();
    m_conta->ReadAccountRow(accounts, i, *rows.GetAt(i), *record);
    if (!IsAccountSelected(record->code)) continue;
    const int kind = AccountRowKind(*record);
    if (kind == 0) continue;
    if (record->opening.IsEmpty() && record->openingCurrency.IsEmpty()) continue;
    Riga row;
    row.SetFieldInt(kLineType, lineType);
    row.SetFieldInt(kOperationType, jrn::kind::kOpening);
    row.SetField(trans::kDescription, kOpeningDescription);
    row.SetFieldInt(kAccountType, kind);
    row.SetField(trans::kDate, date);
    AddPostingRow(row, record->code, record->currency, record->opening, record->openingCurrency,
                  CStringW());
  }
}

void JournalBuilder::ExpandBudgetRows(const BDTabDati& budget, RigaList& output) {
  const CStringW lastDate =
      m_param.period.specified ? m_param.period.end : m_conta->GetBaseData().DataFine;
  const RigaList& rows = budget.GetRows();
  ProgressLevel progress(rows.GetCount(), 0);
  for (const auto& source : rows) {
    progress.Step();
    Riga copy(*source);
    const CStringW repeat = copy.GetField(trans::kRepeat);
    const CStringW date = copy.GetField(trans::kDate);
    const CStringW dateEnd = copy.GetField(trans::kDateEnd);
    const CStringW variant = copy.GetField(trans::kVariant);
    copy.RemoveField(trans::kRepeat);
    copy.RemoveField(trans::kDateEnd);
    if (variant.HasText() && !m_param.variants.empty() && m_param.variants.count(variant) == 0) {
      continue;
    }
    CStringW last = lastDate;
    if (dateEnd.HasText() && (last.IsEmpty() || dateEnd.Less(last))) last = dateEnd;
    output.AppendRow(copy, true);
    // Without a last date a repetition has no end: the row stands once.
    if (repeat.IsEmpty() || last.IsEmpty()) continue;
    CStringW previous = date;
    CStringW next = AddPeriodExpression(date, repeat);
    // The series ends where the calendar cannot move the date (29 February
    // of a year without one) or would not move it forward.
    while (next.HasText() && next.Greater(previous) && !next.Greater(last)) {
      copy.SetField(trans::kDate, next);
      output.AppendRow(copy, true);
      previous = next;
      next = AddPeriodExpression(next, repeat);
    }
  }
}

void JournalBuilder::AddBudgetAmountRows() {
  BDTabDati* accounts = m_conta->GetAccounts();
  if (!m_conta->IsDoubleEntry() || accounts == nullptr) return;
  std::unique_ptr<TipoContiBase> made = m_conta->MakeAccountRowRecord();
  auto* record = dynamic_cast<TipoContiDoppia*>(made.get());
  if (record == nullptr) return;
  const DatiBaseConta& data = m_conta->GetBaseData();
  const DecimalFormat format = m_conta->GetFileAmountFormat();
  const int steps = CountMonthSteps(data.DataInizio, data.DataFine);
  const CStringW begin = m_param.period.specified ? m_param.period.begin : data.DataInizio;
  const CStringW end = m_param.period.specified ? m_param.period.end : data.DataFine;
  const RigaList& rows = accounts->GetRows();
  ProgressLevel progress(rows.GetCount(), StringIds::kTextDataPreparation);
  for (int32_t i = 0; i < rows.GetCount(); ++i) {
    progress.Step();
    const Riga& source = *rows.GetAt(i);
    const CStringW budget = source.GetField(account::kBudget);
    if (budget.IsEmpty()) continue;
    m_conta->ReadAccountRow(accounts, i, source, *record);
    if (!IsAccountSelected(record->code)) continue;
    const int kind = AccountRowKind(*record);
    if (kind == 0) continue;
    Decimal monthly = budget.ToDecimal();
    if (steps > 0) monthly.Divide(Decimal::FromInt(steps));
    CStringW amount;
    amount.SetDecimal(monthly, format.decimals, format.rounding, true);
    Riga row;
    row.SetFieldInt(kLineType, jrn::kind::kBudget);
    row.SetFieldInt(kOperationType, jrn::kind::kMovement);
    row.SetField(trans::kDescription, kBudgetAmountDescription);
    row.SetFieldInt(kAccountType, kind);
    for (CStringW date = begin; date.HasText() && !date.Less(begin) && !date.Greater(end);
         date = AddPeriodExpression(date, CStringW(u"M"))) {
      row.SetField(trans::kDate, date);
      AddPostingRow(row, record->code, record->currency, amount, CStringW(), CStringW());
    }
  }
}

void JournalBuilder::CollectCashAccounts(const BDTabDati* accounts) {
  if (m_param.cashFlowGroups.empty() || accounts == nullptr) return;
  for (const auto& row : accounts->GetRows()) {
    const CStringW code = row->GetField(account::kAccount);
    if (code.HasText() && m_param.cashFlowGroups.count(row->GetField(account::kGr)) != 0) {
      m_cashAccounts.insert(code);
    }
  }
}

void JournalBuilder::MarkCashFlow() {
  if (m_cashAccounts.empty()) return;
  RigaList& rows = Rows();
  ProgressLevel progress(rows.GetCount() - m_first, kTextRecalculation);
  for (int32_t i = m_first; i < rows.GetCount(); ++i) {
    progress.Step();
    Riga& row = *rows.GetAt(i);
    if (row.GetFieldInt(kOperationType) != jrn::kind::kMovement ||
        row.GetFieldInt(kAccountType) != jrn::kind::kAccount) {
      continue;
    }
    const CStringW account = row.GetField(kAccount);
    if (m_cashAccounts.count(account) != 0) continue;
    if (m_cashAccounts.count(row.GetField(kContraAccount)) == 0) continue;
    row.SetField(kCashFlowContraAccount, account);
    row.SetField(kCashFlowAmount, Negated(row.GetField(kAmount)));
  }
}

namespace {

// The rows of the source whose code the known set lacks, inserted into the
// target near the rows they follow in the source; their codes become known.
void MergeMissingRows(const RigaList& source, RigaList& target, JournalCodeSet& known) {
  int32_t position = -1;
  for (int32_t s = 0; s < source.GetCount(); ++s) {
    const Riga& row = *source.GetAt(s);
    const CStringW code = row.GetField(acc::account::kAccount);
    if (code.IsEmpty()) {
      position = s;
      continue;
    }
    int32_t found = -1;
    if (target.FindRowByField(acc::account::kAccount, code, found)) {
      position = found;
      continue;
    }
    if (known.count(code) != 0) continue;
    int32_t at = position < 0 ? s : position + 1;
    if (at > target.GetCount()) at = target.GetCount();
    target.InsertRow(at, row, true);
    position = at;
    known.insert(code);
  }
}

}  // namespace

void JournalBuilder::MergePreviousYearAccounts() {
  JournalCodeSet& known = m_journal->GetKnownAccounts();
  for (RigaList* list : {&m_journal->GetAccountList(), &m_journal->GetCategoryList()}) {
    for (const auto& row : *list) {
      const CStringW code = row->GetField(account::kAccount);
      if (code.HasText()) known.insert(code);
    }
  }
  bool missing = false;
  const RigaList& rows = Rows();
  for (int32_t r = m_first; r < rows.GetCount() && !missing; ++r) {
    const Riga* row = rows.GetAt(r);
    const CStringW code = row->GetField(kAccount);
    if (code.HasText() && known.count(code) == 0) missing = true;
    for (int i = 1; i <= kSegmentCount && !missing; ++i) {
      const CStringW part = row->GetField(kSegment1 + i - 1);
      if (part.IsEmpty()) continue;
      CStringW segment;
      for (int c = 0; c < i; ++c) segment.AppendChar(u':');
      segment.Append(part);
      if (known.count(segment) == 0) missing = true;
    }
  }
  if (!missing) return;
  if (const BDTabDati* accounts = m_conta->GetAccounts()) {
    MergeMissingRows(accounts->GetRows(), m_journal->GetAccountList(), known);
  }
  if (const BDTabDati* categories = m_conta->GetCategories()) {
    MergeMissingRows(categories->GetRows(), m_journal->GetCategoryList(), known);
  }
}

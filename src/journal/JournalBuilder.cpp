#include "journal/JournalBuilder.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "accounting/AccountingIds.h"
#include "accounting/ContBase.h"
#include "accounting/DatiBaseConta.h"
#include "accounting/KindFilePeriod.h"
#include "accounting/RowWorkers.h"
#include "accounting/TipoCampoConParti.h"
#include "accounting/TipoContiBase.h"
#include "accounting/TipoMovBase.h"
#include "accounting/cashbook/TipoMovCassa.h"
#include "document/BDTabDati.h"
#include "document/QulCartella.h"
#include "doubleentry/ContDoppia.h"
#include "doubleentry/DoubleEntryIds.h"
#include "doubleentry/TipoContiDoppia.h"
#include "doubleentry/TipoMovDoppia.h"
#include "foundation/DateUtil.h"
#include "foundation/Decimal.h"
#include "foundation/HugePages.h"
#include "foundation/Progress.h"
#include "foundation/Riga.h"
#include "journal/JournalIds.h"
#include "journal/JournalTransactions.h"
#include "shell/StringIds.h"

namespace {

using namespace jrn::field;
namespace trans = acc::trans;
namespace account = acc::account;

bool IsNegative(std::u16string_view amount) { return !amount.empty() && amount.front() == u'-'; }

// Whether two texts are the same, compared as memory in place (the memo's
// keys are short codes and dates, met for every row).
bool SameText(std::u16string_view a, std::u16string_view b) {
  return a.size() == b.size() && shared_row_units::SameUnits(a.data(), b.data(), static_cast<uint32_t>(a.size()));
}

// The decimal text of a number, written at the end of digits.
constexpr int kIntUnits = 12;
std::u16string_view IntText(int value, char16_t (&digits)[kIntUnits]) {
  int n = 0;
  unsigned rest = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
  do {
    digits[kIntUnits - 1 - n++] = static_cast<char16_t>(u'0' + rest % 10);
    rest /= 10;
  } while (rest != 0);
  if (value < 0) digits[kIntUnits - 1 - n++] = u'-';
  return {digits + kIntUnits - n, static_cast<size_t>(n)};
}

// The fields a posting writes itself (account, currency, amounts, the
// debit/credit split, segments) and those derived from them as the row is
// appended (origin, VAT code without sign, period keys, cash flow, account
// data): a row given whole keeps its other fields.
bool IsPostingField(int key) {
  return key == kAccount || key == kAccountCurrency || key == kAmount || key == kAmountCurrency ||
         (key >= kDebit && key <= kCredit) || key == kDebitCurrency || key == kCreditCurrency ||
         (key >= kSegment1 && key < kSegment1 + kSegmentCount);
}
bool IsDerivedField(int key) {
  return key == kFileOrigin || key == kVatCodeWithoutSign || (key >= kPeriodYear && key <= kPeriodMonth) ||
         key == kCashFlowContraAccount || key == kCashFlowAmount ||
         (key >= kAccountDescription && key <= kAccountGrPath) || key == kAmountSection;
}

// The date and the VAT code of a source row, and whether the journal's
// rows may share its values as they are: one walk of the values for most
// rows (those shareable), which the rows then share.
JournalBuilder::RowTexts RowDateAndVatCode(const Riga& row) {
  static constexpr int kKeyList[2] = {trans::kDate, trans::kVatCode};
  JournalBuilder::RowTexts texts;
  std::u16string_view views[2];
  if (!row.HasSharedValues()) {
    texts.shareable = SharedRowValues::IsShareable(row.values, kFirstJournalField, kLastJournalField, kKeyList, views)
                          ? 1
                          : 0;
    if (texts.shareable == 1) {
      texts.date = views[0];
      texts.vatCode = views[1];
      return texts;
    }
  }
  static const ContCampo::FieldKeys kKeys(kKeyList, 2);
  row.GetFieldViews(kKeys, views);
  texts.date = views[0];
  texts.vatCode = views[1];
  return texts;
}

// A Transactions row of a double-entry file read into the record, with
// its date and VAT code as RowDateAndVatCode gives them: the values of a
// row that the journal's rows may share are read in one walk for both.
JournalBuilder::RowTexts ReadDoubleEntryRow(ContDoppia& kind, int32_t index, const Riga& row, TipoMovDoppia& record) {
  constexpr int kRead = ContDoppia::kTransactionRowKeyCount;
  struct Keys {
    int list[kRead + 1] = {};
    int date = -1;
    ContCampo::FieldKeys plan;
    Keys() : plan(Fill(list, date), kRead + 1) {}
    // The reader's keys, then the VAT code; the date's place among them.
    static const int* Fill(int (&keys)[kRead + 1], int& date) {
      for (int i = 0; i < kRead; ++i) {
        keys[i] = ContDoppia::kTransactionRowKeys[i];
        if (keys[i] == trans::kDate) date = i;
      }
      keys[kRead] = trans::kVatCode;
      return keys;
    }
  };
  static const Keys kKeys;
  if (!row.HasSharedValues() && kKeys.date >= 0) {
    std::u16string_view views[kRead + 1];
    if (SharedRowValues::IsShareable(row.values, kFirstJournalField, kLastJournalField, kKeys.plan, views)) {
      kind.ReadTransactionRow(index, row, record, views);
      JournalBuilder::RowTexts texts;
      texts.date = views[kKeys.date];
      texts.vatCode = views[kRead];
      texts.shareable = 1;
      return texts;
    }
  }
  kind.ReadTransactionRow(index, row, record);
  return RowDateAndVatCode(row);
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

// One posting of a row: the views stay valid while it is written.
struct JournalBuilder::Posting {
  bool typeAndContra = true;  // the posting writes its type and contra
  int accountType = 0;
  std::u16string_view contra;  // empty: none
  std::u16string_view account;
  std::u16string_view currency;
  std::u16string_view amount;
  std::u16string_view amountCurrency;
  const CStringW* segmentSource = nullptr;
};

// Journal rows made on a reading thread, in memory of their own, that the
// journal takes in order by their bytes (JournalBase::AppendMadeRow): a
// row taken is no longer this list's, and only the rows not taken are
// destroyed here. A row's states field holds 0 for a new row's states, else
// the index plus one of its states among those kept here.
class JournalBuilder::MadeRows {
 public:
  MadeRows() = default;
  MadeRows(const MadeRows&) = delete;
  MadeRows& operator=(const MadeRows&) = delete;
  MadeRows(MadeRows&& other) noexcept { Swap(other); }
  MadeRows& operator=(MadeRows&& other) noexcept {
    Swap(other);
    return *this;
  }
  ~MadeRows() {
    Clear();
    if (m_owned) ::operator delete(m_rows);
  }
  // Room for that many rows that the list starts with, not its own (it
  // outlives the list): the blocks in flight share one region of memory.
  void UseRoom(JournalRow* room, size_t capacity) {
    if (m_capacity != 0) return;
    m_rows = room;
    m_capacity = capacity;
  }

  size_t Count() const { return m_count; }
  JournalRow& operator[](size_t index) { return m_rows[index]; }
  // A new row at the end (the rows not taken move by their bytes when the
  // list grows, as the journal takes them).
  JournalRow& Append() {
    if (m_count == m_capacity) Grow();
    return *new (m_rows + m_count++) JournalRow();
  }
  uint32_t KeepStates(const JournalRowStates& states) {
    if (m_states.empty() || !(m_states.back() == states)) m_states.push_back(states);
    return static_cast<uint32_t>(m_states.size());
  }
  const JournalRowStates& States(uint32_t kept) const { return m_states[kept - 1]; }
  // The rows before the index were taken by the journal.
  void TakenUpTo(size_t index) { m_taken = index; }
  // The rows not taken destroyed; the list is empty.
  void Clear() {
    for (size_t i = m_taken; i < m_count; ++i) m_rows[i].~JournalRow();
    m_count = 0;
    m_taken = 0;
    m_states.clear();
  }

 private:
  void Swap(MadeRows& other) noexcept {
    std::swap(m_rows, other.m_rows);
    std::swap(m_count, other.m_count);
    std::swap(m_taken, other.m_taken);
    std::swap(m_capacity, other.m_capacity);
    std::swap(m_owned, other.m_owned);
    m_states.swap(other.m_states);
  }
  void Grow() {
    const size_t capacity = m_capacity == 0 ? 32 : 2 * m_capacity;
    auto* rows = static_cast<JournalRow*>(::operator new(capacity * sizeof(JournalRow)));
    if (m_count > m_taken) {
      std::memcpy(static_cast<void*>(rows + m_taken), static_cast<const void*>(m_rows + m_taken),
                  (m_count - m_taken) * sizeof(JournalRow));
    }
    if (m_owned) ::operator delete(m_rows);
    m_rows = rows;
    m_capacity = capacity;
    m_owned = true;
  }

  JournalRow* m_rows = nullptr;
  size_t m_count = 0;
  size_t m_taken = 0;
  size_t m_capacity = 0;
  bool m_owned = false;  // m_rows is this list's memory, not a room given
  std::vector<JournalRowStates> m_states;
};

JournalBuilder::JournalBuilder(ContBase* conta, JournalTransactions* journal)
    : m_conta(conta), m_journal(journal) {}

void JournalBuilder::Run(const CStringW& originTag) {
  m_originTag = originTag;
  m_datesRead = false;
  m_param = m_journal->GetParam();
  m_first = m_journal->GetRowCount();
  if (originTag == u"C") {
    // The file's own lists first: its rows are written with their account data.
    RigaList& accounts = m_journal->GetAccountList();
    accounts.RemoveAll();
    if (const BDTabDati* table = m_conta->GetAccounts()) accounts.Assign(table->GetRows());
    RigaList& categories = m_journal->GetCategoryList();
    categories.RemoveAll();
    if (const BDTabDati* table = m_conta->GetCategories()) categories.Assign(table->GetRows());
    m_journal->PrepareAccountInfo();
  }
  CollectCashAccounts(m_conta->GetAccounts());
  // Segments name codes of their own; rows without them name accounts.
  std::atomic<bool> unknownCodes{m_param.addSegmenti};
  m_unknownCodes = &unknownCodes;
  // The rows this file likely gives: its openings and two postings per
  // transaction.
  int32_t expected = 0;
  if (m_param.addOpeningAmounts && m_conta->GetAccounts() != nullptr) {
    expected += m_conta->GetAccounts()->GetRowCount();
  }
  if (m_param.addTransactions && m_conta->GetTransactions() != nullptr) {
    expected += 2 * m_conta->GetTransactions()->GetRowCount();
  }
  // The rows' own records lie in large chunks, not one allocation each.
  BlockPool pool;
  m_hugePages = JournalWantsHugePages(expected);
  HugePageScope hugePages(m_hugePages);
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

  JournalFileInfo info;
  if (const QulCartella* file = m_conta->GetFile()) info.fileName = file->GetFileName();
  info.originTag = originTag;
  // The period's dates were found as the Transactions rows were read, when
  // all of them were.
  info.period = MakeKindFilePeriod(*m_conta, m_datesRead ? &m_readDates : nullptr);
  m_journal->GetCashAccounts().insert(m_cashAccounts.begin(), m_cashAccounts.end());
  m_journal->EditFiles()[originTag] = info;
  if (!(originTag == u"C")) MergePreviousYearAccounts();
  m_unknownCodes = nullptr;
}

bool JournalBuilder::IsAccountSelected(const CStringW& account) const {
  if (account.IsEmpty()) return false;
  return m_param.accounts.empty() || m_param.accounts.count(account) != 0;
}

void JournalBuilder::Put(std::u16string& units, int key, std::u16string_view value) {
  if (value.empty()) return;  // an empty field is no entry
  const auto count = static_cast<uint32_t>(value.size());
  const char16_t head[3] = {static_cast<char16_t>(key), static_cast<char16_t>(count & 0xFFFFu),
                            static_cast<char16_t>(count >> 16)};
  units.append(head, 3);
  units.append(value);
}

void JournalBuilder::PutInt(std::u16string& units, int key, int value) {
  char16_t digits[kIntUnits];
  Put(units, key, IntText(value, digits));
}

void JournalBuilder::PutOwnNumber(int key, int value) {
  char16_t digits[kIntUnits];
  PutOwn(key, IntText(value, digits));
}

void JournalBuilder::PutEntriesOf(const ContCampo& values, bool keepPostingFields, int shareable) {
  m_prefix.clear();
  // A source record without journal fields, with each key once, is shared
  // by the rows as it is: its entries are those a copy would take.
  if (shareable < 0) shareable = SharedRowValues::IsShareable(values, kFirstJournalField, kLastJournalField) ? 1 : 0;
  if (shareable == 1) {
    m_source = &values;
    return;
  }
  m_source = nullptr;
  // The value of each entry is read where the walk stands; a key met again
  // (a record with a repeated key) takes its first entry's value, as a
  // lookup of the key gives it.
  uint64_t seen = 0;  // bit key mod 64 of the keys met
  const char16_t* units = values.GetRawBuffer();
  for (int at = values.NextEntry(ContCampo::kNoEntry); at != ContCampo::kNoEntry; at = values.NextEntry(at)) {
    const int key = values.GetEntryKey(at);
    const uint64_t bit = uint64_t{1} << (static_cast<unsigned>(key) % 64);
    const bool again = (seen & bit) != 0;
    seen |= bit;
    if (key == kAccount || IsDerivedField(key) || (!keepPostingFields && IsPostingField(key))) continue;
    // A segment of the source row is a code the rows may name.
    if (key >= kSegment1 && key < kSegment1 + kSegmentCount) NoteUnknownCode();
    if (again || !ContCampo::IsValidFieldKey(key)) {
      Put(m_prefix, key, values.GetFieldView(key));
      continue;
    }
    // NextEntry has checked that the whole entry lies in the record.
    const auto position = static_cast<uint32_t>(at);
    const uint32_t length = static_cast<uint16_t>(units[position + 1]) |
                            (static_cast<uint32_t>(static_cast<uint16_t>(units[position + 2])) << 16);
    Put(m_prefix, key, std::u16string_view(units + position + 3, length));
  }
}

const ContCampo* JournalBuilder::CommonEntries(std::u16string_view units) {
  if (units.empty()) return nullptr;
  auto found = m_common.find(units);
  if (found != m_common.end()) return &found->second;
  // Rows whose entries are seldom alike (many cost centres) keep theirs
  // once the records kept are that many.
  if (m_common.size() >= kCommonEntriesKept) return nullptr;
  ContCampo record;
  if (!record.AssignUnits(units.data(), static_cast<uint32_t>(units.size()))) return nullptr;
  return &m_common.emplace(std::u16string(units), record).first->second;
}

void JournalBuilder::NoteUnknownCode() {
  // Read first: the rows of many threads meet it, and it is set once.
  if (m_unknownCodes != nullptr && !m_unknownCodes->load(std::memory_order_relaxed)) {
    m_unknownCodes->store(true, std::memory_order_relaxed);
  }
}

const JournalBuilder::InfoMemo& JournalBuilder::FindRowInfo(std::u16string_view account) {
  static const InfoMemo kNone;
  if (account.empty()) return kNone;
  // A small memo of the accounts met (a row's accounts are few of the
  // chart's, looked up again and again).
  // Two places for each account, so that two accounts of one place do not
  // keep pushing each other out.
  uint32_t hash = 2166136261u;
  for (const char16_t unit : account) hash = (hash ^ unit) * 16777619u;
  InfoMemo* places[2] = {&m_infoMemo[hash % kInfoMemoSlots], &m_infoMemo[(hash >> 16) % kInfoMemoSlots]};
  for (InfoMemo* place : places) {
    if (place->used && SameText(place->account, account)) return *place;
  }
  InfoMemo& memo = places[0]->used ? *places[1] : *places[0];
  memo.used = true;
  memo.account.assign(account);
  memo.info = m_journal->FindRowInfo(account);
  memo.reversed = memo.info != nullptr && JournalTransactions::ReversedBySection(*memo.info);
  // The account's entry and its data, in a block of its own.
  memo.rowData.Empty();
  memo.holdsAccount = false;
  if (memo.info != nullptr) {
    const ContCampo& data = memo.info->rowData;
    std::u16string units;
    Put(units, kAccount, account);
    if (data.HasText()) units.append(data.GetRawBuffer(), data.GetLength());
    memo.holdsAccount = memo.rowData.AssignUnits(units.data(), static_cast<uint32_t>(units.size()));
    // Without a block of its own, the journal's record of the data.
    if (!memo.holdsAccount) memo.rowData = data;
  }
  return memo;
}

void JournalBuilder::BeginRow(const Riga* states, int operationType, std::u16string_view date,
                              std::u16string_view vatCode) {
  m_states = states;
  m_rowStates = states != nullptr ? JournalRowStates::Of(*states) : JournalRowStates();
  m_rowStatesNew = m_rowStates == JournalRowStates();
  m_operationType = operationType;
  // The period keys of the date, worked out once for each date met.
  uint32_t hash = 2166136261u;
  for (const char16_t unit : date) hash = (hash ^ unit) * 16777619u;
  // Two places for each date, so that two dates of one place do not keep
  // pushing each other out.
  PeriodMemo* places[2] = {&m_periodMemo[hash % kPeriodMemoSlots], &m_periodMemo[(hash >> 16) % kPeriodMemoSlots]};
  PeriodMemo* found = nullptr;
  for (PeriodMemo* place : places) {
    if (place->used && SameText(place->date, date)) {
      found = place;
      break;
    }
  }
  const bool known = found != nullptr;
  if (!known) found = places[0]->used ? places[1] : places[0];
  PeriodMemo& memo = *found;
  if (!known) {
    memo.used = true;
    memo.date.assign(date);
    memo.units.clear();
    memo.tailKnown = false;
    CStringW checked;
    checked.AssignChars(date.data(), static_cast<uint32_t>(date.size()));
    const int month = checked.HasText() && IsValidDateText(checked) ? GetMonthOfDate(checked) : 0;
    if (month > 0) {
      PutInt(memo.units, kPeriodYear, GetYearOfDate(checked));
      PutInt(memo.units, kPeriodFourMonths, GetThirdOfYear(checked));
      PutInt(memo.units, kPeriodMonth, month);
    }
  }
  m_period = &memo;
  // The tail is laid out only when a row needs its units (TailUnits): most
  // rows find it alike to the last one of their date (TailIs).
  m_vatWithoutSign = JournalPositive(vatCode);
  m_tailMade = false;
  m_alikeKnown = false;
}

namespace {

bool SameUnits(const char16_t* a, const char16_t* b, size_t count) {
  return shared_row_units::SameUnits(a, b, static_cast<uint32_t>(count));
}

// Whether units begin with the entry Put would write (none for an empty
// value), which is then taken off their front.
bool TakeEntry(std::u16string_view& units, int key, std::u16string_view value) {
  if (value.empty()) return true;
  const auto count = static_cast<uint32_t>(value.size());
  if (units.size() < 3 + value.size() || units[0] != static_cast<char16_t>(key) ||
      units[1] != static_cast<char16_t>(count & 0xFFFFu) || units[2] != static_cast<char16_t>(count >> 16) ||
      !SameUnits(units.data() + 3, value.data(), value.size())) {
    return false;
  }
  units.remove_prefix(3 + value.size());
  return true;
}

bool TakeUnits(std::u16string_view& units, std::u16string_view front) {
  if (units.size() < front.size() || !SameUnits(units.data(), front.data(), front.size())) return false;
  units.remove_prefix(front.size());
  return true;
}

}  // namespace

bool JournalBuilder::TailIs(std::u16string_view units) const {
  return TakeUnits(units, m_prefix) && TakeUnits(units, m_period->units) &&
         TakeEntry(units, kVatCodeWithoutSign, m_vatWithoutSign) && TakeEntry(units, kFileOrigin, m_originTag.View()) &&
         units.empty();
}

const std::u16string& JournalBuilder::TailUnits() {
  if (!m_tailMade) {
    m_tail.assign(m_prefix);
    m_tail.append(m_period->units);
    Put(m_tail, kVatCodeWithoutSign, m_vatWithoutSign);
    Put(m_tail, kFileOrigin, m_originTag.View());
    m_tailMade = true;
  }
  return m_tail;
}

void JournalBuilder::AppendRow(Riga& row) {
  PutEntriesOf(row.values, true);
  BeginRow(&row, row.GetFieldInt(kOperationType), row.GetFieldView(trans::kDate),
           row.GetFieldView(trans::kVatCode));
  AppendWorkingRecord(row.GetFieldView(kAccount), row.GetFieldView(kAmount), row.GetFieldInt(kAccountType),
                      row.GetFieldView(kContraAccount), nullptr);
}

void JournalBuilder::PutPostingFields(const Posting& posting) {
  if (posting.typeAndContra) {
    PutOwn(kContraAccount, posting.contra);
    PutOwnInt(kAccountType, posting.accountType);
  }
  PutOwn(kAccountCurrency, posting.currency);
  PutOwn(kAmount, posting.amount);
  PutOwn(kAmountCurrency, posting.amountCurrency);
  if (IsNegative(posting.amount)) {
    PutOwn(kCredit, JournalPositive(posting.amount));
    PutOwn(kCreditCurrency, JournalNegated(posting.amountCurrency, m_negated));
  } else {
    PutOwn(kDebit, posting.amount);
    PutOwn(kDebitCurrency, posting.amountCurrency);
  }
  if (m_param.addSegmenti && posting.segmentSource != nullptr && posting.segmentSource->HasText()) {
    const TipoCampoConParti splitter = m_conta->MakeSegmentSplitter();
    const int32_t parts = splitter.CountParts(*posting.segmentSource);
    for (int32_t i = 1; i < parts && i <= kSegmentCount; ++i) {
      m_segmentPart = splitter.GetPart(*posting.segmentSource, i);
      PutOwn(kSegment1 + i - 1, m_segmentPart.View());
    }
  }
}

void JournalBuilder::AddPosting(const Posting& posting) {
  AppendWorkingRecord(posting.account, posting.amount, posting.accountType, posting.contra, &posting);
}

void JournalBuilder::AppendWorkingRecord(std::u16string_view account, std::u16string_view amount,
                                         int accountType, std::u16string_view contra, const Posting* posting) {
  if (!m_param.accounts.empty() && m_param.accounts.count(account) == 0) return;
  // The account and its data first: the selections read them most, and a
  // walk of the record stops at the field it looks for. The account with
  // its data (but the amount by section) and the source row's entries are
  // shared records, spliced in where a whole record holds them. The row's own
  // entries are written straight in the compact form the row keeps.
  SharedRowValues::OwnWriter& own = m_own;
  own.Clear();
  const ContCampo* parts[SharedRowValues::kMaxParts];
  uint32_t offsets[SharedRowValues::kMaxParts];
  int count = 0;
  uint32_t accountPart = 0;
  const InfoMemo& found = FindRowInfo(account);
  const JournalAccountInfo* info = found.info;
  if (!found.holdsAccount) PutOwn(kAccount, account);
  if (info == nullptr && !account.empty()) NoteUnknownCode();
  if (info != nullptr) {
    // The account's entry and its data: one record that the rows of the
    // account share (the journal holds millions of rows).
    if (found.rowData.HasText()) {
      parts[count] = &found.rowData;
      offsets[count++] = own.Position();
      accountPart = static_cast<uint32_t>(count);
    }
    // The amount by section as JournalTransactions::AmountBySection gives
    // it, the account's section read once into the memo.
    PutOwn(kAmountSection, found.reversed ? JournalNegated(amount, m_negated) : amount);
  }
  if (posting != nullptr) PutPostingFields(*posting);
  if (m_source != nullptr && m_source->HasText()) {
    parts[count] = m_source;
    offsets[count++] = own.Position();
  }
  // The types, cost centres, period, VAT code and origin that follow a
  // shared source are alike in the rows of many source rows: one record
  // shared by them all (the same for each posting of the row).
  const ContCampo* alike = nullptr;
  if (m_source != nullptr) {
    if (!m_alikeKnown) {
      // The rows of a date mostly have alike entries after the source: the
      // record of the entries met last with the date is compared first.
      PeriodMemo& period = *m_period;
      if (!period.tailKnown || !TailIs(period.tail)) {
        period.tail.assign(TailUnits());
        period.alike = CommonEntries(period.tail);
        period.tailKnown = true;
      }
      m_alike = period.alike;
      m_alikeKnown = true;
    }
    alike = m_alike;
  }
  if (alike != nullptr) {
    parts[count] = alike;
    offsets[count++] = own.Position();
  } else {
    own.PutUnits(TailUnits());
  }
  // A movement of an account whose contra is a cash account: the cash flow.
  if (!m_cashAccounts.empty() && m_operationType == jrn::kind::kMovement &&
      accountType == jrn::kind::kAccount && m_cashAccounts.count(account) == 0 &&
      m_cashAccounts.count(contra) != 0) {
    PutOwn(kCashFlowContraAccount, account);
    PutOwn(kCashFlowAmount, JournalNegated(amount, m_negated));
  }
  // The row keeps the states of its source; its own entries are an exact
  // copy in the pool's chunks (the journal holds millions of rows).
  if (m_sink != nullptr) {
    JournalRow& row = m_sink->Append();
    row.values.Assign(own, parts, offsets, count);
    row.accountPart = accountPart;
    row.states = m_rowStatesNew ? 0 : m_sink->KeepStates(m_rowStates);
    return;
  }
  JournalRow row;
  row.values.Assign(own, parts, offsets, count);
  row.accountPart = accountPart;
  m_journal->AppendRow(std::move(row), m_rowStates);
}

void JournalBuilder::AddPostingRow(const Riga& base, const CStringW& account, const CStringW& currency,
                                   const CStringW& amount, const CStringW& amountCurrency,
                                   const CStringW& segmentSource) {
  // The base's own type and contra (when it has them) are among its entries.
  PutEntriesOf(base.values, false);
  BeginRow(&base, base.GetFieldInt(kOperationType), base.GetFieldView(trans::kDate),
           base.GetFieldView(trans::kVatCode));
  Posting posting;
  posting.account = account.View();
  posting.currency = currency.View();
  posting.amount = amount.View();
  posting.amountCurrency = amountCurrency.View();
  posting.segmentSource = &segmentSource;
  posting.typeAndContra = false;
  AppendWorkingRecord(posting.account, posting.amount, base.GetFieldInt(kAccountType),
                      base.GetFieldView(kContraAccount), &posting);
}

// One side of a transaction row as the kind's reader gives it.
// The texts are the record's own, which stays as it is while the row is
// written, or a sign-toggled amount written into the side's buffers.
struct JournalBuilder::PostingSide {
  const CStringW* code = nullptr;
  const CStringW* currency = nullptr;
  std::u16string_view amount;
  std::u16string_view amountCurrency;
  const CStringW* segmentSource = nullptr;  // the code as written, with its segments
  std::u16string negated;          // a credit's amount with its sign toggled
  std::u16string negatedCurrency;  // the same of its amount in currency
  CStringW cashAmount;             // a cash-book side's amount
};

namespace {

using PostingSide = JournalBuilder::PostingSide;

// The posting amounts of a double-entry row's side as the record's
// GetDebitPostingAmounts and GetCreditPostingAmounts give them (none when
// the side does not post or the row is ignored; a credit's negated), as
// views of the record's texts or of the side's buffers: no text is copied.
void ReadPostingAmounts(const TipoMovDoppia& record, const TipoMovDoppia::Account& account, bool negate,
                        PostingSide& side) {
  side.amount = {};
  side.amountCurrency = {};
  if (!account.posts || record.ignored) return;
  side.amount = account.amount.View();
  side.amountCurrency = account.amountCurrency.View();
  if (negate) {
    side.amount = JournalNegated(side.amount, side.negated);
    side.amountCurrency = JournalNegated(side.amountCurrency, side.negatedCurrency);
  }
}

void ReadDoubleEntrySides(const TipoMovDoppia& record, PostingSide& first, PostingSide& second) {
  first.code = &record.debit.code;
  first.currency = &record.debit.currency;
  first.segmentSource = &record.debit.entered;
  ReadPostingAmounts(record, record.debit, false, first);
  second.code = &record.credit.code;
  second.currency = &record.credit.currency;
  second.segmentSource = &record.credit.entered;
  ReadPostingAmounts(record, record.credit, true, second);
}

// The two sides of a read row: debit and credit of a double-entry row,
// account and category of a cash-book row (no currency there). False for
// any other record.
bool ReadSides(const TipoMovBase& read, PostingSide& first, PostingSide& second) {
  static const CStringW kNone;
  if (const auto* record = dynamic_cast<const TipoMovDoppia*>(&read)) {
    ReadDoubleEntrySides(*record, first, second);
    return true;
  }
  if (const auto* record = dynamic_cast<const TipoMovCassa*>(&read)) {
    first.code = &record->accountCode;
    first.currency = &kNone;
    first.segmentSource = &record->accountText;
    first.amountCurrency = {};
    record->GetAccountAmount(first.cashAmount);
    first.amount = first.cashAmount.View();
    second.code = &record->categoryCode;
    second.currency = &kNone;
    second.segmentSource = &record->categoryCode;
    second.amountCurrency = {};
    record->GetCategoryAmount(second.cashAmount);
    second.amount = second.cashAmount.View();
    return true;
  }
  return false;
}

}  // namespace

void JournalBuilder::AddMovementRows(int lineType, int operationType, const RigaList& source) {
  if (!m_conta->IsDoubleEntry() && !m_conta->IsContCassa()) return;
  // The Transactions rows of a double-entry file: read on several threads.
  auto* doubleEntry = dynamic_cast<ContDoppia*>(m_conta);
  if (doubleEntry != nullptr && lineType == jrn::kind::kActual && operationType == jrn::kind::kMovement) {
    AddDoubleEntryMovementRows(*doubleEntry, source);
    return;
  }
  std::unique_ptr<TipoMovBase> record = m_conta->MakeTransactionRowRecord();
  if (record == nullptr) return;
  // Budget rows and cash-book rows keep the group account they carry.
  // Budget rows are read as budget rows: the lock date does not empty them.
  TipoMovBase::ReadingBudgetRows reading(lineType == jrn::kind::kBudget);
  ProgressLevel progress(source.GetCount(), 0);
  PostingSide sides[2];
  for (int32_t i = 0; i < source.GetCount(); ++i) {
    progress.Step();
    const Riga& row = *source.GetAt(i);
    m_conta->ReadTransactionRow(i, row, *record);
    if (!ReadSides(*record, sides[0], sides[1])) return;
    AddReadRow(lineType, operationType, row, RowDateAndVatCode(row), *record, sides,
               row.GetFieldView(dbl::trans::kProbableGroupAccount));
  }
}

void JournalBuilder::AddReadRow(int lineType, int operationType, const Riga& row, const RowTexts& texts,
                                const TipoMovBase& record, const PostingSide* sides,
                                std::u16string_view groupContra) {
  // The fields every posting of the row shares: all of the source row's.
  PutEntriesOf(row.values, true, texts.shareable);
  // The line and operation types' entries, written once for the builder.
  if (!m_typesKnown || m_typesLine != lineType || m_typesOperation != operationType) {
    m_types.clear();
    PutInt(m_types, kLineType, lineType);
    PutInt(m_types, kOperationType, operationType);
    m_typesLine = lineType;
    m_typesOperation = operationType;
    m_typesKnown = true;
  }
  m_prefix.append(m_types);
  for (int c = 0; c < 3; ++c) {
    if (record.cc[c].code.HasText()) Put(m_prefix, kCc1 + c, record.cc[c].code.View());
  }
  BeginRow(&row, operationType, texts.date, texts.vatCode);
  for (int s = 0; s < 2; ++s) {
    const PostingSide& side = sides[s];
    const CStringW& other = *sides[1 - s].code;
    if (!IsAccountSelected(*side.code)) continue;
    Posting posting;
    posting.accountType = jrn::kind::kAccount;
    posting.contra = other.HasText() ? other.View() : groupContra;
    posting.account = side.code->View();
    posting.currency = side.currency->View();
    posting.amount = side.amount;
    posting.amountCurrency = side.amountCurrency;
    posting.segmentSource = side.segmentSource;
    AddPosting(posting);
  }
  AddVatAndCostCenterPostings(record, groupContra, *sides[0].code, *sides[1].code);
}

// What the probable-group walk reads of a row, kept from its one read.
namespace {

struct GroupStep {
  std::u16string_view date;  // the source row's own text
  // Only a one-sided row's: the index among the block's one-sided rows of
  // its imbalance and the account entered (-1: none, the texts empty).
  int32_t oneSided = -1;
  bool debit = false;
  bool credit = false;
  bool vatAccount = false;
};

// Transactions rows read at a time by one thread.
constexpr int32_t kRowsPerReadBlock = 16;

// Whether the postings of a read row name the account of its probable
// group: a side without an account, or a VAT posting.
bool NamesGroupAccount(const TipoMovDoppia& record) {
  return record.debit.code.IsEmpty() || record.credit.code.IsEmpty() || record.vatAccountCode.HasText();
}

}  // namespace

// The rows of one block of Transactions rows as a thread wrote them, the
// walk steps of its rows, and its rows written only as they are taken in
// (their row index and the place of their postings among the block's rows).
struct JournalBuilder::ReadBlock {
  MadeRows rows;
  GroupStep steps[kRowsPerReadBlock];
  int32_t stepCount = 0;
  std::vector<std::pair<CStringW, CStringW>> oneSided;  // imbalance, account
  std::vector<std::pair<int32_t, size_t>> later;
  TransactionDates dates;  // of the block's rows, for the file's period
};

void JournalBuilder::AddDoubleEntryMovementRows(ContDoppia& kind, const RigaList& source) {
  const int lineType = jrn::kind::kActual;
  const int operationType = jrn::kind::kMovement;
  const int32_t count = source.GetCount();
  std::unique_ptr<TipoMovBase> record = kind.MakeTransactionRowRecord();
  if (record == nullptr || dynamic_cast<TipoMovDoppia*>(record.get()) == nullptr) return;
  auto& doubleEntryRecord = static_cast<TipoMovDoppia&>(*record);
  TipoMovBase::ReadingBudgetRows reading(false);
  ContDoppia::ParallelRowReading parallel(kind);
  const int32_t blocks = (count + kRowsPerReadBlock - 1) / kRowsPerReadBlock;
  const size_t slots = RowWorkers::SlotsFor(blocks);
  // The blocks in flight and the room their rows start in (two postings a
  // row) lie in one region, of huge pages for a large file: thousands of
  // blocks with memory of their own would each fault pages in.
  const size_t roomRows = 2 * kRowsPerReadBlock;
  const size_t blockBytes = (slots * sizeof(ReadBlock) + alignof(JournalRow) - 1) / alignof(JournalRow) *
                            alignof(JournalRow);
  struct Blocks {
    size_t bytes = 0;
    void* memory = nullptr;
    bool mapped = false;
    ReadBlock* blocks = nullptr;
    size_t count = 0;  // blocks made
    ReadBlock& operator[](size_t slot) { return blocks[slot]; }
    ~Blocks() {
      for (size_t i = 0; i < count; ++i) blocks[i].~ReadBlock();
      if (mapped) {
        HugePageScope::UnmapRegion(memory, bytes);
      } else {
        ::operator delete(memory);
      }
    }
  } read;
  read.bytes = blockBytes + slots * roomRows * sizeof(JournalRow);
  read.memory = HugePageScope::MapRegion(read.bytes);
  read.mapped = read.memory != nullptr;
  // Without a region, the heap's memory (which fails as any allocation).
  if (!read.mapped) read.memory = ::operator new(read.bytes);
  read.blocks = static_cast<ReadBlock*>(read.memory);
  auto* room = reinterpret_cast<JournalRow*>(static_cast<unsigned char*>(read.memory) + blockBytes);
  for (size_t s = 0; s < slots; ++s) {
    new (read.blocks + s) ReadBlock();
    read.count = s + 1;
    read.blocks[s].rows.UseRoom(room + s * roomRows, roomRows);
  }
  const bool hugePages = m_hugePages;

  // Each reading thread's builder (a copy of this one, writing into the
  // blocks) and its record, made on the thread's first block.
  struct Reader {
    JournalBuilder builder;
    std::unique_ptr<TipoMovBase> record;
  };
  const JournalBuilder model(*this);
  PerThreadObjects<Reader> readers([&] {
    auto reader = std::make_unique<Reader>(Reader{model, kind.MakeTransactionRowRecord()});
    // The thread's own copies of the accounts' data and of the records of
    // alike entries, not the model's (a copy's memos start empty).
    reader->builder.m_common.clear();
    return reader;
  });

  const auto readBlock = [&](int32_t b) {
    Reader& reader = readers.Get();
    JournalBuilder& builder = reader.builder;
    auto& rowRecord = static_cast<TipoMovDoppia&>(*reader.record);
    HugePageScope pages(hugePages);
    TipoMovBase::ReadingBudgetRows actual(false);
    ReadBlock& block = read[static_cast<size_t>(b) % slots];
    block.rows.Clear();
    block.stepCount = 0;
    block.oneSided.clear();
    block.later.clear();
    block.dates = TransactionDates();
    builder.m_sink = &block.rows;
    PostingSide sides[2];
    const int32_t last = std::min(count, (b + 1) * kRowsPerReadBlock);
    for (int32_t i = b * kRowsPerReadBlock; i < last; ++i) {
      const Riga& row = *source.GetAt(i);
      // The date where it lies in the row (the reader's record keeps a
      // copy it overwrites with the next row's).
      const RowTexts texts = ReadDoubleEntryRow(kind, i, row, rowRecord);
      if (!row.IsEmpty()) block.dates.Add(texts.date);
      GroupStep& step = block.steps[block.stepCount++];
      step = GroupStep();
      step.date = texts.date;
      step.debit = rowRecord.debit.entered.HasText();
      step.credit = rowRecord.credit.entered.HasText();
      step.vatAccount = rowRecord.vatAccount.HasText();
      // A balanced row's step reads its date alone.
      if (!step.debit || !step.credit) {
        step.oneSided = static_cast<int32_t>(block.oneSided.size());
        block.oneSided.emplace_back(rowRecord.imbalance,
                                    step.debit ? rowRecord.debit.entered : rowRecord.credit.entered);
      }
      if (NamesGroupAccount(rowRecord)) {
        block.later.emplace_back(i, block.rows.Count());
        continue;
      }
      ReadDoubleEntrySides(rowRecord, sides[0], sides[1]);
      builder.AddReadRow(lineType, operationType, row, texts, rowRecord, sides, {});
    }
    builder.m_sink = nullptr;
  };

  ContDoppia::ProbableGroupWalk groups(kind.GetFileAmountFormat());
  ProgressLevel progress(count, 0);
  PostingSide sides[2];
  JournalTransactions& journal = *m_journal;
  const auto takeRows = [&journal](ReadBlock& block, size_t& from, size_t to) {
    for (; from < to; ++from) {
      JournalRow& row = block.rows[from];
      journal.AppendMadeRow(row, row.states == 0 ? 0 : journal.StatesIndex(block.rows.States(row.states)));
      block.rows.TakenUpTo(from + 1);
    }
  };
  CStringW stepDate;
  const CStringW noText;
  const auto takeBlocks = [&](int32_t first, int32_t last) {
    for (int32_t b = first; b < last; ++b) {
      ReadBlock& block = read[static_cast<size_t>(b) % slots];
      m_readDates.Join(block.dates);
      size_t taken = 0;
      size_t later = 0;
      const int32_t begin = b * kRowsPerReadBlock;
      for (int32_t i = begin; i < begin + block.stepCount; ++i) {
        progress.Step();
        const GroupStep& step = block.steps[static_cast<size_t>(i - begin)];
        // A balanced row with no group open ends none: its date is not read.
        if (!step.debit || !step.credit || groups.GroupOpen()) {
          stepDate.AssignChars(step.date.data(), static_cast<uint32_t>(step.date.size()));
        }
        const bool oneSided = step.oneSided >= 0;
        const auto* texts = oneSided ? &block.oneSided[static_cast<size_t>(step.oneSided)] : nullptr;
        groups.Step(i, step.debit, step.credit, step.vatAccount, stepDate, oneSided ? texts->first : noText,
                    oneSided ? texts->second : noText);
        if (later == block.later.size() || block.later[later].first != i) continue;
        takeRows(block, taken, block.later[later].second);
        ++later;
        const Riga& row = *source.GetAt(i);
        const RowTexts rowTexts = ReadDoubleEntryRow(kind, i, row, doubleEntryRecord);
        ReadDoubleEntrySides(doubleEntryRecord, sides[0], sides[1]);
        AddReadRow(lineType, operationType, row, rowTexts, doubleEntryRecord, sides, groups.GroupAccount().View());
      }
      takeRows(block, taken, block.rows.Count());
      block.rows.Clear();
    }
    return true;
  };
  RowWorkers workers(RowWorkers::ThreadsFor(0, blocks));
  m_readDates = TransactionDates();
  m_datesRead = workers.Stream(blocks, readBlock, takeBlocks, true);
}

void JournalBuilder::AddVatAndCostCenterPostings(const TipoMovBase& record, std::u16string_view groupContra,
                                                 const CStringW& debitAccount,
                                                 const CStringW& creditAccount) {
  // Most rows have neither (no VAT account, cost centres on their rows).
  if (record.vatAccountCode.IsEmpty() && !m_param.addSeparateLineForCostCenters) return;
  CStringW amount;
  CStringW amountCurrency;
  if (IsAccountSelected(record.vatAccountCode)) {
    record.GetVatAccountAmounts(amount, amountCurrency);
    std::u16string_view contra = groupContra;
    if (IsNegative(amount.View()) && debitAccount.HasText()) {
      contra = debitAccount.View();
    } else if (amount.HasText() && !IsNegative(amount.View()) && !amount.ToDecimal().IsZero() &&
               creditAccount.HasText()) {
      contra = creditAccount.View();
    }
    Posting posting;
    posting.accountType = jrn::kind::kAccount;
    posting.contra = contra;
    posting.account = record.vatAccountCode.View();
    posting.currency = record.vatAccountCurrency.View();
    posting.amount = amount.View();
    posting.amountCurrency = amountCurrency.View();
    posting.segmentSource = &record.vatAccount;
    AddPosting(posting);
  }
  if (!m_param.addSeparateLineForCostCenters) return;
  for (int i = 0; i < 3; ++i) {
    const TipoMovBase::CostCenter& center = record.cc[i];
    if (!IsAccountSelected(center.code)) continue;
    if (i == 0) record.GetCc1Amounts(amount, amountCurrency);
    if (i == 1) record.GetCc2Amounts(amount, amountCurrency);
    if (i == 2) record.GetCc3Amounts(amount, amountCurrency);
    Posting posting;  // no contra on a cost-centre row
    posting.accountType = i == 0 ? jrn::kind::kCostCenter1 : jrn::kind::kCostCenter23;
    posting.account = center.code.View();
    posting.currency = center.currency.View();
    posting.amount = amount.View();
    posting.amountCurrency = amountCurrency.View();
    AddPosting(posting);
  }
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
    row.SetField(trans::kDescription, GetResStringLang(StringIds::kJournalOpeningAmount, m_conta->GetLanguage()));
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
    row.SetField(trans::kDescription, GetResStringLang(StringIds::kJournalBudgetAmount, m_conta->GetLanguage()));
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
  // Each row names an account the journal holds data for, and those are
  // among its lists' codes: no code is missing.
  if (m_unknownCodes != nullptr && !m_unknownCodes->load() && m_journal->RowInfoAccountsAmong(known)) return;
  // The file's rows are looked at on several threads (the known codes are
  // only read); the first code missing ends the look.
  std::atomic<bool> missing{false};
  const JournalTransactions& journal = *m_journal;
  int keys[1 + kSegmentCount] = {kAccount};
  for (int i = 0; i < kSegmentCount; ++i) keys[1 + i] = kSegment1 + i;
  const SharedRowValues::FieldKeys fields(keys, 1 + kSegmentCount);
  // The known codes hashed once (views of the set's texts, which stay as
  // they are during the look).
  std::unordered_set<std::u16string_view> codes;
  codes.reserve(known.size());
  for (const CStringW& code : known) codes.insert(code.View());
  const auto look = [&](int32_t r) {
    if (missing.load(std::memory_order_relaxed)) return;
    std::u16string_view views[1 + kSegmentCount];
    journal.GetRow(m_first + r).values.GetFieldViews(fields, views);
    bool unknown = !views[0].empty() && codes.count(views[0]) == 0;
    std::u16string segment;
    for (int i = 1; i <= kSegmentCount && !unknown; ++i) {
      if (views[i].empty()) continue;
      segment.assign(static_cast<size_t>(i), u':');
      segment.append(views[i]);
      unknown = codes.count(std::u16string_view(segment)) == 0;
    }
    if (unknown) missing.store(true, std::memory_order_relaxed);
  };
  const int32_t count = journal.GetRowCount() - m_first;
  RowWorkers workers(RowWorkers::ThreadsFor(0, count));
  workers.Run(count, look);
  if (!missing.load()) return;
  if (const BDTabDati* accounts = m_conta->GetAccounts()) {
    MergeMissingRows(accounts->GetRows(), m_journal->GetAccountList(), known);
  }
  if (const BDTabDati* categories = m_conta->GetCategories()) {
    MergeMissingRows(categories->GetRows(), m_journal->GetCategoryList(), known);
  }
}

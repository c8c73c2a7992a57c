/*
 * Turns the postings JournalBuilder writes for an accounting file and its previous years into
 * finished journal rows. Account data is gathered from the account list into one map, given its
 * sections and then written to the rows; a second map remembers what the rows carry, so a later
 * pass can tell which accounts changed. The invoice steps come last, because they recognise a
 * customer by the group path the account pass puts in the row. They gather results per invoice and
 * account, then write them back to the rows or report them as messages.
 */
#include "journal/JournalTransactions.h"

#include <chrono>
#include <string>
#include <string_view>
#include <utility>

#include "accounting/AccountingIds.h"
#include "accounting/ContBase.h"
#include "accounting/DatiBaseConta.h"
#include "document/BDTabDati.h"
#include "document/ListaCartelle.h"
#include "document/QulCartella.h"
#include "doubleentry/DoubleEntryIds.h"
#include "foundation/DateUtil.h"
#include "foundation/Decimal.h"
#include "foundation/Riga.h"
#include "journal/JournalBuilder.h"
#include "journal/JournalIds.h"
#include "shell/AppGlobals.h"
#include "shell/MsgMgr.h"
#include "shell/StringIds.h"

namespace {

using namespace jrn::field;
namespace trans = acc::trans;
namespace account = acc::account;

constexpr char16_t kNotDefined[] = u"ND";

// Counting in calendar days keeps differences right over month ends and leap years: 28 February to
// 1 March 2024 is 2 days. The date must be a real one, so DaysBetween tests the months first.
std::chrono::sys_days DayOf(const CStringW& date) {
  using namespace std::chrono;
  return sys_days(year(GetYearOfDate(date)) / month(static_cast<unsigned>(GetMonthOfDate(date))) /
                  day(static_cast<unsigned>(GetDayOfDate(date))));
}

// Days from the first date to the second (negative when the second is
// earlier); 0 when either is not a date.
int DaysBetween(const CStringW& from, const CStringW& to) {
  if (GetMonthOfDate(from) == 0 || GetMonthOfDate(to) == 0) return 0;
  return static_cast<int>((DayOf(to) - DayOf(from)).count());
}

bool BeginsWith(const CStringW& text, const char16_t* prefix) {
  return text.StartsWith(CStringW(prefix));
}

// A journal row's fields read as a table row's.
class RowFields {
 public:
  explicit RowFields(const JournalRow& row) : m_values(row.values) {}
  std::u16string_view GetFieldView(int key) const { return m_values.GetFieldView(key); }
  CStringW GetField(int key) const {
    const std::u16string_view view = m_values.GetFieldView(key);
    CStringW text;
    if (!view.empty()) text.AssignChars(view.data(), static_cast<uint32_t>(view.size()));
    return text;
  }
  int32_t GetFieldInt(int key) const { return CStringWBase::ToInt(m_values.GetFieldView(key)); }

 private:
  // A reference, not a copy: the loops below read what they need through it before they edit the
  // row.
  const SharedRowValues& m_values;
};

// The own field of the journal's row set as ContCampo::SetField sets it.
void SetRowField(JournalBase& journal, int32_t index, int key, std::u16string_view value) {
  journal.EditRow(index).values.SetOwnField(key, value);
}

}  // namespace

JournalTransactions::JournalTransactions(ContBase* conta) : JournalBase(conta) {}

CStringW JournalTransactions::Today() const { return m_today.HasText() ? m_today : GetTodayText(); }

void JournalTransactions::Build() {
  if (m_conta == nullptr) return;
  RemoveAllRows();
  m_files.clear();
  m_accounts.RemoveAll();
  m_categories.RemoveAll();
  m_knownAccounts.clear();
  m_accountInfo.clear();
  // These two are cleared together: the index holds views of the map's keys and pointers to its
  // values.
  m_rowsInfo.clear();
  m_rowsInfoIndex.clear();
  m_cashAccounts.clear();
  JournalBuilder(m_conta, this).Run(CStringW(u"C"));
  if (m_param.includiAnnoPrecedente && m_conta->GetBaseData().NomeFileAnnoPrecedente.HasText()) {
    AddPreviousYear(m_conta, 1);
  }
  // The order matters from here: the map is rebuilt without sections, AssignSections fills them
  // in, CompleteRows brings the rows up to date, and the invoice steps then read the group path
  // from the rows.
  BuildAccountInfo();
  if (m_conta->IsDoubleEntry()) AssignSections();
  CompleteRows();
  if (m_param.includiClienti && m_param.csGruppoClienti.HasText()) {
    ComputeInvoiceStatus();
    if (m_param.controllaDuplicati) CheckDuplicates();
  }
}

bool JournalTransactions::AddPreviousYear(ContBase* conta, int depth) {
  // The depth test ends the recursion: with maxDepth 2 the files tagged P1 and P2 are read, and
  // the call with depth 3 returns false.
  if (conta == nullptr || depth > m_param.maxDepth) return false;
  bool openedHere = false;
  QulCartella* file = conta->OpenPreviousYearFile(conta->GetBaseData(), openedHere);
  if (file == nullptr) return false;
  auto* previous = dynamic_cast<ContBase*>(file->GetAction());
  if (previous != nullptr) {
    CStringW tag(u"P");
    CStringW number;
    number.SetInt(depth, true);
    tag.Append(number);
    JournalBuilder(previous, this).Run(tag);
    if (m_param.includiAnnoPrecedente && previous->GetBaseData().NomeFileAnnoPrecedente.HasText()) {
      // Called before this file is closed, since it works on this file's accounting object. Its
      // result is not used: a failure further back does not make this year fail.
      AddPreviousYear(previous, depth + 1);
    }
  }
  // A file this build opened goes again; one the user had open stays.
  if (openedHere) GetListaCartelle()->CloseDocument(file, false);
  return previous != nullptr;
}

void JournalTransactions::BuildAccountInfo() { ComputeAccountInfo(true); }

void JournalTransactions::PrepareAccountInfo() {
  // Loops stay unreported here, because BuildAccountInfo goes over the list again at the end of
  // Build and reports them then.
  ComputeAccountInfo(false);
  if (m_conta != nullptr && m_conta->IsDoubleEntry()) AssignSections();
  CompleteRows();
}

// The pointer leads into m_rowsInfo, so it must not be kept past the next Build or CompleteRows,
// which renew that map.
const JournalAccountInfo* JournalTransactions::FindRowInfo(std::u16string_view account) const {
  if (account.empty()) return nullptr;
  auto found = m_rowsInfoIndex.find(account);
  return found != m_rowsInfoIndex.end() ? found->second : nullptr;
}

bool JournalTransactions::RowInfoAccountsAmong(const JournalCodeSet& codes) const {
  for (const auto& entry : m_rowsInfo) {
    if (codes.count(entry.first) == 0) return false;
  }
  return true;
}

// Rebuilds the map with one entry per account code; the first row with a code wins. Sections start
// empty, so in double entry AssignSections has to run again after each call.
void JournalTransactions::ComputeAccountInfo(bool report) {
  m_accountInfo.clear();
  // The first row of each group: its description and the group it belongs to.
  JournalCodeMap<const Riga*> groups;
  for (const auto& row : m_accounts) {
    const CStringW group = row->GetField(account::kGroup);
    if (group.HasText()) groups.emplace(group, row.get());
  }
  JournalCodeSet reported;
  for (const auto& row : m_accounts) {
    const CStringW code = row->GetField(account::kAccount);
    if (code.IsEmpty() || m_accountInfo.count(code) != 0) continue;
    JournalAccountInfo info;
    info.account = code;
    info.description = row->GetField(account::kDescription);
    info.gr = row->GetField(account::kGr);
    info.bClass = row->GetField(dbl::account::kBClass);
    info.balance = row->GetField(account::kBalance);
    auto found = groups.find(info.gr);
    if (found != groups.end()) info.grDescription = found->second->GetField(account::kDescription);
    // The path upwards; a group already on it closes a loop of the chart,
    // which is reported and ends the path there.
    CStringW path = info.gr;
    JournalCodeSet onPath;
    onPath.insert(info.gr);
    CStringW current = info.gr;
    // Climbs one group at a time and puts each in front: for an account in CLA, where CLA belongs
    // to CL and CL to 10, the path grows from "CLA" to "CL/CLA" to "10/CL/CLA". It ends at a group
    // that has no row or no group above it.
    while (current.HasText()) {
      auto link = groups.find(current);
      if (link == groups.end()) break;
      const CStringW next = link->second->GetField(account::kGr);
      if (next.IsEmpty()) break;
      // If A belongs to B and B to A, an account in A gets the path "B/A", as the next step leads
      // back to A. Without this test the climb would not end.
      if (onPath.count(next) != 0) {
        if (report && reported.insert(next).second) {
          BDTabDati* table = m_conta != nullptr ? m_conta->GetAccounts() : nullptr;
          GetMsgMgr()->AddMsgIdItem(table, next, StringIds::kMsgGroupLoop);
        }
        break;
      }
      onPath.insert(next);
      CStringW longer(next);
      longer.AppendChar(u'/');
      longer.Append(path);
      path = longer;
      current = next;
    }
    info.grPath = path;
    m_accountInfo.emplace(code, info);
  }
}

// A section holds for the rows below it until another is named, so the order of the account list
// decides. An account listed twice keeps the first section it was given.
void JournalTransactions::AssignSections() {
  CStringW current;
  for (const auto& row : m_accounts) {
    const CStringW section = row->GetField(acc::syscol::kSection);
    if (section.HasText()) current = section;
    auto found = m_accountInfo.find(row->GetField(account::kAccount));
    if (found != m_accountInfo.end() && found->second.section.IsEmpty()) found->second.section = current;
  }
}

namespace {

// The balance is not compared, because AccountRowData does not put it in the rows.
bool SameAccountData(const JournalAccountInfo& a, const JournalAccountInfo& b) {
  return a.description == b.description && a.section == b.section && a.gr == b.gr &&
         a.grDescription == b.grDescription && a.grPath == b.grPath && a.bClass == b.bClass;
}

// The row's whole record but the account's data and its amount by section,
// as own entries of the row: the account's entry stays where it is. False,
// with the row as it was, when the record cannot be had.
bool DropAccountData(SharedRowValues& values) {
  std::u16string whole(values.RecordLength(), u'\0');
  values.WriteRecord(whole.data());
  ContCampo record;
  if (!record.AssignUnits(whole.data(), static_cast<uint32_t>(whole.size()))) return false;
  std::u16string units;
  for (int at = record.NextEntry(ContCampo::kNoEntry); at != ContCampo::kNoEntry; at = record.NextEntry(at)) {
    const int key = record.GetEntryKey(at);
    // The range 2015 to 2020 covers the description, class, section and group data; the account
    // (2013) and its currency (2014) lie below it and are kept.
    if ((key >= kAccountDescription && key <= kAccountGrPath) || key == kAmountSection) continue;
    const std::u16string_view value = record.GetFieldView(key);
    const auto count = static_cast<uint32_t>(value.size());
    // An entry starts with its key and its value's length, split into low and high 16 bits: 5
    // units give 5 and 0, 70000 units give 4464 and 1.
    const char16_t head[3] = {static_cast<char16_t>(key), static_cast<char16_t>(count & 0xFFFFu),
                              static_cast<char16_t>(count >> 16)};
    units.append(head, 3);
    units.append(value);
  }
  SharedRowValues kept;
  kept.Assign(units, nullptr, nullptr, 0);
  values = std::move(kept);
  return true;
}

}  // namespace

void JournalTransactions::CompleteRows() {
  // The accounts whose data differ from what their rows carry.
  JournalCodeSet changed;
  for (const auto& [code, info] : m_accountInfo) {
    auto carried = m_rowsInfo.find(code);
    if (carried == m_rowsInfo.end() || !SameAccountData(carried->second, info)) changed.insert(code);
  }
  // Accounts that have left the list count as changed too, so that their rows lose the old data.
  for (const auto& [code, info] : m_rowsInfo) {
    if (m_accountInfo.count(code) == 0) changed.insert(code);
  }
  m_rowsInfo = m_accountInfo;
  // Rebuilt after the copy, because its views and pointers must refer to the present entries of
  // m_rowsInfo. A std::map does not move its entries, so the addresses taken below stay valid
  // while those entries exist.
  m_rowsInfoIndex.clear();
  m_rowsInfoIndex.reserve(m_rowsInfo.size());
  for (auto& [code, info] : m_rowsInfo) {
    info.rowData = AccountRowData(info);
    m_rowsInfoIndex.emplace(code.View(), &info);
  }
  if (changed.empty()) return;

  // Each such row gets the account's data anew after its other entries
  // (where setting them on a whole record puts them); its own entries are
  // copied exactly into the pool's chunks.
  BlockPool pool;
  std::u16string buffer;
  std::u16string amount;
  for (int32_t i = 0; i < GetRowCount(); ++i) {
    const JournalRow& read = GetRow(i);
    const std::u16string_view account = read.values.GetFieldView(kAccount);
    if (account.empty() || changed.count(account) == 0) continue;
    JournalRow& row = EditRow(i);
    // A shared record that holds the account's entry too goes with the
    // row's other entries into its own: the account stays first.
    if (row.accountPart != 0 && !(row.values.PartsHold(kAccount) && DropAccountData(row.values))) {
      row.values.DropPart(static_cast<int>(row.accountPart) - 1);
    }
    row.accountPart = 0;
    // Emptied before the lookup, so that a row whose account is no longer known does not keep an
    // amount signed for its old section.
    row.values.SetOwnField(kAmountSection, {});
    const JournalAccountInfo* info = FindRowInfo(row.values.GetFieldView(kAccount));
    if (info == nullptr) continue;
    if (info->rowData.HasText()) {
      row.values.AppendPart(info->rowData);
      row.accountPart = static_cast<uint32_t>(row.values.PartCount());
    }
    // Copied out, because the next line changes the record this view points into.
    amount.assign(row.values.GetFieldView(kAmount));
    row.values.SetOwnField(kAmountSection, AmountBySection(*info, amount, buffer));
  }
}

ContCampo JournalTransactions::AccountRowData(const JournalAccountInfo& info) {
  using namespace jrn::field;
  ContCampo data;
  for (const auto& [key, value] : {std::pair<int, const CStringW*>{kAccountDescription, &info.description},
                                   {kAccountSection, &info.section},
                                   {kAccountGrOriginal, &info.gr},
                                   {kAccountGrDescription, &info.grDescription},
                                   {kAccountGrPath, &info.grPath},
                                   {kAccountClass, &info.bClass}}) {
    if (value->HasText()) data.SetField(key, *value);
  }
  return data;
}

bool JournalTransactions::ReversedBySection(const JournalAccountInfo& info) {
  return info.section == u"2" || info.section == u"4";
}

std::u16string_view JournalTransactions::AmountBySection(const JournalAccountInfo& info, std::u16string_view amount,
                                                         std::u16string& buffer) {
  // In section 4 "150.00" becomes "-150.00" and the reverse; in section 1 the amount comes back as
  // it is. The result is a view of the amount or of the buffer, so both must outlive its use.
  return ReversedBySection(info) ? JournalNegated(amount, buffer) : amount;
}

bool JournalTransactions::IsCustomerInvoiceRow(const Riga& row) const { return IsCustomerInvoice(row); }

// A template, so that one test serves table rows and journal rows read through RowFields. It needs
// the group path in the row: without it an account is not taken for a customer.
template <class Row>
bool JournalTransactions::IsCustomerInvoice(const Row& row) const {
  if (row.GetFieldView(trans::kDocPayed).empty() || row.GetFieldView(kAccount).empty()) return false;
  if (m_param.csGruppoClienti.IsEmpty()) return false;
  // The account is in the customers group or in one of its subgroups: the
  // group is one of the codes of its path ("1/10/CL/CLA"), not a part of a
  // code ("XCL").
  const std::u16string_view path = row.GetFieldView(kAccountGrPath);
  const std::u16string_view group = m_param.csGruppoClienti.View();
  bool inGroup = false;
  // For the path "1/10/CL/CLA" and the group CL this compares "1", "10" and "CL", then stops. An
  // empty path gives one empty piece, which cannot match because an empty group was turned away
  // above.
  for (size_t start = 0; start <= path.size() && !inGroup;) {
    size_t end = path.find(u'/', start);
    if (end == std::u16string_view::npos) end = path.size();
    inGroup = path.substr(start, end - start) == group;
    start = end + 1;
  }
  if (!inGroup) return false;
  return row.GetFieldInt(kOperationType) == jrn::kind::kMovement &&
         row.GetFieldInt(kLineType) == jrn::kind::kActual;
}

// The first pass finds the highest level per account and invoice. The second writes it to the rows
// that name both, even those that are not customer invoice rows themselves, and writes an empty
// level where nothing matches.
void JournalTransactions::ComputeLastReminder() {
  JournalCodeMap<CStringW> levels;
  for (int32_t r = 0; r < GetRowCount(); ++r) {
    const RowFields row(GetRow(r));
    if (!IsCustomerInvoice(row)) continue;
    const CStringW docType = row.GetField(trans::kDocType);
    CStringW level;
    // The last character of a four-character type beginning with 19 is the level: "19-2" gives 2.
    // Other types leave it empty.
    if (docType.GetLength() == 4 && BeginsWith(docType, u"19")) level = docType.Mid(3, 1);
    const CStringW key = JournalPairKey(row.GetField(kAccount), row.GetField(trans::kDocPayed));
    auto found = levels.find(key);
    if (found == levels.end()) {
      levels.emplace(key, level);
    } else if (found->second.ToInt() < level.ToInt()) {
      found->second = level;
    }
  }
  for (int32_t r = 0; r < GetRowCount(); ++r) {
    const RowFields row(GetRow(r));
    const CStringW invoice = row.GetField(trans::kDocPayed);
    const CStringW code = row.GetField(kAccount);
    if (invoice.IsEmpty() || code.IsEmpty()) continue;
    auto found = levels.find(JournalPairKey(code, invoice));
    SetRowField(*this, r, kInvoiceLastReminder, (found != levels.end() ? found->second : CStringW()).View());
  }
}

void JournalTransactions::ComputeInvoiceStatus() {
  ComputeLastReminder();
  struct Invoice {
    Decimal balance;
    CStringW due;
  };
  JournalCodeMap<Invoice> invoices;
  for (int32_t r = 0; r < GetRowCount(); ++r) {
    const RowFields row(GetRow(r));
    if (!IsCustomerInvoice(row)) continue;
    CStringW due = row.GetField(trans::kDateExpiration);
    if (due.IsEmpty()) {
      CStringW from = row.GetField(trans::kDateDocument);
      if (from.IsEmpty()) from = row.GetField(trans::kDate);
      const CStringW docType = row.GetField(trans::kDocType);
      // The type chooses the term: "19-1" takes the second, other types beginning with "19-" the
      // third, and the rest the first.
      const CStringW* days = &m_param.csPrimaScadenzaInGiorni;
      if (BeginsWith(docType, u"19-")) {
        days = docType == u"19-1" ? &m_param.csSecondaScadenzaInGiorni : &m_param.csTerzaScadenzaInGiorni;
      }
      if (from.HasText()) due = AddDays(from, days->ToInt());
    }
    const CStringW key = JournalPairKey(row.GetField(trans::kDocPayed), row.GetField(kAccount));
    const Decimal amount = row.GetField(kAmount).ToDecimal();
    auto found = invoices.find(key);
    if (found == invoices.end()) {
      invoices.emplace(key, Invoice{amount, due});
      continue;
    }
    // Amounts add up with their signs: an invoice of 100 and a payment of -100 leave zero, which
    // the second pass marks as paid.
    found->second.balance.Add(amount);
    // The latest date wins: 31 March from one row and 4 April from another give 4 April. A row
    // without a date does not erase one already found.
    if (due.HasText() && (found->second.due.IsEmpty() || due.Greater(found->second.due))) {
      found->second.due = due;
    }
  }
  const CStringW today = Today();
  for (int32_t r = 0; r < GetRowCount(); ++r) {
    const RowFields row(GetRow(r));
    // The key must put the invoice before the account, as in the first pass; ComputeLastReminder
    // keys its own map the other way round. Other rows with the same pair get the status too.
    auto found = invoices.find(JournalPairKey(row.GetField(trans::kDocPayed), row.GetField(kAccount)));
    if (found == invoices.end()) continue;
    const Invoice& invoice = found->second;
    SetRowField(*this, r, kInvoiceDueDate, invoice.due.View());
    if (invoice.balance.IsZero()) {
      SetRowField(*this, r, kInvoiceStatus, std::u16string_view(u"paid"));
      continue;
    }
    SetRowField(*this, r, kInvoiceStatus, std::u16string_view(u"open"));
    // Due on 10 January and counted to 25 January gives 15; a due date still to come gives a
    // negative number.
    const int days = invoice.due.HasText() ? DaysBetween(invoice.due, today) : 0;
    CStringW text;
    text.SetInt(days, false);
    SetRowField(*this, r, kInvoiceDaysPastDue, text.View());
  }
}

void JournalTransactions::CheckDuplicates() {
  // The messages of other steps stay: this check only adds its own.
  JournalCodeSet seen;
  JournalCodeMap<CStringW> found;
  for (int32_t r = 0; r < GetRowCount(); ++r) {
    const RowFields row(GetRow(r));
    if (!IsCustomerInvoice(row)) continue;
    if (row.GetFieldView(kAmount).empty() && row.GetFieldView(kDebit).empty() &&
        row.GetFieldView(kCredit).empty()) {
      continue;
    }
    const auto orNotDefined = [&](int field) {
      const CStringW text = row.GetField(field);
      return text.HasText() ? text : CStringW(kNotDefined);
    };
    // Rows are duplicates when all seven parts agree, so an invoice and its payment with a
    // different amount do not clash.
    const CStringW parts[] = {row.GetField(trans::kDocPayed), orNotDefined(trans::kDocType),
                              row.GetField(kAccount),         orNotDefined(kAmount),
                              orNotDefined(kDebit),            orNotDefined(kCredit),
                              orNotDefined(kCc3)};
    // The message in the program's language: "Possible duplicate: " and,
    // for each defined part, " <label>: <value>".
    static const unsigned kLabels[] = {StringIds::kJournalDuplicateDoc,    StringIds::kJournalDuplicateType,
                                       StringIds::kJournalDuplicateCustomer, StringIds::kJournalDuplicateAmount,
                                       StringIds::kJournalDuplicateDebit,  StringIds::kJournalDuplicateCredit,
                                       StringIds::kJournalDuplicateCc3};
    CStringW key;
    for (const CStringW& part : parts) {
      key.Append(part);
      key.AppendChar(u'\x01');
    }
    if (seen.insert(key).second) continue;
    CStringW text = GetResString(StringIds::kJournalPossibleDuplicate);
    text.Append(u": ");
    for (int i = 0; i < 7; ++i) {
      if (parts[i] == kNotDefined) continue;
      text.AppendChar(u' ');
      text.Append(GetResString(kLabels[i]));
      text.Append(u": ");
      text.Append(parts[i]);
    }
    // Kept by invoice and account, so three equal postings still end in one message: a later text
    // replaces the earlier one.
    found[JournalPairKey(parts[0], parts[2])] = text;
  }
  for (const auto& [key, text] : found) GetMsgMgr()->AddMsgTextItem(text);
}

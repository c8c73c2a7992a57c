#include "accounting/RiassuntoIva.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "accounting/AccountingIds.h"
#include "accounting/ContBase.h"
#include "accounting/RowLinks.h"
#include "accounting/RowWorkers.h"
#include "accounting/ShortCodeMemo.h"
#include "accounting/StruTotaliGruppi.h"
#include "document/BDTabDati.h"
#include "document/Colonna.h"
#include "document/QulAction.h"
#include "document/QulCartella.h"
#include "document/TipoVisteList.h"
#include "foundation/LocaleInfo.h"
#include "foundation/PlainDigits.h"
#include "foundation/Progress.h"
#include "foundation/Riga.h"
#include "foundation/StruCampiChiaviSort.h"
#include "foundation/TableHelpers.h"
#include "reportparams/StatementFooting.h"
#include "shell/MsgMgr.h"
#include "shell/StringIds.h"

namespace {

namespace trans = acc::trans;
namespace vatcode = acc::vatcode;

// Columns of the file kinds' Transactions the summary reads.
constexpr int kAccountDebit = 1350;   // double entry
constexpr int kAccountCredit = 1351;  // double entry
constexpr int kAmount = 1352;         // double entry
constexpr int kIncome = 1351;         // cash book
constexpr int kExpenses = 1352;       // cash book
// VatNumber of Accounts and Categories.
constexpr int kAccountVatNumber = 1040;
// The period text of a table.
constexpr int kPeriodTextProperty = 17;
// The key of the total a blank row follows, while the totals are made.
constexpr int kBlankOfField = 206;
// Row kind of a summary row: the readers of transaction rows skip it.
constexpr int32_t kSummaryRowKind = 2;

// Texts of the total rows, in the file's language.
CStringW TotalText(const ContBase& kind, unsigned id) { return GetResStringLang(id, kind.GetLanguage()); }

std::u16string KeyOf(const CStringWBase& text) { return std::u16string(text.View()); }

// The ";"-separated parts of a list text, empty parts left out.
std::vector<CStringW> SplitList(const CStringWBase& text) {
  std::vector<CStringW> parts;
  CStringW part;
  for (int n = 0; text.GetField(n, u';', part); ++n) {
    if (part.HasText()) parts.push_back(part);
  }
  return parts;
}

bool IsInList(const std::vector<CStringW>& parts, const CStringWBase& text) {
  for (const CStringW& part : parts) {
    if (part.EqualsW(text)) return true;
  }
  return false;
}

// The VAT code of a transaction without brackets and leading minus; negative
// tells whether it had the minus.
CStringW CleanVatCode(const Riga& row, bool& negative) {
  CStringW code = row.GetField(trans::kVatCode);
  negative = StripNumberSign(code, 0);
  return code;
}

// Whether the VAT code as written is reversed: its first unit that is not
// a bracket is a minus (CleanVatCode's answer, read in place).
bool IsReversedCode(std::u16string_view written) {
  for (const char16_t unit : written) {
    if (unit != u'[' && unit != u']') return unit == u'-';
  }
  return false;
}

// The rate written for a key: the stored VatRate, "0.0" when empty.
CStringW RateText(const Riga& code) {
  CStringW rate = code.GetField(vatcode::kVatRate);
  if (rate.IsEmpty()) rate = CStringW(u"0.0");
  return rate;
}

// The rate as the user reads it beside the amounts: with the locale's
// decimal separator.
CStringW RateDisplayText(const Riga& code) {
  std::u16string text(RateText(code).View());
  const LocaleInfo* locale = GetAppLocaleInfo();
  const char16_t separator = locale != nullptr ? locale->GetDecimalSeparator() : u'.';
  if (separator != 0) std::replace(text.begin(), text.end(), u'.', separator);
  return CStringW(text.c_str());
}

// The rate times 100 cut to a whole number, "0" for zero.
CStringW RateOrderText(const Riga& code) {
  Decimal value = code.GetField(vatcode::kVatRate).ToDecimal();
  value.Multiply(Decimal::FromInt(100));
  CStringW text = value.Format(8, RoundBanking, true);
  uint32_t point = 0;
  if (text.FindChar(u'.', point)) text.Truncate(point);
  CStringW order;
  order.SetInt(text.ToInt(), true);
  return order;
}

// A field's units as a text of their own, every unit kept.
CStringW ExactText(std::u16string_view units) {
  CStringW text;
  if (!units.empty()) text.AssignChars(units.data(), static_cast<uint32_t>(units.size()));
  return text;
}

// A field's units as a text of their own.
CStringW TextOf(std::u16string_view units) { return CStringW(std::u16string(units).c_str()); }

// The amount's units made positive (every leading minus dropped; nothing
// left of minus signs alone), then given a leading minus when asked, as
// CStringWBase::MakePositive and MakeNegative make them, written into text.
void SignedUnits(std::u16string_view amount, bool negative, std::u16string& text) {
  const size_t digits = std::min(amount.find_first_not_of(u'-'), amount.size());
  text.clear();
  if (digits == amount.size()) return;
  if (negative) text.push_back(u'-');
  text.append(amount.substr(digits));
}

// The fields the split walks for itself, and the most one walk takes.
constexpr int kOwnSplitKeys = 16;
constexpr int kMostSplitKeys = 64;

// A field of the row set as Riga::SetField sets it (an empty text removes
// it, a text goes last in the record); present tells whether the row has
// the field now. A new field of a record of the row's own is appended
// without the search for the old entry.
void SetLineField(Riga& row, int key, std::u16string_view text, bool present) {
  if (!present && !row.HasSharedValues()) {
    if (!text.empty()) row.values.AppendFieldUnits(key, text.data(), static_cast<uint32_t>(text.size()));
    return;
  }
  CStringW value;
  if (!text.empty()) value.AssignChars(text.data(), static_cast<uint32_t>(text.size()));
  row.SetField(key, value);
}

// The records of the report's lines lie in blocks of the block pool in use
// on the thread that wrote them, each of its size and the room asked for:
// the report's rows (made with Riga::NewPooled on the reading threads) and
// their records then lie in the pools' chunks, so that letting go of a
// report of many rows gives whole chunks back instead of freeing each row's
// memory on its own.
// The units of a balance's entry in a record: its key and length (three
// units) and up to 18 digits, a sign and a decimal point, with room to spare.
constexpr uint32_t kBalanceRoom = 24;

// The row's record copied into a block of the pool in use with room units
// after it, in which the writes that fit take no allocation; answers the
// block, null when it could not be had (the row keeps its record). The
// record it had is only let go of: the views of another holder of it stay
// valid.
const char16_t* CopyRecordIntoPool(Riga& row, uint32_t room) {
  const uint32_t length = row.values.GetLength();
  ContCampo exact;
  char16_t* buffer = exact.ResetToExactLength(length + room);
  if (buffer == nullptr) return nullptr;
  std::copy_n(row.values.GetRawBuffer(), length, buffer);
  std::fill_n(buffer + length, room, u'\0');
  exact.Truncate(length);
  row.values.Swap(exact);
  return buffer;
}

}  // namespace

// The state of one build: the options' lists, the lookups and the keys.
struct RiassuntoIva::Work {
  std::vector<CStringW> codeList;
  std::vector<CStringW> groupList;
  // Every code of VatCodes, and the selected ones (index into m_codes).
  std::unordered_set<std::u16string> knownCodes;
  std::unordered_map<std::u16string, int32_t> selectedCodes;
  // Keys of the total-row definitions already made.
  std::unordered_set<std::u16string> totalKeys;
  bool doubleEntry = false;
  bool currency2 = false;
  DecimalFormat format2;
  // Whether the selection split the rows' VAT (the kind reads it).
  bool split = false;
  // The rows of Transactions (the lines' positions there lie below).
  int32_t transactionCount = 0;
  // The selected rows whose code has no group (they stay out of the
  // table), once the rows have their group; empty before.
  std::vector<uint8_t> leftOut;
  // The ids of the selected rows, by their place (noted as they are
  // copied: the rows are then moved without being read again).
  std::vector<int32_t> lineIds;
  // The Gr each selected code gives its lines (by the code's place in
  // m_codes), where the split marks the rows.
  std::vector<std::u16string> codeGrs;
  // By a line's position in Transactions: the place of its code in
  // m_codes where the split marked it and its record holds no group code,
  // level or order text (the totals then need not read those); -1 else.
  std::vector<int32_t> markedCode;
};

RiassuntoIva::RiassuntoIva(ContBase& kind, const RiassuntoIva_Parametri& params, const CStringW& vatCode)
    : m_kind(kind), m_params(params), m_format(kind.GetFileAmountFormat()) {
  if (vatCode.HasText()) m_params.singleCode = vatCode;
}

RiassuntoIva::~RiassuntoIva() = default;

// --- Keys ---

CStringW RiassuntoIva::GroupKey(const Riga& code) const { return code.GetField(vatcode::kGr); }

CStringW RiassuntoIva::RateKey(const Riga& code) const {
  CStringW key = GroupKey(code);
  key.Append(RateText(code));
  return key;
}

CStringW RiassuntoIva::CodeKey(const Riga& code) const {
  CStringW key(u"_c_");
  key.Append(code.GetField(vatcode::kVatCode));
  return key;
}

CStringW RiassuntoIva::PromotedKey(int level, const Riga& code) const {
  if (level <= 2 && m_params.includiCodici) return CodeKey(code);
  if (level <= 3 && m_params.includiPerc) return RateKey(code);
  return GroupKey(code);
}

void RiassuntoIva::AddTotal(Work& work, const CStringW& key, const CStringW& parent, const CStringW& description,
                            const CStringW& order, bool keep, bool blankAfter) {
  if (!work.totalKeys.insert(KeyOf(key)).second) return;
  Riga total;
  total.attribute3 = kSummaryRowKind;
  total.protection = Riga::kProtected;
  total.SetField(trans::kVatGroup, key);
  total.SetField(trans::kVatGr, parent);
  total.SetField(trans::kDescription, description);
  total.SetField(kOrderField, order);
  if (keep) total.SetField(kKeepField, u"1");
  m_totals.AppendRow(total, false);
  // A blank row that is not kept would be removed with the unflagged rows;
  // made all the same it would count as a member of the parent and keep a
  // rate total of unused codes alive.
  if (!blankAfter || !keep) return;
  Riga blank;
  blank.attribute3 = kSummaryRowKind;
  blank.protection = Riga::kProtected;
  blank.SetField(trans::kVatGr, parent);
  blank.SetField(kOrderField, order);
  blank.SetField(kKeepField, u"1");
  blank.SetField(kBlankOfField, key);
  m_totals.AppendRow(blank, false);
}

// --- Build ---

bool RiassuntoIva::Build() {
  BDTabDati* transactions = m_kind.GetTransactions();
  BDTabDati* vatCodes = m_kind.GetVatCodes();
  BDTabDati* report = m_kind.GetVatReport();
  if (transactions == nullptr || vatCodes == nullptr || report == nullptr) return false;

  // The rows of the report before are let go first: the new rows are
  // written into their memory again instead of into fresh pages the system
  // must clear and map while the old ones go back.
  ChunkReuseScope reuse(ChunkReuseScope::kKeepAll);
  Work work;
  work.codeList = SplitList(m_params.singleCode);
  work.groupList = SplitList(m_params.singleGroup);
  work.doubleEntry = m_kind.IsDoubleEntry();
  DatiBaseConta& data = m_kind.GetBaseData();
  work.currency2 = work.doubleEntry && data.ConMultiDivisa;
  // Loading the rate writes it into the base data; the summary must leave
  // the base data as it found it.
  const CStringW savedMultiplier = data.Divisa2_Molt;
  const CStringW savedRate = data.Divisa2_Cambio;
  const DecimalFormat savedFormat2 = data.FormatoImportiDivisa2;
  if (work.doubleEntry) m_kind.LoadCurrency2Rate();
  work.format2 = data.FormatoImportiDivisa2;
  work.format2.rounding = m_format.rounding;
  m_transactions.RemoveAll();
  m_codes.RemoveAll();
  m_totals.RemoveAll();

  PrepareTable(*report);
  SelectCodes(work, *vatCodes);
  if (!m_params.singoloCodice) {
    if (m_params.gruppiUtente || m_params.singoloGruppo) {
      AddUserGroups(work, *vatCodes);
    } else {
      AddTotal(work, kKeyDue, kKeyTotal, TotalText(m_kind, StringIds::kVatTotalDue), CStringW(u"1"), true, true);
      AddTotal(work, kKeyRecoverable, kKeyTotal, TotalText(m_kind, StringIds::kVatTotalRecoverable), CStringW(u"2"), true, true);
      AddTotal(work, kKeyTotal, CStringW(), TotalText(m_kind, StringIds::kVatTotalOverall), CStringW(u"3"), true, true);
    }
  }
  SelectTransactions(work, *transactions);
  if (!work.split) FillVatNumbers();
  AppendTransactions(work, *report);
  // The lines keep their transactions' ids, by which they lead back; the
  // total and blank rows take ids above them.
  RigaList& rows = report->GetRows();
  for (int32_t i = 0; i < m_totals.GetCount(); ++i) rows.AppendRow(*m_totals.GetAt(i), true);
  ComputeTotals(work, *report);

  // Every row of the table is protected: the lines from their copying on,
  // the total and blank rows from their definitions.
  data.Divisa2_Molt = savedMultiplier;
  data.Divisa2_Cambio = savedRate;
  data.FormatoImportiDivisa2 = savedFormat2;
  report->NotifyViews(QulDataUnit::kNoticeRefresh, 0, 0);
  if (QulCartella* file = m_kind.GetFile()) GetQulActionHost()->UpdateWindowsOfFile(file, 104);
  return true;
}

void RiassuntoIva::PrepareTable(BDTabDati& report) const {
  // The rows of the report before are let go on all threads, each with a
  // block pool in use, so that its releases into one pool chunk are counted
  // together; the table keeps its room for the rows.
  report.GetRows().RemoveAllBy([this](std::unique_ptr<Riga>* rows, int32_t count) {
    RowWorkers workers(RowWorkers::ThreadsFor(m_kind.recheckThreads, count));
    workers.Stream(
        count, [rows](int32_t i) { rows[i].reset(); }, [](int32_t, int32_t) { return true; }, true);
  });
  // The grid's jump to the source row opens the transaction a line came from.
  report.SetSourceTableId(acc::table::kTransactions);
  report.SetShown(true);
  const DatiSelezionaPeriodo& period = m_params.period;
  period.SetTableFields(report);
  // The table's period record keeps the stored form; its headings and
  // caption show the period as a reader sees it.
  const CStringW text = period.GetPeriodTextForReader();
  TipoVisteList& views = report.GetViews();
  for (int column : {trans::kVatRecoverable, trans::kVatDue, trans::kVatBalance}) {
    views.SetColumnHeader2(column, text);
  }
  report.SetAllViewsTitle(CStringW(), text);
  report.SetProperty(kPeriodTextProperty, text);
}

void RiassuntoIva::SelectCodes(Work& work, const BDTabDati& vatCodes) {
  const RigaList& rows = vatCodes.GetRows();
  for (int32_t i = 0; i < rows.GetCount(); ++i) {
    const Riga& source = *rows.GetAt(i);
    const CStringW code = source.GetField(vatcode::kVatCode);
    if (code.HasText()) work.knownCodes.insert(KeyOf(code));
    CStringW group = source.GetField(vatcode::kGr);
    if (!m_params.gruppiUtente) {
      group = source.GetField(vatcode::kIsDue).HasText() ? CStringW(kKeyDue) : CStringW(kKeyRecoverable);
    }
    bool selected = false;
    if (m_params.singoloCodice) {
      group.Empty();
      selected = IsInList(work.codeList, code);
    } else if (m_params.singoloGruppo) {
      for (const CStringW& wanted : work.groupList) {
        if (FollowRowLinkChain(rows, i, wanted, vatcode::kGroup, vatcode::kGr) >= 0) {
          selected = true;
          break;
        }
      }
    } else {
      selected = code.HasText();
    }
    if (!selected) continue;

    Riga copy(source);
    copy.SetField(vatcode::kGr, group);
    if (code.HasText()) work.selectedCodes.emplace(KeyOf(code), m_codes.GetCount());
    m_codes.AppendRow(copy, false);
    if (code.IsEmpty()) continue;
    if (m_params.includiPerc) {
      CStringW description = TotalText(m_kind, StringIds::kVatTotalRate);
      description.Append(RateDisplayText(copy));
      description.Append(u"%");
      AddTotal(work, RateKey(copy), GroupKey(copy), description, RateOrderText(copy), m_params.tieniGruppiVuoti,
               true);
    }
    if (m_params.includiCodici) {
      CStringW description = TotalText(m_kind, StringIds::kVatTotalCode);
      description.Append(u" ");
      description.Append(code);
      description.Append(u" ");
      description.Append(copy.GetField(vatcode::kDescription));
      CStringW order;
      order.SetInt(i, false);
      AddTotal(work, CodeKey(copy), PromotedKey(3, copy), description, order, m_params.tieniGruppiVuoti, true);
    }
  }
}

void RiassuntoIva::AddUserGroups(Work& work, const BDTabDati& vatCodes) {
  RigaList groups(vatCodes.GetRows());
  for (int32_t i = 0; i < groups.GetCount(); ++i) {
    const Riga& row = *groups.GetAt(i);
    if (row.GetField(vatcode::kGroup).IsEmpty()) continue;
    if (m_params.singoloGruppo) {
      bool taken = false;
      for (const CStringW& wanted : work.groupList) {
        const int32_t found = FollowRowLinkChain(groups, i, wanted, vatcode::kGroup, vatcode::kGr);
        if (found < 0) continue;
        taken = true;
        // The listed group becomes a root of the tree.
        if (found == i) groups.GetAt(i)->RemoveField(vatcode::kGr);
        break;
      }
      if (!taken) continue;
    }
    const Riga& taken = *groups.GetAt(i);
    AddTotal(work, taken.GetField(vatcode::kGroup), taken.GetField(vatcode::kGr),
             taken.GetField(vatcode::kDescription), CStringW(), true, false);
  }
}

// The group of a selected transaction's code, looked up once per code as
// written by each thread that marks rows.
struct RiassuntoIva::CodeParent {
  bool found = false;
  CStringW key;
  int32_t code = -1;  // the code's place in m_codes, when found
};

struct RiassuntoIva::CodeParents : ShortCodeMemo<CodeParent> {};

// The VAT numbers of the accounts (an empty text: no account, or no
// number), looked up once per account text by each thread.
struct RiassuntoIva::VatNumbers : ShortCodeMemo<CStringW> {};

namespace {

// The most digits of a sort value read as a number for the order of the
// selected rows.
constexpr size_t kMostSortDigits = 9;
// A sort value that is not a number of the common length.
constexpr uint32_t kNoSortNumber = 0xFFFFFFFFu;

// The value of a sort column as a number when it is 1 to 9 ASCII digits
// (a date, a number without decimals); kNoSortNumber else.
uint32_t SortNumber(std::u16string_view text) {
  if (text.empty() || text.size() > kMostSortDigits) return kNoSortNumber;
  uint32_t value = 0;
  for (const char16_t unit : text) {
    if (unit < u'0' || unit > u'9') return kNoSortNumber;
    value = value * 10 + static_cast<uint32_t>(unit - u'0');
  }
  return value;
}

// The selected rows (their positions, ascending) in the order of their
// sort numbers, rows of equal numbers in their order. Texts of digits of
// one length compare as their numbers do in every way the table sort
// compares (as texts, exactly or naturally, or as numbers), so that this
// is the order the table sort gives them.
std::vector<int32_t> OrderBySortNumbers(const std::vector<int32_t>& selected, const std::vector<uint32_t>& number) {
  std::vector<int32_t> order;
  if (selected.empty()) return order;
  uint32_t lowest = kNoSortNumber;
  uint32_t highest = 0;
  for (const int32_t i : selected) {
    lowest = std::min(lowest, number[i]);
    highest = std::max(highest, number[i]);
  }
  const uint64_t spread = uint64_t{highest} - lowest + 1;
  order.resize(selected.size());
  if (spread <= 4 * selected.size() + 1024) {
    // Few distinct values (dates): counted into place.
    std::vector<uint32_t> start(spread + 1, 0);
    for (const int32_t i : selected) ++start[number[i] - lowest + 1];
    for (size_t v = 1; v < start.size(); ++v) start[v] += start[v - 1];
    for (const int32_t i : selected) order[start[number[i] - lowest]++] = i;
    return order;
  }
  std::vector<uint64_t> packed(selected.size());
  for (size_t k = 0; k < selected.size(); ++k) {
    packed[k] = (uint64_t{number[selected[k]]} << 32) | static_cast<uint32_t>(selected[k]);
  }
  std::sort(packed.begin(), packed.end());
  for (size_t k = 0; k < packed.size(); ++k) order[k] = static_cast<int32_t>(packed[k] & 0xFFFFFFFFu);
  return order;
}

}  // namespace

void RiassuntoIva::SelectTransactions(Work& work, BDTabDati& transactions) {
  const RigaList& rows = transactions.GetRows();
  const int32_t count = rows.GetCount();
  work.transactionCount = count;
  int sortColumn = m_params.period.sortColumn;
  if (m_params.sortColumn.HasText()) {
    const int named = transactions.GetColumns().FindColumnByXmlName(m_params.sortColumn, true);
    if (named != 0) sortColumn = named;
  }
  IProgress& progress = GetProgress();
  progress.Begin(count, StringIds::kTextDataPreparation);
  // Each row is judged on all threads (the book is only read); the unknown
  // codes are reported in row order. The value of the sort column of a
  // selected row is read there as a number of its digits, with its length.
  enum : uint8_t { kLeftOut = 0, kSelected = 1, kUnknownCode = 2 };
  std::vector<uint8_t> verdict(count, kLeftOut);
  std::vector<uint32_t> sortNumber(sortColumn > 0 ? count : 0, kNoSortNumber);
  std::vector<uint8_t> sortLength(sortColumn > 0 ? count : 0, 0);
  // What a code as written leads to: nothing (empty once cleaned, or not
  // selected), a report (not in VatCodes) or the row's selection; each
  // thread judges each code it meets once.
  enum : uint8_t { kCodeNone = 0, kCodeUnknown = 1, kCodeSelected = 2 };
  using CodeVerdicts = ShortCodeMemo<uint8_t>;
  PerThreadObjects<CodeVerdicts> threadVerdicts([] { return std::make_unique<CodeVerdicts>(); });
  const auto codeVerdict = [&work](std::u16string_view written) {
    // As CleanVatCode reads it.
    CStringW code;
    code.AssignChars(written.data(), static_cast<uint32_t>(written.size()));
    StripNumberSign(code, 0);
    if (code.IsEmpty()) return kCodeNone;
    const std::u16string key = KeyOf(code);
    if (work.knownCodes.count(key) == 0) return kCodeUnknown;
    return work.selectedCodes.count(key) == 0 ? kCodeNone : kCodeSelected;
  };
  // One walk of each row's record: its code, its date and its sort value.
  const int judgeKeys[3] = {trans::kVatCode, trans::kDate, sortColumn};
  const ContCampo::FieldKeys judgeFields(judgeKeys, sortColumn > 0 ? 3 : 2);
  const auto judgeRow = [&](int32_t i) {
    const Riga& row = *rows.GetAt(i);
    std::u16string_view views[3];
    row.GetFieldViews(judgeFields, views);
    if (views[0].empty()) return;
    CodeVerdicts& verdicts = threadVerdicts.Get();
    const uint8_t* known = verdicts.Find(views[0]);
    if (known == nullptr) known = &verdicts.Keep(views[0], codeVerdict(views[0]));
    const uint8_t code = *known;
    if (code == kCodeNone || !m_params.period.ContainsDate(views[1])) return;
    if (code == kCodeUnknown) {
      verdict[i] = kUnknownCode;
      return;
    }
    verdict[i] = kSelected;
    if (sortColumn > 0) {
      const std::u16string_view value = views[2];
      sortNumber[i] = SortNumber(value);
      sortLength[i] = static_cast<uint8_t>(std::min(value.size(), kMostSortDigits + 1));
    }
  };
  {
    RowWorkers workers(RowWorkers::ThreadsFor(m_kind.recheckThreads, count));
    workers.Run(count, judgeRow);
  }
  std::vector<int32_t> selected;
  for (int32_t i = 0; i < count; ++i) {
    if (verdict[i] == kUnknownCode) {
      bool negative = false;
      const CStringW code = CleanVatCode(*rows.GetAt(i), negative);
      GetMsgMgr()->AddMsgId(&transactions, code, StringIds::kMsgVatReportCodeNotFound, i, trans::kVatCode);
      continue;
    }
    if (verdict[i] == kSelected) selected.push_back(i);
  }
  progress.Step(count);
  progress.End();
  verdict.clear();
  verdict.shrink_to_fit();

  // The selected rows in the order of the values of the sort column in the
  // book (the split may change the copies' values): where every selected
  // row has digits of one length there (dates), in the order of the numbers
  // read above; else through the table sort of rows holding those values
  // alone, which leads to the same order as the sort of the whole rows.
  bool numbers = sortColumn > 0;
  for (const int32_t i : selected) {
    if (!numbers) break;
    numbers = sortNumber[i] != kNoSortNumber && sortLength[i] == sortLength[selected.front()];
  }
  if (numbers) {
    selected = OrderBySortNumbers(selected, sortNumber);
  } else if (sortColumn > 0 && selected.size() > 1) {
    StruCampiChiaviSort criteria;
    int type = 0;
    if (const Colonna* column = transactions.GetColumns().FindColumn(sortColumn)) type = column->GetType();
    criteria.SetKey(0, sortColumn, true, false, type);
    RigaList values;
    values.Reserve(static_cast<int32_t>(selected.size()));
    for (const int32_t i : selected) {
      auto value = std::make_unique<Riga>();
      value->SetField(sortColumn, rows.GetAt(i)->GetField(sortColumn));
      value->sourceIndex = i;
      values.AppendOwnedRow(std::move(value));
    }
    values.Sort(criteria);
    for (int32_t p = 0; p < values.GetCount(); ++p) selected[static_cast<size_t>(p)] = values.GetAt(p)->sourceIndex;
  }
  sortNumber.clear();
  sortNumber.shrink_to_fit();
  sortLength.clear();
  sortLength.shrink_to_fit();

  // The selected rows copied in that order on all threads, each copy in the
  // block pool of the thread that makes it: the copies then lie in memory
  // about in the order of the table, which every later pass walks.
  //
  // Where the kind reads the VAT of its lines, each copy is split right
  // away by the thread that made it, while its record is at hand: it is
  // given its VAT number, read, split and written, and, without account
  // totals, marked with its group too. The split of a row reads nothing
  // but the row, the book and the thread's own objects.
  const auto chosen = static_cast<int32_t>(selected.size());
  std::vector<std::unique_ptr<Riga>> copies(selected.size());
  const std::unique_ptr<ContBase::VatLineReader> probe = m_kind.MakeVatLineReader();
  work.split = probe != nullptr;
  const bool mark = work.split && !m_params.includiConti;
  // Copies split whose code has no group (they stay out of the table).
  std::vector<uint8_t> noGroup(mark ? selected.size() : 0, 0);
  const CStringW basic = m_kind.GetBaseData().DivisaBase;
  // Each reading thread's reader of the lines and group lookups, made on
  // the thread's first row.
  PerThreadObjects<ContBase::VatLineReader> readers([this] { return m_kind.MakeVatLineReader(); });
  PerThreadObjects<CodeParents> threadParents([] { return std::make_unique<CodeParents>(); });
  PerThreadObjects<VatNumbers> threadNumbers([] { return std::make_unique<VatNumbers>(); });
  // The texts the split of a row writes, in buffers of the thread that
  // grow once.
  struct SplitTexts {
    std::u16string signedTaxable;
    std::u16string signedPosted;
    std::u16string signedAmount;
    // The views of the walk (as many as its keys: none cleared beyond them).
    std::vector<std::u16string_view> views;
  };
  // One walk of the transaction's record for what the split reads, the
  // fields it writes and the fields of the VAT number, and for the reader's
  // fields where it reads from views. The walk is of the transaction in the
  // book, which the build only reads: its views stay valid through the
  // writes into the copy, whose record is the transaction's until then.
  // The fields the totals read of every row beside the Gr (its group code,
  // level and order text) are looked for too: a line without any of them
  // is noted with its code, whose Gr the split writes.
  std::vector<int> splitKeys = {trans::kVatCode, trans::kVatTaxable, trans::kVatPosted, trans::kVatIsDue,
                                kAmount,         trans::kVatDue,     trans::kVatRecoverable,
                                kKeepField,      trans::kVatGr,      trans::kVatNumber,
                                kAccountDebit,   kAccountCredit,     trans::kCc3,
                                trans::kVatGroup, StruTotaliGruppi::kLevelField, kOrderField};
  const ContCampo::FieldKeys* readerKeys = probe != nullptr ? probe->ViewKeys() : nullptr;
  const bool readsViews = readerKeys != nullptr && kOwnSplitKeys + readerKeys->Count() <= kMostSplitKeys;
  if (readsViews) {
    for (int k = 0; k < readerKeys->Count(); ++k) splitKeys.push_back(readerKeys->Key(k));
  }
  const ContCampo::FieldKeys splitPlan(splitKeys.data(), static_cast<int>(splitKeys.size()));
  PerThreadObjects<SplitTexts> threadTexts([&splitKeys] {
    auto texts = std::make_unique<SplitTexts>();
    texts->views.resize(splitKeys.size());
    return texts;
  });
  const uint32_t balanceRoom = work.currency2 ? 2 * kBalanceRoom : kBalanceRoom;
  // The units an entry of a text takes in a record: its key, its length
  // and the text (none where an empty text writes nothing).
  const auto entryUnits = [](size_t units) { return units == 0 ? uint32_t{0} : static_cast<uint32_t>(3 + units); };
  const auto splitRow = [&](Riga& row, const Riga& transaction) {
    ContBase::VatLineReader& reader = readers.Get();
    SplitTexts& texts = threadTexts.Get();
    const std::u16string_view* const views = texts.views.data();
    const uint64_t found = transaction.GetFieldViews(splitPlan, texts.views.data());
    const auto has = [found](int index) { return (found & (uint64_t{1} << index)) != 0; };
    const std::u16string_view taxableUnits = views[1];
    const std::u16string_view postedUnits = views[2];
    const std::u16string_view amountUnits = views[4];
    const bool reversed = IsReversedCode(views[0]);
    const bool due = !views[3].empty();
    // The number a row without one takes (kept by the thread's lookups).
    const CStringW* number = FindVatNumber(views + 9, threadNumbers.Get());
    // The group the row is marked with, found before any write.
    const CodeParent* parent = mark ? &ParentOf(work, threadParents.Get(), transaction, views[0]) : nullptr;
    // A credit note (a double-entry row with a negative amount) lessens
    // the VAT of its code; with a code written with a minus it adds again.
    ContBase::VatLineVerdict verdict;
    bool negative = false;
    CStringW taxable2;
    CStringW amount2;
    const auto signTexts = [&] {
      negative = verdict.creditNote ? !reversed : reversed;
      SignedUnits(postedUnits, negative, texts.signedPosted);
      // The taxable amount changes only with a minus, or for the second
      // currency.
      if (negative || work.currency2) SignedUnits(taxableUnits, negative, texts.signedTaxable);
      if (negative && work.doubleEntry) SignedUnits(amountUnits, true, texts.signedAmount);
      if (work.currency2) {
        const CStringW taxable = ExactText(texts.signedTaxable);
        const CStringW amount = ExactText(texts.signedPosted);
        m_kind.ConvertToCurrency2(basic, taxable, taxable, taxable2);
        m_kind.ConvertToCurrency2(basic, amount, amount, amount2);
      }
    };
    // The room the writes take in the copy's record (one unit more than
    // the entries, as an append in place asks), and the running balances
    // written after the totals. A reader of the views reads the row as it
    // was before the number (it reads no VAT number), so that what the
    // row is given is known before any write; the others read it after,
    // as it is (what they lead to is written where the record grows).
    uint32_t room = 1 + balanceRoom;
    if (number != nullptr) room += entryUnits(number->GetLength());
    if (parent != nullptr && parent->found) {
      if (m_params.includiMov) room += entryUnits(1);
      room += entryUnits(parent->key.GetLength());
    }
    if (readsViews) {
      verdict = reader.ReadViews(row.sourceIndex, row, views + kOwnSplitKeys);
      if (!verdict.error) {
        signTexts();
        if (negative) room += entryUnits(texts.signedTaxable.size());
        if (negative && work.doubleEntry) room += entryUnits(texts.signedAmount.size());
        room += entryUnits(texts.signedPosted.size());
        room += entryUnits(taxable2.GetLength()) + entryUnits(amount2.GetLength());
      }
    }
    const char16_t* const pooled = CopyRecordIntoPool(row, room);
    // Only a row without a VAT number gets one.
    if (number != nullptr) SetLineField(row, trans::kVatNumber, number->View(), has(9));
    if (!readsViews) {
      verdict = reader.Read(row.sourceIndex, row);
      if (!verdict.error) signTexts();
    }
    if (verdict.error) {
      for (int column : {trans::kVatTaxable, trans::kVatAmount, trans::kVatDue, trans::kVatRecoverable,
                         trans::kVatTaxableCurrency2, trans::kVatRecoverableCurrency2, trans::kVatDueCurrency2}) {
        row.RemoveField(column);
      }
    } else {
      if (negative) SetLineField(row, trans::kVatTaxable, texts.signedTaxable, has(1));
      // The amount with VAT of a credit note lessens the code's total as its
      // taxable amount and VAT do (a code written with a minus on a positive
      // amount as well).
      if (negative && work.doubleEntry) SetLineField(row, kAmount, texts.signedAmount, has(4));
      SetLineField(row, due ? trans::kVatDue : trans::kVatRecoverable, texts.signedPosted, has(due ? 5 : 6));
      if (work.currency2) {
        row.SetField(trans::kVatTaxableCurrency2, taxable2);
        row.SetField(due ? trans::kVatDueCurrency2 : trans::kVatRecoverableCurrency2, amount2);
      }
    }
    const bool kept = parent == nullptr || MarkRow(*parent, row, has(7), has(8));
    if (parent != nullptr && parent->found && !has(13) && !has(14) && !has(15)) {
      work.markedCode[static_cast<size_t>(row.sourceIndex)] = parent->code;
    }
    // A record that outgrew its room goes into the pool again, with the
    // room for the balances.
    if (row.values.GetRawBuffer() != pooled) CopyRecordIntoPool(row, balanceRoom);
    return kept;
  };
  const auto copyRow = [&](int32_t p) {
    const int32_t i = selected[static_cast<size_t>(p)];
    std::unique_ptr<Riga>& copy = copies[static_cast<size_t>(p)];
    copy = Riga::NewPooled();
    *copy = *rows.GetAt(i);
    copy->protection = Riga::kProtected;
    // The copy keeps the transaction's row id, by which its line leads back
    // to the transaction (BDTabDati::FindOriginalRow) whatever rows are
    // deleted, inserted or sorted there later, and notes its position.
    copy->sourceIndex = i;
    work.lineIds[static_cast<size_t>(p)] = copy->rowId;
    if (work.split && !splitRow(*copy, *rows.GetAt(i)) && mark) noGroup[static_cast<size_t>(p)] = 1;
  };
  work.lineIds.assign(selected.size(), 0);
  if (mark) {
    work.markedCode.assign(static_cast<size_t>(count), -1);
    work.codeGrs.resize(static_cast<size_t>(m_codes.GetCount()));
    for (int32_t c = 0; c < m_codes.GetCount(); ++c) {
      work.codeGrs[static_cast<size_t>(c)] = KeyOf(PromotedKey(2, *m_codes.GetAt(c)));
    }
  }
  progress.Begin(chosen, StringIds::kTextDataPreparation);
  const auto stepRows = [&](int32_t first, int32_t last) {
    progress.Step(last - first);
    return true;
  };
  if (work.split) {
    m_kind.StreamReadRows(chosen, copyRow, stepRows, true);
  } else {
    RowWorkers workers(RowWorkers::ThreadsFor(m_kind.recheckThreads, chosen));
    workers.Stream(chosen, copyRow, stepRows, true);
  }
  progress.End();
  const int32_t highest = work.lineIds.empty() ? 0 : *std::max_element(work.lineIds.begin(), work.lineIds.end());
  m_transactions.AppendOwnedRows(copies.data(), chosen, highest);
  // The rows marked above whose code has no group, by their place.
  if (mark) work.leftOut = std::move(noGroup);
}

void RiassuntoIva::FindVatNumber(const Riga& row, VatNumbers& numbers, CStringW& number) const {
  static const int kKeys[] = {trans::kVatNumber, kAccountDebit, kAccountCredit, trans::kCc3};
  static const ContCampo::FieldKeys kPlan(kKeys, 4);
  std::u16string_view views[4];
  row.values.GetFieldViews(kPlan, views);
  const CStringW* found = FindVatNumber(views, numbers);
  if (found != nullptr) {
    number = *found;
  } else {
    number.Empty();
  }
}

const CStringW* RiassuntoIva::FindVatNumber(const std::u16string_view* views, VatNumbers& numbers) const {
  // The accounts' VAT numbers do not change during the pass: each reading
  // thread looks each code up once (an empty answer: no account, or no
  // number).
  auto numberOf = [&](std::u16string_view code) -> const CStringW& {
    if (const CStringW* known = numbers.Find(code)) return *known;
    CStringW found;
    int tableId = 0;
    int accountRow = -1;
    if (m_kind.FindAccount(CStringW(std::u16string(code).c_str()), tableId, accountRow)) {
      m_kind.GetAccountCell(tableId, accountRow, kAccountVatNumber, found);
    }
    return numbers.Keep(code, std::move(found));
  };
  if (!views[0].empty()) return nullptr;
  std::u16string_view codes[3];
  int count = 0;
  if (m_kind.IsDoubleEntry()) {
    codes[count++] = views[1];
    codes[count++] = views[2];
  }
  CStringW costCentre;
  if (!views[3].empty()) {
    costCentre = TextOf(views[3]);
    StripNumberSign(costCentre, u';');
    codes[count++] = costCentre.View();
  }
  for (int c = 0; c < count; ++c) {
    if (codes[c].empty()) continue;
    const CStringW& known = numberOf(codes[c]);
    if (known.HasText()) return &known;
  }
  return nullptr;
}

void RiassuntoIva::FillVatNumbers() {
  const int32_t count = m_transactions.GetCount();
  PerThreadObjects<VatNumbers> threadNumbers([] { return std::make_unique<VatNumbers>(); });
  // The number found for a row without one, in the row's slot.
  std::vector<CStringW> found(RowWorkers::SlotsFor(count));
  const size_t slots = found.size();
  const auto readRow = [&](int32_t i) {
    FindVatNumber(*m_transactions.GetAt(i), threadNumbers.Get(), found[static_cast<size_t>(i) % slots]);
  };
  IProgress& progress = GetProgress();
  progress.Begin(count, StringIds::kTextDataPreparation);
  const auto applyRows = [&](int32_t first, int32_t last) {
    for (int32_t i = first; i < last; ++i) {
      progress.Step();
      const CStringW& number = found[static_cast<size_t>(i) % slots];
      // Only a row without a VAT number gets one.
      if (number.HasText()) m_transactions.GetAt(i)->SetField(trans::kVatNumber, number);
    }
    return true;
  };
  m_kind.StreamReadRows(count, readRow, applyRows, false);
  progress.End();
}

bool RiassuntoIva::MarkRow(const Work& work, CodeParents& parents, Riga& row) const {
  static const int kKeys[] = {trans::kVatCode, kKeepField, trans::kVatGr};
  static const ContCampo::FieldKeys kPlan(kKeys, 3);
  std::u16string_view views[3];
  const uint64_t found = row.GetFieldViews(kPlan, views);
  // The group is found before the first write, which ends the views.
  const CodeParent& parent = ParentOf(work, parents, row, views[0]);
  return MarkRow(parent, row, (found & 2) != 0, (found & 4) != 0);
}

const RiassuntoIva::CodeParent& RiassuntoIva::ParentOf(const Work& work, CodeParents& parents, const Riga& row,
                                                       std::u16string_view written) const {
  // Kept by the code as written: its brackets and minus leave its group as
  // it is.
  if (const CodeParent* known = parents.Find(written)) return *known;
  bool negative = false;
  const CStringW code = CleanVatCode(row, negative);
  CodeParent parent;
  const auto found = work.selectedCodes.find(KeyOf(code));
  if (found != work.selectedCodes.end()) {
    parent.found = true;
    parent.key = PromotedKey(2, *m_codes.GetAt(found->second));
    parent.code = found->second;
  }
  return parents.Keep(written, std::move(parent));
}

bool RiassuntoIva::MarkRow(const CodeParent& parent, Riga& row, bool hasKeep, bool hasGr) const {
  if (!parent.found) return false;
  if (m_params.includiMov) SetLineField(row, kKeepField, u"1", hasKeep);
  SetLineField(row, trans::kVatGr, parent.key.View(), hasGr);
  return true;
}

void RiassuntoIva::AppendTransactions(Work& work, BDTabDati& report) {
  RigaList& rows = report.GetRows();
  const int32_t count = m_transactions.GetCount();
  rows.Reserve(count + m_totals.GetCount());
  if (m_params.includiConti) {
    AppendTransactionsByAccount(work, rows);
    return;
  }
  if (work.leftOut.empty() && count > 0) {
    // Rows the split did not mark take their group on all threads.
    work.leftOut.assign(count, 0);
    PerThreadObjects<CodeParents> threadParents([] { return std::make_unique<CodeParents>(); });
    RowWorkers workers(RowWorkers::ThreadsFor(m_kind.recheckThreads, count));
    workers.Run(count, [&](int32_t i) {
      if (!MarkRow(work, threadParents.Get(), *m_transactions.GetAt(i))) work.leftOut[i] = 1;
    });
  }
  // The rows of codes without a group are left out, the others move into
  // the table in their order, with the ids they were copied with.
  int32_t highest = 0;
  for (int32_t i = 0; i < count; ++i) {
    if (work.leftOut[i] == 0) highest = std::max(highest, work.lineIds[i]);
  }
  m_transactions.RemoveAllBy([&](std::unique_ptr<Riga>* lines, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
      if (work.leftOut[i] != 0) lines[i].reset();
    }
    rows.AppendOwnedRows(lines, n, highest);
  });
}

void RiassuntoIva::AppendTransactionsByAccount(Work& work, RigaList& rows) {
  for (int32_t i = 0; i < m_transactions.GetCount(); ++i) {
    // The selected rows move into the table: they are not needed after.
    std::unique_ptr<Riga> owned = m_transactions.ExchangeRow(i, std::make_unique<Riga>());
    Riga& copy = *owned;
    bool negative = false;
    const CStringW code = CleanVatCode(copy, negative);
    const auto found = work.selectedCodes.find(KeyOf(code));
    if (found == work.selectedCodes.end()) continue;
    const Riga& codeRow = *m_codes.GetAt(found->second);
    CStringW parent = PromotedKey(2, codeRow);
    const CStringW account = copy.GetField(trans::kVatContraAccount);
    CStringW key(u"_a_");
    key.Append(account);
    key.Append(parent);
    // The account's total row is made once; its description only then.
    if (work.totalKeys.count(KeyOf(key)) == 0) {
      CStringW description = TotalText(m_kind, StringIds::kVatTotalAccount);
      description.Append(u" ");
      description.Append(account);
      description.Append(u" ");
      int tableId = 0;
      int accountRow = -1;
      if (account.HasText() && m_kind.FindAccount(account, tableId, accountRow)) {
        CStringW text;
        m_kind.GetAccountCell(tableId, accountRow, acc::account::kDescription, text);
        description.Append(text);
      }
      AddTotal(work, key, parent, description, account, true, false);
    }
    parent = key;
    if (m_params.includiMov) copy.SetField(kKeepField, u"1");
    copy.SetField(trans::kVatGr, parent);
    rows.AppendOwnedRow(std::move(owned));
  }
  m_transactions.RemoveAll();
}

namespace {

// The VatReport fields one walk of a row after the totals reads.
constexpr int kPlaceKeys[] = {RiassuntoIva::kKeepField, kBlankOfField, trans::kVatGroup, trans::kVatRecoverable,
                              trans::kVatDue, trans::kVatRecoverableCurrency2, trans::kVatDueCurrency2};
constexpr uint64_t kFoundRecoverableOrDue = (uint64_t{1} << 3) | (uint64_t{1} << 4);
// The largest sum kept in units of the last decimal (18 digits).
constexpr int64_t kMostBalanceUnits = 999999999999999999;

// An amount of a balance in whole units of the last decimal: an empty text
// is 0; false for any text ParseAmountUnits does not take.
bool ParseBalanceUnits(std::u16string_view text, int decimals, int64_t& units) {
  units = 0;
  return text.empty() || ParseAmountUnits(text, decimals, units);
}

// What the walk of a row for the balances finds: whether it goes, is a
// blank row, is a total row, has a recoverable or due amount, or one that
// is no plain amount; and for a line the totals read, that it holds no
// balance yet (the balances are appended to its record) and that it was
// read.
enum PlaceFlags : uint8_t {
  kGoes = 1,
  kBlank = 2,
  kTotal = 4,
  kAmounts = 8,
  kOther = 16,
  kAppendBalances = 32,
  kReadByTotals = 64
};

// The change of the running balance a row with amounts brings, recoverable
// minus due in units of the last decimal; false where one is no plain
// amount.
bool BalanceChange(std::u16string_view recoverable, std::u16string_view due, int decimals, int64_t& change) {
  int64_t in = 0;
  int64_t out = 0;
  const bool plain = ParseBalanceUnits(recoverable, decimals, in) && ParseBalanceUnits(due, decimals, out);
  change = in - out;
  return plain;
}

}  // namespace

// What the totals' walk of each line found for the balances, by the line's
// position in Transactions.
struct RiassuntoIva::LineReads {
  bool usable = false;
  std::vector<uint8_t> kind;  // PlaceFlags, kReadByTotals once read
  std::vector<int64_t> change;
  std::vector<int64_t> change2;
};

void RiassuntoIva::PrepareLineReads(const Work& work, StruTotaliGruppi& totals, LineReads& reads) const {
  const DecimalFormat& format2 = work.format2;
  if (m_format.decimals < 0 || m_format.decimals > 9) return;
  if (work.currency2 && (format2.decimals < 0 || format2.decimals > 9)) return;
  if (totals.flagColumn != kKeepField) return;
  // The views of the walk: the group code, the sum columns (ascending),
  // the keep mark (the flag), then the two balances.
  const std::vector<int> sums = totals.GetSumColumns();
  const auto viewOf = [&sums](int column) {
    const auto found = std::find(sums.begin(), sums.end(), column);
    return found == sums.end() ? -1 : 1 + static_cast<int>(found - sums.begin());
  };
  const int recoverable = viewOf(trans::kVatRecoverable);
  const int due = viewOf(trans::kVatDue);
  const int recoverable2 = work.currency2 ? viewOf(trans::kVatRecoverableCurrency2) : 0;
  const int due2 = work.currency2 ? viewOf(trans::kVatDueCurrency2) : 0;
  const int keep = 1 + static_cast<int>(sums.size());
  const int balance = keep + 1;
  const int balance2 = keep + 2;
  if (recoverable < 0 || due < 0 || recoverable2 < 0 || due2 < 0 || balance2 >= 64) return;
  const int32_t lines = work.transactionCount;
  reads.kind.assign(static_cast<size_t>(lines), 0);
  reads.change.assign(static_cast<size_t>(lines), 0);
  reads.change2.assign(work.currency2 ? static_cast<size_t>(lines) : 0, 0);
  reads.usable = true;
  const uint64_t amountBits = (uint64_t{1} << recoverable) | (uint64_t{1} << due);
  const uint64_t balanceBits = (uint64_t{1} << balance) | (uint64_t{1} << balance2);
  totals.memberKeys = {trans::kVatBalance, trans::kVatBalanceCurrency2};
  // The change a line brings from what the totals made of its two amounts
  // (the views' sum columns, at view - 1): the same as BalanceChange of
  // the views, the amounts being read with the same decimals.
  const auto changeOfUnits = [](const uint8_t* kinds, const int64_t* units, int in, int out, int64_t& change) {
    const auto unitsOf = [&](int view, int64_t& value) {
      const uint8_t kind = kinds[view - 1];
      value = kind == StruTotaliGruppi::kMemberValueUnits ? units[view - 1] : 0;
      return kind != StruTotaliGruppi::kMemberValueText;
    };
    int64_t inUnits = 0;
    int64_t outUnits = 0;
    const bool plain = unitsOf(in, inUnits) && unitsOf(out, outUnits);
    change = inUnits - outUnits;
    return plain;
  };
  totals.memberRead = [=, this, &work, &reads](const Riga& row, const std::u16string_view* views, uint64_t found,
                                                const uint8_t* kinds, const int64_t* units) {
    // Total and blank rows change with the totals: they are read after.
    if (row.attribute3 == kSummaryRowKind || !views[0].empty()) return;
    const int32_t line = row.sourceIndex;
    if (line < 0 || line >= lines) return;
    const auto at = static_cast<size_t>(line);
    if (views[keep].empty()) {
      reads.kind[at] = kReadByTotals | kGoes;
      return;
    }
    uint8_t flags = kReadByTotals;
    if ((found & amountBits) != 0 || row.enteredTexts.HasAnyKey(trans::kVatRecoverable, trans::kVatDue)) {
      flags |= kAmounts;
      if (kinds != nullptr) {
        if (!changeOfUnits(kinds, units, recoverable, due, reads.change[at])) flags |= kOther;
        if (work.currency2 && !changeOfUnits(kinds, units, recoverable2, due2, reads.change2[at])) flags |= kOther;
      } else {
        if (!BalanceChange(views[recoverable], views[due], m_format.decimals, reads.change[at])) flags |= kOther;
        if (work.currency2 &&
            !BalanceChange(views[recoverable2], views[due2], work.format2.decimals, reads.change2[at])) {
          flags |= kOther;
        }
      }
    }
    if ((found & balanceBits) == 0 && !row.HasSharedValues()) flags |= kAppendBalances;
    reads.kind[at] = flags;
  };
}

void RiassuntoIva::ComputeTotals(const Work& work, BDTabDati& report) const {
  StruTotaliGruppi totals(m_format.decimals, m_format.rounding);
  if (work.doubleEntry) {
    totals.AddSumColumn(kAmount);
  } else {
    totals.AddSumColumn(kIncome);
    totals.AddSumColumn(kExpenses);
  }
  for (int column : {trans::kVatTaxable, trans::kVatAmount, trans::kVatCommissionCC, trans::kVatRecoverable,
                     trans::kVatDue, trans::kVatNonDeductible, trans::kVatPosted}) {
    totals.AddSumColumn(column);
  }
  if (work.currency2) {
    for (int column : {trans::kVatTaxableCurrency2, trans::kVatDueCurrency2, trans::kVatRecoverableCurrency2}) {
      totals.AddSumColumnFormat(column, work.format2.decimals, work.format2.rounding);
    }
  }
  totals.groupColumn = trans::kVatGroup;
  totals.grColumn = trans::kVatGr;
  totals.signedGr = true;
  totals.reportMissingGroup = true;
  totals.flagColumn = kKeepField;
  totals.sortAfter = true;
  totals.setRowStyles = true;
  totals.threads = m_kind.recheckThreads;
  // The balances take what they need of the lines from the totals' walk
  // of each member.
  LineReads reads;
  PrepareLineReads(work, totals, reads);
  // The lines the split marked hold the Gr it wrote and, as its walk found,
  // no group code, level or order text: the totals take that instead of
  // reading their records for it. Total and blank rows are read.
  if (!work.markedCode.empty()) {
    totals.knownMember = [&work](const Riga& row, const std::u16string*& gr) {
      if (row.attribute3 == kSummaryRowKind) return false;
      const int32_t line = row.sourceIndex;
      if (line < 0 || static_cast<size_t>(line) >= work.markedCode.size()) return false;
      const int32_t code = work.markedCode[static_cast<size_t>(line)];
      if (code < 0) return false;
      gr = &work.codeGrs[static_cast<size_t>(code)];
      return true;
    };
  }
  RigaList& rows = report.GetRows();
  totals.Recalculate(rows, &report);
  if (!PlaceRowsWithBalances(work, rows, reads.usable ? &reads : nullptr)) {
    rows.RemoveRowsIf([](const Riga& row, int32_t) { return row.GetFieldView(kKeepField).empty(); });
    PlaceBlankRows(rows);
    WriteBalancesStepwise(work, rows);
  }
  AssertFootsInTestBuild(work, rows, totals.GetSumColumns());
}

// The report as printed: each total row (a row with a group code of its
// own) is the sum of the rows above it that name it in their Gr (a leading
// minus counting a row with its sign turned), the rows of its level or
// higher ending its members; and the balance of each row that prints
// recoverable or due VAT is the one of the line before with its own
// recoverable less due, a total's its own, starting again after it.
void RiassuntoIva::AssertFootsInTestBuild(const Work& work, const RigaList& rows, const std::vector<int>& columns) {
#if defined(QUILLO_TEST_BUILD)
  GroupedTableColumns table;
  table.statement = u"VAT report";
  table.group = trans::kVatGroup;
  table.gr = trans::kVatGr;
  table.signedGr = true;
  table.description = trans::kDescription;
  table.sums = columns;
  table.debit = trans::kVatRecoverable;
  table.credit = trans::kVatDue;
  table.balance = trans::kVatBalance;
  AssertLinesFootInTestBuild(FootingLinesOfGroupedTable(rows, table), {});
  if (work.currency2) {
    table.statement = u"VAT report (second currency)";
    table.sums.clear();
    table.debit = trans::kVatRecoverableCurrency2;
    table.credit = trans::kVatDueCurrency2;
    table.balance = trans::kVatBalanceCurrency2;
    AssertLinesFootInTestBuild(FootingLinesOfGroupedTable(rows, table), {});
  }
#else
  (void)work;
  (void)rows;
  (void)columns;
#endif
}

bool RiassuntoIva::PlaceRowsWithBalances(const Work& work, RigaList& rows, const LineReads* reads) const {
  const DecimalFormat& format2 = work.format2;
  if (m_format.decimals < 0 || m_format.decimals > 9) return false;
  if (work.currency2 && (format2.decimals < 0 || format2.decimals > 9)) return false;
  const int32_t count = rows.GetCount();
  // What the walk of each row finds (PlaceFlags) and the amount it adds:
  // a line the totals read as it is now is not walked again.
  std::vector<uint8_t> kind(count, 0);
  std::vector<int64_t> change(count, 0);
  std::vector<int64_t> change2(work.currency2 ? count : 0, 0);
  static const ContCampo::FieldKeys kPlan(kPlaceKeys, 7);
  const int32_t lines = reads != nullptr ? static_cast<int32_t>(reads->kind.size()) : 0;
  RowWorkers workers(RowWorkers::ThreadsFor(m_kind.recheckThreads, count));
  workers.Run(count, [&](int32_t i) {
    const Riga& row = *rows.GetAt(i);
    const int32_t line = row.sourceIndex;
    if (row.attribute3 != kSummaryRowKind && line >= 0 && line < lines) {
      const auto at = static_cast<size_t>(line);
      const uint8_t read = reads->kind[at];
      if ((read & kReadByTotals) != 0) {
        kind[i] = static_cast<uint8_t>(read & ~kReadByTotals);
        change[i] = reads->change[at];
        if (work.currency2) change2[i] = reads->change2[at];
        return;
      }
    }
    std::u16string_view views[7];
    const uint64_t found = row.values.GetFieldViews(kPlan, views);
    uint8_t flags = 0;
    if (views[0].empty()) {
      kind[i] = kGoes;
      return;
    }
    if (row.attribute3 == kSummaryRowKind && !views[1].empty()) flags |= kBlank;
    if (!views[2].empty()) flags |= kTotal;
    if ((found & kFoundRecoverableOrDue) != 0 || row.enteredTexts.HasAnyKey(trans::kVatRecoverable, trans::kVatDue)) {
      flags |= kAmounts;
      if (!BalanceChange(views[3], views[4], m_format.decimals, change[i])) flags |= kOther;
      if (work.currency2 && !BalanceChange(views[5], views[6], format2.decimals, change2[i])) flags |= kOther;
    }
    kind[i] = flags;
  });
  // The running balances of the rows that stay, blank rows apart (a blank
  // row has no amounts and no total key: it neither adds nor restarts).
  // Only whole units: any other amount, or a blank row with amounts, and
  // the rows go the stepwise way.
  std::vector<int32_t> staying;
  staying.reserve(count);
  for (int32_t i = 0; i < count; ++i) {
    const uint8_t flags = kind[i];
    if ((flags & kOther) != 0) return false;
    if ((flags & kBlank) != 0 && (flags & (kAmounts | kTotal)) != 0) return false;
    if ((flags & (kGoes | kBlank)) == 0) staying.push_back(i);
  }
  std::vector<int64_t> balance(count, 0);
  std::vector<int64_t> balance2(work.currency2 ? count : 0, 0);
  {
    int64_t running = 0;
    int64_t running2 = 0;
    for (const int32_t i : staying) {
      const uint8_t flags = kind[i];
      if ((flags & kTotal) != 0) {
        running = 0;
        running2 = 0;
      }
      if ((flags & kAmounts) == 0) continue;
      const int64_t next = running + change[i];
      if (next > kMostBalanceUnits || next < -kMostBalanceUnits) return false;
      balance[i] = next;
      if ((flags & kTotal) == 0) running = next;
      if (work.currency2) {
        const int64_t next2 = running2 + change2[i];
        if (next2 > kMostBalanceUnits || next2 < -kMostBalanceUnits) return false;
        balance2[i] = next2;
        if ((flags & kTotal) == 0) running2 = next2;
      }
    }
  }
  IProgress& progress = GetProgress();
  progress.Begin(count, StringIds::kTextDataPreparation);
  // The balances written on all threads, each row by one (into the room the
  // split left in a transaction line's record; appended where the line has
  // none yet, as setting them would).
  workers.Run(count, [&](int32_t i) {
    const uint8_t flags = kind[i];
    if ((flags & (kGoes | kBlank)) != 0 || (flags & kAmounts) == 0) return;
    Riga& row = *rows.GetAt(i);
    if ((flags & kAppendBalances) != 0) {
      // Written straight from the digits (the texts FormatAmountUnits
      // gives; nothing for zero).
      char16_t digits[kPlainUnitsDigits];
      const std::u16string_view units = PlainUnitsText(balance[i], m_format.decimals, digits);
      row.values.AppendFieldUnits(trans::kVatBalance, units.data(), static_cast<uint32_t>(units.size()));
      if (work.currency2) {
        const std::u16string_view units2 = PlainUnitsText(balance2[i], format2.decimals, digits);
        row.values.AppendFieldUnits(trans::kVatBalanceCurrency2, units2.data(),
                                    static_cast<uint32_t>(units2.size()));
      }
      return;
    }
    const CStringW text = FormatAmountUnits(balance[i], m_format.decimals, m_format.rounding);
    row.SetField(trans::kVatBalance, text);
    if (work.currency2) {
      row.SetField(trans::kVatBalanceCurrency2, FormatAmountUnits(balance2[i], format2.decimals, format2.rounding));
    }
  });
  progress.Step(count);
  progress.End();
  // The rows that go leave; each blank row goes right after its total row.
  std::vector<std::pair<std::u16string, Riga>> blanks;
  std::vector<std::pair<std::u16string, int32_t>> totals;
  int32_t kept = 0;
  for (int32_t i = 0; i < count; ++i) {
    const uint8_t flags = kind[i];
    if ((flags & kGoes) != 0) continue;
    const Riga& row = *rows.GetAt(i);
    if ((flags & kBlank) != 0) {
      blanks.emplace_back(std::u16string(row.GetFieldView(kBlankOfField)), row);
      blanks.back().second.RemoveField(kBlankOfField);
      continue;
    }
    if ((flags & kTotal) != 0) totals.emplace_back(std::u16string(row.GetFieldView(trans::kVatGroup)), kept);
    ++kept;
  }
  rows.RemoveRowsIf([&kind](const Riga&, int32_t i) { return (kind[i] & (kGoes | kBlank)) != 0; });
  if (blanks.empty()) return true;
  std::unordered_map<std::u16string, int32_t> totalRows;
  for (auto& [key, position] : totals) totalRows.emplace(std::move(key), position);
  std::vector<std::pair<int32_t, size_t>> places;
  for (size_t b = 0; b < blanks.size(); ++b) {
    const auto found = totalRows.find(blanks[b].first);
    places.emplace_back(found != totalRows.end() ? found->second + 1 : rows.GetCount(), b);
  }
  std::stable_sort(places.begin(), places.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  for (const auto& [position, b] : places) rows.InsertRow(position, blanks[b].second, false);
  return true;
}

void RiassuntoIva::WriteBalancesStepwise(const Work& work, RigaList& rows) const {
  // Running balances: they restart at every total row; a total row shows its
  // own recoverable minus due.
  IProgress& progress = GetProgress();
  progress.Begin(rows.GetCount(), StringIds::kTextDataPreparation);
  Decimal running;
  Decimal running2;
  // One walk of each row's record for the fields the balances read.
  static const int kKeys[] = {trans::kVatGroup, trans::kVatRecoverable, trans::kVatDue,
                              trans::kVatRecoverableCurrency2, trans::kVatDueCurrency2};
  static const ContCampo::FieldKeys kPlan(kKeys, 5);
  for (int32_t i = 0; i < rows.GetCount(); ++i) {
    progress.Step();
    Riga& row = *rows.GetAt(i);
    std::u16string_view views[5];
    const uint64_t found = row.values.GetFieldViews(kPlan, views);
    const bool isTotal = !views[0].empty();
    if (isTotal) {
      running = Decimal();
      running2 = Decimal();
    }
    if ((found & 6) == 0 && !row.enteredTexts.HasAnyKey(trans::kVatRecoverable, trans::kVatDue)) continue;
    // The views end with the first write to the row: everything is read first.
    Decimal balance = running;
    balance += TextOf(views[1]).ToDecimal();
    balance -= TextOf(views[2]).ToDecimal();
    Decimal balance2 = running2;
    if (work.currency2) {
      balance2 += TextOf(views[3]).ToDecimal();
      balance2 -= TextOf(views[4]).ToDecimal();
    }
    CStringW text;
    text.SetDecimal(balance, m_format);
    row.SetField(trans::kVatBalance, text);
    if (!isTotal) running = text.ToDecimal();
    if (work.currency2) {
      CStringW text2;
      text2.SetDecimal(balance2, work.format2);
      row.SetField(trans::kVatBalanceCurrency2, text2);
      if (!isTotal) running2 = text2.ToDecimal();
    }
  }
  progress.End();
}

void RiassuntoIva::PlaceBlankRows(RigaList& rows) {
  // The tree order puts a blank row, whose order text is its total's, before
  // the members of that total; each goes right after its total row instead.
  // There are few blank rows: they are taken out and put back one by one.
  std::vector<std::pair<std::u16string, Riga>> blanks;
  // Blank rows are summary rows: the others are not searched for the field.
  for (int32_t i = 0; i < rows.GetCount(); ++i) {
    const Riga& row = *rows.GetAt(i);
    if (row.attribute3 != kSummaryRowKind) continue;
    const std::u16string_view total = row.GetFieldView(kBlankOfField);
    if (total.empty()) continue;
    blanks.emplace_back(std::u16string(total), row);
    blanks.back().second.RemoveField(kBlankOfField);
  }
  if (blanks.empty()) return;
  rows.RemoveRowsIf([](const Riga& row, int32_t) {
    return row.attribute3 == kSummaryRowKind && !row.GetFieldView(kBlankOfField).empty();
  });
  std::unordered_map<std::u16string, int32_t> totalRows;
  for (int32_t i = 0; i < rows.GetCount(); ++i) {
    const std::u16string_view key = rows.GetAt(i)->GetFieldView(trans::kVatGroup);
    if (!key.empty()) totalRows.emplace(std::u16string(key), i);
  }
  // Each blank row after its total row, from the last position to the first
  // so that the positions found stay valid; a blank row always has its
  // total (both are kept), should one not, it goes last.
  std::vector<std::pair<int32_t, size_t>> places;
  for (size_t b = 0; b < blanks.size(); ++b) {
    const auto found = totalRows.find(blanks[b].first);
    places.emplace_back(found != totalRows.end() ? found->second + 1 : rows.GetCount(), b);
  }
  std::stable_sort(places.begin(), places.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  for (const auto& [position, b] : places) rows.InsertRow(position, blanks[b].second, false);
}

// --- Show ---

bool RiassuntoIva::Show() {
  if (!GetQulActionHost()->HasActiveDataWindow()) return false;
  GetMsgMgr()->showDialog = true;
  if (!Build()) return true;
  const int view = m_params.includiMov ? kViewBase : TotalsViewId(*m_kind.GetVatReport());
  GetAccountingCommandHost()->ShowTable(m_kind, acc::table::kVatReport, view);
  return true;
}

int RiassuntoIva::TotalsViewId(const BDTabDati& report) {
  const TipoVisteList& views = report.GetViews();
  if (views.FindView(kViewTotals) != nullptr) return kViewTotals;
  // Files make their totals view under the next free view id.
  for (int i = 0; i < views.GetViewCount(); ++i) {
    const ColonnaList* view = views.GetViewAt(i);
    if (view->GetXmlName() == CStringW(u"Totals")) return view->GetViewId();
  }
  return kViewTotals;
}

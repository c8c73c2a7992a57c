/*
 * Gives the accounting kinds their common ground: neutral answers for the operations a kind may
 * override, the pointers to the file's tables, the code lookups over them and the command table. A
 * command goes from Find through Responses to a handler, which does the work itself or passes it
 * to the installed command host; the host is also asked whether such a menu item is enabled. The
 * flags in m_baseData decide both which kind the file is and which tables BindTables requires.
 * Until BindTables has run the table pointers are null, and the account lookups answer that
 * nothing was found.
 */
#include "accounting/ContBase.h"

#include <memory>
#include <optional>
#include <utility>

#include "accounting/AccountingIds.h"
#include "accounting/MoneyInvariant.h"
#include "accounting/TipoContiBase.h"
#include "accounting/TipoMovBase.h"
#include "document/BDTabDati.h"
#include "document/DatiNuovaCartella.h"
#include "document/QulCartella.h"
#include "foundation/CStringW.h"
#include "foundation/Decimal.h"
#include "foundation/Riga.h"
#include "platform/sys/Installed.h"
#include "shell/CommandIds.h"

// --- The command host ---

void IAccountingCommandHost::RunCommand(ContBase& /*kind*/, unsigned /*commandId*/) {}

bool IAccountingCommandHost::CanRunCommand(unsigned /*commandId*/) { return false; }

// A host that overrides only CanRunCommand gives the same answer for every file.
bool IAccountingCommandHost::CanRunCommandOn(ContBase& /*kind*/, unsigned commandId) {
  return CanRunCommand(commandId);
}

void IAccountingCommandHost::ShowTableRow(ContBase& /*kind*/, int /*tableId*/, int /*row*/) {}

void IAccountingCommandHost::ShowTable(ContBase& /*kind*/, int /*tableId*/, int /*viewId*/) {}

template <>
IAccountingCommandHost& DefaultInstalled<IAccountingCommandHost>() {
  // Made at the first call and kept until the program ends, so the reference handed out stays
  // valid.
  static IAccountingCommandHost host;
  return host;
}

IAccountingCommandHost* SetAccountingCommandHost(IAccountingCommandHost* host) {
  return Installed<IAccountingCommandHost>::Install(host);
}

// The address of a reference, so the callers here use it without a null test.
IAccountingCommandHost* GetAccountingCommandHost() { return &Installed<IAccountingCommandHost>::Get(); }

// --- Construction ---

ContBase::ContBase(QulCartella* file, const TipoCartella& type, const DatiNuovaCartella& params)
    : QulAction(file, type), m_baseData(params) {
  if (file != nullptr) file->SetFirstTableId(acc::table::kTransactions);
}

ContBase::~ContBase() = default;

// 0 stands for no file.
unsigned ContBase::GetLanguage() const {
  QulCartella* file = GetFile();
  return file != nullptr ? static_cast<unsigned>(file->GetProperties().LangID_current) : 0;
}

// Read from the file's properties at each call, so a change of decimals or rounding shows in the
// next amount formatted. Without a file the format keeps its default values.
DecimalFormat ContBase::GetFileAmountFormat() const {
  DecimalFormat format;
  if (QulCartella* file = GetFile()) {
    format.Set(file->GetProperties().DecimaliImporto, file->GetProperties().ArrotondaSu05);
  }
  return format;
}

// --- Kind ---

bool ContBase::IsDoubleEntry() const { return m_baseData.TipoConta == DatiBaseConta::kDoubleEntry; }

bool ContBase::IsContCassa() const { return m_baseData.TipoConta == DatiBaseConta::kCashBook; }

// Both cash kinds share kCashBook and ContaEntrateUscite tells them apart. With it set,
// IsContCassa and IsIncomeExpense are true and IsCashBook is false; in a double-entry file all
// three are false, whatever the flag holds.
bool ContBase::IsIncomeExpense() const { return IsContCassa() && m_baseData.ContaEntrateUscite; }

bool ContBase::IsCashBook() const { return IsContCassa() && !m_baseData.ContaEntrateUscite; }

ContCassa* ContBase::AsContCassa() { return nullptr; }

// The output record is left untouched, so a caller must go by the answer.
bool ContBase::ReadMoneyRow(int, const Riga&, MoneyRow&) { return false; }

ContDoppia* ContBase::AsContDoppia() { return nullptr; }

std::unique_ptr<TipoContiBase> ContBase::MakeAccountRowRecord() const { return nullptr; }

std::unique_ptr<TipoMovBase> ContBase::MakeTransactionRowRecord() const { return nullptr; }

namespace {

// The kind's whole reader of a row, its record kept from row to row.
class WholeRowVatLineReader : public ContBase::VatLineReader {
 public:
  // Takes over the record but only refers to the kind, which must therefore outlive the reader.
  // The record must not be null, since Read uses it without a test.
  WholeRowVatLineReader(ContBase& kind, std::unique_ptr<TipoMovBase> record)
      : m_kind(kind), m_record(std::move(record)) {}
  // The verdict comes from what ReadTransactionRow leaves in the record and is returned as a copy,
  // because the same record serves the next row.
  ContBase::VatLineVerdict Read(int rowIndex, const Riga& row) override {
    m_kind.ReadTransactionRow(rowIndex, row, *m_record);
    ContBase::VatLineVerdict verdict;
    verdict.error = m_record->messageLevel >= TipoMovBase::kLevelError;
    verdict.creditNote = m_record->vatCreditNote;
    return verdict;
  }

 private:
  ContBase& m_kind;
  std::unique_ptr<TipoMovBase> m_record;
};

}  // namespace

// The null test comes before the record is moved into the reader; a kind that does not override
// MakeTransactionRowRecord thus gets no reader at all.
std::unique_ptr<ContBase::VatLineReader> ContBase::MakeVatLineReader() {
  std::unique_ptr<TipoMovBase> record = MakeTransactionRowRecord();
  if (record == nullptr) return nullptr;
  return std::make_unique<WholeRowVatLineReader>(*this, std::move(record));
}

// The reset keeps a record used for an earlier row from passing on that row's values.
bool ContBase::ReadAccountRow(BDTabDati*, int, const Riga&, TipoContiBase& record) {
  record.Reset(-1);
  return false;
}

bool ContBase::ReadTransactionRow(int, const Riga&, TipoMovBase& record) {
  record.Reset(-1);
  return false;
}

// Each row is applied before the next one is read, so apply gets ranges of one row: a count of 3
// gives apply(0, 1), apply(1, 2) and apply(2, 3). A count of 0 calls neither function and answers
// true.
bool ContBase::StreamReadRows(int32_t count, const std::function<void(int32_t row)>& read,
                              const std::function<bool(int32_t first, int32_t last)>& apply, bool pooled) {
  // Declared outside the loop so that one pool serves the whole pass and ends on either return.
  std::optional<BlockPool> pool;
  if (pooled) pool.emplace();
  for (int32_t i = 0; i < count; ++i) {
    read(i);
    // Rows after the one where apply stops are not read.
    if (!apply(i, i + 1)) return false;
  }
  return true;
}

// --- Commands ---

const OWL::TResponseTable& ContBase::Responses() {
  // CmHostCommand needs the command id, so even a single command such as kVatReport is entered as
  // a range of one. The lock and unlock commands share a handler but not an enabler, because
  // unlocking also depends on the file.
  static const OWL::TResponseTable table{
      OWL::CommandEntry(CommandIds::kRecalculate, &ContBase::CmRecalculate),
      OWL::CommandEntry(CommandIds::kRecheckAll, &ContBase::CmRecheckAll),
      OWL::CommandRangeEntry(CommandIds::kLockTransactions, CommandIds::kUnlockTransactions,
                             &ContBase::CmHostCommand),
      OWL::CommandEntry(CommandIds::kSortTransactionsByDate, &ContBase::CmSortTransactionsByDate),
      OWL::CommandEntry(CommandIds::kShowExpiryDates, &ContBase::CmShowExpiryDates),
      OWL::CommandRangeEntry(CommandIds::kVatReport, CommandIds::kVatReport, &ContBase::CmHostCommand),
      OWL::CommandEntry(CommandIds::kRecurringTransactions, &ContBase::CmRecurringTransactions),
      OWL::CommandRangeEntry(CommandIds::kAccountCards, CommandIds::kAccountCards, &ContBase::CmHostCommand),
      OWL::CommandRangeEntry(CommandIds::kJournalByPeriod, CommandIds::kJournalByPeriod, &ContBase::CmHostCommand),
      OWL::CommandRangeEntry(CommandIds::kImportToAccounting, CommandIds::kExportAccounting,
                             &ContBase::CmHostCommand),
      OWL::CommandEntry(CommandIds::kAddLink, &ContBase::CmAddLink),
      OWL::CommandEntry(CommandIds::kOpenLink, &ContBase::CmOpenLink),
      OWL::CommandEntry(CommandIds::kRemoveLink, &ContBase::CmRemoveLink),
      OWL::EnablerEntry(CommandIds::kLockTransactions, &ContBase::CeHostCommand),
      OWL::EnablerEntry(CommandIds::kUnlockTransactions, &ContBase::CeUnlockTransactions),
      OWL::EnablerEntry(CommandIds::kVatReport, &ContBase::CeVatReport),
      OWL::EnablerEntry(CommandIds::kAccountCards, &ContBase::CeHostCommand),
      OWL::EnablerEntry(CommandIds::kJournalByPeriod, &ContBase::CeHostCommand),
      OWL::EnablerRangeEntry(CommandIds::kImportToAccounting, CommandIds::kExportAccounting, &ContBase::CeHostCommand),
      OWL::EnablerRangeEntry(CommandIds::kAddLink, CommandIds::kRemoveLink, &ContBase::CeLinkCommand),
  };
  return table;
}

// The accounting table is searched first, so an entry there wins over one for the same command in
// QulAction.
bool ContBase::Find(OWL::TEventInfo& info) {
  return SearchTable(Responses(), info) || QulAction::Find(info);
}

// Recalculate is virtual, so the kind's own version runs.
void ContBase::CmRecalculate() { Recalculate(); }

// The window's recheck (Shift+F9) ends with the check of double entry: a
// book that does not balance or has a row in error is said in the messages,
// its rows marked.
void ContBase::CmRecheckAll() {
  // The recheck has to come first: the check reads the cells, which would otherwise still hold the
  // figures from before it.
  RecheckAllKeepingUnchanged();
  const MoneyInvariant check = MoneyInvariant::Check(*this);
  check.Name(*this);
  // Refilled from nothing, so that a book difference that has gone is forgotten. Only findings
  // with a negative row, those about the book as a whole, are kept; a finding on row 0 or later is
  // not.
  m_namedBookFindings.clear();
  for (const MoneyInvariant::Finding& finding : check.Findings()) {
    if (finding.row < 0) m_namedBookFindings.emplace(finding.text.View());
  }
}

void ContBase::CmHostCommand(unsigned id) { GetAccountingCommandHost()->RunCommand(*this, id); }

// The commands the modules above carry out are greyed while none of them
// has installed their work: a menu item never does nothing.
void ContBase::CeHostCommand(OWL::TCommandEnabler& enabler) {
  enabler.Enable(GetAccountingCommandHost()->CanRunCommand(enabler.GetId()));
}

void ContBase::CeUnlockTransactions(OWL::TCommandEnabler& enabler) {
  // An empty lock date means there is no lock to remove, so the command is greyed even when the
  // host could run it.
  enabler.Enable(m_baseData.BloccoRegistrazioni_ActualDate.HasText() &&
                 GetAccountingCommandHost()->CanRunCommand(enabler.GetId()));
}

void ContBase::CeVatReport(OWL::TCommandEnabler& enabler) {
  enabler.Enable(m_baseData.ConIva && GetAccountingCommandHost()->CanRunCommand(enabler.GetId()));
}


// --- Hooks ---

void ContBase::FillNewFileParams(DatiNuovaCartella& params) {
  params.withAddresses = m_baseData.ConIndirizziInTabConti;
  params.withCostCenters = m_baseData.ConCentriDiCosto;
  params.withCurrency2 = m_baseData.ConDivisa2;
  // The budget-table flag travels in the field named spare.
  params.spare = m_baseData.ConTabBudget;
  // Only the number of decimals is passed on for the two currency formats, not their rounding.
  params.decimals = m_baseData.FormatoImportiDivisa.decimals;
  params.decimalsCurrency2 = m_baseData.FormatoImportiDivisa2.decimals;
}

ContextActionInfo ContBase::GetContextActionInfo(int /*table*/, int /*row*/, int /*column*/) {
  return ContextActionInfo();
}

void ContBase::Recalculate() {}

void ContBase::RecheckAll() {}

bool ContBase::IsRechecked() const {
  return QulAction::IsRechecked() && !m_baseData.DeveRicalcolareTutto && !m_baseData.DeveRicalcolareTotali;
}

bool ContBase::CanOpen(int /*value*/) { return true; }

// The settings must be in m_baseData before this runs, since its flags choose the required tables.
// A cash book without budget or VAT needs Accounts, Transactions, AccountCard and Categories; a
// multi-currency double-entry file without them needs the first three, Totals and ExchangeRates.
// All pointers are assigned before the tests, so after a false answer those that were found are
// set. Without a file they keep their former values.
bool ContBase::BindTables() {
  QulCartella* file = GetFile();
  if (file == nullptr) return false;
  m_budget = file->GetTable(acc::table::kBudget);
  m_accounts = file->GetTable(acc::table::kAccounts);
  m_categories = file->GetTable(acc::table::kCategories);
  m_transactions = file->GetTable(acc::table::kTransactions);
  m_vatCodes = file->GetTable(acc::table::kVatCodes);
  m_accountCard = file->GetTable(acc::table::kAccountCard);
  m_vatReport = file->GetTable(acc::table::kVatReport);
  m_totals = file->GetTable(acc::table::kTotals);
  m_exchangeRates = file->GetTable(acc::table::kExchangeRates);
  // Group becomes the second key column, beside the Account column that FindAccountRow searches.
  if (m_accounts != nullptr) m_accounts->SetKeyColumn2(acc::account::kGroup);
  if (m_categories != nullptr) m_categories->SetKeyColumn2(acc::account::kGroup);

  if (m_accounts == nullptr || m_transactions == nullptr || m_accountCard == nullptr) return false;
  if (m_baseData.ConTabBudget && m_budget == nullptr) return false;
  if (m_baseData.ConIva && (m_vatCodes == nullptr || m_vatReport == nullptr)) return false;
  if (IsContCassa() && m_categories == nullptr) return false;
  if (IsDoubleEntry()) {
    if (m_totals == nullptr) return false;
    if (m_baseData.ConMultiDivisa && m_exchangeRates == nullptr) return false;
  }
  return true;
}

// --- Operations of the kinds ---

bool ContBase::CheckTransactionRows() { return false; }

void ContBase::ComputeProbableGroups(ComputedColumns& columns) { (void)columns; }

// Gives only the zeros, not the whole amount: "m" after 12 stands for 000, which makes 12000.
// Capital letters are not shortcuts, and for any other character output keeps its text.
bool ContBase::GetAmountShortcutZeros(char16_t typed, CStringW& output) {
  switch (typed) {
    case u'b':
      output = CStringW(u"000000");
      return true;
    case u'c':
      output = CStringW(u"00");
      return true;
    case u'm':
      output = CStringW(u"000");
      return true;
    default:
      return false;
  }
}

// --- Lookups ---

BDTabDati* ContBase::GetAccountTable(int tableId) const {
  if (tableId == acc::table::kAccounts) return m_accounts;
  if (tableId == acc::table::kCategories) return m_categories;
  return nullptr;
}

bool ContBase::GetAccountCell(int tableId, int row, int column, CStringWBase& output) const {
  output.Empty();
  const BDTabDati* table = GetAccountTable(tableId);
  // The row may come straight from a failed lookup: -1 is refused here, as is a row equal to the
  // row count.
  if (table == nullptr || row < 0 || row >= table->GetRowCount()) return false;
  return table->GetCellValue(row, column, output);
}

bool ContBase::FindAccountRow(BDTabDati* table, const CStringWBase& code, int& row) const {
  row = -1;
  if (table == nullptr) return false;
  // The search writes into a local, so row stays -1 when the code is absent, whatever the search
  // leaves there.
  int32_t found = -1;
  if (!table->FindRowByKey(acc::account::kAccount, code, found)) return false;
  row = found;
  return true;
}

// A code present in both tables is answered from Categories. When it is in neither, tableId still
// names the last table searched, so only the answer or row tells whether the code exists.
bool ContBase::FindAccount(const CStringWBase& code, int& tableId, int& row) const {
  tableId = 0;
  row = -1;
  if (m_categories != nullptr) {
    tableId = acc::table::kCategories;
    if (FindAccountRow(m_categories, code, row)) return true;
  }
  if (m_accounts != nullptr) {
    tableId = acc::table::kAccounts;
    if (FindAccountRow(m_accounts, code, row)) return true;
  }
  return false;
}

// A null table needs no test here, as FindAccountRow answers false for it.
bool ContBase::FindAccountInAccounts(const CStringWBase& code, int& row) const {
  return FindAccountRow(m_accounts, code, row);
}

bool ContBase::FindAccountInCategories(const CStringWBase& code, int& row) const {
  return FindAccountRow(m_categories, code, row);
}

// Tables the file lacks are null in this list and are passed over.
void ContBase::RebuildKeyIndexes(bool force) {
  for (BDTabDati* table : {m_accounts, m_categories, m_vatCodes}) {
    if (table != nullptr) table->RebuildKeyIndexes(force);
  }
}

// --- Amount texts ---

CStringW ContBase::FormatAmount(const Decimal& value) const {
  CStringW text;
  text.SetDecimal(value, GetFileAmountFormat());
  return text;
}

// Uses the base data's currency format instead of the file's, so one value can give two texts:
// with 2 decimals in the file and 3 here, it is shown with 2 by FormatAmount and with 3 by this
// method.
CStringW ContBase::FormatCurrencyAmount(const Decimal& value) const {
  CStringW text;
  text.SetDecimal(value, m_baseData.FormatoImportiDivisa);
  return text;
}

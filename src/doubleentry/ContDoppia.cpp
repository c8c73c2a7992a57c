/*
 * Makes double-entry bookkeeping out of the general accounting base: it supplies its own record
 * types for account and transaction rows, its commands and menus, and the tables of a new file.
 * The constructor derives the currency and VAT flags from the file's kind, and those flags then
 * decide which tables CreateTables adds, what a merge strips out and how ReadMoneyRow judges a
 * row. InstallDoubleEntryKind registers the maker that builds these objects.
 */
#include "doubleentry/ContDoppia.h"

#include "accounting/AccountingIds.h"
#include "doubleentry/DoubleEntryIds.h"
#include "doubleentry/TipoContiDoppia.h"
#include "doubleentry/TipoMovDoppia.h"
#include "document/BDTabDati.h"
#include "document/DatiNuovaCartella.h"
#include "document/FileKindFactory.h"
#include "document/QulCartella.h"
#include "foundation/RigaList.h"
#include "shell/CommandIds.h"
#include "shell/StringIds.h"

namespace {

// Kinds of group 100 that keep foreign currencies, and those that keep VAT.
bool KindHasCurrencies(int kind) { return kind == 120 || kind == 130 || kind == 140 || kind == 150; }
// Together with the line above this makes 110 VAT only, 120 and 140 currencies only, and 130 and
// 150 both; other kinds have neither.
bool KindHasVat(int kind) { return kind == 110 || kind == 130 || kind == 150; }

std::unique_ptr<QulAction> MakeContDoppia(QulCartella& file, const TipoCartella& type, int /*variant*/) {
  return std::make_unique<ContDoppia>(&file, type, file.GetCreationParams());
}

}  // namespace

ContDoppia::ContDoppia(QulCartella* file, const TipoCartella& type, const DatiNuovaCartella& params)
    : ContBase(file, type, params) {
  // A null file is allowed here and skips only the file's own settings; the flags below are still
  // set.
  if (file != nullptr) {
    file->SetFirstTableId(acc::table::kTransactions);
    file->SetKindCode(QulCartella::kKindDoubleEntry);
  }
  DatiBaseConta& data = GetBaseData();
  data.TipoConta = DatiBaseConta::kDoubleEntry;
  data.ConDivisa2 = false;
  // The group is tested too, because the kind numbers have this meaning only within group 100:
  // kind 130 in another group gets neither currencies nor VAT.
  data.ConMultiDivisa = type.group == 100 && KindHasCurrencies(type.kind);
  data.ConIva = type.group == 100 && KindHasVat(type.kind);
}

ContDoppia::~ContDoppia() {
  // A card batch still open gives back the reading it holds first.
  m_cardIndex.reset();
}

// ReadAccountRow expects this same type behind the base reference, so change the two together.
std::unique_ptr<TipoContiBase> ContDoppia::MakeAccountRowRecord() const {
  return std::make_unique<TipoContiDoppia>();
}

std::unique_ptr<TipoMovBase> ContDoppia::MakeTransactionRowRecord() const {
  return std::make_unique<TipoMovDoppia>();
}

bool ContDoppia::ReadAccountRow(BDTabDati* table, int rowIndex, const Riga& row,
                                TipoContiBase& record) {
  // own has the derived type, so the call inside the lambda resolves to the overload for
  // TipoContiDoppia and not back to this function.
  return ReadOwnRecord<TipoContiDoppia>(
      record, [&](TipoContiDoppia& own) { return ReadAccountRow(table, rowIndex, row, own); });
}

bool ContDoppia::ReadTransactionRow(int rowIndex, const Riga& row, TipoMovBase& record) {
  return ReadOwnRecord<TipoMovDoppia>(
      record, [&](TipoMovDoppia& own) { return ReadTransactionRow(rowIndex, row, own); });
}

// Collects from one transaction row the accounts it names, the amounts it posts and whether it
// counts as booked. Codes and postings are appended, so the lists in out should come in empty. A
// negative index returns true with out untouched.
bool ContDoppia::ReadMoneyRow(int rowIndex, const Riga& row, MoneyRow& out) {
  if (rowIndex < 0) return true;
  using namespace dbl::trans;
  // One record and one splitter of codes for the rows of a pass.
  thread_local TipoMovDoppia record;
  const TipoCampoConParti segments = MakeSegmentSplitter();
  CStringW code;
  for (int column : {kAccountDebit, kAccountCredit}) {
    // Part 0 is the code ahead of any segments. It is taken from the row's text, so an account is
    // listed as named even if it is not found or nothing is posted.
    segments.GetPart(row.GetField(column), 0, code);
    if (code.HasText()) out.named.push_back(code);
  }
  ReadTransactionRow(rowIndex, row, record);
  CStringW amount;
  CStringW amountCurrency;
  // amount and amountCurrency are used again for the credit and VAT sides, so the debit postings
  // must be added before the next call overwrites them.
  const bool debitPosts = record.GetDebitPostingAmounts(amount, amountCurrency) && amount.HasText();
  if (debitPosts) out.postings.emplace_back(record.debit.code, amount);
  if (debitPosts && amountCurrency.HasText()) out.postingsCurrency.emplace_back(record.debit.code, amountCurrency);
  const bool creditPosts = record.GetCreditPostingAmounts(amount, amountCurrency) && amount.HasText();
  if (creditPosts) out.postings.emplace_back(record.credit.code, amount);
  if (creditPosts && amountCurrency.HasText()) out.postingsCurrency.emplace_back(record.credit.code, amountCurrency);
  // The VAT posting goes in with its amount only, without the currency amount, and does not count
  // towards booked.
  if (record.GetVatAccountAmounts(amount, amountCurrency) && amount.HasText()) {
    out.postings.emplace_back(record.vatAccountCode, amount);
  }
  out.hasMoney = !row.GetFieldView(kAmount).empty() || !row.GetFieldView(kAmountCurrency).empty();
  const bool missingBase = GetBaseData().ConMultiDivisa && row.GetFieldView(kAmount).empty();
  const bool unknown = record.debit.notFound || record.credit.notFound || record.currencyNotFound ||
                       record.vatCodeNotFound || record.vatAccountNotFound;
  // A row without money counts as booked. With multi-currency on, a row with a currency amount of
  // 100 and an empty kAmount has missingBase set and is not booked, even if its debit posts; one
  // code that is not found has the same effect in any file.
  out.booked = !out.hasMoney || ((debitPosts || creditPosts) && !missingBase && !unknown);
  out.written = row.GetField(kAmount);
  if (out.written.IsEmpty()) out.written = row.GetField(kAmountCurrency);
  out.rateDiffers = GetBaseData().ConMultiDivisa &&
                    (record.rateNotCalculated || record.twoBasicAmounts || record.rateWithBasicAmounts);
  out.amount = row.GetField(kAmount);
  out.amountCurrency = row.GetField(kAmountCurrency);
  out.amountFromCurrency = record.amountFromCurrency;
  return true;
}

// --- Commands and menus ---

const OWL::TResponseTable& ContDoppia::Responses() {
  // CmKindCommand needs the command id to pass on, so each of its commands is entered as a range
  // of one.
  static const OWL::TResponseTable table{
      OWL::CommandRangeEntry(CommandIds::kAccountingReport, CommandIds::kAccountingReport, &ContDoppia::CmKindCommand),
      OWL::CommandRangeEntry(CommandIds::kEnhancedBalanceSheet, CommandIds::kEnhancedBalanceSheet, &ContDoppia::CmKindCommand),
      OWL::CommandRangeEntry(CommandIds::kEnhancedBalanceSheetGroups, CommandIds::kEnhancedBalanceSheetGroups, &ContDoppia::CmKindCommand),
      OWL::CommandRangeEntry(CommandIds::kExchangeVariation, CommandIds::kExchangeVariation, &ContDoppia::CmKindCommand),
      OWL::CommandRangeEntry(CommandIds::kCreateNewYear, CommandIds::kCreateNewYear, &ContDoppia::CmKindCommand),
      OWL::CommandRangeEntry(CommandIds::kUpdateOpeningBalances, CommandIds::kUpdateOpeningBalances, &ContDoppia::CmKindCommand),
      OWL::CommandEntry(CommandIds::kSearchDifference, &ContDoppia::CmSearchDifference),
      OWL::CommandRangeEntry(CommandIds::kPrintPaymentReminders, CommandIds::kPrintPaymentReminders, &ContDoppia::CmKindCommand),
      OWL::EnablerEntry(CommandIds::kAccountingReport, &ContDoppia::CeHostCommand),
      OWL::EnablerEntry(CommandIds::kEnhancedBalanceSheet, &ContDoppia::CeHostCommand),
      OWL::EnablerEntry(CommandIds::kEnhancedBalanceSheetGroups, &ContDoppia::CeHostCommand),
      OWL::EnablerEntry(CommandIds::kExchangeVariation, &ContDoppia::CeHostCommand),
      OWL::EnablerEntry(CommandIds::kCreateNewYear, &ContDoppia::CeHostCommand),
      OWL::EnablerEntry(CommandIds::kUpdateOpeningBalances, &ContDoppia::CeHostCommand),
      OWL::EnablerEntry(CommandIds::kPrintPaymentReminders, &ContDoppia::CeKindCommandOnFile),
  };
  return table;
}

bool ContDoppia::Find(OWL::TEventInfo& info) {
  return SearchTable(Responses(), info) || ContBase::Find(info);
}

// The commands whose work lives in the modules above (statements, year end)
// reach them through the installed accounting command host.
void ContDoppia::CmKindCommand(unsigned id) { GetAccountingCommandHost()->RunCommand(*this, id); }

// Asks the host about this document and this one command, so the answer can differ from file to
// file.
void ContDoppia::CeKindCommandOnFile(OWL::TCommandEnabler& enabler) {
  enabler.Enable(GetAccountingCommandHost()->CanRunCommandOn(*this, enabler.GetId()));
}

int ContDoppia::GetMenuId(int n) {
  switch (n) {
    case 0:
      return kMenuAccount1;
    case 1:
      return kMenuAccount2;
    default:
      return 0;
  }
}

// Three titles for two menus: the third slot has a title but no menu.
int ContDoppia::GetMenuTitleId(int n) {
  // Counts on the three title ids being consecutive: n = 2 gives kMenuAccount1 + 2.
  if (n >= 0 && n <= 2) return static_cast<int>(StringIds::kMenuAccount1) + n;
  return 0;
}

// --- Tables of a new file ---

bool ContDoppia::CreateTables() {
  QulCartella* file = GetFile();
  if (file == nullptr) return false;
  const DatiBaseConta& data = GetBaseData();
  if (data.ConTabBudget) file->AddUnit(CreateBudgetTable());
  file->AddUnit(CreateAccountsTable());
  file->AddUnit(CreateTransactionsTable());
  file->AddUnit(CreateTotalsTable());
  if (data.ConIva) file->AddUnit(CreateVatCodesTable());
  if (data.ConMultiDivisa) file->AddUnit(CreateExchangeRatesTable());
  file->AddUnit(CreateAccountCardTable());
  if (data.ConIva) file->AddUnit(CreateVatReportTable(BuildVatReportColumns()));
  // Comes after the last AddUnit, so that the binding can find every table added above.
  BindTables();
  return true;
}

bool ContDoppia::EditFileProperties(OWL::TWindow* parent) {
  LoadCurrency2Rate();
  return ContBase::EditFileProperties(parent);
}

// --- Merging ---

bool ContDoppia::OnFileMerged(QulCartella* /*other*/) {
  const DatiBaseConta& data = GetBaseData();
  // A merge can bring in data of features this file does not keep, so it is stripped before the
  // views are rebuilt.
  if (!data.ConIva) ClearVatData();
  if (!data.ConMultiDivisa) RemoveCurrencyData();
  RebuildViews(nullptr);
  return true;
}

void ContDoppia::RemoveCurrencyData() {
  DatiBaseConta& data = GetBaseData();
  data.ContoUtiliDiCambio.Empty();
  data.ContoPerditeDiCambio.Empty();
  // A table that is not there is passed over. The fields are taken out of the rows, while the
  // table itself stays.
  if (BDTabDati* accounts = GetAccounts()) {
    for (int field : {dbl::account::kCurrency, dbl::account::kOpeningCurrency,
                      dbl::account::kBalanceCurrency, dbl::account::kExchangeDifference,
                      dbl::account::kBalanceCalculated, dbl::account::kBalanceCurrency2}) {
      accounts->GetRows().RemoveFieldAllRows(field);
    }
  }
  if (BDTabDati* transactions = GetTransactions()) {
    for (int field : {dbl::trans::kExchangeCurrency, dbl::trans::kExchangeRate,
                      dbl::trans::kAmountCurrency, dbl::trans::kDebitAmountCurrency,
                      dbl::trans::kCreditAmountCurrency, dbl::trans::kCc1AmountCurrency,
                      dbl::trans::kCc2AmountCurrency, dbl::trans::kCc3AmountCurrency}) {
      transactions->GetRows().RemoveFieldAllRows(field);
    }
  }
}

// --- Registration ---

void InstallDoubleEntryKind() {
  SetFileKindMaker(FileKindClass::kContDoppia, &MakeContDoppia);
  InstallDoubleEntryConversion();
}

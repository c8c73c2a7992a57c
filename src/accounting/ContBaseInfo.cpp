// ContBase: the blocks of the "File info" table that the accounting kinds
// assemble: base data, accounts, exchange rates, VAT codes, transactions and
// the transaction lock.

#include <vector>

#include "accounting/AccountingIds.h"
#include "accounting/ContBase.h"
#include "accounting/RowLinks.h"
#include "document/BDTabDati.h"
#include "document/FileInfoBuilder.h"
#include "document/QulCartella.h"
#include "foundation/ContCampo.h"
#include "foundation/DateUtil.h"
#include "foundation/ProgramIdentity.h"
#include "foundation/ResString.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "platform/sys/MessageBoxIds.h"
#include "shell/StringIds.h"
#include "shell/UserDialogs.h"

namespace {

namespace id = StringIds;
namespace account = acc::account;

constexpr int kBClass = 1013;
constexpr int kBalanceCurrency = 1052;
constexpr int kDate = FileInfoBuilder::kTypeDate;
constexpr int kThousands = FileInfoBuilder::kTypeThousands;

// Packs column numbers into fields counted from 1 in the given order: {1011, 1015} gives field 1 =
// 1011 and field 2 = 1015.
ContCampo ColumnList(const std::vector<int>& columns) {
  ContCampo list;
  int key = 1;
  for (int column : columns) list.SetFieldInt(key++, column);
  return list;
}

// The hash chained over one more account: previous hash, key, amount and the
// amount in currency.
void ChainAccountHash(CStringW& hash, const CStringW& key, const CStringW& amount,
                      const CStringW& amountCurrency) {
  // Each result goes into the next hash, so the final value depends on the order of the accounts
  // as well as on their content. Sorting the table differently gives another hash with the same
  // amounts.
  hash = (hash + key + amount + amountCurrency).Md5Hex(false);
}

}  // namespace

// Writes the base data block, after an optional recheck of the whole file.
void ContBase::AddAccountingInfo(FileInfoBuilder& builder) {
  if (builder.GetAskRecalculate()) {
    IUserDialogs* dialogs = GetUserDialogs();
    // An unattended run cannot answer a question, so it goes straight to the recheck; otherwise
    // only Yes starts it.
    if (dialogs->IsUnattended() ||
        dialogs->MessageBox(GetResString(id::kAskRecalculateAll), GetResString(id::kProductName),
                            MB_YESNO | MB_ICONQUESTION) == IDYES) {
      builder.SetRecalculated(true);
    }
  }
  // Runs before any line is written and before the caller adds further blocks, so the figures
  // shown are the rechecked ones.
  if (builder.IsRecalculated()) RecheckAll();

  const DatiBaseConta& data = m_baseData;
  builder.SetSectionFromResource(id::kInfoAccountingBase);
  builder.AddYesNoLine(id::kInfoRecalculate, builder.IsRecalculated());
  builder.AddTextLine(id::kInfoBasicCurrency, data.DivisaBase);
  builder.AddTypedLine(id::kInfoOpeningDate, data.DataInizio, kDate);
  builder.AddTypedLine(id::kInfoClosureDate, data.DataFine, kDate);
  builder.AddYesNoLine(id::kInfoObligatoryDate, data.DataRegistrazioneObbligatoria);
  builder.AddYesNoLine(id::kInfoCostCenterSign, data.segnoCCisSegnoImporto);
  builder.AddTextLine(id::kInfoPreviousYearFile, data.NomeFileAnnoPrecedente);
  if (data.ConIva) {
    builder.AddTextLine(id::kInfoVatAccount, data.ContoIva);
    builder.AddTextLine(id::kInfoVatRounding, data.RoundingIva);
    builder.AddIntLine(id::kInfoCc1VatAmount, data.CC1_RegIva_usaImporto);
    // The labels for the second and third cost centre are reached by adding 1 and 2, so the three
    // string ids must stay consecutive.
    builder.AddIntLine(id::kInfoCc1VatAmount + 1, data.CC2_RegIva_usaImporto);
    builder.AddIntLine(id::kInfoCc1VatAmount + 2, data.CC3_RegIva_usaImporto);
  }
  // Pairs each label id with a pointer into the base data; the order here is the order of the
  // lines shown. An empty address field is passed on like a filled one.
  const std::pair<unsigned, const CStringW*> address[] = {
      {6470, &data.csAddressCompany}, {6471, &data.csAddressName},    {6472, &data.csAddressStreet1},
      {6473, &data.csAddressStreet2}, {6475, &data.csAddressZip},     {6476, &data.csAddressCity},
      {6478, &data.csAddressRegion},  {6479, &data.csAddressCountry}, {6481, &data.csAddressWeb},
      {6480, &data.csAddressEmail},   {6482, &data.csAddressPhone},   {6483, &data.csAddressFax},
      {6484, &data.csAddressFiscalNumber}, {6485, &data.csAddressVatNumber},
  };
  for (const auto& [label, text] : address) builder.AddTextLine(label, *text);
}

// Counts groups and accounts in one pass and builds a hash over the accounts that carry amounts,
// so that two states of a file can be compared by a short text.
void ContBase::AddAccountsInfo(FileInfoBuilder& builder, BDTabDati* table) {
  if (table == nullptr) return;
  builder.AddTableInfo(*table, nullptr);
  const bool doubleEntry = IsDoubleEntry();
  int32_t groups = 0;
  int32_t accounts = 0;
  int32_t withOpening = 0;
  int32_t withBalance = 0;
  CStringW openingHash;
  CStringW balanceHash;
  const RigaList& rows = table->GetRows();
  for (int32_t i = 0; i < rows.GetCount(); ++i) {
    const Riga& row = *rows.GetAt(i);
    const CStringW code = row.GetField(account::kAccount);
    // Counted before the test for an account code, because a group row usually has no code. A row
    // with both a group and a code counts in both totals.
    if (row.GetField(account::kGroup).HasText()) ++groups;
    if (code.IsEmpty()) continue;
    ++accounts;
    // The key ties an amount to its account, group and class, and in double entry to its currency.
    // Changing its parts or their order changes every hash, and values noted earlier would no
    // longer match.
    const CStringW key = code + row.GetField(account::kGroup) + row.GetField(kBClass) +
                         (doubleEntry ? row.GetField(account::kCurrency) : row.GetField(kBClass));
    const CStringW opening = row.GetField(account::kOpening);
    const CStringW openingCurrency = doubleEntry ? row.GetField(account::kOpeningCurrency) : CStringW();
    // Accounts without an opening stay out of the chain, so adding an unused account changes the
    // number of accounts but not this hash. The balances below follow the same rule.
    if (opening.HasText() || openingCurrency.HasText()) {
      ++withOpening;
      ChainAccountHash(openingHash, key, opening, openingCurrency);
    }
    const CStringW balance = row.GetField(account::kBalance);
    const CStringW balanceCurrency = doubleEntry ? row.GetField(kBalanceCurrency) : CStringW();
    if (balance.HasText() || balanceCurrency.HasText()) {
      ++withBalance;
      ChainAccountHash(balanceHash, key, balance, balanceCurrency);
    }
  }
  builder.AddIntLine(id::kInfoCountGroups, groups);
  builder.AddIntLine(id::kInfoCountAccounts, accounts);
  builder.AddIntLine(id::kInfoCountAccountsBalance, withBalance);
  // An MD5 text in hexadecimal has 32 digits, so this is the whole hash. It is empty when no
  // account has a balance.
  builder.AddTextLine(id::kInfoHashAccountsBalance, balanceHash.Mid(0, 32));
  // Openings are reported for the Accounts table alone; for another table they are gathered in the
  // loop but not shown.
  if (table == m_accounts) {
    builder.AddIntLine(id::kInfoCountAccountsOpening, withOpening);
    builder.AddTextLine(id::kInfoHashAccountsOpening, openingHash.Mid(0, 32));
  }
}

void ContBase::AddExchangeRatesInfo(FileInfoBuilder& builder) {
  if (m_exchangeRates != nullptr) builder.AddTableInfo(*m_exchangeRates, nullptr);
}

void ContBase::AddVatCodesInfo(FileInfoBuilder& builder) {
  if (m_vatCodes == nullptr) return;
  // Restricts the table's information to these columns, where the exchange rates pass null instead
  // of a list.
  const ContCampo columns = ColumnList({1011, 1015, 1016, 1017, 1018, 1019});
  builder.AddTableInfo(*m_vatCodes, &columns);
}

// The caller chooses the columns, since the kinds of accounting file assemble their own blocks.
// The earliest and latest dates and the short form of the lock block follow.
void ContBase::AddTransactionsInfo(FileInfoBuilder& builder, const std::vector<int>& hashColumns) {
  if (m_transactions == nullptr) return;
  const ContCampo columns = ColumnList(hashColumns);
  builder.AddTableInfo(*m_transactions, &columns);
  builder.AddTypedLine(id::kInfoEarliestTransaction, GetTableColumnMin(m_transactions, acc::trans::kDate, false),
                       kDate);
  builder.AddTypedLine(id::kInfoLatestTransaction, GetTableColumnMax(m_transactions, acc::trans::kDate), kDate);
  InfoBloccoRegistrazioni info;
  VerifyTransactionLock(info);
  AddFileInfoLines(builder, info, false);
}

void ContBase::AddLockInfo(FileInfoBuilder& builder) {
  InfoBloccoRegistrazioni info;
  // The result of the row check is stored before the lock is verified, so the verification
  // receives a structure that already holds it.
  info.rowsInError = CheckTransactionRows();
  VerifyTransactionLock(info);
  AddFileInfoLines(builder, info, true);
}

// Shared by the transactions block, which needs the lock lines alone, and by the lock information,
// which puts the date, time, program version and file names in front.
void ContBase::AddFileInfoLines(FileInfoBuilder& builder, const InfoBloccoRegistrazioni& info, bool full) {
  QulCartella* file = GetFile();
  // Without a file the introductory section is left out, but the lock section is still written.
  if (full && file != nullptr) {
    builder.SetSectionFromResource(id::kInfoSectionBase);
    builder.AddHeadingLine(id::kInfoFileInfo, CStringW());
    builder.AddTypedLine(id::kInfoDate, GetTodayText(), kDate);
    builder.AddTypedLine(id::kInfoTime, GetNowTimeText(), FileInfoBuilder::kTypeTime);
    builder.AddTextLine(id::kInfoProgramVersion, GetCurrentVersionText());
    builder.AddTextLine(id::kInfoFileName, file->GetFileName());
    builder.AddTextLine(id::kInfoHeaderLeft, file->GetProperties().Intestazione1);
    builder.AddTextLine(id::kInfoHeaderRight, file->GetProperties().Intestazione2);
  }
  builder.SetSectionFromResource(id::kInfoSectionLock);
  builder.AddHeadingLine(id::kInfoLockTitle, CStringW());
  builder.AddYesNoLine(id::kInfoLockUsed, info.used);
  // For a file without a lock the answer No is enough; the remaining lines would describe a lock
  // that does not exist.
  if (!info.used) return;
  builder.AddYesNoLine(id::kInfoLockValid, info.valid);
  builder.AddTypedLine(id::kInfoLockActiveDate, info.lockDate, kDate);
  builder.AddIntLine(id::kInfoLockLastNumber, info.lastNumber);
  builder.AddTypedLine(id::kInfoLockLastDate, info.lastDate, kDate);
  builder.AddTypedLine(id::kInfoLockLastAmount, info.lastAmount, kThousands);
  builder.AddTextLine(id::kInfoLockLastProgressive, info.lastProgressive);
}

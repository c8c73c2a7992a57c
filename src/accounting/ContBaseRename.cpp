// ContBase: renaming a code everywhere. An account, category, cost centre,
// segment, group, VAT code or currency code is referred to by text from the
// rows of other tables, their memorized texts, the base data and the saved
// options of the statement by groups; a rename changes them all and its own
// cell as one undo step "Rename". A protected row anywhere stops the rename
// and puts back what was already changed.

#include <memory>
#include <utility>
#include <vector>

#include "accounting/AccountCodes.h"
#include "accounting/AccountingIds.h"
#include "accounting/ContBase.h"
#include "accounting/DatiRinominaCodice.h"
#include "accounting/MoneyInvariant.h"
#include "document/BDTabDati.h"
#include "document/OperazioneUndo.h"
#include "document/PassoUndo.h"
#include "document/QulCartella.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "platform/sys/MessageBoxIds.h"
#include "reportparams/ListaPreferiti.h"
#include "shell/MsgMgr.h"
#include "shell/StringIds.h"
#include "shell/UserDialogs.h"

namespace {

// Columns of Transactions and Budget that hold codes.
constexpr int kDebitAccount = 1350;  // Category in cash books
constexpr int kCreditAccount = 1351;
constexpr int kCashAccount = 1357;
constexpr int kExchangeCurrency = 1370;
// Notice of a renamed account to the views of Accounts.
constexpr int kNoticeAccountRenamed = 31;
constexpr int kNoticeRefresh = 10;
// The favourites of the statement by groups.
constexpr char16_t kGroupFavouritesKey[] = u"ReportEnhancedGruppi";

int CountRowsWith(const BDTabDati& table, int column, const CStringW& value) {
  int count = 0;
  for (const auto& row : table.GetRows()) {
    if (row->GetField(column) == value) ++count;
  }
  return count;
}

// Table 1001, when it shows the memorized texts of the table, takes them
// as renamed, recorded in the rename's step. The rename committed 1001
// first, so nothing typed there is lost, and a later commit (a save) cannot
// bring the old codes back.
void UpdateMemorizedTextTable(DatiRinominaCodice& context, const BDTabDati& source) {
  BDTabDati* texts = context.file->GetTable(acc::table::kMemorizedTexts);
  if (texts == nullptr || texts == &source || texts->GetMemorizedSourceId() != source.GetId()) {
    return;
  }
  context.GetStep()
      .AddTableOperation(OperazioneUndo::kTableRowsReplaced, texts, -1, 0)
      ->GetRows()
      .Assign(texts->GetRows());
  texts->GetRows().Assign(source.GetMemorizedTexts());
  if (texts->GetRows().IsEmpty()) texts->AppendEmptyRow();
  texts->SetModified(false);
  texts->NotifyViews(kNoticeRefresh, 0, 0);
}

// One code to write into one cell.
struct CodeChange {
  int32_t row;
  int column;
  CStringW value;
};

}  // namespace

bool ContBase::RenameCode(int tableId, int row, int column) {
  QulCartella* file = GetFile();
  if (file == nullptr) return false;
  DatiRinominaCodice context(file, tableId, row, column, MakeSegmentSplitter().GetSeparator());
  const bool accountTable = tableId == acc::table::kAccounts || tableId == acc::table::kCategories;
  const bool codeTable = accountTable || tableId == acc::table::kVatCodes;
  const bool rateColumn = tableId == acc::table::kExchangeRates &&
                          (column == acc::rate::kCurrency || column == acc::rate::kCurrencyReference);
  if (!((codeTable && (column == acc::account::kAccount || column == acc::account::kGroup)) ||
        rateColumn)) {
    return false;
  }
  if (!AskNewCode(context)) return false;
  // Rows typed into the open memorized-text table are renamed with the rest.
  file->CommitMemorizedTexts();
  bool done = false;
  if (accountTable && column == acc::account::kAccount) {
    done = ChangeAccountCode(context);
  } else if (tableId == acc::table::kVatCodes && column == acc::vatcode::kVatCode) {
    done = ChangeVatCode(context);
  } else if (codeTable) {
    done = ChangeGroupCode(context);
  } else {
    done = ChangeCurrencyCode(context);
  }
  return ReportRenameResult(context) && done;
}

bool ContBase::ConfirmNewCode(DatiRinominaCodice& context, const BDTabDati& table, int column,
                              bool group) {
  if (!HasRenameCodes(context)) return false;
  // The settings table holds the base data as they are, for the undo step.
  GetFile()->SaveProperties();
  const int count = CountRowsWith(table, column, context.newCode);
  if (group ? count != 1 : count < 1) return true;
  const int answer = GetUserDialogs()->MessageBox(GetResString(StringIds::kAskValueExists),
                                                  GetResString(StringIds::kProductName),
                                                  MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
  if (answer != IDYES) return false;
  GetBaseData().DeveRicalcolareTutto = true;
  return true;
}

bool ContBase::SetRenamedCell(DatiRinominaCodice& context, BDTabDati* table, int row, int column,
                              const CStringW& code) {
  const Riga* stored = table->GetRows().GetAt(row);
  if (stored == nullptr) return false;
  OperazioneUndo* operation =
      context.GetStep().AddTableOperation(OperazioneUndo::kRowsChanged, table, row, 0);
  operation->AddRowSnapshot(*stored, row);
  // A code typed asks for a recheck; renamed everywhere, the totals stay right.
  bool& recheck = GetBaseData().DeveRicalcolareTutto;
  const bool recheckBefore = recheck;
  // The rows that named the code are renamed with it: none of them posts
  // otherwise under the new code.
  ++m_renamingCode;
  const bool written = table->SetCellValue(row, column, code);
  --m_renamingCode;
  if (!written) {
    context.SetMessage(StringIds::kMsgNewValueNotValid, table->GetId(), row);
    return false;
  }
  recheck = recheckBefore;
  return true;
}

bool ContBase::ReplaceCodeInTable(DatiRinominaCodice& context, BDTabDati* table,
                                  const std::vector<int>& columns, int part, bool whole) {
  if (table == nullptr || context.HasMessage()) return false;
  const CStringW oldCode = context.oldCode;
  const CStringW newCode = context.newCode;
  const int tableId = table->GetId();
  // The codes in the form each column stores them.
  auto collect = [&](const RigaList& rows, std::vector<CodeChange>& changes) {
    for (int column : columns) {
      context.oldCode = oldCode;
      PrepareCellInput(tableId, column, context.oldCode);
      context.newCode = newCode;
      PrepareCellInput(acc::table::kTransactions, column, context.newCode);
      for (int32_t i = 0; i < rows.GetCount(); ++i) {
        const Riga& row = *rows.GetAt(i);
        CStringW value = row.GetField(column);
        if (value.IsEmpty() || !ReplaceCodeInText(context, value, part, whole)) continue;
        if (row.protection != Riga::kNotProtected) {
          context.SetMessage(StringIds::kMsgProtectedRows, tableId, i);
          return false;
        }
        changes.push_back({i, column, std::move(value)});
      }
    }
    return true;
  };
  std::vector<CodeChange> rowChanges;
  std::vector<CodeChange> textChanges;
  const bool complete = collect(table->GetRows(), rowChanges) &&
                        collect(table->GetMemorizedTexts(), textChanges);
  context.oldCode = oldCode;
  context.newCode = newCode;
  if (!complete) return false;
  // The list as it was kept for undo (whole rows or memorized texts), then
  // the new codes written.
  auto apply = [&](int undoKind, RigaList& rows, const std::vector<CodeChange>& changes) {
    if (changes.empty()) return;
    OperazioneUndo* operation = context.GetStep().AddTableOperation(undoKind, table, -1, 0);
    operation->GetRows().Assign(rows);
    // The rows' codes only: what the rows keep beside them is theirs.
    if (undoKind == OperazioneUndo::kTableRowsReplaced) operation->SetOnlyColumns(columns);
    for (const CodeChange& change : changes) rows.SetField(change.row, change.column, change.value);
    table->SetModified(true, true);
  };
  apply(OperazioneUndo::kTableRowsReplaced, table->GetRows(), rowChanges);
  apply(OperazioneUndo::kMemorizedTextsReplaced, table->GetMemorizedTexts(), textChanges);
  if (!textChanges.empty()) UpdateMemorizedTextTable(context, *table);
  if (rowChanges.empty() && textChanges.empty()) return false;
  table->NotifyViews(kNoticeRefresh, 0, 0);
  return true;
}

bool ContBase::ReplaceBaseDataCodes(DatiRinominaCodice& context,
                                    const std::vector<CStringW*>& codes, int part,
                                    bool withVarious) {
  std::vector<std::pair<CStringW*, CStringW>> changed;
  for (CStringW* code : codes) {
    CStringW value = *code;
    if (value.HasText() && ReplaceCodeInText(context, value, part, false)) {
      changed.emplace_back(code, value);
    }
  }
  if (changed.empty()) return false;
  QulCartella* file = GetFile();
  if (BDTabDati* settings = file->GetSettingsTable()) {
    file->SaveProperties();
    const CStringW key(kBaseDataKey);
    std::vector<OperazioneUndo::SettingsScope> scopes{{key, CStringW(kBaseDataCurrency), CStringW()}};
    if (withVarious) scopes.push_back({key, CStringW(kBaseDataVarious), CStringW()});
    context.GetStep()
        .AddFileOperation(OperazioneUndo::kSettingsOnly, file)
        ->SetSettingsSnapshot(settings->GetRows(), std::move(scopes));
  }
  for (auto& [code, value] : changed) *code = value;
  file->SetModified(true);
  file->SaveProperties();
  return true;
}

std::vector<int> ContBase::TransactionAccountColumns() const {
  // The contra account the row's VAT split keeps (what the VAT summary
  // totals the row under) is renamed with the accounts it was taken from.
  if (IsDoubleEntry()) return {acc::trans::kVatAccount, kDebitAccount, kCreditAccount, acc::trans::kVatContraAccount};
  return {acc::trans::kVatAccount, kDebitAccount, kCashAccount, acc::trans::kVatContraAccount};
}

bool ContBase::ReplaceAccountCode(DatiRinominaCodice& context) {
  // A segment is compared with the part of its level in every code text.
  const int level = GetSegmentLevel(context.oldCode);
  if (level > 0) {
    context.oldCode = ::StripSegmentColons(context.oldCode);
    context.newCode = ::StripSegmentColons(context.newCode);
  }
  const std::vector<int> columns = TransactionAccountColumns();
  ReplaceCodeInTable(context, GetTransactions(), columns, level, false);
  ReplaceCodeInTable(context, GetBudget(), columns, level, false);
  if (BDTabDati* codes = GetVatCodes()) {
    ReplaceCodeInTable(context, codes, {acc::vatcode::kVatAccount}, level, false);
  }
  if (context.HasMessage()) return false;
  DatiBaseConta& data = GetBaseData();
  ReplaceBaseDataCodes(context, {&data.ContoIva, &data.ContoUtiliDiCambio, &data.ContoPerditeDiCambio},
                       level, true);
  return true;
}

bool ContBase::ReplaceCostCentreCode(DatiRinominaCodice& context, int codeKind) {
  const int column = codeKind == acc::code::kCostCenter1   ? acc::trans::kCc1
                     : codeKind == acc::code::kCostCenter2 ? acc::trans::kCc2
                                                           : acc::trans::kCc3;
  ReplaceCodeInTable(context, GetTransactions(), {column}, 0, true);
  ReplaceCodeInTable(context, GetBudget(), {column}, 0, true);
  return !context.HasMessage();
}

bool ContBase::ChangeAccountCode(DatiRinominaCodice& context) {
  BDTabDati* table = GetAccountTable(context.tableId);
  if (table == nullptr) return false;
  // Onto an account kept in another currency the rows of both would be one
  // account's, read in one currency: refused, as a merge of the two books
  // refuses it, before anything is asked.
  if (const Riga* renamed = table->GetRows().GetAt(context.row); renamed != nullptr && GetBaseData().ConMultiDivisa) {
    const CStringW& basic = GetBaseData().DivisaBase;
    auto currencyOf = [&basic](const Riga& row) {
      const CStringW currency = row.GetField(acc::account::kCurrency);
      return currency.IsEmpty() ? basic : currency;
    };
    const CStringW own = currencyOf(*renamed);
    for (const std::unique_ptr<Riga>& other : table->GetRows()) {
      if (other.get() == renamed || !(other->GetField(acc::account::kAccount) == context.newCode)) continue;
      const CStringW theirs = currencyOf(*other);
      if (theirs == own) continue;
      GetMsgMgr()->AddMsgText(table, CStringW(),
                              MoneyText(StringIds::kMsgRenameOntoOtherCurrency,
                                        {context.oldCode, own, context.newCode, theirs}),
                              context.row, context.column);
      return false;
    }
  }
  if (!ConfirmNewCode(context, *table, acc::account::kAccount, false)) return false;
  const CStringW oldCode = context.oldCode;
  const CStringW newCode = context.newCode;
  const int kind = GetAccountCodeKind(oldCode);
  if (kind != GetAccountCodeKind(newCode) || GetSegmentLevel(oldCode) != GetSegmentLevel(newCode)) {
    GetMsgMgr()->AddMsgId(table, newCode, StringIds::kMsgNewValueNotValid, context.row,
                          context.column);
    return false;
  }
  switch (kind) {
    case acc::code::kCostCenter1:
    case acc::code::kCostCenter2:
    case acc::code::kCostCenter3:
      ReplaceCostCentreCode(context, kind);
      break;
    case acc::code::kAccount:
    case acc::code::kSegment:
      ReplaceAccountCode(context);
      break;
    default:
      break;
  }
  context.oldCode = oldCode;
  context.newCode = newCode;
  if (context.HasMessage()) return false;
  if (context.conflict) GetBaseData().DeveRicalcolareTutto = true;
  RenameInGroupFavourites(context, kFavouriteAccounts);
  if (!SetRenamedCell(context, table, context.row, context.column, newCode)) return false;
  UpdatePendingTotals(true);
  table->NotifyViews(kNoticeAccountRenamed, context.row, context.column);
  return true;
}

bool ContBase::ChangeVatCode(DatiRinominaCodice& context) {
  BDTabDati* codes = GetVatCodes();
  if (codes == nullptr || !ConfirmNewCode(context, *codes, acc::vatcode::kVatCode, false)) {
    return false;
  }
  ReplaceCodeInTable(context, GetTransactions(), {acc::trans::kVatCode}, 0, true);
  ReplaceCodeInTable(context, GetBudget(), {acc::trans::kVatCode}, 0, true);
  ReplaceCodeInTable(context, GetAccounts(), {acc::account::kVatCode}, 0, false);
  ReplaceCodeInTable(context, GetCategories(), {acc::account::kVatCode}, 0, false);
  if (context.HasMessage()) return false;
  if (context.conflict) GetBaseData().DeveRicalcolareTutto = true;
  if (!SetRenamedCell(context, codes, context.row, context.column, context.newCode)) return false;
  UpdatePendingTotals(true);
  return true;
}

bool ContBase::ChangeCurrencyCode(DatiRinominaCodice& context) {
  BDTabDati* rates = GetExchangeRates();
  if (rates == nullptr || !ConfirmNewCode(context, *rates, context.column, false)) return false;
  ReplaceCodeInTable(context, GetTransactions(), {kExchangeCurrency}, 0, true);
  ReplaceCodeInTable(context, GetBudget(), {kExchangeCurrency}, 0, true);
  ReplaceCodeInTable(context, rates, {acc::rate::kCurrency, acc::rate::kCurrencyReference}, 0, true);
  ReplaceCodeInTable(context, GetAccounts(), {acc::account::kCurrency}, 0, true);
  if (context.HasMessage()) return false;
  DatiBaseConta& data = GetBaseData();
  ReplaceBaseDataCodes(context, {&data.DivisaBase, &data.Divisa2}, 0, false);
  UpdatePendingTotals(true);
  return true;
}

bool ContBase::ChangeGroupCode(DatiRinominaCodice& context) {
  BDTabDati* table = context.tableId == acc::table::kVatCodes ? GetVatCodes()
                                                               : GetAccountTable(context.tableId);
  if (table == nullptr || !ConfirmNewCode(context, *table, acc::account::kGroup, true)) return false;
  const int grColumn = context.tableId == acc::table::kVatCodes ? acc::vatcode::kGr : acc::account::kGr;
  if (!RenameGroupInTable(context, table, grColumn)) return false;
  if (context.conflict) GetBaseData().DeveRicalcolareTutto = true;
  if (context.tableId != acc::table::kVatCodes) RenameInGroupFavourites(context, kFavouriteGroups);
  return true;
}

bool ContBase::RenameGroupInTable(DatiRinominaCodice& context, BDTabDati* table, int grColumn) {
  ReplaceCodeInTable(context, table, {grColumn}, 0, true);
  if (context.HasMessage()) return false;
  if (!SetRenamedCell(context, table, context.row, context.column, context.newCode)) return false;
  UpdatePendingTotals(true);
  table->NotifyViews(kNoticeRefresh, 0, 0);
  return true;
}

bool ContBase::RenameInGroupFavourites(DatiRinominaCodice& context, int kind) {
  QulCartella* file = GetFile();
  const CStringW key(kGroupFavouritesKey);
  const CStringW stored = ListaPreferiti::GetDocumentText(file, key);
  if (stored.IsEmpty()) return false;
  ListaPreferiti favourites;
  if (!favourites.Load(stored)) return false;
  const int textKind =
      kind == kFavouriteGroups ? ListaPreferiti::kTextParameter2 : ListaPreferiti::kTextParameter1;
  if (!favourites.ReplaceParameterText(context.oldCode, context.newCode, textKind)) return false;
  if (BDTabDati* settings = file->GetSettingsTable()) {
    context.GetStep()
        .AddFileOperation(OperazioneUndo::kSettingsOnly, file)
        ->SetSettingsSnapshot(settings->GetRows(), {{CStringW(ListaPreferiti::kSection), key, CStringW()}});
  }
  return favourites.SaveToDocument(file, key);
}

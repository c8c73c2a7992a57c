#include "importexport/ImportaConti.h"

#include <cstdint>
#include <string_view>
#include <vector>

#include "accounting/AccountingIds.h"
#include "accounting/ContBase.h"
#include "document/BDTabDati.h"
#include "document/QulAction.h"
#include "document/QulCartella.h"
#include "foundation/Riga.h"
#include "importexport/ImportCommand.h"
#include "importexport/ImportDialogs.h"
#include "importexport/ImportSourceFile.h"
#include "shell/MsgMgr.h"
#include "shell/StringIds.h"

namespace {

namespace account = acc::account;
constexpr int kAccountImportOpeningCurrency = 1051;

bool AccountImportIsCostCentre(std::u16string_view account) {
  return !account.empty() && (account[0] == u'.' || account[0] == u',' || account[0] == u';');
}

// Writes the value as a cell change; true when the cell holds another value
// afterwards.
bool AccountImportWriteCell(BDTabDati& table, int32_t row, int column, std::u16string_view value) {
  CStringW before;
  table.GetCellValue(row, column, before);
  CStringW text;
  text.AssignChars(value.data(), static_cast<uint32_t>(value.size()));
  if (before.View() == text.View()) return false;
  table.SetCellValue(row, column, text);
  CStringW after;
  table.GetCellValue(row, column, after);
  return after.View() != before.View();
}

// Switches the table's change notices off for the life of the object.
class AccountImportQuietTable {
 public:
  explicit AccountImportQuietTable(BDTabDati& table) : m_table(table), m_was(table.IsNotifyEnabled()) {
    table.SetNotifyEnabled(false);
  }
  ~AccountImportQuietTable() { m_table.SetNotifyEnabled(m_was); }
  AccountImportQuietTable(const AccountImportQuietTable&) = delete;
  AccountImportQuietTable& operator=(const AccountImportQuietTable&) = delete;

 private:
  BDTabDati& m_table;
  bool m_was;
};

}  // namespace

ImportaConti::ImportaConti(ContBase& kind, const CStringW& fileName, bool clipboard, bool categories)
    : ImportaBase(kind, fileName, clipboard) {
  if (QulCartella* file = kind.GetFile()) m_params.LoadFromDocument(*file, fileName);
  m_params.fileName = fileName;
  m_params.categories = categories;
}

BDTabDati* ImportaConti::GetTargetTable() const {
  return m_params.categories ? m_kind.GetCategories() : m_kind.GetAccounts();
}

bool ImportaConti::FromFile() {
  BDTabDati* target = GetTargetTable();
  if (target == nullptr) return false;
  ImportSourceFile source(m_kind.GetFile());
  if (source.Open(m_fileName) == nullptr) return false;
  ContBase* other = source.GetKind();
  if (other == nullptr) {
    GetMsgMgr()->AddMsgIdItem(nullptr, source.GetName(), StringIds::kMsgNotDoubleEntryFile);
    return false;
  }
  const BDTabDati* from = other->GetAccounts();
  if (m_params.categories && other->GetCategories() != nullptr) from = other->GetCategories();
  m_rows.RemoveAll();
  const int32_t refused = from != nullptr ? CopyRowsFromTable(*from, *target) : 0;
  source.Close();
  return Merge() && refused == 0;
}

bool ImportaConti::FromText() {
  BDTabDati* target = GetTargetTable();
  if (target == nullptr) return false;
  if (!ReadTextRowsFor(target)) return false;
  // The rows read whole come in; rows refused make the answer false.
  return Merge() && m_readRefused == 0;
}

bool ImportaConti::AskOptions() {
  if (!GetQulActionHost()->HasActiveDataWindow()) return false;
  Dlg_ImportaConti_Parametri working(m_params);
  working.categories = m_params.categories;
  if (!GetImportDialogs().ShowAccountOptions(m_kind, working)) return false;
  m_params = working;
  if (QulCartella* file = m_kind.GetFile()) m_params.SaveToDocument(*file, m_fileName);
  return true;
}

bool ImportaConti::Merge() {
  BDTabDati* table = GetTargetTable();
  if (table == nullptr || !AskOptions()) return false;
  const RigaList previous(table->GetRows());
  RigaList& rows = table->GetRows();
  const int openingColumn =
      m_kind.GetBaseData().ConMultiDivisa ? kAccountImportOpeningCurrency : account::kOpening;
  bool changed = false;
  std::vector<int32_t> inserted;  // row ids, in insertion order
  {
    AccountImportQuietTable quiet(*table);
    int32_t place = -1;  // the row after which the next new row goes; -1 unset
    for (int32_t i = 0; i < m_rows.GetCount(); ++i) {
      const Riga* imported = m_rows.GetAt(i);
      if (imported == nullptr) continue;
      const std::u16string_view accountCode = imported->values.GetFieldView(account::kAccount);
      const std::u16string_view group = imported->values.GetFieldView(account::kGroup);
      if (accountCode.empty() && group.empty()) {
        place = i;
        continue;
      }
      if (AccountImportIsCostCentre(accountCode) && !m_params.includeCostCentres) continue;
      const int keyColumn = !group.empty() ? account::kGroup : account::kAccount;
      int32_t found = -1;
      rows.FindRowByField(keyColumn, imported->GetField(keyColumn), found);
      if (found < 0) {
        if (!m_params.addNew) continue;
        int32_t position = place < 0 ? i : place + 1;
        if (position > rows.GetCount()) position = rows.GetCount();
        rows.InsertRow(position, *imported, true);
        inserted.push_back(rows.GetAt(position)->rowId);
        if (place >= 0) place = position;
        changed = true;
        continue;
      }
      place = found;
      if (m_params.replaceDescription &&
          AccountImportWriteCell(*table, found, account::kDescription,
                                 imported->values.GetFieldView(account::kDescription))) {
        changed = true;
      }
      if (!m_params.categories && m_params.replaceOpening &&
          AccountImportWriteCell(*table, found, openingColumn, imported->values.GetFieldView(openingColumn))) {
        changed = true;
      }
    }
    if (!inserted.empty()) {
      // Each inserted row passes the check of its cells typed in the window
      // (ContBase::KeepsPostingsOfNewRow): an account the transactions post
      // to, while the table lacked it, is not made a group. A row refused
      // is named with the window's message, and then nothing is imported.
      const std::vector<int32_t> added = PositionsOfInsertedRows(rows, inserted);
      const int32_t refused = RowsRefusedAsAdded(m_kind, table->GetId(), rows, added);
      if (refused > 0) {
        rows.Assign(previous);
        ReportRowsRefused(table, refused);
        return false;
      }
      // The kind takes in each inserted row where it ended, once every row
      // of the file is in: a row names its group by the code of a group
      // row that may stand further down the file.
      m_kind.RebuildKeyIndexes(true);
      for (int32_t position : added) m_kind.OnRowChanged(table->GetId(), position);
      // An account the transactions name while the table lacked it: their
      // rows, in error until now, post to it at once.
      m_kind.BookAccountsNamedByRows(table->GetId(), added);
    }
  }
  table->NotifyViews(QulDataUnit::kNoticeRefresh, 0, 0);
  if (changed) {
    table->SetModified(true);
    if (QulCartella* file = m_kind.GetFile()) file->SetModified(true);
    PushTableRowsUndo(table, previous, static_cast<int>(StringIds::kUndoImportAccounts), true);
  }
  return true;
}

// --- The importers of the import command ---

bool ImportAccountsFromFile(ContBase& kind, const ImporterCall& call) {
  ImportaConti importer(kind, call.fileName, false, call.target == ImportTarget::kCategories);
  return importer.FromFile();
}

bool ImportAccountsFromText(ContBase& kind, const ImporterCall& call) {
  ImportaConti importer(kind, call.fileName, call.clipboard, call.target == ImportTarget::kCategories);
  if (call.passUtf8) importer.SetUtf8(call.utf8);
  return importer.FromText();
}

/*
 * Supplies the behaviour a file kind falls back on: most hooks give a neutral answer, and those
 * with a body work on the file given at construction, reaching windows, exporters and command
 * options through the installed host. Whole-row hooks run the cell hooks with column -1, and a
 * block of inserted rows runs the row hook, so overriding the innermost hook covers the outer
 * ones. The recheck state is a flag paired with the file's change count, and it holds just while
 * the two counts agree. With the default host the dialogs count as cancelled and exporters as
 * absent, which callers see as false or null.
 */
#include "document/QulAction.h"
#include "document/TableIds.h"

#include <algorithm>

#include "document/BDTabDati.h"
#include "document/DatiCartella.h"
#include "document/DatiNuovaCartella.h"
#include "document/ExportFormat.h"
#include "document/FileKindCatalogue.h"
#include "document/QulCartella.h"
#include "foundation/ContCampo.h"
#include "platform/sys/Installed.h"
#include "foundation/ListaContCampo.h"
#include "foundation/LocaleInfo.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "foundation/TestoRisorsa.h"
#include "foundation/TableHelpers.h"
#include "foundation/TextStyleFlags.h"
#include "foundation/Progress.h"
#include "document/ListaCartelle.h"
#include "shell/AppGlobals.h"
#include "shell/CommandIds.h"
#include "shell/InfoPane.h"
#include "shell/StringIds.h"
#include "shell/UserDialogs.h"

namespace {

// Built at the first call, so the order in which static objects of other files are initialised
// does not matter. The class holds no data, so one instance can serve everybody.
IQulActionHost& DefaultHost() {
  static IQulActionHost host;
  return host;
}

// String-table texts used here.
constexpr unsigned kSelectionsNamesId = 3202;
constexpr unsigned kFileInfoNamesId = 3203;
constexpr unsigned kComparisonPromptId = 3204;
constexpr unsigned kPropertiesTitleId = 3209;
constexpr unsigned kNewFileCopyPromptId = 3139;

// Update codes of the data windows.
constexpr int kUpdateCaption = 100;
// These codes travel as plain integers through UpdateWindowsOfFile, so an installed host has to
// use the same two numbers.
constexpr int kUpdateViews = 104;

// Fields of the file-information rows that describe them.
constexpr int kInfoField1 = 1002;
constexpr int kInfoField2 = 1003;

// The parentheses matter: in braces the 1 would become a character of the text instead of its
// length.
CStringW FillCharText() { return CStringW(std::u16string(1, IdentifierFillChar()).c_str()); }

}  // namespace

// --- The host's defaults: no window, nothing chosen ---

void IQulActionHost::UpdateWindowsOfFile(QulCartella*, int) {}
void IQulActionHost::ShowFirstTable(QulCartella*) {}
void IQulActionHost::ShowTable(QulCartella*, int) {}
bool IQulActionHost::HasActiveDataWindow() { return false; }
bool IQulActionHost::RunFilePropertiesSheet(QulCartella*, OWL::TWindow*, const CStringW&, DatiCartella&) {
  return false;
}
bool IQulActionHost::ExtractRowsInGrid(OWL::TWindow*, int, const CStringW&, int) { return false; }
std::unique_ptr<IFileExporter> IQulActionHost::MakeFileExporter(QulCartella*, int) { return nullptr; }
bool IQulActionHost::CanMakeFileExporter(int) { return false; }
// The value is emptied even though the answer is false, so a caller that ignores the answer reads
// no stale text.
bool IQulActionHost::GetCommandOption(const CmdExecute_param&, const CStringW&, CStringW& value) {
  value.Empty();
  return false;
}

const ContCampoNomeValore* IQulActionHost::GetCommandValues(const CmdExecute_param&) { return nullptr; }

void IQulActionHost::SetCommandHandled(CmdExecute_param&) {}

void IQulActionHost::SetCommandRefused(CmdExecute_param&, CommandRefusal, const CStringW&) {}

// The header declares this specialization as well, because each file that uses
// Installed<IQulActionHost> must see it before the general template would be instantiated.
template <>
IQulActionHost& DefaultInstalled<IQulActionHost>() {
  return DefaultHost();
}

// Passing the answer back later undoes the installation, also when it is null, since null restores
// the default. The host is not owned, so its owner must uninstall it before destroying it.
IQulActionHost* SetQulActionHost(IQulActionHost* host) { return Installed<IQulActionHost>::Install(host); }

// The address of a reference is taken, which is why callers here use the result without a null
// check.
IQulActionHost* GetQulActionHost() { return &Installed<IQulActionHost>::Get(); }

// --- Construction and commands ---

QulAction::QulAction(QulCartella* file, const TipoCartella& type) : m_file(file) { (void)type; }

QulAction::~QulAction() = default;

const OWL::TResponseTable& QulAction::Responses() {
  // One table serves all objects. It holds member pointers, and a pointer to a virtual member
  // calls the override of the object at hand, so a kind that overrides AddNewFunctionalities need
  // not list the command again.
  static const OWL::TResponseTable table{
      OWL::CommandEntry(CommandIds::kAddNewFunctionalities, &QulAction::AddNewFunctionalities),
      OWL::EnablerEntry(CommandIds::kAddNewFunctionalities, &QulAction::CeAddNewFunctionalities),
      OWL::CommandEntry(CommandIds::kConvertToNewFile, &QulAction::CmConvertToNewFile),
      OWL::EnablerEntry(CommandIds::kConvertToNewFile, &QulAction::CeConvertToNewFile),
  };
  return table;
}

bool QulAction::Find(OWL::TEventInfo& info) { return SearchTable(Responses(), info); }

// Drops the returned file, as a command entry has no use for it; the call is virtual, so a kind's
// own conversion runs.
void QulAction::CmConvertToNewFile() { ConvertToNewFile(); }

// The base answers false, so the command stays disabled until a kind overrides
// CanAddNewFunctionalities.
void QulAction::CeAddNewFunctionalities(OWL::TCommandEnabler& enabler) {
  enabler.Enable(CanAddNewFunctionalities());
}

// Enabled in every state; ConvertToNewFile itself answers null when there is no file, no data
// window or no choice made.
void QulAction::CeConvertToNewFile(OWL::TCommandEnabler& enabler) { enabler.Enable(true); }

// --- Selections ---

bool QulAction::SelectRowsByColumnValue(BDTabDati* source, int column, const CStringW& comparison) {
  if (source == nullptr || column == 0) return false;
  CStringW text(comparison);
  // Asked before the temporary table is created, so cancelling leaves earlier selections as they
  // were.
  if (text.IsEmpty() &&
      !GetUserDialogs()->InputBox(GetResString(StringIds::kProductName), GetResString(kComparisonPromptId), text)) {
    return false;
  }
  // "*" and any other text that is not a number select every row.
  const int32_t limit = text.ToInt();
  if (m_file == nullptr) return false;

  // Selecting within the selections works on a copy of them (the table is
  // emptied first); their rows keep pointing at the table they came from.
  std::unique_ptr<BDTabDati> selectionsCopy;
  const bool fromSelections = source->GetId() == TableIds::kTemporary;
  if (fromSelections) {
    selectionsCopy = std::make_unique<BDTabDati>(*source);
    // From here on everything is read from the copy, which selectionsCopy keeps alive until the
    // return; the table passed in is about to be emptied.
    source = selectionsCopy.get();
  }
  BDTabDati* selections = m_file->CreateTempTable(TableIds::kTemporary, source->GetId());
  if (selections == nullptr) return false;

  const RigaList& rows = source->GetRows();
  // The loop has no early exit, so the EndProgress below is reached each time; a return added in
  // between would leave the progress open.
  BeginProgress(rows.GetCount(), 0);
  for (int32_t i = 0; i < rows.GetCount(); ++i) {
    const Riga& row = *rows.GetAt(i);
    const int32_t value = row.GetFieldInt(column);
    // With limit 3 the values 1, 2 and 3 are taken, while 0, an empty field, -1 and 4 are not.
    // Limit 0 takes every row. A negative limit takes none, since no value is both at least 1 and
    // at most -2, for example.
    if (limit == 0 || (value >= 1 && value <= limit)) {
      // A copy of a Selections row leads where that row led.
      selections->GetRows().AppendSourceCopy(row, fromSelections ? row.sourceIndex : i);
    }
    GetProgress().Step(1);
  }
  // The name must be set before the title, which is built from it: a table named S filled from one
  // named T gets the title S(T).
  selections->SetNamesFromResource(kSelectionsNamesId);
  selections->SetTitle(selections->GetName() + CStringW(u"(") + source->GetName() + CStringW(u")"));
  // The rows' source indexes refer to that table (a double click extracts there).
  selections->SetSourceTableId(fromSelections ? source->GetSourceTableId() : source->GetId());
  selections->SetProtected(false);
  selections->SetShown(true);
  // Sent once, after rows, names and flags are in place, so that a window drawing itself now finds
  // the finished table.
  GetQulActionHost()->UpdateWindowsOfFile(m_file, kUpdateViews);
  EndProgress();
  return true;
}

unsigned QulAction::FileLanguage() const {
  return m_file != nullptr ? static_cast<unsigned>(m_file->GetProperties().LangID_current) : 0;
}

// --- Hooks with nothing to do in the base ---

void QulAction::AddNewFunctionalities() {}
bool QulAction::CanAddNewFunctionalities() { return false; }

void QulAction::CompleteRows(int table, RigaList& rows) {
  // Goes through the virtual CompleteRow, so a kind that overrides only that one has whole lists
  // completed too.
  for (int32_t i = 0; i < rows.GetCount(); ++i) CompleteRow(table, *rows.GetAt(i));
}

void QulAction::CompleteRow(int, Riga&) {}
void QulAction::CopySettingsFrom(QulCartella*, bool) {}
bool QulAction::CreateTables() { return false; }
void QulAction::UpdatePendingTotals(bool) {}
void QulAction::UpdateTypedTotals() { UpdatePendingTotals(true); }
bool QulAction::OnCellChanged(int, int, int) { return true; }
bool QulAction::OnCellChanging(int, int, int) { return true; }
// An override of OnCellChanging therefore has to expect column -1 and must not use it as an index
// unchecked. The same goes for OnCellChanged through OnRowChanged.
bool QulAction::OnRowChanging(int table, int row) { return OnCellChanging(table, row, -1); }
bool QulAction::OnRowChanged(int table, int row) { return OnCellChanged(table, row, -1); }
bool QulAction::TakesInsertedRowsTogether(int, int32_t) { return false; }
void QulAction::OnRowsReordered(int) {}
bool QulAction::AwaitsRecheck() const { return false; }
void QulAction::OnRowsInserted(int table, int32_t first, int32_t count) {
  // First 5 and count 3 run rows 5, 6 and 7; count 0 runs none. The answers are dropped, because
  // the rows are already in the table.
  for (int32_t row = first; row < first + count; ++row) OnRowChanged(table, row);
}
void QulAction::PrepareCellInput(int, int, CStringWBase&) {}
bool QulAction::CheckCellInput(int, int, CStringWBase&) { return true; }
// Acceptance is 0 here, while the neighbouring checks accept with true; an override returning true
// would refuse the value with message id 1.
unsigned QulAction::RefuseCellValue(int, int, const CStringWBase&) { return 0; }
bool QulAction::CanDeleteRows(int, int32_t, int32_t) { return true; }
bool QulAction::CanChangeCell(int, int32_t, int, const CStringWBase&) { return true; }
bool QulAction::CanInsertRows(int, const RigaList&, int32_t) { return true; }
void QulAction::AfterRowsInserted(int, int32_t, int32_t) {}
void QulAction::ExecuteCommand(CCmdExecute&, CmdExecute_param&) {}
bool QulAction::OnFileCopyCreated() { return true; }
void QulAction::AddFileInfo(FileInfoBuilder&) {}
bool QulAction::SpareCheck(int, int, int, int, int) { return true; }
void QulAction::OnCurrentCellChanged(int, int, int) {
  IInfoPane* pane = GetInfoPane();
  pane->SetMode(IInfoPane::kModeList);
  pane->Clear();
}
void QulAction::SpareNotice(int, int, int, const CStringW&, int) {}
bool QulAction::ExecuteContextAction(ContextActionRequest&) { return false; }
int QulAction::GetMenuId(int) { return 0; }
int QulAction::GetMenuTitleId(int) { return 0; }
void QulAction::FillNewFileParams(DatiNuovaCartella&) {}
bool QulAction::HasSmartFill(int, int, int) { return false; }
ContextActionInfo QulAction::GetContextActionInfo(int, int, int) { return ContextActionInfo(); }
void QulAction::FillSmartList(int, int, int, const CStringW&, int, bool, ListaContCampo&) {}
bool QulAction::SelectSmartFillItem(int, int, int, const CStringW&, int, char16_t, CStringW&) {
  return false;
}

// Nothing is added to what was typed: "ab" gives the text "ab", caret 2 and answer 2.
int QulAction::CompleteText(int, int, int, CStringW& text, int& caret, const CStringW& typed) {
  text = typed;
  caret = static_cast<int>(typed.GetLength());
  return caret;
}

bool QulAction::IsSpecialChar(int, int, int, char16_t) { return false; }
int32_t QulAction::RefuseMergedRows(BDTabDati*, RigaList&) { return 0; }
// A shared_ptr<void> remembers how to destroy the object it was made from, so a kind can return
// any type and do its closing work in that destructor.
std::shared_ptr<void> QulAction::MergeRoadEnd() { return nullptr; }
bool QulAction::AcceptMergedRow(BDTabDati*, Riga&) { return true; }
bool QulAction::CanMergeFrom(QulCartella*) { return true; }
bool QulAction::OnFileMerged(QulCartella*) { return true; }
void QulAction::OnCellEdited(OWL::TWindow*, int, int, int) {}

void QulAction::CheckStepEnd(const std::vector<StoriaUndo::ChangedRows>&) {}

// The result is an empty function, and calling one throws, so the caller has to test it first.
std::function<void()> QulAction::CheckBeforeSave() { return {}; }
void QulAction::CheckOpenedFile() {}
bool QulAction::GetRowInfoText(int, int, CStringW&) { return false; }
void QulAction::Recalculate() {}
void QulAction::RecheckAll() {}

bool QulAction::IsRechecked() const {
  // A change needs no reset of the flag: noted at count 40, the file stops counting as rechecked
  // as soon as the count is 41.
  return m_rechecked && m_file != nullptr && m_file->GetChangeCount() == m_recheckedAt;
}

void QulAction::KeepRechecked(uint64_t since) {
  // Equality is required. Noted at 40 with since 40, a run that moves the count to 45 moves the
  // note to 45. Noted at 38, the file had already changed before the run, so it stays stale.
  if (m_file != nullptr && m_rechecked && m_recheckedAt == since) m_recheckedAt = m_file->GetChangeCount();
  KeepFindingsSince(since);
}

void QulAction::KeepFindingsSince(uint64_t) {}

void QulAction::CarryRechecked(uint64_t since) {
  // A note newer than since is accepted too, unlike in KeepRechecked: with since 40, notes at 40
  // or 42 are carried on, while one at 39 was already out of date.
  if (m_file == nullptr || !m_rechecked || m_recheckedAt < since) return;
  m_recheckedAt = m_file->GetChangeCount();
  m_file->ForgetRowsAsRechecked();
}

void QulAction::NoteRecheckedAsRead() {
  if (m_file == nullptr) return;
  m_rechecked = true;
  m_recheckedAt = m_file->GetChangeCount();
  // No recheck ran in this session, so there are no rows to note; this is the difference from
  // NoteRechecked.
  m_file->ForgetRowsAsRechecked();
}

void QulAction::AssertFiguresAreRecheckedInTestBuild() {}

void QulAction::RecheckAllKeepingUnchanged() {
  // A file already modified has no unmodified state to preserve, so the digests are spared.
  if (m_file == nullptr || m_file->IsModified()) {
    RecheckAll();
    return;
  }
  // Compared cell by cell (fields in key order): the recheck writes every
  // balance again, which moves it among its row's fields without changing
  // its text.
  const uint64_t since = m_file->GetChangeCount();
  const CStringW before = m_file->CellsDigest();
  RecheckAll();
  // The modified mark stays when the cells differ, and also when the first digest is empty, since
  // then there is nothing to compare with.
  if (!m_file->IsModified() || before.IsEmpty() || m_file->CellsDigest() != before) return;
  // Read before SetModified, so the answer does not depend on whether that call moves the change
  // count. NoteRechecked then notes the count as it stands afterwards, but only if RecheckAll had
  // noted its end.
  const bool rechecked = IsRechecked();
  m_file->SetModified(false);
  if (rechecked) NoteRechecked();
  // Every cell, every mark of a row and every record of the file is as it
  // was before the recheck.
  KeepFindingsSince(since);
}

void QulAction::NoteRechecked() {
  if (m_file == nullptr) return;
  m_rechecked = true;
  m_recheckedAt = m_file->GetChangeCount();
  m_file->NoteRowsAsRechecked();
}
bool QulAction::CanRenameCode(int, int, int) { return false; }
bool QulAction::RenameCode(int, int, int) { return false; }
void QulAction::LoadSettings() {}
void QulAction::SaveSettings() {}
bool QulAction::CanOpen(int) { return true; }
bool QulAction::BindTables() { return false; }
void QulAction::UpgradeSettings() {}

// --- Export ---

bool QulAction::ExportFile(int format, bool showOptions) {
  std::unique_ptr<IFileExporter> exporter = GetQulActionHost()->MakeFileExporter(m_file, format);
  if (!exporter) return false;
  exporter->SetDefaultParameters();
  // Loaded after the defaults, so that the options last used win over them.
  exporter->LoadParameters();
  return exporter->Execute(showOptions);
}

bool QulAction::ExportFileByCommand(CmdExecute_param& params) {
  IQulActionHost* host = GetQulActionHost();
  CStringW name;
  host->GetCommandOption(params, CStringW(u"cmd_p2"), name);
  const int format = ParseExportFormat(name);
  if (format == 0) return false;
  std::unique_ptr<IFileExporter> exporter = host->MakeFileExporter(m_file, format);
  if (!exporter) return false;
  // A command's export is not opened with the shell.
  exporter->SetOption(CStringW(u"shellExecute"), CStringW());
  exporter->SetDefaultParameters();
  CStringW useLast;
  // Only the presence of the option counts; its value is never looked at.
  if (host->GetCommandOption(params, CStringW(u"export_use_param"), useLast)) exporter->LoadParameters();
  // Applied last, so the command's own options override both defaults and stored ones.
  exporter->ApplyCommandOptions(params);
  return exporter->Execute(false);
}

// --- Converting into a new file ---

QulCartella* QulAction::ConvertToNewFile() {
  if (m_file == nullptr) return nullptr;
  ListaContCampo choices;
  AddFileTypeChoice(choices, m_file->GetType());
  TipoCartella chosen;
  // Nothing has been created up to here, so a refusal leaves no trace.
  if (!ChooseNewFileType(choices, chosen)) return nullptr;

  DatiNuovaCartella params;
  m_file->FillNewFileParams(params);
  // Set after FillNewFileParams, so the user's choice replaces any kind filled in from the old
  // file.
  params.kind = chosen;
  ListaCartelle* documents = GetListaCartelle();
  QulCartella* created = documents != nullptr ? documents->CreateNewDocument(params, true) : nullptr;
  if (created == nullptr) return nullptr;
  created->CopySettingsFrom(m_file, false);
  created->CopyTablesFrom(m_file, false);
  GetQulActionHost()->ShowFirstTable(created);
  return created;
}

bool QulAction::ChooseNewFileType(const ListaContCampo& choices, TipoCartella& chosen) {
  // The default host reports no data window, so a run without windows declines here without
  // asking.
  if (m_file == nullptr || !GetQulActionHost()->HasActiveDataWindow()) return false;
  const TipoCartella own = m_file->GetType();
  const CStringW prompt = GetResString(kNewFileCopyPromptId) + CStringW(u"\n") +
                          GetFileKindName(own, FileLanguage());
  // The dialog starts with the file's own kind selected.
  CStringW key = own.ToString();
  // The key goes in as the preselected entry and comes out as the picked one; on cancel, chosen is
  // left untouched.
  if (!GetUserDialogs()->ChooseFromList(prompt, choices, key)) return false;
  chosen = TipoCartella::FromString(key);
  return true;
}

// --- File properties ---

bool QulAction::EditFileProperties(OWL::TWindow* parent) {
  if (m_file == nullptr) return false;
  IQulActionHost* host = GetQulActionHost();
  // The sheet edits this copy, so cancelling discards the edits and the file keeps its properties.
  DatiCartella working(m_file->GetProperties());
  if (!host->RunFilePropertiesSheet(m_file, parent, GetResString(kPropertiesTitleId), working)) {
    return false;
  }
  m_file->ApplyEditedProperties(working);
  host->UpdateWindowsOfFile(m_file, kUpdateCaption);
  return true;
}

// --- Cells and rows ---

bool QulAction::OnCellDoubleClick(OWL::TWindow* window, int table, int row, int column) {
  if (column <= 0 || m_file == nullptr) return false;
  BDTabDati* shown = m_file->GetTable(table);
  if (shown == nullptr) return false;
  CStringW value;
  shown->GetCellValue(row, column, value);
  // A selection table extracts from its source: its rows know where they came from.
  int extractRow = row;
  if (shown->GetSourceTableId() >= 1) {
    const Riga* clicked = shown->GetRows().GetAt(row);
    // The clicked row number counts in the selection table and would name an unrelated row of the
    // source, so it is translated. A row without a source index keeps its own number. Column and
    // value still come from the clicked cell.
    if (clicked != nullptr && clicked->sourceIndex >= 0) extractRow = shown->FindOriginalRow(row);
  }
  return GetQulActionHost()->ExtractRowsInGrid(window, column, value, extractRow);
}

bool QulAction::GetRowDescription(BDTabDati* table, int row, const CStringW& prefix, CStringW& output) {
  if (table == nullptr || table->GetId() != TableIds::kTemporary) return false;
  const TestoRisorsa names(kFileInfoNamesId, FileLanguage());
  // Both the temporary id and the name must match, because the selections use the same table id
  // under another name.
  if (!(table->GetXmlName() == names.identifierName)) return false;
  CStringW first;
  CStringW second;
  table->GetCellValue(row, kInfoField1, first);
  table->GetCellValue(row, kInfoField2, second);
  if (first.HasText() || second.HasText()) {
    output = prefix;
    for (const CStringW* part : {&first, &second}) {
      // With prefix P, fields A and B and a fill character "_", the output is P_A_B; when only B
      // has text it is P_B.
      if (part->HasText()) output = output + FillCharText() + *part;
    }
  }
  // True means the table is one described here, even when both fields are empty and the output was
  // left as it came.
  return true;
}

// --- Helpers shared by the kinds ---

namespace {

void AddSubtract(CStringWBase& total, const CStringWBase& amount, bool add, const DecimalFormat& format) {
  const int kind = add ? ContCampo::kDecimalAdd : ContCampo::kDecimalSubtract;
  total.AddSubtractNumber(amount, format.decimals, format.rounding, kind);
}

}  // namespace

void AddOrSubtractAmount(CStringWBase& total, const CStringWBase& amount, bool add,
                         const DecimalFormat& format) {
  AddSubtract(total, amount, add, format);
}

void SubtractOrAddAmount(CStringWBase& total, const CStringWBase& amount, bool subtract,
                         const DecimalFormat& format) {
  // The flag is inverted for the shared helper: total 10 and amount 3 give 7 with subtract set and
  // 13 without.
  AddSubtract(total, amount, !subtract, format);
}

void CopyActiveRowList(const ListaContCampo& selected, const ListaContCampo& all,
                       ListaContCampo& target) {
  target.Assign(selected.IsEmpty() ? all : selected);
}

int32_t MaxColumnInt(const RigaList& rows, int column) {
  if (rows.IsEmpty()) return 0;
  int32_t greatest = 0;
  bool first = true;
  for (const auto& row : rows) {
    const int32_t value = row->GetFieldInt(column);
    // The first row is taken whatever its value, so a column of -5 and -2 gives -2 and not the
    // starting 0.
    if (first || value > greatest) greatest = value;
    first = false;
  }
  return greatest;
}

int32_t StyleForLevel(int level, int levels) {
  // The number of levels matters only here: below two there is nothing to tell apart, so the plain
  // style is used. Otherwise level 3 gets the same style among 3 levels as among 9, and levels
  // from 6 up share the last one.
  if (levels < 2 || level <= 0) return MakeTextStyle(100, false, false);
  switch (level) {
    case 1: return MakeTextStyle(100, true, false);
    case 2: return MakeTextStyle(100, true, true);
    case 3: return MakeTextStyle(120, true, false);
    case 4: return MakeTextStyle(120, true, true);
    case 5: return MakeTextStyle(140, true, false);
    default: return MakeTextStyle(140, true, true);
  }
}

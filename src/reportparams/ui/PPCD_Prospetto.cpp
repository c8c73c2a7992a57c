/*
 * Moves the options of a ProspettoParam into the page's controls and back. Set-up first collects
 * the grouping columns from the document's table, then LoadData shows the record and selects the
 * stored column among them; SaveData writes the check boxes, the file name and the column back.
 * Clicks on a kind or on totals only go into the record at once, because UpdateEnabling decides
 * from the record, not from the controls, what can be changed. Until LoadData has run, SaveData
 * leaves the record alone.
 */
#include "reportparams/ui/PPCD_Prospetto.h"

#include "document/BDTabDati.h"
#include "document/ColonnaList.h"
#include "document/QulAction.h"
#include "document/QulCartella.h"
#include "document/TableIds.h"
#include "document/TipoDato.h"
#include "foundation/ProgramIdentity.h"
#include "foundation/ResString.h"
#include "platform/owl/TComboBox.h"
#include "platform/sys/WindowMessages.h"
#include "reportparams/ProspettoParam.h"
#include "shell/StringIds.h"
#include "shell/UserDialogs.h"
#include "shell/ui/AppHelp.h"
#include "shell/ui/ControlHelpers.h"

namespace {

// The fixed grouping columns of the Accounts and Categories tables.
bool IsGroupingColumnId(int id) {
  // 1013 and 1017 pass, 1018 to 4095 do not, and 4096 starts the user's columns.
  return (id >= 1013 && id <= 1017) || id >= Colonna::kFirstUserColumnId;
}

}  // namespace

PPCD_Prospetto::PPCD_Prospetto(TLPropertySheet* sheet, QulAction* kind, ProspettoParam* record)
    : TLPropertyPage(sheet, kTemplate),
      m_kind(kind),
      m_record(record),
      m_combo(new OWL::TComboBox(this, kGroupingColumn)) {}

void PPCD_Prospetto::SetupWindow() {
  TLPropertyPage::SetupWindow();
  // The columns must be listed before LoadData, which looks for the stored id in m_columns.
  ListGroupingColumns();
  LoadData();
}

// Fills the combo in the order of m_columns, because LoadData uses a position in m_columns as the
// combo's selection index. With no kind, file or table, both end up empty.
void PPCD_Prospetto::ListGroupingColumns() {
  m_columns.clear();
  QulCartella* file = m_kind != nullptr ? m_kind->GetFile() : nullptr;
  const int sourceId = m_record->tabIdVisibile == TableIds::kAccounts ? TableIds::kAccounts : TableIds::kCategories;
  if (const BDTabDati* source = file != nullptr ? file->GetTable(sourceId) : nullptr) {
    const ColonnaList& columns = source->GetColumns();
    for (int i = 0; i < columns.GetColumnCount(); ++i) {
      const Colonna& column = *columns.GetColumnAt(i);
      // A user column is offered only when it holds text.
      const bool text = column.GetColumnId() < Colonna::kFirstUserColumnId || column.GetType() == TipoDato::kText;
      if (IsGroupingColumnId(column.GetColumnId()) && text && column.GetName().HasText()) {
        m_columns.push_back({column.GetColumnId(), column.GetName()});
      }
    }
  }
  if (!m_combo->IsWindow()) return;
  m_combo->ClearList();
  for (const GroupingColumn& column : m_columns) ComboBoxAddText(m_combo, column.name);
}

void PPCD_Prospetto::LoadData() {
  if (!IsWindow()) return;
  m_notLoaded = false;
  CheckDlgItem(this, kZeroBalance, m_record->opzioneSaldoZero);
  CheckDlgItem(this, kWithoutMovement, m_record->opzioneSenzaMovimento);
  CheckDlgItem(this, kTotalsOnly, m_record->opzioneSoloTotali);
  CheckDlgItem(this, kSignalMissingGrouping, m_record->opzioneSegnalaMancaRagr);
  CheckDlgItem(this, kExcludeEmptyGroups, m_record->opzioneEscludiGruppiSenzaConti);
  int selected = -1;
  for (size_t i = 0; i < m_columns.size(); ++i) {
    if (m_columns[i].id == m_record->ncdGRConti) {
      selected = static_cast<int>(i);
      break;
    }
  }
  m_combo->SetSelIndex(selected);
  // With no match the edit text is cleared too, so no earlier column name stays there for SaveData
  // to read back.
  if (selected < 0) m_combo->SetText(CStringW());
  SetDlgItemString(this, kReportFile, m_record->csFileProsp);
  // A kind that is neither of the other two, even an unknown number, shows as the first choice.
  CheckDlgItem(this, kAsOnAccounts, m_record->tipoProspetto != ProspettoParam::kAccountsByClass &&
                                        m_record->tipoProspetto != ProspettoParam::kExternalReport);
  CheckDlgItem(this, kByClass, m_record->tipoProspetto == ProspettoParam::kAccountsByClass);
  CheckDlgItem(this, kExternalReport, m_record->tipoProspetto == ProspettoParam::kExternalReport);
  UpdateEnabling();
}

// The kind is not read here, since the clicks have already stored it. Greyed controls are still
// read, so their values survive a change of kind.
bool PPCD_Prospetto::SaveData() {
  if (!IsWindow() || m_notLoaded) return true;
  const CStringW name = GetComboText(m_combo);
  // The default goes in first and stands unless a listed name equals the combo text; the first of
  // equal names wins.
  m_record->ncdGRConti = ProspettoParam::kDefaultGroupingColumn;
  for (const GroupingColumn& column : m_columns) {
    if (column.name == name) {
      m_record->ncdGRConti = column.id;
      break;
    }
  }
  m_record->csFileProsp = GetDlgItemString(this, kReportFile);
  m_record->opzioneSaldoZero = IsDlgItemChecked(this, kZeroBalance);
  m_record->opzioneSenzaMovimento = IsDlgItemChecked(this, kWithoutMovement);
  m_record->opzioneSoloTotali = IsDlgItemChecked(this, kTotalsOnly);
  m_record->opzioneSegnalaMancaRagr = IsDlgItemChecked(this, kSignalMissingGrouping);
  m_record->opzioneEscludiGruppiSenzaConti = IsDlgItemChecked(this, kExcludeEmptyGroups);
  return true;
}

int PPCD_Prospetto::SetActive() {
  if (m_notLoaded) LoadData();
  return 0;
}

// The result is inverted: SaveData returns true when it accepts, and false here lets the page be
// left.
bool PPCD_Prospetto::KillActive() { return !SaveData(); }

void PPCD_Prospetto::UpdateEnabling() {
  const bool allAccounts = !m_record->opzioneSoloTotali;
  EnableDlgItem(this, kZeroBalance, allAccounts);
  EnableDlgItem(this, kWithoutMovement, allAccounts);
  const bool external = m_record->tipoProspetto == ProspettoParam::kExternalReport;
  for (unsigned id : {kReportFile, kBrowse, kGroupingColumn, kSignalMissingGrouping}) EnableDlgItem(this, id, external);
}

void PPCD_Prospetto::KindClicked(int kind) {
  m_record->tipoProspetto = kind;
  UpdateEnabling();
}

void PPCD_Prospetto::ClickedAsOnAccounts() { KindClicked(ProspettoParam::kAsOnAccounts); }
void PPCD_Prospetto::ClickedByClass() { KindClicked(ProspettoParam::kAccountsByClass); }
void PPCD_Prospetto::ClickedExternal() { KindClicked(ProspettoParam::kExternalReport); }

void PPCD_Prospetto::ClickedTotalsOnly() {
  m_record->opzioneSoloTotali = IsDlgItemChecked(this, kTotalsOnly);
  UpdateEnabling();
}

void PPCD_Prospetto::CmBrowse() {
  // LoadData at the end refills the controls from the record, so whatever is typed or ticked must
  // be stored first or it would be lost. It stays stored when the dialog is cancelled.
  SaveData();
  QulCartella* file = m_kind != nullptr ? m_kind->GetFile() : nullptr;
  const CStringW typed = GetDlgItemString(this, kReportFile);
  FileDialogQuestion question;
  question.filter = GetResString(StringIds::kDocumentFilter);
  question.defaultExtension = GetDocumentFileExtension();
  // The dialog gets an absolute path and its answer comes back in the same field; without a file
  // the path is used as it stands in both directions.
  question.fileName = file != nullptr ? file->MakeAbsolutePath(typed) : typed;
  if (!GetUserDialogs()->FileDialog(question)) return;
  m_record->csFileProsp = file != nullptr ? file->MakeRelativePath(question.fileName) : question.fileName;
  LoadData();
}

void PPCD_Prospetto::ShowHelp() { ShowAppHelp(kHelpTopic, GetFullTitle()); }

bool PPCD_Prospetto::Find(OWL::TEventInfo& info) {
  using Page = PPCD_Prospetto;
  static const OWL::TResponseTable table{
      OWL::NotifyEntry(kAsOnAccounts, BN_CLICKED, &Page::ClickedAsOnAccounts),
      OWL::NotifyEntry(kByClass, BN_CLICKED, &Page::ClickedByClass),
      OWL::NotifyEntry(kExternalReport, BN_CLICKED, &Page::ClickedExternal),
      OWL::NotifyEntry(kTotalsOnly, BN_CLICKED, &Page::ClickedTotalsOnly),
      OWL::CommandEntry(kBrowse, &Page::CmBrowse),
  };
  return SearchTable(table, info) || TLPropertyPage::Find(info);
}

// ContBase: adding functionality to an existing file (command 2237): the
// address columns of Accounts.

#include <memory>

#include "accounting/AccountingIds.h"
#include "accounting/ContBase.h"
#include "document/BDTabDati.h"
#include "document/ColonnaList.h"
#include "document/DefTabStampa.h"
#include "document/OperazioneUndo.h"
#include "document/PassoUndo.h"
#include "document/QulCartella.h"
#include "document/StoriaUndo.h"
#include "foundation/ContCampo.h"
#include "foundation/ListaContCampo.h"
#include "foundation/ResString.h"
#include "foundation/RigaList.h"
#include "shell/StringIds.h"
#include "shell/UserDialogs.h"

namespace {

// Serves both as the key of the list entry and as the value compared with the user's choice, so
// the two cannot drift apart.
const CStringW kAddressChoice(u"1");

}  // namespace

void ContBase::AddNewFunctionalities() {
  ListaContCampo choices;
  ContCampo address;
  address.SetField(1, kAddressChoice);
  address.SetField(3, GetResString(StringIds::kAddAddressFields));
  choices.Append(address);
  // The key goes in as the preselected entry and comes back as the chosen one. A further
  // functionality needs its own key, an entry in the list and a branch below.
  CStringW key(kAddressChoice);
  if (!GetUserDialogs()->ChooseFromList(GetResString(StringIds::kAddNewFunctionality), choices, key)) return;
  if (key == kAddressChoice) AddAddressFunctionality();
}

// Cash books are excluded, and so is a file that already has the address columns.
bool ContBase::CanAddNewFunctionalities() { return !IsCashBook() && !m_baseData.ConIndirizziInTabConti; }

// Adds the columns to Accounts and builds a view for them. The guard on the flag keeps a second
// call from adding the columns twice.
void ContBase::AddAddressFunctionality() {
  QulCartella* file = GetFile();
  if (file == nullptr || m_accounts == nullptr || m_baseData.ConIndirizziInTabConti) return;
  file->SaveProperties();
  std::unique_ptr<PassoUndo> step;
  if (file->GetUndoHistory().IsEnabled()) {
    step = PassoUndo::PassoUndoOfFile(file, StringIds::kAddNewFunctionality);
    OperazioneUndo* operation = step->AddTableOperation(OperazioneUndo::kTableRowsReplaced, m_accounts, -1, 0);
    // Rows, views and settings are recorded together before the flag and the columns change, so
    // one undo step brings back all three.
    operation->GetRows().Assign(m_accounts->GetRows());
    operation->SetViewsSnapshot(m_accounts->GetViews());
    if (file->GetSettingsTable() != nullptr) operation->SetSettingsSnapshot(file->GetSettingsTable()->GetRows());
  }
  m_baseData.ConIndirizziInTabConti = true;

  TipoVisteList& views = m_accounts->GetViews();
  const ColonnaList added = AddAddressColumns();
  views.AppendColumnsFrom(added);
  for (int i = 0; i < views.GetViewCount(); ++i) {
    for (const Colonna& column : added.GetColumns()) {
      // The new columns start hidden in the existing views, so those look the same as before; the
      // address view decides on its own columns.
      views.GetViewAt(i)->SetColumnVisible(column.GetColumnId(), false);
    }
  }
  ColonnaList address;
  views.GetView(acc::view::kBase, address);
  // The view began as a copy of the base view. Its own id must be set before SetView, or it would
  // be stored as the base view.
  address.SetViewId(acc::view::kAccountsAddress);
  address.SetNamesFromResource(GetLanguage(), StringIds::kViewAddress, true);
  SetAddressViewColumns(address);
  address.GetPageSetup().SetFlag(DefTabStampa::kFileHeader, true);
  const int current = views.GetCurrentViewId();
  views.SetView(address);
  // Selects again the view that was current before, so that adding one does not move the user
  // elsewhere.
  views.SelectView(current);
  m_accounts->SetModified(true);
  file->SetModified(true);
  file->SaveProperties();
  m_accounts->NotifyViews(QulDataUnit::kNoticeDefinition, 0, 0);
  if (step != nullptr) file->GetUndoHistory().PushStep(std::move(step));
  file->RefreshComputedData();
}

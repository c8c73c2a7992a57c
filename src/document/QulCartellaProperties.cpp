// QulCartella: the keyed records of the settings table, the properties
// records and the window placement stored at each save.

#include <memory>

#include "document/BDTabDati.h"
#include "document/OperazioneUndo.h"
#include "document/PassoUndo.h"
#include "document/PasswordHash.h"
#include "document/QulAction.h"
#include "document/QulCartella.h"
#include "document/QulDataUnit.h"
#include "document/StoriaUndo.h"
#include "foundation/RigaList.h"

namespace {

// First and second key of the window records; the third names the single value, such as PosLeft.
const CStringW kMainWindow(u"MAINWINDOW");
const CStringW kPlacement(u"PLACEMENT");

}  // namespace

bool QulCartella::GetProperty(CStringWBase& value, const CStringW& k1, const CStringW& k2,
                              const CStringW& k3) const {
  // Emptied first, so a missing record or settings table leaves an empty text and not the caller's
  // old value.
  value.Empty();
  return m_settingsTable != nullptr && m_settingsTable->GetRows().GetValue(value, k1, k2, k3);
}

// The found flag is dropped, so a caller cannot tell a missing record from one holding the number
// that an empty text converts to. Use GetProperty where that matters.
int32_t QulCartella::GetPropertyInt(const CStringW& k1, const CStringW& k2, const CStringW& k3) const {
  CStringW value;
  GetProperty(value, k1, k2, k3);
  return value.ToInt();
}

// Any text counts as true, even "0". False is stored as an empty text, as StorePlacement does for
// IsMaximized, so the result tells a stored false from a missing record.
bool QulCartella::GetPropertyBool(bool& value, const CStringW& k1, const CStringW& k2,
                                  const CStringW& k3) const {
  CStringW text;
  const bool found = GetProperty(text, k1, k2, k3);
  value = text.HasText();
  return found;
}

bool QulCartella::SetProperty(const CStringWBase& value, const CStringW& k1, const CStringW& k2,
                              const CStringW& k3) {
  return m_settingsTable != nullptr && m_settingsTable->GetRows().SetValue(value, k1, k2, k3);
}

bool QulCartella::SetPropertyInt(int32_t value, const CStringW& k1, const CStringW& k2, const CStringW& k3) {
  return m_settingsTable != nullptr && m_settingsTable->GetRows().SetValueInt(value, k1, k2, k3);
}

void QulCartella::SaveProperties() {
  // Must run before StoreInto, which would otherwise write a password still in clear text to the
  // settings table.
  SecurePassword();
  if (m_settingsTable != nullptr) {
    m_properties.StoreInto(m_settingsTable->GetRows());
  }
  if (m_action != nullptr) {
    m_action->SaveSettings();
  }
  for (const std::unique_ptr<QulDataUnit>& unit : m_units) {
    unit->SaveViewState();
  }
}

// Follows the same steps as DocumentActionHost::ApplyFileProperties, so a change to the order
// belongs in both. The first save brings the table up to date for the snapshot, the second writes
// the edited values.
void QulCartella::ApplyEditedProperties(const DatiCartella& edited) {
  SetModified(true);
  SaveProperties();
  std::unique_ptr<PassoUndo> step;
  if (m_undo->IsEnabled() && m_settingsTable != nullptr) {
    step = PassoUndo::PassoUndoOfFile(this, PassoUndo::kNameEditBasicData);
    OperazioneUndo* operation = step->AddFileOperation(OperazioneUndo::kSettingsOnly, this);
    operation->SetSettingsSnapshot(m_settingsTable->GetRows(),
                                   {{CStringW(kPropSection), CStringW(kPropBaseData), CStringW()}});
  }
  m_properties = edited;
  SaveProperties();
  if (step != nullptr) {
    m_undo->PushStep(std::move(step));
  }
}

// The counterpart of SaveProperties. Without a settings table the properties keep their values,
// but the kind and the units are still told to load.
void QulCartella::LoadProperties() {
  if (m_settingsTable != nullptr) {
    m_properties.LoadFrom(m_settingsTable->GetRows());
  }
  if (m_action != nullptr) {
    m_action->LoadSettings();
  }
  for (const std::unique_ptr<QulDataUnit>& unit : m_units) {
    unit->OnAfterLoad();
  }
}

void QulCartella::StoreWindowPlacement() {
  DocWindowPlacement placement;
  ActiveWindowPlacementProvider* provider = Installed<ActiveWindowPlacementProvider>::GetInstalled();
  // With no provider installed, or when it has no placement to give, the records of the last save
  // stay as they are.
  if (provider != nullptr && provider(*this, placement)) {
    StorePlacement(placement);
  }
}

void QulCartella::StorePlacement(const DocWindowPlacement& placement) {
  const bool maximized = placement.showState == DocWindowPlacement::kShowMaximized;
  SetProperty(maximized ? CStringW(u"1") : CStringW(), kMainWindow, kPlacement, CStringW(u"IsMaximized"));
  // A minimized window has no useful position, so the stored one is kept. IsMaximized has already
  // been emptied by then, so the window is not recorded as maximized.
  if (placement.showState == DocWindowPlacement::kMinimize ||
      placement.showState == DocWindowPlacement::kShowMinimized) {
    return;
  }
  SetPropertyInt(placement.left, kMainWindow, kPlacement, CStringW(u"PosLeft"));
  SetPropertyInt(placement.top, kMainWindow, kPlacement, CStringW(u"PosTop"));
  SetPropertyInt(placement.right, kMainWindow, kPlacement, CStringW(u"PosRight"));
  SetPropertyInt(placement.bottom, kMainWindow, kPlacement, CStringW(u"PosBottom"));
}

void QulCartella::PrepareSave() {
  CommitMemorizedTexts();
  StoreWindowPlacement();
  SaveProperties();
}

void QulCartella::SecurePassword() {
  // Copied before UpgradePassword puts the hash in its place; the comparison below needs the text
  // as it was.
  const CStringW clear = m_properties.PW;
  m_properties.UpgradePassword();
  if (m_settingsTable == nullptr) {
    return;
  }
  // The settings table may still hold the clear text of an older file.
  RigaList& store = m_settingsTable->GetRows();
  const CStringW section(kPropSection);
  const CStringW baseData(kPropBaseData);
  const CStringW key(u"PW");
  CStringW stored;
  if (!store.GetValue(stored, section, baseData, key) || stored.IsEmpty() ||
      password_hash::IsHashed(stored)) {
    return;
  }
  // When the record holds the same password, the hash in memory is reused, so table and properties
  // carry the same text. A different one is hashed on its own and not overwritten with the current
  // password.
  const bool same = password_hash::Matches(stored, clear) && clear.HasText();
  store.SetValue(same ? m_properties.PW : password_hash::Hash(stored), section, baseData, key);
}

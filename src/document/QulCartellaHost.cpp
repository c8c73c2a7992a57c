/*
 * Adapts an open document to two callback interfaces, through which data units and action objects
 * ask it for its language, kind, tables and properties. The two adapters hold no state: each call
 * receives the file and forwards to it, and a null file gives a neutral answer or no action.
 * InstallDocumentLinks registers one instance of each for the whole process and gives way to
 * whatever was registered before. ApplyFileProperties has an order of its own: the old properties
 * are stored, copied for undo and only then replaced.
 */
#include "document/QulCartellaHost.h"

#include <memory>

#include "document/BDTabDati.h"
#include "document/DatiCartella.h"
#include "document/OperazioneUndo.h"
#include "document/PassoUndo.h"
#include "document/QulCartella.h"
#include "document/StoriaUndo.h"
#include "foundation/RigaList.h"

namespace {

DocumentUnitLink g_unitLink;
DocumentActionHost g_actionHost;

constexpr int kCaptionUpdate = 100;

}  // namespace

void InstallDocumentLinks() {
  // The flag is set on the first call whatever the outcome, so later documents never displace a
  // link or host that was changed in the meantime.
  static bool installed = false;
  if (installed) return;
  installed = true;
  // Keep a link or host that someone installed before the first document.
  if (IDataUnitFileLink* previous = SetDataUnitFileLink(&g_unitLink)) {
    SetDataUnitFileLink(previous);
  }
  if (IQulActionHost* previous = SetQulActionHost(&g_actionHost)) {
    SetQulActionHost(previous);
  }
}

// --- Data unit link ---

QulAction* DocumentUnitLink::GetAction(const QulCartella* file) const {
  return file != nullptr ? file->GetAction() : nullptr;
}

void DocumentUnitLink::SetFileModified(QulCartella* file) {
  if (file != nullptr) file->SetModified(true);
}

unsigned DocumentUnitLink::GetLanguage(const QulCartella* file) const {
  return file != nullptr ? static_cast<unsigned>(file->GetProperties().LangID_current) : 0;
}

bool DocumentUnitLink::GetPropertyInt(const QulCartella* file, int32_t& value, const CStringW& key,
                                      const CStringW& section, const CStringW& name) const {
  // Cleared before the checks, so a caller that ignores the result reads 0 when the file or the
  // record is missing.
  value = 0;
  if (file == nullptr) return false;
  CStringW text;
  if (!file->GetProperty(text, key, section, name)) return false;
  value = text.ToInt();
  return true;
}

void DocumentUnitLink::SetPropertyInt(QulCartella* file, const CStringW& key, const CStringW& section,
                                      const CStringW& name, int32_t value) {
  if (file != nullptr) file->SetPropertyInt(value, key, section, name);
}

// --- Action host ---

unsigned DocumentActionHost::GetFileLanguage(const QulCartella* file) {
  return file != nullptr ? static_cast<unsigned>(file->GetProperties().LangID_current) : 0;
}

TipoCartella DocumentActionHost::GetFileType(const QulCartella* file) {
  return file != nullptr ? file->GetType() : TipoCartella();
}

BDTabDati* DocumentActionHost::FindTable(QulCartella* file, int tableId) {
  return file != nullptr ? file->GetTable(tableId) : nullptr;
}

void DocumentActionHost::FillNewFileParams(QulCartella* file, DatiNuovaCartella& params) {
  if (file != nullptr) file->FillNewFileParams(params);
}

bool DocumentActionHost::GetFileProperties(const QulCartella* file, DatiCartella& properties) {
  // A null file leaves the caller's properties as they were.
  if (file == nullptr) return false;
  properties = file->GetProperties();
  return true;
}

void DocumentActionHost::ApplyFileProperties(QulCartella* file, const DatiCartella& edited) {
  if (file == nullptr) return;
  file->SetModified(true);
  // The undo snapshot below is copied from the settings table, not from memory, so the current
  // properties must reach the table before they are replaced.
  file->SaveProperties();
  std::unique_ptr<PassoUndo> step;
  BDTabDati* settings = file->GetSettingsTable();
  if (file->GetUndoHistory().IsEnabled() && settings != nullptr) {
    step = PassoUndo::PassoUndoOfFile(file, PassoUndo::kNameEditBasicData);
    OperazioneUndo* operation = step->AddFileOperation(OperazioneUndo::kSettingsOnly, file);
    RigaList records;
    records.CopyRecordsMatching(settings->GetRows(), CStringW(kPropSection), CStringW(kPropBaseData),
                                CStringW());
    operation->SetSettingsSnapshot(records);
  }
  file->GetProperties() = edited;
  file->SaveProperties();
  // Without undo or a settings table there is no step, and the edit still takes effect.
  if (step != nullptr) {
    file->GetUndoHistory().PushStep(std::move(step));
  }
  UpdateWindowsOfFile(file, kCaptionUpdate);
}

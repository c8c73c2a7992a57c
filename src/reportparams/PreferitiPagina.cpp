/*
 * Keeps one favourite in the store and one parameter record in step: the store's last used name
 * says which entry the record stands for. Operations that leave a favourite write the record back
 * to it first, then go through MakeCurrent, which moves the name and reloads the record. The
 * returned value tells the page how much to show again.
 */
#include "reportparams/PreferitiPagina.h"

#include "foundation/ListaContCampo.h"
#include "reportparams/ListaPreferiti.h"
#include "reportparams/ParametriDlgXML.h"

PreferitiPagina::Aggiorna PreferitiPagina::Start() {
  if (m_store.GetEntryCount() > 0) return kList;
  // The entry must exist before MakeCurrent names it as last used.
  const CStringW name = m_store.MakeUniqueName(CStringW());
  m_store.StoreXml(name, nullptr);
  return MakeCurrent(name);
}

void PreferitiPagina::SelectCurrent() { m_store.SelectCurrent(m_record); }

void PreferitiPagina::FillRows(ListaContCampo& rows) const {
  rows.Clear();
  m_store.FillList(rows, true);
}

const CStringW& PreferitiPagina::GetCurrentName() const { return m_store.GetLastUsed(); }

bool PreferitiPagina::IsCurrent(const CStringWBase& name) const {
  return name.HasText() && name == m_store.GetLastUsed();
}

CStringW PreferitiPagina::GetComment(const CStringWBase& name) const {
  return name.IsEmpty() ? CStringW() : m_store.GetEntryDescription(name);
}

CStringW PreferitiPagina::ProposeNewName() const { return m_store.MakeUniqueName(CStringW()); }

bool PreferitiPagina::IsNewName(const CStringWBase& text) const {
  // Tested in trimmed form, so " Sales " is refused when "Sales" exists.
  const CStringW name = TrimmedFavouriteName(text);
  return name.HasText() && !m_store.HasEntry(name);
}

PreferitiPagina::Aggiorna PreferitiPagina::MakeCurrent(const CStringWBase& name) {
  // Must come before SelectCurrent, which gets no name and works on the last used entry. The
  // record is overwritten here, so callers save it first if its values matter.
  m_store.SetLastUsed(name);
  m_store.SelectCurrent(m_record);
  return kCurrent;
}

PreferitiPagina::Aggiorna PreferitiPagina::New(const CStringWBase& typed) {
  if (!IsNewName(typed)) return kNothing;
  m_store.SaveLastUsed(m_record);
  // Only after the save above, or the defaults would replace the old favourite's parameters.
  m_record.SetDefaults();
  // The name StoreParameters returns is made current, not the typed text, which may still have
  // outer blanks.
  return MakeCurrent(m_store.StoreParameters(typed, m_record));
}

PreferitiPagina::Aggiorna PreferitiPagina::Duplicate(const CStringWBase& typed) {
  if (!IsNewName(typed)) return kNothing;
  m_store.SaveLastUsed(m_record);
  return MakeCurrent(m_store.StoreParameters(typed, m_record));
}

PreferitiPagina::Aggiorna PreferitiPagina::UseSelected(const CStringWBase& selected) {
  if (selected.IsEmpty() || IsCurrent(selected) || !m_store.HasEntry(selected)) return kNothing;
  m_store.SaveLastUsed(m_record);
  return MakeCurrent(selected);
}

PreferitiPagina::Aggiorna PreferitiPagina::SetDefault(const CStringWBase& selected) {
  if (selected.IsEmpty()) return kNothing;
  m_store.SetDefaultName(selected);
  return kList;
}

PreferitiPagina::Aggiorna PreferitiPagina::Rename(const CStringWBase& selected, const CStringWBase& typed,
                                                  CStringW& newName) {
  newName = CStringW(selected);
  const CStringW text = TrimmedFavouriteName(typed);
  if (selected.IsEmpty() || text == selected) return kNothing;
  // Saved before the entry is renamed, because the reload below would otherwise lose unsaved
  // edits; this happens even when the new name is then refused.
  if (IsCurrent(selected)) m_store.SaveLastUsed(m_record);
  if (!IsNewName(text)) return kNothing;
  newName = m_store.RenameEntry(selected, text);
  if (IsCurrent(newName)) {
    m_store.SelectCurrent(m_record);
    return kCurrent;
  }
  return kList;
}

PreferitiPagina::Aggiorna PreferitiPagina::Delete(const ListaContCampo& rows, int index) {
  if (rows.GetCount() < 2 || index < 0 || index >= rows.GetCount()) return kNothing;
  const CStringW name = rows.GetAt(index)->GetField(ListaContCampo::kChoiceKey);
  // Asked before the deletion, while the last used name still refers to this row.
  const bool wasCurrent = IsCurrent(name);
  if (!m_store.DeleteEntry(name)) return kNothing;
  if (!wasCurrent) return kList;
  // The row above the deleted one, or the one that moved into its place at the top.
  const int next = index > 0 ? index - 1 : 1;
  return MakeCurrent(rows.GetAt(next)->GetField(ListaContCampo::kChoiceKey));
}

bool PreferitiPagina::CommentChanged(const CStringWBase& selected, const CStringWBase& text) {
  // Text typed for a favourite that is not current is ignored, since the record holds only the
  // current one's comment.
  if (!IsCurrent(selected) || text == m_record.description) return false;
  m_record.description = CStringW(text);
  m_store.SaveLastUsed(m_record);
  return true;
}

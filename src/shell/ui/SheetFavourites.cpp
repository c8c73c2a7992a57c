/*
 * Keeps one store and one record in step between the document and the sheet: the constructor fills
 * both, the page works on both, and Finish writes back.
 */
#include "shell/ui/SheetFavourites.h"

#include "reportparams/ParametriDlgXML.h"
#include "shell/ui/PP_Preferiti.h"
#include "shell/ui/TLPropertySheet.h"

SheetFavourites::SheetFavourites(QulCartella* file, const CStringW& key, ParametriDlgXML& record)
    : m_file(file), m_key(key), m_record(record) {
  m_store.LoadFromDocument(m_file, m_key, m_record);
}

PP_Preferiti* SheetFavourites::AddPage(TLPropertySheet& sheet) {
  sheet.MarkPagesNotLoaded(true);
  return new PP_Preferiti(&sheet, &m_store, &m_record);
}

bool SheetFavourites::Finish(bool ok, int undoNameId) {
  if (!ok) return false;
  // The record goes into the store first, because only the store is written to the file.
  m_store.SaveLastUsed(m_record);
  return m_store.SaveToDocumentUndoable(m_file, m_key, undoNameId);
}

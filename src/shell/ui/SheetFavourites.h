#pragma once
// The favourites of a report or export sheet as its owner handles them: the
// store is read from the file and its current favourite put into the sheet's
// record; the favourites page joins the sheet; after OK the record is stored
// under the current favourite and the favourites go back into the file as
// one undoable step. After Cancel the file is left as it was.
//
// Errors: a damaged favourites text is reported when it is read (the store
// starts empty and the record keeps its values).
// Threads: the user-interface thread.

#include "foundation/CStringW.h"
#include "reportparams/ListaPreferiti.h"

class ParametriDlgXML;
class PP_Preferiti;
class QulCartella;
class TLPropertySheet;

class SheetFavourites {
 public:
  // The favourites of the key ("RiassuntoIva", ...) of the file.
  SheetFavourites(QulCartella* file, const CStringW& key, ParametriDlgXML& record);

  // Adds the favourites page (after the sheet's other pages).
  PP_Preferiti* AddPage(TLPropertySheet& sheet);
  // The sheet has closed; with OK the record and the favourites are stored,
  // the step named by the string id. True when the file's favourites changed.
  bool Finish(bool ok, int undoNameId);

  ListaPreferiti& GetStore() { return m_store; }

 private:
  QulCartella* m_file;
  CStringW m_key;
  ParametriDlgXML& m_record;
  ListaPreferiti m_store;
};

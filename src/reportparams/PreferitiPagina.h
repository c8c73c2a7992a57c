#pragma once
// The operations of the favourites page of report and export sheets, on the
// owner's favourites store and the sheet's parameter record, without
// windows: the page asks the names, calls these and shows what they answer.
//
// The favourite in use is the store's last used entry ("current" below).
// Whenever another favourite becomes current the record takes its stored
// parameters (SelectCurrent) before the operation answers kCurrent; the
// page then marks the sheet's pages not loaded, names the favourite in the
// caption and shows the list again.
//
// Errors: no messages. An empty or taken name, a rename or delete the store
// refuses, a delete of the last favourite and an operation without selected
// favourite change nothing and answer kNothing (or kList).
// Threads: the user-interface thread.

#include "foundation/CStringW.h"

class ListaContCampo;
class ListaPreferiti;
class ParametriDlgXML;

class PreferitiPagina {
 public:
  // What the page has to show again.
  enum Aggiorna {
    kNothing,  // nothing changed
    kList,     // the list and the comment (the current favourite is the same)
    kCurrent,  // another favourite (or other parameters) is current: everything
  };

  PreferitiPagina(ListaPreferiti& store, ParametriDlgXML& record) : m_store(store), m_record(record) {}

  // The page opens: with an empty store the first favourite is made (without
  // parameters, so the record keeps its values) and becomes current.
  Aggiorna Start();
  // The current favourite's parameters into the record.
  void SelectCurrent();
  // The rows of the list (marks ">" current and "*" default, sorted, the
  // system's favourite last).
  void FillRows(ListaContCampo& rows) const;

  const CStringW& GetCurrentName() const;
  bool IsCurrent(const CStringWBase& name) const;
  // The comment stored with the favourite; empty for none.
  CStringW GetComment(const CStringWBase& name) const;
  // The name proposed for a new favourite: the first free one.
  CStringW ProposeNewName() const;
  // Not empty without its outer blanks and no favourite has it.
  bool IsNewName(const CStringWBase& text) const;

  // A new favourite of the name, from the record's defaults; the one in use
  // keeps its parameters as they are. The record changes only when the name
  // is accepted.
  Aggiorna New(const CStringWBase& name);
  // A new favourite of the name with the present parameters and comment.
  Aggiorna Duplicate(const CStringWBase& name);
  // The selected favourite becomes current; the one in use keeps its
  // parameters. Nothing for the current one or without selection.
  Aggiorna UseSelected(const CStringWBase& selected);
  Aggiorna SetDefault(const CStringWBase& selected);
  // The favourite's new name (unique; the system's favourite keeps its own)
  // into newName, which the page selects afterwards.
  Aggiorna Rename(const CStringWBase& selected, const CStringWBase& typed, CStringW& newName);
  // Deletes the favourite of the row at the index of the rows shown. When it
  // was current, the row above it (the one below for the first row) becomes
  // current. Nothing with fewer than two rows, without selection, or when
  // the store refuses (the system's favourite).
  Aggiorna Delete(const ListaContCampo& rows, int index);
  // The comment typed for the selected favourite: stored at once in the
  // record and the current favourite when it is the current one and differs;
  // true when stored.
  bool CommentChanged(const CStringWBase& selected, const CStringWBase& text);

 private:
  Aggiorna MakeCurrent(const CStringWBase& name);

  ListaPreferiti& m_store;
  ParametriDlgXML& m_record;
};

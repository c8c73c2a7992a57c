#pragma once
// ListaPreferiti: the favourites of one report or dialog, named sets of its
// parameter record, kept as one XML text in the document (property section
// "PREFERITI", key = the report's system name such as "RiassuntoIva"), so
// that they travel with the file.
//
// XML: a declaration (version "1.0", no encoding), then the root
// "listaPreferiti" holding one "preferito" per entry ({"nomePreferito" the
// name, "parametri" the record's element}) and the names "ultimoSelezionato"
// (used last), "nomeDiSistema" (kept by the program: never renamed nor
// deleted) and "nomePredefinito" (the default). Printed without indentation
// or line breaks.
//
// Stored form: every byte of the printed UTF-8 becomes one character of the
// stored text (byte n is U+00nn) and back, so every name round-trips on any
// system. Texts stored by older versions through a Western Windows code page
// carry a few characters above U+00FF for bytes 0x80..0x9F; they are mapped
// back to their bytes.
//
// Errors: a text that does not parse, or holds no entry, loads as an empty
// store (the three names it holds are kept). Loading from a document reports
// a text that does not parse (3592) and goes on with the record's values.

#include <memory>
#include <string>

#include "foundation/CStringW.h"

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
}  // namespace tinyxml2

class ListaCStringW;
class ListaContCampo;
class ParametriDlgXML;
class QulCartella;

// A favourite's name as stored: without leading and trailing blanks.
CStringW TrimmedFavouriteName(const CStringWBase& text);

class ListaPreferiti {
 public:
  static constexpr const char16_t* kSection = u"PREFERITI";
  // Kinds of new names: "Favorite", "Last used", "System's favorite".
  static constexpr int kNameFavourite = 0;
  static constexpr int kNameLastUsed = 1;
  static constexpr int kNameSystem = 2;
  // Kinds of parameter texts followed by ReplaceParameterText.
  static constexpr int kTextSection = 0;
  static constexpr int kTextParameter2 = 1;
  static constexpr int kTextParameter1 = 2;

  ListaPreferiti();
  ~ListaPreferiti();
  ListaPreferiti(const ListaPreferiti&) = delete;
  ListaPreferiti& operator=(const ListaPreferiti&) = delete;

  // Replaces the store by the stored text (see above); false when a
  // non-empty text does not parse.
  bool Load(const CStringWBase& text);
  // The document's text, then the default entry into the record (read
  // when it exists, else made from the record's current values).
  void LoadFromDocument(const QulCartella* document, const CStringW& key, ParametriDlgXML& record);
  // The same with the system entry.
  void LoadFromDocumentSystem(const QulCartella* document, const CStringW& key,
                              ParametriDlgXML& record);
  // The stored text, with the three names written at the end of the root.
  CStringW ToXmlText();
  // Writes the text when it differs from the document's and marks the
  // document modified; true when written.
  bool SaveToDocument(QulCartella* document, const CStringW& key);
  // The same as an undoable step named by the string id.
  bool SaveToDocumentUndoable(QulCartella* document, const CStringW& key, int undoNameId);
  // A sheet's options after one of its passes: not stored while they are
  // still the text the sheet started from (the book stays unmodified,
  // nothing to undo); the first pass that changes them stores them as an
  // undoable step named by the string id, and from then on every pass stores
  // what it shows (also the start's options again). `stored` carries that
  // between the passes.
  void StoreAfterPass(QulCartella* document, const CStringW& key, const CStringW& startText, int undoNameId,
                      bool& stored);
  // The stored text of one document copied to another unchanged.
  static void CopyToDocument(const QulCartella* source, QulCartella* target, const CStringW& key);
  // The stored text of the document; empty when none.
  static CStringW GetDocumentText(const QulCartella* document, const CStringW& key);

  // The first entry of exactly that name; null when none.
  tinyxml2::XMLElement* FindEntry(const CStringWBase& name) const;
  // A name that is not blank and names an entry.
  bool HasEntry(const CStringWBase& name) const;
  // The entry names in document order.
  void GetNames(ListaCStringW& names) const;
  int GetEntryCount() const { return m_entryCount; }

  // The entry's parameters into the record; false when there are none.
  bool LoadParameters(const CStringWBase& name, ParametriDlgXML& record) const;
  // The description stored with the entry's parameters.
  CStringW GetEntryDescription(const CStringWBase& name) const;
  // Stores the record's element under the name (trimmed of blanks; an
  // empty name stores nothing), replacing the entry's parameters or adding
  // an entry. Answers the name used.
  CStringW StoreParameters(const CStringWBase& name, const ParametriDlgXML& record);
  // The same with an element made in this store's document, or with none:
  // a new entry then has no parameters, and an existing one loses them.
  CStringW StoreXml(const CStringWBase& name, tinyxml2::XMLElement* element);
  // Under the last used or the system name, when there is one.
  void SaveLastUsed(const ParametriDlgXML& record);
  void SaveSystem(const ParametriDlgXML& record);
  // The last used entry (or the default, or a new one) into the record.
  void SelectCurrent(ParametriDlgXML& record);

  // A unique new name; the system entry keeps its own (the old name comes
  // back, as it does for a missing entry).
  CStringW RenameEntry(const CStringWBase& oldName, const CStringWBase& newName);
  // False for the system entry and for a missing one.
  bool DeleteEntry(const CStringWBase& name);
  // Take a name only when an entry has it; answer the name in effect.
  CStringW SetDefaultName(const CStringWBase& name);
  CStringW SetLastUsed(const CStringWBase& name);
  const CStringW& GetDefaultName() const { return m_defaultName; }
  const CStringW& GetLastUsed() const { return m_lastUsed; }
  const CStringW& GetSystemName() const { return m_systemName; }

  // A name no entry has, from the label of the kind in the current language.
  CStringW GetNewName(int kind) const;
  // The base, or the base, a blank and 2, 3... when taken; an empty base
  // gives a new favourite's name.
  CStringW MakeUniqueName(const CStringWBase& base) const;

  // Every "sezione" (kind 0), "parametro2" (1) or "parametro1" (other kinds)
  // element in the stored parameters whose text is the old text gets the new
  // one; true when one was replaced. Stored favourites follow a renamed code.
  bool ReplaceParameterText(const CStringWBase& oldText, const CStringWBase& newText, int kind);

  // One item per entry {1 name; 3 display text; 4 sort key}, sorted so that
  // the system entry comes last. With marks the display text starts with
  // ">" for the last used and "*" for the default entry, each followed by
  // a TAB.
  void FillList(ListaContCampo& list, bool withMarks) const;

  // The stored text of printed XML bytes and back (see above).
  static CStringW BytesToStoredText(const std::string& bytes);
  static std::string StoredTextToBytes(const CStringWBase& text);

 private:
  void Reset();
  // Load of the document's text, reporting a damaged one.
  void LoadText(const QulCartella* document, const CStringW& key);
  tinyxml2::XMLElement* Root() const;
  // Reads the entry when it exists, else stores the record under a unique
  // form of the name; the name used becomes the last used one.
  CStringW LoadOrCreate(const CStringWBase& name, ParametriDlgXML& record);
  CStringW FirstEntryName() const;

  CStringW m_lastUsed;
  CStringW m_systemName;
  CStringW m_defaultName;
  std::unique_ptr<tinyxml2::XMLDocument> m_document;
  int m_entryCount = 0;
};

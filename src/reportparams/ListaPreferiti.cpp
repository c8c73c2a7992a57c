/*
 * Keeps named sets of dialog parameters in one XML document that is stored as a text property of a
 * QulCartella. Load parses that text and reads the last used, system and default names into
 * members; from then on the entries live in the XML tree and the three names in the members, until
 * ToXmlText writes the names back. Entries are looked up by name through FindEntry. LoadOrCreate
 * is the central step: it fills a record from an existing entry or stores the record as a new one,
 * and makes that entry the last used. The save methods compare texts first, so an unchanged list
 * does not mark the document as modified.
 */
#include "reportparams/ListaPreferiti.h"

#include <tinyxml2.h>

#include <cstring>

#include "document/QulCartella.h"
#include "foundation/ContCampo.h"
#include "foundation/ListaCStringW.h"
#include "foundation/ListaContCampo.h"
#include "foundation/XmlText.h"
#include "reportparams/ParametriDlgXML.h"
#include "shell/MsgMgr.h"
#include "shell/StringIds.h"

namespace {

// These element names are the stored format; changing one makes lists saved earlier unreadable
// under that name.
constexpr const char* kRoot = "listaPreferiti";
constexpr const char* kEntry = "preferito";
constexpr const char* kEntryName = "nomePreferito";
constexpr const char* kParameters = "parametri";
constexpr const char* kLastUsed = "ultimoSelezionato";
constexpr const char* kSystemName = "nomeDiSistema";
constexpr const char* kDefaultName = "nomePredefinito";

// Characters of the Western Windows code page for the bytes 0x80..0x9F (0
// where the code page has none).
constexpr char16_t kWesternHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// The three name elements are siblings of the entries below the root, so counting entries has to
// leave them out.
bool IsNameElement(const char* name) {
  return std::strcmp(name, kLastUsed) == 0 || std::strcmp(name, kSystemName) == 0 ||
         std::strcmp(name, kDefaultName) == 0;
}

CStringW EntryName(const tinyxml2::XMLElement* entry) {
  CStringW name;
  XmlGetChildText(entry, kEntryName, name);
  return name;
}


// Replaces the first element of the name among the root's children by a new
// one with the text, appended at the end.
void ReplaceNameElement(tinyxml2::XMLElement* root, const char* element, const CStringW& text) {
  if (text.IsEmpty()) return;
  // The old element is removed first, so saving repeatedly does not pile up copies. Appending at
  // the end keeps the names behind the entries.
  if (tinyxml2::XMLElement* old = root->FirstChildElement(element)) root->DeleteChild(old);
  XmlAddChildText(element, root, text);
}

// Searches the tree depth first. A child that directly holds the element is compared and not
// searched any deeper; the others are descended into.
bool ReplaceTexts(tinyxml2::XMLNode* node, const char* element, const CStringW& oldText,
                  const CStringW& newText) {
  bool replaced = false;
  for (tinyxml2::XMLElement* child = node->FirstChildElement(); child;
       child = child->NextSiblingElement()) {
    if (tinyxml2::XMLElement* text = child->FirstChildElement(element)) {
      CStringW value;
      XmlGetChildText(child, element, value);
      if (value == oldText) {
        text->SetText(newText.EscapeXmlAttribute().ToStdUtf8().c_str());
        replaced = true;
      }
    } else {
      // The recursive call stands left of "||" so that it runs even after a replacement was made;
      // the other way round, the search would skip the remaining branches.
      replaced = ReplaceTexts(child, element, oldText, newText) || replaced;
    }
  }
  return replaced;
}

}  // namespace

ListaPreferiti::ListaPreferiti() : m_document(std::make_unique<tinyxml2::XMLDocument>()) {
  Reset();
}

ListaPreferiti::~ListaPreferiti() = default;

// Leaves a declaration and an empty root, so Root() is not null afterwards. The three name members
// are not touched; a caller that wants them empty clears them itself.
void ListaPreferiti::Reset() {
  m_document->Clear();
  m_document->InsertEndChild(m_document->NewDeclaration("xml version=\"1.0\""));
  m_document->InsertEndChild(m_document->NewElement(kRoot));
  m_entryCount = 0;
}

tinyxml2::XMLElement* ListaPreferiti::Root() const { return m_document->FirstChildElement(kRoot); }

// --- Stored text ---

CStringW ListaPreferiti::BytesToStoredText(const std::string& bytes) {
  // The stored text holds one character per UTF-8 byte, not decoded characters: "é" is the bytes
  // C3 A9 and becomes the two characters U+00C3 and U+00A9.
  std::u16string text;
  text.reserve(bytes.size());
  // The cast to unsigned char matters where char is signed: byte 0xC3 would otherwise be widened
  // to 0xFFC3.
  for (const char byte : bytes) text.push_back(static_cast<unsigned char>(byte));
  return CStringW(text.c_str());
}

// Reverses BytesToStoredText and also accepts text whose bytes 0x80 to 0x9F were decoded through
// the Western code page: U+20AC goes back to byte 0x80. A character that fits neither way becomes
// "?".
std::string ListaPreferiti::StoredTextToBytes(const CStringWBase& text) {
  std::string bytes;
  bytes.reserve(text.GetLength());
  for (const char16_t unit : text.View()) {
    if (unit <= 0xFF) {
      bytes.push_back(static_cast<char>(unit));
      continue;
    }
    char byte = '?';
    // Units up to 0xFF were handled above, so the zeros that fill the table's gaps cannot match
    // here.
    for (int i = 0; i < 32; ++i)
      if (kWesternHigh[i] == unit) byte = static_cast<char>(0x80 + i);
    bytes.push_back(byte);
  }
  return bytes;
}

bool ListaPreferiti::Load(const CStringWBase& text) {
  // The names are cleared first so that none of a previously loaded list remains if the new text
  // is empty, damaged or lacks them.
  m_lastUsed.Empty();
  m_systemName.Empty();
  m_defaultName.Empty();
  int count = 0;
  bool parsed = true;
  m_document->Clear();
  if (text.HasText()) {
    // The parser needs the UTF-8 bytes, so the one-character-per-byte form is undone before
    // parsing.
    const std::string bytes = StoredTextToBytes(text);
    parsed = m_document->Parse(bytes.data(), bytes.size()) == tinyxml2::XML_SUCCESS;
    if (parsed) {
      if (const tinyxml2::XMLElement* root = Root()) {
        XmlGetChildText(root, kLastUsed, m_lastUsed);
        XmlGetChildText(root, kSystemName, m_systemName);
        XmlGetChildText(root, kDefaultName, m_defaultName);
        // The walk starts at the first entry and then visits all following siblings, whatever
        // their name, which is why the name elements have to be excluded.
        for (const tinyxml2::XMLElement* child = root->FirstChildElement(kEntry); child;
             child = child->NextSiblingElement())
          if (!IsNameElement(child->Name())) ++count;
      }
    }
  }
  // Without entries the tree is rebuilt empty, so the object stays usable even after a failed
  // parse. The result still tells whether the text could be parsed; an empty text counts as
  // parsed.
  if (count == 0) {
    Reset();
    return parsed;
  }
  m_entryCount = count;
  return parsed;
}

void ListaPreferiti::LoadText(const QulCartella* document, const CStringW& key) {
  // A damaged text is reported but does not stop the caller, which goes on with the empty list
  // that Load left.
  if (!Load(GetDocumentText(document, key)))
    if (MsgMgr* messages = GetMsgMgr())
      messages->AddMsgIdItemOnly(key, StringIds::kFavouritesDamaged);
}

CStringW ListaPreferiti::GetDocumentText(const QulCartella* document, const CStringW& key) {
  CStringW text;
  if (document) document->GetProperty(text, CStringW(kSection), key, CStringW());
  return text;
}

void ListaPreferiti::LoadFromDocument(const QulCartella* document, const CStringW& key,
                                      ParametriDlgXML& record) {
  LoadText(document, key);
  // Without a stored default, the last used name takes its place, then the first entry; an empty
  // list gets a new name.
  if (m_defaultName.IsEmpty()) {
    if (m_entryCount == 0)
      m_defaultName = GetNewName(kNameFavourite);
    else
      m_defaultName = m_lastUsed.IsEmpty() ? FirstEntryName() : m_lastUsed;
  }
  // The name is taken from the result because LoadOrCreate may have had to create the entry under
  // a different one.
  m_defaultName = LoadOrCreate(m_defaultName, record);
}

void ListaPreferiti::LoadFromDocumentSystem(const QulCartella* document, const CStringW& key,
                                            ParametriDlgXML& record) {
  LoadText(document, key);
  // The system entry has its own name and is created at the first load; as LoadOrCreate selects
  // it, it also becomes the last used entry.
  if (m_systemName.IsEmpty()) m_systemName = GetNewName(kNameSystem);
  m_systemName = LoadOrCreate(m_systemName, record);
}

// Not a pure read: the name members are first written into the tree, so the text reflects the
// current names.
CStringW ListaPreferiti::ToXmlText() {
  if (tinyxml2::XMLElement* root = Root()) {
    ReplaceNameElement(root, kLastUsed, m_lastUsed);
    ReplaceNameElement(root, kSystemName, m_systemName);
    ReplaceNameElement(root, kDefaultName, m_defaultName);
  }
  // A null file prints to memory, and compact mode leaves out line breaks and indentation.
  tinyxml2::XMLPrinter printer(nullptr, true);
  m_document->Print(&printer);
  return BytesToStoredText(printer.CStr());
}

bool ListaPreferiti::SaveToDocument(QulCartella* document, const CStringW& key) {
  if (!document) return false;
  const CStringW text = ToXmlText();
  // False covers three cases: no document, nothing changed and a failed write. The modified flag
  // is set just after a successful write of a different text.
  if (text == GetDocumentText(document, key)) return false;
  if (!document->SetProperty(text, CStringW(kSection), key, CStringW())) return false;
  document->SetModified(true);
  return true;
}

// Saves after each pass of a repeated dialog. The caller keeps startText and the stored flag
// across passes: the first pass that changes something saves with an undo step, later ones save
// without, so the whole session adds at most one step.
void ListaPreferiti::StoreAfterPass(QulCartella* document, const CStringW& key, const CStringW& startText,
                                    int undoNameId, bool& stored) {
  // Once something was stored, startText no longer counts: going back to the initial state must
  // still be written over the earlier save.
  if (!stored && ToXmlText() == startText) return;
  if (!stored) {
    SaveToDocumentUndoable(document, key, undoNameId);
  } else {
    SaveToDocument(document, key);
  }
  stored = true;
}

bool ListaPreferiti::SaveToDocumentUndoable(QulCartella* document, const CStringW& key,
                                            int undoNameId) {
  if (!document) return false;
  const CStringW section(kSection);
  CStringW stored;
  // A missing property is created empty first, so that the section and key exist when the undo
  // step is pushed.
  if (!document->GetProperty(stored, section, key, CStringW()))
    document->SetProperty(CStringW(), section, key, CStringW());
  const CStringW text = ToXmlText();
  if (text == stored) return false;
  // Pushed before the new text is written: the call receives just the section and key, not the old
  // text, so the old value must still be in place.
  document->PushSettingsUndo(undoNameId, section, key, CStringW());
  if (!document->SetProperty(text, section, key, CStringW())) return false;
  document->SetModified(true);
  return true;
}

void ListaPreferiti::CopyToDocument(const QulCartella* source, QulCartella* target,
                                    const CStringW& key) {
  if (!source || !target) return;
  // The text is copied as it stands, without parsing. A source without a list writes an empty text
  // over the target's.
  target->SetProperty(GetDocumentText(source, key), CStringW(kSection), key, CStringW());
}

// --- Entries ---

tinyxml2::XMLElement* ListaPreferiti::FindEntry(const CStringWBase& name) const {
  tinyxml2::XMLElement* root = Root();
  if (!root) return nullptr;
  for (tinyxml2::XMLElement* entry = root->FirstChildElement(kEntry); entry;
       entry = entry->NextSiblingElement(kEntry))
    if (EntryName(entry) == name) return entry;
  return nullptr;
}

bool ListaPreferiti::HasEntry(const CStringWBase& name) const {
  // A name of blanks alone never counts as an entry.
  return TrimmedFavouriteName(name).HasText() && FindEntry(name) != nullptr;
}

void ListaPreferiti::GetNames(ListaCStringW& names) const {
  const tinyxml2::XMLElement* root = Root();
  if (!root) return;
  for (const tinyxml2::XMLElement* entry = root->FirstChildElement(kEntry); entry;
       entry = entry->NextSiblingElement(kEntry))
    names.Append(EntryName(entry));
}

CStringW ListaPreferiti::FirstEntryName() const {
  const tinyxml2::XMLElement* root = Root();
  const tinyxml2::XMLElement* entry = root ? root->FirstChildElement(kEntry) : nullptr;
  return entry ? EntryName(entry) : CStringW();
}

// False leaves the record as it was, both for an unknown name and for an entry without parameters,
// so a caller can fill in defaults beforehand.
bool ListaPreferiti::LoadParameters(const CStringWBase& name, ParametriDlgXML& record) const {
  const tinyxml2::XMLElement* entry = FindEntry(name);
  const tinyxml2::XMLElement* parameters = entry ? entry->FirstChildElement(kParameters) : nullptr;
  if (!parameters) return false;
  record.ReadXml(parameters->FirstChildElement());
  return true;
}

CStringW ListaPreferiti::GetEntryDescription(const CStringWBase& name) const {
  // Reads into a temporary record, so for an unknown name the result is the description of a newly
  // built record.
  ParametriDlgXML record;
  LoadParameters(name, record);
  return record.description;
}

CStringW ListaPreferiti::StoreParameters(const CStringWBase& name, const ParametriDlgXML& record) {
  // Tested before WriteXml runs, so no element is created in the document that would then have no
  // place in the tree.
  if (TrimmedFavouriteName(name).IsEmpty()) return CStringW();
  return StoreXml(name, record.WriteXml(*m_document));
}

// The element has to be created by this object's own XML document, since tinyxml2 does not insert
// nodes of another one. Returns the trimmed name actually used, or an empty one when nothing was
// stored.
CStringW ListaPreferiti::StoreXml(const CStringWBase& name, tinyxml2::XMLElement* element) {
  const CStringW trimmed = TrimmedFavouriteName(name);
  if (trimmed.IsEmpty()) return trimmed;
  if (tinyxml2::XMLElement* entry = FindEntry(trimmed)) {
    tinyxml2::XMLElement* parameters = entry->FirstChildElement(kParameters);
    // Storing without an element strips an existing entry of its parameters but keeps the entry
    // and its name.
    if (!element) {
      if (parameters) entry->DeleteChild(parameters);
      return trimmed;
    }
    // An entry without parameters gets them.
    if (!parameters) parameters = XmlAddChild(kParameters, entry, nullptr);
    // The container holds one parameter element, so the old one is removed before the new one goes
    // in; LoadParameters reads the first.
    if (tinyxml2::XMLNode* old = parameters->FirstChild()) parameters->DeleteChild(old);
    parameters->InsertEndChild(element);
    return trimmed;
  }
  tinyxml2::XMLElement* root = Root();
  if (!root)
    root = static_cast<tinyxml2::XMLElement*>(
        m_document->InsertEndChild(m_document->NewElement(kRoot)));
  tinyxml2::XMLElement* entry = XmlAddChild(kEntry, root, nullptr);
  XmlAddChildText(kEntryName, entry, trimmed);
  // Without an element the entry has no parameters: loading it leaves a record as it is.
  if (element) XmlAddChild(kParameters, entry, nullptr)->InsertEndChild(element);
  ++m_entryCount;
  return trimmed;
}

void ListaPreferiti::SaveLastUsed(const ParametriDlgXML& record) {
  if (m_lastUsed.HasText()) StoreParameters(m_lastUsed, record);
}

void ListaPreferiti::SaveSystem(const ParametriDlgXML& record) {
  if (m_systemName.HasText()) StoreParameters(m_systemName, record);
}

// An existing entry overwrites the record; otherwise the record, with whatever values the caller
// gave it, becomes the new entry. The direction of the copy thus depends on whether the name is
// found.
CStringW ListaPreferiti::LoadOrCreate(const CStringWBase& name, ParametriDlgXML& record) {
  // A copy is taken because callers pass name members by reference, and m_lastUsed is assigned
  // below.
  CStringW used(name);
  if (FindEntry(name)) {
    LoadParameters(name, record);
  } else {
    used = StoreParameters(MakeUniqueName(name), record);
  }
  m_lastUsed = used;
  return used;
}

// Falls back from the last used name to the default and then to a new one. The result of
// LoadOrCreate is not needed, since it records the name in m_lastUsed.
void ListaPreferiti::SelectCurrent(ParametriDlgXML& record) {
  CStringW name = m_lastUsed;
  if (name.IsEmpty()) name = m_defaultName;
  if (name.IsEmpty()) name = GetNewName(kNameFavourite);
  LoadOrCreate(name, record);
}

// --- Names ---

CStringW ListaPreferiti::GetNewName(int kind) const {
  unsigned label = StringIds::kFavouriteName;
  if (kind == kNameLastUsed) label = StringIds::kFavouriteLastUsed;
  if (kind == kNameSystem) label = StringIds::kFavouriteSystem;
  CStringW base = GetResString(label);
  // The base must not be empty: MakeUniqueName answers an empty base by calling this method again,
  // and the two would call each other without end.
  if (base.IsEmpty()) base = CStringW(u"?");
  return MakeUniqueName(base);
}

CStringW ListaPreferiti::MakeUniqueName(const CStringWBase& base) const {
  if (base.IsEmpty()) return GetNewName(kNameFavourite);
  if (!FindEntry(base)) return CStringW(base);
  // Numbering starts at 2, the plain name being the first: with "Report" and "Report 2" present
  // the result is "Report 3". The loop ends because the number of entries is finite.
  for (int n = 2;; ++n) {
    CStringW number;
    number.SetInt(n, true);
    CStringW candidate(base);
    candidate.Append(u" ");
    candidate.Append(number);
    if (!FindEntry(candidate)) return candidate;
  }
}

CStringW ListaPreferiti::RenameEntry(const CStringWBase& oldName, const CStringWBase& newName) {
  // The system entry keeps its name, as m_systemName is used to find it again. Here and for an
  // unknown entry the old name is returned, so the caller can show the result either way.
  if (m_systemName.HasText() && oldName == m_systemName) return CStringW(oldName);
  const CStringW unique = MakeUniqueName(newName);
  tinyxml2::XMLElement* entry = FindEntry(oldName);
  if (!entry) return CStringW(oldName);
  tinyxml2::XMLElement* nameElement = entry->FirstChildElement(kEntryName);
  if (nameElement && nameElement->GetText()) {
    nameElement->SetText(unique.EscapeXmlAttribute().ToStdUtf8().c_str());
    if (m_lastUsed == oldName) m_lastUsed = unique;
    if (m_defaultName == oldName) m_defaultName = unique;
  }
  return unique;
}

bool ListaPreferiti::DeleteEntry(const CStringWBase& name) {
  // The system entry cannot be deleted.
  if (m_systemName.HasText() && name == m_systemName) return false;
  tinyxml2::XMLElement* entry = FindEntry(name);
  if (!entry) return false;
  const CStringW deleted(name);  // the name may be one of the members
  Root()->DeleteChild(entry);
  --m_entryCount;
  // The last used name is cleared before the default is chosen, so a deleted entry that was both
  // leaves the first remaining entry as default, or an empty name if none remains.
  if (m_lastUsed == deleted) m_lastUsed.Empty();
  if (m_defaultName == deleted)
    m_defaultName = m_lastUsed.HasText() ? m_lastUsed : FirstEntryName();
  return true;
}

CStringW ListaPreferiti::SetDefaultName(const CStringWBase& name) {
  // An unknown name is ignored, and the returned text is then the default still in force.
  if (FindEntry(name)) m_defaultName = name;
  return m_defaultName;
}

CStringW ListaPreferiti::SetLastUsed(const CStringWBase& name) {
  if (FindEntry(name)) m_lastUsed = name;
  return m_lastUsed;
}

// --- Codes in stored parameters ---

bool ListaPreferiti::ReplaceParameterText(const CStringWBase& oldText, const CStringWBase& newText,
                                          int kind) {
  // Any kind other than kTextSection and kTextParameter2 falls to "parametro1".
  const char* element = kind == kTextSection      ? "sezione"
                        : kind == kTextParameter2 ? "parametro2"
                                                  : "parametro1";
  tinyxml2::XMLElement* root = Root();
  return root && ReplaceTexts(root, element, CStringW(oldText), CStringW(newText));
}

// --- The list of the favourites page ---

void ListaPreferiti::FillList(ListaContCampo& list, bool withMarks) const {
  ListaCStringW names;
  GetNames(names);
  for (int32_t i = 0; i < names.GetCount(); ++i) {
    CStringW name;
    names.Get(i, name);
    CStringW text;
    if (withMarks) {
      // Each mark occupies its own TAB-separated column, and the TAB is written even without a
      // mark so that names line up: an entry that is last used but not default starts with ">",
      // TAB, TAB.
      text.Append(name == m_lastUsed ? u">\t" : u"\t");
      text.Append(name == m_defaultName ? u"*\t" : u"\t");
    }
    text.Append(name);
    CStringW sortKey;
    // The prefix pushes the system entry behind ordinary names in the sorted list. It is in the
    // sort key alone, so the visible text and the choice key keep the plain name.
    if (m_systemName.HasText() && name == m_systemName) sortKey.Append(u"zzzzzz");
    sortKey.Append(name);
    ContCampo item;
    item.SetField(ListaContCampo::kChoiceKey, name);
    item.SetField(ListaContCampo::kChoiceText, text);
    item.SetField(ListaContCampo::kChoiceSortText, sortKey);
    list.Append(item);
  }
  list.SortByField(true);
}

// Blanks inside the name stay: " My list " gives "My list", and a text of blanks alone becomes
// empty, which StoreXml treats as no name.
CStringW TrimmedFavouriteName(const CStringWBase& text) {
  CStringW trimmed(text);
  trimmed.TrimCharBoth(u' ');
  return trimmed;
}

// Favourites: named parameter sets of a report kept as one XML text in the
// document's settings.

#include <gtest/gtest.h>

#include <string>

#include "../document/test_save_support.h"
#include "document/CaricaSalvaCartella.h"
#include "document/StoriaUndo.h"
#include "foundation/ListaCStringW.h"
#include "foundation/ListaContCampo.h"
#include "foundation/TipoFileParsec.h"
#include "reportparams/ContiPerPeriodo_Parametri.h"
#include "reportparams/DatiSelezionaPeriodo.h"
#include "reportparams/ListaPreferiti.h"
#include "test_support.h"

using paramtest::Utf8;
using paramtest::W;

namespace {

// Key under which the document tests store and read their text. The damaged text test also expects
// it back as the first item of the reported message.
const CStringW kKey(u"RiassuntoIva");

// Builds a record with three fields set and the rest left at the type's initial values.
// Comparisons of the whole XML, such as the one with kPeriodXml, therefore also depend on those
// initial values.
DatiSelezionaPeriodo Period(const char* begin, const char* description) {
  DatiSelezionaPeriodo period;
  period.specified = true;
  period.begin = W(begin);
  period.description = W(description);
  return period;
}

// The stored text as the printed bytes.
std::string Bytes(ListaPreferiti& store) {
  // ToXmlText gives one character per UTF-8 byte, so the text is turned back into real bytes
  // before it is compared with the UTF-8 literals in the tests.
  return ListaPreferiti::StoredTextToBytes(store.ToXmlText());
}

// Joins the names in the order GetNames gives them and ends each with a bar. An empty store gives
// "" and a single entry A gives "A|", so a stray entry with an empty name would still show.
std::string Names(const ListaPreferiti& store) {
  ListaCStringW names;
  store.GetNames(names);
  std::string out;
  for (int32_t i = 0; i < names.GetCount(); ++i) {
    CStringW name;
    names.Get(i, name);
    out += Utf8(name) + "|";
  }
  return out;
}

// Exact XML of Period("20240101", "Year"). The begin date becomes csPeriodo_DataInizio and the
// description goes into the nested ParametriDlgCC_default element. Element order and the
// self-closed empty fields are part of the expectation, so a change in how the record is written
// shows up here.
constexpr const char* kPeriodXml =
    "<DatiSelezionaPeriodo><intFrequency>0</intFrequency><csPeriodID/><csPeriodo_DataFine/>"
    "<csPeriodo_DataInizio>20240101</csPeriodo_DataInizio><ncdCampoPerSort>1010</ncdCampoPerSort>"
    "<periodoSpecificato>1</periodoSpecificato><ParametriDlgCC_default><lastPage>0</lastPage>"
    "<csDescrizioneParametri>Year</csDescrizioneParametri></ParametriDlgCC_default>"
    "</DatiSelezionaPeriodo>";

}  // namespace

// Follows one store from empty to one entry and compares the complete text, so that extra, missing
// or reordered elements are noticed.
TEST(ListaPreferiti, StoredTextOfTheEntriesAndNames) {
  ListaPreferiti store;
  EXPECT_EQ(Bytes(store), "<?xml version=\"1.0\"?><listaPreferiti/>");

  // The name is trimmed before it is stored, and the return value is the name really used. Callers
  // have to go on with that one and not with what they passed.
  EXPECT_EQ(Utf8(store.StoreParameters(W("  Zürich € "), Period("20240101", "Year"))), "Zürich €");
  EXPECT_EQ(store.SetLastUsed(W("Zürich €")), W("Zürich €"));
  // A default must name an existing entry. The refused name comes back empty and leaves no
  // nomePredefinito element in the text compared below.
  EXPECT_EQ(store.SetDefaultName(W("missing")), CStringW());
  EXPECT_EQ(store.GetEntryCount(), 1);
  EXPECT_EQ(Bytes(store),
            std::string("<?xml version=\"1.0\"?><listaPreferiti><preferito>"
                        "<nomePreferito>Zürich €</nomePreferito><parametri>") +
                kPeriodXml +
                "</parametri></preferito><ultimoSelezionato>Zürich €</ultimoSelezionato>"
                "</listaPreferiti>");

  // Each byte of the UTF-8 is one character of the stored text.
  const CStringW stored = store.ToXmlText();
  const std::u16string_view text = stored.View();
  const size_t at = text.find(u"Z");
  ASSERT_NE(at, std::u16string_view::npos);
  // Nine characters from Z: ü is the two bytes C3 BC and takes two places, and the ninth character
  // is E2, the first of the three bytes of €.
  EXPECT_EQ(std::u16string(text.substr(at, 9)),
            (std::u16string{u'Z', 0xC3, 0xBC, u'r', u'i', u'c', u'h', u' ', 0xE2}));

  // Storing under the same name replaces the parameters.
  store.StoreParameters(W("Zürich €"), Period("20250101", "Next"));
  EXPECT_EQ(store.GetEntryCount(), 1);
  EXPECT_EQ(Utf8(store.GetEntryDescription(W("Zürich €"))), "Next");
  // A name made of spaces is empty after trimming. It is refused with an empty result, and the
  // count stays at 1.
  EXPECT_EQ(Utf8(store.StoreParameters(W("   "), Period("", ""))), "");
  EXPECT_EQ(store.GetEntryCount(), 1);
}

TEST(ListaPreferiti, LoadingKeepsNamesAndCountsEntries) {
  // In each case, names holds the expected last used, system and default names joined by bars, so
  // "||" means that none is set and "||A" that just the default is.
  const struct {
    const char* name;
    std::string text;
    int entries;
    const char* names;
  } cases[] = {
      {"empty", "", 0, "||"},
      {"not XML", "<listaPreferiti><preferito>", 0, "||"},
      {"other root", "<?xml version=\"1.0\"?><other><preferito/></other>", 0, "||"},
      {"names without entries",
       "<?xml version=\"1.0\"?><listaPreferiti><ultimoSelezionato>A</ultimoSelezionato>"
       "<nomeDiSistema>S</nomeDiSistema><nomePredefinito>D</nomePredefinito></listaPreferiti>",
       0, "A|S|D"},
      {"two entries",
       "<?xml version=\"1.0\"?><listaPreferiti><preferito><nomePreferito>A</nomePreferito>"
       "</preferito><nomePredefinito>A</nomePredefinito><preferito><nomePreferito>B"
       "</nomePreferito></preferito></listaPreferiti>",
       2, "||A"},
  };
  // The cases cover input that gives no entries, names that refer to no entry and are kept all the
  // same, and a default name placed between two entries, which must not disturb the count.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ListaPreferiti store;
    store.Load(ListaPreferiti::BytesToStoredText(c.text));
    EXPECT_EQ(store.GetEntryCount(), c.entries);
    EXPECT_EQ(Utf8(store.GetLastUsed()) + "|" + Utf8(store.GetSystemName()) + "|" +
                  Utf8(store.GetDefaultName()),
              c.names);
    if (c.entries == 0) {
      EXPECT_EQ(Names(store), "");
      const std::string bytes = Bytes(store);  // rebuilt: declaration and root
      // The compared prefix stops before the end of the root tag, so it matches both an empty root
      // and one that still holds the names.
      EXPECT_EQ(bytes.rfind("<?xml version=\"1.0\"?><listaPreferiti", 0), 0u);
      EXPECT_EQ(bytes.find("<preferito"), std::string::npos);
    }
  }

  // An older text stored through the Western Windows code page: its bytes
  // 0x80..0x9F came back as other characters.
  std::u16string older(ListaPreferiti::BytesToStoredText(
                           "<?xml version=\"1.0\"?><listaPreferiti><preferito><nomePreferito>"
                           "\xE2\x82\xAC</nomePreferito></preferito></listaPreferiti>")
                           .View());
  // The bytes of € are E2 82 AC. Read through that code page, 82 becomes U+201A, so this puts in
  // the character such a text would hold. Load has to map it back to 82 before decoding, or the
  // name would not come out as €.
  older[older.find(0x82)] = 0x201A;
  ListaPreferiti store;
  store.Load(CStringW(older.c_str()));
  EXPECT_EQ(Names(store), "€|");
}

TEST(ListaPreferiti, UniqueNamesRenamingAndDeleting) {
  ListaPreferiti store;
  // Each description equals the first name of its entry, so that later checks can tell which
  // parameters a renamed entry carries.
  for (const char* name : {"Favorite", "Favorite 2", "Mine", "Other"})
    store.StoreParameters(W(name), Period("", name));
  store.SetLastUsed(W("Mine"));
  store.SetDefaultName(W("Mine"));

  // A taken name gets the first free number: Other becomes "Other 2". An empty name starts from
  // "Favorite", and as that and "Favorite 2" are taken the result is "Favorite 3".
  EXPECT_EQ(Utf8(store.MakeUniqueName(W("Other"))), "Other 2");
  EXPECT_EQ(Utf8(store.MakeUniqueName(CStringW())), "Favorite 3");
  EXPECT_EQ(Utf8(store.GetNewName(ListaPreferiti::kNameSystem)), "System's favorite");

  // Renaming to a taken name does not fail or overwrite the other entry, it takes a free number.
  // The entry keeps its third place, and the last used and default names, both "Mine" until now,
  // follow it.
  EXPECT_EQ(Utf8(store.RenameEntry(W("Mine"), W("Favorite"))), "Favorite 3");
  EXPECT_EQ(Names(store), "Favorite|Favorite 2|Favorite 3|Other|");
  EXPECT_EQ(Utf8(store.GetLastUsed()), "Favorite 3");
  EXPECT_EQ(Utf8(store.GetDefaultName()), "Favorite 3");
  EXPECT_EQ(Utf8(store.GetEntryDescription(W("Favorite 3"))), "Mine");
  // With no entry of that name nothing is renamed, and the old name is returned.
  EXPECT_EQ(Utf8(store.RenameEntry(W("missing"), W("New"))), "missing");

  // Deleting the default: the last used when there is one, else the first.
  EXPECT_TRUE(store.DeleteEntry(W("Favorite 3")));
  EXPECT_EQ(Utf8(store.GetLastUsed()), "");
  EXPECT_EQ(Utf8(store.GetDefaultName()), "Favorite");
  store.SetLastUsed(W("Other"));
  // Now the last used name is "Other", which is still there, so it becomes the default although
  // "Favorite 2" comes first in the list.
  EXPECT_TRUE(store.DeleteEntry(W("Favorite")));
  EXPECT_EQ(Utf8(store.GetDefaultName()), "Other");
  // The entry is already gone, so deleting it again returns false and leaves "Favorite 2" and
  // "Other".
  EXPECT_FALSE(store.DeleteEntry(W("Favorite")));
  EXPECT_EQ(store.GetEntryCount(), 2);
  EXPECT_FALSE(store.HasEntry(W(" ")));
  EXPECT_TRUE(store.HasEntry(W("Other")));
}

TEST(ListaPreferiti, TheSystemEntryKeepsItsNameAndStays) {
  ListaPreferiti store;
  DatiSelezionaPeriodo record = Period("20240101", "System");
  // Without a document there is no text to read, so the record's values become the system entry,
  // which is also made the last used one.
  store.LoadFromDocumentSystem(nullptr, kKey, record);
  EXPECT_EQ(Utf8(store.GetSystemName()), "System's favorite");
  EXPECT_EQ(Utf8(store.GetLastUsed()), "System's favorite");
  // The refusal shows only in the result, which is the old name. Deleting is refused with false.
  EXPECT_EQ(Utf8(store.RenameEntry(W("System's favorite"), W("Mine"))), "System's favorite");
  EXPECT_FALSE(store.DeleteEntry(W("System's favorite")));
  EXPECT_EQ(Names(store), "System's favorite|");

  // Stored as b and then a, after the system entry, so that the expected order a, b, system can
  // come only from FillList and not from the order of storing.
  store.StoreParameters(W("b"), record);
  store.StoreParameters(W("a"), record);
  store.SetDefaultName(W("b"));
  ListaContCampo list;
  store.FillList(list, true);
  std::string shown;
  for (const ContCampo& item : list) shown += Utf8(item.GetField(3)) + "|";
  // With true, each text has the mark of the last used entry, a tab, the star of the default, a
  // tab and the name. The arrow is still on the system entry because StoreParameters does not
  // change the last used name.
  EXPECT_EQ(shown, "\t\ta|\t*\tb|>\t\tSystem's favorite|");
  list.Clear();
  // With false the texts are the bare names, in the same order with the system entry last.
  store.FillList(list, false);
  EXPECT_EQ(Utf8(list.GetText(2)), "System's favorite");
  EXPECT_EQ(Utf8(list.GetAt(0)->GetField(3)), "a");
}

TEST(ListaPreferiti, FollowsARenamedCodeAtAnyDepth) {
  ListaPreferiti store;
  store.Load(ListaPreferiti::BytesToStoredText(
      "<?xml version=\"1.0\"?><listaPreferiti><preferito><nomePreferito>A</nomePreferito>"
      "<parametri><R><sezione>1000</sezione><parametro1>1000</parametro1></R>"
      "<S><x><y><sezione>1000</sezione></y></x></S></parametri></preferito></listaPreferiti>"));
  // One call changes both sezione elements, the one directly in R and the one two levels deeper in
  // S. The parametro1 element holds the same 1000 and must stay, as the kind of element is part of
  // the search.
  EXPECT_TRUE(store.ReplaceParameterText(W("1000"), W("1001"), ListaPreferiti::kTextSection));
  // The result tells whether something was replaced: no sezione holds 1000 any more, and the text
  // has no parametro2 at all. A caller can use it to decide whether saving is needed.
  EXPECT_FALSE(store.ReplaceParameterText(W("1000"), W("1001"), ListaPreferiti::kTextSection));
  EXPECT_FALSE(store.ReplaceParameterText(W("1000"), W("9"), ListaPreferiti::kTextParameter2));
  EXPECT_TRUE(store.ReplaceParameterText(W("1000"), W("9"), ListaPreferiti::kTextParameter1));
  EXPECT_EQ(
      Bytes(store),
      "<?xml version=\"1.0\"?><listaPreferiti><preferito><nomePreferito>A</nomePreferito>"
      "<parametri><R><sezione>1001</sezione><parametro1>9</parametro1></R>"
      "<S><x><y><sezione>1001</sezione></y></x></S></parametri></preferito></listaPreferiti>");
}

TEST(ListaPreferiti, EntryWithoutParametersStaysUsable) {
  ListaPreferiti store;
  store.Load(ListaPreferiti::BytesToStoredText(
      "<?xml version=\"1.0\"?><listaPreferiti><preferito><nomePreferito>A</nomePreferito>"
      "</preferito></listaPreferiti>"));
  DatiSelezionaPeriodo record;
  // The entry exists but has no parametri element, so there is nothing to read and the result is
  // false, as for an unknown name.
  EXPECT_FALSE(store.LoadParameters(W("A"), record));
  // Storing has to add the missing element to the existing entry; the count of 1 shows that no
  // second A was made.
  store.StoreParameters(W("A"), Period("20240101", "Year"));
  EXPECT_EQ(store.GetEntryCount(), 1);
  EXPECT_TRUE(store.LoadParameters(W("A"), record));
  EXPECT_EQ(Utf8(record.begin), "20240101");
}

// Gives each test a new document with its own settings, message recorder and temporary folder.
// Members are built in the order of declaration, so settings must stay above settingsSwap, which
// takes its address.
class PreferitiDocumentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    document = savetest::NewDocument();
    // A fatal failure in SetUp makes googletest skip the test body, so the tests use the document
    // without checking it again.
    ASSERT_NE(document, nullptr);
  }
  void TearDown() override {
    // TearDown runs before the members are destroyed, so the document goes away while the
    // settings, the messages and the folder still exist.
    document.reset();
  }

  savetest::ScopedSaveKind kind;
  savetest::ScopedMessages messages;
  ImpostazioniProgramma settings;
  ScopedInstall<ImpostazioniProgramma> settingsSwap{&settings};
  savetest::TempDir dir;
  std::unique_ptr<QulCartella> document;
};

TEST_F(PreferitiDocumentTest, DefaultSelectionLoadsOrCreatesTheEntry) {
  // A file without favourites: the record's values become "Favorite".
  ListaPreferiti empty;
  DatiSelezionaPeriodo record = Period("20240101", "Current");
  empty.LoadFromDocument(nullptr, kKey, record);
  EXPECT_EQ(Names(empty), "Favorite|");
  EXPECT_EQ(Utf8(empty.GetDefaultName()), "Favorite");
  EXPECT_EQ(Utf8(empty.GetLastUsed()), "Favorite");
  EXPECT_EQ(Utf8(empty.GetEntryDescription(W("Favorite"))), "Current");

  // Entries and a last used one, no default: the last used is read.
  ListaPreferiti store;
  store.StoreParameters(W("First"), Period("20200101", "first"));
  store.StoreParameters(W("Second"), Period("20210101", "second"));
  store.SetLastUsed(W("Second"));
  ListaPreferiti reloaded;
  DatiSelezionaPeriodo read;
  ASSERT_TRUE(store.SaveToDocument(document.get(), kKey));
  // Loading chooses "Second" as the default because it is the last used one, and fills the record
  // from it. The first entry would have given 20200101.
  reloaded.LoadFromDocument(document.get(), kKey, read);
  EXPECT_EQ(Utf8(reloaded.GetDefaultName()), "Second");
  EXPECT_EQ(Utf8(read.begin), "20210101");

  // SelectCurrent follows the last used entry.
  reloaded.SetLastUsed(W("First"));
  reloaded.SelectCurrent(read);
  EXPECT_EQ(Utf8(read.begin), "20200101");
  read.begin = W("20220202");
  // SaveLastUsed writes the record into "First", the last used entry. The description stays
  // "first" because SelectCurrent had already read it into the same record.
  reloaded.SaveLastUsed(read);
  EXPECT_EQ(Utf8(reloaded.GetEntryDescription(W("First"))), "first");
  DatiSelezionaPeriodo check;
  reloaded.LoadParameters(W("First"), check);
  EXPECT_EQ(Utf8(check.begin), "20220202");
  EXPECT_FALSE(reloaded.LoadParameters(W("none"), check));
}

TEST_F(PreferitiDocumentTest, SavedOnlyWhenChangedAndUndoable) {
  ListaPreferiti store;
  store.StoreParameters(W("A"), Period("20240101", ""));
  EXPECT_TRUE(store.SaveToDocument(document.get(), kKey));
  EXPECT_TRUE(document->IsModified());
  // The flag is cleared so that the next save can show that it leaves the document alone: the same
  // text gives false and sets no flag.
  document->SetModified(false);
  EXPECT_FALSE(store.SaveToDocument(document.get(), kKey));
  EXPECT_FALSE(document->IsModified());

  const CStringW before = ListaPreferiti::GetDocumentText(document.get(), kKey);
  store.StoreParameters(W("B"), Period("20250101", ""));
  const size_t steps = document->GetUndoHistory().GetUndoCount();
  // A changed text adds exactly one undo step, and saving the same text again adds none. Undo then
  // brings back the text with A alone, while the store itself still holds B.
  EXPECT_TRUE(store.SaveToDocumentUndoable(document.get(), kKey, 0));
  EXPECT_EQ(document->GetUndoHistory().GetUndoCount(), steps + 1);
  EXPECT_FALSE(store.SaveToDocumentUndoable(document.get(), kKey, 0));
  ASSERT_TRUE(document->GetUndoHistory().Undo());
  EXPECT_EQ(ListaPreferiti::GetDocumentText(document.get(), kKey), before);

  const auto other = savetest::NewDocument();
  // Copies the text stored under the key from the first document to the second. After the undo
  // that is the text with A alone.
  ListaPreferiti::CopyToDocument(document.get(), other.get(), kKey);
  EXPECT_EQ(ListaPreferiti::GetDocumentText(other.get(), kKey), before);
}

// Names with characters outside ASCII come back the same after the file is
// saved and opened again.
TEST_F(PreferitiDocumentTest, NonAsciiNamesSurviveSaveAndReopen) {
  ListaPreferiti store;
  DatiSelezionaPeriodo record = Period("20240101", "Überblick – 年度");
  // The bytes of € (E2 82 AC) and of the dash (E2 80 93) include values in 0x80..0x9F, the range a
  // Western code page turns into other characters, so names and record fields are both tested
  // there.
  store.StoreParameters(W("Jahresübersicht €"), record);
  store.StoreParameters(W("Résumé 2024"), Period("20250101", "ça"));
  store.SetDefaultName(W("Jahresübersicht €"));
  ASSERT_TRUE(store.SaveToDocument(document.get(), kKey));
  ASSERT_TRUE(document->SaveAs(savetest::W(dir / "fav.ac2"), true, false));

  TipoFileParsec file(savetest::W(dir / "fav.ac2"));
  ASSERT_TRUE(file.Open(TipoFile::kModeRead, false));
  std::unique_ptr<QulCartella> reopened =
      CreateDocumentForType(DatiNuovaCartella(savetest::CashBook()));
  CaricaSalvaCartella loader(&file, reopened.get());
  ASSERT_TRUE(loader.Load());

  ListaPreferiti loaded;
  DatiSelezionaPeriodo read;
  // The default name was saved too, so the record is read from that entry, and its description has
  // to come back unchanged along with the names.
  loaded.LoadFromDocument(reopened.get(), kKey, read);
  EXPECT_EQ(Names(loaded), "Jahresübersicht €|Résumé 2024|");
  EXPECT_EQ(Utf8(loaded.GetDefaultName()), "Jahresübersicht €");
  EXPECT_EQ(Utf8(read.description), "Überblick – 年度");
  EXPECT_EQ(Utf8(loaded.GetEntryDescription(W("Résumé 2024"))), "ça");
}

// A stored text that does not parse is reported; the record keeps its values
// and becomes the default entry.
TEST_F(PreferitiDocumentTest, DamagedTextIsReportedAndTheRecordsValuesAreUsed) {
  // Writes the property directly, since a store would produce only well-formed text. The preferito
  // and root elements are left open, so parsing fails.
  ASSERT_TRUE(document->SetProperty(W("<?xml version=\"1.0\"?><listaPreferiti><preferito>"),
                                    CStringW(ListaPreferiti::kSection), kKey, CStringW()));
  ListaPreferiti store;
  DatiSelezionaPeriodo record = Period("20240101", "Defaults");
  store.LoadFromDocument(document.get(), kKey, record);
  EXPECT_EQ(messages.Ids(), std::vector<int>{3592});
  EXPECT_EQ(messages.Item(0), "RiassuntoIva");
  EXPECT_EQ(Utf8(record.begin), "20240101");
  EXPECT_EQ(Names(store), "Favorite|");

  // An empty or missing text is no damage.
  ListaPreferiti empty;
  // Nothing is stored under this key. The count of 1 is the message from the damaged text above,
  // so this load has added none.
  empty.LoadFromDocument(document.get(), W("Other"), record);
  EXPECT_EQ(messages.Count(), 1u);
}

// A favourite that holds a subdivision by period into no division (written
// by an older version, or edited) gave a statement without a figure and
// without a word. Read back from the book, it is reported and the default
// number of divisions is used; a maximum that is not used (no subdivision
// by period) stays as it was, without a word.
TEST_F(PreferitiDocumentTest, FavouriteWithNoDivisionsByPeriodIsCorrectedWithAWord) {
  // One row: the kind of subdivision, the maximum that is saved, the maximum expected after
  // loading, and the message ids expected from that load.
  struct Case {
    int kind;
    int stored;
    int read;
    std::vector<int> ids;
  };
  const Case cases[] = {
      {ContiPerPeriodo_Parametri::kByPeriod, 0, 36, {3597}},
      {ContiPerPeriodo_Parametri::kByPeriod, -4, 36, {3597}},
      {ContiPerPeriodo_Parametri::kByPeriod, 1, 1, {}},
      {ContiPerPeriodo_Parametri::kByPeriod, 12, 12, {}},
      {ContiPerPeriodo_Parametri::kNoSubdivision, 0, 0, {}},
      {ContiPerPeriodo_Parametri::kBySegment, 0, 0, {}},
  };
  const CStringW key(u"ContiPerPeriodo");
  // The rows share one document and key, and each save replaces the text of the row before.
  // SaveToDocument returns false for an unchanged text, so two equal rows in succession would fail
  // the assertion on saving.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + " " + std::to_string(c.stored));
    messages.Clear();
    ContiPerPeriodo_Parametri stored;
    stored.SetDefaults();
    stored.subdivisionKind = c.kind;
    stored.maxPeriods = c.stored;
    // A value unrelated to the correction, checked after loading to show that the rest of the
    // record is kept.
    stored.frequency = 1;
    ListaPreferiti store;
    store.StoreParameters(W("Monthly"), stored);
    store.SetDefaultName(W("Monthly"));
    ASSERT_TRUE(store.SaveToDocument(document.get(), key));
    // Storing and saving accept the value as it is; the check and its message belong to loading.
    EXPECT_EQ(messages.Count(), 0u);

    ListaPreferiti loaded;
    ContiPerPeriodo_Parametri read;
    read.SetDefaults();
    loaded.LoadFromDocument(document.get(), key, read);
    EXPECT_EQ(read.subdivisionKind, c.kind);
    // With kByPeriod, 0 and -4 become 36 while 1 is the smallest value kept. With the other kinds
    // 0 is read back as 0.
    EXPECT_EQ(read.maxPeriods, c.read);
    EXPECT_EQ(read.frequency, 1);
    EXPECT_EQ(messages.Ids(), c.ids);
    if (!c.ids.empty()) {
      // The message names the value found in the text, for example -4, and not the one put in its
      // place.
      EXPECT_EQ(messages.Item(0), std::to_string(c.stored));
      EXPECT_EQ(messages.Text(0),
                "Subdivision by period into " + std::to_string(c.stored) +
                    " divisions: the statement would have no figure; the default of 36 divisions is used");
    }
  }
}

// The properties record of a file (DatiCartella) in the settings table, and
// the new-file parameters (DatiNuovaCartella).

#include <gtest/gtest.h>

#include <string>

#include "document/DatiCartella.h"
#include "document/DatiNuovaCartella.h"
#include "foundation/ContCampo.h"
#include "foundation/RigaList.h"
#include "shell/ImpostazioniProgramma.h"
#include "shell/LangMgr.h"
#include "../common/TestText.h"

namespace {

using testtext::U8;

// The first two key parts of every properties record; the third is the name of the member, such as
// "NazioneNr".
const CStringW kSection(u"CARTELLA");
const CStringW kBase(u"DATIBASECARTELLA");

// The members set here get values other than zero or empty, so one that is not stored, or not
// cleared by a later load, shows up in a comparison. kind and langIdKept are left alone because
// the settings records do not carry them.
DatiCartella SampleProperties() {
  DatiCartella p;
  p.Intestazione1 = CStringW(u"Company Ltd");
  p.Intestazione2 = CStringW(u"2024");
  p.PW = CStringW(u"$pbkdf2-sha256$1$00000000000000000000000000000000$0000");
  p.DecimaliImporto = 2;
  p.ArrotondaSu05 = 3;
  p.StileDefault = 4;
  p.LangID_creazione = 16;
  p.LangID_current = 9;
  p.NazioneNr = 41;
  p.hashMethod = 1;
  p.lastPage = 2;
  // The names and the values of the free variables are two containers joined by field number: 1 is
  // "Owner" with "Ann", 2 is "Vat number" with "CHE-1".
  p.ccVarLibereChiave.SetField(1, u"Owner");
  p.ccVarLibereChiave.SetField(2, u"Vat number");
  p.ccVarLibereValore.SetField(1, u"Ann");
  p.ccVarLibereValore.SetField(2, u"CHE-1");
  p.ccPrefVisualizza.SetField(7, u"x");
  return p;
}

TEST(DatiCartellaStore, RecordsRoundTripThroughTheSettingsTable) {
  const DatiCartella stored = SampleProperties();
  RigaList store;
  stored.StoreInto(store);
  EXPECT_EQ(U8(store.GetValueText(kSection, kBase, CStringW(u"Intestazione1"))), "Company Ltd");
  EXPECT_EQ(U8(store.GetValueText(kSection, kBase, CStringW(u"NazioneNr"))), "41");
  ContCampo keys;
  ASSERT_TRUE(store.GetRecord(keys, kSection, kBase, CStringW(u"ccVarLibereChiave")));
  EXPECT_EQ(U8(keys.GetField(2)), "Vat number");
  // The key parts that place the record in the table must not come back among its fields, or they
  // would mix with the container's own numbered fields.
  EXPECT_FALSE(keys.HasAnyKey(RigaList::kKeyPart1, RigaList::kKeyPart2, RigaList::kKeyPart3));

  DatiCartella loaded;
  loaded.kind = TipoCartella(130, 100, 100);  // not a keyed member: kept
  loaded.langIdKept = 16;
  ASSERT_TRUE(loaded.LoadFrom(store));
  // LoadFrom leaves kind and langIdKept as the receiving object had them, so both are evened out
  // here before the comparison; all else has to come from the records.
  DatiCartella expected = stored;
  expected.kind = loaded.kind;
  expected.langIdKept = 16;
  EXPECT_TRUE(loaded == expected);
  EXPECT_EQ(U8(loaded.ccVarLibereValore.GetField(2)), "CHE-1");
}

TEST(DatiCartellaStore, ZeroAndEmptyAreRecordsWithoutValue) {
  DatiCartella empty;
  RigaList store;
  empty.StoreInto(store);
  // A zero still makes a record, only one without a value. For LangID_current this matters most,
  // since LoadFrom reads nothing when that record is absent.
  EXPECT_TRUE(store.HasRecord(kSection, kBase, CStringW(u"LangID_current"), CStringW()));
  CStringW value;
  EXPECT_TRUE(store.GetValue(value, kSection, kBase, CStringW(u"DecimaliImporto")));
  EXPECT_TRUE(value.IsEmpty());
  EXPECT_TRUE(store.GetValue(value, kSection, kBase, CStringW(u"PW")));
  EXPECT_TRUE(value.IsEmpty());

  // Loading starts from filled properties, so a record without a value has to reset its member:
  // DecimaliImporto goes from 2 back to 0. Skipping empty records would leave the old values.
  DatiCartella loaded = SampleProperties();
  ASSERT_TRUE(loaded.LoadFrom(store));
  EXPECT_TRUE(loaded == empty);
}

TEST(DatiCartellaStore, WithoutTheCurrentLanguageRecordNothingIsRead) {
  RigaList store;
  SampleProperties().StoreInto(store);
  // Only this record is removed; the other records of the sample, "Company Ltd" among them, are
  // still there to be read.
  ASSERT_TRUE(store.RemoveRecords(kSection, kBase, CStringW(u"LangID_current")));
  DatiCartella kept;
  kept.Intestazione1 = CStringW(u"from the file group");
  kept.DecimaliImporto = 3;
  EXPECT_FALSE(kept.LoadFrom(store));
  // A refused load changes nothing, not even members whose records exist, so values that came from
  // elsewhere survive.
  EXPECT_EQ(U8(kept.Intestazione1), "from the file group");
  EXPECT_EQ(kept.DecimaliImporto, 3);
}

TEST(DatiCartellaNew, TakesDecimalsRoundingCountryAndLanguage) {
  DatiNuovaCartella params;
  // The two decimal counts differ, 3 and 4, so taking the wrong one for DecimaliImporto would
  // show.
  params.decimals = 3;
  params.decimalsCurrency2 = 4;
  params.rounding = 2;
  params.country = 39;
  params.language = 16;
  params.withAddresses = true;
  const DatiCartella p(params);
  EXPECT_EQ(p.DecimaliImporto, 3);
  EXPECT_EQ(p.ArrotondaSu05, 2);
  EXPECT_EQ(p.NazioneNr, 39);
  // One language parameter fills three members: the current language, the language at creation and
  // the kept one.
  EXPECT_EQ(p.LangID_current, 16);
  EXPECT_EQ(p.LangID_creazione, 16);
  EXPECT_EQ(p.langIdKept, 16);
  EXPECT_TRUE(p.kind.IsEmpty());
  EXPECT_TRUE(p.PW.IsEmpty());
  EXPECT_EQ(p.StileDefault, 0);
}

TEST(DatiNuovaCartellaSettings, FilledFromAndStoredInTheProgramSettings) {
  ImpostazioniProgramma settings;
  settings.DecimalAmount = 3;
  settings.DecimalAmountCurrency = 1;
  settings.Round05Up = 3;
  settings.CountryIDNewFile = 41;
  settings.LangIDNewFile = LangMgr::kEnglish;
  settings.NewFilesWithAddressInTabAccounts = true;
  settings.NewFilesWithCostCenters = false;
  settings.NewFilesWithCurrency2 = true;
  DatiNuovaCartella params;
  params.kind = TipoCartella(110, 110, 100);
  // Set beforehand to show what filling does to members without a setting: kind stays as chosen,
  // while spare is cleared.
  params.spare = true;
  params.FillFromSettings(settings);
  EXPECT_EQ(params.kind, TipoCartella(110, 110, 100));
  EXPECT_EQ(params.decimals, 3);
  EXPECT_EQ(params.decimalsCurrency2, 1);
  EXPECT_EQ(params.rounding, 3);
  EXPECT_EQ(params.country, 41);
  EXPECT_EQ(params.language, static_cast<int>(LangMgr::kEnglish));
  EXPECT_TRUE(params.withAddresses);
  EXPECT_FALSE(params.withCostCenters);
  EXPECT_TRUE(params.withCurrency2);
  EXPECT_FALSE(params.spare);

  // Two values change after the filling. Rounding 3 and country 41 are untouched, so they must
  // travel from the first settings through the parameters into the target, and a 0 must be stored
  // like any other number.
  params.decimals = 0;
  params.language = 16;
  ImpostazioniProgramma target;
  params.StoreInSettings(target);
  EXPECT_EQ(target.DecimalAmount, 0);
  EXPECT_EQ(target.LangIDNewFile, 16);
  EXPECT_EQ(target.Round05Up, 3);
  EXPECT_EQ(target.CountryIDNewFile, 41);
  EXPECT_FALSE(target.NewFilesWithCostCenters);
}

TEST(DatiNuovaCartellaSettings, LanguageFallsBackToTheProgramLanguage) {
  ImpostazioniProgramma settings;
  // Zero means that no language was chosen for new files, and the program's language is taken
  // instead.
  settings.LangIDNewFile = 0;
  settings.LangIDProgram = LangMgr::kEnglish;
  DatiNuovaCartella params;
  params.FillFromSettings(settings);
  EXPECT_EQ(params.language, static_cast<int>(LangMgr::kEnglish));
  // A language without an installed module maps to one that has one.
  settings.LangIDNewFile = 0x3F0;
  params.FillFromSettings(settings);
  // The expected language is asked of the language manager, because it depends on the installed
  // modules; the next check makes sure that a replacement really took place.
  EXPECT_EQ(params.language, static_cast<int>(GetLangMgr()->MapLanguage(0x3F0)));
  EXPECT_NE(params.language, 0x3F0);
}

}  // namespace

// --- The properties and placement of an open file ---

#include "document/PassoUndo.h"
#include "document/PasswordHash.h"
#include "document/StoriaUndo.h"
#include "test_carica_sample.h"
#include "test_carica_support.h"

namespace {

using namespace doctest_support;

const CStringW kMain(u"MAINWINDOW");
const CStringW kPlace(u"PLACEMENT");

// Each test gets a new document. kind and messages are declared before it and so are destroyed
// after it: what they install is still in place while the document goes away.
class DocumentProperties : public ::testing::Test {
 protected:
  void SetUp() override {
    document = NewDocument();
    ASSERT_NE(document, nullptr);
  }

  // "value" or "-" for an absent record.
  std::string Placement(const char16_t* name) const {
    CStringW value;
    // Three answers have to be told apart: "-" for no record, an empty text for a record without a
    // value, which is how 0 is stored, and the value itself.
    if (!document->GetProperty(value, kMain, kPlace, CStringW(name))) return "-";
    return U8(value);
  }

  ScopedTestKind kind;
  ScopedMessages messages;
  std::unique_ptr<QulCartella> document;
};

// A maximized window stores "1" and its four positions, a normal one an empty IsMaximized and its
// positions. For a minimized window the positions are not written at all, so its tiny rectangle is
// never kept.
TEST_F(DocumentProperties, WindowPlacementRecords) {
  struct Case {
    const char* name;
    DocWindowPlacement placement;
    std::vector<std::string> expected;  // IsMaximized, PosLeft, PosTop, PosRight, PosBottom
  } cases[] = {
      {"maximized", {DocWindowPlacement::kShowMaximized, 10, 20, 800, 600}, {"1", "10", "20", "800", "600"}},
      {"normal, left 0", {DocWindowPlacement::kShowNormal, 0, 5, 300, 200}, {"", "", "5", "300", "200"}},
      {"minimized", {DocWindowPlacement::kShowMinimized, 1, 2, 3, 4}, {"", "-", "-", "-", "-"}},
      {"minimize", {DocWindowPlacement::kMinimize, 1, 2, 3, 4}, {"", "-", "-", "-", "-"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this the positions written by the first two cases would still be there when the
    // minimized ones expect "-".
    document->GetSettingsTable()->GetRows().RemoveRecords(kMain, kPlace, CStringW());
    document->StorePlacement(c.placement);
    const std::vector<std::string> actual = {Placement(u"IsMaximized"), Placement(u"PosLeft"), Placement(u"PosTop"),
                                             Placement(u"PosRight"), Placement(u"PosBottom")};
    EXPECT_EQ(actual, c.expected);
  }
}

// ActivePlacement is a plain function, so the test steers it and reads back what it was asked
// through these two globals.
bool g_windowActive = false;
const QulCartella* g_asked = nullptr;
// Plays the part of the window: false means that there is none to ask. The file is noted in either
// case.
bool ActivePlacement(const QulCartella& file, DocWindowPlacement& placement) {
  g_asked = &file;
  if (!g_windowActive) return false;
  placement = {DocWindowPlacement::kShowNormal, 1, 2, 3, 4};
  return true;
}

TEST_F(DocumentProperties, PlacementOfTheFilesWindowIsStoredBeforeSaving) {
  ScopedInstall<ActiveWindowPlacementProvider> provider(&ActivePlacement);
  // Set explicitly, since a global keeps its value from one test to the next within the same run.
  g_windowActive = false;
  document->PrepareSave();
  EXPECT_EQ(Placement(u"IsMaximized"), "-");  // no table window: nothing stored
  g_windowActive = true;
  document->PrepareSave();
  EXPECT_EQ(Placement(u"PosBottom"), "4");
  EXPECT_EQ(g_asked, document.get());  // the window of this file
  // One call for each PrepareSave: the settings are saved with or without a window.
  EXPECT_EQ(TestKindCalls().saveSettings, 2);
}

TEST_F(DocumentProperties, AccessorsOfTheSettingsTable) {
  const CStringW a(u"A"), b(u"B"), c(u"C");
  EXPECT_EQ(document->GetPropertyInt(a, b, c), 0);
  // Starts as true, so the false seen below was written by the call, even though it found no
  // record.
  bool flag = true;
  EXPECT_FALSE(document->GetPropertyBool(flag, a, b, c));
  EXPECT_FALSE(flag);
  // The answer tells whether the table changed, not whether the call worked: the same number set
  // again answers false.
  EXPECT_TRUE(document->SetPropertyInt(-12, a, b, c));
  EXPECT_FALSE(document->SetPropertyInt(-12, a, b, c));  // nothing changed
  EXPECT_EQ(document->GetPropertyInt(a, b, c), -12);
  // Any number other than zero reads as true, here -12.
  EXPECT_TRUE(document->GetPropertyBool(flag, a, b, c));
  EXPECT_TRUE(flag);
  EXPECT_TRUE(document->SetPropertyInt(0, a, b, c));
  CStringW value(u"x");
  EXPECT_TRUE(document->GetProperty(value, a, b, c));  // the record stays, without a value
  EXPECT_TRUE(value.IsEmpty());
  // The return value says that the record exists and the flag carries its value, so true together
  // with false is a stored zero.
  EXPECT_TRUE(document->GetPropertyBool(flag, a, b, c));
  EXPECT_FALSE(flag);
}

TEST_F(DocumentProperties, SettingsRecordsReplaceTheFileGroupUnlessTheLanguageRecordIsMissing) {
  TempDir dir;
  document->GetProperties().Intestazione1 = CStringW(u"from the file group");
  document->GetProperties().NazioneNr = 52;
  document->PrepareSave();
  RigaList& store = document->GetSettingsTable()->GetRows();
  const CStringW section(u"CARTELLA"), base(u"DATIBASECARTELLA");
  // The records are edited after PrepareSave, so the file carries two different headings, one in
  // the file group and one in the settings table, and the load shows which one wins.
  store.SetValue(CStringW(u"from the settings"), section, base, CStringW(u"Intestazione1"));
  store.SetValueInt(7, section, base, CStringW(u"NazioneNr"));
  ASSERT_TRUE(SaveDocument(*document, dir.WFile("with.ac2")));
  // The same document is saved again with just this record gone, so any difference between the two
  // loaded files comes from it.
  store.RemoveRecords(section, base, CStringW(u"LangID_current"));
  ASSERT_TRUE(SaveDocument(*document, dir.WFile("without.ac2")));

  std::unique_ptr<QulCartella> with = LoadDocument(dir.WFile("with.ac2"));
  ASSERT_NE(with, nullptr);
  EXPECT_EQ(U8(with->GetProperties().Intestazione1), "from the settings");
  EXPECT_EQ(with->GetProperties().NazioneNr, 7);
  std::unique_ptr<QulCartella> without = LoadDocument(dir.WFile("without.ac2"));
  ASSERT_NE(without, nullptr);
  EXPECT_EQ(U8(without->GetProperties().Intestazione1), "from the file group");
  // Only in the settings table, which is ignored: the new file's country stays.
  EXPECT_EQ(without->GetProperties().NazioneNr, SampleParams(TipoCartella()).country);
  EXPECT_EQ(without->GetProperties().LangID_current, 9);
}

TEST_F(DocumentProperties, EditedPropertiesAreOneUndoStepWithTheOldRecords) {
  // Changed directly, so the settings record does not follow by itself. The snapshot checked at
  // the end still has to hold "old", which means ApplyEditedProperties brings the records up to
  // date before it keeps them for undo.
  document->GetProperties().Intestazione1 = CStringW(u"old");
  // The edit is made on a copy, as the old values must still be in the document when the change is
  // applied.
  DatiCartella edited = document->GetProperties();
  edited.Intestazione1 = CStringW(u"new");
  edited.PW = CStringW(u"TYPED");  // the password page stores the typed text
  document->ApplyEditedProperties(edited);
  EXPECT_TRUE(document->IsModified());
  EXPECT_EQ(U8(document->GetProperties().Intestazione1), "new");
  // The typed text is hashed as it is applied. "typed" then matches "TYPED" because passwords are
  // compared in upper case.
  EXPECT_TRUE(password_hash::IsHashed(document->GetProperties().PW));
  EXPECT_TRUE(document->GetProperties().MatchesPassword(CStringW(u"typed")));
  CStringW stored;
  document->GetProperty(stored, CStringW(u"CARTELLA"), CStringW(u"DATIBASECARTELLA"), CStringW(u"Intestazione1"));
  EXPECT_EQ(U8(stored), "new");
  StoriaUndo& undo = document->GetUndoHistory();
  // The heading and the password changed together, yet one undo has to take both back.
  ASSERT_EQ(undo.GetUndoCount(), 1u);
  EXPECT_EQ(undo.GetUndoStep(0)->GetName(), PassoUndo::kNameEditBasicData);
  // The step's first operation keeps a copy of the settings records from before the edit; an undo
  // that held the new ones could not restore the heading.
  const RigaList* snapshot = undo.GetUndoStep(0)->GetOperations()[0]->GetSettingsSnapshot();
  ASSERT_NE(snapshot, nullptr);
  EXPECT_EQ(U8(snapshot->GetValueText(CStringW(u"CARTELLA"), CStringW(u"DATIBASECARTELLA"), CStringW(u"Intestazione1"))),
            "old");
}

}  // namespace

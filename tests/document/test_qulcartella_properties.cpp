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

namespace {

std::string U8(const CStringWBase& text) { return text.ToStdUtf8(); }

const CStringW kSection(u"CARTELLA");
const CStringW kBase(u"DATIBASECARTELLA");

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
  EXPECT_FALSE(keys.HasAnyKey(RigaList::kKeyPart1, RigaList::kKeyPart2, RigaList::kKeyPart3));

  DatiCartella loaded;
  loaded.kind = TipoCartella(130, 100, 100);  // not a keyed member: kept
  loaded.langIdKept = 16;
  ASSERT_TRUE(loaded.LoadFrom(store));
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
  EXPECT_TRUE(store.HasRecord(kSection, kBase, CStringW(u"LangID_current"), CStringW()));
  CStringW value;
  EXPECT_TRUE(store.GetValue(value, kSection, kBase, CStringW(u"DecimaliImporto")));
  EXPECT_TRUE(value.IsEmpty());
  EXPECT_TRUE(store.GetValue(value, kSection, kBase, CStringW(u"PW")));
  EXPECT_TRUE(value.IsEmpty());

  DatiCartella loaded = SampleProperties();
  ASSERT_TRUE(loaded.LoadFrom(store));
  EXPECT_TRUE(loaded == empty);
}

TEST(DatiCartellaStore, WithoutTheCurrentLanguageRecordNothingIsRead) {
  RigaList store;
  SampleProperties().StoreInto(store);
  ASSERT_TRUE(store.RemoveRecords(kSection, kBase, CStringW(u"LangID_current")));
  DatiCartella kept;
  kept.Intestazione1 = CStringW(u"from the file group");
  kept.DecimaliImporto = 3;
  EXPECT_FALSE(kept.LoadFrom(store));
  EXPECT_EQ(U8(kept.Intestazione1), "from the file group");
  EXPECT_EQ(kept.DecimaliImporto, 3);
}

TEST(DatiCartellaNew, TakesDecimalsRoundingCountryAndLanguage) {
  DatiNuovaCartella params;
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
  settings.LangIDNewFile = 0;
  settings.LangIDProgram = LangMgr::kEnglish;
  DatiNuovaCartella params;
  params.FillFromSettings(settings);
  EXPECT_EQ(params.language, static_cast<int>(LangMgr::kEnglish));
  // A language without an installed module maps to one that has one.
  settings.LangIDNewFile = 0x3F0;
  params.FillFromSettings(settings);
  EXPECT_EQ(params.language, static_cast<int>(GetLangMgr()->MapLanguage(0x3F0)));
  EXPECT_NE(params.language, 0x3F0);
}

}  // namespace

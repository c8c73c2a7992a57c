// The base data of accounting files: defaults, the exact records written to
// the settings store and reading them back (older files without the keys
// included), and the hashed transaction-lock password.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "accounting/DatiBaseConta.h"
#include "document/DatiNuovaCartella.h"
#include "document/PasswordHash.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "../common/TestText.h"

namespace {

using testtext::W;
using testtext::U;

// The store's records as "k2/k3=value" in store order (k1 checked).
std::vector<std::string> Records(const RigaList& store) {
  // Store order is kept and nothing is sorted or filtered, so comparing the returned vector with
  // another shows a missing, an extra and a moved record alike.
  std::vector<std::string> out;
  for (int32_t i = 0; i < store.GetCount(); ++i) {
    const Riga* row = store.GetAt(i);
    // A wrong first key marks the test as failed but does not stop the loop, so the caller still
    // gets the full list to compare.
    EXPECT_EQ(U(row->GetField(RigaList::kKeyPart1)), "CONTADATIBASE");
    // The separators are written even when a part is empty: a record without third key and value
    // reads "GIORNALE/=", and a trailing '=' means that no value was stored.
    // ZeroFalseAndEmptyAreStoredWithoutValue relies on this.
    out.push_back(U(row->GetField(RigaList::kKeyPart2)) + "/" +
                  U(row->GetField(RigaList::kKeyPart3)) + "=" +
                  U(row->GetField(RigaList::kValueField)));
  }
  return out;
}

// Every stored member set to a value that differs from its default.
DatiBaseConta Filled() {
  // Of these two parameters just the rounding lasts: the decimals of both amount formats are
  // replaced below by 3 and 4, while rounding 3 stays as the constructor set it.
  // RoundTripThroughTheStore has to allow for that.
  DatiNuovaCartella params;
  params.decimals = 2;
  params.rounding = 3;
  DatiBaseConta d(params);
  d.ConIndirizziInTabConti = true;
  d.ConCentriDiCosto = true;
  d.ConDivisa2 = true;
  d.ConTabBudget = true;
  d.DataInizio = W("20240101");
  d.DataFine = W("20241231");
  d.BloccoRegistrazioni_ActualDate = W("20240630");
  // The salt is fixed, the 16 characters of the literal, so the helper does not depend on a random
  // one. The member receives the hash directly, without going through SetLockPassword.
  d.BloccoRegistrazioni_Pw = password_hash::HashWithSalt(W("Lock"), reinterpret_cast<const uint8_t*>("0123456789abcdef"), 16, 1, true);
  // This flag, CambioValidoDivisaBase and usaSegnoMenoComeSeparatoreSegmenti start as true, so
  // here it is false that differs from the default.
  d.DataRegistrazioneObbligatoria = false;
  d.segnoCCisSegnoImporto = true;
  d.DivisaBase = W("CHF");
  d.Divisa2 = W("EUR");
  // The two formats get different decimals, so that a mix-up of the first and second currency
  // shows in the records.
  d.FormatoImportiDivisa.decimals = 3;
  d.FormatoImportiDivisa2.decimals = 4;
  d.ContoUtiliDiCambio = W("6900");
  d.ContoPerditeDiCambio = W("6910");
  d.Divisa2_Molt = W("1");
  d.Divisa2_Cambio = W("0.95");
  d.CambioValidoDivisaBase = false;
  d.DifferenzaSaldiIniziali = W("1.00");
  d.DifferenzaDareAvere = W("-2.00");
  d.BudgetDifferenzaDareAvere = W("3.00");
  d.DifferenzaMovimenti = W("4.00");
  d.DeveRicalcolareTotali = true;
  d.DeveRicalcolareTutto = true;
  d.RicalcoloManuale = true;
  d.NomeFileAnnoPrecedente = W("books/2023.ac2");
  d.RiprendiDesMovAnnoPrec = true;
  d.ContoIva = W("2200");
  d.RoundingIva = W("0.05");
  d.CC1_RegIva_usaImporto = 1;
  d.CC2_RegIva_usaImporto = 2;
  d.CC3_RegIva_usaImporto = 1;
  d.usaSegnoMenoComeSeparatoreSegmenti = false;
  d.SchedaContoTutte.account = W("1000");
  d.SchedaContoTutte.onePerPage = false;
  d.SchedaContoTutte.linesBeforeEnd = 5;
  d.Giornale.specified = true;
  d.Giornale.begin = W("20240101");
  d.Giornale.end = W("20240331");
  const char* address[] = {"Acme", "Ann", "Main St 1", "Floor 2", "8000", "Zurich", "ZH", "CH",
                           "acme.example", "a@acme.example", "+41 1", "+41 2", "F-1", "V-1"};
  // Paired with the texts above by position, 14 of each. The loop runs over the length of this
  // array, so a member added here needs its text at the same place in the other one.
  CStringW* members[] = {&d.csAddressCompany, &d.csAddressName,    &d.csAddressStreet1,
                         &d.csAddressStreet2, &d.csAddressZip,     &d.csAddressCity,
                         &d.csAddressRegion,  &d.csAddressCountry, &d.csAddressWeb,
                         &d.csAddressEmail,   &d.csAddressPhone,   &d.csAddressFax,
                         &d.csAddressFiscalNumber, &d.csAddressVatNumber};
  for (size_t i = 0; i < std::size(members); ++i) *members[i] = W(address[i]);
  return d;
}

}  // namespace

TEST(DatiBaseConta, NewFileTakesTheFourCreationFlagsAndTheAmountFormat) {
  DatiNuovaCartella params;
  params.withAddresses = true;
  params.withCostCenters = false;
  params.withCurrency2 = true;
  params.spare = true;  // the budget table
  params.decimals = 3;
  params.decimalsCurrency2 = 5;
  params.rounding = 2;
  // Nothing is loaded or set afterwards, so the checks below see what the constructor alone makes
  // of the parameters.
  const DatiBaseConta d(params);
  EXPECT_TRUE(d.ConIndirizziInTabConti);
  EXPECT_FALSE(d.ConCentriDiCosto);
  EXPECT_TRUE(d.ConDivisa2);
  EXPECT_TRUE(d.ConTabBudget);
  // Both currencies take the same format: decimalsCurrency2 is 5 above, yet the second format is
  // expected to have 3 decimals like the first.
  for (const DecimalFormat& format : {d.FormatoImportiDivisa, d.FormatoImportiDivisa2}) {
    EXPECT_EQ(format.decimals, 3);
    EXPECT_EQ(format.rounding, 2);
  }
  // Defaults that are not false or empty.
  EXPECT_TRUE(d.DataRegistrazioneObbligatoria);
  EXPECT_TRUE(d.CambioValidoDivisaBase);
  EXPECT_TRUE(d.usaSegnoMenoComeSeparatoreSegmenti);
  // TipoConta and ConIva are not among the records that SaveWritesEveryRecordInItsOrder lists, so
  // their starting values are checked here.
  EXPECT_EQ(d.TipoConta, 0);
  EXPECT_FALSE(d.ConIva);
}

TEST(DatiBaseConta, SaveWritesEveryRecordInItsOrder) {
  DatiBaseConta d = Filled();
  RigaList store;
  d.Save(store);
  // Built after Save, so the password line is compared with the member as Save left it. A true
  // flag is written as 1 and a false one as an empty value, as with DataRegistrazioneObbligatoria.
  const std::vector<std::string> expected = {
      "CREAZIONE/ConIndirizziInTabConti=1",
      "CREAZIONE/ConCentriDiCosto=1",
      "CREAZIONE/ConDivisa2=1",
      "CREAZIONE/ConTabBudget=1",
      "PERIODOCONTA/DataInizio=20240101",
      "PERIODOCONTA/DataFine=20241231",
      "PERIODOCONTA/BloccoRegistrazioni_ActualDate=20240630",
      "PERIODOCONTA/BloccoRegistrazioni_Pw=" + U(d.BloccoRegistrazioni_Pw),
      "PERIODOCONTA/DataRegistrazioneObbligatoria=",
      "PERIODOCONTA/segnoCCisSegnoImporto=1",
      "DIVISA/DivisaBase=CHF",
      "DIVISA/Divisa2=EUR",
      "DIVISA/DecimaliImportiDivisa=3",
      "DIVISA/DecimaliImportiDivisa2=4",
      "DIVISA/ContoUtiliDiCambio=6900",
      "DIVISA/ContoPerditeDiCambio=6910",
      "DIVISA/Divisa2_Molt=1",
      "DIVISA/Divisa2_Cambio=0.95",
      "DIVISA/CambioValidoDivisaBase=",
      "CONTAVALORI/DifferenzaSaldiIniziali=1.00",
      "CONTAVALORI/DifferenzaDareAvere=-2.00",
      "CONTAVALORI/BudgetDifferenzaDareAvere=3.00",
      "CONTAVALORI/DifferenzaMovimenti=4.00",
      "CONTAVALORI/DeveRicalcolareTotali=1",
      "CONTAVALORI/DeveRicalcolareTutto=1",
      "CONTAVALORI/RicalcoloManuale=1",
      "VARIA/NomeFileAnnoPrecedente=books/2023.ac2",
      "VARIA/RiprendiDesMovAnnoPrec=1",
      "VARIA/ContoIva=2200",
      "VARIA/RoundingIva=0.05",
      "VARIA/CC1_RegIva_usaImporto=1",
      "VARIA/CC2_RegIva_usaImporto=2",
      "VARIA/CC3_RegIva_usaImporto=1",
      "VARIA/usaSegnoMenoComeSeparatoreSegmenti=",
      "SCHEDACONTOTUTTE/=",
      "GIORNALE/=",
      "ADDRESS/csAddressCompany=Acme",
      "ADDRESS/csAddressName=Ann",
      "ADDRESS/csAddressStreet1=Main St 1",
      "ADDRESS/csAddressStreet2=Floor 2",
      "ADDRESS/csAddressZip=8000",
      "ADDRESS/csAddressCity=Zurich",
      "ADDRESS/csAddressRegion=ZH",
      "ADDRESS/csAddressCountry=CH",
      "ADDRESS/csAddressWeb=acme.example",
      "ADDRESS/csAddressEmail=a@acme.example",
      "ADDRESS/csAddressPhone=+41 1",
      "ADDRESS/csAddressFax=+41 2",
      "ADDRESS/csAddressFiscalNumber=F-1",
      "ADDRESS/csAddressVatNumber=V-1",
  };
  EXPECT_EQ(Records(store), expected);
  // The object records carry the objects' own fields.
  ContCampo cards;
  // In the list above the two object records show an empty third key and no value, so their
  // content has to be read through GetRecord. The assertion stops the test before fields of a
  // record that was not found are looked at.
  ASSERT_TRUE(store.GetRecord(cards, W("CONTADATIBASE"), W("SCHEDACONTOTUTTE"), CStringW()));
  EXPECT_EQ(U(cards.GetField(SchedaConto_Parametri::kAccountKey)), "1000");
  EXPECT_EQ(U(cards.GetField(SchedaConto_Parametri::kLinesBeforeEndKey)), "5");
  ContCampo journal;
  ASSERT_TRUE(store.GetRecord(journal, W("CONTADATIBASE"), W("GIORNALE"), CStringW()));
  EXPECT_EQ(U(journal.GetField(DatiSelezionaPeriodo::kEndKey)), "20240331");
}

TEST(DatiBaseConta, ZeroFalseAndEmptyAreStoredWithoutValue) {
  // The braces matter: with parentheses this line would declare a function taking a function, not
  // an object.
  DatiBaseConta d{DatiNuovaCartella()};
  RigaList store;
  d.Save(store);
  for (const std::string& record : Records(store)) {
    const bool trueByDefault = record.find("DataRegistrazioneObbligatoria") != std::string::npos ||
                               record.find("CambioValidoDivisaBase") != std::string::npos ||
                               record.find("usaSegnoMeno") != std::string::npos;
    // The comparison works in both directions: "CREAZIONE/ConDivisa2=" has to end in '=', and
    // "DIVISA/CambioValidoDivisaBase=1" must not. The record is printed on failure because the
    // loop would not tell which one it was.
    EXPECT_EQ(record.back() == '=', !trueByDefault) << record;
  }
}

TEST(DatiBaseConta, RoundTripThroughTheStore) {
  DatiBaseConta saved = Filled();
  RigaList store;
  saved.Save(store);
  DatiBaseConta loaded{DatiNuovaCartella()};
  // Load does not bring the rounding back, so both values are copied by hand; otherwise the 3 set
  // by Filled could make the two objects differ although everything stored was read correctly.
  loaded.FormatoImportiDivisa.rounding = saved.FormatoImportiDivisa.rounding;
  loaded.FormatoImportiDivisa2.rounding = saved.FormatoImportiDivisa2.rounding;
  loaded.Load(store);
  EXPECT_TRUE(loaded == saved);
  // Single members are also read one by one, so that the test does not rest on operator== alone,
  // which would hide a member it did not compare.
  EXPECT_EQ(U(loaded.csAddressVatNumber), "V-1");
  EXPECT_EQ(loaded.FormatoImportiDivisa2.decimals, 4);
  EXPECT_EQ(U(loaded.SchedaContoTutte.account), "1000");
  EXPECT_FALSE(loaded.SchedaContoTutte.onePerPage);
  EXPECT_TRUE(loaded.Giornale.specified);
  EXPECT_EQ(U(loaded.Giornale.end), "20240331");
}

TEST(DatiBaseConta, SavingTwiceChangesNothing) {
  DatiBaseConta d = Filled();
  RigaList store;
  d.Save(store);
  const std::vector<std::string> first = Records(store);
  // The second save meets its own records. They have to be replaced in place, neither doubled nor
  // moved, and the lock password, already a hash, must keep its text instead of being hashed
  // again.
  d.Save(store);
  EXPECT_EQ(Records(store), first);
}

TEST(DatiBaseConta, AbsentKeysOfOlderFilesReadAsFalseZeroOrEmpty) {
  // A new file starts with these true, an older file without the keys reads false.
  RigaList store;
  // Loading into a filled object shows that Load really resets the members: decimals go from 3 to
  // 0 and DivisaBase from CHF to empty. With a fresh object many of these checks would pass even
  // if Load did nothing.
  DatiBaseConta d = Filled();
  // Filled turns these three off, so they are switched on first; otherwise reading false
  // afterwards would prove nothing.
  d.DataRegistrazioneObbligatoria = true;
  d.CambioValidoDivisaBase = true;
  d.usaSegnoMenoComeSeparatoreSegmenti = true;

  d.Load(store);
  EXPECT_FALSE(d.DataRegistrazioneObbligatoria);
  EXPECT_FALSE(d.CambioValidoDivisaBase);
  EXPECT_FALSE(d.usaSegnoMenoComeSeparatoreSegmenti);
  EXPECT_FALSE(d.ConTabBudget);
  EXPECT_EQ(d.FormatoImportiDivisa.decimals, 0);
  EXPECT_EQ(d.CC2_RegIva_usaImporto, 0);
  EXPECT_TRUE(d.DivisaBase.IsEmpty());
  EXPECT_TRUE(d.csAddressCompany.IsEmpty());
  // Object records that are absent leave the objects as they were.
  EXPECT_EQ(U(d.SchedaContoTutte.account), "1000");
  EXPECT_EQ(d.SchedaContoTutte.linesBeforeEnd, 5);
  EXPECT_EQ(U(d.Giornale.begin), "20240101");
}

TEST(DatiBaseConta, NotANumberReadsAsZeroAndRoundingIsNotStored) {
  RigaList store;
  // SetValue takes the value first and then the three keys. "x2" must give 0 and not the 2 inside
  // it, while the valid "4" beside it is still read.
  store.SetValue(W("x2"), W("CONTADATIBASE"), W("DIVISA"), W("DecimaliImportiDivisa"));
  store.SetValue(W("4"), W("CONTADATIBASE"), W("DIVISA"), W("DecimaliImportiDivisa2"));
  DatiNuovaCartella params;
  params.rounding = 2;
  DatiBaseConta d(params);
  d.Load(store);
  EXPECT_EQ(d.FormatoImportiDivisa.decimals, 0);
  EXPECT_EQ(d.FormatoImportiDivisa2.decimals, 4);
  // The rounding of 2 comes from the creation parameters and survives Load, which changes just the
  // decimals of the two formats.
  EXPECT_EQ(d.FormatoImportiDivisa.rounding, 2);
  EXPECT_EQ(d.FormatoImportiDivisa2.rounding, 2);
}

TEST(DatiBaseConta, LockPasswordIsStoredHashedAndComparedWithItsCase) {
  DatiBaseConta d{DatiNuovaCartella()};
  // Without a lock password the empty text matches; once one is set, the empty text is refused
  // like any wrong password.
  EXPECT_TRUE(d.MatchesLockPassword(CStringW()));
  d.SetLockPassword(W("Secret"));
  EXPECT_TRUE(password_hash::IsHashed(d.BloccoRegistrazioni_Pw));
  EXPECT_EQ(U(d.BloccoRegistrazioni_Pw).find("Secret"), std::string::npos);
  EXPECT_TRUE(d.MatchesLockPassword(W("Secret")));
  EXPECT_FALSE(d.MatchesLockPassword(W("SECRET")));
  EXPECT_FALSE(d.MatchesLockPassword(W("secret")));
  EXPECT_FALSE(d.MatchesLockPassword(CStringW()));
  // Setting an empty password removes the lock; it does not store the hash of an empty text.
  d.SetLockPassword(CStringW());
  EXPECT_FALSE(d.HasLockPassword());
}

// An older file keeps the lock password in clear text: it still unlocks,
// and the next save stores its hash instead.
TEST(DatiBaseConta, ClearLockPasswordOfAnOlderFileIsHashedOnSave) {
  RigaList store;
  // Written straight to the store, past SetLockPassword, to get the clear text an older file would
  // hold.
  store.SetValue(W("Open Sesame"), W("CONTADATIBASE"), W("PERIODOCONTA"), W("BloccoRegistrazioni_Pw"));
  DatiBaseConta d{DatiNuovaCartella()};
  d.Load(store);
  // Checked before Save, while the loaded value is still clear text: the comparison has to respect
  // case in this form as well as in the hashed one.
  EXPECT_TRUE(d.MatchesLockPassword(W("Open Sesame")));
  EXPECT_FALSE(d.MatchesLockPassword(W("open sesame")));
  d.Save(store);
  const CStringW stored =
      store.GetValueText(W("CONTADATIBASE"), W("PERIODOCONTA"), W("BloccoRegistrazioni_Pw"));
  EXPECT_TRUE(password_hash::IsHashed(stored));
  EXPECT_EQ(U(stored).find("Sesame"), std::string::npos);
  // A fresh object knows the password just from the store, so this shows that the hash written by
  // Save is enough to unlock.
  DatiBaseConta reread{DatiNuovaCartella()};
  reread.Load(store);
  EXPECT_TRUE(reread.MatchesLockPassword(W("Open Sesame")));
  EXPECT_FALSE(reread.MatchesLockPassword(W("Open sesame")));
}

// The previous year's file password is asked once per session and kept in
// memory only: a token standing for it, stored by older files, is dropped
// when the base data are saved.
TEST(DatiBaseConta, SaveDropsTheStoredPreviousYearPasswordToken) {
  RigaList store;
  store.SetValue(W("5f4dcc3b5aa765d61d8327deb882cf99"), W("CONTADATIBASE"), W("VARIA"),
                 W("HashFileAnnoPrecedente"));
  // This object never loaded the store, so the token has to be removed by Save itself and not by
  // an earlier Load.
  DatiBaseConta d = Filled();
  d.Save(store);
  CStringW token;
  EXPECT_FALSE(store.GetValue(token, W("CONTADATIBASE"), W("VARIA"), W("HashFileAnnoPrecedente")));
  // The file name shares the VARIA group with the token, so finding it shows that the group's
  // other records are still written.
  EXPECT_EQ(U(store.GetValueText(W("CONTADATIBASE"), W("VARIA"), W("NomeFileAnnoPrecedente"))),
            "books/2023.ac2");
}

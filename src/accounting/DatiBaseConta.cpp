#include "accounting/DatiBaseConta.h"

#include "document/DatiNuovaCartella.h"
#include "document/PasswordHash.h"
#include "foundation/RigaList.h"

DatiBaseConta::DatiBaseConta() = default;

DatiBaseConta::DatiBaseConta(const DatiNuovaCartella& params) {
  ConIndirizziInTabConti = params.withAddresses;
  ConCentriDiCosto = params.withCostCenters;
  ConDivisa2 = params.withCurrency2;
  ConTabBudget = params.spare;  // the fourth option of a new file: with the Budget table
  FormatoImportiDivisa.Set(params.decimals, params.rounding);
  FormatoImportiDivisa2.Set(params.decimals, params.rounding);
}

namespace {

// The record store seen through one section of the base data.
class Section {
 public:
  Section(const char16_t* name) : m_section(name) {}

  void Put(RigaList& store, const char16_t* key, const CStringW& value) const {
    store.SetValue(value, m_root, m_section, CStringW(key));
  }
  void Put(RigaList& store, const char16_t* key, bool value) const {
    store.SetValue(value ? CStringW(u"1") : CStringW(), m_root, m_section, CStringW(key));
  }
  void Put(RigaList& store, const char16_t* key, int value) const {
    store.SetValueInt(value, m_root, m_section, CStringW(key));
  }

  void Get(const RigaList& store, const char16_t* key, CStringW& value) const {
    value = store.GetValueText(m_root, m_section, CStringW(key));
  }
  void Get(const RigaList& store, const char16_t* key, bool& value) const {
    value = store.GetValueText(m_root, m_section, CStringW(key)).HasText();
  }
  void Get(const RigaList& store, const char16_t* key, int& value) const {
    value = store.GetValueText(m_root, m_section, CStringW(key)).ToInt();
  }

 private:
  CStringW m_root{kBaseDataKey};
  CStringW m_section;
};

// One list of {section, key, member} drives both Save and Load, so the two
// cannot drift apart. Mode Save writes, Load reads.
template <class Store, class Self>
void Transfer(Store& store, Self& d) {
  constexpr bool kSaving = !std::is_const_v<Store>;
  auto io = [&store](const Section& section, const char16_t* key, auto& member) {
    if constexpr (kSaving) {
      section.Put(store, key, member);
    } else {
      section.Get(store, key, member);
    }
  };
  const Section creation(kBaseDataCreation);
  io(creation, u"ConIndirizziInTabConti", d.ConIndirizziInTabConti);
  io(creation, u"ConCentriDiCosto", d.ConCentriDiCosto);
  io(creation, u"ConDivisa2", d.ConDivisa2);
  io(creation, u"ConTabBudget", d.ConTabBudget);

  const Section period(kBaseDataPeriod);
  io(period, u"DataInizio", d.DataInizio);
  io(period, u"DataFine", d.DataFine);
  io(period, u"BloccoRegistrazioni_ActualDate", d.BloccoRegistrazioni_ActualDate);
  io(period, u"BloccoRegistrazioni_Pw", d.BloccoRegistrazioni_Pw);
  io(period, u"DataRegistrazioneObbligatoria", d.DataRegistrazioneObbligatoria);
  io(period, u"segnoCCisSegnoImporto", d.segnoCCisSegnoImporto);

  const Section currency(kBaseDataCurrency);
  io(currency, u"DivisaBase", d.DivisaBase);
  io(currency, u"Divisa2", d.Divisa2);
  int decimals = d.FormatoImportiDivisa.decimals;
  int decimals2 = d.FormatoImportiDivisa2.decimals;
  io(currency, u"DecimaliImportiDivisa", decimals);
  io(currency, u"DecimaliImportiDivisa2", decimals2);
  if constexpr (!kSaving) {
    // Only the decimals are stored: the rounding stays the file's own.
    d.FormatoImportiDivisa.decimals = decimals;
    d.FormatoImportiDivisa2.decimals = decimals2;
  }
  io(currency, u"ContoUtiliDiCambio", d.ContoUtiliDiCambio);
  io(currency, u"ContoPerditeDiCambio", d.ContoPerditeDiCambio);
  io(currency, u"Divisa2_Molt", d.Divisa2_Molt);
  io(currency, u"Divisa2_Cambio", d.Divisa2_Cambio);
  io(currency, u"CambioValidoDivisaBase", d.CambioValidoDivisaBase);

  const Section values(kBaseDataValues);
  io(values, u"DifferenzaSaldiIniziali", d.DifferenzaSaldiIniziali);
  io(values, u"DifferenzaDareAvere", d.DifferenzaDareAvere);
  io(values, u"BudgetDifferenzaDareAvere", d.BudgetDifferenzaDareAvere);
  io(values, u"DifferenzaMovimenti", d.DifferenzaMovimenti);
  io(values, u"DeveRicalcolareTotali", d.DeveRicalcolareTotali);
  io(values, u"DeveRicalcolareTutto", d.DeveRicalcolareTutto);
  io(values, u"RicalcoloManuale", d.RicalcoloManuale);

  const Section various(kBaseDataVarious);
  io(various, u"NomeFileAnnoPrecedente", d.NomeFileAnnoPrecedente);
  io(various, u"RiprendiDesMovAnnoPrec", d.RiprendiDesMovAnnoPrec);
  io(various, u"ContoIva", d.ContoIva);
  io(various, u"RoundingIva", d.RoundingIva);
  io(various, u"CC1_RegIva_usaImporto", d.CC1_RegIva_usaImporto);
  io(various, u"CC2_RegIva_usaImporto", d.CC2_RegIva_usaImporto);
  io(various, u"CC3_RegIva_usaImporto", d.CC3_RegIva_usaImporto);
  io(various, u"usaSegnoMenoComeSeparatoreSegmenti", d.usaSegnoMenoComeSeparatoreSegmenti);

  const CStringW root(kBaseDataKey);
  if constexpr (kSaving) {
    store.SaveObject(d.SchedaContoTutte, root, CStringW(kBaseDataCards), CStringW());
    store.SaveObject(d.Giornale, root, CStringW(kBaseDataJournal), CStringW());
  } else {
    store.LoadObject(d.SchedaContoTutte, root, CStringW(kBaseDataCards), CStringW());
    store.LoadObject(d.Giornale, root, CStringW(kBaseDataJournal), CStringW());
  }

  const Section address(kBaseDataAddress);
  io(address, u"csAddressCompany", d.csAddressCompany);
  io(address, u"csAddressName", d.csAddressName);
  io(address, u"csAddressStreet1", d.csAddressStreet1);
  io(address, u"csAddressStreet2", d.csAddressStreet2);
  io(address, u"csAddressZip", d.csAddressZip);
  io(address, u"csAddressCity", d.csAddressCity);
  io(address, u"csAddressRegion", d.csAddressRegion);
  io(address, u"csAddressCountry", d.csAddressCountry);
  io(address, u"csAddressWeb", d.csAddressWeb);
  io(address, u"csAddressEmail", d.csAddressEmail);
  io(address, u"csAddressPhone", d.csAddressPhone);
  io(address, u"csAddressFax", d.csAddressFax);
  io(address, u"csAddressFiscalNumber", d.csAddressFiscalNumber);
  io(address, u"csAddressVatNumber", d.csAddressVatNumber);
}

}  // namespace

void DatiBaseConta::Save(RigaList& store) {
  UpgradeLockPassword();
  Transfer(store, *this);
  // Older files kept a token standing for the previous year's file password;
  // no such token stays in a file (the password is asked once per session).
  store.RemoveRecords(CStringW(kBaseDataKey), CStringW(kBaseDataVarious),
                      CStringW(u"HashFileAnnoPrecedente"));
}

void DatiBaseConta::Load(const RigaList& store) { Transfer(store, *this); }

void DatiBaseConta::SetLockPassword(const CStringWBase& plain) {
  BloccoRegistrazioni_Pw = password_hash::Hash(plain, true);
}

bool DatiBaseConta::MatchesLockPassword(const CStringWBase& typed) const {
  return password_hash::Matches(BloccoRegistrazioni_Pw, typed, true);
}

bool DatiBaseConta::UpgradeLockPassword() {
  if (BloccoRegistrazioni_Pw.IsEmpty() || password_hash::IsHashed(BloccoRegistrazioni_Pw)) {
    return false;
  }
  SetLockPassword(CStringW(BloccoRegistrazioni_Pw));
  return true;
}

namespace {

template <class Params>
bool SameRecord(const Params& a, const Params& b) {
  ContCampo left;
  ContCampo right;
  a.SaveToRecord(left, 0);
  b.SaveToRecord(right, 0);
  return left == right;
}

}  // namespace

bool DatiBaseConta::operator==(const DatiBaseConta& other) const {
  auto sameFormat = [](const DecimalFormat& a, const DecimalFormat& b) {
    return a.decimals == b.decimals && a.rounding == b.rounding;
  };
  return ConIva == other.ConIva && ConMultiDivisa == other.ConMultiDivisa &&
         CambioFissoDivisa2 == other.CambioFissoDivisa2 && TipoConta == other.TipoConta &&
         ContaEntrateUscite == other.ContaEntrateUscite &&
         ConIndirizziInTabConti == other.ConIndirizziInTabConti &&
         ConCentriDiCosto == other.ConCentriDiCosto && ConDivisa2 == other.ConDivisa2 &&
         ConTabBudget == other.ConTabBudget && DeveRicalcolareTotali == other.DeveRicalcolareTotali &&
         DeveRicalcolareTutto == other.DeveRicalcolareTutto &&
         RicalcoloManuale == other.RicalcoloManuale && DataInizio == other.DataInizio &&
         DataFine == other.DataFine && ContoIva == other.ContoIva &&
         RoundingIva == other.RoundingIva && CC1_RegIva_usaImporto == other.CC1_RegIva_usaImporto &&
         CC2_RegIva_usaImporto == other.CC2_RegIva_usaImporto &&
         CC3_RegIva_usaImporto == other.CC3_RegIva_usaImporto &&
         BloccoRegistrazioni_ActualDate == other.BloccoRegistrazioni_ActualDate &&
         BloccoRegistrazioni_Pw == other.BloccoRegistrazioni_Pw &&
         DataRegistrazioneObbligatoria == other.DataRegistrazioneObbligatoria &&
         segnoCCisSegnoImporto == other.segnoCCisSegnoImporto &&
         NomeFileAnnoPrecedente == other.NomeFileAnnoPrecedente &&
         RiprendiDesMovAnnoPrec == other.RiprendiDesMovAnnoPrec &&
         DifferenzaSaldiIniziali == other.DifferenzaSaldiIniziali &&
         DifferenzaDareAvere == other.DifferenzaDareAvere &&
         BudgetDifferenzaDareAvere == other.BudgetDifferenzaDareAvere &&
         DivisaBase == other.DivisaBase && Divisa2 == other.Divisa2 &&
         sameFormat(FormatoImportiDivisa2, other.FormatoImportiDivisa2) &&
         ContoUtiliDiCambio == other.ContoUtiliDiCambio &&
         ContoPerditeDiCambio == other.ContoPerditeDiCambio &&
         sameFormat(FormatoImportiDivisa, other.FormatoImportiDivisa) &&
         Divisa2_Molt == other.Divisa2_Molt && Divisa2_Cambio == other.Divisa2_Cambio &&
         CambioValidoDivisaBase == other.CambioValidoDivisaBase &&
         usaSegnoMenoComeSeparatoreSegmenti == other.usaSegnoMenoComeSeparatoreSegmenti &&
         DifferenzaMovimenti == other.DifferenzaMovimenti && SameRecord(Giornale, other.Giornale) &&
         SameRecord(SchedaContoTutte, other.SchedaContoTutte) &&
         csAddressCompany == other.csAddressCompany && csAddressName == other.csAddressName &&
         csAddressStreet1 == other.csAddressStreet1 && csAddressStreet2 == other.csAddressStreet2 &&
         csAddressZip == other.csAddressZip && csAddressCity == other.csAddressCity &&
         csAddressRegion == other.csAddressRegion && csAddressCountry == other.csAddressCountry &&
         csAddressWeb == other.csAddressWeb && csAddressEmail == other.csAddressEmail &&
         csAddressPhone == other.csAddressPhone && csAddressFax == other.csAddressFax &&
         csAddressFiscalNumber == other.csAddressFiscalNumber &&
         csAddressVatNumber == other.csAddressVatNumber;
}

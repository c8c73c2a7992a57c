/*
 * Fills the parameters of a new file from the program settings and writes them back. The language
 * is the one value worked out on the way in, the rest being copied as they stand. The kind is not
 * part of the settings, so neither direction touches it.
 */
#include "document/DatiNuovaCartella.h"

#include "shell/ImpostazioniProgramma.h"
#include "shell/LangMgr.h"

DatiNuovaCartella::DatiNuovaCartella(const TipoCartella& type) : kind(type) {
  FillFromProgramSettings();
}

void DatiNuovaCartella::FillFromProgramSettings() {
  FillFromSettings(*GetProgramSettings());
}

void DatiNuovaCartella::FillFromSettings(const ImpostazioniProgramma& settings) {
  decimals = settings.DecimalAmount;
  decimalsCurrency2 = settings.DecimalAmountCurrency;
  LangMgr* languages = GetLangMgr();
  unsigned wanted = static_cast<unsigned>(settings.LangIDNewFile);
  if (wanted == 0) {
    wanted = static_cast<unsigned>(settings.LangIDProgram);
  }
  if (wanted == 0) {
    wanted = languages->GetLocales().thread & LangMgr::kPrimaryMask;
  }
  // Mapped last, so the language passes through here whichever source gave it. StoreInSettings
  // writes this result into LangIDNewFile, so a 0 there, which meant falling back, can become a
  // fixed language.
  language = static_cast<int>(languages->MapLanguage(wanted));
  country = settings.CountryIDNewFile;
  rounding = settings.Round05Up;
  withAddresses = settings.NewFilesWithAddressInTabAccounts;
  withCostCenters = settings.NewFilesWithCostCenters;
  withCurrency2 = settings.NewFilesWithCurrency2;
  spare = false;
}

void DatiNuovaCartella::StoreInSettings(ImpostazioniProgramma& settings) const {
  settings.DecimalAmount = decimals;
  settings.DecimalAmountCurrency = decimalsCurrency2;
  settings.Round05Up = rounding;
  settings.LangIDNewFile = language;
  settings.CountryIDNewFile = country;
  settings.NewFilesWithAddressInTabAccounts = withAddresses;
  settings.NewFilesWithCostCenters = withCostCenters;
  settings.NewFilesWithCurrency2 = withCurrency2;
}

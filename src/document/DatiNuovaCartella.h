#pragma once
// DatiNuovaCartella: the parameters of a new file: its kind, the decimals of
// amounts (also in the second currency), the language, the country, the
// rounding type and three options of the accounting kinds.
//
// Filled from the program settings (FillFromProgramSettings) or from an open
// file (QulCartella::FillNewFileParams) and edited by the new-file outline.
// A plain value. Nothing throws.

#include "document/TipoCartella.h"

class ImpostazioniProgramma;

class DatiNuovaCartella {
 public:
  DatiNuovaCartella() = default;
  // The kind given, everything else from the program settings.
  explicit DatiNuovaCartella(const TipoCartella& type);

  // Every member but the kind from the settings: "DecimalAmount",
  // "DecimalAmountCurrency", the language ("LangIDNewFile", else
  // "LangIDProgram", else the primary language of the thread locale, then
  // mapped to an installed language module), "CountryIDNewFile",
  // "Round05Up" and the three "NewFiles..." flags; the spare flag is false.
  void FillFromProgramSettings();
  void FillFromSettings(const ImpostazioniProgramma& settings);
  // Writes decimals, second decimals, rounding, language (into
  // "LangIDNewFile"), country and the three flags into the settings.
  void StoreInSettings(ImpostazioniProgramma& settings) const;

  bool operator==(const DatiNuovaCartella& other) const = default;

  TipoCartella kind;
  int decimals = 0;
  int decimalsCurrency2 = 0;
  int language = 0;
  int country = 0;
  int rounding = 0;
  bool withAddresses = false;
  bool withCostCenters = false;
  bool withCurrency2 = false;
  bool spare = false;
};

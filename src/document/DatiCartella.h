#pragma once
// DatiCartella: the properties of one open file: its kind, the header texts
// of printouts, the password, the languages, the decimals and rounding of
// amounts, the country, the free variables and the display preferences.
//
// The members named after their keys are kept in the file's settings table as
// records ("CARTELLA", "DATIBASECARTELLA", key); StoreInto and LoadFrom move
// them between the record and the store. A few of them also travel in the
// properties group of the document file (CaricaSalvaCartella).
//
// The password member PW holds the stored form (PasswordHash.h): a salted
// hash, or the clear text read from an older file until the next save.
// Compare typed passwords with MatchesPassword, set them with SetPassword.
//
// A plain value. Nothing throws.

#include "document/TipoCartella.h"
#include "foundation/CStringW.h"
#include "foundation/ContCampo.h"

class DatiNuovaCartella;
class RigaList;

class DatiCartella {
 public:
  DatiCartella() = default;
  // Decimals, rounding and country of the parameters, their language for the
  // three language ids; every other member 0 or empty.
  explicit DatiCartella(const DatiNuovaCartella& params);

  bool operator==(const DatiCartella& other) const = default;

  // --- Password ---
  bool HasPassword() const { return PW.HasText(); }
  // The typed text against PW, both in upper case.
  bool MatchesPassword(const CStringWBase& typed) const;
  // Stores the hashed form of the upper-cased text (empty: no password).
  void SetPassword(const CStringWBase& plain);
  // A clear-text password becomes its hashed form; true when it changed.
  bool UpgradePassword();

  // --- The settings table ---
  // Writes every keyed member as its record (integers 0 and empty texts as
  // records without a value; the three ContCampo members as whole records).
  void StoreInto(RigaList& store) const;
  // When the store holds the record "LangID_current", reads every keyed member
  // back (absent: empty or 0) and answers true; otherwise changes nothing and
  // answers false.
  bool LoadFrom(const RigaList& store);

  TipoCartella kind;
  int lastPage = 0;
  int untitledNumber = 0;
  CStringW PW;
  CStringW Intestazione1;
  CStringW Intestazione2;
  int StileDefault = 0;
  int DecimaliImporto = 0;
  int ArrotondaSu05 = 0;
  int LangID_current = 0;
  int LangID_creazione = 0;
  int langIdKept = 0;  // the third language id, kept and stored with the file
  int NazioneNr = 0;
  int hashMethod = 0;
  ContCampo ccVarLibereChiave;
  ContCampo ccVarLibereValore;
  ContCampo ccPrefVisualizza;
};

// Keys of the properties records.
inline constexpr char16_t kPropSection[] = u"CARTELLA";
inline constexpr char16_t kPropBaseData[] = u"DATIBASECARTELLA";

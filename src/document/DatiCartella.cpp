/*
 * Moves a file's properties between the members and the settings table, and keeps the password in
 * hashed form. Three tables pair a record name with a member pointer, one table for each value
 * type. StoreInto and LoadFrom walk the same tables, so what one writes the other looks up under
 * the same key.
 */
#include "document/DatiCartella.h"

#include "document/DatiNuovaCartella.h"
#include "document/PasswordHash.h"
#include "foundation/RigaList.h"

namespace {

const CStringW kSection(kPropSection);
const CStringW kBaseData(kPropBaseData);

struct TextKey {
  const char16_t* name;
  CStringW DatiCartella::*member;
};
struct IntKey {
  const char16_t* name;
  int DatiCartella::*member;
};
struct RecordKey {
  const char16_t* name;
  ContCampo DatiCartella::*member;
};

// A member listed here or in the two tables below is both stored and loaded; one left out, such as
// untitledNumber or langIdKept, is touched by neither walk. The names are the stored keys, so
// after a rename the value under the old name is no longer found.
const TextKey kTextKeys[] = {
    {u"Intestazione1", &DatiCartella::Intestazione1},
    {u"Intestazione2", &DatiCartella::Intestazione2},
    {u"PW", &DatiCartella::PW},
};
const IntKey kIntKeys[] = {
    {u"DecimaliImporto", &DatiCartella::DecimaliImporto},
    {u"ArrotondaSu05", &DatiCartella::ArrotondaSu05},
    {u"StileDefault", &DatiCartella::StileDefault},
    {u"LangID_creazione", &DatiCartella::LangID_creazione},
    {u"LangID_current", &DatiCartella::LangID_current},
    {u"NazioneNr", &DatiCartella::NazioneNr},
    {u"hashMethod", &DatiCartella::hashMethod},
    {u"lastPage", &DatiCartella::lastPage},
};
const RecordKey kRecordKeys[] = {
    {u"ccVarLibereChiave", &DatiCartella::ccVarLibereChiave},
    {u"ccVarLibereValore", &DatiCartella::ccVarLibereValore},
    {u"ccPrefVisualizza", &DatiCartella::ccPrefVisualizza},
};

}  // namespace

// The kind in params is not taken over; a caller that needs it sets it separately.
DatiCartella::DatiCartella(const DatiNuovaCartella& params)
    : DecimaliImporto(params.decimals),
      ArrotondaSu05(params.rounding),
      LangID_current(params.language),
      LangID_creazione(params.language),
      langIdKept(params.language),
      NazioneNr(params.country) {}

bool DatiCartella::MatchesPassword(const CStringWBase& typed) const {
  return password_hash::Matches(PW, typed);
}

void DatiCartella::SetPassword(const CStringWBase& plain) {
  PW = password_hash::Hash(plain);
}

bool DatiCartella::UpgradePassword() {
  // Hashing a hash would lock out the password that matched before, and an empty PW has to stay
  // empty because that means no password.
  if (PW.IsEmpty() || password_hash::IsHashed(PW)) {
    return false;
  }
  PW = password_hash::Hash(PW);
  return true;
}

void DatiCartella::StoreInto(RigaList& store) const {
  for (const TextKey& key : kTextKeys) {
    store.SetValue(this->*key.member, kSection, kBaseData, CStringW(key.name));
  }
  for (const IntKey& key : kIntKeys) {
    store.SetValueInt(this->*key.member, kSection, kBaseData, CStringW(key.name));
  }
  for (const RecordKey& key : kRecordKeys) {
    store.StoreRecordFields(this->*key.member, kSection, kBaseData, CStringW(key.name));
  }
}

bool DatiCartella::LoadFrom(const RigaList& store) {
  // Tested before the first assignment, so a store without this record leaves every member as it
  // was.
  if (!store.HasRecord(kSection, kBaseData, CStringW(u"LangID_current"), CStringW())) {
    return false;
  }
  for (const TextKey& key : kTextKeys) {
    this->*key.member = store.GetValueText(kSection, kBaseData, CStringW(key.name));
  }
  for (const IntKey& key : kIntKeys) {
    this->*key.member = store.GetValueInt(kSection, kBaseData, CStringW(key.name));
  }
  for (const RecordKey& key : kRecordKeys) {
    ContCampo record;
    if (!store.GetRecord(record, kSection, kBaseData, CStringW(key.name))) {
      // Whatever a failed lookup left in the record, the member ends up empty rather than keeping
      // its former value.
      record.Empty();
    }
    this->*key.member = record;
  }
  return true;
}

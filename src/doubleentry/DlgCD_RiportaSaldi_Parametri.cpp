/*
 * Moves the year-end choices between the object and a numbered-field record, keeps that record in
 * a document's settings, and takes the decisions the dialog needs. LoadFromRecord and SaveToRecord
 * mirror each other key by key, so a field added to one belongs in the other. Loading does not set
 * the allocation flag: UpdateAllocate has to follow before IsChangedFrom compares two objects.
 * AmountFromInput works on its arguments alone, and its result is in the form the amount fields
 * hold.
 */
#include "doubleentry/DlgCD_RiportaSaldi_Parametri.h"

#include "document/QulCartella.h"
#include "document/TableHelpersDocument.h"
#include "doubleentry/TipoContiDoppia.h"
#include "foundation/ContCampo.h"

namespace {

const CStringW kSection(u"CONTA");

void SetFlag(ContCampo& record, int key, bool on) { record.SetField(key, CStringW(on ? u"1" : u"0")); }

// The digits of a text, and whether it holds a letter.
int CountDigitsIn(const CStringW& text, bool& letter) {
  int digits = 0;
  for (char16_t unit : text.View()) {
    if (unit >= u'0' && unit <= u'9') ++digits;
    // The flag is only ever raised, never lowered, so the caller starts it at false and may pass
    // it through several calls. Only unaccented Latin letters count.
    if ((unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z')) letter = true;
  }
  return digits;
}

}  // namespace

void DlgCD_RiportaSaldi_Parametri::LoadFromRecord(const ContCampo& record, int base) {
  ParametriDlgCC::LoadFromRecord(record, base);
  for (int i = 0; i < kPairs; ++i) {
    account[i] = record.GetField(kAccountKeys[i]);
    amount[i] = record.GetField(kAccountKeys[i] + 1);
  }
  total = record.GetField(base + kTotalKey);
  carryBalanceSheet = record.GetFieldInt(base + kBalanceSheetKey) != 0;
  carryProfitLoss = record.GetFieldInt(base + kProfitLossKey) != 0;
  carryOffBalance = record.GetFieldInt(base + kOffBalanceKey) != 0;
  carryCostCenters1 = record.GetFieldInt(base + kCostCenters1Key) != 0;
  carryCostCenters2 = record.GetFieldInt(base + kCostCenters2Key) != 0;
  carryCostCenters3 = record.GetFieldInt(base + kCostCenters3Key) != 0;
}

void DlgCD_RiportaSaldi_Parametri::SaveToRecord(ContCampo& record, int base) const {
  ParametriDlgCC::SaveToRecord(record, base);
  for (int i = 0; i < kPairs; ++i) {
    record.SetField(kAccountKeys[i], account[i]);
    record.SetField(kAccountKeys[i] + 1, amount[i]);
  }
  record.SetField(base + kTotalKey, total);
  SetFlag(record, base + kBalanceSheetKey, carryBalanceSheet);
  SetFlag(record, base + kProfitLossKey, carryProfitLoss);
  SetFlag(record, base + kOffBalanceKey, carryOffBalance);
  SetFlag(record, base + kCostCenters1Key, carryCostCenters1);
  SetFlag(record, base + kCostCenters2Key, carryCostCenters2);
  SetFlag(record, base + kCostCenters3Key, carryCostCenters3);
}

bool DlgCD_RiportaSaldi_Parametri::IsChangedFrom(const DlgCD_RiportaSaldi_Parametri& other) const {
  if (allocate != other.allocate || carryBalanceSheet != other.carryBalanceSheet ||
      carryProfitLoss != other.carryProfitLoss || carryOffBalance != other.carryOffBalance ||
      carryCostCenters1 != other.carryCostCenters1 || carryCostCenters2 != other.carryCostCenters2 ||
      carryCostCenters3 != other.carryCostCenters3) {
    return true;
  }
  for (int i = 0; i < kPairs; ++i) {
    if (!(account[i] == other.account[i])) return true;
  }
  return false;
}

bool DlgCD_RiportaSaldi_Parametri::LoadFromDocument(const QulCartella& file, const CStringW& key) {
  return LoadObjectFromDocument(&file, *this, kSection, key);
}

bool DlgCD_RiportaSaldi_Parametri::StoreInDocument(QulCartella& file, const CStringW& key) {
  // False here means that no stored value changed, and the file's modified mark is then left
  // alone.
  if (!SaveObjectToDocument(&file, *this, kSection, key)) return false;
  file.SetModified(true);
  return true;
}

void DlgCD_RiportaSaldi_Parametri::ProposeFirstAmount(const CStringW& currentTotal) {
  // With a last total of "500.00", a first amount of "500.00" follows a new total of "620.00",
  // while "300.00" stays. The comparison needs the previous run's total, so call this before total
  // is overwritten.
  if (amount[0].IsEmpty() || amount[0] == total) amount[0] = currentTotal;
}

std::optional<CStringW> DlgCD_RiportaSaldi_Parametri::AmountFromInput(const CStringW& typed,
                                                                      const DecimalFormat& format) {
  CStringW text(typed);
  text.TrimCharBoth(u' ');
  CStringW stored;
  // An empty text inside the optional means "no amount" and is accepted; nullopt means the input
  // is refused. Callers must keep the two apart.
  if (text.IsEmpty()) return stored;
  if (!text.RemoveThousands()) return std::nullopt;
  // What the normalising cut ("abc", "12 EUR") is no number as written.
  bool letter = false;
  const int digits = CountDigitsIn(typed, letter);
  // Letters are looked for in the text as typed, and the digit counts before and after normalising
  // must agree. Where "," groups thousands, "1,234" becomes "1234" with four digits both times and
  // passes; had a digit been cut off, the counts would differ and the input be refused.
  if (letter || text.IsEmpty() || CountDigitsIn(text, letter) != digits) return std::nullopt;
  const Decimal value = Decimal::FromText(text);
  if (value.IsSpecial()) return std::nullopt;
  // Zero is stored as empty, so "0.00" and an empty box give the same result.
  if (value.IsZero()) return stored;
  stored.SetDecimal(value, format);
  return stored;
}

bool DlgCD_RiportaSaldi_Parametri::IsCarried(const TipoContiDoppia& account) const {
  const int bClass = account.bClassNumber;
  if (carryBalanceSheet && (bClass == 1 || bClass == 2)) return true;
  if (carryProfitLoss && (bClass == 3 || bClass == 4)) return true;
  if (carryOffBalance && bClass >= 5 && bClass <= 9) return true;
  // Reached when no ticked class matched. A cost centre is therefore carried by its own flag even
  // if its class is not, and an account with a class outside 1 to 9 can be carried only this way.
  return (carryCostCenters1 && account.isCostCenter1) ||
         (carryCostCenters2 && account.isCostCenter2) ||
         (carryCostCenters3 && account.isCostCenter3);
}

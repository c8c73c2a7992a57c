/*
 * Gives out names by trying candidates against one set of keys until an insert succeeds. Each
 * candidate is cut to the length limit before it is compared, so long names that become equal only
 * by cutting still count as a clash. Reserved and given names share the set, and a name already
 * given is never taken back, so fixed names have to be reserved before Make is called.
 */
#include "importexport/UniqueExportNames.h"

#include "document/BDTabDati.h"
#include "importexport/ConvertTabellaTo.h"
#include "reportparams/DatiSelezionaPeriodo.h"

void UniqueExportNames::Reserve(const CStringWBase& name) { m_used.insert(Key(name)); }

bool UniqueExportNames::IsUsed(const CStringWBase& name) const { return m_used.contains(Key(name)); }

// The folded form serves only for comparison: with m_ignoreCase "Sales" and "SALES" share one key,
// while the name handed out keeps its own case.
std::u16string UniqueExportNames::Key(const CStringWBase& name) const {
  if (!m_ignoreCase) return std::u16string(name.View());
  CStringW lower(name);
  lower.MakeLower();
  return std::u16string(lower.View());
}

CStringW UniqueExportNames::Cut(const CStringWBase& text, size_t maxLength) {
  const std::u16string_view view = text.View();
  if (maxLength == 0 || view.size() <= maxLength) return CStringW(text);
  size_t length = maxLength;
  // A high surrogate at the cut would be left without its partner.
  if (length > 0 && view[length - 1] >= 0xD800 && view[length - 1] <= 0xDBFF) --length;
  CStringW cut;
  cut.AssignChars(view.data(), static_cast<uint32_t>(length));
  return cut;
}

CStringW UniqueExportNames::Fit(const CStringWBase& base, const std::u16string& addition) const {
  size_t room = 0;
  // With limit 31 and addition "_2" the base keeps 29 units. An addition that fills the limit
  // leaves 1, not 0, because Cut takes 0 as unlimited; the last cut then shortens the addition.
  if (m_maxLength != 0) room = m_maxLength > addition.size() ? m_maxLength - addition.size() : 1;
  CStringW name = Cut(base, room);
  name.Append(CStringW(addition.c_str()));
  return m_maxLength != 0 ? Cut(name, m_maxLength) : name;
}

bool UniqueExportNames::TryTake(const CStringW& name) {
  // An empty name is refused, so an empty base moves on to a period or number.
  if (name.IsEmpty()) return false;
  return m_used.insert(Key(name)).second;
}

CStringW UniqueExportNames::Make(const CStringWBase& base, const BDTabDati* table) {
  const CStringW plain = Fit(base, std::u16string());
  if (TryTake(plain)) return plain;
  const CStringW period = SubPeriodPart(table);
  if (period.HasText()) {
    const CStringW withPeriod = Fit(base, u"_" + std::u16string(period.View()));
    if (TryTake(withPeriod)) return withPeriod;
  }
  for (int number = 2;; ++number) {
    CStringW digits;
    digits.SetInt(number, true);
    // Numbers are added to the base, not to the period name, and a longer number shortens the base
    // further.
    const CStringW numbered = Fit(base, u"_" + std::u16string(digits.View()));
    if (TryTake(numbered)) return numbered;
  }
}

CStringW UniqueExportNames::SubPeriodPart(const BDTabDati* table) {
  if (table == nullptr) return CStringW();
  DatiSelezionaPeriodo period;
  period.specified = true;
  period.begin = table->GetProperty(exportattr::kPropPeriodBegin);
  period.end = table->GetProperty(exportattr::kPropPeriodEnd);
  if (period.begin.IsEmpty() || period.end.IsEmpty()) return CStringW();
  const CStringW code = period.GetPeriodCode();
  if (code.HasText()) return code;
  CStringW dates(period.begin);
  dates.Append(CStringW(u"_"));
  dates.Append(period.end);
  return dates;
}

/*
 * Works out the level, display kind and signs of a statement section from its mark and its flags.
 * GetRowClass is the starting point: it looks up the mark, and the level, display and sign methods
 * build on its answer. What the object does not define itself is sought in the parent and then in
 * the defaults, where each link repeats the same search.
 */
#include "statements/ParametriReportCE.h"

#include <array>

#include "foundation/ContCampo.h"
#include "foundation/ListaContCampo.h"
#include "shell/StringIds.h"

namespace {

struct ClassMark {
  const char16_t* mark;
  int rowClass;
};
// Used in both directions: GetRowClass goes from mark to class and SetTotalLevel from class to
// mark. Marks are compared whole, so "1" and "01" are different classes.
constexpr ClassMark kClassMarks[] = {
    {u"1", 7}, {u"2", 8}, {u"3", 9}, {u"4", 10}, {u"01", 11}, {u"02", 12}, {u"03", 13}, {u"04", 14},
};

// The position is the profit kind minus one, so the order is part of the meaning.
constexpr const char16_t* kProfitKeys[] = {u"GPB", u"GPI", u"GP0"};
// The order must follow the consecutive Visualizzazione values from kBalance to kFirstPage, since
// the index is the value minus kBalance.
constexpr const char16_t* kDisplayKeys[] = {u"VBALANCE", u"VINCOME", u"VNOTES", u"VHEADER",
                                            u"VFIRSTP"};

bool InvertedClass(int rowClass) {
  return rowClass == 8 || rowClass == 10 || rowClass == 12 || rowClass == 14;
}

// Builds a new object whose constructor converts its own links in turn, so the whole chain is
// copied until a null link ends it.
ParametriReport* AsStatementOptions(const ParametriReport* options) {
  return options ? new ParametriReportCE(*options) : nullptr;
}

}  // namespace

ParametriReportCE::ParametriReportCE(const ParametriReport& other)
    : ParametriReport(other.GetFlagsText(), other.GetSectionMark()) {
  SetParent(AsStatementOptions(other.GetParent()));
  SetDefaultsObject(AsStatementOptions(other.GetExistingDefaults()));
  SetUpperLevel(other.GetUpperLevel());
}

void ParametriReportCE::GetSectionMarkChoices(ListaContCampo& list) const {
  GetBalanceSectionMarks(list);
}

ParametriReport* ParametriReportCE::Clone() const { return new ParametriReportCE(*this); }

ParametriReport* ParametriReportCE::GetDefaults() {
  // Created as statement options before the base is asked, so that lookups through the defaults
  // follow the rules of this class too.
  if (!GetExistingDefaults()) SetDefaultsObject(new ParametriReportCE());
  return ParametriReport::GetDefaults();
}

// The links consulted by the statement options: parent, then defaults.
std::array<const ParametriReport*, 2> ParametriReportCE::Links() const {
  return {GetParent(), GetExistingDefaults()};
}

// --- Profit rows ---

void ParametriReportCE::SetProfitKind(const TriStateInt& value) {
  // All three keys are removed first, so at most one remains: 2 leaves "GPI" alone, and 0 leaves
  // none.
  for (const char16_t* key : kProfitKeys) m_flags.Remove(CStringW(key));
  const int kind = value.GetValue();
  if (kind >= 1 && kind <= 3) m_flags.SetFlag(CStringW(kProfitKeys[kind - 1]), true);
}

TriStateInt ParametriReportCE::GetProfitKind() const {
  for (int kind = 1; kind <= 3; ++kind)
    if (HasFlag(kProfitKeys[kind - 1])) return TriStateInt(kind, false);
  for (const ParametriReport* link : Links()) {
    if (!link) continue;
    const TriStateInt result = link->GetProfitKind();
    if (result.IsDefined()) return result;
  }
  // Returned as undefined, so that a caller reaching this object as a link goes on to its next
  // link.
  return TriStateInt(0, true);
}

// --- Signs ---

bool ParametriReportCE::GetLineInvertSign() const {
  // The comparison acts as an exclusive or: a base inversion and profit kind 2 cancel each other.
  // An inherited profit kind counts as well.
  return ParametriReport::GetLineInvertSign() != (GetProfitKind().GetValue() == 2);
}

bool ParametriReportCE::GetInvertSign() const {
  // For mark "2" (class 8) a base result of false becomes true, and true becomes false.
  return ParametriReport::GetInvertSign() != InvertedClass(GetRowClass().GetValue());
}

// --- Display kind, classes and levels ---

void ParametriReportCE::SetVisualizzazione(const TriStateVisualizzazione& value) {
  for (const char16_t* key : kDisplayKeys) m_flags.Remove(CStringW(key));
  m_flags.Remove(CStringW(u"SNOLIST"));
  // The keys are already gone at this point, so an undefined value clears the section's own
  // choice.
  if (value.IsUndefined()) return;
  const int kind = value.GetValue();
  // The range check also keeps the index within kDisplayKeys.
  if (kind >= ElementiReport::kBalance && kind <= ElementiReport::kFirstPage)
    m_flags.SetFlag(CStringW(kDisplayKeys[kind - ElementiReport::kBalance]), true);
}

TriStateVisualizzazione ParametriReportCE::GetVisualizzazione() const {
  for (int i = 0; i < 5; ++i)
    if (HasFlag(kDisplayKeys[i]))
      return TriStateVisualizzazione(
          static_cast<ElementiReport::Visualizzazione>(ElementiReport::kBalance + i), false);
  const int rowClass = GetRowClass().GetValue();
  // The links are asked only when there is no class; a section with a mark takes its display kind
  // from that mark, whatever its parent says.
  if (rowClass == 0) {
    for (const ParametriReport* link : Links()) {
      if (!link) continue;
      const TriStateVisualizzazione result = link->GetVisualizzazione();
      if (result.IsDefined()) return result;
    }
    return TriStateVisualizzazione(ElementiReport::kBalance, true);
  }
  switch (rowClass) {
    case 3:
      return TriStateVisualizzazione(ElementiReport::kNotes, false);
    case 4:
    case 5:
    case 6:
      return TriStateVisualizzazione(ElementiReport::kHeader, false);
    case 9:
    case 10:
    case 13:
    case 14:
      return TriStateVisualizzazione(ElementiReport::kIncome, false);
    default:
      return TriStateVisualizzazione(ElementiReport::kBalance, false);
  }
}

TriStateInt ParametriReportCE::GetRowClass() const {
  for (const ClassMark& entry : kClassMarks)
    if (m_sectionMark == entry.mark) return TriStateInt(entry.rowClass, false);
  // The call must name the base class: this class's GetTotalLevel calls GetRowClass, so an
  // unqualified call would never end.
  return ParametriReport::GetTotalLevel();
}

TriStateInt ParametriReportCE::GetTotalLevel() const {
  const int rowClass = GetRowClass().GetValue();
  if (rowClass != 0) return TriStateInt(rowClass, false);
  for (const ParametriReport* link : Links()) {
    if (!link) continue;
    // Compared with 0 because a statement link answers a defined 0 when it has no level; testing
    // for a defined value would stop the search there.
    const int level = link->GetTotalLevel().GetValue();
    if (level != 0) return TriStateInt(level, false);
  }
  return TriStateInt(0, false);
}

void ParametriReportCE::SetTotalLevel(const TriStateInt& value) {
  const int level = value.GetValue();
  // The comparison is with the effective level, inherited ones included. If the parent gives 7 and
  // this section has no mark, setting 7 writes nothing and the section keeps following its parent,
  // while setting 8 writes "2".
  if (level == GetTotalLevel().GetValue()) return;
  for (const ClassMark& entry : kClassMarks) {
    if (entry.rowClass == level) {
      m_sectionMark = CStringW(entry.mark);
      return;
    }
  }
  ParametriReport::SetTotalLevel(value);
}

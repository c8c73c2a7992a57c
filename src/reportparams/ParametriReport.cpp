/*
 * Keeps report options as keyed flags plus a section mark, and works out the options an object
 * does not set itself. A getter looks at its own keys first, then usually asks the same getter of
 * linked objects (parent, upper level, defaults, as the option allows) until one gives a defined
 * answer. Many setters remove their own keys, ask the getter what holds without them, and write a
 * key only when the wanted value differs, so the object goes on following its links. Sign
 * inversions combine instead of overriding, and a single NOXL or XFORMAT along the links settles
 * its option.
 */
#include "reportparams/ParametriReport.h"

#include "foundation/ContCampo.h"
#include "foundation/ListaContCampo.h"
#include "shell/StringIds.h"

namespace {

// GetColumnName reads this table by position, so reordering it changes which column an index
// means. The names themselves are what the CV and CX lists hold.
constexpr const char16_t* kColumnNames[ParametriReport::kColumnCount] = {
    u"Account", u"Description",      u"Opening",           u"OpeningCurrency",
    u"Balance", u"BalanceCurrency",  u"$Transaction",      u"$Percentage",
    u"Prior",   u"PriorDiff",        u"$PriorTransaction", u"$PriorTransactionDiff",
    u"Budget",  u"BudgetDifference",
};

struct DisplayKey {
  const char16_t* key;
  ElementiReport::Visualizzazione kind;
};
// The order is a priority: when several of these keys are set, GetVisualizzazione answers with the
// first one in the table.
constexpr DisplayKey kDisplayKeys[] = {
    {u"VBALANCE", ElementiReport::kBalance},  {u"VINCOME", ElementiReport::kIncome},
    {u"VNOTES", ElementiReport::kNotes},      {u"VHEADER", ElementiReport::kHeader},
    {u"VFIRSTP", ElementiReport::kFirstPage},
};

// A mark is compared as a whole text, so "#" and "#X" are separate entries and their order does
// not matter.
struct MarkLevel {
  const char16_t* mark;
  int level;
};
// The marks with their own level; every other non-empty mark is level 1
// and writes "?".
constexpr MarkLevel kMarkLevels[] = {
    {u"#X", 2}, {u"#", 3}, {u"*", 4}, {u"**", 5}, {u"***", 6},
};

// The second argument is the undefined mark; false makes the answer a decided one, which ends the
// search in ResolveLinks.
TriStateBool Yes() { return TriStateBool(true, false); }
TriStateBool No() { return TriStateBool(false, false); }

}  // namespace

ParametriReport::ParametriReport(const CStringWBase& flags) : m_flags(flags) {}

ParametriReport::ParametriReport(const CStringWBase& flags, const CStringWBase& sectionMark)
    : m_flags(flags), m_sectionMark(sectionMark) {}

// Parent and defaults belong to the object and are cloned, which copies their own chains as well.
// The upper level is only pointed to, so the copy shares it and it must outlive both.
ParametriReport::ParametriReport(const ParametriReport& other)
    : m_flags(other.m_flags),
      m_sectionMark(other.m_sectionMark),
      m_parent(other.m_parent ? other.m_parent->Clone() : nullptr),
      m_upperLevel(other.m_upperLevel),
      m_defaults(other.m_defaults ? other.m_defaults->Clone() : nullptr) {}

ParametriReport& ParametriReport::operator=(const ParametriReport& other) {
  if (this == &other) return *this;
  m_flags = other.m_flags;
  m_sectionMark = other.m_sectionMark;
  // The argument is cloned before SetParent deletes the old parent.
  SetParent(other.m_parent ? other.m_parent->Clone() : nullptr);
  SetDefaultsObject(other.m_defaults ? other.m_defaults->Clone() : nullptr);
  m_upperLevel = other.m_upperLevel;
  return *this;
}

// The upper level is left alone because the object does not own it.
ParametriReport::~ParametriReport() {
  delete m_parent;
  delete m_defaults;
}

// Each item holds the level in field 1, the mark in field 2 and the display text in field 3. The
// levels must agree with kMarkLevels, since GetTotalLevel reads a chosen mark back through that
// table.
void ParametriReport::GetSectionMarkChoices(ListaContCampo& list) const {
  const struct {
    int level;
    const char16_t* mark;
    unsigned text;
  } choices[] = {
      {4, u"*", StringIds::kSectionHeading},
      {5, u"**", StringIds::kSectionHeading2},
      {3, u"#", StringIds::kSectionNotes},
      {2, u"#X", StringIds::kSectionHidden},
  };
  for (const auto& choice : choices) {
    ContCampo item;
    item.SetFieldInt(1, choice.level);
    item.SetField(2, CStringW(choice.mark));
    item.SetField(3, GetResString(choice.text));
    list.Append(item);
  }
}

// Field 1 holds a row class here, which agrees with GetTotalLevel only for "*", "**", "#" and
// "#X". The mark "1", for example, has class 7 in this list but reads as level 1 there.
void GetBalanceSectionMarks(ListaContCampo& list) {
  const struct {
    int rowClass;
    const char16_t* mark;
    unsigned text;
  } choices[] = {
      {4, u"*", StringIds::kSectionHeading},        {5, u"**", StringIds::kSectionHeading2},
      {7, u"1", StringIds::kSectionAssets},         {8, u"2", StringIds::kSectionLiabilities},
      {9, u"3", StringIds::kSectionExpenses},       {10, u"4", StringIds::kSectionRevenue},
      {11, u"01", StringIds::kSectionLikeAssets},   {12, u"02", StringIds::kSectionLikeLiabilities},
      {13, u"03", StringIds::kSectionLikeExpenses}, {14, u"04", StringIds::kSectionLikeRevenues},
      {3, u"#", StringIds::kSectionNotes},          {2, u"#X", StringIds::kSectionHidden},
  };
  for (const auto& choice : choices) {
    ContCampo item;
    item.SetFieldInt(1, choice.rowClass);
    item.SetField(2, CStringW(choice.mark));
    item.SetField(3, GetResString(choice.text));
    list.Append(item);
  }
}

// The base offers no choices and leaves the list as it was given.
void ParametriReport::GetOptionChoices(ListaContCampo& list) const { (void)list; }

void ParametriReport::GetColumnChoices(ListaContCampo& list) const { (void)list; }

// The caller owns the copy.
ParametriReport* ParametriReport::Clone() const { return new ParametriReport(*this); }

// The defaults object is made at the first request and stays owned by this object, so the caller
// must not delete the pointer. SetDefaultsObject with another object makes it invalid.
ParametriReport* ParametriReport::GetDefaults() {
  if (!m_defaults) m_defaults = new ParametriReport();
  return m_defaults;
}

// Takes ownership of the pointer; null just drops the present parent. The object must therefore
// not be given to a second owner.
void ParametriReport::SetParent(ParametriReport* parent) {
  // Without this test, passing the present parent again would delete it and keep a dangling
  // pointer.
  if (parent == m_parent) return;
  delete m_parent;
  m_parent = parent;
}

void ParametriReport::SetDefaultsObject(ParametriReport* defaults) {
  // As in SetParent, the same object given again must survive the delete below.
  if (defaults == m_defaults) return;
  delete m_defaults;
  m_defaults = defaults;
}

// --- Resolution ---

TriStateBool ParametriReport::ResolveLinks(BoolGetter getter, unsigned links) const {
  // The array order is the priority: parent before upper level before defaults. A link that is not
  // asked for in the mask, or not set, becomes null and is skipped.
  const ParametriReport* order[] = {
      (links & kParent) ? m_parent : nullptr,
      (links & kUpper) ? m_upperLevel : nullptr,
      (links & kDefaults) ? m_defaults : nullptr,
  };
  for (const ParametriReport* link : order) {
    if (!link) continue;
    // The link runs its whole getter, so its own links are searched before the next one here gets
    // its turn.
    const TriStateBool result = (link->*getter)();
    if (result.IsDefined()) return result;
  }
  return TriStateBool();
}

// The yes key is tested first and wins when both are present. A null no key means that the option
// has no way of saying no by itself.
TriStateBool ParametriReport::ResolveYesNo(const char16_t* yesKey, const char16_t* noKey,
                                           BoolGetter getter, unsigned links) const {
  if (HasFlag(yesKey)) return Yes();
  if (noKey && HasFlag(noKey)) return No();
  return ResolveLinks(getter, links);
}

void ParametriReport::SetYesNo(const char16_t* yesKey, const char16_t* noKey, BoolGetter getter,
                               const TriStateBool& value) {
  // Both keys must go before the getter is called, else it would answer with this object's old
  // setting instead of the inherited one.
  m_flags.Remove(CStringW(yesKey));
  m_flags.Remove(CStringW(noKey));
  if (value.IsUndefined()) return;
  const TriStateBool inherited = (this->*getter)();
  // If the defaults carry XA, setting yes for excluded accounts stores nothing, while setting no
  // stores ZA. Only the values are compared, not whether the inherited one was decided.
  if (inherited.GetValue() == value.GetValue()) return;
  m_flags.SetFlag(CStringW(value.GetValue() ? yesKey : noKey), true);
}

bool ParametriReport::GetNoExclusions() const {
  if (HasFlag(u"NOXL")) return true;
  // One NOXL anywhere along the links is enough, and no key here can cancel an inherited one.
  for (const ParametriReport* link : {m_parent, m_upperLevel, m_defaults})
    if (link && link->GetNoExclusions()) return true;
  return false;
}

// Only this object's flag changes, so after switching it off GetNoExclusions still answers true
// while a link has NOXL.
void ParametriReport::SetNoExclusions(bool on) { m_flags.SetFlag(CStringW(u"NOXL"), on); }

// --- Yes/no options ---

TriStateBool ParametriReport::GetExcludeSection() const {
  // NOXL is not consulted for sections, unlike for accounts, rows and groups, and the upper level
  // is not asked.
  return ResolveYesNo(u"XS", u"ZS", &ParametriReport::GetExcludeSection, kParent | kDefaults);
}

void ParametriReport::SetExcludeSection(const TriStateBool& value) {
  SetYesNo(u"XS", u"ZS", &ParametriReport::GetExcludeSection, value);
}

TriStateBool ParametriReport::GetExcludeAccounts() const {
  if (GetNoExclusions()) return No();
  return ResolveYesNo(u"XA", u"ZA", &ParametriReport::GetExcludeAccounts,
                      kParent | kUpper | kDefaults);
}

void ParametriReport::SetExcludeAccounts(const TriStateBool& value) {
  // While NOXL is in force the getter answers no, so setting yes does store XA, but it shows only
  // once NOXL is gone.
  SetYesNo(u"XA", u"ZA", &ParametriReport::GetExcludeAccounts, value);
}

TriStateBool ParametriReport::GetExcludeRow() const {
  if (GetNoExclusions()) return No();
  // Only the parent is asked: an excluded row is not taken from the upper level or the defaults.
  return ResolveYesNo(u"XL", u"ZL", &ParametriReport::GetExcludeRow, kParent);
}

void ParametriReport::SetExcludeRow(const TriStateBool& value) {
  SetYesNo(u"XL", u"ZL", &ParametriReport::GetExcludeRow, value);
}

TriStateBool ParametriReport::GetHideGroupMembers() const {
  if (GetNoExclusions()) return No();
  if (HasFlag(u"XC")) return Yes();
  if (HasFlag(u"ZC")) return No();
  // A group shown as an account hides its members unless told otherwise, so GA counts as yes, but
  // only after XC and ZC have had their say.
  if (HasFlag(u"GA")) return Yes();
  return ResolveLinks(&ParametriReport::GetHideGroupMembers, kParent | kDefaults);
}

void ParametriReport::SetHideGroupMembers(const TriStateBool& value) {
  if (value == GetHideGroupMembers()) return;
  // With GA set, a no must be written as ZC: after both keys are removed GA still answers yes,
  // which differs from the wanted value.
  SetYesNo(u"XC", u"ZC", &ParametriReport::GetHideGroupMembers, value);
}

TriStateBool ParametriReport::GetExcludeGroups() const {
  if (GetNoExclusions()) return No();
  return ResolveYesNo(u"XG", u"ZG", &ParametriReport::GetExcludeGroups,
                      kParent | kUpper | kDefaults);
}

void ParametriReport::SetExcludeGroups(const TriStateBool& value) {
  SetYesNo(u"XG", u"ZG", &ParametriReport::GetExcludeGroups, value);
}

// Finds the answer and its level together, so that both come from the same object. NOXL plays no
// part here, although GetExcludeGroups reads the same two keys and does obey it.
TriStateBool ParametriReport::ResolveExcludeGroupsLevel(int& level) const {
  int n = 0;
  if (HasFlags() && m_flags.GetIntValue(CStringW(u"XG"), n)) {
    level = n;
    return Yes();
  }
  if (HasFlags() && m_flags.GetIntValue(CStringW(u"ZG"), n)) {
    level = n;
    return No();
  }
  for (const ParametriReport* link : {m_parent, m_upperLevel, m_defaults}) {
    if (!link) continue;
    // A separate variable keeps the level of an undecided link from reaching the caller.
    int linkLevel = 0;
    const TriStateBool result = link->ResolveExcludeGroupsLevel(linkLevel);
    if (result.IsDefined()) {
      level = linkLevel;
      return result;
    }
  }
  level = 0;
  return TriStateBool();
}

TriStateBool ParametriReport::GetExcludeGroupsFromLevel(int& level) const {
  return ResolveExcludeGroupsLevel(level);
}

void ParametriReport::SetExcludeGroupsFromLevel(const TriStateBool& value, int level) {
  m_flags.Remove(CStringW(u"XG"));
  m_flags.Remove(CStringW(u"ZG"));
  if (value.IsUndefined()) return;
  int inheritedLevel = 0;
  const TriStateBool inherited = ResolveExcludeGroupsLevel(inheritedLevel);
  // Answer and level must both match for the entry to be left out: with XG at level 3 inherited,
  // asking for yes at level 2 still writes a key.
  if (inherited.GetValue() == value.GetValue() && inheritedLevel == level) return;
  const CStringW key(value.GetValue() ? u"XG" : u"ZG");
  // Level 0 is written as the bare key, any other level as a value of the key.
  if (level == 0)
    m_flags.SetFlag(key, true);
  else
    m_flags.SetIntValue(key, level, false);
}

TriStateBool ParametriReport::GetPageBreakBefore() const {
  // PN is the no of both page breaks. PB is tested before it, so an object with both keys still
  // breaks before.
  return ResolveYesNo(u"PB", u"PN", &ParametriReport::GetPageBreakBefore, kParent | kDefaults);
}

void ParametriReport::SetPageBreakBefore(const TriStateBool& value) {
  SetYesNo(u"PB", u"PN", &ParametriReport::GetPageBreakBefore, value);
}

TriStateBool ParametriReport::GetPageBreakAfter() const {
  return ResolveYesNo(u"PA", u"PN", &ParametriReport::GetPageBreakAfter, kParent | kDefaults);
}

void ParametriReport::SetPageBreakAfter(const TriStateBool& value) {
  SetYesNo(u"PA", u"PN", &ParametriReport::GetPageBreakAfter, value);
}

// There is no key for no, so a yes from the parent cannot be overridden here. The same GA flag
// also feeds GetHideGroupMembers.
TriStateBool ParametriReport::GetGroupAsAccount() const {
  if (HasFlag(u"GA")) return Yes();
  return ResolveLinks(&ParametriReport::GetGroupAsAccount, kParent);
}

void ParametriReport::SetGroupAsAccount(const TriStateBool& value) {
  m_flags.Remove(CStringW(u"GA"));
  // GA is already removed at this point, so the getter gives the parent's answer, and a yes that
  // the parent supplies is not stored again.
  if (value.IsDefined() && value.GetValue() && !GetGroupAsAccount().GetValue())
    m_flags.SetFlag(CStringW(u"GA"), true);
}

// --- Rows without amounts: the setters write whenever the value differs ---

TriStateBool ParametriReport::ResolveShow(const char16_t* showKey, const char16_t* hideKey,
                                          BoolGetter getter) const {
  // The option asks about showing, so the Z key is the yes and the X key the no, the reverse of
  // the exclusion options above.
  return ResolveYesNo(showKey, hideKey, getter, kParent | kUpper | kDefaults);
}

void ParametriReport::SetShow(const char16_t* showKey, const char16_t* hideKey, BoolGetter getter,
                              const TriStateBool& value) {
  m_flags.Remove(CStringW(showKey));
  m_flags.Remove(CStringW(hideKey));
  if ((this->*getter)().GetValue() != value.GetValue())
    m_flags.SetFlag(CStringW(value.GetValue() ? showKey : hideKey), true);
}

TriStateBool ParametriReport::GetShowAccountsWithoutAmounts() const {
  return ResolveShow(u"ZB0", u"XB0", &ParametriReport::GetShowAccountsWithoutAmounts);
}

void ParametriReport::SetShowAccountsWithoutAmounts(const TriStateBool& value) {
  SetShow(u"ZB0", u"XB0", &ParametriReport::GetShowAccountsWithoutAmounts, value);
}

TriStateBool ParametriReport::GetShowGroupsWithoutAmounts() const {
  return ResolveShow(u"ZD0", u"XD0", &ParametriReport::GetShowGroupsWithoutAmounts);
}

void ParametriReport::SetShowGroupsWithoutAmounts(const TriStateBool& value) {
  SetShow(u"ZD0", u"XD0", &ParametriReport::GetShowGroupsWithoutAmounts, value);
}

TriStateBool ParametriReport::GetShowWithMovements() const {
  return ResolveShow(u"ZM0", u"XM0", &ParametriReport::GetShowWithMovements);
}

void ParametriReport::SetShowWithMovements(const TriStateBool& value) {
  SetShow(u"ZM0", u"XM0", &ParametriReport::GetShowWithMovements, value);
}

// --- Columns ---

CStringW ParametriReport::GetColumnName(int index) {
  // Indexes start at 1: 1 gives "Account" and 3 gives "Opening". An index outside the table gives
  // an empty name.
  if (index < 1 || index > kColumnCount) return CStringW();
  return CStringW(kColumnNames[index - 1]);
}

TriStateBool ParametriReport::GetColumnVisible(const CStringWBase& name) const {
  // A name in both lists counts as visible, because CV is looked at first.
  if (HasFlags() && m_flags.ListContains(CStringW(u"CV"), name)) return Yes();
  if (HasFlags() && m_flags.ListContains(CStringW(u"CX"), name)) return No();
  for (const ParametriReport* link : {m_parent, m_upperLevel, m_defaults}) {
    if (!link) continue;
    const TriStateBool result = link->GetColumnVisible(name);
    if (result.IsDefined()) return result;
  }
  // Undecided: notes, headings and first pages have no description column.
  const int kind = GetVisualizzazione().GetValue();
  const bool shown = kind == ElementiReport::kBalance || kind == ElementiReport::kIncome ||
                     !(name == u"Description");
  // The answer is marked undefined although it carries a value. An object asking through its links
  // therefore passes over it, and the object asked first falls back on its own display kind.
  return TriStateBool(shown, true);
}

void ParametriReport::SetColumnVisible(const CStringWBase& name, const TriStateBool& value) {
  m_flags.ListRemove(CStringW(u"CV"), name);
  m_flags.ListRemove(CStringW(u"CX"), name);
  if (value.IsUndefined()) return;
  // The comparison includes the fallback by display kind. Without links, hiding "Description" in a
  // notes section stores nothing, while hiding it in a balance adds it to CX.
  if (GetColumnVisible(name).GetValue() == value.GetValue()) return;
  m_flags.ListAdd(value.GetValue() ? CStringW(u"CV") : CStringW(u"CX"), name);
}

TriStateBool ParametriReport::GetColumnVisibleByIndex(int index) const {
  // An index outside the table reads as hidden but undecided, and SetColumnVisibleByIndex ignores
  // it.
  if (index < 1 || index > kColumnCount) return TriStateBool(false, true);
  return GetColumnVisible(GetColumnName(index));
}

void ParametriReport::SetColumnVisibleByIndex(int index, const TriStateBool& value) {
  if (index < 1 || index > kColumnCount) return;
  SetColumnVisible(GetColumnName(index), value);
}

// --- Hooks of the double-entry statements ---

void ParametriReport::SetProfitKind(const TriStateInt& value) { (void)value; }

// The base keeps nothing of what SetProfitKind receives, so this answer does not depend on it.
TriStateInt ParametriReport::GetProfitKind() const { return TriStateInt(); }

// --- Sign inversion ---

bool ParametriReport::InvertedBy(const ParametriReport* link,
                                 bool (ParametriReport::*getter)() const) {
  // A missing link counts as not inverting.
  return link && (link->*getter)();
}

// Every inversion flips the result, so two cancel out: LINVERT here and on the parent gives the
// normal sign. A link's answer already includes its own links; the upper level takes no part.
bool ParametriReport::GetLineInvertSign() const {
  bool invert = HasFlag(u"LINVERT");
  if (InvertedBy(m_parent, &ParametriReport::GetLineInvertSign)) invert = !invert;
  if (InvertedBy(m_defaults, &ParametriReport::GetLineInvertSign)) invert = !invert;
  return invert;
}

void ParametriReport::SetLineInvertSign(bool invert) {
  if (GetLineInvertSign() == invert) return;
  // Flipping the own flag always flips the result. If the parent inverts and false is wanted, the
  // own flag is set to cancel the parent's.
  m_flags.SetFlag(CStringW(u"LINVERT"), !HasFlag(u"LINVERT"));
}

bool ParametriReport::GetInvertSign() const {
  bool invert = HasFlag(u"SINVERT");
  if (InvertedBy(m_parent, &ParametriReport::GetInvertSign)) invert = !invert;
  if (InvertedBy(m_defaults, &ParametriReport::GetInvertSign)) invert = !invert;
  return invert;
}

void ParametriReport::SetInvertSign(bool invert) {
  if (GetInvertSign() == invert) return;
  m_flags.SetFlag(CStringW(u"SINVERT"), !HasFlag(u"SINVERT"));
}

// --- Display kind and section level ---

TriStateVisualizzazione ParametriReport::GetVisualizzazione() const {
  // Own keys come first, then the parent and the defaults, but not the upper level.
  for (const DisplayKey& entry : kDisplayKeys)
    if (HasFlag(entry.key)) return TriStateVisualizzazione(entry.kind, false);
  for (const ParametriReport* link : {m_parent, m_defaults}) {
    if (!link) continue;
    const TriStateVisualizzazione result = link->GetVisualizzazione();
    if (result.IsDefined()) return result;
  }
  // Balance is the fallback and is marked undefined, so a link without a display key does not stop
  // the search of the object that asked it.
  return TriStateVisualizzazione(ElementiReport::kBalance, true);
}

void ParametriReport::SetVisualizzazione(const TriStateVisualizzazione& value) {
  // Removing the whole set first leaves at most one display key. The new key is written without a
  // look at the links, so the kind stays fixed even if an inherited one changes later.
  for (const DisplayKey& entry : kDisplayKeys) m_flags.Remove(CStringW(entry.key));
  if (value.IsUndefined()) return;
  for (const DisplayKey& entry : kDisplayKeys)
    if (entry.kind == value.GetValue()) m_flags.SetFlag(CStringW(entry.key), true);
}

// The level depends on this object's mark alone; links are not asked. No mark gives an undefined
// 0, and a mark outside the table, such as "1", gives level 1.
TriStateInt ParametriReport::GetTotalLevel() const {
  if (m_sectionMark.IsEmpty()) return TriStateInt(0, true);
  for (const MarkLevel& entry : kMarkLevels)
    if (m_sectionMark == entry.mark) return TriStateInt(entry.level, false);
  return TriStateInt(1, false);
}

void ParametriReport::SetTotalLevel(const TriStateInt& value) {
  const int level = value.GetValue();
  // Besides saving work, this keeps a mark that already has the level: "01" is level 1 and is not
  // replaced by "?".
  if (level == GetTotalLevel().GetValue()) return;
  if (level == 1) {
    m_sectionMark = CStringW(u"?");
    return;
  }
  for (const MarkLevel& entry : kMarkLevels)
    if (entry.level == level) m_sectionMark = CStringW(entry.mark);
}

// Only the heading marks have a rank: "*" gives 1, "**" gives 2 and "***" gives 3.
int ParametriReport::GetLevelRank() const {
  switch (GetTotalLevel().GetValue()) {
    case 4:
      return 1;
    case 5:
      return 2;
    case 6:
      return 3;
    default:
      return kNoRank;
  }
}

// --- Values ---

TriStateCString ParametriReport::GetDescription() const {
  const CStringW own = HasFlags() ? m_flags.GetValueText(CStringW(u"DES")) : CStringW();
  // An empty description counts as none, so the links are asked.
  if (own.HasText()) return TriStateCString(own, false);
  for (const ParametriReport* link : {m_parent, m_defaults}) {
    if (!link) continue;
    const TriStateCString result = link->GetDescription();
    if (result.IsDefined()) return result;
  }
  return TriStateCString();
}

void ParametriReport::SetDescription(const TriStateCString& value) {
  if (value.IsUndefined()) {
    m_flags.Remove(CStringW(u"DES"));
    return;
  }
  // The text is stored even when it equals the inherited one, so it no longer follows the links.
  m_flags.SetValue(CStringW(u"DES"), value.GetValue());
}

TriStateCString ParametriReport::GetPercentBase() const {
  CStringW own;
  // Unlike the description, a value found under the key is taken without a test for empty text, so
  // an empty base can hide an inherited one.
  if (HasFlags() && m_flags.GetValue(CStringW(u"%"), own)) return TriStateCString(own, false);
  for (const ParametriReport* link : {m_parent, m_defaults}) {
    if (!link) continue;
    const TriStateCString result = link->GetPercentBase();
    if (result.IsDefined()) return result;
  }
  return TriStateCString();
}

void ParametriReport::SetPercentBase(const TriStateCString& value) {
  m_flags.Remove(CStringW(u"%"));
  if (value.IsDefined()) m_flags.SetValue(CStringW(u"%"), value.GetValue());
}

TriStateInt ParametriReport::GetGroupLevel() const {
  int level = 0;
  if (HasFlags() && m_flags.GetIntValue(CStringW(u"G"), level)) return TriStateInt(level, false);
  for (const ParametriReport* link : {m_parent, m_defaults}) {
    if (!link) continue;
    const TriStateInt result = link->GetGroupLevel();
    if (result.IsDefined()) return result;
  }
  return TriStateInt(0, true);
}

void ParametriReport::SetGroupLevel(const TriStateInt& value) {
  m_flags.Remove(CStringW(u"G"));
  // G is removed before this comparison, so the getter gives the inherited level: with 2
  // inherited, setting 2 stores nothing and setting 3 stores 3. Without links, 0 is the fallback
  // and is not stored.
  if (value.IsUndefined() || value.GetValue() == GetGroupLevel().GetValue()) return;
  m_flags.SetIntValue(CStringW(u"G"), value.GetValue(), true);
}

// Formatting is on unless XFORMAT is found here or along the parent and defaults; an object cannot
// switch it back on against a link.
bool ParametriReport::GetFormatting() const {
  if (HasFlag(u"XFORMAT")) return false;
  for (const ParametriReport* link : {m_parent, m_defaults})
    if (link && !link->GetFormatting()) return false;
  return true;
}

// The flag means no formatting, hence the negation. Switching on clears only this object's flag.
void ParametriReport::SetFormatting(bool on) { m_flags.SetFlag(CStringW(u"XFORMAT"), !on); }

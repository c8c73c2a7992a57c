#pragma once
// ParametriReport: the options of one level of an enhanced report (the whole
// report, a section, or a row of the plan table): an option text, the section
// mark of the row it was made from, and links to the levels it inherits from.
//
// Every option reads as a TriState: defined when this level or a linked one
// sets it, undefined (with the option's default value) when none does. A
// level that does not decide asks, in the order each option lists, its
// parent (owned), its upper level (the enclosing section or report, not
// owned) and its defaults (owned, created empty on first request).
//
// Keys are upper case; X excludes or hides, the same key with Z includes or
// shows. Setters write a key only when the wanted value differs from what
// this level would inherit, so option texts stay short.
//
// Section marks and their levels: "#X" 2 (hidden), "#" 3 (notes), "*" 4,
// "**" 5, "***" 6 (headings), any other non-empty mark 1; no mark: undefined.

#include "foundation/CStringW.h"
#include "reportparams/ElementiReport.h"
#include "reportparams/TriState.h"
#include "reportparams/VariabileFlags.h"

using TriStateVisualizzazione = TriState<ElementiReport::Visualizzazione>;

class ParametriReport : public IElementiReport {
 public:
  static constexpr int kColumnCount = 14;
  // The largest rank: a section without heading mark.
  static constexpr int kNoRank = 0x7fffffff;

  ParametriReport() = default;
  explicit ParametriReport(const CStringWBase& flags);
  ParametriReport(const CStringWBase& flags, const CStringWBase& sectionMark);
  // Copies the text (with its modified mark) and the mark, clones parent and
  // defaults and shares the upper level.
  ParametriReport(const ParametriReport& other);
  ParametriReport& operator=(const ParametriReport& other);
  virtual ~ParametriReport();

  // "*" Heading, "**" Heading 2, "#" Notes, "#X" Hidden.
  void GetSectionMarkChoices(ListaContCampo& list) const override;
  // None here.
  void GetOptionChoices(ListaContCampo& list) const override;
  void GetColumnChoices(ListaContCampo& list) const override;

  virtual ParametriReport* Clone() const;
  virtual ParametriReport* GetParent() const { return m_parent; }
  // Created empty on first use.
  virtual ParametriReport* GetDefaults();
  virtual ParametriReport* GetUpperLevel() const { return m_upperLevel; }

  // Rows without amounts: account rows (ZB0 shows, XB0 hides), group rows
  // (ZD0/XD0), rows with movements (ZM0/XM0). Resolved through parent,
  // upper level and defaults; the setters write a key whenever the wanted
  // value differs from the inherited one.
  virtual void SetShowAccountsWithoutAmounts(const TriStateBool& value);
  virtual TriStateBool GetShowAccountsWithoutAmounts() const;
  virtual void SetShowGroupsWithoutAmounts(const TriStateBool& value);
  virtual TriStateBool GetShowGroupsWithoutAmounts() const;
  virtual void SetShowWithMovements(const TriStateBool& value);
  virtual TriStateBool GetShowWithMovements() const;

  // Columns by name ("CV" shows, "CX" hides, names compared without case)
  // or by index 1..14 (Account, Description, Opening, OpeningCurrency,
  // Balance, BalanceCurrency, $Transaction, $Percentage, Prior, PriorDiff,
  // $PriorTransaction, $PriorTransactionDiff, Budget, BudgetDifference).
  // Undecided, a column is shown, except Description in sections that are
  // neither balance nor income.
  virtual void SetColumnVisible(const CStringWBase& name, const TriStateBool& value);
  virtual void SetColumnVisibleByIndex(int index, const TriStateBool& value);
  virtual TriStateBool GetColumnVisible(const CStringWBase& name) const;
  virtual TriStateBool GetColumnVisibleByIndex(int index) const;

  // PA / PB yes, PN no; parent, defaults.
  virtual TriStateBool GetPageBreakAfter() const;
  virtual TriStateBool GetPageBreakBefore() const;

  // The kind of profit row; the double-entry statements give it meaning.
  virtual void SetProfitKind(const TriStateInt& value);
  virtual TriStateInt GetProfitKind() const;

  virtual bool HasSectionMark() const { return m_sectionMark.HasText(); }

  // Sign inversion of this row (LINVERT) and of the section (SINVERT): the
  // own key, inverted again by a parent and by defaults that invert.
  virtual void SetLineInvertSign(bool invert);
  virtual bool GetLineInvertSign() const;
  virtual void SetInvertSign(bool invert);
  virtual bool GetInvertSign() const;

  // VBALANCE 2, VINCOME 3, VNOTES 4, VHEADER 5, VFIRSTP 6; undefined 2.
  virtual void SetVisualizzazione(const TriStateVisualizzazione& value);
  virtual TriStateVisualizzazione GetVisualizzazione() const;

  // The level of the section mark (see above).
  virtual void SetTotalLevel(const TriStateInt& value);
  virtual TriStateInt GetTotalLevel() const;

  virtual void ClearSectionMark() { m_sectionMark.Empty(); }

  // --- The option text ---
  const CStringW& GetFlagsText() const { return m_flags.GetText(); }
  // Replaces the text and marks it modified.
  void SetFlagsText(const CStringWBase& text) { m_flags.SetText(text, true); }
  // The modified mark of the text, cleared.
  bool TestModified() { return m_flags.TestModified(true); }
  const CStringW& GetSectionMark() const { return m_sectionMark; }
  void SetUpperLevel(ParametriReport* upperLevel) { m_upperLevel = upperLevel; }
  // Takes ownership; the previous parent is deleted.
  void SetParent(ParametriReport* parent);
  // The defaults when they exist (reading never creates them).
  const ParametriReport* GetExistingDefaults() const { return m_defaults; }

  // --- Yes/no options (X yes, Z no) ---
  // XS / ZS: exclude the section; parent, defaults.
  TriStateBool GetExcludeSection() const;
  void SetExcludeSection(const TriStateBool& value);
  // XA / ZA: exclude account rows; parent, upper level, defaults.
  TriStateBool GetExcludeAccounts() const;
  void SetExcludeAccounts(const TriStateBool& value);
  // XL / ZL: exclude this row; parent only.
  TriStateBool GetExcludeRow() const;
  void SetExcludeRow(const TriStateBool& value);
  // XC / ZC, and GA: hide the members of a group; parent, defaults.
  TriStateBool GetHideGroupMembers() const;
  void SetHideGroupMembers(const TriStateBool& value);
  // XG / ZG: exclude group rows; parent, upper level, defaults.
  TriStateBool GetExcludeGroups() const;
  void SetExcludeGroups(const TriStateBool& value);
  // XG / ZG with a level ("XG=2", "XG2"): group rows deeper than the level
  // are hidden. Not affected by NOXL.
  TriStateBool GetExcludeGroupsFromLevel(int& level) const;
  void SetExcludeGroupsFromLevel(const TriStateBool& value, int level);
  // PB / PN and PA / PN.
  void SetPageBreakBefore(const TriStateBool& value);
  void SetPageBreakAfter(const TriStateBool& value);
  // GA: show a group row as an account; parent only.
  TriStateBool GetGroupAsAccount() const;
  void SetGroupAsAccount(const TriStateBool& value);

  // --- Values ---
  // DES: the description replacing the Description column.
  TriStateCString GetDescription() const;
  void SetDescription(const TriStateCString& value);
  // %: the group whose amounts are 100 %.
  TriStateCString GetPercentBase() const;
  void SetPercentBase(const TriStateCString& value);
  // G followed by a number: the group level of the row.
  TriStateInt GetGroupLevel() const;
  void SetGroupLevel(const TriStateInt& value);
  // XFORMAT: formatting is off when this level, its parent or its defaults
  // say so.
  bool GetFormatting() const;
  void SetFormatting(bool on);
  // NOXL anywhere on the links: XA, XL, XC and XG read as a defined no.
  bool GetNoExclusions() const;
  void SetNoExclusions(bool on);

  // Headings "*", "**", "***" rank 1, 2, 3; every other level the largest.
  int GetLevelRank() const;

  // The column name of an index 1..14; empty for another index.
  static CStringW GetColumnName(int index);

 protected:
  // Takes ownership; the previous defaults are deleted.
  void SetDefaultsObject(ParametriReport* defaults);

  // Own flags, and a bare flag of the key among them. Most rows have no
  // flags: their lookups end before a key text is made.
  bool HasFlags() const { return m_flags.GetText().HasText(); }
  bool HasFlag(const char16_t* key) const { return HasFlags() && m_flags.Has(CStringW(key)); }

  VariabileFlags m_flags;
  CStringW m_sectionMark;

 private:
  enum Link : unsigned { kParent = 1, kUpper = 2, kDefaults = 4 };
  using BoolGetter = TriStateBool (ParametriReport::*)() const;

  // Own X/Z keys, then the links in order; undefined no.
  TriStateBool ResolveYesNo(const char16_t* yesKey, const char16_t* noKey, BoolGetter getter,
                            unsigned links) const;
  TriStateBool ResolveLinks(BoolGetter getter, unsigned links) const;
  // Removes both keys, then writes the one that differs from the inherited
  // value (nothing for an undefined value).
  void SetYesNo(const char16_t* yesKey, const char16_t* noKey, BoolGetter getter,
                const TriStateBool& value);
  TriStateBool ResolveShow(const char16_t* showKey, const char16_t* hideKey,
                           BoolGetter getter) const;
  void SetShow(const char16_t* showKey, const char16_t* hideKey, BoolGetter getter,
               const TriStateBool& value);
  TriStateBool ResolveExcludeGroupsLevel(int& level) const;
  static bool InvertedBy(const ParametriReport* link, bool (ParametriReport::*getter)() const);

  ParametriReport* m_parent = nullptr;
  ParametriReport* m_upperLevel = nullptr;
  ParametriReport* m_defaults = nullptr;
};

// The section marks of the balance-sheet statements in their order: field 1
// the row class, 2 the mark ("*", "**", "1" to "4", "01" to "04", "#",
// "#X"), 3 its text.
void GetBalanceSectionMarks(ListaContCampo& list);

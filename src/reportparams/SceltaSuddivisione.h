#pragma once
// SceltaSuddivisione: the subdivision fields of a ContiPerPeriodo_Parametri
// as the subdivision page edits them (no subdivision, one column per
// sub-period, or one column per segment of a level), with the page's rules
// that need no control: which controls are enabled, the segment and level
// lists, and the reading of the typed maximum number of divisions.
//
// The page works on one of these and writes it back into the record only
// when the user leaves the page or presses OK, so Cancel keeps the record.
//
// Errors: ReadMaxPeriods answers the string id of its refusal; nothing else
// reports.

#include "foundation/CStringW.h"

class BDTabDati;
class ContiPerPeriodo_Parametri;
class ListaContCampo;

struct SceltaSuddivisione {
  // The controls of the page that a kind enables.
  struct Enabling {
    int shownKind = 0;             // the radio button checked: 0, 1 or 2
    bool periodControls = false;   // sub-period length .. only segment
    bool segmentControls = false;  // segment level and its totals column
  };

  // The fields of the record, and back.
  static SceltaSuddivisione From(const ContiPerPeriodo_Parametri& params);
  void ApplyTo(ContiPerPeriodo_Parametri& params) const;

  // By period: the period controls; by segment when the file has segment
  // levels: the segment controls; otherwise (none, or by segment in a file
  // without levels) "None" is shown and nothing is enabled.
  Enabling GetEnabling(bool hasSegmentLevels) const;

  // An empty item, then the segment codes of Accounts and then of Categories,
  // each once (codes of colons only too, described "Void"); no TAB in the
  // texts. Items {1: code, 3: text}.
  static void FillSegmentChoices(const BDTabDati* accounts, const BDTabDati* categories,
                                 ListaContCampo& list);
  // The codes of colons only of Accounts, then Categories: ":" names level 1,
  // "::" level 2 ... Items {1: code, 3: text}.
  static void FillSegmentLevelChoices(const BDTabDati* accounts, const BDTabDati* categories,
                                      ListaContCampo& list);
  // The level a key of the level list names (its colons), and the key of a
  // level.
  static int LevelOfKey(const CStringWBase& key);
  static CStringW KeyOfLevel(int level);

  // The maximum number of divisions as typed: blanks around it are dropped,
  // an empty text is 0, otherwise only digits count. False, value untouched
  // and the id of the message in errorId, for a text that is not a whole
  // number (3026 "Must be a numeric value") or is negative (3023 "Lower
  // value has reached minimum allowed").
  static bool ReadMaxPeriods(const CStringWBase& text, int& value, unsigned& errorId);
  // A subdivision by period needs at least one division (with none the
  // statement would have no figure); false and 3023 otherwise. The maximum
  // of the other kinds is not used.
  bool CheckMaxPeriods(unsigned& errorId) const;

  int kind = 0;  // ContiPerPeriodo_Parametri::kNoSubdivision, kByPeriod, kBySegment
  int frequency = 3;
  bool wholeYear = true;
  bool periodTotals = true;
  int maxPeriods = 36;
  CStringW segment;
  int segmentLevel = 1;
  bool segmentTotals = true;
};

#pragma once
// The grid's search and replace settings, kept program-wide between searches.
//
// A match needs a non-empty needle found in a non-empty text. With match case
// off the needle is upper-cased once (PrepareSearchText) and the searched text
// is upper-cased by the search; with whole word a match must not touch a
// letter or digit on either side, and an occurrence that does is passed over
// for a later one.

#include <cstdint>

#include "foundation/CStringW.h"
#include "foundation/ListaCStringW.h"
#include "foundation/Posizione.h"

class DatiRicerca {
 public:
  DatiRicerca() = default;
  // A new record for a table; replace mode also turns match case on.
  DatiRicerca(int tableId, bool replaceMode);

  // The needle becomes the search text, upper-cased when match case is off.
  void PrepareSearchText();
  // Records the text as the last examined and answers whether the needle is
  // in it; in replace mode a match also computes the replaced text.
  bool MatchText(const CStringW& text);
  bool Matches(const CStringW& text) { return MatchText(text); }
  // Whether the prepared needle occurs in the text under the options.
  bool ContainsNeedle(const CStringW& text) const;

  CStringW searchNeedle;     // the prepared search text
  CStringW foundText;        // the text last examined
  Posizione areaStart;
  Posizione areaEnd;
  Posizione currentPosition;
  Posizione foundPosition;
  CStringW searchText;
  CStringW replaceText;
  CStringW extraText1;
  CStringW extraText2;
  CStringW newText;          // the examined text after replacement
  ListaCStringW searchHistory;   // newest last
  ListaCStringW replaceHistory;  // newest last
  bool wholeWord = false;
  bool matchCase = false;
  bool selectedAreaOnly = false;
  bool replaceMode = false;
  int tableId = 0;
  int textForm = 0;  // 0 stored value, 1 formatted for editing, 2 formatted for display
};

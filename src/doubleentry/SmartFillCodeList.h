#pragma once
// SmartFillCodeList: the completion list offered while a code is typed into
// a cell. Walks the rows (forwards, or backwards) and offers, once each, the
// codes of the key column that begin with the typed text (prefix matches);
// rows whose searched columns contain the typed text are gathered apart
// (text matches) until the first prefix match is found. Codes may carry a
// level marked by repeated leading characters (only one level is offered)
// and may be split at ":" into segments (one segment is matched).
//
// Each item: field 7 the value put into the cell (value prefix, code without
// its level characters, first segment only), field 5 the code shown with a
// TAB and the description, field 8 the same again when asked.
//
// Made on the stack for one request: set the members, Build once, take
// prefixMatches when not empty and textMatches otherwise. Nothing throws.

#include <set>
#include <string>
#include <vector>

#include "foundation/CStringW.h"
#include "foundation/ListaContCampo.h"

class RigaList;

class SmartFillCodeList {
 public:
  static constexpr int kItemShown = 5;
  static constexpr int kItemValue = 7;
  static constexpr int kItemShownAgain = 8;

  SmartFillCodeList(const RigaList* rows, const CStringWBase& typed, int keyColumn,
                    int descriptionColumn);

  // Fills the two result lists; nothing without rows.
  void Build();

  std::vector<int> searchColumns;  // the description column first
  const RigaList* rows;
  CStringW typed;  // upper-cased by Build
  int keyColumn;
  int descriptionColumn;
  int maxItems = -1;  // -1: no limit, else the largest size of each list
  bool fillField8 = true;
  int segment = -1;  // -1: the whole key; n: segment n of the key split at ":"
  bool backwards = false;
  CStringW excludedFirstChars;
  CStringW levelChars;
  int level = 1;
  CStringW valuePrefix;
  std::set<std::u16string> offered;
  ListaContCampo prefixMatches;
  ListaContCampo textMatches;
};

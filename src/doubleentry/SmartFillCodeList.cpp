/*
 * Gathers the completion offers in one walk over the rows. A row's code passes the segment,
 * exclusion and level filters, then is compared with the typed text as a prefix; if that fails,
 * the searched columns may still make it a text match. Build adds to the lists and to offered
 * without clearing them.
 */
#include "doubleentry/SmartFillCodeList.h"

#include "foundation/ContCampo.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"

namespace {

// Segment n of a key split at ":"; the whole key for a negative n.
CStringW Segment(const CStringW& key, int n) {
  if (key.IsEmpty() || n < 0) return key;
  CStringW part;
  key.GetField(n, u':', part);
  return part;
}

bool StartsWithOneOf(const CStringW& text, const CStringW& characters) {
  return text.HasText() && characters.ContainsChar(text.GetAt(0));
}

}  // namespace

SmartFillCodeList::SmartFillCodeList(const RigaList* rows, const CStringWBase& typed,
                                     int keyColumn, int descriptionColumn)
    : searchColumns{descriptionColumn},
      rows(rows),
      typed(typed),
      keyColumn(keyColumn),
      descriptionColumn(descriptionColumn) {}

void SmartFillCodeList::Build() {
  if (rows == nullptr) return;
  typed.MakeUpper();
  CStringW clean = typed;
  if (StartsWithOneOf(clean, levelChars)) clean.DeleteFirst();
  clean.TrimCharBoth(u' ');

  ContCampo item;
  const int32_t count = rows->GetCount();
  for (int32_t n = 0; n < count; ++n) {
    const Riga& row = *rows->GetAt(backwards ? count - 1 - n : n);
    const CStringW key = row.GetField(keyColumn);
    CStringW code = Segment(key, segment);
    int depth = 0;
    if (levelChars.HasText() && code.HasText()) {
      const char16_t mark = levelChars.GetAt(0);
      while (depth < static_cast<int>(code.GetLength()) && code.GetAt(depth) == mark) ++depth;
    }
    if (code.IsEmpty() || StartsWithOneOf(code, excludedFirstChars)) continue;
    // With "." as the mark and level 1, ".100" passes, while "100", "..100" and a lone "." are
    // skipped.
    if (levelChars.HasText() &&
        (depth != level || depth >= static_cast<int>(code.GetLength()))) {
      continue;
    }
    code.DeleteLeft(depth);
    code.MakeUpper();

    const bool prefix = typed.IsEmpty() || code.StartsWith(typed);
    if (!prefix) {
      // Text matches matter only while there is no prefix match, so the column search stops after
      // the first one.
      if (searchColumns.empty() || prefixMatches.GetCount() > 0) continue;
      bool found = false;
      for (int column : searchColumns) {
        CStringW text = row.GetField(column);
        text.MakeUpper();
        if (clean.HasText() && text.HasText() && text.Contains(clean)) {
          found = true;
          break;
        }
      }
      if (!found) continue;
    }

    const CStringW shownCode = Segment(key, segment);
    // The segment matched need not be the one inserted: for key "A1:B2" and segment 1, B2 is
    // matched and shown but A1 goes into the cell.
    CStringW value = segment >= 0 ? Segment(key, 0) : key;
    if (StartsWithOneOf(shownCode, levelChars)) value.DeleteLeft(depth);
    if (valuePrefix.HasText() && value.HasText()) value = valuePrefix + value;
    item.SetField(kItemValue, value);
    if (!offered.insert(std::u16string(value.View())).second) continue;
    CStringW shown = shownCode;
    if (descriptionColumn != keyColumn) {
      shown.AppendChar(u'\t');
      shown.Append(row.GetField(descriptionColumn));
    }
    item.SetField(kItemShown, shown);
    if (fillField8) item.SetField(kItemShownAgain, shown);

    ListaContCampo& list = prefix ? prefixMatches : textMatches;
    if (maxItems == -1 || list.GetCount() < maxItems) {
      list.Append(item);
    } else if (prefix) {
      // A full prefix list ends the walk. A full text list does not, since a later row may still
      // be a prefix match.
      break;
    }
  }
}

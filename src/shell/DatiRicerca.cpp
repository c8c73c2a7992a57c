#include "shell/DatiRicerca.h"

DatiRicerca::DatiRicerca(int tableId_, bool replaceMode_)
    : matchCase(replaceMode_), replaceMode(replaceMode_), tableId(tableId_) {}

void DatiRicerca::PrepareSearchText() {
  searchNeedle = searchText;
  if (!matchCase) searchNeedle.MakeUpper();
}

// With whole words an occurrence that touches a letter or digit does not
// count, and the search goes on after it ("art" is in "party art").
bool DatiRicerca::ContainsNeedle(const CStringW& text) const {
  const uint32_t length = text.GetLength();
  const uint32_t needle = searchNeedle.GetLength();
  for (uint32_t position = 0; position < length && text.Find(searchNeedle, position, matchCase, false); ++position) {
    if (!wholeWord) return true;
    const bool freeBefore = position == 0 || !IsAlnumW(text.GetAt(position - 1));
    const bool freeAfter = position + needle >= length || !IsAlnumW(text.GetAt(position + needle));
    if (freeBefore && freeAfter) return true;
  }
  return false;
}

bool DatiRicerca::MatchText(const CStringW& text) {
  foundText = text;
  if (searchNeedle.IsEmpty() || text.IsEmpty()) return false;
  if (!ContainsNeedle(text)) return false;
  if (replaceMode) {
    newText = text;
    newText.ReplaceAll(searchNeedle, replaceText, matchCase, wholeWord);
  }
  return true;
}

#include "shell/DatiRicerca.h"

DatiRicerca::DatiRicerca(int tableId_, bool replaceMode_)
    : matchCase(replaceMode_), replaceMode(replaceMode_), tableId(tableId_) {}

void DatiRicerca::PrepareSearchText() {
  searchNeedle = searchText;
  if (!matchCase) searchNeedle.MakeUpper();
}

bool DatiRicerca::MatchText(const CStringW& text) {
  foundText = text;
  if (searchNeedle.IsEmpty() || text.IsEmpty()) return false;
  uint32_t position = 0;
  if (!text.Find(searchNeedle, position, matchCase, wholeWord)) return false;
  if (replaceMode) {
    newText = text;
    newText.ReplaceAll(searchNeedle, replaceText, matchCase, wholeWord);
  }
  return true;
}

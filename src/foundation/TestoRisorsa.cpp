/*
 * Splits a string-table entry at ";" into its parts, falling back to the English entry.
 */
#include "foundation/TestoRisorsa.h"

TestoRisorsa::TestoRisorsa(unsigned id, unsigned language) {
  CStringW entry = GetResStringLang(id, language);
  // Read even when the requested entry exists, because englishIdentifierName is taken from it.
  const CStringW english = GetResStringLang(id, kEnglish);
  if (entry.IsEmpty()) entry = english;

  CStringW part;
  entry.GetField(0, u';', part);
  identifierName = part.ToIdentifier(false);
  CStringW name(part);
  entry.GetField(1, u';', text);
  if (text.IsEmpty()) text = name;
  entry.GetField(2, u';', extra);

  english.GetField(0, u';', part);
  englishIdentifierName = part.ToIdentifier(false);
}

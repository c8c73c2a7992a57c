/*
 * Holds the text conversion of kind triples and the catalogue of known kinds. ToString and Parse
 * use the same dotted layout, so a triple written by one is read back by the other. The named
 * setters all pass through SetCatalogued, which overwrites the whole triple and supplies the
 * shared version.
 */
#include "document/TipoCartella.h"

void TipoCartella::Set(int newGroup, int newKind, int newVersion) {
  group = newGroup;
  kind = newKind;
  version = newVersion;
}

CStringW TipoCartella::ToString() const {
  CStringW text;
  CStringW part;
  for (int i = 0; i < 3; ++i) {
    // The separators are written even around empty parts, which keeps each number in its position:
    // {0, 110, 100} becomes ".110.100" and an empty triple "..".
    if (i > 0) {
      text.AppendChar(u'.');
    }
    part.SetInt(i == 0 ? group : (i == 1 ? kind : version));  // 0 gives the empty text
    text.Append(part);
  }
  return text;
}

void TipoCartella::Parse(const CStringWBase& text) {
  // Parts that GetField does not find keep this 0, so "100.110" gives {100, 110, 0}. Fields after
  // the third are not read.
  int parts[3] = {0, 0, 0};
  CStringW part;
  for (int i = 0; i < 3; ++i) {
    if (text.GetField(i, u'.', part)) {
      parts[i] = part.ToInt();
    }
  }
  // Replaces all three members, so nothing of the earlier value survives a shorter text.
  Set(parts[0], parts[1], parts[2]);
}

TipoCartella TipoCartella::FromString(const CStringWBase& text) {
  TipoCartella type;
  type.Parse(text);
  return type;
}

// Returns the object itself, so a setter can be used inside an expression. With the fixed version,
// the result also equals under == what TestataFile::GetKind answers for the same group and kind.
TipoCartella& TipoCartella::SetCatalogued(int newGroup, int newKind) {
  Set(newGroup, newKind, kCatalogueVersion);
  return *this;
}

// The kind number is unique only within its group: 110 occurs in groups 100, 110, 130, 400 and
// 410, so comparisons need both numbers.
TipoCartella& TipoCartella::SetFileTypeDoubleEntry() { return SetCatalogued(100, 100); }
TipoCartella& TipoCartella::SetFileTypeDoubleEntryVat() { return SetCatalogued(100, 110); }
TipoCartella& TipoCartella::SetFileTypeDoubleEntryMultiCurrency() { return SetCatalogued(100, 120); }
TipoCartella& TipoCartella::SetFileTypeDoubleEntryMultiCurrencyVat() { return SetCatalogued(100, 130); }
TipoCartella& TipoCartella::SetFileTypeDoubleEntry140() { return SetCatalogued(100, 140); }
TipoCartella& TipoCartella::SetFileTypeDoubleEntry150() { return SetCatalogued(100, 150); }
TipoCartella& TipoCartella::SetFileTypeExchangeRateHistory() { return SetCatalogued(100, 200); }
TipoCartella& TipoCartella::SetFileTypeAccountingReport() { return SetCatalogued(100, 500); }
TipoCartella& TipoCartella::SetFileTypeIncomeExpense() { return SetCatalogued(110, 100); }
TipoCartella& TipoCartella::SetFileTypeIncomeExpenseVat() { return SetCatalogued(110, 110); }
TipoCartella& TipoCartella::SetFileTypeIncomeExpenseCurrency2() { return SetCatalogued(110, 140); }
TipoCartella& TipoCartella::SetFileTypeIncomeExpenseVatCurrency2() { return SetCatalogued(110, 150); }
TipoCartella& TipoCartella::SetFileTypeCashBook() { return SetCatalogued(130, 100); }
TipoCartella& TipoCartella::SetFileTypeCashBookVat() { return SetCatalogued(130, 110); }
TipoCartella& TipoCartella::SetFileTypeCashBookCurrency2() { return SetCatalogued(130, 140); }
TipoCartella& TipoCartella::SetFileTypeCashBookVatCurrency2() { return SetCatalogued(130, 150); }
TipoCartella& TipoCartella::SetFileTypeVatReport() { return SetCatalogued(135, 100); }
TipoCartella& TipoCartella::SetFileTypeLabelsToCompose() { return SetCatalogued(400, 100); }
TipoCartella& TipoCartella::SetFileTypeLabelsProgressive() { return SetCatalogued(400, 110); }
TipoCartella& TipoCartella::SetFileTypeAddressLabels() { return SetCatalogued(400, 120); }
TipoCartella& TipoCartella::SetFileTypeMultiLanguageDoc() { return SetCatalogued(410, 100); }
TipoCartella& TipoCartella::SetFileTypeRcText() { return SetCatalogued(410, 110); }
TipoCartella& TipoCartella::SetFileTypeWebLog() { return SetCatalogued(410, 120); }

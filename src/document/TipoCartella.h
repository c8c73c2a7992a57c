#pragma once
// TipoCartella: the kind of a document file, the triple {group, kind,
// version} stored in the file's header.
//
// Two triples are of the same kind when group and kind are equal; the version
// is ignored. The text form joins the three numbers with "."; a part equal to
// 0 is written as the empty text ({100, 110, 0} is "100.110."). Reading a text
// splits it at "." and converts each part as an integer (an empty or missing
// part is 0). Every catalogued kind has version 100.
//
// A plain value. Nothing throws.

#include "foundation/CStringW.h"

class TipoCartella {
 public:
  static constexpr int kCatalogueVersion = 100;

  TipoCartella() = default;
  TipoCartella(int group, int kind, int version) : group(group), kind(kind), version(version) {}

  void Set(int newGroup, int newKind, int newVersion);
  void Clear() { Set(0, 0, 0); }
  bool IsEmpty() const { return group == 0 && kind == 0 && version == 0; }
  // Same group and kind; the version is not compared.
  bool SameKind(const TipoCartella& other) const {
    return group == other.group && kind == other.kind;
  }
  bool SameKind(int otherGroup, int otherKind) const {
    return group == otherGroup && kind == otherKind;
  }
  // Every member equal.
  bool operator==(const TipoCartella& other) const = default;

  CStringW ToString() const;
  void Parse(const CStringWBase& text);
  static TipoCartella FromString(const CStringWBase& text);

  // --- The catalogued kinds, version 100; each answers this triple ---
  TipoCartella& SetFileTypeDoubleEntry();                   // 100.100
  TipoCartella& SetFileTypeDoubleEntryVat();                // 100.110
  TipoCartella& SetFileTypeDoubleEntryMultiCurrency();      // 100.120
  TipoCartella& SetFileTypeDoubleEntryMultiCurrencyVat();   // 100.130
  TipoCartella& SetFileTypeDoubleEntry140();                // 100.140
  TipoCartella& SetFileTypeDoubleEntry150();                // 100.150
  TipoCartella& SetFileTypeExchangeRateHistory();           // 100.200
  TipoCartella& SetFileTypeAccountingReport();              // 100.500
  TipoCartella& SetFileTypeIncomeExpense();                 // 110.100
  TipoCartella& SetFileTypeIncomeExpenseVat();              // 110.110
  TipoCartella& SetFileTypeIncomeExpenseCurrency2();        // 110.140
  TipoCartella& SetFileTypeIncomeExpenseVatCurrency2();     // 110.150
  TipoCartella& SetFileTypeCashBook();                      // 130.100
  TipoCartella& SetFileTypeCashBookVat();                   // 130.110
  TipoCartella& SetFileTypeCashBookCurrency2();             // 130.140
  TipoCartella& SetFileTypeCashBookVatCurrency2();          // 130.150
  TipoCartella& SetFileTypeVatReport();                     // 135.100
  TipoCartella& SetFileTypeLabelsToCompose();               // 400.100
  TipoCartella& SetFileTypeLabelsProgressive();             // 400.110
  TipoCartella& SetFileTypeAddressLabels();                 // 400.120
  TipoCartella& SetFileTypeMultiLanguageDoc();              // 410.100
  TipoCartella& SetFileTypeRcText();                        // 410.110
  TipoCartella& SetFileTypeWebLog();                        // 410.120

  int group = 0;
  int kind = 0;
  int version = 0;

 private:
  TipoCartella& SetCatalogued(int newGroup, int newKind);
};

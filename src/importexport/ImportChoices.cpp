/*
 * Fills a list with the built-in source entries an import target offers, and turns an entry back
 * into its numeric code and into the key of its remembered values. BuildImportChoices picks the
 * builder by target; the other builders either share one two-entry layout or, for transactions,
 * assemble the list from the kind of the open file. Each entry goes through one helper that writes
 * its fields as text. No state is kept between calls: everything lives in the caller's list.
 */
#include "importexport/ImportChoices.h"

#include <string>
#include <utility>

#include "accounting/ContBase.h"
#include "foundation/ContCampo.h"
#include "foundation/ListaContCampo.h"
#include "shell/StringIds.h"

namespace {

// Field 10 left out for the entries that read another accounting file.
constexpr int kImportNoClipboardBox = -1;

CStringW ImportChoiceText(unsigned stringId) {
  CStringW text = GetResString(stringId);
  text.ReplaceAll(CStringW(u"@1"), GetResString(StringIds::kDocumentExtension));
  return text;
}

// The clipboardBox argument has three states: -1 leaves field 10 absent, 0 writes "0" and any
// other value writes "1". Field 8 is "1" for each entry built here, even those that also offer the
// clipboard.
void AppendImportChoice(ListaContCampo& choices, ImportSourceCode code, unsigned textId, int order,
                        unsigned filterId, bool utf8Box, int clipboardBox) {
  ContCampo entry;
  entry.SetFieldInt(ImportChoice::kCode, static_cast<int>(code));
  entry.SetField(ImportChoice::kText, ImportChoiceText(textId));
  entry.SetFieldInt(ImportChoice::kOrder, order);
  entry.SetField(ImportChoice::kFileFilter, GetResString(filterId));
  entry.SetField(ImportChoice::kNeedsFile, u"1");
  entry.SetField(ImportChoice::kShowUtf8, utf8Box ? u"1" : u"0");
  if (clipboardBox != kImportNoClipboardBox) {
    entry.SetField(ImportChoice::kShowClipboard, clipboardBox != 0 ? u"1" : u"0");
  }
  choices.Append(std::move(entry));
}

// Another accounting file of the given code first, the text with headers
// second.
void BuildFileAndTextChoices(ListaContCampo& choices, ImportSourceCode fileCode, unsigned fileTextId) {
  choices.Clear();
  AppendImportChoice(choices, fileCode, fileTextId, 1, StringIds::kDocumentFilter, false,
                     kImportNoClipboardBox);
  AppendImportChoice(choices, ImportSourceCode::kTextWithHeaders,
                     StringIds::kImportChoiceTextWithHeaders, 2, StringIds::kTextFileFilter, true, 1);
}

}  // namespace

void BuildAccountChoices(ListaContCampo& choices) {
  BuildFileAndTextChoices(choices, ImportSourceCode::kAccountsFile,
                          StringIds::kImportChoiceAccountingFile);
}

void BuildCategoryChoices(ListaContCampo& choices) { BuildAccountChoices(choices); }

void BuildRateChoices(ListaContCampo& choices) {
  BuildFileAndTextChoices(choices, ImportSourceCode::kRatesFile, StringIds::kImportChoiceRateFile);
}

void BuildVatCodeChoices(ListaContCampo& choices) {
  BuildFileAndTextChoices(choices, ImportSourceCode::kVatCodesFile,
                          StringIds::kImportChoiceAccountingFile);
}

// The order numbers depend on the kind. A double-entry file gets cash book 1, income/expense 2,
// double entry 3, MT940 4, receipt/payment 5 and text 6. An income/expense file skips the double
// entry, so MT940 is 3 and text 5. For another kind 2 stays unused and MT940 is still 3.
void BuildTransactionChoices(const ContBase& kind, ListaContCampo& choices) {
  choices.Clear();
  int order = 1;
  AppendImportChoice(choices, ImportSourceCode::kCashBook, StringIds::kImportChoiceCashBook, order,
                     StringIds::kDocumentFilter, false, kImportNoClipboardBox);
  order = 2;
  if (kind.IsDoubleEntry() || kind.IsIncomeExpense()) {
    AppendImportChoice(choices, ImportSourceCode::kIncomeExpenseFile,
                       StringIds::kImportChoiceIncomeExpense, order, StringIds::kDocumentFilter,
                       false, kImportNoClipboardBox);
  }
  if (kind.IsDoubleEntry()) {
    ++order;
    AppendImportChoice(choices, ImportSourceCode::kDoubleEntryFile,
                       StringIds::kImportChoiceDoubleEntry, order, StringIds::kDocumentFilter, false,
                       kImportNoClipboardBox);
  }
  ++order;
  AppendImportChoice(choices, ImportSourceCode::kMt940, StringIds::kImportChoiceMt940, order,
                     StringIds::kAllFilesFilter, false, kImportNoClipboardBox);
  ++order;
  AppendImportChoice(choices, ImportSourceCode::kReceiptPayment,
                     StringIds::kImportChoiceReceiptPayment, order, StringIds::kTextFileFilter, true,
                     1);
  ++order;
  AppendImportChoice(choices, ImportSourceCode::kTextWithHeaders,
                     StringIds::kImportChoiceTextWithHeaders, order, StringIds::kTextFileFilter, true,
                     1);
  choices.SortByField(true);
}

void BuildImportChoices(ImportTarget target, const ContBase& kind, ListaContCampo& choices) {
  switch (target) {
    case ImportTarget::kAccounts:
      BuildAccountChoices(choices);
      return;
    case ImportTarget::kTransactions:
      BuildTransactionChoices(kind, choices);
      return;
    case ImportTarget::kExchangeRates:
      BuildRateChoices(choices);
      return;
    case ImportTarget::kCategories:
      BuildCategoryChoices(choices);
      return;
    case ImportTarget::kVatCodes:
      BuildVatCodeChoices(choices);
      return;
  }
  // Reached only by a value outside the enumerators, such as 4; without this the entries of a
  // previously built target would stay in the list.
  choices.Clear();
}

// Reads digits up to the first ";", so "51;tools/bank.ini" gives 51. A sign, space or letter
// before it makes the whole result 0, as does an empty field.
int GetImportChoiceCode(const ContCampo& choice) {
  const CStringW text = choice.GetField(ImportChoice::kCode);
  int value = 0;
  for (uint32_t i = 0; i < text.GetLength(); ++i) {
    const char16_t unit = text.GetAt(i);
    if (unit == u';') break;
    if (unit < u'0' || unit > u'9') return 0;
    value = value * 10 + (unit - u'0');
    // Tested after each digit, so the next multiplication starts from at most 1000000 and cannot
    // overflow an int.
    if (value > 1000000) return 0;
  }
  return value;
}

// The factor 100000 keeps targets apart as long as source codes stay below it: target 2 with
// source 50 gives 200050. Definition files of the same name in different folders share one key.
CStringW GetImportEntryKey(ImportTarget target, int sourceCode, const CStringW& definitionPath) {
  CStringW key(u"TIPOSEL");
  key.Append(CStringW::FromAscii(std::to_string(static_cast<int>(target) * 100000 + sourceCode).c_str()));
  uint32_t start = 0;
  for (uint32_t i = 0; i < definitionPath.GetLength(); ++i) {
    const char16_t unit = definitionPath.GetAt(i);
    // Both separators count, and the last one found wins: in "tools/bank.ini" the slash at index 5
    // sets start to 6. Without a separator start stays 0 and the whole path is the name.
    if (unit == u'/' || unit == u'\\') start = i + 1;
  }
  key.Append(definitionPath.Tail(start));
  return key;
}

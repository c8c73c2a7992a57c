// ContBase: the completion lists of accounting tables. Each table and column
// gets its list: groups, VAT codes, accounts and cost centres, descriptions
// and other values of earlier transactions (also of the previous year's
// file when the base data ask for it), document numbers and memorized
// documents, document types, currencies and dates.

#include <cstdint>
#include <string>

#include "accounting/AccountingIds.h"
#include "accounting/ContBase.h"
#include "accounting/ListaCodiciSmartFill.h"
#include "document/BDTabDati.h"
#include "document/Colonna.h"
#include "document/ColonnaList.h"
#include "document/QulCartella.h"
#include "document/TipoDato.h"
#include "document/TipoVisteList.h"
#include "foundation/ContCampo.h"
#include "foundation/ListaContCampo.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "reportparams/ParametriReport.h"
#include "shell/ImpostazioniProgramma.h"
#include "shell/StringIds.h"

namespace {

// Searched by FillAccountSmartList in files with VAT, so that an account can also be found by this
// number.
constexpr int kFileVatNumber = 1040;
constexpr int kHelpMemorizedTexts = 2280;

// The builder with the program's limit of items.
ListaCodiciSmartFill MakeBuilder(const CStringWBase& typed, int key, int description) {
  ListaCodiciSmartFill builder(typed, key, description);
  builder.SetMaxItems(GetProgramSettings()->LimitSmartFill);
  return builder;
}

// A missing table leaves the list as it is. Otherwise the matches are added to what the list
// already holds, which FillGroupsOtherThanRows relies on.
void FillFrom(const BDTabDati* table, const CStringWBase& typed, int key, int description,
              ListaContCampo& list) {
  if (table == nullptr) return;
  ListaCodiciSmartFill builder = MakeBuilder(typed, key, description);
  builder.Fill(table->GetRows());
  builder.CopyTo(list);
}

// The groups a row's Gr may name: every group but the row's own, which a
// group cannot total into (completing the Gr "1" of group row "10" to "10"
// would make the row its own total).
void FillGroupsOtherThanRows(const BDTabDati* table, int32_t row, const CStringWBase& typed, int key,
                             int description, ListaContCampo& list) {
  if (table == nullptr) return;
  // Remembers where the new items begin, so that items from before are never removed. If the list
  // held 3 items and 5 are added, only positions 3 to 7 are examined.
  const int32_t first = list.GetCount();
  FillFrom(table, typed, key, description, list);
  const Riga* own = row >= 0 ? table->GetRows().GetAt(row) : nullptr;
  if (own == nullptr) return;
  const std::u16string_view group = own->GetFieldView(key);
  if (group.empty()) return;
  // Runs from the end because Delete moves the later items down; counting upwards would skip the
  // item after each deleted one.
  for (int32_t i = list.GetCount() - 1; i >= first; --i) {
    if (list.GetAt(i)->GetFieldView(ListaCodiciSmartFill::kItemInserted) == group) list.Delete(i);
  }
}

// Decides whether a document number may be converted with std::stoll. An empty text would make
// that call throw, and 18 digits fit into 64 bits, whose greatest value has 19. Signs, blanks and
// decimal points also give false.
bool IsAllDigits(const CStringWBase& text) {
  if (text.IsEmpty() || text.GetLength() > 18) return false;
  for (uint32_t i = 0; i < text.GetLength(); ++i) {
    if (text.GetAt(i) < u'0' || text.GetAt(i) > u'9') return false;
  }
  return true;
}

}  // namespace

// Field 2 of a mark is what gets inserted, and field 3 follows it after a tab in the shown text.
// The comparison uses the typed text as it is, without the upper-casing that FillDocumentSmartList
// does.
void ContBase::FillReportNameSmartList(const CStringW& typed, ListaContCampo& list) {
  ListaContCampo marks;
  ParametriReport().GetSectionMarkChoices(marks);
  for (int32_t i = 0; i < marks.GetCount(); ++i) {
    const ContCampo& mark = *marks.GetAt(i);
    const CStringW name = mark.GetField(2);
    if (!name.StartsWith(typed)) continue;
    ContCampo item;
    item.SetField(kItemInserted, name);
    item.SetField(kItemShown, name + CStringW(u"\t") + mark.GetField(3));
    list.Append(item);
  }
}

// Copies the column out, since the view is local and a pointer into it would not outlive the call.
// When the column is not found, output is left untouched.
bool ContBase::GetCurrentViewColumn(const BDTabDati& table, int column, Colonna& output) {
  ColonnaList view;
  table.GetViews().GetView(0, view);
  const Colonna* found = view.FindColumn(column);
  if (found == nullptr) return false;
  output = *found;
  return true;
}

void ContBase::FillSmartList(int tableId, int row, int column, const CStringW& typed, int caret,
                             bool filter, ListaContCampo& list) {
  FillColumnSmartList(tableId, row, column, typed, caret, filter, list);
}

// Decides from the general to the particular: the section column of any table, then Accounts, then
// memorized documents, then the other tables, and last the columns of Transactions and Budget.
// Each branch returns, so a new case must be placed before the return that would catch its table.
void ContBase::FillColumnSmartList(int tableId, int row, int column, const CStringW& typed,
                                   int /*caret*/, bool filter, ListaContCampo& list) {
  QulCartella* file = GetFile();
  if (file == nullptr) return;
  // Without the filter the typed text is ignored and the full list is offered, up to the limit of
  // items.
  const CStringW text = filter ? typed : CStringW();
  if (column == acc::syscol::kSection) {
    FillReportNameSmartList(text, list);
    return;
  }
  BDTabDati* vatCodes = GetVatCodes();
  if (tableId == acc::table::kAccounts) {
    if (column == acc::account::kGr) {
      FillGroupsOtherThanRows(GetAccounts(), row, text, acc::account::kGroup, acc::account::kDescription, list);
    } else if (column == acc::account::kVatCode) {
      FillFrom(vatCodes, text, acc::vatcode::kVatCode, acc::vatcode::kDescription, list);
    }
    return;
  }
  const BDTabDati* memorized = file->GetTable(acc::table::kMemorizedTexts);
  // Memorized texts taken from Transactions have its columns and are completed like it. Those with
  // another source get no list beyond the section column.
  const bool memorizedOfTransactions =
      tableId == acc::table::kMemorizedTexts && memorized != nullptr &&
      memorized->GetMemorizedSourceId() == acc::table::kTransactions;
  BDTabDati* transactions = GetTransactions();
  // A memorized document needs the codes already used among the memorized ones, not the next free
  // number that the switch below would offer.
  if (memorizedOfTransactions && column == acc::trans::kDoc) {
    if (transactions != nullptr) {
      FillColumnValueSmartList(transactions->GetMemorizedTexts(), column, text, list, true);
    }
    return;
  }
  if (tableId != acc::table::kTransactions && tableId != acc::table::kBudget &&
      !memorizedOfTransactions) {
    if (tableId == acc::table::kVatCodes && column == acc::vatcode::kVatAccount) {
      // The 0 asks for ordinary accounts, so cost centres are left out of the list.
      FillAccountSmartList(text, 0, true, true, list);
    } else if (tableId == acc::table::kVatCodes && column == acc::vatcode::kGr) {
      FillGroupsOtherThanRows(vatCodes, row, text, acc::vatcode::kGroup, acc::vatcode::kDescription, list);
    } else if (tableId == acc::table::kExchangeRates && column == acc::rate::kDate) {
      FillDateSmartList(GetExchangeRates(), GetBaseData(), row, column, text, list);
    }
    return;
  }
  switch (column) {
    case acc::trans::kDate:
    case acc::trans::kDateDocument:
    case acc::trans::kDateExpiration:
    case acc::trans::kDatePayment:
    case acc::trans::kDateValue:
      FillDateSmartList(file->GetTable(tableId), GetBaseData(), row, column, text, list);
      return;
    case acc::trans::kDoc:
      FillDocumentSmartList(text, list);
      return;
    case acc::trans::kDescription:
      FillDescriptionSmartList(text, list);
      return;
    // The leading character tells the three kinds of cost centre apart: "." for Cc1, "," for Cc2
    // and ";" for Cc3.
    case acc::trans::kCc1:
      FillAccountSmartList(text, u'.', true, true, list);
      return;
    case acc::trans::kCc2:
      FillAccountSmartList(text, u',', true, true, list);
      return;
    case acc::trans::kCc3:
      FillAccountSmartList(text, u';', true, true, list);
      return;
    case acc::trans::kDocType:
      FillDocTypeSmartList(text, list);
      return;
    case acc::trans::kVatExtraInfo:
      // The test for the table has to stay, because FillVatExtraInfoSmartList uses GetVatCodes()
      // without checking it.
      if (vatCodes != nullptr) FillVatExtraInfoSmartList(text, list);
      return;
    case acc::trans::kVatCode:
      if (vatCodes != nullptr) {
        CStringW search = text;
        // A leading minus is not part of any code to look up. For "-V80" the search is for "V80",
        // and the prefix puts the minus back in front of the chosen code.
        const bool reversed = search.GetAt(0) == u'-';
        if (reversed) search.DeleteFirst();
        ListaCodiciSmartFill builder =
            MakeBuilder(search, acc::vatcode::kVatCode, acc::vatcode::kDescription);
        if (reversed) builder.SetPrefix(CStringW(u"-"));
        builder.Fill(vatCodes->GetRows());
        builder.CopyTo(list);
      }
      return;
    default:
      break;
  }
  Colonna shown;
  // Other columns offer earlier values when they are text columns in the current view of
  // Transactions; numbers, amounts and check boxes get no list. The values come from Transactions
  // also when Budget is being edited.
  if (transactions != nullptr && GetCurrentViewColumn(*transactions, column, shown) &&
      shown.GetTipoDato().GetType() == TipoDato::kText) {
    FillColumnValueSmartList(transactions->GetRows(), column, text, list, true);
  }
}

void ContBase::FillVatExtraInfoSmartList(const CStringW& typed, ListaContCampo& list) {
  // The text up to the last ":" stays in front of the chosen code; a text
  // ending with a blank is kept whole and lists every code.
  CStringW prefix;
  // For "A:B:C" the loop stops at the second colon, with "A:B:" as prefix and "C" as search.
  // Without a colon the prefix is empty and the whole text is searched.
  CStringW search = typed;
  if (typed.HasText() && typed.GetAt(typed.GetLength() - 1) == u' ') {
    prefix = typed;
    search.Empty();
  } else {
    // The unsigned i stays one above the position examined, so the loop can end at 0 without
    // wrapping round.
    for (uint32_t i = typed.GetLength(); i > 0; --i) {
      if (typed.GetAt(i - 1) != u':') continue;
      prefix = typed.Mid(0, i);
      search = typed.Tail(i);
      break;
    }
  }
  ListaCodiciSmartFill builder = MakeBuilder(search, acc::vatcode::kVatCode, acc::vatcode::kDescription);
  builder.SetPrefix(prefix);
  builder.Fill(GetVatCodes()->GetRows());
  builder.CopyTo(list);
}

// Serves accounts and cost centres alike: costCentreChar is 0 for accounts, or the character that
// a cost centre begins with.
void ContBase::FillAccountSmartList(const CStringW& typed, char16_t costCentreChar,
                                    bool fromAccounts, bool fromCategories, ListaContCampo& list) {
  CStringW search = typed;
  CStringW prefix;
  // Only cost centres may be typed with a minus: "-.A" searches for ".A" and inserts the minus
  // again. For an account the minus remains part of the search.
  if (costCentreChar == u'.' || costCentreChar == u',' || costCentreChar == u';') {
    if (search.GetAt(0) == u'-') {
      search.DeleteFirst();
      prefix = CStringW(u"-");
    }
  }
  ListaCodiciSmartFill builder = MakeBuilder(search, acc::account::kAccount, acc::account::kDescription);
  builder.SetPrefix(prefix);
  // The two settings complement each other. A cost-centre column gets only entries with its own
  // character, and an account column gets none that begin with one of the four listed.
  if (costCentreChar != 0) {
    builder.SetRequiredLeadingChar(costCentreChar);
  } else {
    builder.SetExcludedLeadingChars(CStringW(u".,;:"));
  }
  const DatiBaseConta& data = GetBaseData();
  // Search columns have to be added before Fill, which does the matching. They widen where the
  // typed text is looked for; the inserted value is still the account.
  if (data.ConIva) {
    for (int column : {kFileVatNumber, acc::account::kFiscalNumber, acc::account::kVatCode}) {
      builder.AddSearchColumn(column);
    }
  }
  if (data.ConIndirizziInTabConti) {
    for (int column : {acc::account::kName, acc::account::kCompany, acc::account::kAddress1,
                       acc::account::kAddress2, acc::account::kAddress3, acc::account::kZip,
                       acc::account::kTown, acc::account::kCountry, acc::account::kWww,
                       acc::account::kEmail, acc::account::kCode, acc::account::kNotes}) {
      builder.AddSearchColumn(column);
    }
  }
  // A cash book's one account is never offered.
  if (fromAccounts && !IsCashBook() && GetAccounts() != nullptr) builder.Fill(GetAccounts()->GetRows());
  // The same builder takes both tables, so accounts and categories end up in one result.
  if (fromCategories && GetCategories() != nullptr) builder.Fill(GetCategories()->GetRows());
  builder.CopyTo(list);
}

// Both parts are needed: the option must be on and a file must be named.
bool ContBase::UsesPreviousYearTransactions() const {
  const DatiBaseConta& data = GetBaseData();
  return data.RiprendiDesMovAnnoPrec && data.NomeFileAnnoPrecedente.HasText();
}

void ContBase::FillDescriptionSmartList(const CStringW& typed, ListaContCampo& list) {
  if (GetTransactions() == nullptr) return;
  FillColumnValueSmartList(GetTransactions()->GetRows(), acc::trans::kDescription, typed, list, true);
}

// The column serves as key and as description, since an earlier value has no separate explanation.
void ContBase::FillColumnValueSmartList(const RigaList& rows, int column, const CStringW& typed,
                                        ListaContCampo& list, bool withPreviousYear) {
  ListaCodiciSmartFill builder = MakeBuilder(typed, column, column);
  builder.Fill(rows);
  // The order of the tests matters: loading is tried last, and only if the caller and the base
  // data both ask for it. If it fails, the list is made from the current rows alone.
  if (withPreviousYear && UsesPreviousYearTransactions() && LoadPreviousYearTransactions()) {
    builder.Fill(GetPreviousYearTransactions());
  }
  builder.CopyTo(list);
}

// One more than the greatest purely numeric document number. With "12", "A7" and "0030" the result
// is "31": "A7" is ignored and leading zeros are not kept. Without such a number, or without
// Transactions, it is "1".
CStringW ContBase::NextDocumentNumber() const {
  int64_t greatest = 0;
  if (const BDTabDati* transactions = GetTransactions()) {
    for (const auto& row : transactions->GetRows()) {
      const CStringW doc = row->GetField(acc::trans::kDoc);
      if (!IsAllDigits(doc)) continue;
      greatest = std::max<int64_t>(greatest, std::stoll(std::string(doc.ToStdUtf8())));
    }
  }
  return CStringW::FromAscii(std::to_string(greatest + 1).c_str());
}

// The next number always comes first, whatever has been typed; the memorized documents after it
// are filtered by the typed text.
void ContBase::FillDocumentSmartList(const CStringW& typed, ListaContCampo& list) {
  const CStringW next = NextDocumentNumber();
  ContCampo first;
  first.SetField(kItemInserted, next);
  CStringW shown = next;
  shown.AppendChar(u'\t');
  shown.Append(GetResString(StringIds::kSmartAutomaticNumber));
  first.SetField(kItemShown, shown);
  list.Append(first);
  const BDTabDati* transactions = GetTransactions();
  if (transactions == nullptr) return;
  // Both sides are upper-cased, so "re" finds "Rent"; the inserted code keeps its own spelling.
  CStringW sought = typed;
  sought.MakeUpper();
  for (const auto& row : transactions->GetMemorizedTexts()) {
    const CStringW doc = row->GetField(acc::trans::kDoc);
    CStringW upper = doc;
    upper.MakeUpper();
    if (doc.IsEmpty() || !upper.StartsWith(sought)) continue;
    ContCampo item;
    item.SetField(kItemInserted, doc);
    CStringW text = doc;
    text.AppendChar(u'\t');
    text.Append(row->GetField(acc::trans::kDescription));
    item.SetField(kItemShown, text);
    // Sets these items apart from the automatic number, which has neither this mark nor a hint or
    // help topic.
    item.SetField(kItemPastesMemorized, u"1");
    item.SetField(kItemHint, GetResString(StringIds::kSmartPasteMemorized));
    CStringW topic;
    topic.SetInt(kHelpMemorizedTexts);
    item.SetField(kItemHelpTopic, topic);
    list.Append(item);
  }
}

// Reuses the list of FillDocumentSmartList but passes on the inserted value alone, in fields 1 and
// 3. The descriptions, hints and paste marks are dropped.
void ContBase::ListDocumentProposals(const CStringW& typed, ListaContCampo& list) {
  ListaContCampo items;
  FillDocumentSmartList(typed, items);
  for (int32_t i = 0; i < items.GetCount(); ++i) {
    const CStringW value = items.GetAt(i)->GetField(kItemInserted);
    ContCampo item;
    item.SetField(1, value);
    item.SetField(3, value);
    list.Append(item);
  }
}

void ContBase::FillDocTypeSmartList(const CStringW& typed, ListaContCampo& list) {
  constexpr int kCode = 1;
  constexpr int kText = 2;
  RigaList types;
  for (unsigned id = StringIds::kDocTypeFirst; id <= StringIds::kDocTypeLast; ++id) {
    // Each entry has the form "code;text" and is read in the language of the file. Ids without a
    // text or without a code are skipped, so the range may have gaps.
    const CStringW entry = GetResStringLang(id, GetLanguage());
    CStringW code;
    CStringW text;
    if (entry.IsEmpty() || !entry.GetField(0, u';', code) || code.IsEmpty()) continue;
    entry.GetField(1, u';', text);
    Riga row;
    row.SetField(kCode, code);
    row.SetField(kText, text);
    types.AppendRow(row, false);
  }
  ListaCodiciSmartFill builder = MakeBuilder(typed, kCode, kText);
  builder.Fill(types);
  builder.CopyTo(list);
}

void ContBase::FillCurrencySmartList(const CStringW& typed, ListaContCampo& list) {
  const BDTabDati* rates = GetExchangeRates();
  if (rates == nullptr) return;
  // Works on a copy of the rows, because currencies are added below that must not appear in the
  // exchange rate table.
  RigaList currencies(rates->GetRows());
  // Looks into the growing copy, so a currency added a moment ago counts as listed and a reference
  // shared by several rows is added once.
  auto listed = [&](const CStringW& code) {
    for (const auto& row : currencies) {
      if (row->GetField(acc::rate::kCurrency) == code) return true;
    }
    return false;
  };
  const CStringW base = GetBaseData().DivisaBase;
  if (base.HasText() && !listed(base)) {
    Riga row;
    row.SetField(acc::rate::kCurrency, base);
    row.SetField(acc::rate::kDescription, GetResString(StringIds::kBasicCurrency));
    currencies.AppendRow(row, false);
  }
  // Goes through the table's rows and not the copy, since the loop appends to the copy. These
  // currencies have no description.
  for (const auto& source : rates->GetRows()) {
    const CStringW reference = source->GetField(acc::rate::kCurrencyReference);
    if (reference.IsEmpty() || listed(reference)) continue;
    Riga row;
    row.SetField(acc::rate::kCurrency, reference);
    currencies.AppendRow(row, false);
  }
  ListaCodiciSmartFill builder = MakeBuilder(typed, acc::rate::kCurrency, acc::rate::kDescription);
  builder.Fill(currencies);
  builder.CopyTo(list);
}

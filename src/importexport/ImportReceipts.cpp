#include "importexport/ImportReceipts.h"

#include <string_view>
#include <utility>
#include <vector>

#include "accounting/AccountingIds.h"
#include "accounting/ContBase.h"
#include "accounting/DatiBaseConta.h"
#include "accounting/RowLinks.h"
#include "accounting/cashbook/ContCassa.h"
#include "document/BDTabDati.h"
#include "document/Colonna.h"
#include "document/ColonnaList.h"
#include "document/TipoDato.h"
#include "doubleentry/DoubleEntryIds.h"
#include "foundation/ContCampo.h"
#include "foundation/DateUtil.h"
#include "foundation/Decimal.h"
#include "foundation/ListaContCampo.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "foundation/WrittenDate.h"
#include "importexport/ImportCommand.h"
#include "importexport/ImportText.h"
#include "importexport/ImportaBase.h"
#include "shell/MsgMgr.h"
#include "shell/StringIds.h"

namespace {

constexpr std::u16string_view kReceiptDateHeader = u"Date";
constexpr std::u16string_view kReceiptPlaceholder = u"$$$";

// The receipt headers and the work fields their texts go to.
struct ReceiptWorkColumn {
  std::u16string_view header;
  int field;
};
constexpr ReceiptWorkColumn kReceiptWorkColumns[] = {
    {u"Income", receipt::kIncomeField},
    {u"Expenses", receipt::kExpensesField},
    {u"Account", receipt::kAccountField},
    {u"ContraAccount", receipt::kContraAccountField},
};

std::u16string_view ReceiptTrim(std::u16string_view value) {
  size_t first = 0;
  size_t last = value.size();
  while (first < last && (value[first] == u' ' || value[first] == u'\t')) ++first;
  while (last > first && (value[last - 1] == u' ' || value[last - 1] == u'\t')) --last;
  return value.substr(first, last - first);
}

CStringW ReceiptText(std::u16string_view view) {
  CStringW text;
  text.AssignChars(view.data(), static_cast<uint32_t>(view.size()));
  return text;
}

// The work field's text as a decimal; blanks around it do not count.
Decimal ReceiptAmount(const Riga& row, int field) {
  return Decimal::FromText(ReceiptText(ReceiptTrim(row.values.GetFieldView(field))));
}

// Takes the four work fields out of the row.
struct ReceiptWork {
  Decimal net;
  CStringW account;
  CStringW contraAccount;
};

ReceiptWork TakeReceiptWork(Riga& row, const CStringW& destinationAccount) {
  ReceiptWork work;
  work.net = ReceiptAmount(row, receipt::kIncomeField) - ReceiptAmount(row, receipt::kExpensesField);
  work.account = row.values.GetField(receipt::kAccountField);
  work.contraAccount = row.values.GetField(receipt::kContraAccountField);
  for (const ReceiptWorkColumn& column : kReceiptWorkColumns) row.values.RemoveField(column.field);
  if (work.account.IsEmpty() && destinationAccount.HasText()) work.account = destinationAccount;
  return work;
}

// The decimals of the amounts the receipts become: in currency in a
// double-entry file with foreign currencies, else the book's amounts.
int ReceiptAmountDecimals(ContBase& kind) {
  const DatiBaseConta& data = kind.GetBaseData();
  if (kind.IsDoubleEntry() && data.ConMultiDivisa) return data.FormatoImportiDivisa.decimals;
  return kind.GetFileAmountFormat().decimals;
}

}  // namespace

void AppendReceiptDefaultHeader(ListaContCampo& list) {
  ContCampo header;
  header.SetField(1, u"Date");
  header.SetField(2, u"Description");
  header.SetField(3, u"Income");
  header.SetField(4, u"Expenses");
  list.Append(std::move(header));
}

void ReadReceiptDateColumn(ListaContCampo& list, int field, std::vector<char>& unread) {
  unread.assign(static_cast<size_t>(list.GetCount()), 0);
  WrittenDateOrderProof proof;
  for (int32_t i = 1; i < list.GetCount(); ++i) proof.Add(list.GetAt(i)->GetFieldView(field));
  const WrittenDateOrder order = proof.Order();
  for (int32_t i = 1; i < list.GetCount(); ++i) {
    ContCampo* record = list.GetAt(i);
    const std::u16string_view trimmed = ReceiptTrim(record->GetFieldView(field));
    const WrittenDate date = WrittenDate::Read(trimmed, order, WrittenDateSource::kImported);
    if (date.IsRefused()) {
      record->SetField(field, ReceiptText(trimmed));
      unread[static_cast<size_t>(i)] = 1;
    } else {
      record->SetField(field, date.GetDate());
    }
  }
}

void MapReceiptColumns(BDTabDati* table, bool doubleEntry, ListaContCampo& list, RigaList& rows) {
  // Records made by a reader of their own (not lines of a text): each is
  // named by its place, the header being the first.
  ImportTextOrigins origins;
  for (int32_t i = 0; i < list.GetCount(); ++i) {
    ImportRowOrigin origin;
    origin.line = i + 1;
    origins.rows.push_back(origin);
  }
  ImportRefusals refusals;
  const int decimals = table != nullptr && table->GetColumns().FindColumn(dbl::trans::kAmount) != nullptr
                           ? table->GetColumns().FindColumn(dbl::trans::kAmount)->GetTipoDato().GetDecimals()
                           : 2;
  MapReceiptColumns(table, doubleEntry, list, rows, origins, true, std::vector<char>(), decimals, refusals);
  refusals.Send(table);
}

int32_t MapReceiptColumns(BDTabDati* table, bool doubleEntry, ListaContCampo& list, RigaList& rows,
                          const ImportTextOrigins& origins, bool headerInText, const std::vector<char>& unreadDates,
                          int amountDecimals, ImportRefusals& refusals, ImportHeaderFaults* headerFaults,
                          ImportWrittenValues* written, const ListaContCampo* asWritten) {
  if (list.IsEmpty()) return 0;
  ContCampo& header = *list.GetAt(0);
  RenameImportHeaderAliases(header, doubleEntry);
  int workKeys[std::size(kReceiptWorkColumns)] = {};
  for (size_t k = 0; k < std::size(kReceiptWorkColumns); ++k) {
    const int key = header.FindKeyByValue(ReceiptText(kReceiptWorkColumns[k].header));
    if (key <= 0) continue;
    workKeys[k] = key;
    header.SetField(key, ReceiptText(kReceiptPlaceholder));
  }
  const int dateKey = header.FindKeyByValue(ReceiptText(kReceiptDateHeader));
  ContCampo map;
  MapHeaderFields(table, list, map, true, headerFaults);
  if (table == nullptr) return 0;
  const int32_t before = rows.GetCount();
  RecordsToRows(list, map, rows);
  // Record i of the list (the header gone) is origins.rows[i + shift].
  const int32_t shift = headerInText ? 1 : 0;
  const int32_t referenceFields = headerInText ? origins.headerFields : 0;
  const int32_t maxFields = headerInText ? 0 : 4;
  const std::vector<char> refused =
      CheckImportedValues(table, origins, shift, referenceFields, rows, before, refusals, maxFields, written);
  std::vector<char> out(refused);
  const ColonnaList& columns = table->GetColumns();
  const int incomeColumn = doubleEntry                                  ? dbl::trans::kAmount
                           : columns.HasColumn(acc::cash::kIncome)     ? acc::cash::kIncome
                                                                        : acc::cash::kExpenses;
  const int expensesColumn = doubleEntry                                ? dbl::trans::kAmount
                             : columns.HasColumn(acc::cash::kExpenses) ? acc::cash::kExpenses
                                                                        : acc::cash::kIncome;
  // The column each amount is stored in: in currency in a double-entry book
  // with foreign currencies (ReceiptsToDoubleEntryRows).
  const auto* accounting = dynamic_cast<const ContBase*>(table->GetAction());
  const bool inCurrency = doubleEntry && accounting != nullptr && accounting->GetBaseData().ConMultiDivisa;
  for (int32_t i = 0; i < list.GetCount(); ++i) {
    Riga* row = rows.GetAt(before + i);
    if (row == nullptr || out[static_cast<size_t>(i)] != 0) continue;
    const size_t at = static_cast<size_t>(i + shift);
    const int32_t line = at < origins.rows.size() ? origins.rows[at].line : i + 1 + shift;
    const ContCampo& record = *list.GetAt(i);
    // The record's value of a field as the source wrote it (trimmed).
    const ContCampo* own = asWritten != nullptr && i + 1 < asWritten->GetCount() ? asWritten->GetAt(i + 1) : nullptr;
    const auto writtenText = [&](int key) {
      std::u16string_view value = own != nullptr ? own->GetFieldView(key) : std::u16string_view();
      if (value.empty()) value = record.GetFieldView(key);
      return ReceiptText(ReceiptTrim(value));
    };
    ContCampo changed;
    int amountsWritten = 0;
    // A date the detected pattern cannot read (the header was record 0).
    if (static_cast<size_t>(i + 1) < unreadDates.size() && unreadDates[static_cast<size_t>(i + 1)] != 0) {
      refusals.Add(line, dbl::trans::kDate, record.GetField(dateKey > 0 ? dateKey : 1),
                   TipoDato::GetTableErrorMessageId(TipoDato::kErrInvalidDate));
      out[static_cast<size_t>(i)] = 1;
      continue;
    }
    for (size_t k = 0; k < std::size(kReceiptWorkColumns); ++k) {
      if (workKeys[k] <= 0) continue;
      const int field = kReceiptWorkColumns[k].field;
      const CStringW value = record.GetField(workKeys[k]);
      if (field == receipt::kIncomeField || field == receipt::kExpensesField) {
        if (written != nullptr && value.HasText()) {
          const int stored = inCurrency ? dbl::trans::kAmountCurrency
                                        : (field == receipt::kIncomeField ? incomeColumn : expensesColumn);
          // Two amounts of one row in one column are netted: neither is
          // the row's amount as written.
          if (++amountsWritten == 1 || changed.GetFieldView(stored).empty()) {
            changed.SetField(stored, writtenText(workKeys[k]));
          } else {
            changed.RemoveField(stored);
          }
        }
        // An amount not written as a text file writes a number ("1234.50"
        // or "1234,50"; not "1,234.50" or "12 EUR"), or with more decimals
        // than the book's amounts, is refused as the text import refuses
        // it: its row stays out.
        const CStringW trimmed = ReceiptText(ReceiptTrim(value.View()));
        const int column = field == receipt::kIncomeField ? incomeColumn : expensesColumn;
        CStringW amount;
        if (trimmed.HasText() && (!ReadFileNumberText(trimmed.View(), amount) || Decimal::FromText(amount).IsSpecial())) {
          refusals.Add(line, column, trimmed, TipoDato::GetTableErrorMessageId(TipoDato::kErrNotNumeric));
          out[static_cast<size_t>(i)] = 1;
          continue;
        }
        const size_t point = amount.View().find(u'.');
        if (point != std::u16string_view::npos && amount.GetLength() - point - 1 > static_cast<size_t>(amountDecimals)) {
          CStringW text = GetResString(StringIds::kMsgImportDecimals);
          CStringW count;
          count.SetInt(amountDecimals, true);
          text.ReplaceAll(CStringW(u"@1"), count);
          refusals.Add(line, column, trimmed, StringIds::kMsgImportDecimals, text);
          out[static_cast<size_t>(i)] = 1;
          continue;
        }
        // An amount its column cannot hold (beyond its maximum) would be
        // stored blank: the row is refused with the amount as written.
        const Colonna* target = columns.FindColumn(inCurrency ? dbl::trans::kAmountCurrency : column);
        CStringW magnitude = amount;
        if (magnitude.GetAt(0) == u'-') magnitude.DeleteAt(0);
        if (const int code = target != nullptr ? target->GetTipoDato().Validate(magnitude) : TipoDato::kOk;
            code != TipoDato::kOk) {
          refusals.Add(line, column, trimmed, TipoDato::GetTableErrorMessageId(code));
          out[static_cast<size_t>(i)] = 1;
          continue;
        }
        // The amount with a point, as the work field holds it.
        row->values.SetField(field, amount);
        continue;
      }
      row->values.SetField(field, value);
    }
    if (written != nullptr && out[static_cast<size_t>(i)] == 0) {
      if (dateKey > 0) {
        const CStringW date = writtenText(dateKey);
        if (date.View() != row->values.GetFieldView(acc::trans::kDate)) changed.SetField(acc::trans::kDate, date);
      }
      written->Keep(line, changed);
    }
  }
  return RemoveRefusedRows(rows, before, out);
}

namespace {

// A row without a document number takes the counter, which then counts on
// by its trailing number (prefix and width kept: A009, A010, ...). Every
// kind of book numbers its rows this way, so an import starting at A1 gives
// A1, A2, A3 whatever the book.
void NumberReceiptRow(Riga& row, CStringW& counter) {
  if (!row.values.GetFieldView(acc::trans::kDoc).empty() || counter.IsEmpty()) return;
  row.values.SetField(acc::trans::kDoc, counter);
  counter = IncrementCodeText(counter);
}

}  // namespace

void ReceiptsToCashRows(ContBase& kind, const Dlg_ImportaMov_Parametri& params, RigaList& rows) {
  const ContCassa* cash = kind.AsContCassa();
  if (cash == nullptr) return;
  const BDTabDati* transactions = kind.GetTransactions();
  const bool hasIncome = transactions != nullptr && transactions->GetColumns().HasColumn(acc::cash::kIncome);
  const bool hasExpenses = transactions != nullptr && transactions->GetColumns().HasColumn(acc::cash::kExpenses);
  const bool incomeExpense = kind.IsIncomeExpense();
  CStringW counter = params.firstDocument;
  for (int32_t i = 0; i < rows.GetCount(); ++i) {
    Riga* row = rows.GetAt(i);
    // An empty line is no movement: it takes no number and no amount.
    if (row == nullptr || row->IsEmpty()) continue;
    NumberReceiptRow(*row, counter);
    const ReceiptWork work = TakeReceiptWork(*row, params.account);
    row->values.SetField(acc::cash::kCategory, work.contraAccount);
    if (incomeExpense) row->values.SetField(acc::cash::kAccount, work.account);
    CStringW income;
    income.SetDecimal(work.net, kind.GetFileAmountFormat(), true);
    cash->NetIncomeExpense(*row, income, CStringW(), hasIncome, hasExpenses);
  }
}

void ReceiptsToDoubleEntryRows(ContBase& kind, const Dlg_ImportaMov_Parametri& params, RigaList& rows) {
  if (kind.AsContDoppia() == nullptr) return;
  const bool currency = kind.GetBaseData().ConMultiDivisa;
  CStringW counter = params.firstDocument;
  for (int32_t i = 0; i < rows.GetCount(); ++i) {
    Riga* row = rows.GetAt(i);
    if (row == nullptr || row->IsEmpty()) continue;
    NumberReceiptRow(*row, counter);
    ReceiptWork work = TakeReceiptWork(*row, params.account);
    if (work.net.Sign() >= 0) {
      row->values.SetField(dbl::trans::kAccountDebit, work.account);
      row->values.SetField(dbl::trans::kAccountCredit, work.contraAccount);
    } else {
      row->values.SetField(dbl::trans::kAccountCredit, work.account);
      row->values.SetField(dbl::trans::kAccountDebit, work.contraAccount);
      work.net = work.net.Negated();
    }
    if (currency) {
      row->values.SetField(dbl::trans::kAmountCurrency, kind.FormatCurrencyAmount(work.net));
    } else {
      row->values.SetField(dbl::trans::kAmount, kind.FormatAmount(work.net));
    }
  }
}

// --- ImportaMovimenti ---

bool ImportaMovimenti::ImportReceiptsTextAndInsert() {
  if (!ImportReceiptsText()) return false;
  return FinishReceipts(true);
}

bool ImportaMovimenti::ImportReceiptsText() {
  m_utf8 = m_params.utf8;
  ListaContCampo list;
  ImportTextOrigins origins;
  {
    CStringW text;
    if (!ReadText(text)) return false;
    ReadTextRecords(text, DetectSeparator(text), list, &origins);
  }
  int dateField = list.IsEmpty() ? 0 : list.GetAt(0)->FindKeyByValue(ReceiptText(kReceiptDateHeader));
  const bool headerInText = dateField > 0;
  if (!headerInText) {
    ListaContCampo withHeader;
    AppendReceiptDefaultHeader(withHeader);
    for (const ContCampo& record : list) withHeader.Append(record);
    list = std::move(withHeader);
    dateField = 1;
  }
  // The dates as written, kept before they are read.
  ListaContCampo asWritten;
  for (const ContCampo& record : list) {
    ContCampo date;
    date.SetField(dateField, record.GetField(dateField));
    asWritten.Append(std::move(date));
  }
  std::vector<char> unreadDates;
  ReadReceiptDateColumn(list, dateField, unreadDates);
  m_rows.RemoveAll();
  m_written.Clear();
  BDTabDati* transactions = m_kind.GetTransactions();
  ImportRefusals refusals;
  ImportHeaderFaults header;
  m_refused = MapReceiptColumns(transactions, m_kind.IsDoubleEntry(), list, m_rows, origins, headerInText,
                                unreadDates, ReceiptAmountDecimals(m_kind), refusals, &header, &m_written,
                                &asWritten);
  // A column named twice would take one of its values: nothing goes in.
  if (!header.doubled.empty()) {
    ImportHeaderFaults doubled;
    doubled.doubled = header.doubled;
    ReportImportHeaderFaults(transactions, doubled);
    m_rows.RemoveAll();
    return false;
  }
  refusals.Send(transactions);
  return true;
}

bool ImportaMovimenti::FinishReceipts(bool ask) {
  SetPeriodFromRows();
  if (ask && !AskOptions(!m_kind.IsCashBook())) {
    m_rows.RemoveAll();
    return false;
  }
  if (!CheckStatementCurrencies()) {
    m_rows.RemoveAll();
    return false;
  }
  if (m_kind.IsDoubleEntry()) {
    ReceiptsToDoubleEntryRows(m_kind, m_params, m_rows);
  } else {
    ReceiptsToCashRows(m_kind, m_params, m_rows);
  }
  // Work fields a kind without conversion left behind never reach a table.
  for (const ReceiptWorkColumn& column : kReceiptWorkColumns) m_rows.RemoveFieldAllRows(column.field);
  NormalizeImportedRows(m_kind.GetTransactions(), 0, m_rows);
  // Columns the user marked Protected keep their values, also those the
  // conversion fills (Doc from the initial document number, the accounts).
  if (const BDTabDati* transactions = m_kind.GetTransactions()) {
    for (const Colonna& column : transactions->GetColumns().GetColumns()) {
      if (column.GetProtected()) m_rows.RemoveFieldAllRows(column.GetColumnId());
    }
  }
  return InsertRows();
}

// --- The import command's importers ---

bool ImportReceiptPaymentText(ContBase& kind, const ImporterCall& call) {
  ImportaMovimenti importer(kind, call.fileName, call.clipboard);
  if (call.passUtf8) importer.GetParams().utf8 = call.utf8;
  return importer.ImportReceiptsTextAndInsert();
}

bool ImportMt940Statement(ContBase& kind, const ImporterCall& call) {
  ImportaMovimenti importer(kind, call.fileName, false);
  return importer.ImportMt940AndInsert();
}

void InstallReceiptImporters() {
  SetImporter(ImporterId::kReceiptPaymentText, &ImportReceiptPaymentText);
  SetImporter(ImporterId::kMt940, &ImportMt940Statement);
}

void UninstallReceiptImporters() {
  if (GetImporter(ImporterId::kReceiptPaymentText) == &ImportReceiptPaymentText) {
    SetImporter(ImporterId::kReceiptPaymentText, nullptr);
  }
  if (GetImporter(ImporterId::kMt940) == &ImportMt940Statement) SetImporter(ImporterId::kMt940, nullptr);
}

// ContCassa: the kind's commands, the completion of imported rows, the F6
// action of the amount columns and its hints, the completion of account and
// category codes, and the clean-up after another file was merged in.

#include "accounting/AccountingIds.h"
#include "accounting/cashbook/ContCassa.h"
#include "accounting/DatiIvaMovimento.h"
#include "accounting/cashbook/TipoMovCassa.h"
#include "document/BDTabDati.h"
#include "document/ColonnaList.h"
#include "document/QulCartella.h"
#include "foundation/ContCampo.h"
#include "foundation/Decimal.h"
#include "foundation/ListaContCampo.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "shell/CommandIds.h"
#include "shell/ContextActionRequest.h"
#include "shell/ImpostazioniProgramma.h"
#include "shell/StringIds.h"

namespace {

namespace cash = acc::cash;

// Fields of a completion item.
constexpr int kItemShown = 5;     // the value, a tab and the description
constexpr int kItemInserted = 7;  // the text put into the cell

// Whether the current view of the table shows the column.
bool CurrentViewShows(const BDTabDati& table, int column) {
  // Both parts are needed: a column can belong to the current view and still be hidden there.
  Colonna shown;
  return ContBase::GetCurrentViewColumn(table, column, shown) && shown.IsVisible();
}

// The number of ':' a code begins with.
int CountLeadingColons(const CStringWBase& code) {
  // "::P1" gives 2 and "P1" gives 0. The length test comes first in the loop, so a text of nothing
  // but colons ends at its own length.
  int count = 0;
  while (static_cast<uint32_t>(count) < code.GetLength() && code.GetAt(count) == u':') ++count;
  return count;
}

bool ContainsNoCase(const CStringWBase& text, const CStringWBase& sought) {
  // The search starts at the first character; the position it hands back is not used, only whether
  // something was found.
  uint32_t position = 0;
  return text.Find(sought, position, false);
}

// The codes of one table for the completion list. With the separator ':'
// only the segment codes of the level (level times ':' and the segment)
// are offered; without it the codes that begin with a cost-centre or
// segment prefix are left out. A code is offered when it begins with the
// filter (upper case) or its description contains the filter. The list
// stops at the program's smart-fill limit when that is above 0.
void AppendCodes(const BDTabDati* table, const CStringW& filter, char16_t separator, int level,
                 ListaContCampo& list) {
  if (table == nullptr) return;
  // The limit is tested against the whole list and not against this table's share. FillSmartList
  // calls this function for Accounts and then for Categories with the same list: with a limit of
  // 50 and 40 accounts in it, at most 10 categories follow.
  const int limit = GetProgramSettings()->LimitSmartFill;
  const RigaList& rows = table->GetRows();
  for (int32_t i = 0; i < rows.GetCount(); ++i) {
    if (limit > 0 && list.GetCount() >= limit) return;
    const Riga& row = *rows.GetAt(i);
    const CStringW code = row.GetField(acc::account::kAccount);
    if (code.IsEmpty()) continue;
    CStringW bare = code;
    if (separator == u':') {
      // The number of colons has to match the level exactly. At level 2 "::P1" is offered and
      // compared as "P1", while ":P1" is passed over.
      if (CountLeadingColons(code) != level) continue;
      bare = code.Tail(static_cast<uint32_t>(level));
    } else {
      const char16_t first = code.GetAt(0);
      if (first == u'.' || first == u',' || first == u';' || first == u':') continue;
    }
    const CStringW description = row.GetField(acc::account::kDescription);
    // Only the code without its colons is raised to upper case for the comparison, since the
    // filter arrives in upper case. The item below keeps the code as it is written in the table.
    CStringW upper = bare;
    upper.MakeUpper();
    // An empty filter lets every remaining code through; otherwise either the start of the code or
    // a match anywhere in the description is enough.
    if (filter.HasText() && !upper.StartsWith(filter) && !ContainsNoCase(description, filter)) {
      continue;
    }
    ContCampo item;
    // The text to insert keeps the leading colons. CompleteText takes them off when the code goes
    // into a segment part.
    item.SetField(kItemInserted, code);
    CStringW shown = code;
    shown.AppendChar(u'\t');
    shown.Append(description);
    item.SetField(kItemShown, shown);
    list.Append(item);
  }
}

}  // namespace

// --- Commands ---

const OWL::TResponseTable& ContCassa::Responses() {
  // Built on the first call and kept for the later ones. Two command ranges share one handler,
  // which receives the command's id, and the enabler ranges cover the same ids.
  static const OWL::TResponseTable table{
      OWL::CommandRangeEntry(CommandIds::kEnhancedStatement, CommandIds::kAccountingReport,
                             &ContCassa::CmKindCommand),
      OWL::CommandRangeEntry(CommandIds::kCreateNewYear, CommandIds::kUpdateOpeningBalances,
                             &ContCassa::CmKindCommand),
      OWL::CommandEntry(CommandIds::kSearchDifference, &ContCassa::CmSearchDifference),
      OWL::EnablerRangeEntry(CommandIds::kEnhancedStatement, CommandIds::kAccountingReport,
                             &ContCassa::CeHostCommand),
      OWL::EnablerRangeEntry(CommandIds::kCreateNewYear, CommandIds::kUpdateOpeningBalances, &ContCassa::CeHostCommand),
  };
  return table;
}

bool ContCassa::Find(OWL::TEventInfo& info) {
  // The kind's own table is searched first, so its entries win over those of the base class; the
  // base is asked when nothing matched here.
  return SearchTable(Responses(), info) || ContBase::Find(info);
}

// The statements and the year-end commands live in the modules above; they
// reach them through the installed accounting command host.
void ContCassa::CmKindCommand(unsigned id) { GetAccountingCommandHost()->RunCommand(*this, id); }

void ContCassa::CmSearchDifference() { CmdSearchTransactionDifference(); }

// --- Imported rows ---

void ContCassa::CompleteRow(int table, Riga& row) {
  // The VAT code is the one thing completed here, so rows of other tables and files without VAT
  // pass through unchanged.
  if (table == acc::table::kTransactions && GetBaseData().ConIva) {
    CompleteVatCodeFromCategory(row);
  }
}

// Returns true only when it has written a code. A VAT code already in the row is kept, and a
// category that has no row in Categories, or has no VAT code there, leaves the row as it was.
bool ContCassa::CompleteVatCodeFromCategory(Riga& row) {
  TipoMovCassa record;
  // The row is handed over on its own, with -1 in place of a table index.
  ReadTransactionRow(-1, row, record);
  if (row.GetField(acc::trans::kVatCode).HasText()) return false;
  if (record.categoryTable != acc::table::kCategories || record.categoryRow < 0) return false;
  CStringW code;
  GetAccountCell(acc::table::kCategories, record.categoryRow, acc::account::kVatCode, code);
  if (code.IsEmpty()) return false;
  row.SetField(acc::trans::kVatCode, code);
  return true;
}

// --- F6 ---

bool ContCassa::ExecuteContextAction(ContextActionRequest& request) {
  // The base class gets the request first; the netting below applies only to what it did not
  // handle.
  if (ContBase::ExecuteContextAction(request)) return true;
  // Only F6 nets income and expenses.
  if (request.kind == 2) return false;
  if (request.columnId != cash::kIncome && request.columnId != cash::kExpenses) return false;
  // Only Transactions and Budget rows can be netted; a request from another table ends with a null
  // table and returns false.
  BDTabDati* table = request.tableId == acc::table::kTransactions ? GetTransactions()
                     : request.tableId == acc::table::kBudget     ? GetBudget()
                                                                  : nullptr;
  if (table == nullptr || GetFile() == nullptr) return false;
  const Riga* stored = table->GetRows().GetAt(request.row);
  // A locked or protected row keeps its amounts.
  if (stored == nullptr || table->IsAnyRowProtected(request.row, request.row)) return false;
  // The change is made on a copy and goes into the table through ReplaceRow at the end, so each
  // early return leaves the stored row as it was.
  Riga row(*stored);
  const CStringW income = row.GetField(cash::kIncome);
  const CStringW expenses = row.GetField(cash::kExpenses);
  CStringW negated;
  // Expenses less income is the net amount with its sign turned: an income of 100 with expenses of
  // 30 gives -70, which is handed on as the income. Pressing F6 in either column starts from the
  // same net amount.
  negated.SetDecimal(Decimal::FromText(expenses) - Decimal::FromText(income),
                     GetFileAmountFormat(), true);
  // Here the two flags say whether the current view shows the column, unlike in the conversion
  // code, which passes whether the table has it.
  if (!NetIncomeExpense(row, negated, CStringW(), CurrentViewShows(*table, cash::kIncome),
                        CurrentViewShows(*table, cash::kExpenses))) {
    return false;
  }
  // If netting left both amounts as they were, nothing is replaced and the action counts as not
  // done.
  if (row.GetField(cash::kIncome) == income && row.GetField(cash::kExpenses) == expenses) {
    return false;
  }
  return GetFile()->ReplaceRow(table, request.row, row);
}

ContextActionInfo ContCassa::GetContextActionInfo(int table, int row, int column) {
  ContextActionInfo info;
  BDTabDati* transactions = GetTransactions();
  // Rows of other tables get the default info, without an action or a hint.
  if (table != acc::table::kTransactions || transactions == nullptr) return info;
  unsigned hint = 0;
  switch (column) {
    case acc::trans::kDate:
      hint = StringIds::kHintNextDay;
      break;
    case acc::trans::kDateDocument:
      hint = StringIds::kHintDocumentDate;
      break;
    case acc::trans::kDoc:
      hint = StringIds::kHintDocumentNumber;
      break;
    case acc::trans::kDescription:
      hint = StringIds::kHintSimilarRow;
      break;
    case cash::kIncome:
    case cash::kExpenses:
      hint = StringIds::kHintInvertSign;
      break;
    case acc::trans::kVatCode:
      if (GetBaseData().ConIva) {
        // The VAT hint depends on the row: its VAT code is loaded from a copy, and an amount type
        // value of 1 offers subtracting the VAT, any other value adding it.
        Riga current;
        transactions->GetRows().GetRow(row, current);
        DatiIvaMovimento vat(this);
        vat.LoadVatCode(current);
        hint = vat.amountTypeValue == 1 ? StringIds::kHintSubtractVat : StringIds::kHintAddVat;
      }
      break;
    default:
      break;
  }
  // A column without a hint leaves info at its defaults, so no action is announced for it.
  if (hint != 0) {
    info.kind = ContextActionInfo::kAction;
    info.hint = GetResString(hint);
  }
  return info;
}

// --- Smart fill of the code columns ---

bool ContCassa::IsCodeColumn(int table, int column) const {
  // Decides for all the smart-fill methods below whether this class or the base handles a cell.
  // Memorized texts count only when they were made from Transactions, because then their columns
  // are that table's.
  if (column != cash::kAccount && column != cash::kCategory) return false;
  if (table == acc::table::kTransactions || table == acc::table::kBudget) return true;
  if (table != acc::table::kMemorizedTexts || GetFile() == nullptr) return false;
  const BDTabDati* texts = GetFile()->GetTable(acc::table::kMemorizedTexts);
  return texts != nullptr && texts->GetMemorizedSourceId() == acc::table::kTransactions;
}

bool ContCassa::HasSmartFill(int table, int row, int column) {
  return IsCodeColumn(table, column) || ContBase::HasSmartFill(table, row, column);
}

void ContCassa::FillSmartList(int table, int row, int column, const CStringW& typed, int caret,
                              bool filter, ListaContCampo& list) {
  if (!IsCodeColumn(table, column)) {
    ContBase::FillSmartList(table, row, column, typed, caret, filter, list);
    return;
  }
  CStringW text = typed;
  // AppendCodes compares with upper-case codes, so the typed text has to be raised before it
  // serves as a filter.
  text.MakeUpper();
  const bool categoryColumn = column == cash::kCategory;
  int level = 0;
  // With a caret position, only the part of the cell under the caret is the filter, and its number
  // becomes the level: part 0 is the account or category code, part 1 the first segment, which is
  // matched with codes of one leading colon. A caret of -1 takes the whole text at level 0.
  if (caret != -1) {
    PosizioneParte where;
    text = MakeSegmentSplitter().GetPartAt(text, caret, &where);
    if (!where.IsNone()) level = where.part;
  }
  // Emptied only now, because the level still had to be taken from the text. An unfiltered list
  // thus still offers the codes of the right level.
  if (!filter) text.Empty();
  const char16_t separator = level > 0 ? u':' : u'\0';
  // A cash book keeps its one account out of every list.
  if (!IsCashBook()) AppendCodes(GetAccounts(), text, separator, level, list);
  // In the Account column categories are left out, except for a segment, whose codes may stand in
  // either table.
  if (categoryColumn || level > 0) AppendCodes(GetCategories(), text, separator, level, list);
}

int ContCassa::CompleteText(int table, int row, int column, CStringW& text, int& caret,
                            const CStringW& typed) {
  if (!IsCodeColumn(table, column) || caret < 0) {
    return ContBase::CompleteText(table, row, column, text, caret, typed);
  }
  // Only the part under the caret is replaced; the rest of the cell's text stays. Choosing "::P1"
  // in the second segment puts "P1" there.
  const TipoCampoConParti splitter = MakeSegmentSplitter();
  const PosizioneParte under = splitter.FindPartAt(text, caret);
  if (under.IsNone()) return ContBase::CompleteText(table, row, column, text, caret, typed);
  // A segment code chosen for a segment goes in without its colons.
  const CStringW part =
      under.part > 0 ? typed.Tail(static_cast<uint32_t>(CountLeadingColons(typed))) : typed;
  PosizioneParte placed;
  splitter.ReplacePartAt(text, caret, part, &placed);
  // The caret moves behind the inserted part, and the same position is returned, so that typing
  // goes on from there.
  caret = placed.end;
  return caret;
}

bool ContCassa::IsSpecialChar(int table, int row, int column, char16_t character) {
  // In the code columns the separator between the parts is the one special character; the base
  // class is not asked about others there.
  if (IsCodeColumn(table, column)) return character == MakeSegmentSplitter().GetSeparator();
  return ContBase::IsSpecialChar(table, row, column, character);
}

// --- Merging ---

bool ContCassa::OnFileMerged(QulCartella* other) {
  // The other file may be of a kind that is not accounting at all, or accounting but no cash book;
  // either leaves that null and skips the take-over of the cash account.
  auto* accounting = other != nullptr ? dynamic_cast<ContBase*>(other->GetAction()) : nullptr;
  ContCassa* that = accounting != nullptr ? accounting->AsContCassa() : nullptr;
  BDTabDati* accounts = GetAccounts();
  if (that != nullptr && accounts != nullptr && IsCashBook() && that->IsCashBook()) {
    // Both files need a cash account row. If one has none, this file keeps its own code,
    // description and opening.
    const int here = FindCashAccountRow();
    if (here >= 0 && that->FindCashAccountRow() >= 0) {
      Riga row(*accounts->GetRows().GetAt(here));
      for (int column : {acc::account::kAccount, acc::account::kDescription,
                         acc::account::kOpening}) {
        row.SetField(column, that->GetCashAccountField(column));
      }
      // The changed copy is set into the rows directly, so the table is marked as modified here.
      accounts->GetRows().SetRow(here, row);
      accounts->SetModified(true);
    }
  }
  const DatiBaseConta& data = GetBaseData();
  // The merged file may have brought VAT or currency 2 data that this file's type has no use for;
  // it is removed before the recheck.
  if (!data.ConIva) ClearVatData();
  if (!data.ConMultiDivisa) {
    if (accounts != nullptr) {
      for (int field : {cash::kOpeningCurrency2, cash::kIncomeCurrency2, cash::kExpensesCurrency2,
                        cash::kBalanceCurrency2Account}) {
        accounts->GetRows().RemoveFieldAllRows(field);
      }
    }
    if (BDTabDati* categories = GetCategories()) {
      // The same fields as for the accounts except the opening, which categories do not have.
      for (int field :
           {cash::kIncomeCurrency2, cash::kExpensesCurrency2, cash::kBalanceCurrency2Account}) {
        categories->GetRows().RemoveFieldAllRows(field);
      }
    }
  }
  RebuildViews(nullptr);
  // Comes last so that the recheck sees the account taken over and the fields already removed.
  RecheckAll();
  return true;
}

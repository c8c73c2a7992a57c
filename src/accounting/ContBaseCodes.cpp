// ContBase: the small operations on codes (cost centres, segments, the key
// text of a double-click), the support of renaming a code everywhere (the
// question for the new code, the replacement inside texts and rows, the
// report of the result) and the descriptive texts of a row.

#include "accounting/AccountCodes.h"
#include "accounting/AccountingIds.h"
#include "accounting/ContBase.h"
#include "accounting/DatiRinominaCodice.h"
#include "document/BDTabDati.h"
#include "document/Colonna.h"
#include "document/QulCartella.h"
#include "foundation/LocaleInfo.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "foundation/TableHelpers.h"
#include "shell/MsgMgr.h"
#include "shell/StringIds.h"
#include "shell/UserDialogs.h"

namespace {

// A string rather than a character, so that it goes through the same Append calls as the codes and
// parts it separates.
CStringW FillText() { return CStringW(std::u16string(1, IdentifierFillChar()).c_str()); }

// GetRowDescription reads the tables named here with the account column ids, so a table belongs
// here only if its code and group stand in those columns.
bool IsAccountLikeTable(int tableId) {
  return tableId == acc::table::kAccounts || tableId == acc::table::kCategories ||
         tableId == acc::table::kPeriodTable1 || tableId == acc::table::kPeriodTable2;
}

// A null table gives an empty text, so callers need only test the text.
CStringW CellOf(const BDTabDati* table, int row, int column) {
  CStringW value;
  if (table != nullptr) table->GetCellValue(row, column, value);
  return value;
}

// Unlike CellOf, this needs a table that is not null. A column the table lacks gives an empty
// header.
CStringW HeaderOf(const BDTabDati* table, int column) {
  const Colonna* definition = table->GetColumns().FindColumn(column);
  return definition != nullptr ? definition->GetHeader1() : CStringW();
}

// The fill character and the part.
void AppendFilled(CStringW& output, const CStringW& fill, const CStringWBase& part) {
  output.Append(fill);
  output.Append(part);
}

// The fill character, "Group", the fill character and the group.
void AppendGroup(CStringW& output, const CStringW& fill, const CStringW& group) {
  AppendFilled(output, fill, CStringW(u"Group"));
  AppendFilled(output, fill, group);
}

// "header: value" after a line break.
void AppendInfoLine(CStringW& output, const CStringW& header, const CStringW& value) {
  output.AppendCrLf();
  output.Append(header);
  output.Append(u": ");
  output.Append(value);
}

}  // namespace

// --- Codes ---

CStringW ContBase::StripSegmentColons(const CStringWBase& code) { return ::StripSegmentColons(code); }

// The leading :: selects the free function. Without it the name would find this member again and
// the call would recurse without end.
bool ContBase::IsCostCentreCode(const CStringWBase& code) { return ::IsCostCentreCode(code); }

// True means that the text was adapted for the key: a VAT code goes through StripNumberSign, a VAT
// rate is emptied. False leaves the text as it came. The table is tested before the column because
// the column ids differ between the transaction-like tables and VatCodes.
bool ContBase::DoubleClickKeyText(int tableId, int columnId, CStringWBase& text) const {
  const bool transactionLike = tableId == acc::table::kTransactions ||
                               tableId == acc::table::kVatReport ||
                               tableId == acc::table::kAccountCard;
  if (transactionLike) {
    if (columnId == acc::trans::kVatCode) {
      StripNumberSign(text, 0);
      return true;
    }
    if (columnId == acc::trans::kVatRate) {
      text.Empty();
      return true;
    }
  }
  if (tableId == acc::table::kVatCodes) {
    if (columnId == acc::vatcode::kVatCode) {
      StripNumberSign(text, 0);
      return true;
    }
    if (columnId == acc::vatcode::kVatRate) {
      text.Empty();
      return true;
    }
  }
  return false;
}

// --- Renaming support ---

// The code and the group of Accounts, Categories and VatCodes: a group is
// renamed with its members' Gr.
bool ContBase::CanRenameCode(int tableId, int row, int column) {
  if (column != acc::account::kAccount && column != acc::account::kGroup) return false;
  if (tableId != acc::table::kAccounts && tableId != acc::table::kCategories &&
      tableId != acc::table::kVatCodes) {
    return false;
  }
  const BDTabDati* table = GetFile() != nullptr ? GetFile()->GetTable(tableId) : nullptr;
  // An empty cell has no code to look for elsewhere; AskNewCode refuses it as well.
  return table != nullptr && CellOf(table, row, column).HasText();
}

// Sets oldCode from the cell early, but newCode only after the last check. After a false return
// newCode is therefore still what it was before the call, while oldCode may already be filled.
bool ContBase::AskNewCode(DatiRinominaCodice& context) {
  BDTabDati* table = GetFile() != nullptr ? GetFile()->GetTable(context.tableId) : nullptr;
  if (table == nullptr) return false;
  context.oldCode = CellOf(table, context.row, context.column);
  if (context.oldCode.IsEmpty()) return false;
  CStringW typed = context.oldCode;
  const CStringW prompt = GetResString(StringIds::kInsertNewValue);
  if (!GetUserDialogs()->InputBox(prompt, prompt, typed)) return false;
  const Colonna* definition = table->GetColumns().FindColumn(context.column);
  if (definition == nullptr) return false;
  // The order matters: the text is first normalized for the column's type and prepared, then
  // validated and checked, so that both tests see the form that will be stored.
  if (!definition->GetTipoDato().NormalizeInput(typed)) return false;
  PrepareCellInput(context.tableId, context.column, typed);
  if (definition->GetTipoDato().Validate(typed) != TipoDato::kOk) return false;
  if (!CheckCellInput(context.tableId, context.column, typed)) return false;
  // Compared only now, so that input which becomes the old code through normalizing or preparing
  // also counts as no change.
  if (typed.IsEmpty() || typed == context.oldCode) return false;
  context.newCode = typed;
  return true;
}

// ReplaceCodeInText writes the new code as it is, so an empty one would wipe the code out of each
// match.
bool ContBase::HasRenameCodes(const DatiRinominaCodice& context) {
  return context.oldCode.HasText() && context.newCode.HasText();
}

// Without a message the rename stands. With one, the changes are rolled back before the message is
// added at the table and row that were noted when the rename was refused.
bool ContBase::ReportRenameResult(DatiRinominaCodice& context) {
  if (!context.HasMessage()) return true;
  context.RollBack();
  BDTabDati* table =
      context.file != nullptr ? context.file->GetTable(context.messageTableId) : nullptr;
  GetMsgMgr()->AddMsgIdAt(table, context.messageId, context.messageRow, 0);
  return false;
}

// Returns true only if the text was changed. With whole set, the entire text is the code and may
// carry a minus: renaming 1000 to 1010 turns -1000 into -1010. Otherwise only the given part is
// compared, its minus included, and the other parts are left to the splitter.
bool ContBase::ReplaceCodeInText(DatiRinominaCodice& context, CStringWBase& text, int part,
                                 bool whole) const {
  CStringW compared = whole ? CStringW(text) : context.splitter.GetPart(text, part);
  if (compared.IsEmpty()) return false;
  const bool minus = whole && compared.GetAt(0) == u'-';
  if (minus) compared.DeleteFirst();
  if (compared == context.oldCode) {
    if (whole) {
      CStringW replaced = minus ? CStringW(u"-") : CStringW();
      replaced.Append(context.newCode);
      text.Assign(replaced);
    } else {
      context.splitter.SetPart(text, part, context.newCode);
    }
    return true;
  }
  // The new code is already in use here. The text stays as it is; the flag is only raised, and the
  // caller has to act on it.
  if (compared == context.newCode) context.conflict = true;
  return false;
}

bool ContBase::ReplaceCodeInRows(DatiRinominaCodice& context, RigaList& rows,
                                 const std::vector<int>& columns, int part, bool whole,
                                 int tableId) const {
  bool changed = false;
  for (int32_t i = 0; i < rows.GetCount(); ++i) {
    Riga& row = *rows.GetAt(i);
    for (int column : columns) {
      CStringW value = row.GetField(column);
      // The replacement works on a copy of the field, so protection matters only for rows that
      // really hold the old code, and a refused row is left untouched.
      if (value.IsEmpty() || !ReplaceCodeInText(context, value, part, whole)) continue;
      if (row.protection != Riga::kNotProtected) {
        // Stops at the first protected match. Rows before it already carry the new code; the
        // message set here is what makes ReportRenameResult roll back.
        context.SetMessage(StringIds::kMsgProtectedRows, tableId, i);
        return changed;
      }
      row.SetField(column, value);
      changed = true;
    }
  }
  return changed;
}

// --- Texts of a row ---

bool ContBase::GetRowDescription(BDTabDati* table, int row, const CStringW& prefix,
                                 CStringW& output) {
  // The base class answers first. The tables below are described only when it returns false, and
  // each then starts again from the prefix.
  if (QulAction::GetRowDescription(table, row, prefix, output)) return true;
  if (table == nullptr) return false;
  const CStringW fill = FillText();
  const int tableId = table->GetId();
  if (IsAccountLikeTable(tableId)) {
    CStringW code = CellOf(table, row, acc::account::kAccount);
    const CStringW group = CellOf(table, row, acc::account::kGroup);
    output = prefix;
    // A row with neither code nor group is still described, by the prefix alone.
    if (code.IsEmpty() && group.IsEmpty()) return true;
    switch (GetAccountCodeKind(code)) {
      case acc::code::kCostCenter1:
      case acc::code::kCostCenter2:
      case acc::code::kCostCenter3: {
        const char16_t first = code.GetAt(0);
        // The leading sign becomes a digit and is then removed: with _ as the fill character, .ABC
        // adds _1_ABC.
        AppendFilled(output, fill, CStringW(first == u'.' ? u"1" : first == u',' ? u"2" : u"3"));
        code.DeleteFirst();
        break;
      }
      case acc::code::kSegment:
      case acc::code::kColonsOnly: {
        const int32_t level = GetSegmentLevel(code);
        output.Append(fill);
        // One 4 for each level, so a segment of level 2 adds 44 before its code without colons.
        for (int32_t i = 0; i < level; ++i) output.AppendChar(u'4');
        code = ::StripSegmentColons(code);
        break;
      }
      default:
        break;
    }
    // Reads the cell again because code may have lost its signs above and can be empty by now.
    if (CellOf(table, row, acc::account::kAccount).HasText()) {
      AppendFilled(output, fill, code);
      // AppendGroup adds its own fill character, so two stand between code and group: account 1000
      // in group 10 adds _1000__Group_10. VatCodes below have just one there.
      if (group.HasText()) output.Append(fill);
    }
    if (group.HasText()) AppendGroup(output, fill, group);
    return true;
  }
  if (tableId == acc::table::kExchangeRates) {
    output = prefix;
    for (int column : {acc::rate::kCurrencyReference, acc::rate::kCurrency}) {
      const CStringW value = CellOf(table, row, column);
      if (value.HasText()) AppendFilled(output, fill, value);
    }
    return true;
  }
  if (tableId == acc::table::kVatCodes) {
    output = prefix;
    const CStringW code = CellOf(table, row, acc::vatcode::kVatCode);
    const CStringW group = CellOf(table, row, acc::vatcode::kGroup);
    if (code.HasText()) AppendFilled(output, fill, code);
    if (group.HasText()) AppendGroup(output, fill, group);
    return true;
  }
  if (tableId == acc::table::kVatReport) {
    output = prefix;
    // Added without a test: an empty group leaves the description ending in the fill character.
    AppendFilled(output, fill, CellOf(table, row, acc::trans::kVatGroup));
    return true;
  }
  return false;
}

// Appends to the output instead of replacing it, each line starting with its own line break. A
// missing table or a row outside it goes to the base class.
bool ContBase::GetRowInfoText(int tableId, int row, CStringW& output) {
  const BDTabDati* table = GetFile() != nullptr ? GetFile()->GetTable(tableId) : nullptr;
  if (table == nullptr || row < 0 || row >= table->GetRowCount()) {
    return QulAction::GetRowInfoText(tableId, row, output);
  }
  if (tableId == acc::table::kAccounts || tableId == acc::table::kCategories) {
    const CStringW code = CellOf(table, row, acc::account::kAccount);
    // A row without a code returns false at once, with the output unchanged and the base class not
    // asked.
    if (code.IsEmpty()) return false;
    CStringW value = code;
    value.Append(u"  ");
    value.Append(CellOf(table, row, acc::account::kDescription));
    AppendInfoLine(output, HeaderOf(table, acc::account::kAccount), value);
    return true;
  }
  if (tableId == acc::table::kExchangeRates) {
    const CStringW currency = CellOf(table, row, acc::rate::kCurrency);
    if (currency.IsEmpty()) return false;
    CStringW value = currency;
    value.Append(u"  ");
    value.Append(CellOf(table, row, acc::rate::kDescription));
    AppendInfoLine(output, HeaderOf(table, acc::rate::kCurrency), value);
    return true;
  }
  if (tableId == acc::table::kTransactions || tableId == acc::table::kVatReport ||
      tableId == acc::table::kAccountCard) {
    CStringW date = CellOf(table, row, acc::trans::kDate);
    // Only a filled date is formatted. The line is written even when date and document number are
    // both empty.
    if (date.HasText()) date.FormatDateLocaleLongYear();
    date.Append(u"   ");
    date.Append(HeaderOf(table, acc::trans::kDoc));
    date.Append(u": ");
    date.Append(CellOf(table, row, acc::trans::kDoc));
    // The date's header comes from this call, the document's is already inside the value, so both
    // share one line.
    AppendInfoLine(output, HeaderOf(table, acc::trans::kDate), date);
    return true;
  }
  return QulAction::GetRowInfoText(tableId, row, output);
}

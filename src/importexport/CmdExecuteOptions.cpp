// The values of a command's options that name something of the book (a view
// of the table, a VAT code or group, a column to sort by) or of the system
// (a style sheet file), checked once the book and
// the table are found and before the command runs: a value that names
// nothing would be dropped without a word (the whole table's view taken, every
// VAT code, no sort, the program's own style), and the command would answer 0
// for work it was not asked to do.

#include <string_view>

#include "accounting/AccountingIds.h"
#include "accounting/ContBase.h"
#include "document/BDTabDati.h"
#include "document/Colonna.h"
#include "document/ColonnaList.h"
#include "document/ExportFormat.h"
#include "document/QulCartella.h"
#include "document/TipoDato.h"
#include "document/TipoVisteList.h"
#include "foundation/RigaList.h"
#include "foundation/Riga.h"
#include "importexport/CmdExecute.h"
#include "platform/sys/RegularFile.h"
#include "shell/CommandText.h"

namespace {

CStringW OptionText(const char16_t* text) { return CStringW(text); }

bool HasShownView(const BDTabDati& table, const CStringW& xmlName) {
  const TipoVisteList& views = table.GetViews();
  for (int i = 0; i < views.GetViewCount(); ++i) {
    const ColonnaList* view = views.GetViewAt(i);
    if (view != nullptr && view->IsShown() && view->GetXmlName() == xmlName) return true;
  }
  return false;
}

// A value of the VAT codes' column (or of either of two), in any case.
bool InVatCodesColumn(const BDTabDati* vatCodes, const CStringW& value, int column, int other) {
  if (vatCodes == nullptr) return false;
  const RigaList& rows = vatCodes->GetRows();
  for (int32_t i = 0; i < rows.GetCount(); ++i) {
    const Riga* row = rows.GetAt(i);
    if (row == nullptr) continue;
    if (row->GetField(column).EqualsW(value)) return true;
    if (other != 0 && row->GetField(other).EqualsW(value)) return true;
  }
  return false;
}

// The first part of a ";"-separated list that the VAT codes do not have.
CStringW MissingVatListPart(const BDTabDati* vatCodes, const CStringW& list, int column, int other) {
  for (const CStringW& part : SplitCommandList(list)) {
    if (!InVatCodesColumn(vatCodes, part, column, other)) return part;
  }
  return CStringW();
}

}  // namespace

CStringW RefusedBookOptionValue(const CmdExecute_param& params) {
  // The letters of cmd_op and get_table's format are checked with the
  // other values before the book is opened (RefusedOptionValue).
  CStringW value;
  if (params.cmd_view.HasText()) {
    const auto* table = dynamic_cast<const BDTabDati*>(params.table);
    if (table == nullptr) {
      return ShowCommandOption(OptionText(u"cmd_view"), params.cmd_view) +
             OptionText(u" (a view of the table cmd_table; the whole book has none)");
    }
    if (!HasShownView(*table, params.cmd_view)) {
      return ShowCommandOption(OptionText(u"cmd_view"), params.cmd_view) + OptionText(u" (no view of that XML name in ") +
             params.cmd_table + OptionText(u")");
    }
  }
  if (params.namedValues.TryGetValue(CStringW(u"export_ss"), value) && value.HasText() &&
      params.document != nullptr &&
      !sys::IsRegularFile(params.document->MakeAbsolutePath(value).ToStdUtf8())) {
    return ShowCommandOption(OptionText(u"export_ss"), value) + OptionText(u" (no such style sheet file)");
  }
  const auto* kind = params.document != nullptr ? dynamic_cast<const ContBase*>(params.document->GetAction()) : nullptr;
  const BDTabDati* vatCodes = kind != nullptr ? kind->GetVatCodes() : nullptr;
  if (params.namedValues.TryGetValue(CStringW(u"vat_text"), value)) {
    if (const CStringW missing = MissingVatListPart(vatCodes, value, acc::vatcode::kVatCode, 0); missing.HasText()) {
      return ShowCommandOption(OptionText(u"vat_text"), value) + OptionText(u" (no VAT code ") + missing +
             OptionText(u")");
    }
  }
  if (params.namedValues.TryGetValue(CStringW(u"group_text"), value)) {
    if (const CStringW missing = MissingVatListPart(vatCodes, value, acc::vatcode::kGroup, acc::vatcode::kGr);
        missing.HasText()) {
      return ShowCommandOption(OptionText(u"group_text"), value) + OptionText(u" (no group ") + missing +
             OptionText(u" of the VAT codes)");
    }
  }
  // The table whose balances by period are made: another name would make
  // the accounts' balances and answer them as asked.
  if (params.cmd == u"acc_balanceperiod" && params.namedValues.TryGetValue(CStringW(u"cmd_p1"), value) &&
      !(value == u"Accounts") && !(value == u"Categories")) {
    return ShowCommandOption(OptionText(u"cmd_p1"), value) + OptionText(u" (Accounts or Categories)");
  }
  // The account card is sorted by a date column: another column (the
  // description) would leave it sorted by date and answered as asked.
  if (params.cmd == u"acc_accountcard" && kind != nullptr && kind->GetAccountCard() != nullptr &&
      params.namedValues.TryGetValue(CStringW(u"cmd_p2"), value) && value.HasText()) {
    const ColonnaList& columns = kind->GetAccountCard()->GetColumns();
    Colonna column;
    const int id = columns.FindColumnByXmlName(value, true);
    if (id <= 0 || !columns.GetColumn(id, column) || column.GetTipoDato().GetType() != TipoDato::kDate) {
      return ShowCommandOption(OptionText(u"cmd_p2"), value) +
             OptionText(u" (no date column of the account card of that name)");
    }
  }
  if (params.namedValues.TryGetValue(CStringW(u"vat_sort"), value) && value.HasText()) {
    const BDTabDati* transactions = kind != nullptr ? kind->GetTransactions() : nullptr;
    if (transactions == nullptr || transactions->GetColumns().FindColumnByXmlName(value, true) == 0) {
      return ShowCommandOption(OptionText(u"vat_sort"), value) +
             OptionText(u" (no column of that XML name in the transactions)");
    }
  }
  return CStringW();
}

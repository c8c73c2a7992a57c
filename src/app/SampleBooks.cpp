// Writes a small double-entry book for pictures and manual trials:
//   quillo_sample_books OUT.ac2
// The chart is the guide's small chart (docs/guide/first-book.md): title
// rows, thirteen accounts, their groups and the group 00 that totals the
// chart, so that every statement the guide shows can be made from it (the
// balance sheet by groups takes its sections from the title rows). Forty
// transactions of 2026 (dates, document numbers, descriptions, debit and
// credit accounts, amounts), the year 2026 in euros, rechecked and saved
// with its window maximised.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "accounting/AccountingIds.h"
#include "document/BDTabDati.h"
#include "document/DatiNuovaCartella.h"
#include "document/FileKindFactory.h"
#include "document/QulCartella.h"
#include "doubleentry/ContDoppia.h"
#include "doubleentry/DoubleEntryIds.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "shell/MsgMgr.h"

namespace {

CStringW W(const std::string& text) { return CStringW::FromStdUtf8(text); }

// One row of the chart: a title row (description only), an account row
// (account, description, BClass, Gr) or a group row (group, description, Gr).
struct ChartRow {
  const char* group;
  const char* account;
  const char* description;
  const char* bclass;
  const char* gr;
};

const ChartRow kChart[] = {
    {"", "", "Balance sheet", "", ""},
    {"", "", "Assets", "", ""},
    {"", "1000", "Cash", "1", "10"},
    {"", "1020", "Bank account", "1", "10"},
    {"", "1100", "Customers", "1", "10"},
    {"", "1500", "Office equipment", "1", "10"},
    {"10", "", "Current and fixed assets", "", "1"},
    {"1", "", "Total assets", "", "01"},
    {"", "", "Liabilities", "", ""},
    {"", "2000", "Suppliers", "2", "20"},
    {"", "2200", "VAT due", "2", "20"},
    {"20", "", "Short-term liabilities", "", "2"},
    {"", "2800", "Own capital", "2", "28"},
    {"28", "", "Own capital", "", "2"},
    {"2", "", "Total liabilities", "", "01"},
    {"01", "", "Profit or loss of the balance sheet", "", "00"},
    {"", "", "Profit and loss statement", "", ""},
    {"", "", "Income", "", ""},
    {"", "3000", "Sales of goods", "4", "3"},
    {"", "3400", "Consulting fees", "4", "3"},
    {"3", "", "Total income", "", "02"},
    {"", "", "Expenses", "", ""},
    {"", "4000", "Purchase of goods", "3", "4"},
    {"", "6000", "Rent", "3", "4"},
    {"", "6500", "Office expenses", "3", "4"},
    {"", "6900", "Bank charges", "3", "4"},
    {"4", "", "Total expenses", "", "02"},
    {"02", "", "Profit or loss of the profit and loss statement", "", "00"},
    {"00", "", "Difference (zero when the book balances)", "", ""},
};

struct Entry {
  const char* description;
  const char* debit;
  const char* credit;
};

const Entry kEntries[] = {
    {"Opening capital", "1020", "2800"},  {"Cash withdrawal", "1000", "1020"},
    {"Invoice 101 Miller Ltd", "1100", "3000"}, {"Office rent January", "6000", "1020"},
    {"Paper and toner", "6500", "1000"},  {"Payment Miller Ltd", "1020", "1100"},
    {"Goods from Weber & Co", "4000", "2000"}, {"Consulting Rossi", "1100", "3400"},
    {"Bank charges", "6900", "1020"},     {"New laptop", "1500", "1020"},
};

constexpr const char* kUsage =
    "usage: quillo_sample_books OUT.ac2\n"
    "Writes the guide's sample double-entry book (its chart of accounts and forty\n"
    "transactions of 2026) to OUT.ac2.\n";

}  // namespace

int main(int argc, char** argv) {
  // One argument, the book's name; an option is never taken for a name.
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc != 2 || argv[1][0] == '-' || argv[1][0] == '\0') {  // not command text
    std::fputs(kUsage, stderr);
    return 2;
  }
  InstallDoubleEntryKind();
  GetMsgMgr()->SetBeeper([] {});
  GetMsgMgr()->showDialog = false;
  DatiNuovaCartella params;
  params.kind = TipoCartella(100, 100, 100);
  params.language = 9;
  params.decimals = 2;
  params.rounding = 2;
  std::unique_ptr<QulCartella> file = CreateDocumentForType(params, false);
  if (file == nullptr || !file->InitNewFile()) return 1;
  auto* accounting = dynamic_cast<ContBase*>(file->GetAction());
  ContDoppia* doubleEntry = accounting != nullptr ? accounting->AsContDoppia() : nullptr;
  if (doubleEntry == nullptr) return 1;
  ContDoppia& kind = *doubleEntry;
  // The year 2026 in euros, of a small company: the period pages ("1.
  // Quarter") and the statements' headers have what they need.
  kind.GetBaseData().DataInizio = W("20260101");
  kind.GetBaseData().DataFine = W("20261231");
  kind.GetBaseData().DivisaBase = W("EUR");
  kind.GetBaseData().csAddressCompany = W("Sample Company Ltd");
  using namespace dbl::account;
  RigaList& accounts = kind.GetAccounts()->GetRows();
  accounts.RemoveAll();
  for (const ChartRow& chartRow : kChart) {
    Riga row;
    const std::pair<int, const char*> fields[] = {{kGroup, chartRow.group},
                                                  {kAccount, chartRow.account},
                                                  {kDescription, chartRow.description},
                                                  {kBClass, chartRow.bclass},
                                                  {kGr, chartRow.gr}};
    for (const auto& [column, value] : fields)
      if (*value != '\0') row.SetField(column, W(value));
    accounts.AppendRow(row, true);
  }
  RigaList& transactions = kind.GetTransactions()->GetRows();
  transactions.RemoveAll();
  const int count = 40;
  for (int i = 0; i < count; ++i) {
    const Entry& entry = kEntries[i % (sizeof kEntries / sizeof kEntries[0])];
    char date[16];
    std::snprintf(date, sizeof date, "2026%02d%02d", 1 + i / 4, 3 + (i % 4) * 7);
    char amount[32];
    std::snprintf(amount, sizeof amount, "%d.%02d", 40 + (i * 7919) % 4800, (i * 37) % 100);
    Riga row;
    row.SetField(dbl::trans::kDate, W(date));
    row.SetField(acc::trans::kDoc, W(std::to_string(100 + i)));
    row.SetField(acc::trans::kDescription, W(entry.description));
    row.SetField(dbl::trans::kAccountDebit, W(entry.debit));
    row.SetField(dbl::trans::kAccountCredit, W(entry.credit));
    row.SetField(dbl::trans::kAmount, W(i == 0 ? std::string("25000.00") : std::string(amount)));
    transactions.AppendRow(row, true);
  }
  kind.RebuildKeyIndexes(true);
  kind.RecheckAll();
  DocWindowPlacement placement;
  placement.showState = DocWindowPlacement::kShowMaximized;
  file->StorePlacement(placement);
  return file->SaveAs(W(argv[1]), false, false) ? 0 : 1;
}

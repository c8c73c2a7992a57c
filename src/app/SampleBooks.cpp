// Writes a small double-entry book for pictures and manual trials:
//   quillo_sample_books OUT.ac2
// A chart of twelve accounts in four groups and forty transactions of 2026
// (dates, document numbers, descriptions, debit and credit accounts,
// amounts), rechecked and saved with its window maximised.
#include <cstdio>
#include <memory>
#include <string>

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

struct Account {
  const char* code;
  const char* description;
  const char* bclass;
  const char* group;
};

const Account kAccounts[] = {
    {"1000", "Cash", "1", "10"},           {"1020", "Bank account", "1", "10"},
    {"1100", "Customers", "1", "10"},      {"1500", "Office equipment", "1", "10"},
    {"2000", "Suppliers", "2", "20"},      {"2800", "Own capital", "2", "20"},
    {"3000", "Sales of goods", "4", "40"}, {"3400", "Consulting fees", "4", "40"},
    {"4000", "Purchase of goods", "3", "30"}, {"6000", "Rent", "3", "30"},
    {"6500", "Office expenses", "3", "30"}, {"6900", "Bank charges", "3", "30"},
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

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: quillo_sample_books OUT.ac2\n");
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
  using namespace dbl::account;
  RigaList& accounts = kind.GetAccounts()->GetRows();
  accounts.RemoveAll();
  for (const Account& account : kAccounts) {
    Riga row;
    row.SetField(kAccount, W(account.code));
    row.SetField(kDescription, W(account.description));
    row.SetField(kBClass, W(account.bclass));
    row.SetField(kGr, W(account.group));
    accounts.AppendRow(row, true);
  }
  const char* groups[][2] = {{"10", "Assets"}, {"20", "Liabilities"}, {"30", "Expenses"}, {"40", "Revenue"}};
  for (const auto& group : groups) {
    Riga row;
    row.SetField(kGroup, W(group[0]));
    row.SetField(kDescription, W(group[1]));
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

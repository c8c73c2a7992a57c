// Writes a small double-entry book for pictures and manual trials:
//   quillo_sample_books OUT.ac2
// and, with --shaped FOLDER, three larger books shaped like users' books for
// the tests that need them where no copies of users' books are at hand (see
// WriteShapedBooks below).
// The chart is the guide's small chart (docs/guide/first-book.md): title
// rows, thirteen accounts, their groups and the group 00 that totals the
// chart, so that every statement the guide shows can be made from it (the
// balance sheet by groups takes its sections from the title rows). Forty
// transactions of 2026 (dates, document numbers, descriptions, debit and
// credit accounts, amounts), the year 2026 in euros, rechecked and saved
// with its window maximised.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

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
    "       quillo_sample_books --shaped FOLDER\n"
    "Writes the guide's sample double-entry book (its chart of accounts and forty\n"
    "transactions of 2026) to OUT.ac2; with --shaped, three books shaped like users'\n"
    "books (chart-250-accounts-3-years.ac2, chart-1200-accounts.ac2 and\n"
    "other-writer-no-kept-figures.ac2) to FOLDER, which must exist.\n";

// A new, empty double-entry book in euros with two decimals; null when the
// kind could not make one.
std::unique_ptr<QulCartella> NewDoubleEntryBook(ContDoppia*& kind) {
  DatiNuovaCartella params;
  params.kind = TipoCartella(100, 100, 100);
  params.language = 9;
  params.decimals = 2;
  params.rounding = 2;
  std::unique_ptr<QulCartella> file = CreateDocumentForType(params, false);
  if (file == nullptr || !file->InitNewFile()) return nullptr;
  auto* accounting = dynamic_cast<ContBase*>(file->GetAction());
  kind = accounting != nullptr ? accounting->AsContDoppia() : nullptr;
  return kind != nullptr ? std::move(file) : nullptr;
}

// The shape of a book like the ones users keep: how many accounts each of
// the four classes has (assets, liabilities, expenses, income) and how many
// of the liabilities' are equity, how many transactions over how many
// years, and whether the file keeps the figures a recheck computes
// (balances, group totals, Totals) or holds none and asks for a recheck
// when opened, as a file of another program may.
struct Shape {
  const char* file;
  int accounts[4];
  int equity;
  int transactions;
  int years;
  bool keptFigures;
};

const Shape kShapes[] = {
    {"chart-250-accounts-3-years.ac2", {50, 30, 125, 45}, 5, 20000, 3, true},
    {"chart-1200-accounts.ac2", {240, 142, 593, 216}, 22, 5000, 1, true},
    {"other-writer-no-kept-figures.ac2", {40, 24, 100, 36}, 4, 5000, 1, false},
};

// The same numbers on every run, so that the books are the same bytes.
struct Dice {
  uint64_t state = 0x2545F4914F6CDD1DULL;
  uint32_t Pick(uint32_t below) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<uint32_t>(state >> 33) % below;
  }
};

// One shaped book: accounts of each class in groups of ten (code G<class>
// and three digits), the groups of a class in its class total C<class>, the
// classes 1 and 2 in BS, 3 and 4 in PL, both in TOT; transactions spread
// evenly over the years from 2015, each between two accounts of the chart.
bool WriteShapedBook(const Shape& shape, const std::string& folder) {
  ContDoppia* made = nullptr;
  std::unique_ptr<QulCartella> file = NewDoubleEntryBook(made);
  if (file == nullptr) return false;
  ContDoppia& kind = *made;
  kind.GetBaseData().DataInizio = W("20150101");
  kind.GetBaseData().DataFine = W(std::to_string(2015 + shape.years - 1) + "1231");
  kind.GetBaseData().DivisaBase = W("USD");
  using namespace dbl::account;
  RigaList& accounts = kind.GetAccounts()->GetRows();
  accounts.RemoveAll();
  auto add = [&accounts](const std::string& group, const std::string& account, const std::string& description,
                         const std::string& bclass, const std::string& gr) {
    Riga row;
    const std::pair<int, const std::string*> fields[] = {
        {kGroup, &group}, {kAccount, &account}, {kDescription, &description}, {kBClass, &bclass}, {kGr, &gr}};
    for (const auto& [column, value] : fields)
      if (!value->empty()) row.SetField(column, W(*value));
    accounts.AppendRow(row, true);
  };
  const char* const kNames[4] = {"Assets", "Liabilities", "Expenses", "Income"};
  std::vector<std::string> codes;
  for (int c = 1; c <= 4; ++c) {
    // The equity accounts open the liabilities' class in groups of their own.
    const std::pair<const char*, int> runs[2] = {
        {c == 2 ? "Equity" : kNames[c - 1], c == 2 ? shape.equity : shape.accounts[c - 1]},
        {kNames[c - 1], c == 2 ? shape.accounts[1] - shape.equity : 0}};
    int account = 0;
    int groups = 0;
    for (const auto& [runName, count] : runs) {
      for (int first = 0; first < count; first += 10) {
        char group[16];
        std::snprintf(group, sizeof group, "G%d%03d", c, groups++);
        char groupName[48];
        std::snprintf(groupName, sizeof groupName, "%s:G%02d", runName, first / 10);
        for (int i = first; i < count && i < first + 10; ++i) {
          const std::string code = std::to_string(c * 10000 + account++);
          char name[64];
          std::snprintf(name, sizeof name, "%s:A%03d", groupName, i);
          add("", code, name, std::to_string(c), group);
          codes.push_back(code);
        }
        add(group, "", groupName, "", "C" + std::to_string(c));
      }
    }
    add("C" + std::to_string(c), "", "Total class " + std::to_string(c), "", c <= 2 ? "BS" : "PL");
    if (c == 2) add("BS", "", "Total BS", "", "TOT");
    if (c == 4) add("PL", "", "Total PL", "", "TOT");
  }
  add("TOT", "", "Difference should be 0", "", "");
  RigaList& transactions = kind.GetTransactions()->GetRows();
  transactions.RemoveAll();
  static const int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const int days = 365 * shape.years;
  Dice dice;
  for (int i = 0; i < shape.transactions; ++i) {
    int day = static_cast<int>(static_cast<int64_t>(i) * days / shape.transactions);
    const int year = 2015 + day / 365;
    day %= 365;
    int month = 0;
    while (day >= kMonthDays[month]) day -= kMonthDays[month++];
    char date[16];
    std::snprintf(date, sizeof date, "%04d%02d%02d", year, month + 1, day + 1);
    const uint32_t debit = dice.Pick(static_cast<uint32_t>(codes.size()));
    uint32_t credit = dice.Pick(static_cast<uint32_t>(codes.size() - 1));
    if (credit >= debit) ++credit;
    char amount[32];
    const uint32_t cents = 100 + dice.Pick(500000);
    std::snprintf(amount, sizeof amount, "%u.%02u", cents / 100, cents % 100);
    Riga row;
    row.SetField(dbl::trans::kDate, W(date));
    row.SetField(acc::trans::kDoc, W(std::to_string(i + 1)));
    row.SetField(acc::trans::kDescription,
                 W("Payee " + std::to_string(dice.Pick(2000)) + " ref " + std::to_string(i + 1)));
    row.SetField(dbl::trans::kAccountDebit, W(codes[debit]));
    row.SetField(dbl::trans::kAccountCredit, W(codes[credit]));
    row.SetField(dbl::trans::kAmount, W(amount));
    transactions.AppendRow(row, true);
  }
  kind.RebuildKeyIndexes(true);
  if (shape.keptFigures)
    kind.RecheckAll();
  else
    kind.GetBaseData().DeveRicalcolareTutto = true;
  return file->SaveAs(W(folder + "/" + shape.file), false, false);
}

}  // namespace

int main(int argc, char** argv) {
  // One argument, the book's name; an option is never taken for a name.
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  const bool shaped = argc == 3 && std::strcmp(argv[1], "--shaped") == 0 && argv[2][0] != '\0';
  if (!shaped && (argc != 2 || argv[1][0] == '-' || argv[1][0] == '\0')) {  // not command text
    std::fputs(kUsage, stderr);
    return 2;
  }
  InstallDoubleEntryKind();
  GetMsgMgr()->SetBeeper([] {});
  GetMsgMgr()->showDialog = false;
  if (shaped) {
    for (const Shape& shape : kShapes)
      if (!WriteShapedBook(shape, argv[2])) {
        std::fprintf(stderr, "quillo_sample_books: %s/%s was not written\n", argv[2], shape.file);
        return 1;
      }
    return 0;
  }
  ContDoppia* doubleEntry = nullptr;
  std::unique_ptr<QulCartella> file = NewDoubleEntryBook(doubleEntry);
  if (file == nullptr) return 1;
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

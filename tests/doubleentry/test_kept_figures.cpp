// The figures a book's file keeps (posting cells, balances, group totals,
// Totals, the book's differences) are what its rows give once the book is
// open: a file of another writer without them, or with a group total and
// Totals changed outside the program, is rechecked on open, says so once
// and is modified; saved and opened again it holds what the test's own sum
// of the file gives, and opens unmodified and silent. A file whose figures
// agree opens as it was read.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "accounting/DatiBaseConta.h"
#include "accounting/MoneyInvariant.h"
#include "document/BDTabDati.h"
#include "document/Colonna.h"
#include "document/ColonnaList.h"
#include "document/QulCartella.h"
#include "document/QulDataUnit.h"
#include "document/TestataFile.h"
#include "doubleentry/ContDoppia.h"
#include "doubleentry/DoubleEntryIds.h"
#include "foundation/Decimal.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "test_book_generator.h"
#include "test_doubleentry_support.h"

using namespace dbltest;

namespace {

namespace account = dbl::account;
namespace trans = dbl::trans;

const char kRecomputed[] = "The totals kept in the file differed from the rows: recomputed";

Decimal Value(const CStringW& text) { return text.IsEmpty() ? Decimal() : Decimal::FromText(text); }

// The test's own sum of a book: per account its opening plus each row's
// amount (debit +, credit -); per group of Accounts the sum of the balances
// of its members (accounts and groups whose Gr names it), as summed here.
struct OwnSum {
  std::map<std::string, Decimal> accounts;
  std::map<std::string, Decimal> groups;
};

OwnSum Sum(ContDoppia& book) {
  OwnSum sum;
  const RigaList& accounts = book.GetAccounts()->GetRows();
  for (int32_t i = 0; i < accounts.GetCount(); ++i) {
    const Riga& row = *accounts.GetAt(i);
    const std::string code = Utf8(row.GetField(account::kAccount));
    if (!code.empty()) sum.accounts[code] += Value(row.GetField(account::kOpening));
  }
  const RigaList& rows = book.GetTransactions()->GetRows();
  for (int32_t i = 0; i < rows.GetCount(); ++i) {
    const Riga& row = *rows.GetAt(i);
    const Decimal amount = Value(row.GetField(trans::kAmount));
    const std::string debit = Utf8(row.GetField(trans::kAccountDebit));
    const std::string credit = Utf8(row.GetField(trans::kAccountCredit));
    if (!debit.empty()) sum.accounts[debit] += amount;
    if (!credit.empty()) sum.accounts[credit] -= amount;
  }
  // Groups: each member adds its balance to the group its Gr names, up the
  // chain (a group's own Gr names its parent).
  std::map<std::string, std::string> parent;
  for (int32_t i = 0; i < accounts.GetCount(); ++i) {
    const Riga& row = *accounts.GetAt(i);
    const std::string group = Utf8(row.GetField(account::kGroup));
    if (!group.empty()) parent[group] = Utf8(row.GetField(account::kGr));
  }
  for (int32_t i = 0; i < accounts.GetCount(); ++i) {
    const Riga& row = *accounts.GetAt(i);
    const std::string code = Utf8(row.GetField(account::kAccount));
    if (code.empty()) continue;
    std::string up = Utf8(row.GetField(account::kGr));
    for (int depth = 0; !up.empty() && depth < 20; ++depth) {
      sum.groups[up] += sum.accounts[code];
      const auto next = parent.find(up);
      up = next != parent.end() ? next->second : std::string();
    }
  }
  return sum;
}

// What the book keeps: each account's and each group's Balance cell.
OwnSum Kept(ContDoppia& book) {
  OwnSum kept;
  const RigaList& accounts = book.GetAccounts()->GetRows();
  for (int32_t i = 0; i < accounts.GetCount(); ++i) {
    const Riga& row = *accounts.GetAt(i);
    const std::string code = Utf8(row.GetField(account::kAccount));
    const std::string group = Utf8(row.GetField(account::kGroup));
    if (!code.empty()) kept.accounts[code] = Value(row.GetField(account::kBalance));
    if (!group.empty()) kept.groups[group] = Value(row.GetField(account::kBalance));
  }
  return kept;
}

// Each figure the book keeps against the test's own sum; empty when all agree.
std::string Disagreements(ContDoppia& book) {
  const OwnSum sum = Sum(book);
  const OwnSum kept = Kept(book);
  std::string out;
  for (const auto& [code, balance] : sum.accounts) {
    const auto found = kept.accounts.find(code);
    const Decimal shown = found != kept.accounts.end() ? found->second : Decimal();
    if (!(shown == balance)) out += "account " + code + " keeps " + Utf8(shown.ToText(true)) + ", own sum " + Utf8(balance.ToText(true)) + "\n";
  }
  for (const auto& [group, balance] : sum.groups) {
    const auto found = kept.groups.find(group);
    const Decimal shown = found != kept.groups.end() ? found->second : Decimal();
    if (!(shown == balance)) out += "group " + group + " keeps " + Utf8(shown.ToText(true)) + ", own sum " + Utf8(balance.ToText(true)) + "\n";
  }
  return out;
}

std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

// Replaces every occurrence of one text with another of the same length in
// the record payloads (UTF-16 units stored complemented, little-endian), and
// clears the header's content-digest flag as a writer that does not keep
// one leaves it: an edit of the file outside the program. The count of
// places changed.
int EditOutside(std::vector<uint8_t>& bytes, const std::u16string& from, const std::u16string& to) {
  auto stored = [](const std::u16string& text) {
    std::vector<uint8_t> out;
    for (char16_t unit : text) {
      const auto value = static_cast<uint16_t>(~unit);
      out.push_back(static_cast<uint8_t>(value & 0xFF));
      out.push_back(static_cast<uint8_t>(value >> 8));
    }
    return out;
  };
  const std::vector<uint8_t> pattern = stored(from);
  const std::vector<uint8_t> replacement = stored(to);
  int count = 0;
  for (auto at = std::search(bytes.begin(), bytes.end(), pattern.begin(), pattern.end()); at != bytes.end();
       at = std::search(at + 1, bytes.end(), pattern.begin(), pattern.end())) {
    std::copy(replacement.begin(), replacement.end(), at);
    ++count;
  }
  TestataFile header;
  header.FromBytes(bytes.data());
  header.contentFlags &= ~TestataFile::kContentDigest;
  header.checksum = header.ComputeChecksum();
  const auto fixed = header.ToBytes();
  std::copy(fixed.begin(), fixed.end(), bytes.begin());
  return count;
}

// The shared books written by another writer of the file format, beside
// the checkout (or beside the folder of worktrees it is in).
std::string SharedBook(const std::string& name) {
  for (const char* up : {"/../shared/books/", "/../../shared/books/"}) {
    const std::string path = std::string(QUILLO_TEST_SOURCE_DIR) + up + name;
    if (std::filesystem::exists(path)) return path;
  }
  return std::string();
}

class KeptFiguresTest : public ::testing::Test, public DoubleEntryFixture {
 protected:
  int Said(const std::string& text) const {
    int count = 0;
    for (size_t n = 0; n < messages.Count(); ++n) count += messages.Text(n) == text ? 1 : 0;
    return count;
  }

  // A double-entry book with the generator's chart and two transactions,
  // rechecked; null when it could not be made.
  QulCartella* MakeSmallBook() {
    QulCartella* made = Make(TipoCartella(100, 100, 100));
    if (made == nullptr) return nullptr;
    ContDoppia& kind = Kind(*made);
    kind.GetBaseData().DataRegistrazioneObbligatoria = false;
    BuildChart(kind);
    RigaList rows;
    rows.AppendRow(Transaction("20250301", "1000", "3000", "250.00"), true);
    rows.AppendRow(Transaction("20250302", "1010", "4000", "40.00"), true);
    if (!made->InsertRows(kind.GetTransactions(), 0, false, rows, 0)) return nullptr;
    kind.RecheckAll();
    return made;
  }

  // Saved under name, closed and opened again.
  ContDoppia& SavedAndOpened(QulCartella& file, const std::string& name) {
    const std::string path = dir.Path() + "/" + name;
    EXPECT_TRUE(file.Save(W(path)));
    app.Manager().CloseAllWithoutAsking();
    messages.Clear();
    QulCartella* again = Open(path);
    EXPECT_NE(again, nullptr);
    return Kind(*again);
  }
};

// A book whose group totals and Totals were changed in the file outside
// the program (its accounts and rows as the program wrote them): the open
// rechecks, says so once and marks the book modified; saved and opened
// again, every balance and group total is the test's own sum, and the book
// opens unmodified without a word. The same book unchanged opens as it was.
TEST_F(KeptFiguresTest, AGroupTotalChangedInTheFileIsRecomputedOnOpen) {
  QulCartella* made = MakeSmallBook();
  ASSERT_NE(made, nullptr);
  ContDoppia& kind = Kind(*made);
  ASSERT_EQ(Disagreements(kind), "");
  const std::string written = dir.Path() + "/written.ac2";
  ASSERT_TRUE(made->Save(W(written)));
  app.Manager().CloseAllWithoutAsking();

  {
    SCOPED_TRACE("as written");
    messages.Clear();
    QulCartella* opened = Open(written);
    ASSERT_NE(opened, nullptr);
    EXPECT_FALSE(opened->IsModified());
    EXPECT_EQ(Said(kRecomputed), 0);
    app.Manager().CloseAllWithoutAsking();
  }

  // 290.00 is only a group's figure (group 10 and the groups and Totals
  // above it): the accounts hold 250.00, 40.00, -250.00 and -40.00.
  std::vector<uint8_t> bytes = ReadAll(written);
  ASSERT_GE(EditOutside(bytes, u"290.00", u"190.00"), 2);
  const std::string edited = dir.Path() + "/edited.ac2";
  WriteAll(edited, bytes);
  messages.Clear();
  QulCartella* opened = Open(edited);
  ASSERT_NE(opened, nullptr);
  ContDoppia& book = Kind(*opened);
  EXPECT_EQ(Said(kRecomputed), 1);
  EXPECT_TRUE(opened->IsModified());
  EXPECT_EQ(Disagreements(book), "");
  EXPECT_EQ(Utf8(Kept(book).groups["10"].ToText(true)), "290.00");

  ContDoppia& again = SavedAndOpened(*opened, "saved.ac2");
  EXPECT_FALSE(again.GetFile()->IsModified());
  EXPECT_EQ(Said(kRecomputed), 0);
  EXPECT_EQ(Disagreements(again), "");
  EXPECT_TRUE(MoneyInvariant::Check(again).Holds());
}

// A file of another writer without kept figures, asking for a recheck (a
// copy of the shared book): rechecked on open, said once, modified; every
// account and group is the test's own sum of its rows; saved and opened
// again it no longer asks, opens unmodified and silent, and holds the same.
TEST_F(KeptFiguresTest, AFileWithoutKeptFiguresIsRecheckedOnOpen) {
  const std::string shared = SharedBook("other-writer-no-kept-figures.ac2");
  if (shared.empty()) GTEST_SKIP() << "the shared books are not beside the checkout";
  const std::string copy = dir.Path() + "/other.ac2";
  std::filesystem::copy_file(shared, copy);
  std::filesystem::permissions(copy, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  messages.Clear();
  QulCartella* opened = Open(copy);
  ASSERT_NE(opened, nullptr);
  ContDoppia& book = Kind(*opened);
  EXPECT_EQ(Said(kRecomputed), 1);
  EXPECT_TRUE(opened->IsModified());
  EXPECT_FALSE(book.GetBaseData().DeveRicalcolareTutto);
  EXPECT_EQ(Disagreements(book), "");
  const MoneyInvariant check = MoneyInvariant::Check(book);
  EXPECT_TRUE(check.Holds()) << Utf8(check.Summary());
  // Summed before the save closes the book.
  const OwnSum rechecked = Sum(book);

  ContDoppia& again = SavedAndOpened(*opened, "other-saved.ac2");
  EXPECT_FALSE(again.GetFile()->IsModified());
  EXPECT_FALSE(again.GetBaseData().DeveRicalcolareTutto);
  EXPECT_EQ(Said(kRecomputed), 0);
  EXPECT_EQ(Disagreements(again), "");
  EXPECT_EQ(Sum(again).accounts, rechecked.accounts);
}

}  // namespace

namespace {

// Every cell of every table of a book, as "table row key: text".
std::map<std::string, std::string> EveryCell(QulCartella& file) {
  std::map<std::string, std::string> cells;
  for (int u = 0; u < file.GetUnitCount(); ++u) {
    QulDataUnit* unit = file.GetUnitAt(u);
    if (unit == nullptr || !unit->IsTable()) continue;
    const RigaList& rows = static_cast<BDTabDati*>(unit)->GetRows();
    for (int32_t r = 0; r < rows.GetCount(); ++r) {
      const int highest = rows.GetAt(r)->GetValues().GetHighestKey();
      for (int key = 1; key <= highest; ++key) {
        const CStringW text = rows.GetAt(r)->GetField(key);
        if (!text.IsEmpty()) cells[Utf8(unit->GetName()) + " " + std::to_string(r) + " " + std::to_string(key)] = Utf8(text);
      }
    }
  }
  return cells;
}

// A row's fields set again from the highest key down: the same cells in
// another order, as a file of another writer may hold them.
void ReverseFieldOrder(Riga& row) {
  const ContCampo values = row.GetValues();
  std::vector<std::pair<int, CStringW>> fields;
  for (int at = values.NextEntry(ContCampo::kNoEntry); at != ContCampo::kNoEntry; at = values.NextEntry(at)) {
    CStringW value;
    values.ExtractValue(at, value);
    fields.emplace_back(values.GetEntryKey(at), value);
  }
  for (auto it = fields.rbegin(); it != fields.rend(); ++it) {
    row.SetField(it->first, CStringW());
    row.SetField(it->first, it->second);
  }
}

// A book whose file holds its figures right, with the fields of its rows in
// another order than the program sets them: it opens unmodified, and the
// recheck an export makes first (which writes every balance again) leaves
// it unmodified, with the same cells: a script's export over the socket
// must not make the window ask to save a book nobody changed.
TEST_F(KeptFiguresTest, TheRecheckBeforeAnExportLeavesABookWithOtherFieldOrderUnmodified) {
  QulCartella* made = MakeSmallBook();
  ASSERT_NE(made, nullptr);
  ContDoppia& kind = Kind(*made);
  for (BDTabDati* table : {kind.GetAccounts(), kind.GetTransactions()}) {
    for (int32_t r = 0; r < table->GetRowCount(); ++r) ReverseFieldOrder(*table->GetRows().GetAt(r));
  }
  const std::string written = dir.Path() + "/other-order.ac2";
  ASSERT_TRUE(made->Save(W(written)));
  app.Manager().CloseAllWithoutAsking();

  messages.Clear();
  QulCartella* opened = Open(written);
  ASSERT_NE(opened, nullptr);
  EXPECT_FALSE(opened->IsModified());
  EXPECT_EQ(Said(kRecomputed), 0);
  const auto cells = EveryCell(*opened);
  ContDoppia& book = Kind(*opened);
  // The open may have rechecked the book already (the test build always
  // does): its rows take the other order again, as read.
  for (BDTabDati* table : {book.GetAccounts(), book.GetTransactions()}) {
    for (int32_t r = 0; r < table->GetRowCount(); ++r) ReverseFieldOrder(*table->GetRows().GetAt(r));
  }
  const CStringW digest = opened->ContentDigest();
  book.RecheckAllKeepingUnchanged();
  EXPECT_EQ(EveryCell(*opened), cells);
  EXPECT_FALSE(opened->IsModified());
  // The fields did move: what a save writes is not byte for byte the same,
  // which is why the comparison is by cells.
  EXPECT_NE(Utf8(opened->ContentDigest()), Utf8(digest));
  EXPECT_TRUE(book.IsRechecked());

  // A recheck that does change a cell still leaves the book modified.
  int32_t found = -1;
  ASSERT_TRUE(book.GetAccounts()->FindRowByKey(dbl::account::kAccount, W("1000"), found));
  book.GetAccounts()->GetRows().GetAt(found)->SetField(dbl::account::kBalance, W("1.00"));
  opened->SetModified(false);
  book.RecheckAllKeepingUnchanged();
  EXPECT_TRUE(opened->IsModified());
  EXPECT_NE(Utf8(book.GetAccounts()->GetRows().GetAt(found)->GetField(dbl::account::kBalance)), "1.00");
}

}  // namespace

namespace {

// Where a figure of the book is kept: a cell of a computed column of a
// table (a column its schema marks as the kind's own), or a value of the
// base data's section of the recheck's values.
struct KeptCell {
  std::string table;  // the table's name; empty for the base data
  int32_t row = 0;
  int column = 0;     // the column id
  std::string key;    // the base data's record: its key
  std::string Name() const {
    return table.empty() ? "base data " + key
                         : table + " row " + std::to_string(row + 1) + " column " + std::to_string(column);
  }
};

BDTabDati* TableNamed(QulCartella& file, const std::string& name) {
  for (int u = 0; u < file.GetUnitCount(); ++u) {
    QulDataUnit* unit = file.GetUnitAt(u);
    if (unit != nullptr && unit->IsTable() && Utf8(unit->GetName()) == name) return static_cast<BDTabDati*>(unit);
  }
  return nullptr;
}

// The base data as the file keeps it, with the rows of the section of the
// recheck's values.
RigaList BaseDataRecords(ContDoppia& book) {
  RigaList store;
  book.GetBaseData().Save(store);
  return store;
}

bool InValuesSection(const Riga& record) {
  return record.GetField(RigaList::kKeyPart2) == CStringW(kBaseDataValues);
}

CStringW KeptText(QulCartella& file, const KeptCell& cell) {
  if (cell.table.empty()) {
    const RigaList store = BaseDataRecords(Kind(file));
    return store.GetAt(cell.row)->GetField(RigaList::kValueField);
  }
  return TableNamed(file, cell.table)->GetRows().GetAt(cell.row)->GetField(cell.column);
}

void SetKeptText(QulCartella& file, const KeptCell& cell, const CStringW& text) {
  if (cell.table.empty()) {
    RigaList store = BaseDataRecords(Kind(file));
    store.GetAt(cell.row)->SetField(RigaList::kValueField, text);
    Kind(file).GetBaseData().Load(store);
    return;
  }
  TableNamed(file, cell.table)->GetRows().GetAt(cell.row)->SetField(cell.column, text);
}

// Another text than the one kept: a number one unit more, a text with a
// letter more, an empty cell a figure.
CStringW Otherwise(const CStringW& text) {
  if (text.IsEmpty()) return W("1.00");
  const std::string kept = Utf8(text);
  if (kept.find_first_not_of("-0123456789.") == std::string::npos) {
    return (Decimal::FromText(text) + Decimal::FromText(W("1"))).ToText(true);
  }
  return W(kept + "X");
}

// Every kept figure of the book: each cell of each computed column of each
// saved table (the columns the table's schema marks as the kind's own), at
// its first row that holds one (the first row when none does), and each
// value of the base data's section of the recheck's values.
std::vector<KeptCell> EveryKeptFigure(QulCartella& file) {
  std::vector<KeptCell> cells;
  for (int u = 0; u < file.GetUnitCount(); ++u) {
    QulDataUnit* unit = file.GetUnitAt(u);
    if (unit == nullptr || !unit->IsTable() || !unit->IsSaved()) continue;
    auto* table = static_cast<BDTabDati*>(unit);
    if (table->GetRowCount() == 0) continue;
    for (const Colonna& column : table->GetColumns().GetColumns()) {
      if (!column.IsSystemProtected()) continue;
      int32_t row = 0;
      for (int32_t r = 0; r < table->GetRowCount(); ++r) {
        if (!table->GetRows().GetAt(r)->GetField(column.GetColumnId()).IsEmpty()) {
          row = r;
          break;
        }
      }
      cells.push_back({Utf8(table->GetName()), row, column.GetColumnId()});
    }
  }
  const RigaList store = BaseDataRecords(Kind(file));
  for (int32_t r = 0; r < store.GetCount(); ++r) {
    const Riga& record = *store.GetAt(r);
    if (InValuesSection(record)) cells.push_back({std::string(), r, 0, Utf8(record.GetField(RigaList::kKeyPart3))});
  }
  return cells;
}

// A double-entry book with VAT in several currencies: the generator's chart
// (1010 kept in EUR), its VAT codes, openings in both currencies, and
// transactions with VAT, in EUR and between accounts, rechecked.
QulCartella* MakeVatCurrencyBook(DoubleEntryFixture& fixture) {
  QulCartella* made = fixture.Make(TipoCartella(100, 130, 100));
  if (made == nullptr) return nullptr;
  ContDoppia& kind = Kind(*made);
  kind.GetBaseData().DataRegistrazioneObbligatoria = false;
  BuildChart(kind);
  AddVatCodes(kind);
  RigaList& accounts = kind.GetAccounts()->GetRows();
  for (int32_t i = 0; i < accounts.GetCount(); ++i) {
    Riga& row = *accounts.GetAt(i);
    const std::string code = Utf8(row.GetField(account::kAccount));
    if (code == "1000") row.SetField(account::kOpening, W("500.00"));
    if (code == "1010") row.SetField(account::kOpeningCurrency, W("100.00"));
    if (code == "2000") row.SetField(account::kOpening, W("-602.00"));
  }
  auto row = [](const char* date, const char* debit, const char* credit, const char* amount, const char* currency,
                const char* vat) {
    Riga made = Transaction(date, debit, credit, "");
    made.SetField(trans::kExchangeCurrency, W(currency));
    made.SetField(trans::kAmountCurrency, W(amount));
    if (*vat != '\0') made.SetField(acc::trans::kVatCode, W(vat));
    return made;
  };
  RigaList rows;
  rows.AppendRow(row("20250301", "1000", "3000", "250.00", "CHF", "V8"), true);
  rows.AppendRow(row("20250302", "4000", "1000", "40.00", "CHF", "N2"), true);
  rows.AppendRow(row("20250303", "1010", "3000", "80.00", "EUR", ""), true);
  rows.AppendRow(row("20250304", "1000", "1010", "30.00", "EUR", ""), true);
  rows.AppendRow(row("20250305", "4000", "2000", "19.90", "CHF", "D8"), true);
  if (!made->InsertRows(kind.GetTransactions(), 0, false, rows, 0)) return nullptr;
  kind.RecheckAll();
  return made;
}

// Each figure the book keeps (every computed column of every table, by the
// table's schema, and the base data's values of the recheck) kept otherwise
// in a file the program wrote and sealed: the open rechecks it, says so
// once and marks the book modified, and the book then holds every figure
// the book as written holds, which the test's own sum gives; saved and
// opened again, it is silent. A figure the recheck does not write (one a
// lock or a user's setting keeps) is no case: a recheck of the book in hand
// with that cell changed finds which.
TEST_F(KeptFiguresTest, EveryComputedCellKeptOtherwiseIsRecheckedOnOpen) {
  QulCartella* made = MakeVatCurrencyBook(*this);
  ASSERT_NE(made, nullptr);
  const std::string written = dir.Path() + "/written.ac2";
  ASSERT_TRUE(made->Save(W(written)));
  app.Manager().CloseAllWithoutAsking();

  messages.Clear();
  QulCartella* truth = Open(written);
  ASSERT_NE(truth, nullptr);
  EXPECT_EQ(Said(kRecomputed), 0);
  EXPECT_FALSE(truth->IsModified());
  ASSERT_EQ(Disagreements(Kind(*truth)), "");
  const std::vector<KeptCell> cells = EveryKeptFigure(*truth);
  std::map<std::string, std::string> expected;
  for (const KeptCell& cell : cells) expected[cell.Name()] = Utf8(KeptText(*truth, cell));
  // The cases: the cells a recheck of the book in hand writes again.
  std::vector<KeptCell> cases;
  for (const KeptCell& cell : cells) {
    const CStringW kept = KeptText(*truth, cell);
    SetKeptText(*truth, cell, Otherwise(kept));
    Kind(*truth).RecheckAll();
    if (KeptText(*truth, cell) == kept) cases.push_back(cell);
    SetKeptText(*truth, cell, kept);
  }
  app.Manager().CloseAllWithoutAsking();
  std::set<std::string> names;
  for (const KeptCell& cell : cases) names.insert(cell.table);
  // Among them the Accounts' balances in both currencies, the Totals, the
  // amounts a Transactions row posts and its VAT.
  for (const char* table : {"Accounts", "Totals", "Transactions", ""}) EXPECT_EQ(names.count(table), 1u) << table;

  std::string failures;
  for (const KeptCell& cell : cases) {
    SCOPED_TRACE(cell.Name());
    QulCartella* opened = Open(written);
    ASSERT_NE(opened, nullptr);
    const CStringW otherwise = Otherwise(KeptText(*opened, cell));
    SetKeptText(*opened, cell, otherwise);
    opened->SetModified(true);
    const std::string stale = dir.Path() + "/stale.ac2";
    ASSERT_TRUE(opened->SaveAs(W(stale), false, false));
    app.Manager().CloseAllWithoutAsking();

    messages.Clear();
    QulCartella* again = Open(stale);
    ASSERT_NE(again, nullptr);
    std::string differing;
    for (const KeptCell& each : cells) {
      const std::string text = Utf8(KeptText(*again, each));
      if (text != expected[each.Name()]) differing += " " + each.Name() + " " + text + " (" + expected[each.Name()] + ")";
    }
    if (Said(kRecomputed) != 1 || !again->IsModified() || !differing.empty()) {
      failures += cell.Name() + " kept as " + Utf8(otherwise) + ": said " + std::to_string(Said(kRecomputed)) +
                  ", modified " + std::to_string(again->IsModified()) + differing + "\n";
    }
    app.Manager().CloseAllWithoutAsking();
  }
  EXPECT_EQ(failures, "");
}

}  // namespace

// Seeded books of the randomized double-entry tests (nested groups, VAT
// codes, cost centres, and an account in a foreign currency in the
// multi-currency files) closed into a new year, then changed at random and
// taken up again by Update opening balances: the new openings always follow
// the old closing balances, decimal for decimal.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "doubleentry/ContDoppia.h"
#include "doubleentry/DlgCD_RiportaSaldi_Parametri.h"
#include "doubleentry/DoubleEntryIds.h"
#include "doubleentry/TipoContiDoppia.h"
#include "document/StoriaUndo.h"
#include "foundation/Decimal.h"
#include "test_book_generator.h"
#include "test_doubleentry_support.h"
#include "test_year_end_support.h"

using namespace dbltest;
using Record = DlgCD_RiportaSaldi_Parametri;

namespace {

namespace account = dbl::account;

// What an account closed with last year.
struct Closing {
  std::string balance;
  std::string balanceCurrency;
  bool carried = false;
};

class YearEndRandomTest : public ::testing::Test, public DoubleEntryFixture {
 protected:
  // A generated book with the accounts the year end needs: the equity
  // account 2900, the exchange accounts 6900 and 6910 and a CC3 ";S".
  ContDoppia& MakeBook(const TipoCartella& type, RandomBook& book) {
    QulCartella* made = Make(type);
    EXPECT_NE(made, nullptr);
    ContDoppia& kind = Kind(*made);
    BuildChart(kind);
    const bool multi = kind.GetBaseData().ConMultiDivisa;
    if (kind.GetBaseData().ConIva) AddVatCodes(kind);
    AddCostCentres(kind);
    // In a multi-currency book each account keeps a currency, cost centres
    // too (their openings are kept in currency).
    if (multi) {
      for (const auto& row : kind.GetAccounts()->GetRows()) {
        if (Utf8(row->GetField(account::kAccount)).find_first_of(".,") == 0) {
          row->SetField(account::kCurrency, W("CHF"));
        }
      }
    }
    const char* extra[][3] = {{"2900", "2", "20"}, {"6900", "4", "3"}, {"6910", "3", "4"}, {";S", "", ""}};
    for (const auto& a : extra) {
      Riga row = MakeRow({{account::kAccount, a[0]}, {account::kBClass, a[1]}, {account::kGr, a[2]}});
      if (multi) row.SetField(account::kCurrency, W("CHF"));
      kind.GetAccounts()->GetRows().AppendRow(row, true);
    }
    kind.GetBaseData().ContoUtiliDiCambio = W("6900");
    kind.GetBaseData().ContoPerditeDiCambio = W("6910");
    kind.GetBaseData().DataRegistrazioneObbligatoria = false;
    kind.RebuildKeyIndexes(true);
    AddRandomRows(kind, book, 150);
    return kind;
  }

  // Rows of the generator between known accounts (a balanced book), some
  // in EUR in a multi-currency file, some with a CC3.
  static void AddRandomRows(ContDoppia& kind, RandomBook& book, int count) {
    QulCartella& in = *kind.GetFile();
    const char* known[] = {"1000", "1010", "2000", "3000", "4000", "2900", "6900", "6910"};
    RigaList rows;
    for (int i = 0; i < count; ++i) {
      Riga row = book.Row();
      for (int side : {dbl::trans::kAccountDebit, dbl::trans::kAccountCredit}) {
        const std::string code = Utf8(row.GetField(side));
        if (code.empty() || code == "9999") row.SetField(side, W(known[book.Pick(8)]));
      }
      if (book.Pick(4) == 0) row.SetField(dbl::trans::kCc3, W("S"));
      if (kind.GetBaseData().ConMultiDivisa && book.Pick(3) == 0) {
        row.SetField(dbl::trans::kAccountDebit, W("1010"));
        row.SetField(dbl::trans::kExchangeCurrency, W("EUR"));
        row.SetField(dbl::trans::kAmountCurrency, W(book.Amount()));
        const char* rates[] = {"1.05", "1.2", "0.98"};
        row.SetField(dbl::trans::kExchangeRate, W(rates[book.Pick(3)]));
      }
      rows.AppendRow(row, true);
    }
    BDTabDati* table = kind.GetTransactions();
    ASSERT_TRUE(in.InsertRows(table, 0, false, rows, table->GetRowCount()));
  }

  // The differences of a multi-currency book booked, then a recheck: the
  // books stand as a user closes them.
  static void CloseBooks(ContDoppia& kind) {
    kind.RecheckAll();
    if (!kind.GetBaseData().ConMultiDivisa) return;
    CStringW date = W("20251231");
    ASSERT_TRUE(kind.InsertExchangeRateTransactions(date));
    kind.RecheckAll();
    ASSERT_FALSE(kind.HasUnpostedExchangeDifferences());
  }

  static std::map<std::string, Closing> Closings(ContDoppia& kind, const Record& record) {
    std::map<std::string, Closing> closings;
    TipoContiDoppia read;
    BDTabDati* accounts = kind.GetAccounts();
    for (int32_t i = 0; i < accounts->GetRowCount(); ++i) {
      kind.ReadAccountRow(accounts, i, *accounts->GetRows().GetAt(i), read);
      if (read.code.IsEmpty()) continue;
      closings[Utf8(read.code)] = {Utf8(read.balance), Utf8(read.balanceCurrency), record.IsCarried(read)};
    }
    return closings;
  }

  static std::string Sum(const std::string& a, const CStringW& b) {
    Decimal sum = Decimal::FromText(W(a));
    sum.Add(Decimal::FromText(b));
    CStringW text;
    text.SetDecimal(sum, 2, RoundCommercial);
    return Utf8(text);
  }

  // Every account of the new year against last year's closing: Prior the
  // closing balance, the opening that balance when carried (in currency
  // too), plus the allocation on its account; no opening difference left;
  // the opening rate the closing rate.
  static void ExpectOpenings(ContDoppia& last, ContDoppia& next, const Record& record) {
    const bool multi = next.GetBaseData().ConMultiDivisa;
    const std::map<std::string, Closing> closings = Closings(last, record);
    BDTabDati* accounts = next.GetAccounts();
    int checked = 0;
    int carried = 0;
    for (const auto& rowPtr : accounts->GetRows()) {
      const std::string code = Utf8(rowPtr->GetField(account::kAccount));
      if (code.empty()) continue;
      const auto found = closings.find(code);
      ASSERT_NE(found, closings.end()) << code;
      const Closing& closing = found->second;
      SCOPED_TRACE(code);
      EXPECT_EQ(Utf8(rowPtr->GetField(account::kPrior)), closing.balance);
      std::string opening = closing.carried ? closing.balance : "";
      if (code == Utf8(record.account[0]) && record.allocate) opening = Sum(opening, record.amount[0]);
      EXPECT_EQ(Utf8(rowPtr->GetField(account::kOpening)), opening);
      if (multi && closing.carried) {
        std::string inCurrency = closing.balanceCurrency;
        if (code == Utf8(record.account[0]) && record.allocate) {
          inCurrency = Sum(inCurrency, record.amount[0]);
        }
        EXPECT_EQ(Utf8(rowPtr->GetField(account::kOpeningCurrency)), inCurrency);
      }
      EXPECT_EQ(Utf8(rowPtr->GetField(account::kDebit)), "");
      ++checked;
      if (closing.carried && !closing.balance.empty()) ++carried;
    }
    EXPECT_GE(checked, 10);
    EXPECT_GE(carried, 3);
    EXPECT_EQ(Utf8(next.GetBaseData().DifferenzaSaldiIniziali), "");
    if (multi) {
      const Decimal opening = Decimal::FromText(
          next.GetExchangeRates()->GetRows().GetAt(0)->GetField(dbl::rate::kRateOpening));
      const Decimal rate =
          Decimal::FromText(last.GetExchangeRates()->GetRows().GetAt(0)->GetField(dbl::rate::kRate));
      EXPECT_TRUE((opening - rate).IsZero());
    }
  }

  yeartest::YearEndUser user;
};

TEST_F(YearEndRandomTest, NewYearAndUpdatedOpeningsFollowTheOldBooks) {
  for (const TipoCartella& type : {TipoCartella(100, 100, 100), TipoCartella(100, 130, 100)}) {
    for (unsigned seed : {3u, 11u}) {
      SCOPED_TRACE(std::to_string(type.kind) + " seed " + std::to_string(seed));
      RandomBook book(seed * 7919u + static_cast<unsigned>(type.kind), true);
      ContDoppia& last = MakeBook(type, book);
      CloseBooks(last);
      const std::string name = "books" + std::to_string(type.kind) + "_" + std::to_string(seed);
      ASSERT_TRUE(last.GetFile()->SaveAs(W(dir / (name + "_2025.ac2")), false, false));

      // The balance sheet carried without profit and loss (the whole result
      // allocated to 2900); the other flags at random.
      const bool flags[] = {book.Pick(2) == 0, book.Pick(2) == 0, book.Pick(2) == 0, book.Pick(2) == 0};
      user.carryForward.edit = [&flags](Record& record) {
        record.carryOffBalance = flags[0];
        record.carryCostCenters1 = flags[1];
        record.carryCostCenters2 = flags[2];
        record.carryCostCenters3 = flags[3];
        record.account[0] = W("2900");
      };
      QulCartella* made = last.CmdCreateNewYear();
      ASSERT_NE(made, nullptr);
      ContDoppia& next = Kind(*made);
      Record record;
      ASSERT_TRUE(record.LoadFromDocument(*made, Record::NewFileKey()));
      ASSERT_TRUE(record.allocate);
      ASSERT_FALSE(record.amount[0].IsEmpty());
      ExpectOpenings(last, next, record);
      ASSERT_TRUE(made->SaveAs(W(dir / (name + "_2026.ac2")), false, false));

      // Last year changes: new rows, amounts, a new closing rate.
      AddRandomRows(last, book, 30);
      BDTabDati& transactions = *last.GetTransactions();
      for (int i = 0; i < 10; ++i) {
        transactions.SetCellValue(book.Pick(transactions.GetRowCount()), dbl::trans::kAmount,
                                  W(book.Amount()));
      }
      if (last.GetExchangeRates() != nullptr) {
        last.GetExchangeRates()->SetCellValue(0, dbl::rate::kRate, W(book.Pick(2) ? "1.12" : "0.97"));
      }
      CloseBooks(last);

      made->GetUndoHistory().SetLimit(20);
      const std::string before = yeartest::OpeningState(next);
      user.carryForward.edit = nullptr;
      user.TypePreviousYearFile(name + "_2025.ac2");
      ASSERT_TRUE(next.CmdUpdateOpeningBalances());
      ASSERT_TRUE(record.LoadFromDocument(*made, Record::NewFileKey()));
      ExpectOpenings(last, next, record);
      EXPECT_EQ(Utf8(next.GetBaseData().NomeFileAnnoPrecedente), name + "_2025.ac2");

      // A second run changes nothing; undoing both puts the year back.
      const std::string once = yeartest::OpeningState(next);
      ASSERT_TRUE(next.CmdUpdateOpeningBalances());
      EXPECT_EQ(yeartest::OpeningState(next), once);
      ASSERT_TRUE(made->GetUndoHistory().Undo());
      made->RefreshComputedData();
      EXPECT_EQ(yeartest::OpeningState(next), once);
      ASSERT_TRUE(made->GetUndoHistory().Undo());
      made->RefreshComputedData();
      EXPECT_EQ(yeartest::OpeningState(next), before);
    }
  }
}

}  // namespace

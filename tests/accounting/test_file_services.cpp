// The whole-file services of accounting files on small cash books made
// through the document manager: the "File info" lines with their hashes, the
// file copy with its options, settings taken from another file and undone,
// the new-year adaptation and the balance comparison.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../document/test_save_support.h"
#include "accounting/AccountingIds.h"
#include "accounting/ContCassa.h"
#include "accounting/FileCopyOptions.h"
#include "accounting/InfoBloccoRegistrazioni.h"
#include "document/BDTabDati.h"
#include "document/DatiNuovaCartella.h"
#include "document/FileInfoBuilder.h"
#include "document/FileKindFactory.h"
#include "document/ListaCartelle.h"
#include "document/QulAction.h"
#include "document/QulCartella.h"
#include "document/StoriaUndo.h"
#include "foundation/Decimal.h"
#include "foundation/Installed.h"
#include "reportparams/ListaPreferiti.h"
#include "reportparams/RiassuntoIva_Parametri.h"

namespace {

using savetest::Utf8;
using savetest::W;
namespace cash = acc::cash;
namespace account = acc::account;
namespace trans = acc::trans;

using Field = std::pair<int, const char*>;

class RecordingWindows : public IQulActionHost {
 public:
  void ShowFirstTable(QulCartella* file) override { shown.push_back(file); }
  std::vector<QulCartella*> shown;
};

// The options the copy dialog answers with (cancelled when not confirm).
struct CopyAnswer {
  bool confirm = true;
  Dlg_CopiaConta_Parametri options;
  int asked = 0;
};
CopyAnswer& Answer() {
  static CopyAnswer answer;
  return answer;
}
bool AnswerCopyOptions(ContBase&, Dlg_CopiaConta_Parametri& options) {
  ++Answer().asked;
  if (Answer().confirm) options = Answer().options;
  return Answer().confirm;
}

class AccountingFileServices : public ::testing::Test {
 protected:
  AccountingFileServices() : m_previous(SetFileKindMaker(FileKindClass::kContCassa, nullptr)) {
    InstallCashBookKind();
    app.Settings().Round05Up = RoundCommercial;
    app.Settings().DecimalAmount = 2;
    Answer() = CopyAnswer();
  }
  ~AccountingFileServices() override { SetFileKindMaker(FileKindClass::kContCassa, m_previous); }

  // A cash book with categories 3000, 4000, 4100, four transactions (one
  // undated), rechecked.
  ContCassa& MakeBook(QulCartella*& document, const TipoCartella& type = TipoCartella(130, 100, 100)) {
    document = app.Manager().CreateNewDocument(DatiNuovaCartella(type), false);
    EXPECT_NE(document, nullptr);
    ContCassa& kind = Kind(*document);
    kind.GetBaseData().DataRegistrazioneObbligatoria = false;
    Fill(kind.GetCategories(), {{{account::kAccount, "3000"}, {account::kDescription, "Sales"}},
                                {{account::kAccount, "4000"}, {account::kDescription, "Rent"}},
                                {{account::kAccount, "4100"}, {account::kDescription, "Fees"}}});
    Fill(kind.GetTransactions(),
         {{{trans::kDate, "20240105"}, {trans::kDescription, "Rent"}, {cash::kExpenses, "100.00"},
           {cash::kCategory, "4000"}},
          {{trans::kDate, "20240110"}, {trans::kDescription, "Sale"}, {cash::kIncome, "250.50"},
           {cash::kCategory, "3000"}},
          {{trans::kDate, "20240301"}, {trans::kDescription, "Fee"}, {cash::kExpenses, "5.00"},
           {cash::kCategory, "4100"}},
          {{trans::kDescription, "Undated"}, {cash::kIncome, "7.00"}, {cash::kCategory, "3000"}}});
    const int cashRow = kind.FindCashAccountRow();
    EXPECT_GE(cashRow, 0);
    kind.GetAccounts()->GetRows().GetAt(cashRow)->SetField(account::kOpening, W("1000.00"));
    kind.RecheckAll();
    return kind;
  }

  static ContCassa& Kind(QulCartella& document) { return *dynamic_cast<ContCassa*>(document.GetAction()); }

  static void Fill(BDTabDati* table, std::initializer_list<std::initializer_list<Field>> rows) {
    table->GetRows().RemoveAll();
    for (const auto& fields : rows) {
      Riga row;
      for (const Field& f : fields) row.SetField(f.first, W(f.second));
      table->GetRows().AppendRow(row, true);
    }
    table->SetModified(true);
  }

  static std::string Cell(const BDTabDati* table, int row, int column) {
    CStringW text;
    table->GetCellValue(row, column, text);
    return Utf8(text);
  }

  // "id=value XML" of the rows from the one with the id on, count rows.
  static std::vector<std::string> Lines(const FileInfoBuilder& builder, const char* firstId, int count) {
    std::vector<std::string> lines;
    const RigaList& rows = builder.GetRows();
    int i = 0;
    while (i < rows.GetCount() && Utf8(rows.GetAt(i)->GetField(FileInfoBuilder::kId)) != firstId) ++i;
    for (; i < rows.GetCount() && static_cast<int>(lines.size()) < count; ++i) {
      lines.push_back(Utf8(rows.GetAt(i)->GetField(FileInfoBuilder::kId)) + "=" +
                      Utf8(rows.GetAt(i)->GetField(FileInfoBuilder::kValueXml)));
    }
    return lines;
  }

  savetest::ScopedAppGlobals app;
  savetest::ScopedMessages messages;
  RecordingWindows windows;
  ScopedInstall<IQulActionHost> installWindows{&windows};
  ScopedInstall<CopyOptionsDialog> installCopyDialog{&AnswerCopyOptions};

 private:
  FileKindMaker m_previous;
};

TEST_F(AccountingFileServices, TheFileInfoOfASmallBookHasItsLinesAndHashChain) {
  QulCartella* document = nullptr;
  ContCassa& kind = MakeBook(document);
  kind.GetBaseData().DataInizio = W("20240101");
  kind.GetBaseData().DataFine = W("20241231");
  kind.GetBaseData().csAddressCompany = W("Quill Ltd");
  ASSERT_TRUE(kind.LockTransactions(W("20240131"), W("")));
  // The balances the hashes are made of.
  ASSERT_EQ(Cell(kind.GetCategories(), 0, account::kBalance), "257.50");
  ASSERT_EQ(Cell(kind.GetCategories(), 1, account::kBalance), "-100.00");
  ASSERT_EQ(Cell(kind.GetCategories(), 2, account::kBalance), "-5.00");
  const int cashRow = kind.FindCashAccountRow();
  ASSERT_EQ(Cell(kind.GetAccounts(), cashRow, account::kAccount), "AAAA");
  ASSERT_EQ(Cell(kind.GetAccounts(), cashRow, account::kBalance), "1152.50");

  FileInfoBuilder builder(document);
  kind.AddFileInfo(builder);

  EXPECT_EQ(Lines(builder, "Recalculate", 8),
            (std::vector<std::string>{"Recalculate=No", "BasicCurrency=", "OpeningDate=2024-01-01",
                                      "ClosureDate=2024-12-31", "ObligatoryDate=No", "CostCenterSign=Yes",
                                      "FileNamePreviousYear=", "Company=Quill Ltd"}));
  // A cash book without VAT has no VAT lines.
  EXPECT_TRUE(Lines(builder, "VatAccount", 1).empty());
  // The hashes were computed apart: MD5 of the UTF-16LE texts, each chained
  // after the previous one (accounts: code, group and class twice with the
  // amount; transactions: Date, Description, Income, Expenses, Category,
  // VatCode of each row, locked rows alone for the second).
  EXPECT_EQ(Lines(builder, "TransactionsDifference", 52),
            (std::vector<std::string>{
                "TransactionsDifference=", "=",
                "TableName=Accounts", "TableNameXml=Accounts", "CountRows=3", "CountRowsError=0",
                "CountRowsWarning=0", "CountRowsProtected=0", "CountRowsLocked=0", "CountGroups=0",
                "CountAccounts=1", "CountAccountsBalance=1",
                "HashAccountsBalance=1cfcec2b386a6d1a6c5e6808a9b438cc", "CountAccountsOpening=1",
                "HashAccountsOpening=662cbae189163e7ed6652509eff78472", "=",
                "TableName=Categories", "TableNameXml=Categories", "CountRows=3", "CountRowsError=0",
                "CountRowsWarning=0", "CountRowsProtected=0", "CountRowsLocked=0", "CountGroups=0",
                "CountAccounts=3", "CountAccountsBalance=3",
                "HashAccountsBalance=77ab9da8d4221ef9d3c1d52d2d64072f", "=",
                "TableName=Transactions", "TableNameXml=Transactions", "CountRows=4",
                "HashComplete=1cdd4e45a6a9fd6edf4ffdaae29a2ee1", "CountRowsError=0", "CountRowsWarning=0",
                "CountRowsProtected=0", "CountRowsLocked=2",
                "HashRowsLocked=a3ad43b7fdbf5345152d3702226d2a3f",
                "DateEarliestTransaction=2024-01-05", "DateLatestTransaction=2024-03-01",
                "LockTransactions=", "TransactionLockUsed=Yes", "TransactionLockValid=Yes",
                "TransactionLockActiveDate=2024-01-31", "TransactionLockLastNum=2",
                "TransactionLockLastDate=2024-01-10", "TransactionLockLastAmount=150.50",
                "TransactionLockLastHashProgr=38e34440.eb0cfc53.c359d2e2.678ce9c6"}));
  // The file's hash chains the complete and the locked transaction hashes.
  EXPECT_EQ(Utf8(builder.GetHash()), "b9392bba76311ccceba155c5c648d572");

  // A changed locked row shows in the lock lines.
  kind.GetTransactions()->GetRows().GetAt(0)->SetField(trans::kDescription, W("Rent changed"));
  FileInfoBuilder after(document);
  kind.AddLockInfo(after);
  EXPECT_EQ(Lines(after, "TransactionLockUsed", 3),
            (std::vector<std::string>{"TransactionLockUsed=Yes", "TransactionLockValid=No",
                                      "TransactionLockActiveDate="}));
  EXPECT_EQ(Lines(after, "FileName", 1), std::vector<std::string>{"FileName="});
}

}  // namespace

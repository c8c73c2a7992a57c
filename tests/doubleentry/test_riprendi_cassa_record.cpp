// The record of the import of a cash book's transactions: its fields in the
// numbered form and its place in the double-entry file's settings.

#include <gtest/gtest.h>

#include "doubleentry/DlgCD_RiprendiCassa_Parametri.h"
#include "foundation/ContCampo.h"
#include "test_doubleentry_support.h"

namespace {

using dbltest::Utf8;
using dbltest::W;

TEST(DlgCD_RiprendiCassa_Parametri, DefaultsAndNumberedFieldsRoundTrip) {
  DlgCD_RiprendiCassa_Parametri record;
  EXPECT_TRUE(record.onePerAccount);
  EXPECT_EQ(record.grouping, 1);

  // Apart from lastPage and firstCashDate, whose defaults are not checked here, the flag and
  // grouping are set away from their defaults of true and 1, so a load that did nothing would be
  // noticed.
  record.startDate = W("20240101");
  record.endDate = W("20240630");
  record.account = W("1020");
  record.document = W("17");
  record.onePerAccount = false;
  record.grouping = 0;
  record.lastPage = 2;
  record.firstCashDate = W("20231231");
  ContCampo fields;
  // The number passed here decides where the fields land: with 100 the start date is at 1101 and
  // the document at 1104. Loading has to be given the same number.
  record.SaveToRecord(fields, 100);
  EXPECT_EQ(Utf8(fields.GetField(1101)), "20240101");
  EXPECT_EQ(Utf8(fields.GetField(1102)), "20240630");
  EXPECT_EQ(Utf8(fields.GetField(1103)), "1020");
  EXPECT_EQ(Utf8(fields.GetField(1104)), "17");
  // A false flag and grouping 0 are stored by leaving the field out.
  EXPECT_FALSE(fields.HasAnyKey(1105));
  EXPECT_FALSE(fields.HasAnyKey(1106));

  DlgCD_RiprendiCassa_Parametri read;
  read.LoadFromRecord(fields, 100);
  EXPECT_EQ(Utf8(read.startDate), "20240101");
  EXPECT_EQ(Utf8(read.endDate), "20240630");
  EXPECT_EQ(Utf8(read.account), "1020");
  EXPECT_EQ(Utf8(read.document), "17");
  // This record began with true and 1, so a missing field must overwrite the default with false or
  // 0, not leave it standing.
  EXPECT_FALSE(read.onePerAccount);
  EXPECT_EQ(read.grouping, 0);
  EXPECT_EQ(read.lastPage, 2);
  // The cash dates are never stored.
  EXPECT_EQ(Utf8(read.firstCashDate), "");

  DlgCD_RiprendiCassa_Parametri copy;
  // Assign copies in memory and carries the cash date along, which the numbered fields drop.
  copy.Assign(record);
  EXPECT_EQ(Utf8(copy.firstCashDate), "20231231");
  EXPECT_EQ(copy.grouping, 0);
}

TEST(DlgCD_RiprendiCassa_Parametri, EachCashBookHasItsRecordInTheSettingsAndTheSavedFile) {
  dbltest::DoubleEntryFixture files;
  QulCartella* file = files.Make(TipoCartella(100, 100, 100));
  ASSERT_NE(file, nullptr);
  DlgCD_RiprendiCassa_Parametri record;
  // A new file holds no record for this cash book, which the load reports by returning false.
  EXPECT_FALSE(record.LoadFromFile(*file, W("cash.ac2")));
  record.account = W("1000");
  record.grouping = 3;
  EXPECT_TRUE(record.StoreInFile(*file, W("cash.ac2")));
  EXPECT_TRUE(file->IsModified());
  // The cash book's name is part of the row's key, after FILENAME_, which keeps the records of
  // different cash books apart.
  EXPECT_TRUE(file->GetSettingsTable()->GetRows().HasRecord(W("IMPORTACONTA_MOV"), W("FILENAME_cash.ac2"),
                                                            CStringW(), CStringW()));

  const std::string path = files.dir.Path() + "/books.ac2";
  ASSERT_TRUE(file->Save(W(path)));
  // The document is closed first so that the values read below come from the saved file.
  ASSERT_TRUE(files.app.Manager().CloseDocument(file, false));
  QulCartella* reopened = files.Open(path);
  ASSERT_NE(reopened, nullptr);
  DlgCD_RiprendiCassa_Parametri read;
  EXPECT_TRUE(read.LoadFromFile(*reopened, W("cash.ac2")));
  EXPECT_EQ(Utf8(read.account), "1000");
  EXPECT_EQ(read.grouping, 3);
  // Another cash book has no record yet.
  DlgCD_RiprendiCassa_Parametri other;
  EXPECT_FALSE(other.LoadFromFile(*reopened, W("other.ac2")));
  // After the failed load grouping still has its default of 1, not the 3 stored for cash.ac2.
  EXPECT_EQ(other.grouping, 1);
}

}  // namespace

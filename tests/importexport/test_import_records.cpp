// The option records of the imports and of the export of transactions, their
// place in the file's settings, and the source entries the import dialog
// offers for each target.

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

#include "../doubleentry/test_year_end_support.h"
#include "foundation/ContCampo.h"
#include "foundation/ListaContCampo.h"
#include "foundation/RigaList.h"
#include "importexport/ImportChoices.h"
#include "importexport/ImportDialogs.h"
#include "importexport/ImportParametri.h"

namespace {

using dbltest::Utf8;
using dbltest::W;

// Every field of a record as "key=value" in key order.
std::string ImportRecordFields(const ContCampo& record) {
  std::string out;
  // Keys above 1300 would be skipped silently, so the bound has to stay above the highest key a
  // record uses; the highest here is 1123.
  for (int key = 1; key <= 1300; ++key) {
    // A key that was never set is skipped while a stored "0" is printed, so the result tells an
    // absent field from a false flag.
    if (!record.HasAnyKey(key)) continue;
    if (!out.empty()) out += ' ';
    out += std::to_string(key) + "=" + Utf8(record.GetField(key));
  }
  return out;
}

// Compares the whole field list of freshly built records, so an extra stored field fails the test
// just as a missing one does.
TEST(ImportRecords, DefaultsAndStoredFields) {
  Dlg_ImportaMov_Parametri mov;
  Dlg_ImportaCambi_Parametri rates;
  Dlg_ImportaCodIva_Parametri vat;
  Dlg_ImportaConti_Parametri accounts;
  Dlg_EsportaMov_Parametri exportMov;
  struct Case {
    const ParametriDlgCC* record;
    const char* fields;
  } cases[] = {
      {&mov, "1001=0 1002=1 1003=1 1004=0"},
      {&rates, "1000=1 1001=0"},
      {&vat, "1000=1 1001=0"},
      {&accounts, "1000=1 1001=1 1002=1 1003=1 1004=1"},
      // The period keeps its sort column (Date) at base + 1100 + 23.
      {&exportMov, "1123=1010"},
  };
  for (const Case& c : cases) {
    ContCampo record;
    // With base 0 the keys in the record are the bare offsets, which is why the expected lists can
    // name them directly.
    c.record->SaveToRecord(record, 0);
    // Empty texts and a zero lastPage are left out.
    EXPECT_EQ(ImportRecordFields(record), c.fields) << typeid(*c.record).name();
  }
  // These members leave no trace in the field lists above, so their defaults are read from the
  // objects themselves.
  EXPECT_FALSE(exportMov.period.specified);
  EXPECT_EQ(Utf8(mov.startDate), "");
  EXPECT_EQ(mov.rowCount, 0);
  EXPECT_FALSE(accounts.categories);
}

// The four flags are set to the opposite of their defaults, so a flag lost on the way would come
// back with its default and be noticed.
TEST(ImportRecords, RoundTripKeepsStoredMembersOnly) {
  Dlg_ImportaMov_Parametri mov;
  mov.lastPage = 3;
  mov.account = W("1020");
  mov.skipExisting = true;
  mov.utf8 = false;
  mov.autocomplete = false;
  mov.autocompleteContra = true;
  mov.fileName = W("bank.txt");
  mov.rowCount = 12;
  mov.firstDocument = W("7");
  mov.startDate = W("20240101");
  mov.endDate = W("20241231");
  ContCampo record;
  mov.SaveToRecord(record, 0);
  // Key 1 is lastPage, 1000 the account, and 1001 to 1004 are skipExisting, utf8, autocomplete and
  // autocompleteContra. The file name, row count, first document and both dates have no key, so
  // they last for one run only.
  EXPECT_EQ(ImportRecordFields(record), "1=3 1000=1020 1001=1 1002=0 1003=0 1004=1");
  Dlg_ImportaMov_Parametri read;
  read.LoadFromRecord(record, 0);
  EXPECT_EQ(read.lastPage, 3);
  EXPECT_EQ(Utf8(read.account), "1020");
  EXPECT_TRUE(read.skipExisting);
  EXPECT_FALSE(read.utf8);
  EXPECT_FALSE(read.autocomplete);
  EXPECT_TRUE(read.autocompleteContra);
  EXPECT_EQ(Utf8(read.fileName), "");
  EXPECT_EQ(read.rowCount, 0);
  EXPECT_EQ(Utf8(read.firstDocument), "");
  EXPECT_EQ(Utf8(read.startDate), "");
  EXPECT_EQ(Utf8(read.endDate), "");

  // A record without fields reads every flag as false.
  Dlg_ImportaConti_Parametri empty;
  // The constructor sets these five flags to true, so all of them being false shows that loading
  // overwrites the defaults even when the fields are absent. LoadFromDocument behaves differently
  // when it finds no record: it leaves the members alone.
  empty.LoadFromRecord(ContCampo(), 0);
  EXPECT_FALSE(empty.replaceDescription || empty.replaceOpening || empty.addNew ||
               empty.includeCostCentres || empty.alwaysConfirm);

  // Switching off two flags that are not neighbours ties members to keys: replaceOpening becomes
  // 1001=0 and alwaysConfirm 1004=0, while the others keep their 1.
  Dlg_ImportaConti_Parametri accounts;
  accounts.replaceOpening = false;
  accounts.alwaysConfirm = false;
  ContCampo accountsRecord;
  accounts.SaveToRecord(accountsRecord, 0);
  EXPECT_EQ(ImportRecordFields(accountsRecord), "1000=1 1001=0 1002=1 1003=1 1004=0");

  Dlg_ImportaCambi_Parametri rates;
  // Both flags are swapped from their defaults of 1 and 0, so a load that did nothing could not
  // pass. The date is set as well, to show that it is not stored.
  rates.substitute = false;
  rates.addRows = true;
  rates.date = W("20240630");
  ContCampo ratesRecord;
  rates.SaveToRecord(ratesRecord, 0);
  Dlg_ImportaCambi_Parametri ratesRead;
  ratesRead.LoadFromRecord(ratesRecord, 0);
  EXPECT_FALSE(ratesRead.substitute);
  EXPECT_TRUE(ratesRead.addRows);
  EXPECT_EQ(Utf8(ratesRead.date), "");

  Dlg_ImportaCodIva_Parametri vat;
  vat.addNew = false;
  vat.replaceAll = true;
  ContCampo vatRecord;
  vat.SaveToRecord(vatRecord, 0);
  Dlg_ImportaCodIva_Parametri vatRead;
  vatRead.LoadFromRecord(vatRecord, 0);
  EXPECT_FALSE(vatRead.addNew);
  EXPECT_TRUE(vatRead.replaceAll);

  // The export's period lives from base + 1100.
  Dlg_EsportaMov_Parametri exportMov;
  // The dates land at 1100 + 20 and 1100 + 21, that is 1120 and 1121. The specified flag must
  // survive the round trip too, since a new export record starts with it off.
  exportMov.period.specified = true;
  exportMov.period.begin = W("20240101");
  exportMov.period.end = W("20240331");
  ContCampo exportRecord;
  exportMov.SaveToRecord(exportRecord, 0);
  EXPECT_EQ(Utf8(exportRecord.GetField(1120)), "20240101");
  EXPECT_EQ(Utf8(exportRecord.GetField(1121)), "20240331");
  Dlg_EsportaMov_Parametri exportRead;
  exportRead.LoadFromRecord(exportRecord, 0);
  EXPECT_TRUE(exportRead.period.specified);
  EXPECT_EQ(Utf8(exportRead.period.GetEndDate()), "20240331");
}

// Assignment copies the options but keeps the target's own categories flag. A working copy, whose
// flag starts as false, can therefore be assigned back without clearing the flag of the importer.
TEST(ImportRecords, AccountsAssignmentLeavesTheCategoriesFlag) {
  Dlg_ImportaConti_Parametri importer;
  importer.categories = true;
  Dlg_ImportaConti_Parametri working;
  working.addNew = false;
  working.fileName = W("chart.ac2");
  importer = working;
  EXPECT_TRUE(importer.categories);
  EXPECT_FALSE(importer.addNew);
  EXPECT_EQ(Utf8(importer.fileName), "chart.ac2");
}

// The test framework builds a new fixture object for each test, so settings saved by one test are
// not seen by the next.
class ImportRecordsFileTest : public ::testing::Test {
 protected:
  dbltest::DoubleEntryFixture files;
};

TEST_F(ImportRecordsFileTest, EachSourceFileHasItsOwnRecordInTheSettings) {
  QulCartella* file = files.Make(TipoCartella(100, 100, 100));
  ASSERT_NE(file, nullptr);
  // Cleared here so that the later IsModified check speaks for SaveToDocument alone.
  file->SetModified(false);

  // Nothing stored: defaults, and false.
  Dlg_ImportaMov_Parametri fresh;
  // The default is true, so the false still found after the failed load shows that the members
  // were not reset.
  fresh.utf8 = false;
  EXPECT_FALSE(fresh.LoadFromDocument(*file, W("/data/bank.txt")));
  EXPECT_FALSE(fresh.utf8);

  Dlg_ImportaMov_Parametri first;
  first.account = W("1020");
  first.utf8 = false;
  first.startDate = W("20240101");
  // The result tells whether the stored record changed: true for the first save, false when the
  // same values are saved again.
  EXPECT_TRUE(first.SaveToDocument(*file, W("/data/bank.txt")));
  // The same value again changes nothing.
  EXPECT_FALSE(first.SaveToDocument(*file, W("/data/bank.txt")));
  // Remembering import options writes to the settings but does not mark the document as changed.
  EXPECT_FALSE(file->IsModified());

  Dlg_ImportaMov_Parametri again;
  EXPECT_TRUE(again.LoadFromDocument(*file, W("/data/bank.txt")));
  EXPECT_EQ(Utf8(again.account), "1020");
  EXPECT_FALSE(again.utf8);
  EXPECT_EQ(Utf8(again.startDate), "");

  Dlg_ImportaMov_Parametri other;
  // The lookup goes by the file path, so the record of bank.txt is not used for other.txt and the
  // constructor's values remain.
  EXPECT_FALSE(other.LoadFromDocument(*file, W("/data/other.txt")));
  EXPECT_EQ(Utf8(other.account), "");
  EXPECT_TRUE(other.utf8);

  // The records of the other imports keep apart by their key.
  Dlg_ImportaConti_Parametri accounts;
  // The transaction options are already stored for this same path, yet nothing is found: the key
  // also depends on the type of import.
  EXPECT_FALSE(accounts.LoadFromDocument(*file, W("/data/bank.txt")));
  accounts.addNew = false;
  EXPECT_TRUE(accounts.SaveToDocument(*file, W("/data/bank.txt")));
  Dlg_ImportaCambi_Parametri rates;
  EXPECT_FALSE(rates.LoadFromDocument(*file, W("/data/bank.txt")));
  Dlg_ImportaCodIva_Parametri vat;
  EXPECT_FALSE(vat.LoadFromDocument(*file, W("/data/bank.txt")));
  Dlg_ImportaConti_Parametri accountsRead;
  EXPECT_TRUE(accountsRead.LoadFromDocument(*file, W("/data/bank.txt")));
  EXPECT_FALSE(accountsRead.addNew);

  ContCampo stored;
  // The row is addressed by the import's name, then "FILENAME_" followed by the full path, then an
  // empty third part. Changing any of these would leave records in existing files unfound.
  ASSERT_TRUE(file->GetSettingsTable()->GetRows().GetRecord(stored, W("IMPORTACONTA_MOV"),
                                                             W("FILENAME_/data/bank.txt"), CStringW()));
  EXPECT_EQ(Utf8(stored.GetField(1000)), "1020");
  EXPECT_EQ(Utf8(stored.GetField(1002)), "0");
}

// Source entries: code, text, order, filter, the three flags ("-" unset).
std::vector<std::string> ImportChoiceLines(const ListaContCampo& choices) {
  std::vector<std::string> lines;
  for (int32_t i = 0; i < choices.GetCount(); ++i) {
    ContCampo entry;
    choices.Get(i, entry);
    // An unset flag shows as "-" and a stored one as its value, so "10-" means key 8 is 1, key 9
    // is 0 and key 10 was never set.
    auto flag = [&](int key) { return entry.HasAnyKey(key) ? Utf8(entry.GetField(key)) : "-"; };
    lines.push_back(Utf8(entry.GetField(1)) + "|" + Utf8(entry.GetField(3)) + "|" +
                    Utf8(entry.GetField(4)) + "|" + Utf8(entry.GetField(7)) + "|" + flag(8) + flag(9) +
                    flag(10));
  }
  return lines;
}

TEST_F(ImportRecordsFileTest, SourceEntriesOfEachTargetAndKind) {
  yeartest::ScopedCashBookKind cashKind;
  QulCartella* doubleEntry = files.Make(TipoCartella(100, 100, 100));
  QulCartella* incomeExpense = files.Make(TipoCartella(110, 100, 100));
  QulCartella* cashBook = files.Make(TipoCartella(130, 100, 100));
  ASSERT_TRUE(doubleEntry && incomeExpense && cashBook);
  const std::string doc = "Quillo (*.ac2)|*.ac2|All files (*.*)|*.*||";
  const std::string txt = "Text (*.txt)|*.txt|All files (*.*)|*.*||";
  const std::string cashLine = "101|Cash book (*.ac2)|1|" + doc + "10-";
  const std::string simpleLine = "102|Simple accounting transactions (*.ac2)|2|" + doc + "10-";
  // Code and order are left out of this piece because the order depends on the kind of file: the
  // text entry is sixth for double entry and fifth for the other two kinds.
  const std::string textLine = "|Text file with column headers (text file *.txt)|";
  const std::string receiptLine = "104|Receipt/payment transactions (text file *.txt)|";
  const std::string mt940 = "|Bank customer's statement (MT 940)|";
  const std::string all = "All files (*.*)|*.*||";

  // The same list is passed to all the calls below, so BuildImportChoices has to replace what the
  // list held; entries left from an earlier call would break the comparisons.
  ListaContCampo choices;
  BuildImportChoices(ImportTarget::kTransactions, dbltest::Kind(*doubleEntry), choices);
  EXPECT_EQ(ImportChoiceLines(choices),
            (std::vector<std::string>{
                cashLine, simpleLine,
                "100|Double-entry accounting transactions (*.ac2)|3|" + doc + "10-",
                "112" + mt940 + "4|" + all + "10-", receiptLine + "5|" + txt + "111",
                "50" + textLine + "6|" + txt + "111"}));

  auto& incomeKind = *dynamic_cast<ContBase*>(incomeExpense->GetAction());
  // Without the double-entry source, code 100, the entries after it move up by one: MT 940 goes
  // from 4 to 3.
  BuildImportChoices(ImportTarget::kTransactions, incomeKind, choices);
  EXPECT_EQ(ImportChoiceLines(choices),
            (std::vector<std::string>{cashLine, simpleLine, "112" + mt940 + "3|" + all + "10-",
                                      receiptLine + "4|" + txt + "111",
                                      "50" + textLine + "5|" + txt + "111"}));

  auto& cashKindObject = *dynamic_cast<ContBase*>(cashBook->GetAction());
  // The simple accounting entry is missing as well, but here the order numbers do not close up:
  // they run 1, 3, 4, 5. Order values may therefore have gaps and are not list positions.
  BuildImportChoices(ImportTarget::kTransactions, cashKindObject, choices);
  EXPECT_EQ(ImportChoiceLines(choices),
            (std::vector<std::string>{cashLine, "112" + mt940 + "3|" + all + "10-",
                                      receiptLine + "4|" + txt + "111",
                                      "50" + textLine + "5|" + txt + "111"}));

  const std::string textEntry = "50" + textLine + "2|" + txt + "111";
  struct Case {
    ImportTarget target;
    std::string first;
  } cases[] = {
      {ImportTarget::kAccounts, "200|Accounting file (*.ac2)|1|" + doc + "10-"},
      {ImportTarget::kCategories, "200|Accounting file (*.ac2)|1|" + doc + "10-"},
      {ImportTarget::kExchangeRates,
       "300|Accounting or exchange rate history file (*.ac2)|1|" + doc + "10-"},
      {ImportTarget::kVatCodes, "310|Accounting file (*.ac2)|1|" + doc + "10-"},
  };
  for (const Case& c : cases) {
    BuildImportChoices(c.target, dbltest::Kind(*doubleEntry), choices);
    EXPECT_EQ(ImportChoiceLines(choices), (std::vector<std::string>{c.first, textEntry}))
        << static_cast<int>(c.target);
  }
  // The value 4 belongs to none of the targets tried above. The list still holds two entries from
  // the last pass of the loop, so a count of 0 shows that it is emptied even when there is nothing
  // to offer.
  BuildImportChoices(static_cast<ImportTarget>(4), dbltest::Kind(*doubleEntry), choices);
  EXPECT_EQ(choices.GetCount(), 0);
}

TEST(ImportChoices, EntryCodeAndRememberedValuesKey) {
  struct Case {
    const char* field1;
    int code;
  } cases[] = {{"50", 50}, {"51;/opt/tools/bank.ini", 51}, {"", 0}, {"x5", 0}, {"104;", 104}};
  // The code is the number before the first semicolon, so "51;/opt/tools/bank.ini" gives 51. Text
  // that is empty or does not start with a digit gives 0.
  for (const Case& c : cases) {
    ContCampo entry;
    entry.SetField(ImportChoice::kCode, W(c.field1));
    EXPECT_EQ(GetImportChoiceCode(entry), c.code) << c.field1;
  }
  // The key is "TIPOSEL", the target's number, the code padded to five digits and then a file name
  // if there is one: target 2 with code 50 gives 2 and 00050.
  EXPECT_EQ(Utf8(GetImportEntryKey(ImportTarget::kTransactions, 50, CStringW())), "TIPOSEL200050");
  // Of the path only the last part enters the key, so entries with the same target, code and file
  // name share their remembered values whatever their folder.
  EXPECT_EQ(Utf8(GetImportEntryKey(ImportTarget::kCategories, 51, W("/opt/q/ExternalTools/sub/bank.ini"))),
            "TIPOSEL500051bank.ini");
  EXPECT_EQ(Utf8(GetImportEntryKey(ImportTarget::kAccounts, 0, CStringW())), "TIPOSEL100000");
}

TEST_F(ImportRecordsFileTest, WithoutInstalledDialogsEveryDialogCancels) {
  QulCartella* file = files.Make(TipoCartella(100, 100, 100));
  ASSERT_NE(file, nullptr);
  ContBase& kind = dbltest::Kind(*file);
  ImportRequest request;
  // Filled in beforehand so that the last check can show that a cancelled dialog leaves the
  // request as it was.
  request.fileName = W("kept.txt");
  Dlg_ImportaMov_Parametri mov;
  Dlg_ImportaConti_Parametri accounts;
  Dlg_ImportaCambi_Parametri rates;
  Dlg_ImportaCodIva_Parametri vat;
  ListaContCampo none;
  RigaList rows;
  // GetImportDialogs returns a usable object even though the test installs none; its answers are
  // all false, which callers take as a cancel.
  IImportDialogs& dialogs = GetImportDialogs();
  EXPECT_FALSE(dialogs.ShowImportFile(kind, rows, request));
  EXPECT_FALSE(dialogs.ShowTransactionOptions(kind, mov, false, none, none));
  EXPECT_FALSE(dialogs.ShowAccountOptions(kind, accounts));
  EXPECT_FALSE(dialogs.ShowRateOptions(kind, rates, none));
  EXPECT_FALSE(dialogs.ShowVatCodeOptions(kind, vat));
  EXPECT_EQ(Utf8(request.fileName), "kept.txt");
}

}  // namespace

// Export runs of a whole file and of one table: default names, the tables
// taken, the options remembered in the file's favourites, the safe write of
// the output and the opening of the result.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "../doubleentry/test_doubleentry_support.h"
#include "accounting/AccountingIds.h"
#include "document/StoriaUndo.h"
#include "doubleentry/DoubleEntryIds.h"
#include "importexport/ArchiviaTo.h"
#include "importexport/ConvToExcel.h"
#include "importexport/ConvToTxt.h"
#include "importexport/ConvToXml.h"
#include "importexport/ConvertTabellaToHtml.h"
#include "platform/sys/Spawn.h"
#include "reportparams/ListaPreferiti.h"

namespace {

using dbltest::Utf8;
using dbltest::W;
using savetest::Exists;
using savetest::ReadBytes;
using savetest::WriteBytes;

// Directory iteration has no defined order, so the names are sorted and tests can compare the
// whole folder with one exact vector. Subfolders and stray temporary files show up too, which is
// what lets such a comparison prove that an export left nothing extra behind.
std::vector<std::string> ArchiviaFolderNames(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// A double-entry book saved as Company.ac2 with two accounts and two
// transactions, headers "Company Ltd" and "2026".
class ArchiviaBookTest : public ::testing::Test, public dbltest::DoubleEntryFixture {
 protected:
  // A failed ASSERT here also makes GoogleTest skip the test body, so tests can use book without
  // checking it. The order matters: rows first, then RecheckAll over the finished rows, then the
  // save that gives the book its path.
  void SetUp() override {
    book = Make(TipoCartella(100, 100, 100));
    ASSERT_NE(book, nullptr);
    book->GetProperties().Intestazione1 = W("Company Ltd");
    book->GetProperties().Intestazione2 = W("2026");
    auto& kind = dbltest::Kind(*book);
    RigaList& accounts = kind.GetAccounts()->GetRows();
    // Both row lists are emptied before filling, so the book holds exactly the two accounts and
    // two transactions below, whatever Make put there.
    accounts.RemoveAll();
    accounts.AppendRow(dbltest::MakeRow({{dbl::account::kAccount, "1000"}, {dbl::account::kDescription, "Cash"}}),
                       true);
    accounts.AppendRow(dbltest::MakeRow({{dbl::account::kAccount, "3000"}, {dbl::account::kDescription, "Sales"}}),
                       true);
    RigaList& transactions = kind.GetTransactions()->GetRows();
    transactions.RemoveAll();
    transactions.AppendRow(dbltest::MakeRow({{dbl::trans::kDate, "20260105"},
                                             {acc::trans::kDescription, "Sale A"},
                                             {dbl::trans::kAccountDebit, "1000"},
                                             {dbl::trans::kAccountCredit, "3000"},
                                             {dbl::trans::kAmount, "100.00"}}),
                           true);
    // "Sale B" is the text that later tests search for in the output, as a sign that the rows were
    // exported up to the last one.
    transactions.AppendRow(dbltest::MakeRow({{dbl::trans::kDate, "20260106"},
                                             {acc::trans::kDescription, "Sale B"},
                                             {dbl::trans::kAccountDebit, "1000"},
                                             {dbl::trans::kAccountCredit, "3000"},
                                             {dbl::trans::kAmount, "50.00"}}),
                           true);
    kind.RecheckAll();
    // The tests depend on this name and place: default output names start with "Company", and
    // relative names are expected to resolve in this folder.
    bookPath = dir.File("Company.ac2");
    ASSERT_TRUE(book->SaveAs(W(bookPath), false, false));
    // Tests compare messages.Count() with exact numbers, so whatever the setup reported must be
    // gone before they start.
    messages.Clear();
  }

  BDTabDati* Accounts() { return dbltest::Kind(*book).GetAccounts(); }

  // The book comes from the fixture's Make and is not deleted by this class.
  QulCartella* book = nullptr;
  std::string bookPath;
};

// The options of a command come from the host; the command object itself is
// never looked into.
CmdExecute_param& ArchiviaNoCommand() {
  // Zeroed storage with the strictest standard alignment stands behind the reference. This works
  // only as long as the bytes are not read as a command; ArchiviaWindowHost::GetCommandOption
  // keeps to that by ignoring its first parameter. Being static, the storage outlives every call
  // that receives the reference.
  alignas(std::max_align_t) static char storage[64] = {};
  return *reinterpret_cast<CmdExecute_param*>(storage);
}

// --- Default names and titles ---

TEST_F(ArchiviaBookTest, DefaultFileNamesAndHeadersPerFormat) {
  struct Case {
    int format;
    bool oneTable;
    const char* name;
  };
  // Format numbers are 1 HTML, 2 XML, 3 Excel, 5 PDF and 6 text; 4 is not a format. A table export
  // puts the table's name between the book's name and the ending: format 3 gives
  // "Company.excel.xls" for the file and "Company.Accounts.excel.xls" for the Accounts table.
  const Case cases[] = {
      {1, false, "Company.html"},          {2, false, "Company.xml"},
      {3, false, "Company.excel.xls"},     {5, false, "Company.pdf"},
      {6, false, "Company.txt"},           {1, true, "Company.Accounts.html"},
      {2, true, "Company.Accounts.xml"},   {3, true, "Company.Accounts.excel.xls"},
      {5, true, "Company.Accounts.pdf"},   {6, true, "Company.Accounts.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name));
    // Holding either exporter through the base pointer lets one set of checks cover both kinds.
    std::unique_ptr<ArchiviaTo> exporter;
    if (c.oneTable) {
      exporter = std::make_unique<ArchiviaToSingolaTabella>(Accounts(), c.format);
    } else {
      exporter = std::make_unique<ArchiviaToNormale>(book, c.format);
    }
    exporter->SetDefaultParameters();
    // The option holds the bare name, while GetFullFileName joins it to the folder of the book
    // passed in. The two are checked apart, so a path slipping into the stored name would show.
    EXPECT_EQ(Utf8(exporter->GetOptions()->csFileName), c.name);
    EXPECT_EQ(Utf8(exporter->GetOptions()->GetFullFileName(book)), dir.File(c.name));
    EXPECT_EQ(Utf8(exporter->GetOptions()->csIntestazione1), "Company Ltd");
    EXPECT_EQ(Utf8(exporter->GetOptions()->csIntestazione2), "2026");
  }
}

TEST_F(ArchiviaBookTest, TitlesKeysAndTableSettingsPerFormat) {
  struct Case {
    int format;
    const char* fileTitle;
    const char* tableTitle;
    const char* fileKey;
  };
  const Case cases[] = {
      {1, "Export file to Html", "Export rows to Html", "Archiviahtml"},
      {2, "Export file to Xml", "Export rows to Xml", "Archiviaxml"},
      {3, "Export file to MS Excel", "Export rows to MS Excel", "Archiviaexcel"},
      {5, "Export file to Pdf", "Export rows to Pdf", "Archiviapdf"},
      {6, "Export file to Html", "Export rows to Html", "Archiviatxt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fileKey);
    ArchiviaToNormale whole(book, c.format);
    ArchiviaToSingolaTabella one(Accounts(), c.format);
    EXPECT_EQ(Utf8(whole.GetTitle()), c.fileTitle);
    EXPECT_EQ(Utf8(one.GetTitle()), c.tableTitle);
    EXPECT_EQ(Utf8(whole.GetFavouritesKey()), c.fileKey);
    // A table's key joins a fixed prefix, the table's name and the format's key. Accounts as XML
    // gives "ArchiviaTabAccountsxml", so neither another table, another format nor the whole-file
    // entry "Archiviaxml" shares its options.
    EXPECT_EQ(Utf8(one.GetFavouritesKey()), "ArchiviaTabAccounts" + Utf8(ArchiviaTo::FormatKeyOf(c.format)));
    // Among the formats listed, creaNomiCelle starts switched on for Excel alone.
    EXPECT_EQ(one.GetOptions()->creaNomiCelle, c.format == 3);
    // The next two options go the other way: they start switched off for PDF and on for the other
    // formats.
    const bool pdf = c.format == 5;
    EXPECT_EQ(one.GetOptions()->conCopertina, !pdf);
    EXPECT_EQ(one.GetOptions()->conLayoutPdf, !pdf);
  }
}

TEST_F(ArchiviaBookTest, ViewChosenByExactXmlNameAmongShownViews) {
  BDTabDati* accounts = Accounts();
  const TipoVisteList& views = accounts->GetViews();
  // Positions count from zero, so asking for position 1 below needs at least two shown views.
  ASSERT_GE(views.CountShownViews(), 2);
  const int secondId = views.GetViewIdByPosition(1, true);
  const CStringW secondName = views.FindView(secondId)->GetXmlName();
  ASSERT_TRUE(secondName.HasText());

  ArchiviaToSingolaTabella byName(accounts, secondName, 1);
  EXPECT_EQ(byName.GetViewId(), secondId);
  EXPECT_TRUE(byName.IsViewByName());

  CStringW otherCase = secondName;
  otherCase.MakeUpper();
  // If the name is already all upper case, the changed spelling equals the real one and would
  // rightly match, so the check is run only when the two differ.
  if (otherCase != secondName) {
    ArchiviaToSingolaTabella wrongCase(accounts, otherCase, 1);
    // A name that matches no view leaves the view id at 0 and IsViewByName false; the constructor
    // does not settle for a near match.
    EXPECT_EQ(wrongCase.GetViewId(), 0);
    EXPECT_FALSE(wrongCase.IsViewByName());
  }
  ArchiviaToSingolaTabella missing(accounts, W("NoSuchView"), 1);
  EXPECT_EQ(missing.GetViewId(), 0);
}

// --- The tables of a whole-file export ---

// The lines of a text export that name a table of the book (each table's
// part starts with its XML name).
std::vector<std::string> ArchiviaTableLines(QulCartella* file, const std::string& text) {
  // The book's tables, and the export's own file information.
  std::vector<std::string> names{"FileInfo"};
  // Names are gathered from every unit of the book, hidden ones and settings included, so a table
  // that should have stayed out of the export is found as well.
  for (const auto& unit : file->GetUnits()) names.push_back(Utf8(unit->GetXmlName()));
  std::vector<std::string> found;
  size_t start = 0;
  // Lines are cut at "\r\n" and must equal a name as a whole, so a cell that merely contains
  // "Accounts" does not count. Hits keep file order and repeats, so comparing the result with a
  // list also checks the order and that no table appears twice.
  while (start < text.size()) {
    size_t end = text.find("\r\n", start);
    // A last line without a terminator runs to the end of the text. Then start becomes text.size()
    // + 2, which ends the loop before substr could be called with a position out of range.
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    if (std::find(names.begin(), names.end(), line) != names.end()) found.push_back(line);
    start = end + 2;
  }
  return found;
}

TEST_F(ArchiviaBookTest, WholeFileTakesShownTablesButSettingsAndInfoOnRequest) {
  // The shown tables in display order; the settings table is never taken.
  std::vector<std::string> shown;
  // GetNextTable(nullptr) gives the first table and a null result ends the walk. The expected list
  // is built from the book itself, so it follows the book's own display order.
  for (QulDataUnit* unit = book->GetNextTable(nullptr); unit != nullptr; unit = book->GetNextTable(unit)) {
    if (unit->IsShown() && unit->GetId() != QulDataUnit::kSettingsTableId) shown.push_back(Utf8(unit->GetXmlName()));
  }
  // The settings table must exist, otherwise its absence from the output would prove nothing.
  ASSERT_NE(book->GetTable(QulDataUnit::kSettingsTableId), nullptr);
  ASSERT_EQ(shown.size(), 3u);  // Accounts, Transactions and Totals of a plain double-entry book
  EXPECT_EQ(shown[0], "Accounts");
  EXPECT_EQ(shown[1], "Transactions");

  {
    ArchiviaToNormale exporter(book, 6);
    // LoadParameters fills the options with stored or default values, so a test's own settings
    // have to come after it; set earlier, they would be overwritten.
    exporter.LoadParameters();
    // With this option on, the export adds the "FileInfo" part, as the second block shows, and the
    // list would no longer equal the shown tables.
    exporter.GetOptions()->includiStat = false;
    exporter.GetOptions()->ricalcolaTutto = false;
    exporter.GetOptions()->esportaComeDati = false;
    ASSERT_TRUE(exporter.Execute(false));
    EXPECT_EQ(ArchiviaTableLines(book, ReadBytes(dir.File("Company.txt"))), shown);
  }
  {
    // A table without the shown flag stays out; the info table comes last
    // (its display order).
    book->GetTable(TableIds::kTransactions)->SetShown(false);
    ArchiviaToNormale exporter(book, 6);
    exporter.LoadParameters();
    exporter.GetOptions()->ricalcolaTutto = false;
    exporter.GetOptions()->esportaComeDati = false;
    // The option is left as loaded here, which also pins down that it is on by default.
    ASSERT_TRUE(exporter.GetOptions()->includiStat);
    ASSERT_TRUE(exporter.Execute(false));
    const std::vector<std::string> taken = ArchiviaTableLines(book, ReadBytes(dir.File("Company.txt")));
    // Three parts again, but different ones: Transactions dropped out and FileInfo came in,
    // leaving Accounts, the former third table and FileInfo.
    ASSERT_EQ(taken.size(), 3u);
    EXPECT_EQ(taken[0], "Accounts");
    EXPECT_EQ(taken[1], shown[2]);
    EXPECT_EQ(taken[2], "FileInfo");
    // The file information is the export's own table: the book gains none.
    EXPECT_EQ(book->GetTable(TableIds::kTemporary), nullptr);
    // IncludeTable is asked directly as well, so the rule is checked apart from the text that was
    // written.
    EXPECT_FALSE(exporter.IncludeTable(book->GetTable(TableIds::kTransactions)));
    EXPECT_FALSE(exporter.IncludeTable(book->GetTable(QulDataUnit::kSettingsTableId)));
  }
}

TEST_F(ArchiviaBookTest, EachFormatWritesTheBookBesideIt) {
  struct Case {
    int format;
    const char* name;
    const char* start;  // the first bytes of the document
  };
  const Case cases[] = {
      {1, "Company.html", "<!DOCTYPE html"},      {2, "Company.xml", "<?xml"},
      {3, "Company.excel.xls", "<?xml"}, {5, "Company.pdf", "%PDF-"},
      {6, "Company.txt", "Index\tSysCod"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ArchiviaToNormale exporter(book, c.format);
    exporter.LoadParameters();
    exporter.GetOptions()->includiStat = false;
    ASSERT_TRUE(exporter.Execute(false));
    const std::string bytes = ReadBytes(dir.File(c.name));
    // Cutting the output to the length of the expected start makes a short or empty file fail as a
    // mismatch, since substr(0, n) accepts a string shorter than n.
    EXPECT_EQ(bytes.substr(0, std::string(c.start).size()), c.start);
    // The PDF is checked by its signature alone; its page text is not searched for as plain bytes.
    if (c.format != 5) EXPECT_NE(bytes.find("Sale B"), std::string::npos);
  }
  // The exact listing shows that the five exports wrote five separate files beside the book and
  // left no temporary file.
  EXPECT_EQ(ArchiviaFolderNames(dir.Path()),
            (std::vector<std::string>{"Company.ac2", "Company.excel.xls", "Company.html", "Company.pdf",
                                      "Company.txt", "Company.xml"}));
}

// The whole-file export is streamed into its file: byte for byte the
// document assembled in memory from the same tables (HTML, XML, Excel and
// text; Excel's head, which lists the names of every table, is written
// after its tables).
TEST_F(ArchiviaBookTest, StreamedWholeFileIsTheDocumentAssembledInMemory) {
  // The first element spells out std::pair so that the list's type can be deduced from it; the
  // plain braces after it then convert to that type.
  for (const auto& [format, name] : {std::pair{1, "Company.html"}, {2, "Company.xml"}, {3, "Company.excel.xls"},
                                     {6, "Company.txt"}}) {
    SCOPED_TRACE(name);
    ArchiviaToNormale exporter(book, format);
    exporter.LoadParameters();
    exporter.GetOptions()->includiStat = false;
    exporter.GetOptions()->ricalcolaTutto = false;
    ASSERT_TRUE(exporter.Execute(false));

    std::unique_ptr<ConvertTabellaTo> converter;
    // The second document is built from the exporter's own options, read after Execute, so a
    // difference between the two can't come from different settings. The exporter is declared
    // before the converter and therefore outlives it.
    const ConvertTo_Parametri& options = *exporter.GetOptions();
    switch (format) {
      case 1: converter = std::make_unique<ConvertTabellaToHtml>(options); break;
      case 2: converter = std::make_unique<ConvToXml>(options); break;
      case 3: converter = std::make_unique<ConvToExcel>(options); break;
      default: converter = std::make_unique<ConvToTxt>(options, 1); break;
    }
    int tables = 0;
    for (QulDataUnit* unit = book->GetNextTable(nullptr); unit != nullptr; unit = book->GetNextTable(unit)) {
      auto* table = dynamic_cast<BDTabDati*>(unit);
      // This repeats the selection of a whole-file export. Units that are not a BDTabDati come out
      // of the cast as null and are skipped, as are hidden tables and the settings table.
      if (table == nullptr || !table->IsShown() || table->GetId() == QulDataUnit::kSettingsTableId) continue;
      ExportText part;
      ASSERT_TRUE(converter->ConvertTable(part, table, 0));
      // Parts are joined in the order they are added, so this loop must walk the tables in the
      // same order as the export.
      converter->AddPart(std::move(part));
      ++tables;
    }
    // With a single table the joining of parts would go untested.
    ASSERT_GE(tables, 2);
    ExportText whole;
    // The whole document can be asked for only after the last AddPart, because it is put together
    // from the parts handed over so far.
    ASSERT_TRUE(converter->ConvertToString(whole, book));
    EXPECT_EQ(ReadBytes(dir.File(name)), whole.ToUtf8());
  }
}

// The archive replacing an earlier one: a private file stays private, and
// a symbolic link at the name stays a link to the file that gets the archive.
TEST_F(ArchiviaBookTest, ReplacedArchiveKeepsItsModeAndLink) {
  WriteBytes(dir.File("Company.txt"), "old");
  // The mode is set explicitly because the one a new file gets depends on the process's umask.
  ASSERT_EQ(::chmod(dir.File("Company.txt").c_str(), 0600), 0);
  ASSERT_EQ(::mkdir(dir.File("kept").c_str(), 0700), 0);
  WriteBytes(dir.File("kept/Company.html"), "old");
  // The link's target is relative and is resolved from the folder holding the link, so it leads to
  // kept/Company.html under the test folder.
  ASSERT_EQ(::symlink("kept/Company.html", dir.File("Company.html").c_str()), 0);
  // Format 6 replaces the private Company.txt, and format 1 writes through the link at
  // Company.html.
  for (int format : {6, 1}) {
    ArchiviaToNormale exporter(book, format);
    exporter.LoadParameters();
    exporter.GetOptions()->includiStat = false;
    ASSERT_TRUE(exporter.Execute(false));
  }
  struct stat info {};
  ASSERT_EQ(::stat(dir.File("Company.txt").c_str(), &info), 0);
  // The mask keeps the permission and special bits and drops the file type, which st_mode also
  // carries.
  EXPECT_EQ(info.st_mode & 07777, 0600u);
  EXPECT_EQ(ReadBytes(dir.File("Company.txt")).substr(0, 12), "Index\tSysCod");
  // lstat describes the link itself; stat would follow it and report a regular file even if the
  // link were intact.
  ASSERT_EQ(::lstat(dir.File("Company.html").c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  EXPECT_EQ(ReadBytes(dir.File("kept/Company.html")).substr(0, 14), "<!DOCTYPE html");
}

// --- Options remembered in the favourites ---

TEST_F(ArchiviaBookTest, OptionsRememberedPerFormatAndPerTableWithUndo) {
  {
    ArchiviaToNormale html(book, 1);
    html.LoadParameters();
    html.GetOptions()->conTableBorder = false;
    html.GetOptions()->csIntestazione3 = W("Audit copy");
    // SaveParameters returns whether the stored entry changed. The equal second save gives false
    // and, as the undo count further down shows, adds no undo step.
    EXPECT_TRUE(html.SaveParameters(true));
    EXPECT_FALSE(html.SaveParameters(true));  // nothing changed the second time
  }
  {
    ArchiviaToSingolaTabella tableXml(Accounts(), 2);
    tableXml.LoadParameters();
    tableXml.GetOptions()->includiViewList = true;
    EXPECT_TRUE(tableXml.SaveParameters(true));
    ArchiviaToSingolaTabella tableHtml(Accounts(), 1);
    tableHtml.LoadParameters();
    tableHtml.GetOptions()->conTitoliColonne = false;
    EXPECT_TRUE(tableHtml.SaveParameters(true));
  }
  for (const char* key : {"Archiviahtml", "ArchiviaTabAccountsxml", "ArchiviaTabAccountshtml"}) {
    EXPECT_TRUE(ListaPreferiti::GetDocumentText(book, W(key)).HasText()) << key;
  }
  // Excel's options were never saved, so no entry may exist; saving one format must not create
  // entries for others.
  EXPECT_TRUE(ListaPreferiti::GetDocumentText(book, W("Archiviaexcel")).IsEmpty());

  // New exporters are used for reading back, so the values can only come from the book's
  // favourites and not from the objects that saved them.
  ArchiviaToNormale html(book, 1);
  html.LoadParameters();
  EXPECT_FALSE(html.GetOptions()->conTableBorder);
  EXPECT_EQ(Utf8(html.GetOptions()->csIntestazione3), "Audit copy");
  ArchiviaToNormale excel(book, 3);
  excel.LoadParameters();
  EXPECT_TRUE(excel.GetOptions()->conTableBorder);
  EXPECT_EQ(Utf8(excel.GetOptions()->csFileName), "Company.excel.xls");
  ArchiviaToSingolaTabella tableXml(Accounts(), 2);
  tableXml.LoadParameters();
  EXPECT_TRUE(tableXml.GetOptions()->includiViewList);
  EXPECT_TRUE(tableXml.GetOptions()->conTitoliColonne);
  ArchiviaToSingolaTabella tableHtml(Accounts(), 1);
  tableHtml.LoadParameters();
  EXPECT_FALSE(tableHtml.GetOptions()->conTitoliColonne);
  EXPECT_TRUE(tableHtml.GetOptions()->conTableBorder);  // the whole file's entry is another one

  // Each save was one undo step named "Change Report parameters"; undoing
  // the three brings back the defaults.
  StoriaUndo& undo = book->GetUndoHistory();
  // Three undos match the three saves that returned true: the whole-file HTML entry, the table's
  // XML entry and the table's HTML entry. Had the unchanged save recorded a step, one of these
  // entries would survive.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(undo.Undo());
  ArchiviaToNormale afterUndo(book, 1);
  afterUndo.LoadParameters();
  EXPECT_TRUE(afterUndo.GetOptions()->conTableBorder);
  EXPECT_TRUE(afterUndo.GetOptions()->csIntestazione3.IsEmpty());
  EXPECT_TRUE(ListaPreferiti::GetDocumentText(book, W("ArchiviaTabAccountsxml")).IsEmpty());
}

// --- A failing conversion never damages the previous output ---

// A text converter that refuses its second table.
class ArchiviaSecondTableFails : public ConvToTxt {
 public:
  explicit ArchiviaSecondTableFails(const ConvertTo_Parametri& options) : ConvToTxt(options, 1) {}
  bool ConvertTable(ExportText& out, BDTabDati* table, int viewId) override {
    // The counter belongs to the converter, so each new one starts at 0: call 1 converts normally,
    // call 2 fails. The book shows three tables, so the failure comes after some output has been
    // produced and before the export is complete.
    if (++m_calls == 2) return false;
    return ConvToTxt::ConvertTable(out, table, viewId);
  }

 private:
  int m_calls = 0;
};

class ArchiviaFailingExporter : public ArchiviaToNormale {
 public:
  using ArchiviaToNormale::ArchiviaToNormale;

 protected:
  // Replacing the converter at this one point leaves the rest of the export, including its file
  // handling, as it is in ArchiviaToNormale.
  std::unique_ptr<ConvertTabellaTo> CreateConverter() override {
    return std::make_unique<ArchiviaSecondTableFails>(*GetOptions());
  }
};

TEST_F(ArchiviaBookTest, FailureOnSecondTableKeepsPreviousFileAndLeavesNoTemporary) {
  const std::string target = dir.File("Company.txt");
  // The line ends and the two-byte UTF-8 character would reveal any rewriting of the old file,
  // even one that only changed newlines or encoding.
  const std::string previous = "the export of last week\r\n\xC3\xA9\r\n";
  WriteBytes(target, previous);

  ArchiviaFailingExporter exporter(book, 6);
  exporter.LoadParameters();
  exporter.GetOptions()->ricalcolaTutto = false;
  exporter.GetOptions()->includiStat = false;
  EXPECT_FALSE(exporter.Execute(false));

  EXPECT_EQ(ReadBytes(target), previous);
  // The listing is exact, so a partly written file under any other name would fail here.
  EXPECT_EQ(ArchiviaFolderNames(dir.Path()), (std::vector<std::string>{"Company.ac2", "Company.txt"}));
  ASSERT_EQ(messages.Count(), 1u);
  EXPECT_EQ(messages.Text(0), "Error: saving to disk not possible");
  EXPECT_EQ(messages.Item(0), target);

  // Without a previous file nothing is left behind either.
  std::filesystem::remove(target);
  // A second exporter gets a new converter whose count starts again at 0, so the failure happens
  // on the second table once more.
  ArchiviaFailingExporter again(book, 6);
  again.LoadParameters();
  again.GetOptions()->ricalcolaTutto = false;
  again.GetOptions()->includiStat = false;
  EXPECT_FALSE(again.Execute(false));
  EXPECT_EQ(ArchiviaFolderNames(dir.Path()), (std::vector<std::string>{"Company.ac2"}));
}

TEST_F(ArchiviaBookTest, OutputThatCannotBeCreatedIsReportedWithItsName) {
  ArchiviaToNormale exporter(book, 1);
  exporter.LoadParameters();
  exporter.GetOptions()->ricalcolaTutto = false;
  // The relative name resolves against the book's folder, where this subfolder doesn't exist. The
  // message must carry the full resolved path, not the short name typed here.
  exporter.GetOptions()->csFileName = W("no-such-folder/out.html");
  EXPECT_FALSE(exporter.Execute(false));
  ASSERT_EQ(messages.Count(), 1u);
  EXPECT_EQ(messages.Text(0), "Error: saving to disk not possible");
  EXPECT_EQ(messages.Item(0), dir.File("no-such-folder/out.html"));
}

TEST_F(ArchiviaBookTest, EmptyNameAndUnknownFormat) {
  ArchiviaToNormale noName(book, 1);
  noName.LoadParameters();
  noName.GetOptions()->ricalcolaTutto = false;
  // The name is cleared after LoadParameters, which would otherwise fill in the default
  // "Company.html".
  noName.GetOptions()->csFileName.Empty();
  EXPECT_FALSE(noName.Execute(false));
  ASSERT_EQ(messages.Count(), 1u);
  EXPECT_EQ(messages.Text(0), "Error: No file name");

  ArchiviaToNormale unknown(book, 4);
  unknown.LoadParameters();
  EXPECT_FALSE(unknown.Execute(false));
  // The messages were not cleared in between, so the count of 1 is still the one about the missing
  // name; the unknown format fails silently.
  EXPECT_EQ(messages.Count(), 1u);  // no further message
  EXPECT_EQ(ArchiviaFolderNames(dir.Path()), (std::vector<std::string>{"Company.ac2"}));
}

// --- The option sheet, the overwrite question and opening the result ---

class ArchiviaFakeSheet : public IExportOptionsSheet {
 public:
  bool HasOwnerWindow() override { return window; }
  bool Run(const ExportSheetRequest& request, ConvertTo_Parametri& working) override {
    // The request is recorded before the answer is looked at, so cancelled sheets are counted too.
    // A whole-file HTML export leaves "Export file to Html file".
    requests.push_back(Utf8(request.title) + (request.wholeFile ? " file" : " table"));
    if (!accept) return false;
    // The border defaults to on, so switching it off leaves a mark by which a test can tell that
    // the sheet's choices were stored.
    working.conTableBorder = false;
    working.shellExecute = openResult;
    return true;
  }
  bool window = true;
  bool accept = true;
  bool openResult = false;
  std::vector<std::string> requests;

 private:
  // Declared last, this member is built after the other fields and destroyed before them, so the
  // sheet is installed only while its settings are alive.
  ScopedInstall<IExportOptionsSheet> m_install{this};
};

// A host with (or without) an active data window that makes the exporters.
class ArchiviaWindowHost : public IQulActionHost {
 public:
  bool HasActiveDataWindow() override { return active; }
  std::unique_ptr<IFileExporter> MakeFileExporter(QulCartella* file, int format) override {
    return MakeArchiviaFileExporter(file, format);
  }
  bool CanMakeFileExporter(int format) override { return CanMakeArchiviaFileExporter(format); }
  // The answers come from the options list and the first entry with the key wins. For a missing
  // key the value is emptied as well, so a caller never keeps text from an earlier question.
  bool GetCommandOption(const CmdExecute_param&, const CStringW& key, CStringW& value) override {
    for (const auto& [name, text] : options) {
      if (W(name) == key) {
        value = W(text);
        return true;
      }
    }
    value.Empty();
    return false;
  }
  bool active = true;
  std::vector<std::pair<std::string, std::string>> options;

 private:
  ScopedInstall<IQulActionHost> m_install{this};
};

// The opener writes "<file>.opened" beside the file it is given.
class ArchiviaRecordingOpener {
 public:
  // With sh -c, the first argument after the script becomes $0, so the path given to the opener is
  // used there: Company.html leads to Company.html.opened.
  ArchiviaRecordingOpener() { sys::SetOpenerCommand({"/bin/sh", "-c", "echo opened > \"$0.opened\""}); }
  ~ArchiviaRecordingOpener() { sys::SetOpenerCommand({}); }
  // Copying is ruled out because the destructor of a copy would clear the opener command while the
  // original was still in use.
  ArchiviaRecordingOpener(const ArchiviaRecordingOpener&) = delete;
  ArchiviaRecordingOpener& operator=(const ArchiviaRecordingOpener&) = delete;

  // The opener runs as a process of its own, so the mark may appear after the export has returned.
  // Polling ends as soon as it is there and gives up after 100 waits of 50 ms, about 5 seconds.
  static bool WaitForMark(const std::string& path) {
    for (int i = 0; i < 100; ++i) {
      if (Exists(path + ".opened")) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
};

TEST_F(ArchiviaBookTest, SheetConfirmedSavesOptionsAndOpensResult) {
  ArchiviaFakeSheet sheet;
  sheet.openResult = true;
  ArchiviaWindowHost host;
  ArchiviaRecordingOpener opener;
  // The flag is cleared first, so finding it set after the export shows that storing the options
  // modified the book.
  book->SetModified(false);

  ASSERT_TRUE(book->GetAction()->ExportFile(1, true));
  EXPECT_EQ(sheet.requests, (std::vector<std::string>{"Export file to Html file"}));
  EXPECT_TRUE(book->IsModified());
  EXPECT_TRUE(ArchiviaRecordingOpener::WaitForMark(dir.File("Company.html")));
  ArchiviaToNormale reloaded(book, 1);
  reloaded.LoadParameters();
  EXPECT_FALSE(reloaded.GetOptions()->conTableBorder);
}

TEST_F(ArchiviaBookTest, CancelNoWindowOrRefusedOverwriteWriteNothing) {
  ArchiviaFakeSheet sheet;
  ArchiviaWindowHost host;
  const std::string target = dir.File("Company.html");
  const std::string previous = "<p>kept</p>";
  WriteBytes(target, previous);
  book->SetModified(false);

  sheet.accept = false;
  EXPECT_FALSE(book->GetAction()->ExportFile(1, true));
  sheet.accept = true;
  sheet.window = false;
  EXPECT_FALSE(book->GetAction()->ExportFile(1, true));
  // The one request is that of the cancelled sheet; the second call stopped before showing any.
  EXPECT_EQ(sheet.requests.size(), 1u);  // no sheet without a window

  sheet.window = true;
  savetest::ScriptedDialogs dialogs;
  // The answer must be queued before the export, which asks its question during the call.
  dialogs.answers.push_back(IDNO);
  EXPECT_FALSE(book->GetAction()->ExportFile(1, true));
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0], target + "\n\r  File already exists: Rewrite?");
  EXPECT_EQ(dialogs.captions[0], "Quillo");

  EXPECT_EQ(ReadBytes(target), previous);
  // Refusing the overwrite comes after the sheet was accepted, yet neither the modified flag nor a
  // favourites entry remains: accepted options are kept only if the export goes ahead.
  EXPECT_FALSE(book->IsModified());
  EXPECT_TRUE(ListaPreferiti::GetDocumentText(book, W("Archiviahtml")).IsEmpty());

  // The same call with the opposite answer does replace the file, which shows that the refusals
  // above were what held it back.
  dialogs.answers.push_back(IDYES);
  EXPECT_TRUE(book->GetAction()->ExportFile(1, true));
  EXPECT_NE(ReadBytes(target), previous);
}

TEST_F(ArchiviaBookTest, CommandExportWritesTxtAndNeverOpensViewer) {
  ArchiviaWindowHost host;
  ArchiviaRecordingOpener opener;
  // The last used text options ask to open the result.
  {
    ArchiviaToNormale stored(book, 6);
    stored.LoadParameters();
    // Storing this wish makes the test meaningful: the command below loads these options and still
    // must not open the result.
    stored.GetOptions()->shellExecute = true;
    stored.GetOptions()->includiStat = false;
    stored.SaveParameters(false);
  }
  // "cmd_p2" picks the format and "export_use_param" asks for the stored options. Without "cmd_p1"
  // the output goes to the default name, Company.txt.
  host.options = {{"cmd_p2", "txt"}, {"export_use_param", "1"}};
  ASSERT_TRUE(book->GetAction()->ExportFileByCommand(ArchiviaNoCommand()));
  const std::string target = dir.File("Company.txt");
  EXPECT_EQ(ReadBytes(target).substr(0, 12), "Index\tSysCod");
  EXPECT_NE(ReadBytes(target).find("Sale B"), std::string::npos);

  // A named output through "cmd_p1", without the stored options.
  host.options = {{"cmd_p2", "xml"}, {"cmd_p1", "named.xml"}};
  ASSERT_TRUE(book->GetAction()->ExportFileByCommand(ArchiviaNoCommand()));
  EXPECT_EQ(ReadBytes(dir.File("named.xml")).substr(0, 5), "<?xml");

  // The opener would run in the background, so checking at once could miss a mark still on its
  // way; the pause gives it time to appear.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(Exists(target + ".opened"));
  EXPECT_FALSE(Exists(dir.File("named.xml") + ".opened"));
}

}  // namespace

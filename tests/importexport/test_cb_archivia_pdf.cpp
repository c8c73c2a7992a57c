// The archive of a whole accounting file in PDF, read back through its
// bookmarks and its text: the enhanced balance sheets by groups from the
// favourites that the balance-sheet command saved, their place before every
// other part, the parts of several tables below a bookmark of their own; a
// cash book in every format, where no balance sheet is offered.

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <cctype>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../report/test_pdf_support.h"
#include "../statements/test_statement_book.h"
#include "accounting/AccountingIds.h"
#include "accounting/cashbook/ContCassa.h"
#include "document/ExportFormat.h"
#include "document/FileKindFactory.h"
#include "document/TableIds.h"
#include "doubleentry/DoubleEntryIds.h"
#include "doubleentry/GroupsBalanceSheetDocument.h"
#include "foundation/ListaCStringW.h"
#include "importexport/CB_ArchiviaTo.h"
#include "importexport/CmdExecute.h"
#include "importexport/ConvToPdf.h"
#include "platform/sys/Installed.h"
#include "reportparams/ListaPreferiti.h"
#include "shell/MsgMgr.h"
#include "statements/BilancioComandi.h"
#include "statements/SezioniAutomatiche.h"
#include "statements/BilancioDocumento.h"
#include "statements/ReportBilancioOpzioni2.h"

namespace {

using dbltest::Utf8;
using dbltest::W;
using savetest::ReadBytes;
using savetest::WriteBytes;

// --- The bookmarks of a PDF ---

// A reader of the JSON that qpdf writes for the outlines: just enough JSON
// (objects, arrays, strings with escapes, numbers, literals) to walk it.
class ArchivePdfOutlineJson {
 public:
  explicit ArchivePdfOutlineJson(const std::string& text) : m_text(text) {}

  // Every bookmark in document order, two blanks per level before its title.
  std::vector<std::string> Titles() {
    std::vector<std::string> titles;
    SkipBlanks();
    if (!Eat('{')) return titles;
    while (true) {
      SkipBlanks();
      if (Eat('}')) break;
      const std::string key = String();
      SkipBlanks();
      Eat(':');
      SkipBlanks();
      if (key == "outlines") {
        Outlines(0, titles);
      } else {
        Skip();
      }
      SkipBlanks();
      Eat(',');
    }
    return titles;
  }

 private:
  void Outlines(int level, std::vector<std::string>& titles) {
    if (!Eat('[')) return;
    while (true) {
      SkipBlanks();
      if (Eat(']')) return;
      if (!Eat('{')) return;
      // qpdf writes the keys in alphabetical order: the kids come before
      // the title, so they are gathered first and put after it.
      std::vector<std::string> kids;
      std::string title;
      while (true) {
        SkipBlanks();
        if (Eat('}')) break;
        const std::string key = String();
        SkipBlanks();
        Eat(':');
        SkipBlanks();
        if (key == "kids") {
          Outlines(level + 1, kids);
        } else if (key == "title") {
          title = String();
        } else {
          Skip();
        }
        SkipBlanks();
        Eat(',');
      }
      titles.push_back(std::string(static_cast<size_t>(2 * level), ' ') + title);
      titles.insert(titles.end(), kids.begin(), kids.end());
      SkipBlanks();
      Eat(',');
    }
  }

  void SkipBlanks() {
    while (m_at < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[m_at]))) ++m_at;
  }
  bool Eat(char c) {
    if (m_at < m_text.size() && m_text[m_at] == c) {
      ++m_at;
      return true;
    }
    return false;
  }
  std::string String() {
    std::string out;
    if (!Eat('"')) return out;
    while (m_at < m_text.size() && m_text[m_at] != '"') {
      char c = m_text[m_at++];
      if (c == '\\' && m_at < m_text.size()) {
        c = m_text[m_at++];
        if (c == 'u') {
          const unsigned code = static_cast<unsigned>(std::stoul(m_text.substr(m_at, 4), nullptr, 16));
          m_at += 4;
          if (code < 0x80) {
            out += static_cast<char>(code);
          } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
          } else {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
          }
          continue;
        }
        if (c == 'n') c = '\n';
        if (c == 't') c = '\t';
      }
      out += c;
    }
    Eat('"');
    return out;
  }
  void Skip() {
    SkipBlanks();
    if (m_at >= m_text.size()) return;
    const char c = m_text[m_at];
    if (c == '"') {
      String();
    } else if (c == '{' || c == '[') {
      const char close = c == '{' ? '}' : ']';
      ++m_at;
      while (true) {
        SkipBlanks();
        if (m_at >= m_text.size() || Eat(close)) return;
        if (c == '{') {
          String();
          SkipBlanks();
          Eat(':');
        }
        Skip();
        SkipBlanks();
        Eat(',');
      }
    } else {
      while (m_at < m_text.size() && m_text[m_at] != ',' && m_text[m_at] != '}' && m_text[m_at] != ']') ++m_at;
    }
  }

  const std::string& m_text;
  size_t m_at = 0;
};

std::vector<std::string> ArchivePdfBookmarks(const std::string& path) {
  std::string json;
  EXPECT_EQ(pdftest::RunTool({"qpdf", "--json", "--json-key=outlines", path}, json), 0) << path;
  return ArchivePdfOutlineJson(json).Titles();
}

std::vector<std::string> ArchivePdfFolder(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// The position of the text in the PDF's text, npos when absent.
size_t ArchivePdfFind(const std::string& text, const std::string& what) { return text.find(what); }

// --- The balance-sheet favourites, saved by the command ---

// The option sheet of the balance sheet by groups as a user fills it: the
// first entry's header (and, when asked, months per period column) go into
// the options, which the command keeps as the favourite in use; each further
// entry is stored as a favourite of its name, as the sheet's favourites page
// stores it.
struct ArchivePdfFavourite {
  const char* name;  // unused for the first entry: the command names it
  const char* header;
  int periodMonths;  // 0: no period columns
};

class ArchivePdfFavouritesSheet : public IBilancioSheets {
 public:
  explicit ArchivePdfFavouritesSheet(std::vector<ArchivePdfFavourite> entries) : m_entries(std::move(entries)) {}
  bool HasWindow() override { return true; }
  Result RunGroupsSheet(ContDoppia&, ReportBilancioOpzioni2& options, ListaPreferiti& favourites) override {
    for (size_t n = 1; n < m_entries.size(); ++n) {
      Apply(m_entries[n], options);
      favourites.StoreParameters(W(m_entries[n].name), options);
    }
    Apply(m_entries.front(), options);
    return Result{true, 7, false};
  }
  Result RunClassSheet(ContDoppia&, ReportBilancioOpzioni&, ListaPreferiti&) override { return Result{}; }
  void RunPrinterSetup() override {}
  bool Output(Report::DocumentNode&, Report::CssStyleSheet&, int, const CStringW&, const CStringW&) override {
    return false;
  }

 private:
  static void Apply(const ArchivePdfFavourite& entry, ReportBilancioOpzioni2& options) {
    options.header1 = W(entry.header);
    options.periods.subdivisionKind = entry.periodMonths != 0 ? ContiPerPeriodo_Parametri::kByPeriod : 0;
    options.periods.frequency = entry.periodMonths;
  }

  std::vector<ArchivePdfFavourite> m_entries;
};

// The statements' book (see test_statement_book.h; with VAT), saved as
// Books.ac2, the balance sheet's builder installed.
class ArchivePdfBookTest : public ::testing::Test, public stmtest::BookFixture {
 protected:
  void SetUp() override {
    previousDialogs = SetUserDialogs(&dialogs);
    MakeBook(true, TipoCartella(100, 110, 100));
    ASSERT_TRUE(file->SaveAs(W(dir.File("Books.ac2")), false, false));
    messages.Clear();
  }
  void TearDown() override { SetUserDialogs(previousDialogs); }

  ContDoppia& BookKind() { return dbltest::Kind(*file); }

  // The favourites saved through the balance-sheet command; answers their
  // names in their order.
  std::vector<std::string> SaveFavourites(std::vector<ArchivePdfFavourite> entries) {
    ArchivePdfFavouritesSheet sheet(std::move(entries));
    BilancioComandi::CmdEnhancedBalanceSheetByGroups(BookKind(), sheet);
    messages.Clear();
    ListaPreferiti favourites;
    EXPECT_TRUE(favourites.Load(ListaPreferiti::GetDocumentText(file, CStringW(BilancioComandi::kFavouritesByGroups))));
    ListaCStringW names;
    favourites.GetNames(names);
    std::vector<std::string> out;
    for (int32_t n = 0; n < names.GetCount(); ++n) {
      CStringW name;
      names.Get(n, name);
      out.push_back(Utf8(name));
    }
    return out;
  }

  std::unique_ptr<CB_ArchiviaTo> MakeArchive(int format) {
    auto archive = std::make_unique<CB_ArchiviaTo>(file, format);
    archive->LoadParameters();
    archive->GetOptions()->ricalcolaTutto = false;
    archive->GetOptions()->shellExecute = false;
    return archive;
  }

  // The ids of the archive's items in their order.
  static std::vector<int> ItemIds(CB_ArchiviaTo& archive) {
    std::vector<int> ids;
    for (const CB_ArchiviaTo_parametri::Item& item : archive.GetArchiveOptions()->items) ids.push_back(item.id);
    return ids;
  }

  stmtest::AnsweringDialogs dialogs;
  IUserDialogs* previousDialogs = nullptr;
  ScopedInstall<GroupsBalanceSheetDocument> builder{&BuildGroupsBalanceSheetDocument};
};

constexpr int kArchivePdfSheet = static_cast<int>(CB_ArchiviaTo::kItemBalanceSheet);
constexpr int kArchivePdfSheet2 = static_cast<int>(CB_ArchiviaTo::kItemBalanceSheet2);

TEST_F(ArchivePdfBookTest, BalanceSheetItemsComeFromTheFavouritesInPdfOnly) {
  // No favourite yet: the first item is offered all the same, without choices.
  {
    auto archive = MakeArchive(ExportFormat::kPdf);
    const std::vector<int> ids = ItemIds(*archive);
    ASSERT_GE(ids.size(), 2u);
    EXPECT_EQ(ids[0], kArchivePdfSheet);
    EXPECT_NE(ids[1], kArchivePdfSheet2);
    EXPECT_FALSE(archive->IsItemPrinted(CB_ArchiviaTo::kItemBalanceSheet));
  }
  const std::vector<std::string> names = SaveFavourites({{"", "Year Ltd", 0}});
  ASSERT_EQ(names.size(), 1u);
  {
    auto archive = MakeArchive(ExportFormat::kPdf);
    const std::vector<int> ids = ItemIds(*archive);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), kArchivePdfSheet), 1);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), kArchivePdfSheet2), 0);
    const CB_ArchiviaTo_parametri::Item& item = archive->GetArchiveOptions()->items.front();
    EXPECT_EQ(Utf8(item.descr), "Enhanced balance sheet by groups");
    EXPECT_EQ(Utf8(item.viewSelected), names[0]);
    EXPECT_FALSE(item.print);
    // Added once: a second call keeps the list as it is.
    archive->AddBalanceSheetItems();
    EXPECT_EQ(ItemIds(*archive), ids);
  }
  const std::vector<std::string> both = SaveFavourites({{"", "Year Ltd", 0}, {"Half", "Half Ltd", 6}});
  EXPECT_EQ(both, (std::vector<std::string>{names[0], "Half"}));
  auto archive = MakeArchive(ExportFormat::kPdf);
  const std::vector<int> ids = ItemIds(*archive);
  ASSERT_GE(ids.size(), 3u);
  EXPECT_EQ(ids[0], kArchivePdfSheet);
  EXPECT_EQ(ids[1], kArchivePdfSheet2);
  // Both start on the favourite in use; the choices are every favourite.
  for (int n : {0, 1}) {
    const CB_ArchiviaTo_parametri::Item& item = archive->GetArchiveOptions()->items[static_cast<size_t>(n)];
    EXPECT_EQ(Utf8(item.viewSelected), names[0]);
    EXPECT_EQ(item.views.GetCount(), 2);
    EXPECT_FALSE(item.print);
  }

  // The other formats have none.
  for (int format : {ExportFormat::kHtml, ExportFormat::kXml, ExportFormat::kExcel}) {
    SCOPED_TRACE(format);
    CB_ArchiviaTo other(file, format);
    const std::vector<int> otherIds = ItemIds(other);
    EXPECT_EQ(std::count(otherIds.begin(), otherIds.end(), kArchivePdfSheet), 0);
    EXPECT_EQ(std::count(otherIds.begin(), otherIds.end(), kArchivePdfSheet2), 0);
  }
}

TEST_F(ArchivePdfBookTest, OneFavouriteBalanceSheetComesFirstWithItsAmounts) {
  const std::vector<std::string> names = SaveFavourites({{"", "Year Ltd", 0}});
  ASSERT_EQ(names.size(), 1u);
  auto archive = MakeArchive(ExportFormat::kPdf);
  archive->ClearItems();
  archive->SetItem(CB_ArchiviaTo::kItemFileInfo, true);
  archive->SetItem(TableIds::kAccounts, true);
  archive->SetItem(CB_ArchiviaTo::kItemBalanceSheet, true, W(names[0].c_str()));
  // An option text of a row that the favourite does not hold: loading the
  // favourite clears it for the report, the archive gives it back.
  BookKind().GetAccounts()->GetRows().GetAt(2)->SetField(203, W("keep me"));
  EXPECT_TRUE(archive->Execute(false));
  EXPECT_EQ(messages.Count(), 0u);

  const std::string path = dir.File("Books.pdf");
  EXPECT_TRUE(pdftest::QpdfCheck(path));
  EXPECT_EQ(ArchivePdfBookmarks(path),
            (std::vector<std::string>{"Enhanced balance sheet by groups", "  Balance sheet", "    ASSETS",
                                      "    LIABILITIES", "  Income statement", "    EXPENSES", "    REVENUE",
                                      "Accounts", "Info file"}));
  const std::string text = pdftest::PdfToText(path);
  // The favourite's header and the book's amounts: cash 10000 - 1500, the
  // profit 8000 - 3500.
  const size_t header = ArchivePdfFind(text, "Year Ltd");
  ASSERT_NE(header, std::string::npos) << text.substr(0, 2000);
  EXPECT_NE(ArchivePdfFind(text, "8'500.00"), std::string::npos) << text.substr(0, 3000);
  EXPECT_NE(ArchivePdfFind(text, "4'500.00"), std::string::npos);
  // The balance sheet is laid out before the Accounts table.
  EXPECT_LT(header, ArchivePdfFind(text, "Difference should be zero"));
  // The archive left the book as it was.
  EXPECT_EQ(Utf8(BookKind().GetAccounts()->GetRows().GetAt(2)->GetField(203)), "keep me");
  EXPECT_EQ(file->GetTable(TableIds::kPeriodTable1), nullptr);
}

// A chart that no balance sheet command has seen: no favourite, no section
// marks. The balance sheet's report has errors, which the balance sheet
// command shows and asks about; the archive has nobody to ask and is not
// written, its messages saying why. Before, it was written with a balance
// sheet that did not foot, and a command answered 0.
TEST_F(ArchivePdfBookTest, BalanceSheetWithoutSectionMarksIsNotWritten) {
  RigaList& chart = BookKind().GetAccounts()->GetRows();
  for (int n = 0; n < chart.GetCount(); ++n) chart.GetAt(n)->SetField(SezioniAutomatiche::kSectionColumn, W(""));
  auto archive = MakeArchive(ExportFormat::kPdf);
  archive->ClearItems();
  archive->SetItem(TableIds::kAccounts, true);
  archive->SetItem(CB_ArchiviaTo::kItemBalanceSheet, true);
  const size_t messagesBefore = GetMsgMgr()->GetCount();
  EXPECT_FALSE(archive->Execute(false));
  EXPECT_EQ(Utf8(archive->GetFailedPart()), "Enhanced balance sheet by groups");
  EXPECT_FALSE(std::filesystem::exists(dir.File("Books.pdf")));
  EXPECT_GT(GetMsgMgr()->GetCount(), messagesBefore);
  const std::string said = Utf8(GetMsgMgr()->GetAllTextInOrder());
  EXPECT_NE(said.find("Account plan doesn't have any section"), std::string::npos) << said;
  // Without the balance sheet the archive is written.
  archive->SetItem(CB_ArchiviaTo::kItemBalanceSheet, false);
  EXPECT_TRUE(archive->Execute(false));
  EXPECT_TRUE(pdftest::QpdfCheck(dir.File("Books.pdf")));
}

TEST_F(ArchivePdfBookTest, TwoFavouritesGiveTwoBalanceSheetsTheSecondByPeriod) {
  const std::vector<std::string> names = SaveFavourites({{"", "Year Ltd", 0}, {"Half", "Half Ltd", 6}});
  ASSERT_EQ(names.size(), 2u);
  file->SetModified(false);
  auto archive = MakeArchive(ExportFormat::kPdf);
  archive->ClearItems();
  archive->SetItem(CB_ArchiviaTo::kItemBalanceSheet, true, W(names[0].c_str()));
  archive->SetItem(CB_ArchiviaTo::kItemBalanceSheet2, true, W("Half"));
  archive->SetItem(TableIds::kTransactions, true);
  EXPECT_TRUE(archive->Execute(false));
  EXPECT_EQ(messages.Count(), 0u);

  const std::string path = dir.File("Books.pdf");
  std::vector<std::string> expected;
  for (int n = 0; n < 2; ++n) {
    expected.insert(expected.end(), {"Enhanced balance sheet by groups", "  Balance sheet", "    ASSETS", "    LIABILITIES",
                                     "  Income statement", "    EXPENSES", "    REVENUE"});
  }
  expected.push_back("Transactions");
  EXPECT_EQ(ArchivePdfBookmarks(path), expected);
  const std::string text = pdftest::PdfToText(path);
  const size_t year = ArchivePdfFind(text, "Year Ltd");
  const size_t half = ArchivePdfFind(text, "Half Ltd");
  ASSERT_NE(year, std::string::npos);
  ASSERT_NE(half, std::string::npos);
  EXPECT_LT(year, half);
  EXPECT_NE(text.find("8'500.00", half), std::string::npos);
  // The second has the favourite's half-year columns, the first none.
  EXPECT_NE(text.find("Columns Semester", half), std::string::npos);
  EXPECT_NE(text.find("1. Semester 2026", half), std::string::npos);
  EXPECT_EQ(text.substr(year, half - year).find("Semester"), std::string::npos);
  // The period tables of the second were removed again; the run changed
  // nothing that needs saving.
  EXPECT_EQ(file->GetTable(TableIds::kPeriodTable1), nullptr);
  EXPECT_EQ(file->GetTable(TableIds::kPeriodTable2), nullptr);
  EXPECT_FALSE(file->IsModified());
}

TEST_F(ArchivePdfBookTest, BalanceSheetOnlyWhenMarked) {
  const std::vector<std::string> names = SaveFavourites({{"", "Year Ltd", 0}});
  ASSERT_EQ(names.size(), 1u);
  auto archive = MakeArchive(ExportFormat::kPdf);
  archive->ClearItems();
  archive->SetItem(TableIds::kAccounts, true);
  EXPECT_TRUE(archive->Execute(false));
  EXPECT_EQ(ArchivePdfBookmarks(dir.File("Books.pdf")), (std::vector<std::string>{"Accounts"}));
  EXPECT_EQ(ArchivePdfFind(pdftest::PdfToText(dir.File("Books.pdf")), "Year Ltd"), std::string::npos);
}

TEST_F(ArchivePdfBookTest, WithoutTheBuilderTheBalanceSheetFailsByNameAndTheOlderArchiveStays) {
  const std::vector<std::string> names = SaveFavourites({{"", "Year Ltd", 0}});
  ASSERT_EQ(names.size(), 1u);
  const std::string target = dir.File("Books.pdf");
  const std::string older = "%PDF-1.4 the archive of last year\n";
  WriteBytes(target, older);
  ScopedInstall<GroupsBalanceSheetDocument> none(nullptr);
  auto archive = MakeArchive(ExportFormat::kPdf);
  archive->ClearItems();
  archive->SetItem(TableIds::kAccounts, true);
  archive->SetItem(CB_ArchiviaTo::kItemBalanceSheet, true, W(names[0].c_str()));
  EXPECT_FALSE(archive->Execute(false));
  EXPECT_EQ(Utf8(archive->GetFailedPart()), "Enhanced balance sheet by groups");
  ASSERT_GE(messages.Count(), 1u);
  EXPECT_EQ(messages.Text(0), "The archive was not written: this part could not be completed");
  EXPECT_EQ(messages.Item(0), "Enhanced balance sheet by groups");
  EXPECT_EQ(ReadBytes(target), older);
  EXPECT_EQ(ArchivePdfFolder(dir.Path()), (std::vector<std::string>{"Books.ac2", "Books.pdf"}));
}

// A PDF converter whose layout of a ready-made document fails, with an
// error text of its own; tables are laid out as usual.
class ArchivePdfFailingRender : public ConvToPdf {
 public:
  using ConvToPdf::ConvToPdf;
  bool Render(Report::INode*, Report::ICssStyleSheet*) override {
    ++renders;
    return false;
  }
  CStringW GetLastErrorText() const override { return renders > 0 ? W("page too small") : CStringW(); }
  int renders = 0;
};

class ArchivePdfFailingArchive : public CB_ArchiviaTo {
 public:
  using CB_ArchiviaTo::CB_ArchiviaTo;

 protected:
  std::unique_ptr<ConvertTabellaTo> CreateConverter() override {
    return std::make_unique<ArchivePdfFailingRender>(*GetOptions());
  }
};

TEST_F(ArchivePdfBookTest, FailingBalanceSheetStopsTheArchiveBeforeTheTables) {
  const std::vector<std::string> names = SaveFavourites({{"", "Year Ltd", 0}});
  ASSERT_EQ(names.size(), 1u);
  const std::string target = dir.File("Books.pdf");
  const std::string older = "%PDF-1.4 the archive of last year\n";
  WriteBytes(target, older);
  ArchivePdfFailingArchive archive(file, ExportFormat::kPdf);
  archive.LoadParameters();
  archive.GetOptions()->ricalcolaTutto = false;
  archive.GetOptions()->shellExecute = false;
  archive.ClearItems();
  archive.SetItem(TableIds::kAccounts, true);
  archive.SetItem(CB_ArchiviaTo::kItemBalanceSheet, true, W(names[0].c_str()));
  EXPECT_FALSE(archive.Execute(false));
  EXPECT_EQ(Utf8(archive.GetFailedPart()), "Enhanced balance sheet by groups");
  ASSERT_EQ(messages.Count(), 2u);
  EXPECT_EQ(messages.Text(0), "The archive was not written: this part could not be completed");
  EXPECT_EQ(messages.Item(0), "Enhanced balance sheet by groups");
  EXPECT_EQ(messages.Text(1), "page too small");
  EXPECT_EQ(ReadBytes(target), older);
  EXPECT_EQ(ArchivePdfFolder(dir.Path()), (std::vector<std::string>{"Books.ac2", "Books.pdf"}));
  // The failed build left no period table behind.
  EXPECT_EQ(file->GetTable(TableIds::kPeriodTable1), nullptr);
}

TEST_F(ArchivePdfBookTest, PartsInTheirFixedOrderAsBookmarks) {
  const std::vector<std::string> names = SaveFavourites({{"", "Year Ltd", 0}});
  ASSERT_EQ(names.size(), 1u);
  auto archive = MakeArchive(ExportFormat::kPdf);
  archive->ClearItems();
  // Marked in another order than the one they are written in.
  archive->SetItem(CB_ArchiviaTo::kItemFileInfo, true);
  archive->SetItem(CB_ArchiviaTo::kItemAccountCards, true);
  archive->SetItem(CB_ArchiviaTo::kItemVatReportByPeriod, true);
  archive->SetItem(CB_ArchiviaTo::kItemAccountsByPeriod, true);
  archive->SetItem(TableIds::kVatReport, true);
  archive->SetItem(TableIds::kAccounts, true);
  archive->SetItem(CB_ArchiviaTo::kItemBalanceSheet, true, W(names[0].c_str()));
  archive->GetArchiveOptions()->ivaPeriodiNrMesi = 6;
  archive->GetArchiveOptions()->contiPeriodiNrMesi = 12;
  EXPECT_TRUE(archive->Execute(false));
  EXPECT_EQ(messages.Count(), 0u);
  const std::vector<std::string> bookmarks = ArchivePdfBookmarks(dir.File("Books.pdf"));
  std::string joined;
  for (const std::string& line : bookmarks) joined += line + "\n";
  // Tables and balance sheets a bookmark each, the parts of several tables a
  // bookmark with theirs below it: the accounts of the year in one column
  // table, the VAT report in two halves, a card per account in chart order.
  EXPECT_EQ(joined,
            "Enhanced balance sheet by groups\n"
            "  Balance sheet\n"
            "    ASSETS\n"
            "    LIABILITIES\n"
            "  Income statement\n"
            "    EXPENSES\n"
            "    REVENUE\n"
            "Accounts\n"
            "VAT report\n"
            "Accounts and categories by period\n"
            "  Accounts periods [05.01.26 - 25.01.26]\n"
            "VAT report by period\n"
            "  VAT report [01.01.26 - 30.06.26]\n"
            "  VAT report [01.07.26 - 31.12.26]\n"
            "Account cards (in account number order)\n"
            "  1000      Cash\n"
            "  1020      Bank\n"
            "  1100      Receivables\n"
            "  2000      Payables\n"
            "  2800      Capital\n"
            "  4000      Materials\n"
            "  4100      Rent\n"
            "  3000      Sales\n"
            "Info file\n");
}

// The VAT report by period and the accounts by period in PDF: one bookmark
// per period table below the part's, and no bookmark for a part that adds
// nothing.
TEST_F(ArchivePdfBookTest, PeriodPartsAsBookmarksByMonthsAndMaximum) {
  struct Case {
    int vatMonths;
    int accountMonths;
    int maxPeriods;
    std::vector<std::string> expected;
  };
  const std::string vat = "VAT report by period";
  const std::string accounts = "Accounts and categories by period";
  const Case cases[] = {
      {3, 0, 36, {"Accounts", vat, "  VAT report [01.01.26 - 31.03.26]", "  VAT report [01.04.26 - 30.06.26]",
                  "  VAT report [01.07.26 - 30.09.26]", "  VAT report [01.10.26 - 31.12.26]"}},
      {3, 0, 2, {"Accounts", vat, "  VAT report [01.01.26 - 31.03.26]", "  VAT report [01.04.26 - 30.06.26]"}},
      {0, 0, 36, {"Accounts"}},
      {0, 12, 36, {"Accounts", accounts, "  Accounts periods [05.01.26 - 25.01.26]"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.vatMonths) + " " + std::to_string(c.accountMonths) + " " +
                 std::to_string(c.maxPeriods));
    auto archive = MakeArchive(ExportFormat::kPdf);
    archive->ClearItems();
    archive->SetItem(TableIds::kAccounts, true);
    archive->SetItem(CB_ArchiviaTo::kItemVatReportByPeriod, true);
    archive->SetItem(CB_ArchiviaTo::kItemAccountsByPeriod, true);
    archive->GetArchiveOptions()->ivaPeriodiNrMesi = c.vatMonths;
    archive->GetArchiveOptions()->contiPeriodiNrMesi = c.accountMonths;
    archive->GetOptions()->maxNrPeriodi = c.maxPeriods;
    EXPECT_TRUE(archive->Execute(false));
    EXPECT_EQ(messages.Count(), 0u);
    EXPECT_EQ(ArchivePdfBookmarks(dir.File("Books.pdf")), c.expected);
  }
}

// The command language's "export" without a table, with no window (no
// exporter of a user interface installed): the archive with the options
// saved in the book, the balance sheet among them.
TEST_F(ArchivePdfBookTest, CommandExportWithoutTableWritesTheSavedArchive) {
  const std::vector<std::string> names = SaveFavourites({{"", "Year Ltd", 0}});
  ASSERT_EQ(names.size(), 1u);
  {
    auto archive = MakeArchive(ExportFormat::kPdf);
    archive->ClearItems();
    archive->SetItem(CB_ArchiviaTo::kItemBalanceSheet, true, W(names[0].c_str()));
    archive->SetItem(TableIds::kAccounts, true);
    ASSERT_TRUE(archive->SaveParameters(false));
  }
  ASSERT_TRUE(file->SaveAs(W(dir.File("Books.ac2")), false, false));
  const std::string output = dir.File("by command.pdf");
  CmdExecute_param params;
  params.fromCommandLine = true;
  params.ParseCommandString(W(("cmd=export cmd_p2=pdf export_use_param=1 \"cmd_p1=" + output + "\" \"cmd_file=" +
                               dir.File("Books.ac2") + "\"")
                                  .c_str()));
  CCmdExecute executor;
  executor.Execute(params);
  EXPECT_EQ(params.errorCode, 0) << Utf8(params.errorText);
  EXPECT_EQ(ArchivePdfBookmarks(output),
            (std::vector<std::string>{"Enhanced balance sheet by groups", "  Balance sheet", "    ASSETS",
                                      "    LIABILITIES", "  Income statement", "    EXPENSES", "    REVENUE",
                                      "Accounts"}));
  EXPECT_NE(ArchivePdfFind(pdftest::PdfToText(output), "Year Ltd"), std::string::npos);
}

// The letters O and P of "export_include" put the enhanced balance sheets
// into a PDF archive made by command (o and p leave them out).
TEST_F(ArchivePdfBookTest, CommandExportIncludeLettersOAndPAddTheBalanceSheets) {
  const std::vector<std::string> names = SaveFavourites({{"", "Year Ltd", 0}, {"Half", "Half Ltd", 6}});
  ASSERT_EQ(names.size(), 2u);
  ASSERT_TRUE(file->SaveAs(W(dir.File("Books.ac2")), false, false));
  const std::string output = dir.File("by command.pdf");
  const auto run = [&](const std::string& letters) {
    CmdExecute_param params;
    params.fromCommandLine = true;
    params.ParseCommandString(W(("cmd=export cmd_p2=pdf export_include=" + letters + "cdefghiln \"cmd_p1=" + output +
                                 "\" \"cmd_file=" + dir.File("Books.ac2") + "\"")
                                    .c_str()));
    CCmdExecute executor;
    executor.Execute(params);
    EXPECT_EQ(params.errorCode, 0) << Utf8(params.errorText);
    std::vector<std::string> top;
    for (const std::string& line : ArchivePdfBookmarks(output)) {
      if (line.rfind(' ', 0) != 0) top.push_back(line);
    }
    return top;
  };
  EXPECT_EQ(run(""), (std::vector<std::string>{"Info file"}));
  EXPECT_EQ(run("O"), (std::vector<std::string>{"Enhanced balance sheet by groups", "Info file"}));
  EXPECT_EQ(run("OP"), (std::vector<std::string>{"Enhanced balance sheet by groups", "Enhanced balance sheet by groups", "Info file"}));
  EXPECT_EQ(run("OPo"), (std::vector<std::string>{"Enhanced balance sheet by groups", "Info file"}));
}

// The information of the PDF as pdfinfo reads it: the value of a key.
std::string ArchivePdfInfo(const std::string& path, const std::string& key) {
  std::string output;
  pdftest::RunTool({"pdfinfo", path}, output);
  output.insert(0, "\n");
  const size_t at = output.find("\n" + key + ":");
  if (at == std::string::npos) return "?";
  const size_t begin = output.find_first_not_of(' ', at + key.size() + 2);
  return output.substr(begin, output.find('\n', begin) - begin);
}

// The text of one page.
std::string ArchivePdfPageText(const std::string& path, int page) {
  std::string output;
  const std::string number = std::to_string(page);
  pdftest::RunTool({"pdftotext", "-f", number, "-l", number, "-enc", "UTF-8", path, "-"}, output);
  return output;
}

// A book without header texts: no blank cover page, the file's name as the
// document's title, and every bookmark with a title.
TEST_F(ArchivePdfBookTest, WithoutHeaderTextsNoCoverAndTheFileNameAsTitle) {
  const std::vector<std::string> names = SaveFavourites({{"", "Year Ltd", 0}});
  ASSERT_EQ(names.size(), 1u);
  file->GetProperties().Intestazione1.Empty();
  file->GetProperties().Intestazione2.Empty();
  auto archive = MakeArchive(ExportFormat::kPdf);
  archive->ClearItems();
  archive->SetItem(TableIds::kAccounts, true);
  archive->SetItem(CB_ArchiviaTo::kItemBalanceSheet, true, W(names[0].c_str()));
  ASSERT_TRUE(archive->Execute(false));
  const std::string path = dir.File("Books.pdf");
  EXPECT_TRUE(pdftest::QpdfCheck(path));
  const std::vector<std::string> bookmarks = ArchivePdfBookmarks(path);
  ASSERT_FALSE(bookmarks.empty());
  EXPECT_EQ(bookmarks.front(), "Enhanced balance sheet by groups");
  for (const std::string& bookmark : bookmarks) {
    EXPECT_NE(bookmark.find_first_not_of(' '), std::string::npos) << "a bookmark without title";
  }
  // Every page has something on it, the first the balance sheet.
  const int pages = pdftest::PdfPageCount(path);
  ASSERT_GE(pages, 2);
  for (int page = 1; page <= pages; ++page) {
    EXPECT_NE(ArchivePdfPageText(path, page).find_first_not_of(" \n\f"), std::string::npos) << page;
  }
  EXPECT_NE(ArchivePdfPageText(path, 1).find("Year Ltd"), std::string::npos);
  EXPECT_EQ(ArchivePdfInfo(path, "Title"), "Books");

  // With header texts the cover comes first and they are the title.
  file->GetProperties().Intestazione1 = W("Books & Co");
  file->GetProperties().Intestazione2 = W("2026");
  auto headed = MakeArchive(ExportFormat::kPdf);
  headed->ClearItems();
  headed->SetItem(TableIds::kAccounts, true);
  ASSERT_TRUE(headed->Execute(false));
  EXPECT_EQ(ArchivePdfBookmarks(path), (std::vector<std::string>{"Cover", "Accounts"}));
  EXPECT_NE(ArchivePdfPageText(path, 1).find("Books & Co"), std::string::npos);
  EXPECT_EQ(ArchivePdfInfo(path, "Title"), "Books & Co 2026");
}

// --- A cash book: no balance sheet, the other parts in every format ---

class ArchivePdfCashKind {
 public:
  ArchivePdfCashKind() : m_previous(SetFileKindMaker(FileKindClass::kContCassa, nullptr)) { InstallCashBookKind(); }
  ~ArchivePdfCashKind() { SetFileKindMaker(FileKindClass::kContCassa, m_previous); }
  ArchivePdfCashKind(const ArchivePdfCashKind&) = delete;
  ArchivePdfCashKind& operator=(const ArchivePdfCashKind&) = delete;

 private:
  FileKindMaker m_previous;
};

class ArchivePdfCashTest : public ::testing::Test, public dbltest::DoubleEntryFixture {
 protected:
  void SetUp() override {
    book = Make(TipoCartella(130, 100, 100));
    ASSERT_NE(book, nullptr);
    auto* kind = dynamic_cast<ContCassa*>(book->GetAction());
    ASSERT_NE(kind, nullptr);
    RigaList& accounts = kind->GetAccounts()->GetRows();
    accounts.RemoveAll();
    accounts.AppendRow(dbltest::MakeRow({{acc::account::kAccount, "CASH"}, {acc::account::kDescription, "Till"}}),
                       true);
    RigaList& categories = kind->GetCategories()->GetRows();
    categories.RemoveAll();
    categories.AppendRow(dbltest::MakeRow({{acc::account::kAccount, "SAL"}, {acc::account::kDescription, "Sales"}}),
                         true);
    RigaList& transactions = kind->GetTransactions()->GetRows();
    transactions.RemoveAll();
    transactions.AppendRow(dbltest::MakeRow({{acc::trans::kDate, "20260110"},
                                             {acc::trans::kDescription, "Market day"},
                                             {acc::cash::kIncome, "120.00"},
                                             {acc::cash::kAccount, "CASH"},
                                             {acc::cash::kCategory, "SAL"}}),
                           true);
    kind->RecheckAll();
    ASSERT_TRUE(book->SaveAs(W(dir.File("Till.ac2")), false, false));
    messages.Clear();
  }

  std::unique_ptr<CB_ArchiviaTo> MakeArchive(int format) {
    auto archive = std::make_unique<CB_ArchiviaTo>(book, format);
    archive->LoadParameters();
    archive->GetOptions()->ricalcolaTutto = false;
    archive->GetOptions()->shellExecute = false;
    archive->ClearItems();
    // Even when a command marks them, a cash book has no balance sheet.
    archive->SetItem(CB_ArchiviaTo::kItemBalanceSheet, true);
    archive->SetItem(CB_ArchiviaTo::kItemFileInfo, true);
    archive->SetItem(CB_ArchiviaTo::kItemAccountCards, true);
    archive->SetItem(TableIds::kTransactions, true);
    archive->SetItem(TableIds::kAccounts, true);
    return archive;
  }

  ArchivePdfCashKind cashKind;
  ScopedInstall<GroupsBalanceSheetDocument> builder{&BuildGroupsBalanceSheetDocument};
  QulCartella* book = nullptr;
};

TEST_F(ArchivePdfCashTest, NoBalanceSheetItemsInAnyFormat) {
  for (int format : {ExportFormat::kHtml, ExportFormat::kXml, ExportFormat::kExcel, ExportFormat::kPdf}) {
    SCOPED_TRACE(format);
    CB_ArchiviaTo archive(book, format);
    EXPECT_EQ(archive.GetArchiveOptions()->FindItem(kArchivePdfSheet), nullptr);
    EXPECT_EQ(archive.GetArchiveOptions()->FindItem(kArchivePdfSheet2), nullptr);
  }
}

TEST_F(ArchivePdfCashTest, PdfHoldsTheOtherPartsAsBookmarks) {
  auto archive = MakeArchive(ExportFormat::kPdf);
  EXPECT_TRUE(archive->Execute(false));
  EXPECT_EQ(messages.Count(), 0u);
  std::string joined;
  for (const std::string& line : ArchivePdfBookmarks(dir.File("Till.pdf"))) joined += line + "\n";
  EXPECT_EQ(joined,
            "Accounts\nTransactions\nAccount cards (in account number order)\n  CASH  Till\n  SAL  Sales\n"
            "Info file\n");
  const std::string text = pdftest::PdfToText(dir.File("Till.pdf"));
  EXPECT_NE(text.find("Market day"), std::string::npos);
}

TEST_F(ArchivePdfCashTest, XmlHtmlAndExcelHoldTheOtherParts) {
  {
    auto archive = MakeArchive(ExportFormat::kXml);
    EXPECT_TRUE(archive->Execute(false));
    EXPECT_EQ(messages.Count(), 0u);
    tinyxml2::XMLDocument doc;
    const std::string xml = ReadBytes(dir.File("Till.xml"));
    ASSERT_EQ(doc.Parse(xml.c_str(), xml.size()), tinyxml2::XML_SUCCESS);
    std::string outline;
    for (const tinyxml2::XMLElement* child = doc.FirstChildElement("AC2")->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement()) {
      outline += child->Name();
      if (child->Attribute("ID") != nullptr) outline += std::string(":") + child->Attribute("ID");
      outline += "\n";
    }
    EXPECT_EQ(outline, "DocumentProperties\nStyles\nTable:Accounts\nTable:Transactions\nAccountsCards\nTable:FileInfo\n");
    EXPECT_NE(xml.find("Market day"), std::string::npos);
  }
  {
    auto archive = MakeArchive(ExportFormat::kHtml);
    EXPECT_TRUE(archive->Execute(false));
    const std::string html = ReadBytes(dir.File("Till.html"));
    std::string ids;
    const std::string mark = "<table id=\"Table_";
    for (size_t at = html.find(mark); at != std::string::npos; at = html.find(mark, at + 1)) {
      const size_t begin = at + mark.size();
      ids += html.substr(begin, html.find('"', begin) - begin) + "\n";
    }
    EXPECT_EQ(ids, "Accounts\nTransactions\nAccountCard_CASH\nAccountCard_SAL\nFileInfo\n");
  }
  {
    auto archive = MakeArchive(ExportFormat::kExcel);
    EXPECT_TRUE(archive->Execute(false));
    const std::string excel = ReadBytes(dir.File("Till.excel.xls"));
    std::string sheets;
    const std::string mark = "ss:Name=\"";
    for (size_t at = excel.find("<Worksheet "); at != std::string::npos; at = excel.find("<Worksheet ", at + 1)) {
      const size_t begin = excel.find(mark, at) + mark.size();
      sheets += excel.substr(begin, excel.find('"', begin) - begin) + "\n";
    }
    EXPECT_EQ(sheets, "Accounts\nTransactions\nAccountCard_CASH\nAccountCard_SAL\nFileInfo\n");
  }
  EXPECT_EQ(messages.Count(), 0u);
}

// A new, empty cash book with VAT has no period to divide: the default
// archive is written in every format without the VAT report by period, and
// a note in the messages says why.
class ArchiveEmptyVatCashTest : public ::testing::Test, public dbltest::DoubleEntryFixture {
 protected:
  ArchivePdfCashKind cashKind;
};

TEST_F(ArchiveEmptyVatCashTest, DefaultArchiveLeavesOutTheVatReportByPeriodWithANote) {
  QulCartella* book = Make(TipoCartella(130, 110, 100));
  ASSERT_NE(book, nullptr);
  auto* kind = dynamic_cast<ContCassa*>(book->GetAction());
  ASSERT_NE(kind, nullptr);
  ASSERT_NE(kind->GetVatReport(), nullptr);
  ASSERT_TRUE(book->SaveAs(W(dir.File("Empty.ac2")), false, false));
  for (const auto& [format, name] : {std::pair{ExportFormat::kXml, "Empty.xml"}, {ExportFormat::kHtml, "Empty.html"},
                                     {ExportFormat::kExcel, "Empty.excel.xls"}, {ExportFormat::kPdf, "Empty.pdf"}}) {
    SCOPED_TRACE(name);
    messages.Clear();
    CB_ArchiviaTo archive(book, format);
    archive.LoadParameters();
    archive.GetOptions()->shellExecute = false;
    ASSERT_TRUE(archive.IsItemPrinted(CB_ArchiviaTo::kItemVatReportByPeriod));
    EXPECT_TRUE(archive.Execute(false));
    EXPECT_TRUE(archive.GetFailedPart().IsEmpty());
    EXPECT_TRUE(std::filesystem::exists(dir.File(name)));
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.Item(0), "VAT report by period");
    EXPECT_EQ(messages.Text(0), "Left out of the archive: the period of the file cannot be determined");
    if (format == ExportFormat::kPdf) {
      const std::vector<std::string> bookmarks = ArchivePdfBookmarks(dir.File(name));
      EXPECT_FALSE(bookmarks.empty());
      EXPECT_EQ(std::find(bookmarks.begin(), bookmarks.end(), "VAT report by period"), bookmarks.end());
    }
  }
}

// The bookmarks as Python reads qpdf's JSON of them: a line per bookmark,
// two blanks per level before its title.
std::vector<std::string> ArchivePdfPythonBookmarks(const std::string& path) {
  static constexpr char kWalker[] =
      "import json, subprocess, sys\n"
      "sys.stdout.reconfigure(encoding='utf-8')\n"
      "out = subprocess.run(['qpdf', '--json', '--json-key=outlines', sys.argv[1]], capture_output=True, check=True)\n"
      "def walk(items, level):\n"
      "  for item in items:\n"
      "    print('  ' * level + item.get('title', ''))\n"
      "    walk(item.get('kids', []), level + 1)\n"
      "walk(json.loads(out.stdout)['outlines'], 0)\n";
  std::string output;
  EXPECT_EQ(pdftest::RunTool({"python3", "-c", kWalker, path}, output), 0) << path;
  std::vector<std::string> titles;
  for (size_t at = 0; at < output.size();) {
    const size_t end = output.find('\n', at);
    titles.push_back(output.substr(at, end - at));
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return titles;
}

// A group of the chart without description: its bookmark would have no
// title, so it has none; what lies below it moves up a level.
TEST_F(ArchivePdfBookTest, GroupWithoutDescriptionMakesNoEmptyBookmark) {
  RigaList& chart = BookKind().GetAccounts()->GetRows();
  ASSERT_EQ(Utf8(chart.GetAt(7)->GetField(dbl::account::kDescription)), "LIABILITIES");
  chart.GetAt(7)->SetField(dbl::account::kDescription, W(""));
  auto archive = MakeArchive(ExportFormat::kPdf);
  archive->ClearItems();
  archive->SetItem(CB_ArchiviaTo::kItemBalanceSheet, true);
  archive->SetItem(TableIds::kAccounts, true);
  ASSERT_TRUE(archive->Execute(false));
  const std::string path = dir.File("Books.pdf");
  EXPECT_TRUE(pdftest::QpdfCheck(path));
  EXPECT_EQ(ArchivePdfPythonBookmarks(path),
            (std::vector<std::string>{"Enhanced balance sheet by groups", "  Balance sheet", "    ASSETS", "  Income statement",
                                      "    EXPENSES", "    REVENUE", "Accounts"}));
}

}  // namespace

// The archive of a whole accounting file: the parts in their fixed order,
// the VAT summary refilled before VatReport is written, the account cards,
// the file information, the checks of every part and the safe write.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <tinyxml2.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstddef>
#include <utility>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../doubleentry/test_doubleentry_support.h"
#include "../report/test_pdf_support.h"
#include "accounting/AccountingIds.h"
#include "document/ExportFormat.h"
#include "document/TableIds.h"
#include "doubleentry/DoubleEntryIds.h"
#include "accounting/RiassuntoIva.h"
#include "importexport/CB_ArchiviaTo.h"
#include "reportparams/RiassuntoIva_Parametri.h"
#include "importexport/CmdExecute.h"
#include "importexport/ConvToExcel.h"
#include "importexport/ConvToXml.h"
#include "importexport/ConvertTabellaToHtml.h"
#include "platform/sys/Installed.h"

namespace {

using dbltest::Utf8;
using dbltest::W;
using savetest::ReadBytes;
using savetest::WriteBytes;

std::vector<std::string> CbArchiviaFolderNames(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// The "ID" of every table of an XML archive, in document order, and the
// text of the first cell of each row of one of them.
std::vector<std::string> CbArchiviaXmlTables(const std::string& xml) {
  tinyxml2::XMLDocument doc;
  EXPECT_EQ(doc.Parse(xml.c_str(), xml.size()), tinyxml2::XML_SUCCESS);
  std::vector<std::string> ids;
  const tinyxml2::XMLElement* root = doc.FirstChildElement("AC2");
  if (root == nullptr) return ids;
  for (const tinyxml2::XMLElement* table = root->FirstChildElement("Table"); table != nullptr;
       table = table->NextSiblingElement("Table")) {
    ids.push_back(table->Attribute("ID") != nullptr ? table->Attribute("ID") : "?");
  }
  return ids;
}

// Per child element of the root: its name, and for a wrapper the "ID"s of
// its tables ("VatReportPeriods:VatReport,VatReport").
std::vector<std::string> CbArchiviaXmlOutline(const std::string& xml) {
  tinyxml2::XMLDocument doc;
  EXPECT_EQ(doc.Parse(xml.c_str(), xml.size()), tinyxml2::XML_SUCCESS);
  std::vector<std::string> outline;
  const tinyxml2::XMLElement* root = doc.FirstChildElement("AC2");
  if (root == nullptr) return outline;
  for (const tinyxml2::XMLElement* child = root->FirstChildElement(); child != nullptr;
       child = child->NextSiblingElement()) {
    std::string line = child->Name();
    if (line == "Table") {
      line += std::string(":") + (child->Attribute("ID") != nullptr ? child->Attribute("ID") : "?");
    } else if (child->FirstChildElement("Table") != nullptr) {
      line += ":";
      for (const tinyxml2::XMLElement* table = child->FirstChildElement("Table"); table != nullptr;
           table = table->NextSiblingElement("Table")) {
        line += std::string(table == child->FirstChildElement("Table") ? "" : ",") + table->Attribute("ID");
      }
    }
    outline.push_back(line);
  }
  return outline;
}

size_t CbArchiviaCount(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// A double-entry book with VAT saved as Books.ac2: three accounts, one VAT
// code and two transactions, one of them with VAT.
class CbArchiviaBookTest : public ::testing::Test, public dbltest::DoubleEntryFixture {
 protected:
  void SetUp() override {
    book = Make(TipoCartella(100, 110, 100));
    ASSERT_NE(book, nullptr);
    auto& kind = dbltest::Kind(*book);
    RigaList& accounts = kind.GetAccounts()->GetRows();
    accounts.RemoveAll();
    for (const auto& [code, text] : {std::pair{"1000", "Cash"}, {"2200", "VAT"}, {"3000", "Sales"}}) {
      accounts.AppendRow(dbltest::MakeRow({{dbl::account::kAccount, code}, {dbl::account::kDescription, text}}), true);
    }
    RigaList& codes = kind.GetVatCodes()->GetRows();
    codes.RemoveAll();
    codes.AppendRow(dbltest::MakeRow({{acc::vatcode::kVatCode, "V1"},
                                      {acc::vatcode::kDescription, "Sales 10"},
                                      {acc::vatcode::kVatRate, "10"},
                                      {acc::vatcode::kIsDue, "1"},
                                      {acc::vatcode::kVatAccount, "2200"}}),
                    true);
    RigaList& transactions = kind.GetTransactions()->GetRows();
    transactions.RemoveAll();
    transactions.AppendRow(dbltest::MakeRow({{dbl::trans::kDate, "20260110"},
                                             {acc::trans::kDescription, "Sale Rossi"},
                                             {dbl::trans::kAccountDebit, "1000"},
                                             {dbl::trans::kAccountCredit, "3000"},
                                             {dbl::trans::kAmount, "110.00"},
                                             {acc::trans::kVatCode, "V1"}}),
                           true);
    transactions.AppendRow(dbltest::MakeRow({{dbl::trans::kDate, "20260120"},
                                             {acc::trans::kDescription, "Sale Bianchi"},
                                             {dbl::trans::kAccountDebit, "1000"},
                                             {dbl::trans::kAccountCredit, "3000"},
                                             {dbl::trans::kAmount, "50.00"}}),
                           true);
    kind.RecheckAll();
    ASSERT_TRUE(book->SaveAs(W(dir.File("Books.ac2")), false, false));
    messages.Clear();
  }

  ContDoppia& BookKind() { return dbltest::Kind(*book); }

  // An archive of the format with recheck off, writing Books.<ext>.
  template <class Archive = CB_ArchiviaTo>
  std::unique_ptr<Archive> MakeArchive(int format) {
    auto archive = std::make_unique<Archive>(book, format);
    archive->LoadParameters();
    archive->GetOptions()->ricalcolaTutto = false;
    archive->GetOptions()->shellExecute = false;
    return archive;
  }

  QulCartella* book = nullptr;
};

// --- The parts in their fixed order ---

TEST_F(CbArchiviaBookTest, XmlArchiveHoldsTheChosenPartsInTheFixedOrder) {
  auto archive = MakeArchive(ExportFormat::kXml);
  archive->ClearItems();
  // Marked in another order than the one they are written in.
  archive->SetItem(CB_ArchiviaTo::kItemFileInfo, true);
  archive->SetItem(CB_ArchiviaTo::kItemAccountCards, true);
  archive->SetItem(TableIds::kVatReport, true);
  archive->SetItem(TableIds::kTransactions, true);
  archive->SetItem(TableIds::kAccounts, true);
  // Empty the VAT report table: the archive must refill it.
  BookKind().GetVatReport()->GetRows().RemoveAll();
  EXPECT_TRUE(archive->Execute(false));
  EXPECT_EQ(messages.Count(), 0u);
  EXPECT_TRUE(archive->GetFailedPart().IsEmpty());

  const std::string xml = ReadBytes(dir.File("Books.xml"));
  // Tables in display order, then one card per account (1000, 2200, 3000),
  // then the file information.
  EXPECT_EQ(CbArchiviaXmlOutline(xml),
            (std::vector<std::string>{"DocumentProperties", "Styles", "Table:Accounts", "Table:Transactions",
                                      "Table:VatReport", "AccountsCards:AccountCard,AccountCard,AccountCard",
                                      "Table:FileInfo"}));
  // The VAT summary was built before VatReport was converted, on the
  // archive's copy: the book's (empty) VAT report stays as it was.
  EXPECT_NE(xml.find("Total code: V1 Sales 10"), std::string::npos);
  EXPECT_EQ(BookKind().GetVatReport()->GetRows().GetCount(), 0);
  EXPECT_EQ(CbArchiviaFolderNames(dir.Path()), (std::vector<std::string>{"Books.ac2", "Books.xml"}));
}

// The identifiers of the HTML tables in document order.
std::vector<std::string> CbArchiviaHtmlTables(const std::string& html) {
  std::vector<std::string> ids;
  const std::string mark = "<table id=\"Table_";
  for (size_t at = html.find(mark); at != std::string::npos; at = html.find(mark, at + 1)) {
    const size_t begin = at + mark.size();
    ids.push_back(html.substr(begin, html.find('"', begin) - begin));
  }
  return ids;
}

TEST_F(CbArchiviaBookTest, HtmlArchiveHoldsTheChosenPartsInTheFixedOrder) {
  auto archive = MakeArchive(ExportFormat::kHtml);
  archive->ClearItems();
  archive->SetItem(CB_ArchiviaTo::kItemFileInfo, true);
  archive->SetItem(CB_ArchiviaTo::kItemAccountCards, true);
  archive->SetItem(CB_ArchiviaTo::kItemVatReportByPeriod, true);
  archive->SetItem(TableIds::kVatCodes, true);
  archive->SetItem(TableIds::kAccounts, true);
  archive->GetArchiveOptions()->ivaPeriodiNrMesi = 6;
  EXPECT_TRUE(archive->Execute(false));
  EXPECT_EQ(messages.Count(), 0u);
  const std::string html = ReadBytes(dir.File("Books.html"));
  EXPECT_EQ(CbArchiviaHtmlTables(html), (std::vector<std::string>{"Accounts", "VatCodes", "VatReport",
                                                                  "VatReport_2026S02", "AccountCard_1000",
                                                                  "AccountCard_2200", "AccountCard_3000", "FileInfo"}));
  EXPECT_EQ(html.find("VatReportPeriods"), std::string::npos);
  EXPECT_EQ(html.find("AccountsCards"), std::string::npos);
}

TEST_F(CbArchiviaBookTest, UnmarkedItemsAreLeftOutAndViewsChosenByXmlName) {
  auto archive = MakeArchive(ExportFormat::kXml);
  archive->ClearItems();
  archive->SetItem(TableIds::kAccounts, true, W("no-such-view"));
  archive->SetItem(TableIds::kTransactions, false);
  archive->SetItem(CB_ArchiviaTo::kItemAccountCards, false);
  EXPECT_TRUE(archive->IsItemPrinted(TableIds::kAccounts));
  EXPECT_FALSE(archive->IsItemPrinted(TableIds::kTransactions));
  EXPECT_FALSE(archive->IsItemPrinted(CB_ArchiviaTo::kItemVatReportByPeriod));  // no such item
  EXPECT_EQ(archive->GetViewIdForTable(BookKind().GetAccounts()), 0);
  EXPECT_TRUE(archive->Execute(false));
  EXPECT_EQ(CbArchiviaXmlTables(ReadBytes(dir.File("Books.xml"))), (std::vector<std::string>{"Accounts"}));
}

TEST_F(CbArchiviaBookTest, TransactionsViewAndRowsAreGivenBackAfterTheArchive) {
  BDTabDati* transactions = BookKind().GetTransactions();
  const int viewId = transactions->GetViews().GetCurrentViewId();
  const ColonnaList before = *transactions->GetViews().FindView(viewId);
  auto archive = MakeArchive(ExportFormat::kXml);
  EXPECT_TRUE(archive->Execute(false));
  EXPECT_TRUE(*transactions->GetViews().FindView(viewId) == before);
  for (int n = 0; n < transactions->GetRows().GetCount(); ++n) {
    EXPECT_FALSE(transactions->GetRows().GetAt(n)->HasAnyField(acc::trans::kProbableIndexGroup)) << n;
  }
}

// The texts of the cells of one column of an HTML archive, in row order.
std::vector<std::string> CbArchiviaHtmlColumn(const std::string& html, const std::string& column) {
  std::vector<std::string> cells;
  const std::string mark = "<div class=\"" + column + " ";
  for (size_t at = html.find(mark); at != std::string::npos; at = html.find(mark, at + 1)) {
    const size_t begin = html.find('>', at) + 1;
    cells.push_back(html.substr(begin, html.find('<', begin) - begin));
  }
  return cells;
}

// The computed probable groups show in the archive's Transactions (here a
// group of two one-sided rows after two complete rows, its second row with
// a stale group index and group account of its own) and are never written
// into the book's rows: each row afterwards holds what it held before.
TEST_F(CbArchiviaBookTest, ProbableGroupsShowWithoutBeingWrittenIntoTheRows) {
  RigaList& rows = BookKind().GetTransactions()->GetRows();
  rows.AppendRow(dbltest::MakeRow({{dbl::trans::kDate, "20260130"},
                                   {acc::trans::kDescription, "Split"},
                                   {dbl::trans::kAccountDebit, "1000"},
                                   {dbl::trans::kAmount, "30.00"}}),
                 true);
  rows.AppendRow(dbltest::MakeRow({{dbl::trans::kDate, "20260130"},
                                   {acc::trans::kDescription, "Split"},
                                   {dbl::trans::kAccountCredit, "3000"},
                                   {dbl::trans::kAmount, "30.00"},
                                   {acc::trans::kProbableIndexGroup, "9"},
                                   {dbl::trans::kProbableGroupAccount, "2200"}}),
                 true);
  BookKind().RecheckAll();
  messages.Clear();
  std::vector<std::u16string> before;
  for (int n = 0; n < rows.GetCount(); ++n) before.emplace_back(rows.GetAt(n)->GetValues().View());

  // The HTML and the PDF show the hidden columns of the view when not only
  // the visible ones are asked.
  for (int format : {ExportFormat::kHtml, ExportFormat::kPdf}) {
    SCOPED_TRACE(format);
    auto archive = MakeArchive(format);
    archive->ClearItems();
    archive->SetItem(TableIds::kTransactions, true);
    archive->GetOptions()->soloColonneVisibili = false;
    ASSERT_TRUE(archive->Execute(false));
    EXPECT_EQ(messages.Count(), 0u);
    if (format == ExportFormat::kHtml) {
      EXPECT_EQ(CbArchiviaHtmlColumn(ReadBytes(dir.File("Books.html")), "ProbableIndexGroup"),
                (std::vector<std::string>{"1", "2", "3", "3"}));
    } else {
      // The page's text laid out as drawn: under the heading "Index Group",
      // the value of each Transactions line (the wide table continues its
      // columns on a further page, where the descriptions are not repeated).
      const std::string text = pdftest::PdfLayoutText(dir.File("Books.pdf"));
      std::vector<std::string> lines;
      std::istringstream stream(text);
      for (std::string line; std::getline(stream, line);) lines.push_back(line);
      std::vector<std::string> groups;
      for (size_t n = 0; n < lines.size() && groups.empty(); ++n) {
        const size_t column = lines[n].find("Index Group");
        if (column == std::string::npos || column < 3) continue;
        for (size_t m = n + 1; m < lines.size() && lines[m].find('\f') == std::string::npos; ++m) {
          std::istringstream cell(lines[m].size() > column - 3 ? lines[m].substr(column - 3, 14) : std::string());
          std::string value;
          cell >> value;
          if (!value.empty() && value.find_first_not_of("0123456789") == std::string::npos) groups.push_back(value);
        }
      }
      EXPECT_EQ(groups, (std::vector<std::string>{"1", "2", "3", "3"})) << text;
    }
    for (int n = 0; n < rows.GetCount(); ++n) {
      EXPECT_TRUE(rows.GetAt(n)->GetValues().View() == before[static_cast<size_t>(n)]) << n;
    }
    EXPECT_EQ(BookKind().GetTransactions()->GetComputedColumns(), nullptr);
  }
}

TEST_F(CbArchiviaBookTest, VatReportSplitIntoPeriodsOfTheYear) {
  struct Case {
    int months;
    int maxPeriods;
    std::string wrapper;
  };
  for (const Case& c : {Case{3, 36, "VatReportPeriods:VatReport,VatReport,VatReport,VatReport"},
                        Case{3, 2, "VatReportPeriods:VatReport,VatReport"},
                        Case{6, 36, "VatReportPeriods:VatReport,VatReport"},
                        Case{12, 36, "VatReportPeriods:VatReport"}}) {
    SCOPED_TRACE(c.months);
    SCOPED_TRACE(c.maxPeriods);
    auto archive = MakeArchive(ExportFormat::kXml);
    archive->ClearItems();
    archive->SetItem(TableIds::kAccounts, true);
    archive->SetItem(CB_ArchiviaTo::kItemVatReportByPeriod, true);
    archive->GetOptions()->maxNrPeriodi = c.maxPeriods;
    archive->GetArchiveOptions()->ivaPeriodiNrMesi = c.months;
    const ContCampo properties = BookKind().GetVatReport()->GetProperties();
    EXPECT_TRUE(archive->Execute(false));
    const std::string xml = ReadBytes(dir.File("Books.xml"));
    EXPECT_EQ(CbArchiviaXmlOutline(xml), (std::vector<std::string>{"DocumentProperties", "Styles", "Table:Accounts",
                                                                   c.wrapper}))
        << xml.substr(0, 400);
    // Both sales lie in January: only the first period lists the one with VAT.
    EXPECT_EQ(CbArchiviaCount(xml, "Sale Rossi"), 1u);
    EXPECT_TRUE(BookKind().GetVatReport()->GetProperties().Equals(properties));
  }

  // A period that starts inside a quarter: its first report holds the
  // period's own days, not the sale of 10 January before them.
  {
    auto archive = MakeArchive(ExportFormat::kXml);
    archive->ClearItems();
    archive->SetItem(TableIds::kAccounts, true);
    archive->SetItem(CB_ArchiviaTo::kItemVatReportByPeriod, true);
    archive->GetArchiveOptions()->ivaPeriodiNrMesi = 3;
    archive->GetArchiveOptions()->periodiAnnoCompleto = false;
    DatiSelezionaPeriodo& period = archive->GetArchiveOptions()->periodo;
    period.specified = true;
    period.begin = W("20260115");
    period.end = W("20260630");
    EXPECT_TRUE(archive->Execute(false));
    const std::string xml = ReadBytes(dir.File("Books.xml"));
    EXPECT_EQ(CbArchiviaXmlOutline(xml), (std::vector<std::string>{"DocumentProperties", "Styles", "Table:Accounts",
                                                                   "VatReportPeriods:VatReport,VatReport"}));
    EXPECT_EQ(CbArchiviaCount(xml, "Sale Rossi"), 0u);
  }

  // No months: nothing is added and the archive still succeeds.
  auto archive = MakeArchive(ExportFormat::kXml);
  archive->ClearItems();
  archive->SetItem(TableIds::kAccounts, true);
  archive->SetItem(CB_ArchiviaTo::kItemVatReportByPeriod, true);
  archive->GetArchiveOptions()->ivaPeriodiNrMesi = 0;
  EXPECT_TRUE(archive->Execute(false));
  EXPECT_EQ(CbArchiviaXmlTables(ReadBytes(dir.File("Books.xml"))), (std::vector<std::string>{"Accounts"}));
}

TEST_F(CbArchiviaBookTest, AccountsByPeriodAfterTheTablesAndTheirTablesRemovedAgain) {
  for (int months : {1, 0}) {
    SCOPED_TRACE(months);
    auto archive = MakeArchive(ExportFormat::kXml);
    archive->ClearItems();
    archive->SetItem(TableIds::kAccounts, true);
    archive->SetItem(CB_ArchiviaTo::kItemAccountsByPeriod, true);
    archive->SetItem(CB_ArchiviaTo::kItemVatReportByPeriod, true);
    archive->GetArchiveOptions()->contiPeriodiNrMesi = months;
    archive->GetArchiveOptions()->ivaPeriodiNrMesi = 12;
    EXPECT_TRUE(archive->Execute(false));
    const std::vector<std::string> outline = CbArchiviaXmlOutline(ReadBytes(dir.File("Books.xml")));
    std::vector<std::string> expected = {"DocumentProperties", "Styles", "Table:Accounts"};
    if (months != 0) expected.push_back("Table:AccountsPeriods");
    expected.push_back("VatReportPeriods:VatReport");
    EXPECT_EQ(outline, expected);
    EXPECT_EQ(book->GetTable(TableIds::kPeriodTable1), nullptr);
    EXPECT_EQ(book->GetTable(TableIds::kPeriodTable2), nullptr);
  }
}

// --- Every output read back by a strict reader of its format ---

// Runs Python's XML reader over the file with the script; the script's
// lines ("S name", "I id", ...) and whether the file parsed.
struct CbArchiviaReading {
  bool parsed = false;
  std::vector<std::string> lines;
  std::vector<std::string> With(char kind) const {
    std::vector<std::string> found;
    for (const std::string& line : lines) {
      if (line.size() >= 2 && line[0] == kind && line[1] == ' ') found.push_back(line.substr(2));
    }
    return found;
  }
};

CbArchiviaReading CbArchiviaRead(const std::string& script, const std::string& path) {
  std::string output;
  CbArchiviaReading reading;
  reading.parsed = pdftest::RunTool({"python3", "-c", script, path}, output) == 0;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) reading.lines.push_back(line);
  return reading;
}

// The workbook's sheet names ("S") and the sheet of every named range ("R"),
// read as a spreadsheet reads the name's formula: "='Sheet'!R1C1" or a range
// "...:R9C9", a quote in the sheet doubled; a name that is no such formula
// ("F"), which readers drop.
constexpr char kCbArchiviaExcelReader[] =
    "import re, sys, xml.etree.ElementTree as ET\n"
    "ns = '{urn:schemas-microsoft-com:office:spreadsheet}'\n"
    "root = ET.parse(sys.argv[1]).getroot()\n"
    "for ws in root.iter(ns + 'Worksheet'): print('S', ws.get(ns + 'Name'))\n"
    "for nr in root.iter(ns + 'NamedRange'):\n"
    "  m = re.fullmatch(r\"='((?:[^']|'')+)'!R[1-9][0-9]*C[1-9][0-9]*(:R[1-9][0-9]*C[1-9][0-9]*)?\", nr.get(ns + 'RefersTo'))\n"
    "  print('R', m.group(1).replace(\"''\", \"'\")) if m else print('F', nr.get(ns + 'RefersTo'))\n";

// Every id of the page ("I") and every target of a link inside it ("H").
constexpr char kCbArchiviaHtmlReader[] =
    "import sys, xml.etree.ElementTree as ET\n"
    "root = ET.parse(sys.argv[1]).getroot()\n"
    "for e in root.iter():\n"
    "  if e.get('id') is not None: print('I', e.get('id'))\n"
    "  if (e.get('href') or '').startswith('#'): print('H', e.get('href')[1:])\n"
    "  tag = e.tag.split('}')[-1]\n"
    "  if tag == 'a' and (e.get('href') or '').startswith('#'): print('T', ''.join(e.itertext()))\n"
    "  if tag == 'h2': print('2', ''.join(e.itertext()))\n";

// Two accounts whose cards are named alike up to the sheet's 31 characters.
void CbArchiviaAddLongAccounts(ContDoppia& kind) {
  for (const char* code : {"1010-CASH-REGISTER-MAIN-STORE-A", "1010-CASH-REGISTER-MAIN-STORE-B"}) {
    kind.GetAccounts()->GetRows().AppendRow(
        dbltest::MakeRow({{dbl::account::kAccount, code}, {dbl::account::kDescription, "Till"}}), true);
  }
}

TEST_F(CbArchiviaBookTest, ExcelArchiveHasUniqueValidSheetNamesAReaderOpens) {
  CbArchiviaAddLongAccounts(BookKind());
  auto archive = MakeArchive(ExportFormat::kExcel);
  archive->ClearItems();
  archive->SetItem(TableIds::kAccounts, true);
  archive->SetItem(TableIds::kVatReport, true);
  archive->SetItem(CB_ArchiviaTo::kItemVatReportByPeriod, true);
  archive->SetItem(CB_ArchiviaTo::kItemAccountCards, true);
  archive->GetArchiveOptions()->ivaPeriodiNrMesi = 3;
  archive->GetOptions()->creaNomiTabelle = true;
  ASSERT_TRUE(archive->Execute(false));
  const CbArchiviaReading reading = CbArchiviaRead(kCbArchiviaExcelReader, dir.File("Books.excel.xls"));
  ASSERT_TRUE(reading.parsed);
  const std::vector<std::string> sheets = reading.With('S');
  // The VAT report, then one per quarter named by its quarter; the two long
  // cards cut to 31 characters and numbered where the cut names meet.
  EXPECT_EQ(sheets, (std::vector<std::string>{"Accounts", "VatReport", "VatReport_2026Q01", "VatReport_2026Q02",
                                              "VatReport_2026Q03", "VatReport_2026Q04", "AccountCard_1000",
                                              "AccountCard_2200", "AccountCard_3000", "AccountCard_1010_CASH_REGISTER_",
                                              "AccountCard_1010_CASH_REGISTE_2"}));
  std::set<std::string> lower;
  for (const std::string& sheet : sheets) {
    SCOPED_TRACE(sheet);
    EXPECT_LE(CStringW::FromStdUtf8(sheet).GetLength(), 31u);
    EXPECT_EQ(sheet.find_first_of(":\\/?*[]"), std::string::npos);
    std::string key = sheet;
    for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_TRUE(lower.insert(key).second);
  }
  // Every workbook name is a formula that refers to a sheet of the workbook
  // (names without their "=" were dropped by spreadsheet programs).
  EXPECT_EQ(reading.With('F'), std::vector<std::string>{});
  const std::vector<std::string> ranges = reading.With('R');
  EXPECT_FALSE(ranges.empty());
  for (const std::string& sheet : ranges) EXPECT_NE(std::find(sheets.begin(), sheets.end(), sheet), sheets.end()) << sheet;
}

TEST_F(CbArchiviaBookTest, HtmlArchiveParsesWithUniqueIdsAndEveryIndexLinkLeadsToItsTable) {
  CbArchiviaAddLongAccounts(BookKind());
  auto archive = MakeArchive(ExportFormat::kHtml);
  archive->ClearItems();
  archive->SetItem(TableIds::kAccounts, true);
  archive->SetItem(TableIds::kVatReport, true);
  archive->SetItem(CB_ArchiviaTo::kItemVatReportByPeriod, true);
  archive->SetItem(CB_ArchiviaTo::kItemAccountCards, true);
  archive->SetItem(CB_ArchiviaTo::kItemFileInfo, true);
  archive->GetArchiveOptions()->ivaPeriodiNrMesi = 6;
  archive->GetOptions()->conIndice = true;
  ASSERT_TRUE(archive->Execute(false));
  const std::string html = ReadBytes(dir.File("Books.html"));
  // Empty cells are written so that no DTD is needed to read them.
  EXPECT_EQ(html.find("&nbsp;"), std::string::npos);
  EXPECT_NE(html.find(">&#160;</td>"), std::string::npos);
  const CbArchiviaReading reading = CbArchiviaRead(kCbArchiviaHtmlReader, dir.File("Books.html"));
  ASSERT_TRUE(reading.parsed);
  const std::vector<std::string> ids = reading.With('I');
  EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), ids.size());
  // The index links the tables one by one, in their order.
  std::vector<std::string> links = reading.With('H');
  std::erase(links, "gototop");
  EXPECT_EQ(links, (std::vector<std::string>{"Accounts", "VatReport", "VatReport_2026S01", "VatReport_2026S02",
                                             "AccountCard_1000", "AccountCard_2200", "AccountCard_3000",
                                             "AccountCard_1010_CASH_REGISTER_MAIN_STORE_A",
                                             "AccountCard_1010_CASH_REGISTER_MAIN_STORE_B", "FileInfo"}));
  for (const std::string& link : links) {
    EXPECT_NE(std::find(ids.begin(), ids.end(), link), ids.end()) << link;
    EXPECT_NE(std::find(ids.begin(), ids.end(), "Table_" + link), ids.end()) << link;
  }
  // Each link reads as what it leads to: the VAT report of each half-year
  // with its period; the cards below their section's heading.
  std::vector<std::string> texts = reading.With('T');
  std::erase(texts, "^");
  EXPECT_EQ(texts, (std::vector<std::string>{"Accounts", "VAT report", "VAT report 01.01.26 - 30.06.26",
                                             "VAT report 01.07.26 - 31.12.26", "1000      Cash", "2200      VAT",
                                             "3000      Sales", "1010-CASH-REGISTER-MAIN-STORE-A[Account not found]",
                                             "1010-CASH-REGISTER-MAIN-STORE-B[Account not found]", "Info file"}));
  EXPECT_EQ(reading.With('2'), (std::vector<std::string>{"Index", "Account cards (in account number order)"}));
}

// The IDs of the visible fields of one table of an XML archive.
std::vector<std::string> CbArchiviaXmlFields(const std::string& xml, const std::string& tableId) {
  tinyxml2::XMLDocument doc;
  EXPECT_EQ(doc.Parse(xml.c_str(), xml.size()), tinyxml2::XML_SUCCESS);
  std::vector<std::string> fields;
  const tinyxml2::XMLElement* root = doc.FirstChildElement("AC2");
  for (const tinyxml2::XMLElement* table = root != nullptr ? root->FirstChildElement("Table") : nullptr;
       table != nullptr; table = table->NextSiblingElement("Table")) {
    if (table->Attribute("ID", tableId.c_str()) == nullptr) continue;
    const tinyxml2::XMLElement* list = table->FirstChildElement("FieldList");
    for (const tinyxml2::XMLElement* field = list != nullptr ? list->FirstChildElement("Field") : nullptr;
         field != nullptr; field = field->NextSiblingElement("Field")) {
      if (field->FirstChildElement("Visible") != nullptr) fields.push_back(field->Attribute("ID"));
    }
  }
  return fields;
}

TEST_F(CbArchiviaBookTest, AccountsByPeriodAreWrittenWithTheChosenView) {
  std::map<std::string, std::vector<std::string>> fieldsByView;
  for (const char* view : {"Complete", "Balances", "Totals"}) {
    SCOPED_TRACE(view);
    auto archive = MakeArchive(ExportFormat::kXml);
    archive->ClearItems();
    archive->SetItem(CB_ArchiviaTo::kItemAccountsByPeriod, true, W(view));
    archive->GetArchiveOptions()->contiPeriodiNrMesi = 6;
    archive->GetOptions()->soloColonneVisibili = true;
    archive->GetOptions()->includiFieldList = true;
    ASSERT_TRUE(archive->Execute(false));
    fieldsByView[view] = CbArchiviaXmlFields(ReadBytes(dir.File("Books.xml")), "AccountsPeriods");
    EXPECT_FALSE(fieldsByView[view].empty());
  }
  // Complete shows every period column, Balances and Totals a part each.
  const auto within = [](const std::vector<std::string>& part, const std::vector<std::string>& whole) {
    return std::all_of(part.begin(), part.end(), [&](const std::string& field) {
      return std::find(whole.begin(), whole.end(), field) != whole.end();
    });
  };
  EXPECT_NE(fieldsByView["Balances"], fieldsByView["Totals"]);
  EXPECT_GT(fieldsByView["Complete"].size(), fieldsByView["Balances"].size());
  EXPECT_GT(fieldsByView["Complete"].size(), fieldsByView["Totals"].size());
  EXPECT_TRUE(within(fieldsByView["Balances"], fieldsByView["Complete"]));
  EXPECT_TRUE(within(fieldsByView["Totals"], fieldsByView["Complete"]));
}

// --- A part that fails ---

std::string g_cbArchiviaFolder;
std::map<std::string, uintmax_t> g_cbArchiviaSeen;

// A converter of the format that fails on one table with an error text of
// its own, noting the files of g_cbArchiviaFolder and their sizes then.
template <class Converter>
class CbArchiviaFailing : public Converter {
 public:
  CbArchiviaFailing(const ConvertTo_Parametri& options, int failingTable)
      : Converter(options), m_failingTable(failingTable) {}
  bool ConvertTable(ExportText& out, BDTabDati* table, int viewId) override {
    if (table != nullptr && table->GetId() == m_failingTable) {
      m_failed = true;
      if (!g_cbArchiviaFolder.empty()) {
        // What lies in the folder while the archive is being written.
        g_cbArchiviaSeen.clear();
        for (const auto& entry : std::filesystem::directory_iterator(g_cbArchiviaFolder)) {
          g_cbArchiviaSeen[entry.path().filename()] = entry.file_size();
        }
      }
      return false;
    }
    return Converter::ConvertTable(out, table, viewId);
  }
  CStringW GetLastErrorText() const override { return m_failed ? W("disk quota reached") : CStringW(); }

 private:
  int m_failingTable;
  bool m_failed = false;
};

int g_cbArchiviaFailingTable = 0;

class CbArchiviaFailingArchive : public CB_ArchiviaTo {
 public:
  using CB_ArchiviaTo::CB_ArchiviaTo;

 protected:
  std::unique_ptr<ConvertTabellaTo> CreateConverter() override {
    switch (GetOptions()->nrFormato) {
      case ExportFormat::kHtml:
        return std::make_unique<CbArchiviaFailing<ConvertTabellaToHtml>>(*GetOptions(), g_cbArchiviaFailingTable);
      case ExportFormat::kExcel:
        return std::make_unique<CbArchiviaFailing<ConvToExcel>>(*GetOptions(), g_cbArchiviaFailingTable);
      default: return std::make_unique<CbArchiviaFailing<ConvToXml>>(*GetOptions(), g_cbArchiviaFailingTable);
    }
  }
};

// The parts are written into the temporary file as they are made: when a
// later part fails, the temporary file beside the target holds the parts
// before it (XML and Excel, whose head is the same whatever the tables;
// HTML keeps them in a spill file without a name until its head, the index
// of the tables, is known). The failure is named, the older archive stays
// byte for byte and nothing is left behind, in every text format.
TEST_F(CbArchiviaBookTest, FailingPartIsNamedAndTheOlderArchiveStaysByteIdentical) {
  const std::string older = "<AC2>the archive of last year</AC2>\r\n\xC3\xA9";
  struct Case {
    int failingTable;
    const char* part;
  };
  g_cbArchiviaFolder = dir.Path();
  for (const auto& [format, name] : {std::pair{ExportFormat::kXml, "Books.xml"}, {ExportFormat::kHtml, "Books.html"},
                                     {ExportFormat::kExcel, "Books.excel.xls"}}) {
    const std::string target = dir.File(name);
    for (const Case& c : {Case{TableIds::kTransactions, "Transactions"},
                          Case{TableIds::kAccountCard, "Account cards (in account number order)"}}) {
      SCOPED_TRACE(name);
      SCOPED_TRACE(c.part);
      WriteBytes(target, older);
      messages.Clear();
      g_cbArchiviaSeen.clear();
      g_cbArchiviaFailingTable = c.failingTable;
      auto archive = MakeArchive<CbArchiviaFailingArchive>(format);
      archive->ClearItems();
      archive->SetItem(TableIds::kAccounts, true);
      archive->SetItem(TableIds::kTransactions, true);
      archive->SetItem(CB_ArchiviaTo::kItemAccountCards, true);
      archive->SetItem(CB_ArchiviaTo::kItemFileInfo, true);
      EXPECT_FALSE(archive->Execute(false));
      EXPECT_EQ(Utf8(archive->GetFailedPart()), c.part);
      ASSERT_EQ(messages.Count(), 2u);
      EXPECT_EQ(messages.Text(0), "The archive was not written: this part could not be completed");
      EXPECT_EQ(messages.Item(0), c.part);
      EXPECT_EQ(messages.Text(1), "disk quota reached");
      EXPECT_EQ(ReadBytes(target), older);
      EXPECT_EQ(CbArchiviaFolderNames(dir.Path()), (std::vector<std::string>{"Books.ac2", name}));

      // While the part was made: the book, the older archive and one
      // temporary file beside it, which in XML and Excel holds the parts
      // before.
      ASSERT_EQ(g_cbArchiviaSeen.size(), 3u);
      EXPECT_EQ(g_cbArchiviaSeen.count("Books.ac2"), 1u);
      EXPECT_EQ(g_cbArchiviaSeen[name], older.size());
      const auto temporary = std::find_if(g_cbArchiviaSeen.begin(), g_cbArchiviaSeen.end(), [](const auto& entry) {
        return entry.first.rfind(".Books.", 0) == 0 && entry.first.size() > 4 &&
               entry.first.compare(entry.first.size() - 4, 4, ".tmp") == 0;
      });
      ASSERT_NE(temporary, g_cbArchiviaSeen.end());
      if (format != ExportFormat::kHtml) EXPECT_GT(temporary->second, 1000u);
    }
    std::filesystem::remove(target);
  }
  g_cbArchiviaFolder.clear();

  // Without an older archive nothing at all is left behind.
  g_cbArchiviaFailingTable = TableIds::kAccounts;
  for (const int format : {ExportFormat::kXml, ExportFormat::kHtml, ExportFormat::kExcel}) {
    auto archive = MakeArchive<CbArchiviaFailingArchive>(format);
    EXPECT_FALSE(archive->Execute(false));
    EXPECT_EQ(CbArchiviaFolderNames(dir.Path()), (std::vector<std::string>{"Books.ac2"}));
  }
}

// --- The file's export reaches the archive ---

TEST_F(CbArchiviaBookTest, WholeFileExporterOfAnAccountingFileIsTheArchive) {
  auto exporter = MakeArchiviaFileExporter(book, ExportFormat::kXml);
  ASSERT_NE(exporter, nullptr);
  auto* archive = dynamic_cast<ArchiviaFileExporter*>(exporter.get());
  ASSERT_NE(archive, nullptr);
  EXPECT_NE(dynamic_cast<CB_ArchiviaTo*>(&archive->GetExporter()), nullptr);
  // Text stays the plain whole-file export.
  auto text = MakeArchiviaFileExporter(book, ExportFormat::kText);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(dynamic_cast<CB_ArchiviaTo*>(&dynamic_cast<ArchiviaFileExporter*>(text.get())->GetExporter()), nullptr);

  exporter->LoadParameters();
  exporter->SetOption(W("shellExecute"), W("0"));
  EXPECT_TRUE(exporter->Execute(false));
  const std::vector<std::string> tables = CbArchiviaXmlTables(ReadBytes(dir.File("Books.xml")));
  ASSERT_GE(tables.size(), 2u);
  EXPECT_EQ(tables[0], "Accounts");
  EXPECT_EQ(std::count(tables.begin(), tables.end(), "Transactions"), 1);
}

// --- The sheet and the command interface ---

// A sheet that edits the archive's own options of the working copy.
class CbArchiviaSheet : public IExportOptionsSheet {
 public:
  bool HasOwnerWindow() override { return true; }
  bool Run(const ExportSheetRequest&, ConvertTo_Parametri& working) override {
    auto* archive = dynamic_cast<CB_ArchiviaTo_parametri*>(&working);
    if (archive == nullptr) return false;
    archive->ivaPeriodiNrMesi = 6;
    archive->periodo.specified = true;
    archive->periodo.begin = W("20260101");
    archive->periodo.end = W("20260630");
    archive->FindItem(TableIds::kTransactions)->print = false;
    return true;
  }

 private:
  ScopedInstall<IExportOptionsSheet> m_install{this};
};

TEST_F(CbArchiviaBookTest, SheetEditsTheWholeArchiveOptionsAndThePeriodReachesTheVatSummary) {
  CbArchiviaSheet sheet;
  auto archive = MakeArchive(ExportFormat::kXml);
  ASSERT_TRUE(archive->ShowOptionsDialog());
  CB_ArchiviaTo_parametri& options = *archive->GetArchiveOptions();
  EXPECT_EQ(options.ivaPeriodiNrMesi, 6);
  EXPECT_FALSE(archive->IsItemPrinted(TableIds::kTransactions));
  EXPECT_TRUE(options.parametriIva.period.specified);
  EXPECT_EQ(Utf8(options.parametriIva.period.begin), "20260101");
  EXPECT_EQ(Utf8(options.parametriIva.period.end), "20260630");

  // Saved as last used: a new archive of the format loads them.
  CB_ArchiviaTo again(book, ExportFormat::kXml);
  again.LoadParameters();
  EXPECT_EQ(again.GetArchiveOptions()->ivaPeriodiNrMesi, 6);
  EXPECT_FALSE(again.IsItemPrinted(TableIds::kTransactions));
  EXPECT_TRUE(again.IsItemPrinted(TableIds::kAccounts));
}

// A host that makes the exporters and answers the command's options.
class CbArchiviaCommandHost : public IQulActionHost {
 public:
  std::unique_ptr<IFileExporter> MakeFileExporter(QulCartella* file, int format) override {
    return MakeArchiviaFileExporter(file, format);
  }
  bool CanMakeFileExporter(int format) override { return CanMakeArchiviaFileExporter(format); }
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
  std::vector<std::pair<std::string, std::string>> options;

 private:
  ScopedInstall<IQulActionHost> m_install{this};
};

CmdExecute_param& CbArchiviaNoCommand() {
  alignas(std::max_align_t) static char storage[64] = {};
  return *reinterpret_cast<CmdExecute_param*>(storage);
}

TEST_F(CbArchiviaBookTest, CommandExportReadsTheVatMonthsAndWritesTheArchive) {
  CbArchiviaCommandHost host;
  host.options = {{"cmd_p2", "xml"}, {"export_include_mv", "12"}};
  ASSERT_TRUE(book->GetAction()->ExportFileByCommand(CbArchiviaNoCommand()));
  const std::vector<std::string> outline = CbArchiviaXmlOutline(ReadBytes(dir.File("Books.xml")));
  EXPECT_EQ(std::count(outline.begin(), outline.end(), "VatReportPeriods:VatReport"), 1) << outline.size();
  host.options = {{"cmd_p2", "xml"}, {"export_include_mv", "6"}};
  ASSERT_TRUE(book->GetAction()->ExportFileByCommand(CbArchiviaNoCommand()));
  const std::vector<std::string> halves = CbArchiviaXmlOutline(ReadBytes(dir.File("Books.xml")));
  EXPECT_EQ(std::count(halves.begin(), halves.end(), "VatReportPeriods:VatReport,VatReport"), 1);
}

// Each letter of "export_include" puts its part into the archive (upper
// case) or leaves it out (lower case), read by the whole-file export command
// over the default items; a letter not given leaves its part as it is.
TEST_F(CbArchiviaBookTest, CommandExportIncludeLettersChooseTheParts) {
  CbArchiviaCommandHost host;
  const std::string vatPeriods = "VatReportPeriods:VatReport,VatReport,VatReport,VatReport";
  const std::string cards = "AccountsCards:AccountCard,AccountCard,AccountCard";
  struct Case {
    const char* letters;
    std::vector<std::string> outline;
  };
  const Case cases[] = {
      {"", {"DocumentProperties", "Styles", "Table:Accounts", "Table:Transactions", "Table:Totals", "Table:VatCodes",
            "Table:VatReport", "Table:AccountsPeriods", vatPeriods, cards, "Table:FileInfo"}},
      {"cfin", {"DocumentProperties", "Styles", "Table:Accounts", "Table:VatCodes", "Table:VatReport", vatPeriods,
                "Table:FileInfo"}},
      {"dhlbF", {"DocumentProperties", "Styles", "Table:Transactions", "Table:Totals", "Table:AccountsPeriods",
                 cards}},
      // Lower case wins.
      {"NncCfli", {"DocumentProperties", "Styles", "Table:Accounts", "Table:VatCodes", "Table:VatReport",
                   "Table:FileInfo"}},
      {"DEFGHILNB", {"DocumentProperties", "Styles", "Table:Accounts", "Table:Transactions", "Table:Totals",
                     "Table:VatCodes", "Table:VatReport", "Table:AccountsPeriods", vatPeriods, cards,
                     "Table:FileInfo"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.letters);
    host.options = {{"cmd_p2", "xml"}, {"export_include", c.letters}};
    ASSERT_TRUE(book->GetAction()->ExportFileByCommand(CbArchiviaNoCommand()));
    EXPECT_EQ(CbArchiviaXmlOutline(ReadBytes(dir.File("Books.xml"))), c.outline);
  }
}

// The VAT options of a whole-file export command reach the VAT report
// (vat_op, vat_text, vat_sort), read by the real command executor.
TEST_F(CbArchiviaBookTest, CommandExportTakesTheVatOptionsOfTheCommand) {
  auto& kind = BookKind();
  kind.GetVatCodes()->GetRows().AppendRow(dbltest::MakeRow({{acc::vatcode::kVatCode, "V2"},
                                                            {acc::vatcode::kDescription, "Sales 20"},
                                                            {acc::vatcode::kVatRate, "20"},
                                                            {acc::vatcode::kIsDue, "1"},
                                                            {acc::vatcode::kVatAccount, "2200"}}),
                                          true);
  kind.GetTransactions()->GetRows().AppendRow(dbltest::MakeRow({{dbl::trans::kDate, "20260125"},
                                                                {acc::trans::kDescription, "Sale Verdi"},
                                                                {dbl::trans::kAccountDebit, "1000"},
                                                                {dbl::trans::kAccountCredit, "3000"},
                                                                {dbl::trans::kAmount, "120.00"},
                                                                {acc::trans::kVatCode, "V2"}}),
                                              true);
  kind.RecheckAll();
  ASSERT_TRUE(book->SaveAs(W(dir.File("Books.ac2")), false, false));
  const std::string output = dir.File("by command.xml");
  const auto run = [&](const std::string& vatOptions) {
    CmdExecute_param params;
    params.fromCommandLine = true;
    params.ParseCommandString(W(("cmd=export cmd_p2=xml " + vatOptions + " \"cmd_p1=" + output +
                                 "\" \"cmd_file=" + dir.File("Books.ac2") + "\"")
                                    .c_str()));
    CCmdExecute executor;
    executor.Execute(params);
    EXPECT_EQ(params.errorCode, 0) << Utf8(params.errorText);
    return ReadBytes(output);
  };
  const std::string both = run("");
  EXPECT_NE(both.find("Total code: V1 Sales 10"), std::string::npos);
  EXPECT_NE(both.find("Total code: V2 Sales 20"), std::string::npos);
  // One code only: the other is left out of the VAT report.
  const std::string single = run("vat_op=ABCF vat_text=V2");
  EXPECT_EQ(single.find("Total code: V1 Sales 10"), std::string::npos);
  EXPECT_NE(single.find("Total code: V2 Sales 20"), std::string::npos);
}

// An archive only reads the book: afterwards it is not marked modified, in
// every format, with the accounts by period (on by default) and without.
TEST_F(CbArchiviaBookTest, ArchiveLeavesTheBookUnmodified) {
  for (const int format : {ExportFormat::kXml, ExportFormat::kHtml, ExportFormat::kExcel}) {
    for (const bool byPeriod : {true, false}) {
      SCOPED_TRACE(format);
      SCOPED_TRACE(byPeriod);
      ASSERT_TRUE(book->SaveAs(W(dir.File("Books.ac2")), false, false));
      ASSERT_FALSE(book->IsModified());
      auto archive = MakeArchive(format);
      archive->SetItem(CB_ArchiviaTo::kItemAccountsByPeriod, byPeriod);
      archive->SetItem(CB_ArchiviaTo::kItemVatReportByPeriod, true);
      ASSERT_TRUE(archive->Execute(false));
      EXPECT_FALSE(book->IsModified());
      EXPECT_EQ(book->GetTable(TableIds::kPeriodTable1), nullptr);
    }
  }
}

// The archive's own writes (the VAT summary, the VAT report by period, the
// file information, the cards) change nothing the user saved: with the
// recheck on, a saved and rechecked book stays unmodified and rechecked
// export after export in every format, so no export runs the recheck again
// (a balance written behind the book's back stays in each archive).
TEST_F(CbArchiviaBookTest, ExportsAfterASaveLeaveTheBookSavedAndRechecked) {
  ContDoppia& kind = BookKind();
  kind.RecheckAll();
  ASSERT_TRUE(book->SaveAs(W(dir.File("Books.ac2")), false, false));
  ASSERT_FALSE(book->IsModified());
  ASSERT_TRUE(kind.IsRechecked());
  messages.Clear();
  for (int round = 0; round < 2; ++round) {
    for (const int format : {ExportFormat::kXml, ExportFormat::kHtml, ExportFormat::kExcel, ExportFormat::kPdf}) {
      SCOPED_TRACE(std::to_string(round) + " " + std::to_string(format));
      auto archive = MakeArchive(format);
      archive->GetOptions()->ricalcolaTutto = true;
      archive->SetItem(CB_ArchiviaTo::kItemVatReportByPeriod, true);
      archive->SetItem(CB_ArchiviaTo::kItemAccountCards, true);
      archive->SetItem(CB_ArchiviaTo::kItemFileInfo, true);
      ASSERT_TRUE(archive->Execute(false));
      EXPECT_EQ(messages.Count(), 0u) << messages.Text(0);
      EXPECT_FALSE(book->IsModified());
      EXPECT_TRUE(kind.IsRechecked());
    }
  }
  // So the next export runs no recheck: a balance written behind the book's
  // back stays in the archive (the cards, which compare balances, left out).
  BDTabDati* accounts = kind.GetAccounts();
  accounts->GetRows().GetAt(0)->SetField(dbl::account::kBalance, W("12345.67"));
  auto archive = MakeArchive(ExportFormat::kXml);
  archive->GetOptions()->ricalcolaTutto = true;
  archive->SetItem(CB_ArchiviaTo::kItemAccountCards, false);
  ASSERT_TRUE(archive->Execute(false));
  EXPECT_NE(ReadBytes(dir.File("Books.xml")).find("<Balance>12345.67</Balance>"), std::string::npos);
  EXPECT_FALSE(book->IsModified());
  // A change of the user's still brings the recheck back.
  ASSERT_TRUE(accounts->SetCellValue(2, dbl::account::kDescription, W("Sales EU")));
  EXPECT_FALSE(kind.IsRechecked());
  auto again = MakeArchive(ExportFormat::kXml);
  again->GetOptions()->ricalcolaTutto = true;
  ASSERT_TRUE(again->Execute(false));
  EXPECT_EQ(ReadBytes(dir.File("Books.xml")).find("<Balance>12345.67</Balance>"), std::string::npos);
  EXPECT_TRUE(kind.IsRechecked());
  EXPECT_TRUE(book->IsModified());
}

// The id of a process that has ended (and was waited for).
pid_t CbArchiviaDeadPid() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

// A killed export leaves its temporary file beside the output, named with
// its process id: the next export of that output removes it, and only it
// (not one of a process that runs, of another output, or a link).
TEST_F(CbArchiviaBookTest, NextExportRemovesTheTemporaryFileOfAKilledOne) {
  const std::string dead = "." + std::string("Books.xml.") + std::to_string(CbArchiviaDeadPid()) + ".0.tmp";
  const std::string running = ".Books.xml." + std::to_string(::getppid()) + ".3.tmp";
  const std::string other = ".Other.xml." + std::to_string(CbArchiviaDeadPid()) + ".0.tmp";
  const std::string link = ".Books.xml." + std::to_string(CbArchiviaDeadPid()) + ".1.tmp";
  WriteBytes(dir.File(dead), "half an archive");
  WriteBytes(dir.File(running), "being written");
  WriteBytes(dir.File(other), "another output");
  std::filesystem::create_symlink(dir.File("Books.ac2"), dir.File(link));
  auto archive = MakeArchive(ExportFormat::kXml);
  ASSERT_TRUE(archive->Execute(false));
  std::vector<std::string> kept = {link, running, other, "Books.ac2", "Books.xml"};
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(CbArchiviaFolderNames(dir.Path()), kept);
  EXPECT_EQ(ReadBytes(dir.File(running)), "being written");
}

// The HTML archive writes its parts into a spill file beside the output
// before the head: when that runs out of room (here a file-size limit of
// 4 KB in a child process), the error says that such an export needs about
// twice its size free, with the output's name. The Excel archive is written
// straight into its file: it says only that the file could not be written.
TEST_F(CbArchiviaBookTest, WriteThatRunsOutOfRoomSaysWhetherTheExportNeedsTwiceItsSize) {
  struct Case {
    int format;
    const char* said;
  };
  for (const Case& c : {Case{ExportFormat::kHtml,
                             "Error: saving to disk not possible: while it is written this export needs free space "
                             "of about twice its size"},
                        Case{ExportFormat::kExcel, "Error: saving to disk not possible"}}) {
    SCOPED_TRACE(c.format);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const struct rlimit limit = {4096, 4096};
      ::setrlimit(RLIMIT_FSIZE, &limit);
      ::signal(SIGXFSZ, SIG_IGN);
      messages.Clear();
      auto archive = MakeArchive(c.format);
      const bool done = archive->Execute(false);
      const std::string output = Utf8(archive->GetOptions()->GetFullFileName(book));
      const bool said =
          !done && messages.Count() == 1 && messages.Item(0) == output && messages.Text(0) == c.said;
      if (!said && messages.Count() > 0) std::fprintf(stderr, "%s|%s\n", messages.Item(0).c_str(), messages.Text(0).c_str());
      ::_exit(said ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  // Nothing of the failed runs stays behind.
  EXPECT_EQ(CbArchiviaFolderNames(dir.Path()), (std::vector<std::string>{"Books.ac2"}));
}

// An Excel archive of a book with more transactions than a worksheet holds
// writes them all: the Transactions sheet goes on to "Transactions_2".
TEST_F(CbArchiviaBookTest, ExcelArchiveWritesEveryTransactionOnFurtherWorksheets) {
  RigaList& transactions = BookKind().GetTransactions()->GetRows();
  const int total = ConvToExcel::kMaxDataRows + 5;
  while (transactions.GetCount() < total) {
    transactions.AppendRow(dbltest::MakeRow({{dbl::trans::kDate, "20260130"},
                                             {acc::trans::kDescription, "Row"},
                                             {dbl::trans::kAccountDebit, "1000"},
                                             {dbl::trans::kAccountCredit, "3000"},
                                             {dbl::trans::kAmount, "1.00"}}),
                           true);
  }
  auto archive = MakeArchive(ExportFormat::kExcel);
  archive->ClearItems();
  archive->SetItem(TableIds::kTransactions, true);
  archive->SetItem(TableIds::kAccounts, true);
  EXPECT_TRUE(archive->Execute(false));
  EXPECT_EQ(messages.Count(), 0u) << messages.Text(0);
  // Read back: the sheets and, per sheet, the data rows (below the eleven
  // header rows) with their row number in column 2.
  const std::string text = ReadBytes(dir.File("Books.excel.xls"));
  tinyxml2::XMLDocument doc;
  ASSERT_EQ(doc.Parse(text.c_str(), text.size()), tinyxml2::XML_SUCCESS);
  std::vector<std::string> sheets;
  std::vector<int> numbers;
  for (const tinyxml2::XMLElement* sheet = doc.RootElement()->FirstChildElement("Worksheet"); sheet != nullptr;
       sheet = sheet->NextSiblingElement("Worksheet")) {
    sheets.push_back(sheet->Attribute("ss:Name"));
    if (sheets.back().rfind("Transactions", 0) != 0) continue;
    int index = 0;
    for (const tinyxml2::XMLElement* row = sheet->FirstChildElement("Table")->FirstChildElement("Row");
         row != nullptr; row = row->NextSiblingElement("Row")) {
      index = row->IntAttribute("ss:Index", index + 1);
      EXPECT_LE(index, ConvToExcel::kSheetRows);
      if (index <= ConvToExcel::kHeaderRows) continue;
      const tinyxml2::XMLElement* cell = row->FirstChildElement("Cell");
      ASSERT_NE(cell, nullptr);
      ASSERT_EQ(cell->IntAttribute("ss:Index"), 2);
      numbers.push_back(cell->FirstChildElement("Data")->IntText());
    }
  }
  EXPECT_EQ(sheets, (std::vector<std::string>{"Accounts", "Transactions", "Transactions_2"}));
  ASSERT_EQ(numbers.size(), static_cast<size_t>(total));
  for (int i = 0; i < total; ++i) ASSERT_EQ(numbers[static_cast<size_t>(i)], i + 1);
}

// A style sheet chosen on the options page is stored relative to the book
// (as Browse keeps it): the HTML archive finds it beside the book whatever
// the program's working folder, and references point from the output's
// folder to it.
TEST_F(CbArchiviaBookTest, StyleSheetRelativeToTheBookIsEmbeddedOrReferencedFromTheOutput) {
  std::filesystem::create_directories(dir.File("styles"));
  std::filesystem::create_directories(dir.File("out"));
  WriteBytes(dir.File("styles/site.css"), "<style type=\"text/css\">.STable { color: teal; }</style>\n");
  struct Case {
    int format;
    bool embed;
    std::string output;
    std::string expected;
  };
  for (const Case& c :
       {Case{ExportFormat::kHtml, true, "Books.html", "<style type=\"text/css\">.STable { color: teal; }</style>"},
        Case{ExportFormat::kHtml, false, "Books.html",
             "<link rel=\"stylesheet\" type=\"text/css\" href=\"styles/site.css\"/>"},
        Case{ExportFormat::kHtml, false, "out/Books.html",
             "<link rel=\"stylesheet\" type=\"text/css\" href=\"../styles/site.css\"/>"},
        Case{ExportFormat::kXml, false, "out/Books.xml",
             "<?xml-stylesheet type=\"text/xsl\" href=\"../styles/site.css\"?>"}}) {
    SCOPED_TRACE(c.output);
    SCOPED_TRACE(c.embed);
    messages.Clear();
    auto archive = MakeArchive(c.format);
    archive->ClearItems();
    archive->SetItem(TableIds::kAccounts, true);
    ConvertTo_Parametri& options = *archive->GetOptions();
    options.useStyleSheet = true;
    options.useInternalStyleSheet = false;
    options.embedStyleSheet = c.embed;
    options.csFileNameStyleSheet = W("styles/site.css");
    options.csFileName = W(c.output.c_str());
    ASSERT_TRUE(archive->Execute(false));
    EXPECT_EQ(messages.Count(), 0u) << messages.Text(0);
    const std::string written = ReadBytes(dir.File(c.output));
    EXPECT_NE(written.find(c.expected), std::string::npos) << written.substr(0, 600);
    // The options keep the text as the page stored it.
    EXPECT_EQ(Utf8(options.csFileNameStyleSheet), "styles/site.css");
  }
}

// A sheet closed with Escape (or Cancel).
class CbArchiviaCancelledSheet : public IExportOptionsSheet {
 public:
  bool HasOwnerWindow() override { return true; }
  bool Run(const ExportSheetRequest&, ConvertTo_Parametri&) override { return false; }

 private:
  ScopedInstall<IExportOptionsSheet> m_install{this};
};

// Opening the archive's sheet and cancelling it leaves the file's tables
// as they were: no information table appears, and a table the user has
// open in the temporary place (the result of a search) keeps its rows.
TEST_F(CbArchiviaBookTest, CancelledSheetLeavesTheTablesAsTheyWere) {
  CbArchiviaCancelledSheet sheet;
  for (const int format : {ExportFormat::kPdf, ExportFormat::kHtml}) {
    SCOPED_TRACE(format);
    ASSERT_EQ(book->GetTable(TableIds::kTemporary), nullptr);
    const bool modified = book->IsModified();
    auto archive = MakeArchiviaFileExporter(book, format);
    ASSERT_NE(archive, nullptr);
    archive->LoadParameters();
    EXPECT_FALSE(archive->Execute(true));
    EXPECT_EQ(book->GetTable(TableIds::kTemporary), nullptr);
    EXPECT_EQ(book->IsModified(), modified);
  }
  // The item of the file information is offered all the same.
  CB_ArchiviaTo archive(book, ExportFormat::kPdf);
  const CB_ArchiviaTo_parametri::Item* info =
      archive.GetArchiveOptions()->FindItem(static_cast<int>(CB_ArchiviaTo::kItemFileInfo));
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(Utf8(info->descr), "Info file");
  EXPECT_EQ(book->GetTable(TableIds::kTemporary), nullptr);

  // A table in the temporary place stays as it is.
  BDTabDati* found = book->ShowSelection(TableIds::kAccounts);
  ASSERT_NE(found, nullptr);
  ASSERT_EQ(found->GetId(), TableIds::kTemporary);
  const CStringW name = found->GetName();
  const int32_t rows = found->GetRowCount();
  ASSERT_GT(rows, 0);
  auto again = MakeArchiviaFileExporter(book, ExportFormat::kPdf);
  again->LoadParameters();
  EXPECT_FALSE(again->Execute(true));
  ASSERT_EQ(book->GetTable(TableIds::kTemporary), found);
  EXPECT_EQ(Utf8(found->GetName()), Utf8(name));
  EXPECT_EQ(found->GetRowCount(), rows);
}

// --- The bytes of the archive ---

// The archive of the small book in every text format, byte for byte as the
// archive has always written it (the expected files were made by the
// archive that built the whole document in memory before writing it): the
// tables, the VAT report by half-years, the accounts by period and the
// account cards; text is the whole-file export of the tables.
TEST_F(CbArchiviaBookTest, ArchiveBytesInEveryTextFormat) {
  struct Case {
    int format;
    const char* output;
  };
  for (const Case& c : {Case{ExportFormat::kXml, "Books.xml"}, Case{ExportFormat::kHtml, "Books.html"},
                        Case{ExportFormat::kExcel, "Books.excel.xls"}, Case{ExportFormat::kText, "Books.txt"}}) {
    SCOPED_TRACE(c.output);
    auto exporter = MakeArchiviaFileExporter(book, c.format);
    ASSERT_NE(exporter, nullptr);
    exporter->LoadParameters();
    exporter->SetOption(W("shellExecute"), W("0"));
    ArchiviaTo& archive = dynamic_cast<ArchiviaFileExporter&>(*exporter).GetExporter();
    archive.GetOptions()->ricalcolaTutto = false;
    // The file information holds the time of the run: left out.
    archive.GetOptions()->includiStat = false;
    if (auto* accounting = dynamic_cast<CB_ArchiviaTo*>(&archive)) {
      accounting->SetItem(CB_ArchiviaTo::kItemFileInfo, false);
      accounting->SetItem(CB_ArchiviaTo::kItemVatReportByPeriod, true);
      accounting->GetArchiveOptions()->ivaPeriodiNrMesi = 6;
    }
    ASSERT_TRUE(exporter->Execute(false));
    EXPECT_EQ(ReadBytes(dir.File(c.output)), ReadBytes(std::string(QUILLO_TEST_DATA_DIR) + "/archive/" + c.output));
  }
}

// --- The recheck before the archive ---

// The archive rechecks the book (ricalcolaTutto) only when it changed since
// its last full recheck, or is marked for one. A balance written into the
// Accounts rows behind the book's back shows whether the recheck ran: it
// stays in the archive when the recheck was left out, and the recheck puts
// the real balance back.
TEST_F(CbArchiviaBookTest, RecheckBeforeTheArchiveOnlyWhenTheBookChangedSinceTheLastOne) {
  ContDoppia& kind = BookKind();
  BDTabDati* accounts = kind.GetAccounts();
  struct Case {
    const char* change;
    std::function<void()> make;
    bool rechecked;
  };
  const Case cases[] = {
      {"nothing", [] {}, false},
      {"saved", [&] { ASSERT_TRUE(book->SaveAs(W(dir.File("Books.ac2")), false, false)); }, false},
      {"cell edited", [&] { ASSERT_TRUE(accounts->SetCellValue(2, dbl::account::kDescription, W("Sales EU"))); },
       true},
      {"transaction added",
       [&] {
         ASSERT_TRUE(kind.GetTransactions()->InsertRowAt(
             -1, dbltest::MakeRow({{dbl::trans::kDate, "20260130"}, {dbl::trans::kAmount, "1.00"}}), true));
       },
       true},
      {"file properties", [&] { book->SetModified(true); }, true},
      {"marked for a recheck", [&] { kind.GetBaseData().DeveRicalcolareTutto = true; }, true},
      {"marked for the totals", [&] { kind.GetBaseData().DeveRicalcolareTotali = true; }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    kind.RecheckAll();
    EXPECT_TRUE(kind.IsRechecked());
    c.make();
    EXPECT_EQ(kind.IsRechecked(), !c.rechecked);
    accounts->GetRows().GetAt(0)->SetField(dbl::account::kBalance, W("12345.67"));
    auto archive = MakeArchive(ExportFormat::kXml);
    archive->ClearItems();
    archive->SetItem(TableIds::kAccounts, true);
    archive->GetOptions()->ricalcolaTutto = true;
    ASSERT_TRUE(archive->Execute(false));
    const std::string xml = ReadBytes(dir.File("Books.xml"));
    EXPECT_EQ(xml.find("<Balance>12345.67</Balance>") == std::string::npos, c.rechecked);
    EXPECT_EQ(Utf8(accounts->GetRows().GetAt(0)->GetField(dbl::account::kBalance)) == "12345.67", !c.rechecked);
    // With the recheck off the book is never rechecked.
    accounts->GetRows().GetAt(0)->SetField(dbl::account::kBalance, W("12345.67"));
    book->SetModified(true);
    auto unchecked = MakeArchive(ExportFormat::kXml);
    unchecked->ClearItems();
    unchecked->SetItem(TableIds::kAccounts, true);
    ASSERT_TRUE(unchecked->Execute(false));
    EXPECT_NE(ReadBytes(dir.File("Books.xml")).find("<Balance>12345.67</Balance>"), std::string::npos);
  }
  // A book opened again was not rechecked since: it is.
  ASSERT_TRUE(book->SaveAs(W(dir.File("Books.ac2")), false, false));
  QulCartella* opened = Open(dir.File("Books.ac2"));
  ASSERT_NE(opened, nullptr);
  EXPECT_FALSE(opened->GetAction()->IsRechecked());
}

// A book whose file proved its figures at the open (saved right after a full
// recheck) holds what the recheck writes: the archive's recheck leaves it
// out and the book counts as rechecked, as after the recheck; a change
// since the open or a book that asks for a recheck is rechecked before the
// archive. (The stored balance is written past the book's changes, so what
// the archive prints says whether the recheck ran.)
TEST_F(CbArchiviaBookTest, ArchiveTakesTheProofOfTheFileForItsRecheckUntilTheBookChanges) {
  // Saved right after the full recheck: proven. (A file that proves
  // nothing is rechecked by its open, which the archive does not repeat.)
  BookKind().RecheckAll();
  ASSERT_TRUE(book->SaveAs(W(dir.File("Proven.ac2")), false, false));
  struct Case {
    const char* change;
    std::function<void(QulCartella&)> make;
    bool proven;
  };
  const Case cases[] = {
      {"nothing", [](QulCartella&) {}, true},
      {"cell edited",
       [](QulCartella& file) {
         ASSERT_TRUE(dbltest::Kind(file).GetAccounts()->SetCellValue(2, dbl::account::kDescription, W("Sales EU")));
       },
       false},
      {"marked for the totals",
       [](QulCartella& file) { dbltest::Kind(file).GetBaseData().DeveRicalcolareTotali = true; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    const std::string copy = dir.File("Copy" + std::to_string(&c - cases) + ".ac2");
    std::filesystem::copy_file(dir.File("Proven.ac2"), copy);
    QulCartella* opened = Open(copy);
    ASSERT_NE(opened, nullptr);
    ContDoppia& kind = dbltest::Kind(*opened);
    ASSERT_TRUE(kind.IsRechecked());
    c.make(*opened);
    EXPECT_EQ(kind.IsRechecked(), c.proven);
    BDTabDati* accounts = kind.GetAccounts();
    const std::string balance = Utf8(accounts->GetRows().GetAt(0)->GetField(dbl::account::kBalance));
    accounts->GetRows().GetAt(0)->SetField(dbl::account::kBalance, W("12345.67"));
    auto archive = std::make_unique<CB_ArchiviaTo>(opened, ExportFormat::kXml);
    archive->LoadParameters();
    archive->ClearItems();
    archive->SetItem(TableIds::kAccounts, true);
    archive->GetOptions()->ricalcolaTutto = true;
    archive->GetOptions()->shellExecute = false;
    archive->GetOptions()->csFileName = W(dir.File("Proof.xml"));
    ASSERT_TRUE(archive->Execute(false));
    const std::string xml = ReadBytes(dir.File("Proof.xml"));
    EXPECT_EQ(xml.find("<Balance>12345.67</Balance>") != std::string::npos, c.proven);
    EXPECT_EQ(xml.find("<Balance>" + balance + "</Balance>") != std::string::npos, !c.proven);
    EXPECT_TRUE(kind.IsRechecked());
  }
}

}  // namespace

namespace {

// Every row of a table as text (each field "id=value"), with its count.
std::vector<std::string> CbArchiviaRowsText(BDTabDati* table) {
  std::vector<std::string> out;
  const RigaList& rows = table->GetRows();
  for (int n = 0; n < rows.GetCount(); ++n) {
    const ContCampo values = rows.GetAt(n)->GetValues();
    std::string text;
    for (int field = values.NextKey(0); field != 0; field = values.NextKey(field)) {
      text += std::to_string(field) + "=" + Utf8(values.GetField(field)) + ";";
    }
    out.push_back(text);
  }
  return out;
}

// Every table of the book: its id, name, properties and rows as text.
std::vector<std::string> CbArchiviaBookTables(QulCartella* book) {
  std::vector<std::string> out;
  for (QulDataUnit* unit = book->GetNextTable(nullptr); unit != nullptr; unit = book->GetNextTable(unit)) {
    auto* table = dynamic_cast<BDTabDati*>(unit);
    std::string text = std::to_string(unit->GetId()) + " " + Utf8(unit->GetXmlName()) + ":";
    const ContCampo& properties = unit->GetProperties();
    for (int key = properties.NextKey(0); key != 0; key = properties.NextKey(key)) {
      text += std::to_string(key) + "=" + Utf8(properties.GetField(key)) + ";";
    }
    out.push_back(text);
    if (table == nullptr) continue;
    for (const std::string& row : CbArchiviaRowsText(table)) out.push_back("  " + row);
  }
  return out;
}

}  // namespace

// The year's archive refills the VAT report for its VAT summary and its
// periods, the account card for its cards, and builds a file information
// table: a VAT report the user made and saved (the first quarter) used to be
// left as the archive's last quarter, and the user's selections were replaced
// by an "Info file" table that stayed in the book. Now every table of the
// book is given back as it was, in every format.
TEST_F(CbArchiviaBookTest, ArchiveGivesBackTheSavedVatReportAndAddsNoTable) {
  ContDoppia& kind = BookKind();
  RiassuntoIva_Parametri firstQuarter;
  firstQuarter.period.begin = W("20260101");
  firstQuarter.period.end = W("20260331");
  firstQuarter.period.specified = true;
  RiassuntoIva summary(kind, firstQuarter);
  ASSERT_TRUE(summary.Build());
  ASSERT_TRUE(book->SaveAs(W(dir.File("Books.ac2")), false, false));
  ASSERT_FALSE(book->IsModified());
  ASSERT_GT(kind.GetVatReport()->GetRows().GetCount(), 2);
  // The user's selections of the transactions (Data > Extract rows).
  ASSERT_NE(book->ShowSelection(TableIds::kTransactions), nullptr);
  const std::vector<std::string> tables = CbArchiviaBookTables(book);
  for (const int format : {ExportFormat::kPdf, ExportFormat::kXml, ExportFormat::kHtml, ExportFormat::kExcel}) {
    SCOPED_TRACE(format);
    auto archive = MakeArchive(format);
    archive->GetOptions()->ricalcolaTutto = true;
    archive->SetItem(CB_ArchiviaTo::kItemVatReportByPeriod, true);
    archive->SetItem(CB_ArchiviaTo::kItemAccountCards, true);
    archive->SetItem(CB_ArchiviaTo::kItemFileInfo, true);
    archive->SetItem(TableIds::kVatReport, true);
    const bool modified = book->IsModified();
    ASSERT_TRUE(archive->Execute(false));
    EXPECT_EQ(CbArchiviaBookTables(book), tables);
    EXPECT_EQ(book->IsModified(), modified);
  }
}

// A book opened from its file, whose stored totals are exact, was marked
// modified by the recheck before its first archive although nothing
// changed: closing it then asked to save a book nobody had touched.
TEST_F(CbArchiviaBookTest, RecheckThatChangesNothingLeavesAnOpenedBookUnmodified) {
  ASSERT_TRUE(book->SaveAs(W(dir.File("Books.ac2")), false, false));
  std::filesystem::copy_file(dir.File("Books.ac2"), dir.File("Copy.ac2"));
  QulCartella* opened = Open(dir.File("Copy.ac2"));
  ASSERT_NE(opened, nullptr);
  ASSERT_NE(opened, book);
  ASSERT_FALSE(opened->IsModified());
  // The file proves its figures are the recheck's: the book counts as
  // rechecked as opened. A change marked and cleared (a property set and set
  // back) leaves it to the archive's recheck.
  ASSERT_TRUE(opened->GetAction()->IsRechecked());
  opened->SetModified(true);
  opened->SetModified(false);
  ASSERT_FALSE(opened->GetAction()->IsRechecked());
  auto archive = std::make_unique<CB_ArchiviaTo>(opened, ExportFormat::kXml);
  archive->LoadParameters();
  archive->GetOptions()->ricalcolaTutto = true;
  archive->GetOptions()->shellExecute = false;
  ASSERT_TRUE(archive->Execute(false));
  EXPECT_TRUE(opened->GetAction()->IsRechecked());
  EXPECT_FALSE(opened->IsModified());
  // A stored balance that the recheck corrects still marks the book.
  BDTabDati* accounts = dbltest::Kind(*opened).GetAccounts();
  accounts->GetRows().GetAt(0)->SetField(dbl::account::kBalance, W("12345.67"));
  opened->SetModified(false);
  opened->GetAction()->RecheckAllKeepingUnchanged();
  EXPECT_EQ(Utf8(accounts->GetRows().GetAt(0)->GetField(dbl::account::kBalance)), "160.00");
  EXPECT_TRUE(opened->IsModified());
}

#include "document/ExportScope.h"
#include "document/StoriaUndo.h"
#include "reportparams/SchedaConto_Parametri.h"

namespace {

// The headings of every column of every view of a table, its title and
// properties: what the user sees of a saved report besides its rows.
std::vector<std::string> CbArchiviaTableFace(BDTabDati* table) {
  std::vector<std::string> out{"title " + Utf8(table->GetTitle())};
  const ContCampo& properties = table->GetProperties();
  for (int key = properties.NextKey(0); key != 0; key = properties.NextKey(key)) {
    out.push_back(std::to_string(key) + "=" + Utf8(properties.GetField(key)));
  }
  const TipoVisteList& views = table->GetViews();
  for (int v = 0; views.GetViewAt(v) != nullptr; ++v) {
    const ColonnaList* view = views.GetViewAt(v);
    for (int c = 0; view->GetColumnAt(c) != nullptr; ++c) {
      const Colonna* column = view->GetColumnAt(c);
      out.push_back(std::to_string(v) + "/" + std::to_string(column->GetColumnId()) + " " + Utf8(column->GetHeader2()));
    }
  }
  return out;
}

}  // namespace

// A saved second-quarter VAT report and a saved card of 1000 Cash (February
// and March): the year's archive computes its own report of every quarter
// and a card of every account, and used to leave the last quarter's
// headings ("Recoverable 10/01/26 - 12/31/26") over the saved April-June
// rows, the card retitled after the last account and without its period;
// a save then kept it. Now the book is as it was in every format: the same
// headings, titles and properties, the same bytes when saved again, not
// modified and nothing on the undo list.
TEST_F(CbArchiviaBookTest, ArchiveKeepsTheSavedQuarterReportAndCardWhole) {
  ContDoppia& kind = BookKind();
  RigaList& transactions = kind.GetTransactions()->GetRows();
  transactions.AppendRow(dbltest::MakeRow({{dbl::trans::kDate, "20260515"},
                                           {acc::trans::kDescription, "Sale Verdi"},
                                           {dbl::trans::kAccountDebit, "1000"},
                                           {dbl::trans::kAccountCredit, "3000"},
                                           {dbl::trans::kAmount, "220.00"},
                                           {acc::trans::kVatCode, "V1"}}),
                         true);
  transactions.AppendRow(dbltest::MakeRow({{dbl::trans::kDate, "20261110"},
                                           {acc::trans::kDescription, "Sale Neri"},
                                           {dbl::trans::kAccountDebit, "1000"},
                                           {dbl::trans::kAccountCredit, "3000"},
                                           {dbl::trans::kAmount, "330.00"},
                                           {acc::trans::kVatCode, "V1"}}),
                         true);
  kind.RecheckAll();
  RiassuntoIva_Parametri secondQuarter;
  secondQuarter.period.begin = W("20260401");
  secondQuarter.period.end = W("20260630");
  secondQuarter.period.specified = true;
  RiassuntoIva summary(kind, secondQuarter);
  ASSERT_TRUE(summary.Build());
  SchedaConto_Parametri cardOptions;
  cardOptions.account = W("1000");
  cardOptions.period.begin = W("20260201");
  cardOptions.period.end = W("20260331");
  cardOptions.period.specified = true;
  BDTabDati* card = kind.BuildAccountCard(cardOptions);
  ASSERT_NE(card, nullptr);
  ASSERT_TRUE(book->SaveAs(W(dir.File("Books.ac2")), false, false));
  const std::string saved = ReadBytes(dir.File("Books.ac2"));
  const std::vector<std::string> report = CbArchiviaTableFace(kind.GetVatReport());
  const std::vector<std::string> cardFace = CbArchiviaTableFace(card);
  const std::vector<std::string> tables = CbArchiviaBookTables(book);
  ASSERT_NE(std::find(report.begin(), report.end(), "0/" + std::to_string(acc::trans::kVatRecoverable) + " " +
                                                        Utf8(secondQuarter.period.GetPeriodTextForReader())),
            report.end());
  for (const int format : {ExportFormat::kPdf, ExportFormat::kXml, ExportFormat::kHtml, ExportFormat::kExcel}) {
    SCOPED_TRACE(format);
    auto archive = MakeArchive(format);
    archive->SetItem(CB_ArchiviaTo::kItemVatReportByPeriod, true);
    archive->SetItem(CB_ArchiviaTo::kItemAccountCards, true);
    archive->SetItem(TableIds::kVatReport, true);
    ASSERT_TRUE(archive->Execute(false));
    EXPECT_FALSE(book->IsModified());
    EXPECT_EQ(book->GetUndoHistory().GetUndoCount(), 0u);
    EXPECT_EQ(CbArchiviaTableFace(kind.GetVatReport()), report);
    EXPECT_EQ(CbArchiviaTableFace(book->GetTable(TableIds::kAccountCard)), cardFace);
    EXPECT_EQ(CbArchiviaBookTables(book), tables);
    ASSERT_TRUE(book->SaveAs(W(dir.File("Books.ac2")), false, false));
    EXPECT_TRUE(ReadBytes(dir.File("Books.ac2")) == saved);
  }
}

namespace {

// The options sheet answered with OK as it was shown.
class CbArchiviaUntouchedSheet : public IExportOptionsSheet {
 public:
  bool HasOwnerWindow() override { return true; }
  bool Run(const ExportSheetRequest&, ConvertTo_Parametri&) override {
    ++runs;
    return true;
  }
  int runs = 0;

 private:
  ScopedInstall<IExportOptionsSheet> m_install{this};
};

}  // namespace

// File > Export file with its sheet left as shown used to store the options
// as an undo step "Change Report parameters" and mark the book modified:
// Save was enabled and closing asked to save a book nobody had touched. Now
// the book stays unmodified with nothing to undo, in every format; options
// the user changes on the sheet are still stored.
TEST_F(CbArchiviaBookTest, WindowExportWithTheSheetAsShownLeavesTheBookUnmodified) {
  for (const int format : {ExportFormat::kPdf, ExportFormat::kXml, ExportFormat::kHtml, ExportFormat::kExcel}) {
    SCOPED_TRACE(format);
    CbArchiviaUntouchedSheet sheet;
    const std::string saved = ReadBytes(dir.File("Books.ac2"));
    auto archive = MakeArchive(format);
    ASSERT_TRUE(archive->Execute(true));
    EXPECT_EQ(sheet.runs, 1);
    EXPECT_FALSE(book->IsModified());
    EXPECT_EQ(book->GetUndoHistory().GetUndoCount(), 0u);
    ASSERT_TRUE(book->SaveAs(W(dir.File("Books.ac2")), false, false));
    EXPECT_TRUE(ReadBytes(dir.File("Books.ac2")) == saved);
  }
  CbArchiviaSheet edited;
  std::filesystem::remove(dir.File("Books.xml"));  // no question to replace it
  auto archive = MakeArchive(ExportFormat::kXml);
  ASSERT_TRUE(archive->Execute(true));
  EXPECT_TRUE(book->IsModified());
  EXPECT_EQ(book->GetUndoHistory().GetUndoName(), 3345);
}

namespace {

// Records what an export scope found changed, in place of the assertion.
class CbArchiviaBreaches : public IExportBreach {
 public:
  void OnBookChanged(QulCartella&, const char* what, bool digest, bool undo) override {
    found.push_back(std::string(what) + (digest ? " digest" : "") + (undo ? " undo" : ""));
  }
  std::vector<std::string> found;

 private:
  ScopedInstall<IExportBreach> m_install{this};
};

}  // namespace

// The scope itself: a run that changes a value, a column width or the undo
// list is named (digest and undo), and the book stays marked; a run that
// only marks the book is given back unmodified, with the tables that were
// marked before still marked.
TEST_F(CbArchiviaBookTest, ExportScopeNamesEveryChangeOfTheBook) {
  CbArchiviaBreaches breaches;
  BDTabDati* accounts = BookKind().GetAccounts();
  {
    ExportScope scope(book, "cell");
    accounts->GetRows().GetAt(0)->SetField(dbl::account::kDescription, W("Till"));
    EXPECT_FALSE(scope.Finish());
  }
  EXPECT_TRUE(book->IsModified());
  ASSERT_TRUE(book->SaveAs(W(dir.File("Books.ac2")), false, false));
  {
    ExportScope scope(book, "width");
    Colonna* column = accounts->GetViews().GetViewAt(0)->FindColumn(dbl::account::kDescription);
    ASSERT_NE(column, nullptr);
    column->SetWidthPx(column->GetWidthPx() + 7);
  }
  ASSERT_TRUE(book->SaveAs(W(dir.File("Books.ac2")), false, false));
  {
    ExportScope scope(book, "undo");
    book->PushSettingsUndo(3345, W("Test"), W("A"), CStringW());
  }
  {
    ExportScope outer(book, "outer");
    ExportScope inner(book, "inner");
    EXPECT_TRUE(outer.IsChecking());
    EXPECT_FALSE(inner.IsChecking());
  }
  EXPECT_EQ(breaches.found, (std::vector<std::string>{"cell digest", "width digest", "undo undo"}));
  ASSERT_TRUE(book->SaveAs(W(dir.File("Books.ac2")), false, false));
  breaches.found.clear();
  {
    ExportScope scope(book, "mark");
    accounts->SetModified(true);
    EXPECT_TRUE(book->IsModified());
  }
  EXPECT_FALSE(book->IsModified());
  EXPECT_TRUE(breaches.found.empty());
}

// Every export of a book with a saved quarter's VAT report, a saved card, the
// user's selections and a column width of their own: the whole file in every
// format (the archive and the plain export), each table in every format, and
// the command's export. The content digest a save would write is the same
// after each, the book unmodified, its undo list empty, and no scope found a
// change.
TEST_F(CbArchiviaBookTest, EveryExportLeavesTheContentDigestAsItWas) {
  CbArchiviaBreaches breaches;
  ContDoppia& kind = BookKind();
  RiassuntoIva_Parametri secondQuarter;
  secondQuarter.period.begin = W("20260401");
  secondQuarter.period.end = W("20260630");
  secondQuarter.period.specified = true;
  RiassuntoIva summary(kind, secondQuarter);
  ASSERT_TRUE(summary.Build());
  SchedaConto_Parametri cardOptions;
  cardOptions.account = W("1000");
  cardOptions.period.begin = W("20260201");
  cardOptions.period.end = W("20260331");
  cardOptions.period.specified = true;
  ASSERT_NE(kind.BuildAccountCard(cardOptions), nullptr);
  ASSERT_NE(book->ShowSelection(TableIds::kTransactions), nullptr);
  ColonnaList* view = kind.GetAccounts()->GetViews().GetViewAt(0);
  Colonna* column = view->FindColumn(dbl::account::kDescription);
  ASSERT_NE(column, nullptr);
  column->SetWidthPx(333);
  ASSERT_TRUE(book->SaveAs(W(dir.File("Books.ac2")), false, false));
  const CStringW digest = book->ContentDigest();
  ASSERT_TRUE(digest.HasText());
  auto unchanged = [&](const std::string& what) {
    SCOPED_TRACE(what);
    EXPECT_TRUE(book->ContentDigest() == digest);
    EXPECT_FALSE(book->IsModified());
    EXPECT_EQ(book->GetUndoHistory().GetUndoCount(), 0u);
  };
  for (const int format : {ExportFormat::kPdf, ExportFormat::kXml, ExportFormat::kHtml, ExportFormat::kExcel}) {
    auto archive = MakeArchive(format);
    archive->GetOptions()->ricalcolaTutto = true;
    archive->SetItem(CB_ArchiviaTo::kItemVatReportByPeriod, true);
    archive->SetItem(CB_ArchiviaTo::kItemAccountCards, true);
    archive->SetItem(CB_ArchiviaTo::kItemFileInfo, true);
    archive->SetItem(TableIds::kVatReport, true);
    ASSERT_TRUE(archive->Execute(false));
    unchanged("archive " + std::to_string(format));
  }
  for (const int format : {ExportFormat::kHtml, ExportFormat::kXml, ExportFormat::kExcel, ExportFormat::kPdf,
                           ExportFormat::kText}) {
    ArchiviaToNormale plain(book, format);
    plain.LoadParameters();
    plain.GetOptions()->shellExecute = false;
    plain.GetOptions()->ricalcolaTutto = false;
    ASSERT_TRUE(plain.Execute(false));
    unchanged("whole file " + std::to_string(format));
    for (const int table : {TableIds::kAccounts, TableIds::kTransactions, TableIds::kVatReport,
                            TableIds::kAccountCard}) {
      ArchiviaToSingolaTabella single(book->GetTable(table), format);
      single.LoadParameters();
      single.GetOptions()->shellExecute = false;
      ASSERT_TRUE(single.Execute(false));
      unchanged("table " + std::to_string(table) + " " + std::to_string(format));
    }
  }
  auto command = MakeArchiviaFileExporter(book, ExportFormat::kXml);
  ASSERT_NE(command, nullptr);
  command->LoadParameters();
  command->SetOption(W("shellExecute"), W("0"));
  ASSERT_TRUE(command->Execute(false));
  unchanged("command");
  EXPECT_TRUE(breaches.found.empty());
}

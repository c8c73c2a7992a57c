// The options of a whole accounting file's archive: the item list built for
// a file, the defaults of each format, the command letters and their
// fix-ups, and the XML form with the items merged by id.
#include <gtest/gtest.h>

#include <tinyxml2.h>

#include <string>
#include <vector>

#include "../doubleentry/test_doubleentry_support.h"
#include "accounting/cashbook/ContCassa.h"
#include "document/BDTabDati.h"
#include "document/FileKindFactory.h"
#include "document/ExportFormat.h"
#include "document/TableIds.h"
#include "foundation/ContCampoNomeValore.h"
#include "importexport/CB_ArchiviaTo_parametri.h"
#include "reportparams/ListaPreferiti.h"

namespace {

using ArchOpts = CB_ArchiviaTo_parametri;

std::string ArchOptsU8(const CStringWBase& text) { return text.ToStdUtf8(); }

// id and description of every item, in order.
std::vector<std::pair<int, std::string>> ArchOptsItemList(const ArchOpts& options) {
  // The list keeps the order of `items`, because the tests compare it as a whole. A missing,
  // extra, moved or renamed item makes the comparison fail.
  std::vector<std::pair<int, std::string>> list;
  for (const ArchOpts::Item& item : options.items) list.emplace_back(item.id, ArchOptsU8(item.descr));
  return list;
}

// Collects only the choices' texts, in list order, so two items can be compared without regard to
// which choice is selected. An item without choices gives an empty vector.
std::vector<std::string> ArchOptsChoiceKeys(const ArchOpts::Item& item) {
  std::vector<std::string> keys;
  for (int i = 0; i < item.views.GetCount(); ++i) keys.push_back(ArchOptsU8(item.views.GetText(i)));
  return keys;
}

class ArchiveOptionsBook : public ::testing::Test {
 protected:
  void SetUp() override {
    file = books.Make(TipoCartella(100, 110, 100));
    // A fatal failure in SetUp makes gtest skip the test body, so the tests can use `file` without
    // checking it again.
    ASSERT_NE(file, nullptr);
  }

  dbltest::DoubleEntryFixture books;
  // A plain pointer got from `books.Make`. The tests never delete it and use it only while `books`
  // lives.
  QulCartella* file = nullptr;
};

TEST_F(ArchiveOptionsBook, ItemListOfADoubleEntryFileWithVat) {
  ArchOpts options(ExportFormat::kPdf, file);
  // The order is part of what is checked: first the file's tables, then the two items by period,
  // then the cards, and the file information last, nine items in all.
  const std::vector<std::pair<int, std::string>> expected = {
      {TableIds::kAccounts, "Accounts"},
      {TableIds::kTransactions, "Transactions"},
      {TableIds::kTotals, "Totals"},
      {TableIds::kVatCodes, "VAT codes"},
      {TableIds::kVatReport, "VAT report"},
      {ArchOpts::kItemVatReportPeriods, "VAT report periods"},
      {ArchOpts::kItemAccountsPeriods, "Accounts periods"},
      {ArchOpts::kItemAccountsCards, "Accounts cards"},
      {ArchOpts::kItemFileInfo, "Info file"},
  };
  EXPECT_EQ(ArchOptsItemList(options), expected);
  // A freshly built list has every item switched on for printing. The id is streamed so that a
  // failure names the item concerned.
  for (const ArchOpts::Item& item : options.items) {
    EXPECT_TRUE(item.print) << item.id;
    EXPECT_EQ(item.type, 1);
  }
  // The accounts item offers the shown views and selects the current one.
  const ArchOpts::Item* accounts = options.FindItem(TableIds::kAccounts);
  ASSERT_NE(accounts, nullptr);
  const BDTabDati* table = file->GetTable(TableIds::kAccounts);
  const ColonnaList* current = table->GetViews().FindView(table->GetViews().GetCurrentViewId());
  ASSERT_NE(current, nullptr);
  // The item stores the view's XML name, while SelectedChoiceText gives the name shown to the
  // user. The two checks keep these apart: code that saves or sets the selection works with the
  // first, code that displays it with the second.
  EXPECT_EQ(ArchOptsU8(accounts->viewSelected), ArchOptsU8(current->GetXmlName()));
  EXPECT_EQ(ArchOptsU8(accounts->SelectedChoiceText()), ArchOptsU8(current->GetName()));
  // The cards item has the same choices as the accounts.
  EXPECT_EQ(ArchOptsChoiceKeys(*options.FindItem(ArchOpts::kItemAccountsCards)), ArchOptsChoiceKeys(*accounts));
  // The period item offers the views of a table by period.
  const ArchOpts::Item* periods = options.FindItem(ArchOpts::kItemAccountsPeriods);
  EXPECT_EQ(ArchOptsChoiceKeys(*periods), (std::vector<std::string>{"Complete", "Balances", "Totals"}));
  EXPECT_EQ(ArchOptsU8(periods->viewSelected), "Complete");
  // Nothing else is left in the file.
  EXPECT_EQ(file->GetTable(TableIds::kReportStructure), nullptr);
  // The lookups.
  EXPECT_EQ(options.FindItem(999), nullptr);
  // Positions outside the list answer null. With nine items the valid ones are 0 to 8, so -1 and 9
  // are the nearest wrong positions on either side.
  EXPECT_EQ(options.GetItemAt(-1), nullptr);
  EXPECT_EQ(options.GetItemAt(options.GetItemCount()), nullptr);
  EXPECT_EQ(options.GetItemAt(0)->id, TableIds::kAccounts);
}

// The cash-book kind's maker while the object lives.
class ArchiveOptionsCashKind {
 public:
  // SetFileKindMaker returns the maker it replaces, and that one is kept for the destructor. The
  // saving has to come before InstallCashBookKind, otherwise the maker just installed would be the
  // one put back.
  ArchiveOptionsCashKind() : m_previous(SetFileKindMaker(FileKindClass::kContCassa, nullptr)) {
    InstallCashBookKind();
  }
  // The makers are shared by the whole process, so the earlier one is put back even when a test
  // returns early on a failed ASSERT.
  ~ArchiveOptionsCashKind() { SetFileKindMaker(FileKindClass::kContCassa, m_previous); }
  // A copy would hold the same saved maker and put it back a second time, possibly while another
  // object still relies on the cash-book kind.
  ArchiveOptionsCashKind(const ArchiveOptionsCashKind&) = delete;
  ArchiveOptionsCashKind& operator=(const ArchiveOptionsCashKind&) = delete;

 private:
  FileKindMaker m_previous;
};

TEST(ArchiveOptionsCashBook, ItemListWithCategories) {
  dbltest::DoubleEntryFixture books;
  // Must stand before the call to Make, which needs the cash-book maker in place to build this
  // kind of file. Locals are destroyed in reverse order, so the maker is put back before `books`
  // goes away.
  ArchiveOptionsCashKind cashKind;
  QulCartella* cash = books.Make(TipoCartella(130, 100, 100));
  ASSERT_NE(cash, nullptr);
  ArchOpts options(ExportFormat::kHtml, cash);
  std::vector<std::pair<int, std::string>> expected;
  // These are candidates in the order the item list should follow. A table the file does not have
  // is left out, and the descriptions are taken from the tables' own titles instead of fixed
  // texts.
  for (int tableId : {TableIds::kAccounts, TableIds::kCategories, TableIds::kTransactions, TableIds::kTotals,
                      TableIds::kVatCodes, TableIds::kExchangeRates, TableIds::kVatReport}) {
    if (const BDTabDati* table = cash->GetTable(tableId)) expected.emplace_back(tableId, ArchOptsU8(table->GetTitle()));
  }
  // The loop above passes over a missing table silently, so this makes sure the categories really
  // are among the items compared.
  ASSERT_NE(cash->GetTable(TableIds::kCategories), nullptr);
  // Both items by period come before both items for cards, accounts ahead of categories each time.
  // Unlike the double-entry list, this one has no item for VAT report periods.
  expected.emplace_back(ArchOpts::kItemAccountsPeriods, "Accounts periods");
  expected.emplace_back(ArchOpts::kItemCategoriesPeriods, "Categories periods");
  expected.emplace_back(ArchOpts::kItemAccountsCards, "Accounts cards");
  expected.emplace_back(ArchOpts::kItemCategoriesCards, "Categories cards");
  expected.emplace_back(ArchOpts::kItemFileInfo, "Info file");
  EXPECT_EQ(ArchOptsItemList(options), expected);
  EXPECT_EQ(ArchOptsChoiceKeys(*options.FindItem(ArchOpts::kItemCategoriesCards)),
            ArchOptsChoiceKeys(*options.FindItem(TableIds::kCategories)));
  EXPECT_EQ(ArchOptsChoiceKeys(*options.FindItem(ArchOpts::kItemCategoriesPeriods)),
            (std::vector<std::string>{"Complete", "Balances", "Totals"}));
}

TEST_F(ArchiveOptionsBook, ItemsPutAtTheFrontAndFromFavourites) {
  ArchOpts options(ExportFormat::kPdf, file);
  ListaPreferiti favourites;
  // Built without a file, so it has no items of its own. It only supplies parameters to store
  // under the two names.
  ArchOpts first(ExportFormat::kPdf);
  favourites.StoreParameters(CStringW(u"Year"), first);
  favourites.StoreParameters(CStringW(u"Quarter"), first);
  favourites.SetLastUsed(CStringW(u"Quarter"));
  // The favourites become the item's choices in the order they were stored, and the last one used
  // becomes the selection: "Quarter" is selected although "Year" comes first. The returned
  // reference is read only before the next PrependItem, since a later insertion can leave it
  // stale.
  ArchOpts::Item& sheet = options.PrependItem(ArchOpts::kItemBalanceSheet, CStringW(u"Enhanced balance sheet"), favourites);
  EXPECT_TRUE(sheet.print);
  EXPECT_EQ(ArchOptsChoiceKeys(sheet), (std::vector<std::string>{"Year", "Quarter"}));
  EXPECT_EQ(ArchOptsU8(sheet.viewSelected), "Quarter");
  EXPECT_EQ(options.GetItemAt(0)->id, ArchOpts::kItemBalanceSheet);

  // This overload takes the id and description from the table. The constructor had already listed
  // the VAT codes, so the id now occurs twice, which the last check of this test relies on.
  options.PrependItem(*file->GetTable(TableIds::kVatCodes));
  EXPECT_EQ(options.GetItemAt(0)->id, TableIds::kVatCodes);
  EXPECT_EQ(ArchOptsU8(options.GetItemAt(0)->descr), "VAT codes");
  // FindItem answers the first of two items with one id.
  EXPECT_EQ(options.FindItem(TableIds::kVatCodes), options.GetItemAt(0));
}

TEST(ArchiveOptionsDefaults, PerFormat) {
  struct Case {
    int format;
    bool schede;
    bool contiPeriodi;
    bool ivaPerc;
    bool ivaMov;
  };
  const Case cases[] = {
      {ExportFormat::kHtml, true, false, true, true},
      {ExportFormat::kXml, false, true, false, true},
      {ExportFormat::kExcel, false, true, false, false},
      {ExportFormat::kPdf, false, true, true, true},
  };
  // The options are built from a format alone, so there are no items, and what differs between the
  // rows comes from the format. The month counts and the limit of 36 periods are the same for all
  // four.
  for (const Case& c : cases) {
    ArchOpts options(c.format);
    EXPECT_EQ(options.includiSchede, c.schede) << c.format;
    EXPECT_EQ(options.includiContiPeriodi, c.contiPeriodi) << c.format;
    EXPECT_EQ(options.parametriIva.includiPerc, c.ivaPerc) << c.format;
    EXPECT_EQ(options.parametriIva.includiMov, c.ivaMov) << c.format;
    EXPECT_EQ(options.contiPeriodiNrMesi, 1);
    EXPECT_EQ(options.ivaPeriodiNrMesi, 3);
    EXPECT_EQ(options.maxNrPeriodi, 36);
    EXPECT_TRUE(options.periodiAnnoCompleto);
    EXPECT_FALSE(options.includiBilancio);
    EXPECT_TRUE(options.items.empty());
    // SetDefaults brings them back after a change.
    options.includiSchede = !c.schede;
    // The value is set to the opposite of the expected one, so SetDefaults has to change it for
    // the test to pass. For PDF, includiPerc goes from true to false and must come back as true,
    // which also shows that the record still knows its format.
    options.parametriIva.includiPerc = !c.ivaPerc;
    options.ivaPeriodiNrMesi = 12;
    options.SetDefaults();
    EXPECT_EQ(options.includiSchede, c.schede) << c.format;
    EXPECT_EQ(options.parametriIva.includiPerc, c.ivaPerc) << c.format;
    EXPECT_EQ(options.ivaPeriodiNrMesi, 3);
  }
}

TEST(ArchiveOptionsCommand, LettersAndFixUps) {
  struct Case {
    // The names and values handed to ReadCommandParams. In "export_include" an upper-case letter
    // switches an option on and a lower-case one switches it off; letters not given keep the
    // default. The letters are applied from left to right: "NnC" switches N on and then off again,
    // so it ends as 0.
    std::vector<std::pair<const char16_t*, const char16_t*>> params;
    // Expected flags C D E F G H I L M N O P, then ma, mv, mm.
    std::string flags;
    // Zero counts as not given and leaves the default, here 1. A negative number of months is
    // accepted, since -1 is kept as it is.
    int ma;
    int mv;
    // Only a positive limit is taken: 500 replaces the default, while 0 and -4 both leave 36.
    int mm;
  };
  // PDF defaults: C D E F G H I L M on, N O P off.
  const Case cases[] = {
      {{}, "111111111000", 1, 3, 36},
      {{{u"export_include", u"cD"}}, "011111111000", 1, 3, 36},
      {{{u"export_include", u"cdefghilmNOP"}}, "000000000111", 1, 3, 36},
      {{{u"export_include", u"NnC"}}, "111111111000", 1, 3, 36},
      {{{u"export_include_ma", u"-1"}, {u"export_include_mv", u"12"}, {u"export_include_mm", u"500"}}, "111111111000", -1, 12, 500},
      {{{u"export_include_ma", u"0"}, {u"export_include_mv", u"0"}, {u"export_include_mm", u"0"}}, "111111111000", 1, 3, 36},
      {{{u"export_include_mm", u"-4"}, {u"export_include_ma", u"6"}}, "111111111000", 6, 3, 36},
  };
  for (const Case& c : cases) {
    // A new record for each case, so that letters and numbers read in one row cannot carry over
    // into the next.
    ArchOpts options(ExportFormat::kPdf);
    ContCampoNomeValore params;
    std::string label;
    for (const auto& [name, value] : c.params) {
      params.SetValue(CStringW(name), CStringW(value));
      label += ArchOptsU8(CStringW(name)) + "=" + ArchOptsU8(CStringW(value)) + " ";
    }
    options.ReadCommandParams(params);
    // The entries must stay in the letter order of the `flags` string, C to P. For "cD" the first
    // entry, includiMov, becomes 0 and the second stays 1, giving "011111111000".
    const bool flags[] = {options.includiMov,          options.includiConti,      options.includiCat,
                          options.includiTotali,       options.includiCambi,      options.includiIva,
                          options.includiContiPeriodi, options.includiIvaPeriodi, options.periodiAnnoCompleto,
                          options.includiSchede,       options.includiBilancio,   options.includiBilancio2};
    std::string got;
    for (bool flag : flags) got += flag ? '1' : '0';
    EXPECT_EQ(got, c.flags) << label;
    EXPECT_EQ(options.contiPeriodiNrMesi, c.ma) << label;
    EXPECT_EQ(options.ivaPeriodiNrMesi, c.mv) << label;
    EXPECT_EQ(options.maxNrPeriodi, c.mm) << label;
  }
}

TEST(ArchiveOptionsCommand, BaseLettersAndNestedRecordsReadTheirs) {
  ArchOpts options(ExportFormat::kPdf);
  ContCampoNomeValore params;
  // The same letters mean different things in different parameters. Here "a" and "b" concern the
  // general options, while in "vat_op" they reach only the nested VAT record, where "a" switches
  // off includiMov, which PDF has on by default.
  params.SetValue(CStringW(u"export_include"), CStringW(u"abD"));
  params.SetValue(CStringW(u"vat_op"), CStringW(u"aB"));
  params.SetValue(CStringW(u"cmd_p1"), CStringW(u"out.pdf"));
  options.ReadCommandParams(params);
  EXPECT_FALSE(options.ricalcolaTutto);
  EXPECT_FALSE(options.includiStat);
  EXPECT_TRUE(options.includiConti);
  EXPECT_FALSE(options.parametriIva.includiMov);
  EXPECT_TRUE(options.parametriIva.includiConti);
  EXPECT_EQ(ArchOptsU8(options.csFileName), "out.pdf");
}

// The names of the children of an element, in order.
std::vector<std::string> ArchOptsChildNames(const tinyxml2::XMLElement* element) {
  std::vector<std::string> names;
  // FirstChildElement and NextSiblingElement pass over text and comments, so only elements are
  // listed. An element without child elements gives an empty vector.
  for (const tinyxml2::XMLElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
    names.emplace_back(child->Name());
  }
  return names;
}

TEST_F(ArchiveOptionsBook, XmlElementOrderAndItemElement) {
  ArchOpts options(ExportFormat::kHtml, file);
  tinyxml2::XMLDocument document;
  tinyxml2::XMLElement* element = options.WriteXml(document);
  // WriteXml creates the element in the document but does not attach it, so the caller has to
  // choose its place.
  document.InsertEndChild(element);
  EXPECT_STREQ(element->Name(), "ArchiviaOpzioniCB");
  const std::vector<std::string> expected = {
      "includiConti", "includiCat", "includiMov", "includiSchede", "includiIva", "includiCambi",
      "includiGiornale", "includiTotali", "includiContiPeriodi", "includiIvaPeriodi", "contiPeriodiNrMesi",
      "periodiAnnoCompleto", "ivaPeriodiNrMesi", "periodo", "parametriIva", "includiBilancio",
      "includiBilancio2", "includiBudget", "includiContiPeriodo", "includiCatPeriodo", "includiStat",
      "includiRiassuntoIva", "includiRiassuntoIvaPeriodo", "includiSchedeCat", "exportItemList",
      "ArchiviaOpzioni", "ParametriDlgCC_default"};
  EXPECT_EQ(ArchOptsChildNames(element), expected);
  // A nested record is written in two levels: an element named after the member, and inside it one
  // named after the record's own type.
  EXPECT_STREQ(element->FirstChildElement("parametriIva")->FirstChildElement()->Name(), "RiassuntoIvaParametri");
  EXPECT_STREQ(element->FirstChildElement("periodo")->FirstChildElement()->Name(), "DatiSelezionaPeriodo");
  const tinyxml2::XMLElement* list = element->FirstChildElement("exportItemList");
  int count = 0;
  for (const tinyxml2::XMLElement* entry = list->FirstChildElement(); entry; entry = entry->NextSiblingElement()) {
    EXPECT_STREQ(entry->Name(), "exportItem");
    ++count;
  }
  EXPECT_EQ(count, options.GetItemCount());
  // Without a file the printer writes to memory, and the compact mode adds no line breaks or
  // indentation, so the text can be compared exactly.
  tinyxml2::XMLPrinter printer(nullptr, true);
  list->FirstChildElement("exportItem")->Accept(&printer);
  // The item's list of choices does not appear in the text, only the selected view, which is taken
  // from the record because it depends on the file. The empty description is written as a
  // self-closed element.
  EXPECT_EQ(std::string(printer.CStr()),
            "<exportItem><ExportItem><id>100</id><descr>Accounts</descr><print>1</print><type>1</type><viewSelected>" +
                ArchOptsU8(options.items[0].viewSelected) +
                "</viewSelected><ParametriDlgCC_default><lastPage>0</lastPage><csDescrizioneParametri/>"
                "</ParametriDlgCC_default></ExportItem></exportItem>");
}

TEST_F(ArchiveOptionsBook, XmlRoundTripMergesItemsById) {
  ArchOpts saved(ExportFormat::kPdf, file);
  // Many of these values differ from the PDF defaults, such as 120 periods instead of 36 and 6 VAT
  // months instead of 3. A field lost in writing or reading would therefore show up as its
  // default.
  saved.includiMov = false;
  saved.includiSchede = true;
  saved.includiGiornale = true;
  saved.contiPeriodiNrMesi = -1;
  saved.ivaPeriodiNrMesi = 6;
  saved.periodiAnnoCompleto = false;
  saved.includiBilancio2 = true;
  saved.includiSchedeCat = true;
  saved.includiStat = false;
  saved.maxNrPeriodi = 120;
  saved.parametriIva.includiConti = true;
  saved.parametriIva.includiPerc = false;
  saved.description = CStringW(u"Year end");
  saved.FindItem(TableIds::kTransactions)->print = false;
  saved.FindItem(ArchOpts::kItemAccountsPeriods)->viewSelected = CStringW(u"Totals");
  // An item the reading record does not have is ignored.
  ArchOpts::Item foreign;
  foreign.id = TableIds::kExchangeRates;
  foreign.descr = CStringW(u"Exchange rates");
  foreign.print = true;
  saved.items.push_back(foreign);
  // An item the XML lacks keeps its values.
  saved.items.erase(saved.items.begin() + 2);  // Totals
  const CStringA text = saved.ToXmlText();

  ArchOpts read(ExportFormat::kPdf, file);
  // Both values differ from what a new record has, so finding them unchanged after reading shows
  // that the item was left alone and not reset.
  read.FindItem(TableIds::kTotals)->print = false;
  read.FindItem(TableIds::kTotals)->viewSelected = CStringW(u"Kept");
  ASSERT_TRUE(read.FromXmlText(text));
  EXPECT_FALSE(read.includiMov);
  EXPECT_TRUE(read.includiSchede);
  EXPECT_TRUE(read.includiGiornale);
  EXPECT_EQ(read.contiPeriodiNrMesi, -1);
  EXPECT_EQ(read.ivaPeriodiNrMesi, 6);
  EXPECT_FALSE(read.periodiAnnoCompleto);
  EXPECT_TRUE(read.includiBilancio2);
  EXPECT_TRUE(read.includiSchedeCat);
  EXPECT_FALSE(read.includiStat);
  // maxNrPeriodi is not a direct child of ArchiviaOpzioniCB in the element order tested above, so
  // it has to come through one of the nested elements.
  EXPECT_EQ(read.maxNrPeriodi, 120);
  EXPECT_TRUE(read.parametriIva.includiConti);
  EXPECT_FALSE(read.parametriIva.includiPerc);
  EXPECT_EQ(ArchOptsU8(read.description), "Year end");

  // The XML also holds nine items, one added and one removed, so the count alone would not tell
  // merging from replacing. The missing exchange rates and the kept totals do.
  EXPECT_EQ(read.GetItemCount(), 9);
  EXPECT_EQ(read.FindItem(TableIds::kExchangeRates), nullptr);
  EXPECT_FALSE(read.FindItem(TableIds::kTransactions)->print);
  EXPECT_TRUE(read.FindItem(TableIds::kAccounts)->print);
  EXPECT_EQ(ArchOptsU8(read.FindItem(ArchOpts::kItemAccountsPeriods)->viewSelected), "Totals");
  EXPECT_FALSE(read.FindItem(TableIds::kTotals)->print);
  EXPECT_EQ(ArchOptsU8(read.FindItem(TableIds::kTotals)->viewSelected), "Kept");
  // The choices are not stored: the reading record keeps its own.
  EXPECT_EQ(ArchOptsChoiceKeys(*read.FindItem(ArchOpts::kItemAccountsPeriods)),
            (std::vector<std::string>{"Complete", "Balances", "Totals"}));
  // Written again, the text is the same but for the two list differences.
  ArchOpts again(ExportFormat::kPdf, file);
  // The comparison is with the text of `read` and not with the first text, which has the exchange
  // rates and lacks the totals. Both records here have the same nine items, so nothing is dropped
  // and the texts must match.
  again.FromXmlText(read.ToXmlText());
  EXPECT_EQ(again.ToXmlText().ToStdString(), read.ToXmlText().ToStdString());
}

TEST_F(ArchiveOptionsBook, CopiesKeepItemsAndNestedRecords) {
  ArchOpts options(ExportFormat::kPdf, file);
  options.parametriIva.includiConti = true;
  options.items[1].print = false;
  ArchOpts copy(options);
  EXPECT_EQ(copy.ToXmlText().ToStdString(), options.ToXmlText().ToStdString());
  // The choices are not part of the XML, so equal texts do not prove that they were copied and
  // they are compared separately.
  EXPECT_EQ(copy.items[0].views.GetCount(), options.items[0].views.GetCount());
  // Starts with another format and no items, so the assignment has to replace the format, the
  // options and the whole list.
  ArchOpts assigned(ExportFormat::kHtml);
  assigned = options;
  EXPECT_EQ(assigned.ToXmlText().ToStdString(), options.ToXmlText().ToStdString());
  EXPECT_EQ(assigned.nrFormato, ExportFormat::kPdf);
}

}  // namespace

// The program's own XML: byte-exact documents, the options that leave parts
// out, names and texts that XML cannot take as they are.

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <string>

#include "document/ExportFormat.h"
#include "importexport/ConvToExcel.h"
#include "importexport/ConvToXml.h"
#include "test_export_support.h"

using namespace exporttest;

namespace {

// The style list as the format gives it: sizes default, 8, 10, 12, 14, each
// plain, bold, italic, bold and italic.
std::string StyleList() {
  std::string text = "<Styles>\r\n";
  // Size 0 stands for the default size and is written as 10, so "Default" and "s10" both have size
  // 10 but remain separate styles. Five sizes with four kinds each make twenty styles.
  for (int size : {0, 8, 10, 12, 14}) {
    // The kinds are 0 plain, 1 bold, 2 italic and 3 both, so size 8 gives s8, s8b, s8i and s8bi in
    // this order.
    for (int kind = 0; kind < 4; ++kind) {
      const bool bold = kind == 1 || kind == 3;
      const bool italic = kind >= 2;
      std::string name = "s" + std::to_string(size) + (bold ? "b" : "") + (italic ? "i" : "");
      // Only the plain default style has a name of its own. The other default styles keep the
      // pattern: s0b, s0i and s0bi.
      if (name == "s0") name = "Default";
      // The two blanks after "Style" belong to the expected bytes, and the comparison fails if one
      // of them is removed.
      text += "<Style  ID=\"" + name + "\">\r\n<Size>" + std::to_string(size == 0 ? 10 : size) + "</Size>\r\n";
      if (bold) text += "<Bold>1</Bold>\r\n";
      if (italic) text += "<Italic>1</Italic>\r\n";
      text += "</Style>\r\n";
    }
  }
  return text + "</Styles>\r\n";
}

// One field block with type and display information of a test column.
std::string Field(int sequence, const std::string& name, int number, const std::string& datatype,
                  const std::string& extra = "", const std::string& period = "") {
  // Opens the Field element but doesn't close it: the closing tag comes from Display, so the two
  // must be called in pairs and in this order. The Period attribute is left out when no period is
  // given.
  std::string text = "<Field ID=\"" + name + "\"" + (period.empty() ? "" : " Period=\"" + period + "\"") + ">\r\n";
  text += Lines({"<Sequence>" + std::to_string(sequence) + "</Sequence>", "<Number>" + std::to_string(number) + "</Number>",
                 "<Name>" + name + "</Name>", "<Datatype>" + datatype + "</Datatype>"});
  // Added exactly as given, so the caller must include the line ends. It holds what stands between
  // the data type and the headers, such as MaxLength and Decimals.
  text += extra;
  return text;
}

// The second half of a field block, with the closing tag that Field leaves out. The test columns
// use one text as both header and description, so the name is enough. Alignment is written only
// for right-aligned columns, and the period dates come after Visible.
std::string Display(const std::string& name, bool rightAligned, const std::string& periodDates = "") {
  return Lines({"<Header1>" + name + "</Header1>", "<Description>" + name + "</Description>", "<Width>100</Width>"}) +
         (rightAligned ? "<Alignment>1</Alignment>\r\n" : "") + "<Visible>1</Visible>\r\n" + periodDates +
         "</Field>\r\n";
}

std::string SmallTableFieldList() {
  // Shared by all columns but Done, which has a length of 5. Amount columns add their decimals
  // behind it, and Budget is the only column with a period, given as an attribute and as two
  // dates.
  const std::string maxLength = "<MaxLength>256</MaxLength>\r\n";
  return "<FieldList>\r\n" + Field(1, "Description", kText, "String", maxLength) + Display("Description", false) +
         Field(2, "Quantity", kNumber, "Number", maxLength) + Display("Quantity", true) +
         Field(3, "Amount", kAmount, "Amount", maxLength + "<Decimals>2</Decimals>\r\n") + Display("Amount", true) +
         Field(4, "Date", kDate, "Date", maxLength) + Display("Date", true) +
         Field(5, "Time", kTime, "Time", maxLength) + Display("Time", true) +
         Field(6, "Done", kCheck, "Bool", "<MaxLength>5</MaxLength>\r\n") + Display("Done", true) +
         Field(7, "Budget", kBudget, "Amount", maxLength + "<Decimals>2</Decimals>\r\n", "1") +
         Display("Budget", true, "<PeriodBegin>2026-01-01</PeriodBegin>\r\n<PeriodEnd>2026-12-31</PeriodEnd>\r\n") +
         "</FieldList>\r\n";
}

std::string SmallTableRows() {
  // Dates are written with hyphens, the style stands before the values, and Budget repeats its
  // column's period as an attribute. The second row has no elements for Description, Time, Done
  // and Budget, and none for a style.
  return Lines({"<RowList>", "<Row ID=\"1\">", "<Unique>1</Unique>", "<Style>s8b</Style>",
                "<Description>Paper &amp; ink &lt;A4&gt;</Description>", "<Quantity>12</Quantity>",
                "<Amount>1234.50</Amount>", "<Date>2026-03-15</Date>", "<Time>14:30:05.250</Time>", "<Done>1</Done>",
                "<Budget Period=\"1\">-7.25</Budget>", "</Row>", "<Row ID=\"2\">", "<Unique>2</Unique>",
                "<Quantity>3</Quantity>", "<Amount>-0.05</Amount>", "<Date>1899-12-31</Date>", "</Row>",
                "</RowList>"});
}

std::string Export(ConvToXml& converter, QulCartella* file, BDTabDati* table, int viewId = 0) {
  ExportText out;
  // EXPECT is needed here because GoogleTest's ASSERT macros can't be used in a function that
  // returns a value. After a failed conversion the caller still compares whatever text was
  // written.
  EXPECT_TRUE(converter.ConvertTableToString(out, file, table, viewId));
  return out.ToUtf8();
}

TEST_F(ExportTest, SmallTableByteForByte) {
  // The version in which the file was created appears in the document, so it must be fixed for the
  // expected text to be constant.
  file.SetCreationVersion(W("5.1.2"));
  BDTabDati* table = SmallTable();
  ConvToXml converter{ConvertTo_Parametri(ExportFormat::kXml)};
  // Put together in the order of the document: properties, styles, table head, field list, rows.
  // The empty line after VersionCreated is part of the format, and nothing follows the last
  // closing tag, not even a line end.
  const std::string expected =
      Lines({"<?xml version=\"1.0\"?>", "<AC2 version=\"1.0\">", "<DocumentProperties><Version>6.0.8</Version>",
             "<VersionCreated>5.1.2</VersionCreated>", "", "</DocumentProperties>"}) +
      StyleList() +
      Lines({"<Table ID=\"Items\">", "<Name>Articoli</Name>", "<IDNumber>100</IDNumber>", "<Header>Articoli</Header>"}) +
      SmallTableFieldList() + SmallTableRows() + "</Table>\r\n</AC2>";
  EXPECT_EQ(Export(converter, &file, table), expected);
  // The rows' unique names were removed again.
  EXPECT_TRUE(table->GetRows().GetAt(0)->GetField(BDTabDati::kRowIdentifierField).IsEmpty());
  EXPECT_EQ(Utf8(converter.GetMimeType()), "text/xml");
}

TEST_F(ExportTest, DataOnlyHasRowsAlone) {
  BDTabDati* table = SmallTable();
  // Table property 1 becomes the Period attribute and property 10 the Unit attribute, with Unit
  // written first. In the byte-for-byte test above neither attribute appears.
  table->SetProperty(1, W("3"));
  table->SetProperty(10, W("EUR"));
  ConvertTo_Parametri options(ExportFormat::kXml);
  // Leaves out the document properties, the styles, the table's name and number and the field list
  // at once. The XML declaration, the root element, the table with its attributes and the rows
  // remain.
  options.esportaComeDati = true;
  ConvToXml converter(options);
  EXPECT_EQ(Export(converter, &file, table),
            Lines({"<?xml version=\"1.0\"?>", "<AC2 version=\"1.0\">", "<Table ID=\"Items\" Unit=\"EUR\" Period=\"3\">"}) +
                SmallTableRows() + "</Table>\r\n</AC2>");
}

TEST_F(ExportTest, EmptyTableRowRangeStyleSheetAndTableProperties) {
  // A table number of 0 is written as the empty element IDNumber, and a table without rows still
  // gets its RowList element.
  BDTabDati* table = AddTable(0, "Empty", "Leer");
  table->SetLongTitle(W("All & nothing"));
  table->SetProperty(4, W("20260101"));
  table->SetProperty(5, W("20260331"));
  // Property 6 becomes PeriodFreq and property 8 PeriodTxt, with the text written before the
  // frequency. Properties 4 and 5 are the period's dates, stored without hyphens and written with
  // them.
  table->SetProperty(6, W("3M"));
  table->SetProperty(8, W("Q1"));
  ConvertTo_Parametri options(ExportFormat::kXml);
  // These three switches each remove one part. Name, IDNumber and Header stay in the table, which
  // is the difference from esportaComeDati.
  options.includiProprieta = false;
  options.includiStyleList = false;
  options.includiFieldList = false;
  // The path is turned into a file URL: the backslashes become slashes and the ampersand is
  // escaped, while the blank stays as it is.
  options.csFileNameStyleSheet = W("C:\\Style & co\\a.xsl");
  ConvToXml converter(options);
  EXPECT_EQ(Export(converter, &file, table),
            Lines({"<?xml version=\"1.0\"?>",
                   "<?xml-stylesheet type=\"text/xsl\" href=\"file:///C:/Style &amp; co/a.xsl\"?>",
                   "<AC2 version=\"1.0\">", "<Table ID=\"Empty\">", "<Name>Leer</Name>", "<IDNumber/>",
                   "<Header>Leer</Header>", "<Description>All &amp; nothing</Description>",
                   "<PeriodBegin>2026-01-01</PeriodBegin>", "<PeriodEnd>2026-03-31</PeriodEnd>",
                   "<PeriodTxt>Q1</PeriodTxt>", "<PeriodFreq>3M</PeriodFreq>", "<RowList>", "</RowList>",
                   "</Table>"}) +
                "</AC2>");
}

TEST_F(ExportTest, RowRangeRowStatesAndSectionHeaders) {
  BDTabDati* table = AddTable();
  AddRow(table, {{kText, "first"}});
  // The value SECTION_HEADER in field 3 is written as the element SectionHeader with value 1.
  AddRow(table, {{3, "SECTION_HEADER"}});
  AddRow(table, {{kText, "third"}});
  Riga* second = table->GetRows().GetAt(1);
  // These members of the row, not its fields, give the elements BaseRow, NewPage and Error, the
  // last of which holds the level's number, 2.
  second->sourceIndex = 4;
  second->newPage = true;
  second->messageLevel = Riga::kLevelError;
  ConvertTo_Parametri options(ExportFormat::kXml);
  options.esportaComeDati = true;
  options.conIntervalloRighe = true;
  // The range counts from 0 and includes both ends, so 1 to 1 is the second row alone. Row ID and
  // Unique still count from the start of the table, which gives 2 and not 1.
  options.nrPrimaRiga = 1;
  options.nrUltimaRiga = 1;
  ConvToXml converter(options);
  EXPECT_EQ(Export(converter, &file, table),
            Lines({"<?xml version=\"1.0\"?>", "<AC2 version=\"1.0\">", "<Table ID=\"Items\">", "<RowList>",
                   "<Row ID=\"2\">", "<Unique>2</Unique>", "<BaseRow>4</BaseRow>", "<NewPage>1</NewPage>",
                   "<Error>2</Error>", "<SectionHeader>1</SectionHeader>", "</Row>", "</RowList>", "</Table>"}) +
                "</AC2>");
}

TEST_F(ExportTest, ViewListAndVisibleColumnsOfTheChosenView) {
  BDTabDati* table = AddTable();
  AddRow(table, {{kText, "a"}, {kNumber, "1"}, {kAmount, "2.00"}});
  ColonnaList second;
  second.SetViewId(1000);
  second.SetXmlNameAsIs(W("Short"));
  second.SetNameAsIs(W("Kurz"));
  // The columns stand in the opposite order to the first view and Quantity is missing, so the rows
  // show which view was used: the Quantity value 1 must not appear in them.
  second.AddColumn(MakeColumn("Amount", kAmount, TipoDato::kAmount));
  second.AddColumn(MakeColumn("Description", kText, TipoDato::kText));
  table->GetViews().SetView(second);
  // The table's selected view is deliberately not the exported one, so the result depends on the
  // view number passed to Export and not on the selection.
  table->GetViews().SelectView(ColonnaList::kFirstViewId);

  ConvertTo_Parametri options(ExportFormat::kXml);
  options.includiProprieta = false;
  options.includiStyleList = false;
  options.includiFieldList = false;
  options.includiViewList = true;
  options.soloColonneVisibili = true;
  ConvToXml converter(options);
  const std::string text = Export(converter, &file, table, 1000);
  // The rows carry the chosen view's columns in its order.
  EXPECT_NE(text.find("<Row ID=\"1\">\r\n<Unique>1</Unique>\r\n<Amount>2.00</Amount>\r\n<Description>a</Description>\r\n"
                      "</Row>\r\n"),
            std::string::npos)
      << text;
  // Every view, with its own field list without type information.
  EXPECT_NE(text.find("<ViewList>\r\n<View ID=\"Base\"><Sequence>1</Sequence>\r\n<Name>Base</Name>\r\n"
                      "<Number>1</Number>\r\n<Visible>1</Visible>\r\n<System>0</System>\r\n\r\n<FieldList>\r\n"
                      "<Field ID=\"Description\">\r\n<Sequence>1</Sequence>\r\n<Number>1001</Number>\r\n"
                      "<Name>Description</Name>\r\n<Header1>Description</Header1>\r\n"),
            std::string::npos)
      << text;
  // The view's XML name becomes the ID, its caption the Name and its number the Number, while
  // Sequence is its position in the list.
  EXPECT_NE(text.find("<View ID=\"Short\"><Sequence>2</Sequence>\r\n<Name>Kurz</Name>\r\n<Number>1000</Number>\r\n"),
            std::string::npos);
}

// A character that XML allows in a name but not at its start is kept and gets an underscore before
// it: "1Total" becomes "_1Total". One that isn't allowed at all is replaced, one underscore for
// each, so x<y>&"' becomes x_y____. The colon is replaced too, as it would mark a namespace
// prefix. U+10400 takes two UTF-16 units and must be judged as one character, or it would end up
// as two underscores.
TEST(ExportXmlNames, ValidNamesStayAndOthersAreMadeValid) {
  struct Case {
    std::u16string name;
    std::u16string element;
  } cases[] = {
      {u"Amount", u"Amount"},
      {u"Betrag_1.2-x", u"Betrag_1.2-x"},
      {u"Größe", u"Größe"},
      {u"Сумма", u"Сумма"},
      {u"1Total", u"_1Total"},
      {u"-x", u"_-x"},
      {u"a b", u"a_b"},
      {u"a:b", u"a_b"},
      {u"x<y>&\"'", u"x_y____"},
      {u"", u"_"},
      {u"a\x01z", u"a_z"},
      {u"\U00010400x", u"\U00010400x"},
  };
  for (const Case& c : cases) EXPECT_EQ(ConvToXml::ValidElementName(c.name), c.element);
}

// A table whose texts, headers and names hold every character that XML
// treats specially.
class HostileTable : public ExportTest {
 protected:
  static constexpr const char* kValue = "Tom & \"Jerry\" <it's> \x01 ü € 中文";
  // XML 1.0 can't hold the character U+0001, not even as a character reference, so the replacement
  // character U+FFFD comes back in its place. Everything else must return unchanged.
  static constexpr const char* kValueBack = "Tom & \"Jerry\" <it's> \xEF\xBF\xBD ü € 中文";

  BDTabDati* Make() {
    BDTabDati* table = AddTable(7, "Bad <\"&'> Name", "Név & <co>");
    ColonnaList view = ItemColumns();
    Colonna odd = MakeColumn("x", 4100, TipoDato::kText);
    // This name is kept in its raw form, unlike the table's name. The export therefore has to make
    // an element name of it for the rows but can keep it whole in the field list's attribute.
    odd.SetIdAsIs(W("1 bad:<name>&"));
    odd.SetNameAsIs(W("Nom \"bizarre\""));
    odd.SetHeader1(W("Header <1> & 'q'"));
    odd.SetDescription(W("\x02 desc"));
    // Custom attribute 101 is the column's period, which the rows carry as the Period attribute.
    odd.SetCustomAttribute(101, W("P<1>&\""));
    // Added behind the other columns, which is why the test can find its description as the last
    // Field of the field list.
    view.AddColumn(odd);
    table->GetViews().SetView(view);
    table->SetProperty(1, W("1&<2>"));
    table->SetProperty(10, W("\"u\""));
    AddRow(table, {{kText, kValue}, {4100, kValue}, {kDate, "2026-01-xx"}});
    return table;
  }
};

TEST_F(HostileTable, OwnXmlParsesAndGivesTheTextsBack) {
  BDTabDati* table = Make();
  ConvertTo_Parametri options(ExportFormat::kXml);
  options.includiViewList = true;
  ConvToXml converter(options);
  const std::string text = Export(converter, &file, table);
  // The document owns all its elements, so it must live as long as the pointers taken from it
  // below.
  tinyxml2::XMLDocument document;
  ASSERT_EQ(ParseError(text, document), "") << text;
  const tinyxml2::XMLElement* xmlTable = document.RootElement()->FirstChildElement("Table");
  ASSERT_NE(xmlTable, nullptr);
  // A table's XML name is always an identifier.
  EXPECT_STREQ(xmlTable->Attribute("ID"), "Bad_Name");
  EXPECT_STREQ(xmlTable->Attribute("Period"), "1&<2>");
  EXPECT_STREQ(xmlTable->Attribute("Unit"), "\"u\"");
  EXPECT_STREQ(xmlTable->FirstChildElement("Name")->GetText(), "Név & <co>");
  const tinyxml2::XMLElement* row = xmlTable->FirstChildElement("RowList")->FirstChildElement("Row");
  EXPECT_STREQ(row->FirstChildElement("Description")->GetText(), kValueBack);
  // The column name "1 bad:<name>&" as an element name: an underscore goes before the digit, and
  // the blank, the colon, both angle brackets and the ampersand each become one.
  const tinyxml2::XMLElement* odd = row->FirstChildElement("_1_bad__name__");
  ASSERT_NE(odd, nullptr) << text;
  EXPECT_STREQ(odd->GetText(), kValueBack);
  EXPECT_STREQ(odd->Attribute("Period"), "P<1>&\"");
  // A date the table holds in another form is written as stored.
  EXPECT_STREQ(row->FirstChildElement("Date")->GetText(), "2026-01-xx");
  // The field list keeps the column's own XML name in its attribute.
  const tinyxml2::XMLElement* field = xmlTable->FirstChildElement("FieldList")->LastChildElement("Field");
  EXPECT_STREQ(field->Attribute("ID"), "1 bad:<name>&");
  EXPECT_STREQ(field->FirstChildElement("Header1")->GetText(), "Header <1> & 'q'");
  EXPECT_STREQ(field->FirstChildElement("Description")->GetText(), "\xEF\xBF\xBD desc");
}

}  // namespace

namespace {

TEST_F(ExportTest, ExportsLeaveTheTableAsItWas) {
  BDTabDati* table = AddTable();
  // The key column supplies the middle part of the rows' names, so the row with "Bank" is named
  // Items_Bank.
  table->SetKeyColumn(kText);
  // A value of the field that holds the rows' names during an export.
  AddRow(table, {{BDTabDati::kRowIdentifierField, "kept"}, {kText, "Cash"}});
  AddRow(table, {{kText, "Bank"}});
  // Adding the rows may mark the table as modified. Clearing the mark here lets the check below
  // speak for the exports alone.
  table->SetModified(false);
  const ConvertTo_Parametri xmlOptions(ExportFormat::kXml);
  ConvToXml xml(xmlOptions);
  ExportText out;
  xml.ConvertTable(out, table, 0);
  ConvertTo_Parametri excelOptions(ExportFormat::kExcel);
  excelOptions.creaNomiCelle = true;
  ConvToExcel excel(excelOptions);
  excel.ConvertTable(out, table, 0);
  // The value from before the export must be put back, since merely emptying the field afterwards
  // would lose it.
  EXPECT_EQ(Utf8(table->GetRows().GetAt(0)->GetField(BDTabDati::kRowIdentifierField)), "kept");
  EXPECT_TRUE(table->GetRows().GetAt(1)->GetField(BDTabDati::kRowIdentifierField).IsEmpty());
  EXPECT_FALSE(table->IsModified());
  // The names were there while the table was written.
  EXPECT_EQ(Utf8(excel.GetNames().back().name), "Items_Bank_Budget");
}

}  // namespace

namespace {

TEST_F(ExportTest, AColumnNumberedOneExportsTheRowsUniqueNames) {
  BDTabDati* table = AddTable();
  ColonnaList view = ItemColumns();
  // Position 0 puts the column first, so Index comes before Description in each row. Its column
  // number is that of the field holding the rows' names during an export, so those names are
  // written as ordinary values.
  view.AddColumn(MakeColumn("Index", BDTabDati::kRowIdentifierField, TipoDato::kText), 0);
  table->GetViews().SetView(view);
  table->SetKeyColumn(kText);
  AddRow(table, {{kText, "Cash"}});
  // The same key as the row before, so its name gets a number: Items_Cash_2. The third row has no
  // key value, gets no name and is written without an Index element.
  AddRow(table, {{kText, "Cash"}});
  AddRow(table, {{kNumber, "1"}});
  ConvertTo_Parametri options(ExportFormat::kXml);
  options.esportaComeDati = true;
  ConvToXml converter(options);
  EXPECT_EQ(Export(converter, &file, table),
            Lines({"<?xml version=\"1.0\"?>", "<AC2 version=\"1.0\">", "<Table ID=\"Items\">", "<RowList>",
                   "<Row ID=\"1\">", "<Unique>1</Unique>", "<Index>Items_Cash</Index>", "<Description>Cash</Description>",
                   "</Row>", "<Row ID=\"2\">", "<Unique>2</Unique>", "<Index>Items_Cash_2</Index>",
                   "<Description>Cash</Description>", "</Row>", "<Row ID=\"3\">", "<Unique>3</Unique>",
                   "<Quantity>1</Quantity>", "</Row>", "</RowList>", "</Table>"}) +
                "</AC2>");
  // Even with a visible column for this field, the names are there only during the export and are
  // gone from the table afterwards.
  EXPECT_TRUE(table->GetRows().GetAt(0)->GetField(BDTabDati::kRowIdentifierField).IsEmpty());
}

}  // namespace

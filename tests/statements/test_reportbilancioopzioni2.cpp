// Options of the balance sheet by groups: defaults from the file, the XML
// form and its reading rules, and the row options given back to the rows of
// the chart after accounts were renumbered or duplicated.

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <string>
#include <vector>

#include "../doubleentry/test_doubleentry_support.h"
#include "foundation/RigaList.h"
#include "statements/ReportBilancioOpzioni2.h"

using namespace dbltest;

namespace {

// The two header properties are set before a test constructs its options, because the constructor
// copies them from the file at that moment.
class OptionsTest : public ::testing::Test, public DoubleEntryFixture {
 protected:
  void SetUp() override {
    file = Make(TipoCartella(100, 100, 100));
    ASSERT_NE(file, nullptr);
    file->GetProperties().Intestazione1 = W("Firm Ltd");
    file->GetProperties().Intestazione2 = W("Year 2026");
  }

  QulCartella* file = nullptr;
};

std::string Xml(const ParametriDlgXML& record) { return record.ToXmlText().ToStdString(); }

// The names of the children of the record's element, in order.
std::vector<std::string> ChildNames(const ParametriDlgXML& record) {
  tinyxml2::XMLDocument document;
  // The element made by WriteXml belongs to the document but is not yet part of its tree. It has
  // to be inserted before RootElement can return it, and the document must live as long as its
  // children are read.
  document.InsertEndChild(record.WriteXml(document));
  std::vector<std::string> names;
  for (const tinyxml2::XMLElement* child = document.RootElement()->FirstChildElement(); child;
       child = child->NextSiblingElement())
    names.emplace_back(child->Name());
  return names;
}

// Rows of {account, group, section, description}.
RigaList Rows(const std::vector<std::vector<const char*>>& rows) {
  RigaList list;
  for (const auto& r : rows) {
    Riga row;
    // The ids stand in the order of the input columns: account, group, section, description. An
    // empty string leaves the field unset, so a title row has its description alone. Each input
    // row needs all four strings.
    const int ids[] = {1011, 1010, 4, 1012};
    for (int i = 0; i < 4; ++i)
      if (r[i][0] != '\0') row.SetField(ids[i], W(r[i]));
    list.AppendRow(row, true);
  }
  return list;
}

std::vector<std::string> Options(const RigaList& rows) {
  std::vector<std::string> out;
  // Field 203 is where a chart row keeps its report options; a row without options gives an empty
  // string.
  for (const auto& row : rows) out.push_back(Utf8(row->GetField(203)));
  return out;
}

}  // namespace

TEST_F(OptionsTest, DefaultsComeFromTheFile) {
  ReportBilancioOpzioni2 options(file, nullptr);
  EXPECT_EQ(Utf8(options.header1), "Firm Ltd");
  EXPECT_EQ(Utf8(options.header2), "Year 2026");
  EXPECT_EQ(Utf8(options.header3), "");
  // The first entry is a filler so that the index equals the text's key, which runs from 1 to 5.
  const char* texts[] = {"", "Profit", "Loss", "Profit and Loss", "-.-", "Budget"};
  for (int key = 1; key <= 5; ++key) {
    EXPECT_EQ(Utf8(options.texts.GetField(key)), texts[key]) << key;
    EXPECT_EQ(Utf8(options.initialTexts.GetField(key)), texts[key]) << key;
  }
  EXPECT_TRUE(options.conMovimentoConto);
  EXPECT_TRUE(options.conPercentuali);
  EXPECT_TRUE(options.conImportiInDivisa);
  EXPECT_FALSE(options.conSaldoPrecedente || options.conBudget || options.conNumeriConto ||
               options.conSaldiAZero || options.conPaginaIniziale || options.conData ||
               options.conNumeriPagina);
  // The four row switches set to false leave no key.
  EXPECT_EQ(Utf8(options.reportParameters.GetFlagsText()), "");
  EXPECT_EQ(options.style.selectedStyle, 2);
  EXPECT_EQ(options.style.GetBuilders().size(), 6u);
  EXPECT_FALSE(options.IsByPeriod());
  EXPECT_FALSE(options.IsBySegment());

  // Without a file the texts and the first two headers stay.
  options.texts.SetField(1, W("Gain"));
  options.header1 = W("Kept");
  options.header3 = W("Cleared");
  // Without a file there is no source for the default texts, so "Gain" stays and is also copied to
  // the initial texts, which held "Profit" before. The third header does not depend on the file
  // and is cleared.
  options.SetDefaults(nullptr);
  EXPECT_EQ(Utf8(options.texts.GetField(1)), "Gain");
  EXPECT_EQ(Utf8(options.initialTexts.GetField(1)), "Gain");
  EXPECT_EQ(Utf8(options.header1), "Kept");
  EXPECT_EQ(Utf8(options.header3), "");
}

TEST_F(OptionsTest, XmlOrderAndRoundTrip) {
  ReportBilancioOpzioni2 options(file, nullptr);
  // The comparison is by position, so an element that is added, dropped or moved fails the test
  // even if reading would still work.
  const std::vector<std::string> expected = {
      "conBudget", "conData", "conImportiInDivisa", "conMovimentoConto", "conNumeriConto",
      "conNumeriPagina", "conPaginaIniziale", "conPercentuali", "conSaldiAZero",
      "conSaldoPrecedente", "csFontName", "csInt_CurrentBil", "csInt_CurrentBilPeriodo",
      "csInt_CurrentCE", "csInt_CurrentCEPeriodo", "csInt_PrecBil", "csInt_PrecCE",
      "csIntestazione1", "csIntestazione2", "csIntestazione3", "csIntestazione4",
      "csIntestazione4Periodo", "parametriReport", "customRigaList", "ccMargini", "ccTesti",
      "ccTestiOri", "parametriStile", "paramContiPeriodo", "ParametriDlgCC_default"};
  EXPECT_EQ(ChildNames(options), expected);

  options.conBudget = true;
  options.conMovimentoConto = false;
  // The ampersand and angle brackets must be escaped on writing and come back unchanged. The
  // values set here differ from the defaults, so a field that is not read back shows up.
  options.header3 = W("R&D <dept>");
  options.headingIncomePrevious = W("2025");
  options.reportParameters.SetFlagsText(W("XA;"));
  options.texts.SetField(4, W("nil"));
  // Zero is a real margin and must not be replaced by the default on reading. The top margin is
  // left alone and keeps its 25.
  options.margins.SetLeft(0);
  options.periods.subdivisionKind = 2;
  options.style.selectedStyle = 4;
  options.description = W("mine");
  const std::string text = Xml(options);
  EXPECT_NE(text.find("<conBudget>1</conBudget>"), std::string::npos);
  EXPECT_NE(text.find("<conMovimentoConto/>"), std::string::npos);
  // These options were made without a row list, so the element is written but has nothing in it.
  EXPECT_NE(text.find("<customRigaList/>"), std::string::npos);

  ReportBilancioOpzioni2 read(file, nullptr);
  ASSERT_TRUE(read.FromXmlText(CStringA(text.c_str())));
  EXPECT_TRUE(read.conBudget);
  EXPECT_FALSE(read.conMovimentoConto);
  EXPECT_EQ(Utf8(read.header3), "R&D <dept>");
  EXPECT_EQ(Utf8(read.headingIncomePrevious), "2025");
  EXPECT_EQ(Utf8(read.reportParameters.GetFlagsText()), "XA;");
  EXPECT_EQ(Utf8(read.texts.GetField(4)), "nil");
  EXPECT_EQ(Utf8(read.initialTexts.GetField(4)), "-.-");
  EXPECT_EQ(read.margins.GetLeft(), 0.0f);
  EXPECT_EQ(read.margins.GetTop(), 25.0f);
  EXPECT_TRUE(read.IsBySegment());
  EXPECT_EQ(read.style.selectedStyle, 4);
  EXPECT_EQ(Utf8(read.description), "mine");
  EXPECT_EQ(Xml(read), text);
}

TEST_F(OptionsTest, AbsentElementsKeepTheirFieldsEmptyOnesClear) {
  ReportBilancioOpzioni2 options(file, nullptr);
  options.header3 = W("kept");
  options.header4 = W("cleared");
  options.conPercentuali = true;
  // The record's own element inside another one is found too.
  ASSERT_TRUE(options.FromXmlText(
      "<fav><ReportBilancioOpzioni2><csIntestazione4/><conPercentuali/>"
      "</ReportBilancioOpzioni2></fav>"));
  // Three cases in one text: header3 has no element and keeps its value, header4 has an empty one
  // and is cleared, and an empty flag element switches conPercentuali off. conImportiInDivisa is
  // not mentioned and stays at its default of true.
  EXPECT_EQ(Utf8(options.header3), "kept");
  EXPECT_EQ(Utf8(options.header4), "");
  EXPECT_FALSE(options.conPercentuali);
  EXPECT_TRUE(options.conImportiInDivisa);
}

TEST_F(OptionsTest, RowOptionsFindTheirRowsAgain) {
  // 0: account 1000; 1: group 10; 2 and 3: two sections "1"; 4: a title; 5
  // and 6: the same account number twice, told apart by the description.
  RigaList rows = Rows({{"1000", "", "", "Cash"},
                        {"", "10", "", "Liquid"},
                        {"", "", "1", "Assets"},
                        {"", "", "1", "More assets"},
                        {"", "", "", "Notes"},
                        {"2000", "", "", "Bank"},
                        {"2000", "", "", "Post"}});
  const std::vector<std::string> options = {"XL;", "GA;", "", "SINVERT;", "DES=x;", "", "ZL;"};
  for (int i = 0; i < 7; ++i) rows.SetField(i, 203, W(options[i]));
  // The writer takes the options from the rows it was given, so field 203 must be filled before
  // the XML is made.
  ReportBilancioOpzioni2 writer(file, &rows);
  const std::string text = Xml(writer);

  // The chart changed: 1000 renumbered 1001, group 10 renamed, the title
  // moved; the duplicated 2000 rows swapped places.
  RigaList changed = Rows({{"1001", "", "", "Cash"},
                           {"", "11", "", "Liquid funds"},
                           {"", "", "1", "Assets"},
                           {"", "", "1", "More assets"},
                           {"2000", "", "", "Post"},
                           {"2000", "", "", "Bank"},
                           {"", "", "", "Notes moved"},
                           {"3000", "", "", "Stale"}});
  changed.SetField(7, 203, W("XA;"));  // cleared on reading
  // The unique ids of the written rows: 1 to 7; the renamed group row keeps
  // its id, so it is found by id when no value matches.
  for (int i = 0; i < changed.GetCount(); ++i) changed.GetAt(i)->rowId = 100 + i;
  // Row 1 is the one row that shares an id with the written list; the others now have ids from 100
  // on. Its group number and its description have both changed, so the id is the last link to
  // "GA;".
  changed.GetAt(1)->rowId = rows.GetAt(1)->rowId;
  ReportBilancioOpzioni2 reader(file, &changed);
  ASSERT_TRUE(reader.FromXmlText(CStringA(text.c_str())));
  // "XL;" follows Cash to 1001 by its description, "SINVERT;" goes to the second section "1", and
  // "ZL;" follows Post to its new place in row 4. "DES=x;" is lost, because neither the title's
  // text nor its id is found again, and the stale "XA;" in row 7 is gone.
  EXPECT_EQ(Options(changed), (std::vector<std::string>{"XL;", "GA;", "", "SINVERT;", "ZL;", "",
                                                        "", ""}));
}

TEST_F(OptionsTest, ReadingWithoutRowListClearsEveryRow) {
  RigaList rows = Rows({{"1000", "", "", "Cash"}, {"", "10", "", "Liquid"}});
  rows.SetField(0, 203, W("XL;"));
  rows.SetField(1, 203, W("GA;"));
  ReportBilancioOpzioni2 options(file, &rows);
  // Row options do not follow the rule for absent elements. Other fields keep their values when
  // their element is missing, but a missing row list still empties field 203 of the rows.
  ASSERT_TRUE(options.FromXmlText("<ReportBilancioOpzioni2/>"));
  EXPECT_EQ(Options(rows), (std::vector<std::string>{"", ""}));
}

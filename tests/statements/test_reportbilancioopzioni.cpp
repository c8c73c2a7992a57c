// Options of the balance sheet by class: defaults and texts from the file,
// the XML form, and the numbered-field form of older files.

#include <gtest/gtest.h>

#include <string>

#include "../doubleentry/test_doubleentry_support.h"
#include "statements/ReportBilancioOpzioni.h"

using namespace dbltest;

namespace {

// Each test gets a fresh file and builds its options from it. The fatal check in SetUp keeps the
// test body from running with a null file.
class ClassicOptionsTest : public ::testing::Test, public DoubleEntryFixture {
 protected:
  void SetUp() override {
    file = Make(TipoCartella(100, 100, 100));
    ASSERT_NE(file, nullptr);
  }

  QulCartella* file = nullptr;
};

std::string Xml(const ParametriDlgXML& record) { return record.ToXmlText().ToStdString(); }

}  // namespace

TEST_F(ClassicOptionsTest, DefaultsAndTexts) {
  // The two headers are taken from the file's properties when the options are constructed.
  // Emptying them first makes the expected "" independent of what the new file contains; the
  // options built later, after the property is set, show "Firm".
  file->GetProperties().Intestazione1.Empty();
  file->GetProperties().Intestazione2.Empty();
  ReportBilancioOpzioni options(file);
  EXPECT_EQ(Utf8(options.header1), "");
  EXPECT_EQ(Utf8(options.header2), "");
  const struct {
    int key;
    const char* text;
  } texts[] = {{1, "ASSETS"},       {8, "TOTAL REVENUE"},
               {9, "Profit"},       {11, "Profit and Loss"},
               {12, "-.-"},         {17, "Total off balance sheet liabilities"},
               {18, "Budget"},      {20, "Profit & Loss Statement"}};
  for (const auto& t : texts) {
    EXPECT_EQ(Utf8(options.texts.GetField(t.key)), t.text) << t.key;
    // Both sets of texts start out equal. They are separate afterwards: changing a text leaves its
    // initial text as it was, as the XML test shows with "Deficit" and "Loss".
    EXPECT_EQ(Utf8(options.initialTexts.GetField(t.key)), t.text) << t.key;
  }
  EXPECT_TRUE(options.stampaAttivi && options.stampaRicavi && options.perditaNeiPassivi);
  EXPECT_FALSE(options.stampaFuoriBilancioAttivi || options.stampaFuoriBilancioPassivi);
  EXPECT_EQ(Utf8(options.reportParameters.GetFlagsText()), "");
  EXPECT_EQ(options.style.selectedStyle, 2);

  file->GetProperties().Intestazione1 = W("Firm");
  ReportBilancioOpzioni named(file);
  EXPECT_EQ(Utf8(named.header1), "Firm");

  // The previous year only without a period.
  named.conSaldoPrecedente = true;
  EXPECT_TRUE(named.ShowsPreviousYear());
  named.period.specified = true;
  EXPECT_FALSE(named.ShowsPreviousYear());
}

TEST_F(ClassicOptionsTest, XmlWithEveryFlagOffAndMissingElements) {
  ReportBilancioOpzioni options(file);
  for (bool* flag : {&options.stampaAttivi, &options.stampaPassivi, &options.stampaCosti,
                     &options.stampaRicavi, &options.perditaNeiPassivi,
                     &options.conMovimentoConto, &options.conPercentuali,
                     &options.conImportiInDivisa})
    *flag = false;
  options.header4Period = W("Q1 & Q2");
  options.texts.SetField(10, W("Deficit"));
  const std::string text = Xml(options);
  // Both searches give the same position when the run of three empty elements begins at the first
  // conData element. This checks that a flag that is off is still written, as an empty element,
  // and that the three are neighbours.
  EXPECT_EQ(text.find("<conData/><conImportiInDivisa/><conMovimentoConto/>"),
            text.find("<conData/>"));
  EXPECT_NE(text.find("<stampaRicavi/><parametriReport/><ccMargini>"), std::string::npos);
  EXPECT_NE(text.find("</ccTestiOri><periodo><DatiSelezionaPeriodo>"), std::string::npos);

  ReportBilancioOpzioni read(file);
  read.conData = true;  // not in the text below: kept
  // The erased element is 10 characters long. An absent element leaves its field alone, so conData
  // stays true after reading; it is set back to false before the two texts are compared.
  const std::string withoutDate = std::string(text).erase(text.find("<conData/>"), 10);
  ASSERT_TRUE(read.FromXmlText(CStringA(withoutDate.c_str())));
  EXPECT_TRUE(read.conData);
  read.conData = false;
  EXPECT_EQ(Xml(read), text);
  EXPECT_EQ(Utf8(read.header4Period), "Q1 & Q2");
  EXPECT_EQ(Utf8(read.texts.GetField(10)), "Deficit");
  EXPECT_EQ(Utf8(read.initialTexts.GetField(10)), "Loss");

  // The record's own element and its parent read alike.
  ReportBilancioOpzioni fromParent(file);
  ASSERT_TRUE(fromParent.FromXmlText(CStringA(("<fav>" + withoutDate + "</fav>").c_str())));
  // This copy never had conData changed, so its default of false already agrees with the written
  // text.
  EXPECT_EQ(Xml(fromParent), text);
}

TEST_F(ClassicOptionsTest, NumberedFields) {
  ReportBilancioOpzioni options(file);
  options.lastPage = 3;
  options.header3 = W("third");
  options.headingIncomePeriod = W("Jan-Mar");
  options.header4Period = W("period");
  options.stampaCosti = false;
  options.stampaFuoriBilancioPassivi = true;
  options.conPaginaIniziale = true;
  options.dueClassiPerPagina = true;
  options.period.specified = true;
  options.period.begin = W("20260101");
  ContCampo record;
  options.SaveToRecord(record, 500);
  // The keys belong to a base of 500: the last page is at 501, the third header at 512. A flag
  // that is on is stored as "1", one that is off as an empty field, as with 522.
  const struct {
    int key;
    const char* value;
  } fields[] = {{501, "3"},         {512, "third"},  {519, "Jan-Mar"}, {550, "period"},
                {520, "1"},         {522, ""},       {525, "1"},       {526, "1"},
                {530, ""},          {532, "1"},      {534, "1"},       {536, "1"},
                {537, "1"},         {1620, "20260101"}, {1622, "1"}};
  for (const auto& f : fields) EXPECT_EQ(Utf8(record.GetField(f.key)), f.value) << f.key;

  ReportBilancioOpzioni read(file);
  // These three values are set before loading and must survive it, because loading the numbered
  // form does not bring them back.
  read.conData = true;
  read.conNumeriPagina = true;
  read.texts.SetField(1, W("kept"));
  read.LoadFromRecord(record, 500);
  EXPECT_TRUE(read.conData);
  EXPECT_TRUE(read.conNumeriPagina);
  EXPECT_EQ(Utf8(read.texts.GetField(1)), "kept");
  EXPECT_EQ(read.lastPage, 3);
  EXPECT_EQ(Utf8(read.header3), "third");
  EXPECT_EQ(Utf8(read.headingIncomePeriod), "Jan-Mar");
  EXPECT_FALSE(read.stampaCosti);
  EXPECT_TRUE(read.stampaFuoriBilancioPassivi && read.conPaginaIniziale &&
              read.dueClassiPerPagina && read.period.specified);
  // Saving what was loaded and comparing the whole record also covers the stored fields that the
  // table above does not list.
  ContCampo again;
  read.SaveToRecord(again, 500);
  EXPECT_EQ(Utf8(again), Utf8(record));
}

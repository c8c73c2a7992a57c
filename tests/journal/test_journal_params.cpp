// The parameter records of the journals and their XML.

#include <gtest/gtest.h>

#include <string>

#include "foundation/CStringA.h"
#include "journal/JournalTransactionsParam.h"
#include "journal/JournalVatParam.h"
#include "test_journal_support.h"

using jrntest::Utf8;
using jrntest::W;

namespace {

// Taking the base record lets both journals' records through. The text is copied into a
// std::string so that the checks compare and print contents.
std::string XmlOf(const ParametriDlgXML& record) { return record.ToXmlText().GetString(); }

// A false flag or empty text is written as an empty element and a number as its digits, hence "0"
// for the frequency. The period carries its own defaults block, so lastPage and
// csDescrizioneParametri occur twice in a record.
const char kEmptyPeriod[] =
    "<DatiSelezionaPeriodo><intFrequency>0</intFrequency><csPeriodID/><csPeriodo_DataFine/>"
    "<csPeriodo_DataInizio/><ncdCampoPerSort>1010</ncdCampoPerSort><periodoSpecificato/>"
    "<ParametriDlgCC_default><lastPage>0</lastPage><csDescrizioneParametri/>"
    "</ParametriDlgCC_default></DatiSelezionaPeriodo>";

// The children of the defaults, "controllaDuplicati" where the name says.
std::string DefaultXml(const std::string& element, bool withDuplicates) {
  // The order counts, as the text is compared whole. The grouping levels run field by field: three
  // flags, three names, then three descriptions.
  return "<" + element +
         "><addAccountInfo/><addBudget/><addOpeningAmounts/><addSeparateLineForCostCenters/>"
         "<addSegmenti/><addTransactions/><includiClienti>1</includiClienti><csSingoloCliente/>"
         "<includiFornitori>1</includiFornitori><csSingoloFornitore/><includiAnnoPrecedente/>" +
         (withDuplicates ? "<controllaDuplicati/>" : "") +
         "<filtraStatoFatture>1</filtraStatoFatture><visualizzaFattureAperte>1</visualizzaFattureAperte>"
         "<visualizzaFatturePagate/><visualizzaFattureScadute>1</visualizzaFattureScadute>"
         "<csVisualizzaScadenza/><filtraSingolaFattura/><csSingolaFattura/><filtraSingoloTipoDoc/>"
         "<csTipoDoc/><usaRaggruppamentoLivello1/><usaRaggruppamentoLivello2/>"
         "<usaRaggruppamentoLivello3/><csRaggruppamentoLivello1/><csRaggruppamentoLivello2/>"
         "<csRaggruppamentoLivello3/><csRaggruppamentoLivello1Des/><csRaggruppamentoLivello2Des/>"
         "<csRaggruppamentoLivello3Des/><soloTotali/><csGruppoClienti/><csGruppoFornitori/>"
         "<csPrimaScadenzaInGiorni>30</csPrimaScadenzaInGiorni>"
         "<csSecondaScadenzaInGiorni>10</csSecondaScadenzaInGiorni>"
         "<csTerzaScadenzaInGiorni>10</csTerzaScadenzaInGiorni><periodoComplessivo>" +
         kEmptyPeriod +
         "</periodoComplessivo><ParametriDlgCC_default><lastPage>0</lastPage><csDescrizioneParametri/>"
         "</ParametriDlgCC_default></" + element + ">";
}

// Every member with an XML name away from its default.
void Change(JournalTransactionsParam& p) {
  p.addAccountInfo = p.addBudget = p.addOpeningAmounts = p.addSeparateLineForCostCenters = true;
  p.addSegmenti = p.addTransactions = true;
  // These two are true by default, as are the three flags cleared below, so here false is the
  // change.
  p.includiClienti = p.includiFornitori = false;
  p.csSingoloCliente = W("1100");
  p.csSingoloFornitore = W("2000");
  p.includiAnnoPrecedente = p.controllaDuplicati = true;
  p.filtraStatoFatture = p.visualizzaFattureAperte = p.visualizzaFattureScadute = false;
  p.visualizzaFatturePagate = p.filtraSingolaFattura = p.filtraSingoloTipoDoc = true;
  p.csVisualizzaScadenza = W("30");
  // The angle brackets here and the ampersand in the level descriptions can only come back if the
  // XML escapes and unescapes them.
  p.csSingolaFattura = W("F<1>");
  p.csTipoDoc = W("19-1");
  for (int i = 0; i < 3; ++i) {
    // The index runs from 0 to 2 while the XML names count from 1 to 3.
    p.usaRaggruppamentoLivello[i] = true;
    p.csRaggruppamentoLivello[i] = W("level " + std::to_string(i));
    p.csRaggruppamentoLivelloDes[i] = W("Level & " + std::to_string(i));
  }
  p.soloTotali = true;
  p.csGruppoClienti = W("CL");
  p.csGruppoFornitori = W("SU");
  p.csPrimaScadenzaInGiorni = W("20");
  p.csSecondaScadenzaInGiorni = W("7");
  p.csTerzaScadenzaInGiorni = W("5");
  p.period.specified = true;
  p.period.begin = W("20250101");
  p.period.end = W("20250331");
  // Only the record's own page and description change. The period's stay at 0 and empty, so mixing
  // up the two defaults blocks would show in the text.
  p.lastPage = 3;
  p.description = W("Customers");
}

}  // namespace

TEST(JournalParams, DefaultsAsXmlInChildOrder) {
  EXPECT_EQ(XmlOf(JournalTransactionsParam()), DefaultXml("JournalTransactionsParam", true));
  EXPECT_EQ(XmlOf(JournalVatParam()), DefaultXml("JournalVatParam", false));
}

// Written and read back, every member with an XML name comes back; the
// members without one keep the values of the record read into.
TEST(JournalParams, WrittenAndReadBack) {
  JournalTransactionsParam written;
  Change(written);
  // Neither of these has an XML name: the record read into must end with no accounts and its
  // default depth.
  written.accounts = {W("1000")};
  written.maxDepth = 2;
  JournalTransactionsParam read;
  // Set before reading, to show that FromXmlText doesn't reset members the XML can't carry.
  read.variants = {W("B")};
  read.addBudgetOpening = false;
  ASSERT_TRUE(read.FromXmlText(written.ToXmlText()));
  EXPECT_EQ(XmlOf(read), XmlOf(written));
  EXPECT_TRUE(read.accounts.empty());
  EXPECT_EQ(read.variants.size(), 1u);
  EXPECT_FALSE(read.addBudgetOpening);
  EXPECT_EQ(read.maxDepth, JournalTransactionsParam::kDefaultMaxDepth);
  // Checked by value too, because a member the writer left out would be missing from both texts
  // and they would still match.
  EXPECT_EQ(Utf8(read.csSingolaFattura), "F<1>");
  EXPECT_EQ(Utf8(read.period.end), "20250331");

  // A missing child leaves its member; an element nested in another is found.
  JournalTransactionsParam partial;
  ASSERT_TRUE(partial.FromXmlText(CStringA(
      "<Favourite><JournalTransactionsParam><addBudget>1</addBudget><csTipoDoc>X</csTipoDoc>"
      "</JournalTransactionsParam></Favourite>")));
  EXPECT_TRUE(partial.addBudget);
  EXPECT_EQ(Utf8(partial.csTipoDoc), "X");
  EXPECT_TRUE(partial.includiClienti);
  EXPECT_EQ(Utf8(partial.csPrimaScadenzaInGiorni), "30");
}

// The VAT journal's record has no duplicate flag in its XML: one there is
// not read.
TEST(JournalParams, VatRecordIgnoresTheDuplicateFlag) {
  JournalVatParam written;
  // The VAT record is a transactions record as well, so this sets its inherited duplicate flag to
  // true. The flag must still not be written.
  Change(written);
  const std::string text = XmlOf(written);
  EXPECT_EQ(text.find("controllaDuplicati"), std::string::npos);
  // Searching backwards from position 0 can match only at the very start, so this tests the
  // prefix.
  EXPECT_EQ(text.rfind("<JournalVatParam><addAccountInfo>1</addAccountInfo>", 0), 0u);
  JournalVatParam read;
  ASSERT_TRUE(read.FromXmlText(CStringA("<JournalVatParam><controllaDuplicati>1</controllaDuplicati>"
                                        "<soloTotali>1</soloTotali></JournalVatParam>")));
  EXPECT_FALSE(read.controllaDuplicati);
  // Shows that the children were read, so the false flag above isn't just the result of reading
  // nothing.
  EXPECT_TRUE(read.soloTotali);
  JournalVatParam back;
  ASSERT_TRUE(back.FromXmlText(written.ToXmlText()));
  EXPECT_EQ(XmlOf(back), text);
}

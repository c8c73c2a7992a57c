/*
 * Checks the parameter records of several reports and the base record they share: their exact XML,
 * the numbered fields of a ContCampo, their defaults and the command parameters they accept. Most
 * tests fill a record, store it, load it into a fresh one and compare the two. The forms treat
 * absence differently: an element missing from the XML leaves the member as it was, while a
 * missing numbered field loads as zero or false. Some members exist in only one form, so a round
 * trip through the other is expected to lose them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include <tinyxml2.h>

#include "foundation/ContCampo.h"
#include "foundation/ContCampoNomeValore.h"
#include "reportparams/ContiPerPeriodo_Parametri.h"
#include "reportparams/DatiSelezionaPeriodo.h"
#include "reportparams/ParametriDlgXML.h"
#include "reportparams/RiassuntoIva_Parametri.h"
#include "reportparams/SchedaConto_Parametri.h"
#include "test_support.h"

using paramtest::ReadXmlText;
using paramtest::Utf8;
using paramtest::W;
using paramtest::XmlOf;

namespace {

ContCampoNomeValore Params(std::initializer_list<std::pair<const char*, const char*>> pairs) {
  ContCampoNomeValore params;
  for (const auto& [name, value] : pairs) params.SetValue(W(name), W(value));
  return params;
}

// Values away from the defaults, such as frequency 3 instead of 0 and sort column 1011 instead of
// 1010. The description mixes markup characters, quotes and a non-ASCII letter, so that escaping
// and encoding are tested wherever this period is nested.
DatiSelezionaPeriodo SamplePeriod() {
  DatiSelezionaPeriodo period;
  period.specified = true;
  period.begin = W("20240401");
  period.end = W("20240630");
  period.periodId = W("2");
  period.frequency = 3;
  period.sortColumn = 1011;
  period.lastPage = 1;
  period.description = W("Q2 <& \"Zürich\">");
  return period;
}

}  // namespace

// --- The base part ---

TEST(ParametriDlgXML, BaseElementAndItsReading) {
  ParametriDlgXML record;
  EXPECT_EQ(XmlOf(record),
            "<ParametriDlgCC_default><lastPage>0</lastPage><csDescrizioneParametri/>"
            "</ParametriDlgCC_default>");
  record.lastPage = 3;
  record.description = W("Année <1>");
  const std::string text = XmlOf(record);

  // Reading must work both when the base element is the root and when it is a child, because the
  // derived records carry it inside their own element.
  const struct {
    const char* name;
    std::string xml;
  } forms[] = {
      {"the base element itself", text},
      {"a parent holding it", "<Outer><x/>" + text + "</Outer>"},
  };
  for (const auto& form : forms) {
    SCOPED_TRACE(form.name);
    ParametriDlgXML read;
    ReadXmlText(read, form.xml.c_str());
    EXPECT_EQ(read.lastPage, 3);
    EXPECT_EQ(Utf8(read.description), "Année <1>");
  }
}

TEST(ParametriDlgXML, MissingElementsLeaveFieldsAndEmptyOnesClearTexts) {
  ParametriDlgXML record;
  record.lastPage = 2;
  record.description = W("kept");
  // Neither a null node nor an element without children may reset anything.
  record.ReadXml(nullptr);
  ReadXmlText(record, "<ParametriDlgCC_default/>");
  EXPECT_EQ(record.lastPage, 2);
  EXPECT_EQ(Utf8(record.description), "kept");

  // An empty element is not the same as a missing one: it clears a text but does not turn an
  // integer into 0.
  ReadXmlText(record, "<ParametriDlgCC_default><lastPage/><csDescrizioneParametri/></ParametriDlgCC_default>");
  EXPECT_EQ(record.lastPage, 2);  // an integer without text stays
  EXPECT_EQ(Utf8(record.description), "");
}

TEST(ParametriDlgCC, LastPageInTheNumberedFields) {
  ParametriDlgXML record;
  record.description = W("only in XML");
  ContCampo fields;
  // The key is the base plus the member's offset: with base 500 and offset 1, lastPage is stored
  // under 501.
  record.SaveToRecord(fields, 500);
  EXPECT_TRUE(fields.IsEmpty());  // lastPage 0 leaves no field
  record.lastPage = 4;
  record.SaveToRecord(fields, 500);
  EXPECT_EQ(Utf8(fields.GetField(501)), "4");

  ParametriDlgXML loaded;
  // Starts at a value other than the stored one, so the 4 expected below can only come from the
  // fields.
  loaded.lastPage = 9;
  loaded.LoadFromRecord(fields, 500);
  EXPECT_EQ(loaded.lastPage, 4);
  EXPECT_EQ(Utf8(loaded.description), "");  // the description is not stored here
  // Loading from an empty record gives 0 rather than keeping 4. This is the counterpart of saving,
  // where 0 leaves no field, and the reverse of the XML reader, which keeps what it does not find.
  loaded.LoadFromRecord(ContCampo(), 500);
  EXPECT_EQ(loaded.lastPage, 0);

  // A record that reads no command parameters ignores them all.
  loaded.ReadCommandParams(Params({{"cmd_p1", "x"}, {"period_all", ""}}));
  EXPECT_EQ(loaded.lastPage, 0);
}

// --- Exact XML of the records ---

TEST(ParametriRecords, ElementsInTheirStoredOrder) {
  // The description comes out escaped twice: a less-than sign first becomes an entity, and the
  // ampersand of that entity is then escaped again. Reading has to undo both steps, which the
  // round trip below confirms with the same text.
  EXPECT_EQ(XmlOf(SamplePeriod()),
            "<DatiSelezionaPeriodo><intFrequency>3</intFrequency><csPeriodID>2</csPeriodID>"
            "<csPeriodo_DataFine>20240630</csPeriodo_DataFine>"
            "<csPeriodo_DataInizio>20240401</csPeriodo_DataInizio>"
            "<ncdCampoPerSort>1011</ncdCampoPerSort><periodoSpecificato>1</periodoSpecificato>"
            "<ParametriDlgCC_default><lastPage>1</lastPage>"
            "<csDescrizioneParametri>Q2 &amp;lt;&amp;amp; &amp;quot;Zürich&amp;quot;&amp;gt;"
            "</csDescrizioneParametri></ParametriDlgCC_default></DatiSelezionaPeriodo>");

  RiassuntoIva_Parametri vat;
  // The nested period stands with its full element inside "periodo" and has its own base element,
  // so lastPage and the description occur twice: first the period's, then the summary's own at the
  // end.
  EXPECT_EQ(XmlOf(vat),
            "<RiassuntoIvaParametri><includiMov>1</includiMov><includiCodici>1</includiCodici>"
            "<includiConti/><includiPerc>1</includiPerc><singoloCodice/><singoloGruppo/>"
            "<gruppiUtente/><csSingoloCodice/><csSingoloGruppo/><tieniGruppiVuoti/>"
            "<periodo><DatiSelezionaPeriodo><intFrequency>0</intFrequency><csPeriodID/>"
            "<csPeriodo_DataFine/><csPeriodo_DataInizio/><ncdCampoPerSort>1010</ncdCampoPerSort>"
            "<periodoSpecificato/><ParametriDlgCC_default><lastPage>0</lastPage>"
            "<csDescrizioneParametri/></ParametriDlgCC_default></DatiSelezionaPeriodo></periodo>"
            "<ParametriDlgCC_default><lastPage>0</lastPage><csDescrizioneParametri/>"
            "</ParametriDlgCC_default></RiassuntoIvaParametri>");

  ContiPerPeriodo_Parametri byPeriod;
  byPeriod.lastPage = 2;
  byPeriod.description = W("Quarters");
  const std::string text = XmlOf(byPeriod);
  // A default period, the same text for both nested periods of the record.
  const std::string empty =
      "<DatiSelezionaPeriodo><intFrequency>0</intFrequency><csPeriodID/><csPeriodo_DataFine/>"
      "<csPeriodo_DataInizio/><ncdCampoPerSort>1010</ncdCampoPerSort><periodoSpecificato/>"
      "<ParametriDlgCC_default><lastPage>0</lastPage><csDescrizioneParametri/>"
      "</ParametriDlgCC_default></DatiSelezionaPeriodo>";
  // Unlike the other records here, this one writes lastPage and the description as direct children
  // and has no base element of its own. Its own frequency goes into contiPeriodiNrMesi with 3 as
  // default, while the nested periods start at 0.
  EXPECT_EQ(text,
            "<ContiPerPeriodo_Parametri><colonnaTotalePeriodi>1</colonnaTotalePeriodi>"
            "<colonnaTotaleSegmenti>1</colonnaTotaleSegmenti><lastPage>2</lastPage>"
            "<contiPeriodiNrMesi>3</contiPeriodiNrMesi><csSegmentoPeriodi/>"
            "<maxNrPeriodi>36</maxNrPeriodi><nrLivelloSegmento>1</nrLivelloSegmento>"
            "<periodiAnnoCompleto>1</periodiAnnoCompleto><tipoSuddivisione>0</tipoSuddivisione>"
            "<periodo>" + empty + "</periodo><periodoComplessivo>" + empty +
            "</periodoComplessivo><csDescrizioneParametri>Quarters</csDescrizioneParametri>"
            "</ContiPerPeriodo_Parametri>");
}

// --- Round trips, one row per record ---

TEST(ParametriRecords, XmlRoundTripsIntoDefaultRecords) {
  // The functions of a row work on the base type so that one loop can serve every record. They
  // cast down without a check, so make, change and dump of a row must name the same record type.
  struct Case {
    const char* name;
    std::function<std::unique_ptr<ParametriDlgXML>()> make;    // a record with defaults
    std::function<void(ParametriDlgXML&)> change;              // every stored field away from them
    std::function<std::string(const ParametriDlgXML&)> dump;  // the stored fields as text
  };
  const Case cases[] = {
      {"period", [] { return std::make_unique<DatiSelezionaPeriodo>(); },
       [](ParametriDlgXML& r) { static_cast<DatiSelezionaPeriodo&>(r) = SamplePeriod(); },
       [](const ParametriDlgXML& r) {
         // Valid because this row's make function creates exactly this type.
         const auto& p = static_cast<const DatiSelezionaPeriodo&>(r);
         return Utf8(p.begin) + "|" + Utf8(p.end) + "|" + Utf8(p.periodId) + "|" +
                std::to_string(p.frequency) + "|" + std::to_string(p.sortColumn) + "|" +
                std::to_string(p.specified) + "|" + std::to_string(p.lastPage) + "|" +
                Utf8(p.description);
       }},
      {"VAT summary", [] { return std::make_unique<RiassuntoIva_Parametri>(); },
       [](ParametriDlgXML& r) {
         // Each flag is set to the opposite of its default: the three that start set are cleared,
         // the others are set.
         auto& v = static_cast<RiassuntoIva_Parametri&>(r);
         v.includiMov = false;
         v.includiCodici = false;
         v.includiConti = true;
         v.includiPerc = false;
         v.gruppiUtente = true;
         v.singoloCodice = true;
         v.singoloGruppo = true;
         v.tieniGruppiVuoti = true;
         v.period = SamplePeriod();
         // The code and the group get different texts, so storing one in place of the other would
         // show in the dump. The ampersand tests escaping in a plain member.
         v.singleCode = W("V81");
         v.singleGroup = W("G&1");
         v.lastPage = 2;
         v.description = W("Quarterly VAT");
       },
       [](const ParametriDlgXML& r) {
         const auto& v = static_cast<const RiassuntoIva_Parametri&>(r);
         return std::to_string(v.includiMov) + std::to_string(v.includiCodici) +
                std::to_string(v.includiConti) + std::to_string(v.includiPerc) +
                std::to_string(v.gruppiUtente) + std::to_string(v.singoloCodice) +
                std::to_string(v.singoloGruppo) + std::to_string(v.tieniGruppiVuoti) + "|" +
                Utf8(v.period.begin) + Utf8(v.period.description) + "|" + Utf8(v.singleCode) +
                "|" + Utf8(v.singleGroup) + "|" + std::to_string(v.lastPage) + "|" +
                Utf8(v.description);
       }},
      {"accounts by period", [] { return std::make_unique<ContiPerPeriodo_Parametri>(); },
       [](ParametriDlgXML& r) {
         // lastPage is left alone here and is missing from the dump as well, because this record
         // writes it to XML but does not read it back.
         auto& c = static_cast<ContiPerPeriodo_Parametri&>(r);
         c.subdivisionKind = 2;
         // A negative number has to survive the round trip too.
         c.frequency = -1;
         c.wholeYear = false;
         c.maxPeriods = 12;
         c.periodTotals = false;
         c.segment = W(":Milano");
         c.segmentLevel = 2;
         c.segmentTotals = false;
         c.period = SamplePeriod();
         // Only the begin is filled. The dump takes the end of one period and the begin of the
         // other, 20240630 and 20240101, so exchanged periods would be noticed.
         c.wholePeriod.specified = true;
         c.wholePeriod.begin = W("20240101");
         c.description = W("By segment");
       },
       [](const ParametriDlgXML& r) {
         const auto& c = static_cast<const ContiPerPeriodo_Parametri&>(r);
         return std::to_string(c.subdivisionKind) + "|" + std::to_string(c.frequency) + "|" +
                std::to_string(c.wholeYear) + "|" + std::to_string(c.maxPeriods) + "|" +
                std::to_string(c.periodTotals) + "|" + Utf8(c.segment) + "|" +
                std::to_string(c.segmentLevel) + "|" + std::to_string(c.segmentTotals) + "|" +
                Utf8(c.period.end) + "|" + Utf8(c.wholePeriod.begin) + "|" + Utf8(c.description);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto original = c.make();
    const std::string defaults = c.dump(*original);
    c.change(*original);
    // If the change had no effect, a reader that does nothing would pass the comparisons below, so
    // the row stops here.
    ASSERT_NE(c.dump(*original), defaults);
    // A new record holding defaults, so what it shows afterwards comes from the XML.
    auto read = c.make();
    ReadXmlText(*read, XmlOf(*original).c_str());
    EXPECT_EQ(c.dump(*read), c.dump(*original));

    // Inside a parent element the record finds its own element.
    auto nested = c.make();
    // Every record must look for its element below an unrelated parent too, as for a record kept
    // inside a larger document.
    ReadXmlText(*nested, ("<Favourite>" + XmlOf(*original) + "</Favourite>").c_str());
    EXPECT_EQ(c.dump(*nested), c.dump(*original));

    // SetDefaults brings the options back; the VAT summary keeps its texts.
    if (std::string(c.name) == "accounts by period") {
      // Restricted to the one record whose dump returns completely to the defaults; what the VAT
      // summary keeps is tested separately below.
      read->SetDefaults();
      EXPECT_EQ(c.dump(*read), defaults);
    }
  }
}

TEST(ParametriRecords, VatDefaultsKeepTheTexts) {
  RiassuntoIva_Parametri vat;
  // One flag is moved in each direction, so the reset has to set the first and clear the second.
  vat.includiMov = false;
  vat.tieniGruppiVuoti = true;
  vat.singleCode = W("V1");
  vat.singleGroup = W("G");
  vat.sortColumn = W("1010");
  vat.period = SamplePeriod();
  vat.lastPage = 3;
  vat.SetDefaults();
  EXPECT_TRUE(vat.includiMov);
  EXPECT_FALSE(vat.tieniGruppiVuoti);
  EXPECT_EQ(Utf8(vat.singleCode), "V1");
  EXPECT_EQ(Utf8(vat.singleGroup), "G");
  EXPECT_EQ(Utf8(vat.sortColumn), "1010");
  // The nested period is reset only in part: it is no longer specified, but its frequency stays at
  // the sample's 3 instead of going back to 0.
  EXPECT_FALSE(vat.period.specified);
  EXPECT_EQ(vat.period.frequency, 3);  // the period keeps its subdivision
  EXPECT_EQ(vat.lastPage, 0);
}

TEST(ParametriRecords, NumberedFieldRoundTrips) {
  SchedaConto_Parametri card;
  card.account = W(".CC1");
  card.withoutTransactions = true;
  card.onePerPage = false;
  card.repeatHeaders = false;
  card.linesBeforeEnd = 7;
  card.alphabetic = true;
  card.lastPage = 2;
  card.period = SamplePeriod();
  ContCampo fields;
  card.SaveToRecord(fields, 0);
  EXPECT_EQ(Utf8(fields.GetField(1)), "2");
  EXPECT_EQ(Utf8(fields.GetField(1001)), "1");
  // A cleared flag is stored by leaving its key out, so neither key of this range may exist.
  EXPECT_FALSE(fields.HasAnyKey(1002, 1003));
  EXPECT_EQ(Utf8(fields.GetField(1004)), "7");
  EXPECT_EQ(Utf8(fields.GetField(1005)), "1");
  EXPECT_EQ(Utf8(fields.GetField(1008)), ".CC1");
  EXPECT_EQ(Utf8(fields.GetField(1101)), "1");
  // The nested period has its fields in the 1100s of the same record: begin 1120, end 1121, sort
  // column 1123. They must not overlap the card's own keys.
  EXPECT_EQ(Utf8(fields.GetField(1120)), "20240401");
  EXPECT_EQ(Utf8(fields.GetField(1121)), "20240630");
  EXPECT_EQ(Utf8(fields.GetField(1122)), "1");
  EXPECT_EQ(Utf8(fields.GetField(1123)), "1011");

  SchedaConto_Parametri loaded;
  loaded.LoadFromRecord(fields, 0);
  EXPECT_EQ(Utf8(loaded.account), ".CC1");
  EXPECT_TRUE(loaded.withoutTransactions);
  // These two have no field in the record; loading has to take that as false.
  EXPECT_FALSE(loaded.onePerPage);
  EXPECT_FALSE(loaded.repeatHeaders);
  EXPECT_EQ(loaded.linesBeforeEnd, 7);
  EXPECT_TRUE(loaded.alphabetic);
  EXPECT_EQ(loaded.lastPage, 2);
  EXPECT_TRUE(loaded.period.Equals(card.period));

  // Stored at another base key, everything moves with it.
  ContCampo shifted;
  // The nested keys move along with the base: the period's begin, 1120 at base 0, is now at 3000 +
  // 1120 = 4120.
  card.SaveToRecord(shifted, 3000);
  EXPECT_EQ(Utf8(shifted.GetField(4120)), "20240401");
  SchedaConto_Parametri fromShifted;
  fromShifted.LoadFromRecord(shifted, 3000);
  EXPECT_EQ(Utf8(fromShifted.account), ".CC1");

  ContiPerPeriodo_Parametri byPeriod;
  byPeriod.table = 101;
  byPeriod.lastPage = 3;
  // Set to 5 but absent from the numbered fields, so the loaded record must still show its default
  // of 36.
  byPeriod.maxPeriods = 5;  // XML only
  byPeriod.period = SamplePeriod();
  ContCampo periodFields;
  byPeriod.SaveToRecord(periodFields, 0);
  ContiPerPeriodo_Parametri periodLoaded;
  periodLoaded.LoadFromRecord(periodFields, 0);
  EXPECT_EQ(periodLoaded.table, 101);
  EXPECT_EQ(periodLoaded.lastPage, 3);
  EXPECT_EQ(periodLoaded.maxPeriods, 36);
  // The period's end has the same key as in the account card, 1121.
  EXPECT_EQ(Utf8(periodFields.GetField(1121)), "20240630");
  EXPECT_TRUE(periodLoaded.period.Equals(byPeriod.period));

  // The VAT summary has no numbered-field form.
  RiassuntoIva_Parametri vat;
  // Must not be 0: a lastPage of 0 leaves no field in the base record either, and the empty result
  // would then prove nothing.
  vat.lastPage = 4;
  ContCampo vatFields;
  vat.SaveToRecord(vatFields, 0);
  EXPECT_TRUE(vatFields.IsEmpty());
}

TEST(ParametriRecords, NestedRecordsReadOnlyWhatIsThere) {
  // Without "periodo" the period stays as it was.
  ContiPerPeriodo_Parametri byPeriod;
  // Filled in beforehand, so that a nested record reset during reading would be noticed.
  byPeriod.period = SamplePeriod();
  byPeriod.lastPage = 5;
  ReadXmlText(byPeriod,
              "<ContiPerPeriodo_Parametri><lastPage>1</lastPage><maxNrPeriodi>9</maxNrPeriodi>"
              "</ContiPerPeriodo_Parametri>");
  EXPECT_EQ(byPeriod.maxPeriods, 9);
  EXPECT_EQ(Utf8(byPeriod.period.begin), "20240401");
  EXPECT_EQ(byPeriod.lastPage, 5);  // lastPage is not read back

  // A description written before it was kept stays as it is.
  byPeriod.description = W("mine");
  // The element is there but has no description inside, so the text already held is kept.
  ReadXmlText(byPeriod, "<ContiPerPeriodo_Parametri/>");
  EXPECT_EQ(Utf8(byPeriod.description), "mine");

  RiassuntoIva_Parametri vat;
  vat.period = SamplePeriod();
  vat.singleCode = W("V1");
  // An empty flag element reads as false, matching how cleared flags are written, and an empty
  // text element clears the text. The flag includiCodici and the period have no element here and
  // keep their values.
  ReadXmlText(vat, "<RiassuntoIvaParametri><includiMov/><csSingoloCodice/></RiassuntoIvaParametri>");
  EXPECT_FALSE(vat.includiMov);
  EXPECT_TRUE(vat.includiCodici);
  EXPECT_EQ(Utf8(vat.singleCode), "");
  EXPECT_EQ(Utf8(vat.period.end), "20240630");
}

TEST(ParametriRecords, CommandParameters) {
  RiassuntoIva_Parametri vat;
  // Lower case a clears includiMov, which starts set. Flags without a letter keep their defaults:
  // includiConti stays cleared and includiPerc stays set. The text goes to the single code and not
  // to the group.
  vat.ReadCommandParams(Params({{"vat_op", "aC"}, {"vat_text", "V81"}, {"vat_sort", "1010"}}));
  EXPECT_FALSE(vat.includiMov);
  EXPECT_TRUE(vat.includiCodici);
  EXPECT_FALSE(vat.includiConti);
  EXPECT_TRUE(vat.includiPerc);
  EXPECT_EQ(Utf8(vat.singleCode), "V81");
  EXPECT_EQ(Utf8(vat.singleGroup), "");
  EXPECT_EQ(Utf8(vat.sortColumn), "1010");
  // The second call works on the result of the first: vat_text is missing, so "V81" stays. Both
  // cases of D are given, with the lower case first, and the flag still ends up cleared.
  vat.ReadCommandParams(Params({{"vat_op", "BEFGHdD"}, {"period_all", ""}}));
  EXPECT_TRUE(vat.includiConti);
  EXPECT_TRUE(vat.gruppiUtente);
  EXPECT_TRUE(vat.singoloCodice);
  EXPECT_TRUE(vat.singoloGruppo);
  EXPECT_TRUE(vat.tieniGruppiVuoti);
  EXPECT_FALSE(vat.includiPerc);  // lower case wins
  EXPECT_EQ(Utf8(vat.singleCode), "V81");

  SchedaConto_Parametri card;
  // A sets withoutTransactions, while b and c clear the two flags after it. An empty cmd_p2 counts
  // as no number and leaves the line count at 3.
  card.ReadCommandParams(Params({{"cmd_p1", "1000"}, {"cmd_op", "Abc"}, {"cmd_p2", ""}}));
  EXPECT_EQ(Utf8(card.account), "1000");
  EXPECT_TRUE(card.withoutTransactions);
  EXPECT_FALSE(card.onePerPage);
  EXPECT_FALSE(card.repeatHeaders);
  EXPECT_EQ(card.linesBeforeEnd, 3);
  // An explicit "0" is a value and replaces the 3, unlike the empty text before. The account stays
  // because cmd_p1 is not given.
  card.ReadCommandParams(Params({{"cmd_p2", "0"}}));
  EXPECT_EQ(card.linesBeforeEnd, 0);
  EXPECT_EQ(Utf8(card.account), "1000");

  ContiPerPeriodo_Parametri byPeriod;
  const struct {
    const char* value;
    int table;
  } tables[] = {{"Accounts", 100}, {"Categories", 101}, {"categories", 101}, {"Other", 101}};
  // One record takes the rows in order: 100 after "Accounts", then 101 from "Categories" on. Keep
  // this in mind when adding rows, since each row starts from the table the previous one left.
  for (const auto& t : tables) {
    byPeriod.ReadCommandParams(Params({{"cmd_p1", t.value}}));
    EXPECT_EQ(byPeriod.table, t.table) << t.value;
  }
  // The dates arrive with hyphens and are kept as eight digits, so "2024-06-30" becomes
  // "20240630". Giving them also marks the period as specified.
  byPeriod.ReadCommandParams(Params({{"period_begin", "2024-01-01"}, {"period_end", "2024-06-30"}}));
  EXPECT_TRUE(byPeriod.period.specified);
  EXPECT_EQ(Utf8(byPeriod.period.end), "20240630");
}

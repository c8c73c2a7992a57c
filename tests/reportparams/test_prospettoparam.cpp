/*
 * Checks how a ProspettoParam is stored, read back and changed by command parameters. A record
 * with changed members goes through its XML and through the numbered fields of a ContCampo, and a
 * one-line text dump of it is compared before and after. The two forms differ: XML carries the
 * nested period record and the description, the numbered fields leave both out. Neither keeps
 * commandParam2, and the dump omits it too, so the tests check that member separately.
 */
#include <gtest/gtest.h>

#include <string>

#include <tinyxml2.h>

#include "foundation/ContCampo.h"
#include "foundation/ContCampoNomeValore.h"
#include "reportparams/ProspettoParam.h"
#include "test_support.h"

using paramtest::ReadXmlText;
using paramtest::Utf8;
using paramtest::W;
using paramtest::XmlOf;

namespace {

// Every stored member of the record away from its default.
ProspettoParam ProspettoChangedRecord() {
  ProspettoParam record;
  record.tipoProspetto = ProspettoParam::kExternalReport;
  record.tabIdVisibile = 101;
  record.csIndex = W("idx <1>");
  record.ncdGRConti = 4100;
  record.opzioneSaldoZero = true;
  record.opzioneSenzaMovimento = true;
  record.opzioneSoloTotali = true;
  // This flag is set by default, so moving it away from its default means clearing it.
  record.opzioneSegnalaMancaRagr = false;
  record.opzioneEscludiGruppiSenzaConti = true;
  record.csFileProsp = W("reports/Prospetto é.ac2");
  record.lastPage = 3;
  record.description = W("Year & groups");
  record.paramContiPeriodo.subdivisionKind = ContiPerPeriodo_Parametri::kByPeriod;
  record.paramContiPeriodo.frequency = 1;
  record.paramContiPeriodo.period.specified = true;
  record.paramContiPeriodo.period.begin = W("20260101");
  record.paramContiPeriodo.period.end = W("20260331");
  return record;
}

// The stored members as one text, the nested record's main ones included.
std::string ProspettoDump(const ProspettoParam& r) {
  // The kind comes first and has one digit, which a later test relies on when it replaces only the
  // first character. The five flags stand together without separators, so "11101" means that only
  // the fourth, opzioneSegnalaMancaRagr, is cleared. A new stored member has to be added here, or
  // the round trips will not notice its loss.
  return std::to_string(r.tipoProspetto) + "|" + std::to_string(r.tabIdVisibile) + "|" +
         Utf8(r.csIndex) + "|" + std::to_string(r.ncdGRConti) + "|" +
         std::to_string(r.opzioneSaldoZero) + std::to_string(r.opzioneSenzaMovimento) +
         std::to_string(r.opzioneSoloTotali) + std::to_string(r.opzioneSegnalaMancaRagr) +
         std::to_string(r.opzioneEscludiGruppiSenzaConti) + "|" + Utf8(r.csFileProsp) + "|" +
         std::to_string(r.lastPage) + "|" + Utf8(r.description) + "|" +
         std::to_string(r.paramContiPeriodo.subdivisionKind) + "," +
         std::to_string(r.paramContiPeriodo.frequency) + "," +
         std::to_string(r.paramContiPeriodo.period.specified) + "," +
         Utf8(r.paramContiPeriodo.period.begin) + "," + Utf8(r.paramContiPeriodo.period.end);
}

// An empty list gives a parameter set without names, which is not the same as a name with an empty
// value.
ContCampoNomeValore ProspettoParams(std::initializer_list<std::pair<const char*, const char*>> pairs) {
  ContCampoNomeValore params;
  for (const auto& [name, value] : pairs) params.SetValue(W(name), W(value));
  return params;
}

}  // namespace

TEST(ProspettoParam, DefaultsAndTheirXml) {
  const ProspettoParam record;
  // Reads as kind 0, table 100, no index, 0, only the fourth flag set, no file, last page 0, no
  // description; then the nested record with subdivision 0, frequency 3, no period and two empty
  // dates.
  EXPECT_EQ(ProspettoDump(record), "0|100||0|00010||0||0,3,0,,");
  // A cleared flag is written as an empty element, while an integer 0 is written as "0". The
  // nested record's text is taken from its own output, so this test fixes only where it stands.
  EXPECT_EQ(XmlOf(record),
            "<ProspettoParam><tipoProspetto>0</tipoProspetto><tabIdVisibile>100</tabIdVisibile>"
            "<csIndex/><ncdGRConti>0</ncdGRConti><opzioneSaldoZero/><opzioneSenzaMovimento/>"
            "<opzioneSoloTotali/><opzioneSegnalaMancaRagr>1</opzioneSegnalaMancaRagr>"
            "<opzioneEscludiGruppiSenzaConti/><csFileProsp/><paramContiPeriodo>" +
                XmlOf(record.paramContiPeriodo) +
                "</paramContiPeriodo><ParametriDlgCC_default><lastPage>0</lastPage>"
                "<csDescrizioneParametri/></ParametriDlgCC_default></ProspettoParam>");

  // SetDefaults brings a changed record back, the second command parameter too.
  ProspettoParam changed = ProspettoChangedRecord();
  // Set by hand because the changed record leaves it at its default and the dump would not show
  // it.
  changed.commandParam2 = W("x");
  changed.SetDefaults();
  EXPECT_EQ(ProspettoDump(changed), ProspettoDump(record));
  EXPECT_TRUE(changed.commandParam2.IsEmpty());
}

TEST(ProspettoParam, XmlRoundTripAndTheFormsItIsReadFrom) {
  ProspettoParam source = ProspettoChangedRecord();
  source.commandParam2 = W("not stored");
  const std::string text = XmlOf(source);
  EXPECT_EQ(text.find("not stored"), std::string::npos);

  // The reader has to accept its own element as the root, and also find it below another node
  // after an unrelated sibling.
  const struct {
    const char* name;
    std::string xml;
  } forms[] = {
      {"the element itself", text},
      {"a node holding it", "<Favourite><other/>" + text + "</Favourite>"},
  };
  for (const auto& form : forms) {
    SCOPED_TRACE(form.name);
    ProspettoParam read;
    ReadXmlText(read, form.xml.c_str());
    EXPECT_EQ(ProspettoDump(read), ProspettoDump(source));
    // The literal fixes the values themselves, so a change to the changed record or to the dump's
    // layout shows up here as well.
    EXPECT_EQ(ProspettoDump(read),
              "2|101|idx <1>|4100|11101|reports/Prospetto é.ac2|3|Year & groups|1,1,1,20260101,20260331");
    EXPECT_TRUE(read.commandParam2.IsEmpty());
  }

  // The copy carries every member, the nested record included.
  const ProspettoParam copy(source);
  EXPECT_EQ(ProspettoDump(copy), ProspettoDump(source));
  EXPECT_EQ(Utf8(copy.commandParam2), "not stored");
}

TEST(ProspettoParam, XmlWithoutElementsKeepsTheMembersAndTheNestedRecord) {
  ProspettoParam record = ProspettoChangedRecord();
  const std::string before = ProspettoDump(record);
  ReadXmlText(record, "<ProspettoParam><tipoProspetto>1</tipoProspetto></ProspettoParam>");
  // The dump began with "2|101|"; dropping its first character and putting "1" in front gives
  // "1|101|", with the rest as before.
  EXPECT_EQ(ProspettoDump(record),
            "1" + before.substr(1));  // only the kind changed; the period record stays
  // A null node is accepted and leaves the kind just read in place.
  record.ReadXml(nullptr);
  EXPECT_EQ(record.tipoProspetto, 1);
}

TEST(ProspettoParam, NumberedFieldsRoundTripWithLastPageTwice) {
  const ProspettoParam source = ProspettoChangedRecord();
  // Every key is an offset from the base: with 5000, lastPage is found at 5001 and again at 6011.
  for (int base : {0, 5000}) {
    SCOPED_TRACE(base);
    ContCampo record;
    source.SaveToRecord(record, base);
    EXPECT_EQ(Utf8(record.GetField(base + 1)), "3");
    EXPECT_EQ(Utf8(record.GetField(base + 1001)), "idx <1>");
    EXPECT_EQ(Utf8(record.GetField(base + 1002)), "4100");
    EXPECT_EQ(Utf8(record.GetField(base + 1003)), "1");
    EXPECT_EQ(Utf8(record.GetField(base + 1006)), "");  // a cleared flag is no field
    EXPECT_EQ(Utf8(record.GetField(base + 1008)), "reports/Prospetto é.ac2");
    EXPECT_EQ(Utf8(record.GetField(base + 1009)), "2");
    EXPECT_EQ(Utf8(record.GetField(base + 1010)), "101");
    EXPECT_EQ(Utf8(record.GetField(base + 1011)), "3");

    // The fourth flag starts out set here and has no field in the record, so loading must take a
    // missing field as false to arrive at "11101".
    ProspettoParam read;
    read.LoadFromRecord(record, base);
    // The nested record and the description are not part of this form.
    EXPECT_EQ(ProspettoDump(read), "2|101|idx <1>|4100|11101|reports/Prospetto é.ac2|3||0,3,0,,");
  }

  // The second lastPage is read last and wins.
  ContCampo record;
  source.SaveToRecord(record, 0);
  // The two copies now disagree, 7 under key 1 and 2 under key 1011, which shows which of them
  // decides.
  record.SetFieldInt(1, 7);
  record.SetFieldInt(1011, 2);
  ProspettoParam read;
  read.LoadFromRecord(record, 0);
  EXPECT_EQ(read.lastPage, 2);
}

TEST(ProspettoParam, CommandParamsTable) {
  // Letters A to E stand for the five flags in dump order; upper case sets, lower case clears, and
  // a flag whose letter is absent keeps its value. For "Ac" with every flag set, A changes nothing
  // and c clears the third: "11011".
  const struct {
    const char* op;         // null: no "cmd_op"
    bool start;             // every flag before the call
    const char* expected;   // A..E after the call
  } cases[] = {
      {"ABCDE", false, "11111"},
      {"abcde", true, "00000"},
      {"Ac", false, "10000"},
      {"Ac", true, "11011"},
      {"aA", false, "00000"},   // lower case wins over upper case
      {"Aa", false, "00000"},
      {"", true, "11111"},      // no letter leaves every flag
      {"xyz", false, "00000"},
      {nullptr, true, "11111"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.op ? c.op : "(none)");
    ProspettoParam record;
    // All five get the same start, since the default of the fourth differs from the others.
    record.opzioneSaldoZero = record.opzioneSenzaMovimento = record.opzioneSoloTotali =
        record.opzioneSegnalaMancaRagr = record.opzioneEscludiGruppiSenzaConti = c.start;
    // A null op leaves the name out altogether, while "" passes it with an empty value; both must
    // leave the flags alone.
    ContCampoNomeValore params = c.op ? ProspettoParams({{"cmd_op", c.op}}) : ProspettoParams({});
    record.ReadCommandParams(params);
    const std::string flags = std::to_string(record.opzioneSaldoZero) +
                              std::to_string(record.opzioneSenzaMovimento) +
                              std::to_string(record.opzioneSoloTotali) +
                              std::to_string(record.opzioneSegnalaMancaRagr) +
                              std::to_string(record.opzioneEscludiGruppiSenzaConti);
    EXPECT_EQ(flags, c.expected);
  }
}

TEST(ProspettoParam, CommandParamsSetTheFileAndTheSecondParameterOnlyWhenPresent) {
  ProspettoParam record;
  record.csFileProsp = W("old.ac2");
  record.commandParam2 = W("old");
  // Only the flags are addressed here, so the file and the second parameter must survive the call.
  record.ReadCommandParams(ProspettoParams({{"cmd_op", "C"}}));
  EXPECT_EQ(Utf8(record.csFileProsp), "old.ac2");
  EXPECT_EQ(Utf8(record.commandParam2), "old");

  record.ReadCommandParams(ProspettoParams({{"cmd_p1", "/books/report.ac2"}, {"cmd_p2", "second"}}));
  EXPECT_EQ(Utf8(record.csFileProsp), "/books/report.ac2");
  EXPECT_EQ(Utf8(record.commandParam2), "second");
  // "cmd_p2" is not kept in either stored form.
  ContCampo fields;
  record.SaveToRecord(fields, 0);
  ProspettoParam read;
  read.LoadFromRecord(fields, 0);
  EXPECT_TRUE(read.commandParam2.IsEmpty());
}

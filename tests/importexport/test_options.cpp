// The export options record: per-format defaults, the XML form, the option
// letters of commands, and the format names.

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <string>

#include "document/ExportFormat.h"
#include "foundation/ContCampoNomeValore.h"
#include "importexport/ConvertTo_Parametri.h"
#include "test_export_support.h"

using namespace exporttest;

namespace {

// The flags that differ between formats, as a text of 0 and 1.
std::string FormatFlags(const ConvertTo_Parametri& p) {
  // The order of the braced list fixes the position of each digit, so it must stay in step with
  // the flag strings in DefaultsPerFormat. For example "110110" reads as conIndice and
  // shellExecute on, includiFieldList off, useStyleSheet and soloColonneVisibili on,
  // esportaComeDati off. A flag added in the middle shifts every digit after it.
  std::string text;
  for (bool flag : {p.conIndice, p.shellExecute, p.includiFieldList, p.useStyleSheet, p.soloColonneVisibili,
                    p.esportaComeDati}) {
    text += flag ? '1' : '0';
  }
  return text;
}

TEST(ExportOptions, DefaultsPerFormat) {
  // conIndice shellExecute includiFieldList useStyleSheet soloColonneVisibili esportaComeDati
  struct Case {
    int format;
    std::string flags;
  } cases[] = {
      {ExportFormat::kHtml, "110110"}, {ExportFormat::kXml, "011000"}, {ExportFormat::kExcel, "001000"},
      {ExportFormat::kPdf, "010110"},  {ExportFormat::kText, "010101"},
  };
  for (const Case& c : cases) {
    // All formats run through the same expectation lines, so the trace is what tells a failure for
    // one format from a failure for another.
    SCOPED_TRACE(c.format);
    const ConvertTo_Parametri options(c.format);
    EXPECT_EQ(FormatFlags(options), c.flags);
    EXPECT_EQ(options.nrFormato, c.format);
    EXPECT_EQ(options.maxNrPeriodi, 36);
    EXPECT_EQ(Utf8(options.formatoPagina), "A4");
    EXPECT_EQ(options.nrPrimaRiga, -1);
    EXPECT_EQ(options.nrUltimaColonna, -1);
    EXPECT_TRUE(options.creaNomiTabelle);
    EXPECT_FALSE(options.creaNomiCelle);
  }
}

TEST(ExportOptions, SetDefaultsKeepsTheFormatAndResetsEverythingElse) {
  // The Excel defaults "001000" have shellExecute off, so setting it to true below is a real
  // change that SetDefaults has to undo. nrFormato is the one field expected to survive, since the
  // defaults are chosen by it.
  ConvertTo_Parametri options(ExportFormat::kExcel);
  options.csFileName = W("out.xls");
  options.shellExecute = true;
  options.lastPage = 3;
  options.description = W("last export");
  options.SetDefaults();
  EXPECT_EQ(options.nrFormato, ExportFormat::kExcel);
  EXPECT_TRUE(options.csFileName.IsEmpty());
  EXPECT_FALSE(options.shellExecute);
  EXPECT_EQ(options.lastPage, 0);
  EXPECT_TRUE(options.description.IsEmpty());
}

TEST(ExportOptions, CommandLetters) {
  struct Case {
    const char* name;
    const char* value;
    // A pointer to member lets one loop check a different flag in each row. A capital letter
    // switches its flag on and the small letter switches it off; with "Dd" the flag ends off. The
    // same letter means different flags under different options: "C" is usaNomiXML for
    // export_op_excel but embedStyleSheet for export_op_html.
    bool ConvertTo_Parametri::*flag;
    bool before;
    bool after;
  } cases[] = {
      {"export_op_excel", "Dd", &ConvertTo_Parametri::proteggiTabelle, true, false},
      {"export_op_excel", "d", &ConvertTo_Parametri::proteggiTabelle, true, false},
      {"export_op_excel", "", &ConvertTo_Parametri::proteggiTabelle, true, true},
      {"export_op_excel", "A", &ConvertTo_Parametri::creaNomiCelle, false, true},
      {"export_op_excel", "C", &ConvertTo_Parametri::usaNomiXML, false, true},
      {"export_include", "a", &ConvertTo_Parametri::ricalcolaTutto, true, false},
      {"export_include", "b", &ConvertTo_Parametri::includiStat, true, false},
      {"export_op_html", "H", &ConvertTo_Parametri::esportaComeDati, false, true},
      {"export_op_html", "G", &ConvertTo_Parametri::conSaltoPagina, false, true},
      {"export_op_html", "e", &ConvertTo_Parametri::conTableBorder, true, false},
      {"export_op_html", "f", &ConvertTo_Parametri::conTitoliColonne, true, false},
      {"export_op_html", "C", &ConvertTo_Parametri::embedStyleSheet, false, true},
      {"export_op_html", "b", &ConvertTo_Parametri::useInternalStyleSheet, true, false},
      {"export_op_xml", "B", &ConvertTo_Parametri::includiViewList, false, true},
      {"export_op_xml", "C", &ConvertTo_Parametri::esportaComeDati, false, true},
      {"export_op_xml", "A", &ConvertTo_Parametri::soloColonneVisibili, false, true},
      {"export_op_txt", "b", &ConvertTo_Parametri::esportaComeDati, true, false},
      // A letter beyond the option's table changes nothing.
      {"export_include", "C", &ConvertTo_Parametri::ricalcolaTutto, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + "=" + c.value);
    ConvertTo_Parametri options(ExportFormat::kXml);
    // The flag is forced to its starting value after construction, so the result does not depend
    // on the defaults of the XML format. In rows where before equals after, the check is that the
    // letters leave the flag alone.
    options.*c.flag = c.before;
    ContCampoNomeValore params;
    params.SetValue(W(c.name), W(c.value));
    options.ReadCommandParams(params);
    EXPECT_EQ(options.*c.flag, c.after);
  }
}

// The txt option is stored before the html one, the reverse of the order in which they are read.
// The outcome therefore follows the reading order inside ReadCommandParams and not the order of
// the SetValue calls.
TEST(ExportOptions, LaterOptionNamesWinAndFileNamesAreTaken) {
  ConvertTo_Parametri options(ExportFormat::kHtml);
  ContCampoNomeValore params;
  params.SetValue(W("export_op_txt"), W("A"));
  params.SetValue(W("export_op_html"), W("d"));
  params.SetValue(W("cmd_p1"), W("/tmp/out.html"));
  params.SetValue(W("export_ss"), W("style.css"));
  options.ReadCommandParams(params);
  // "export_op_txt" is read after "export_op_html".
  EXPECT_TRUE(options.soloColonneVisibili);
  EXPECT_EQ(Utf8(options.csFileName), "/tmp/out.html");
  EXPECT_EQ(Utf8(options.csFileNameStyleSheet), "style.css");

  // With no parameters at all, a file name set earlier has to stay; a missing name is not the same
  // as an empty value.
  ConvertTo_Parametri untouched(ExportFormat::kHtml);
  untouched.csFileName = W("kept.html");
  untouched.ReadCommandParams(ContCampoNomeValore());
  EXPECT_EQ(Utf8(untouched.csFileName), "kept.html");
}

std::string XmlText(const ConvertTo_Parametri& options) {
  tinyxml2::XMLDocument document;
  // WriteXml needs the document to create its nodes in, and the element it returns still has to be
  // attached here before it can be printed.
  document.InsertEndChild(options.WriteXml(document));
  // A null file makes the printer write to memory, and true selects the compact form without line
  // breaks, which the exact string comparison below relies on. The text belongs to the printer, so
  // it is copied into the returned string before the printer goes away.
  tinyxml2::XMLPrinter printer(nullptr, true);
  document.Print(&printer);
  return printer.CStr();
}

TEST(ExportOptions, XmlFormInFixedOrder) {
  ConvertTo_Parametri options(ExportFormat::kExcel);
  // The ampersand shows the double escaping: "a&b" first becomes "a&amp;b", then the XML library
  // escapes the new ampersand and gives "a&amp;amp;b".
  options.csFileName = W("a&b.xls");
  options.description = W("mine");
  // Texts are stored as every parameter record stores them: escaped, and
  // escaped again by the XML library (read back the same way).
  EXPECT_EQ(XmlText(options),
            "<ArchiviaOpzioni><csFileName>a&amp;amp;b.xls</csFileName><csIntestazione1/><csIntestazione2/>"
            "<csIntestazione3/><shellExecute/><conTitoliColonne>1</conTitoliColonne>"
            "<conTableBorder>1</conTableBorder><useStyleSheet/><useInternalStyleSheet>1</useInternalStyleSheet>"
            "<embedStyleSheet/><csFileNameStyleSheet/><includiFieldList>1</includiFieldList>"
            "<soloColonneVisibili/><esportaComeDati/><conSaltoPagina/><maxNrPeriodi>36</maxNrPeriodi>"
            "<includiStyleList>1</includiStyleList><includiViewList/><creaNomiCelle/>"
            "<creaNomiTabelle>1</creaNomiTabelle><usaNomiXML>1</usaNomiXML><proteggiTabelle>1</proteggiTabelle>"
            "<numerazionePagineProgressiva>1</numerazionePagineProgressiva><formatoPagina>A4</formatoPagina>"
            "<conNumeroPagina>1</conNumeroPagina><conData>1</conData><includiStat>1</includiStat>"
            "<ricalcolaTutto>1</ricalcolaTutto><ParametriDlgCC_default><lastPage>0</lastPage>"
            "<csDescrizioneParametri>mine</csDescrizioneParametri></ParametriDlgCC_default></ArchiviaOpzioni>");
}

TEST(ExportOptions, XmlRoundTrip) {
  ConvertTo_Parametri written(ExportFormat::kHtml);
  written.csFileName = W("Bücher <2026>.html");
  written.csIntestazione2 = W("Second \"line\"");
  // HTML defaults to true here, so the empty element written for false must actively clear the
  // flag in the reading object.
  written.shellExecute = false;
  written.conSaltoPagina = true;
  written.maxNrPeriodi = 0;
  written.creaNomiCelle = true;
  written.formatoPagina = W("letter");
  written.lastPage = 2;
  // Fields without element are not stored.
  written.conIndice = false;
  written.nrPrimaRiga = 5;

  ConvertTo_Parametri read(ExportFormat::kHtml);
  ASSERT_TRUE(read.FromXmlText(CStringA(XmlText(written).c_str())));
  EXPECT_EQ(XmlText(read), XmlText(written));
  EXPECT_EQ(Utf8(read.csFileName), "Bücher <2026>.html");
  EXPECT_EQ(read.maxNrPeriodi, 0);
  EXPECT_EQ(read.lastPage, 2);
  // The written object had conIndice off and nrPrimaRiga at 5; the reader shows its own
  // constructor defaults instead, because neither value travels through the XML.
  EXPECT_TRUE(read.conIndice);
  EXPECT_EQ(read.nrPrimaRiga, -1);
}

TEST(ExportOptions, ReadingKeepsMissingFieldsAndClearsEmptyOnes) {
  ConvertTo_Parametri options(ExportFormat::kHtml);
  // Both values differ from the defaults 36 and "A4", so a reader that reset the record before
  // reading would be noticed.
  options.maxNrPeriodi = 12;
  options.formatoPagina = W("A5");
  // As a child of another element, as the favourites keep it.
  ASSERT_TRUE(options.FromXmlText(CStringA(
      "<Favorite><ArchiviaOpzioni><shellExecute/><formatoPagina/><includiStat>1</includiStat>"
      "</ArchiviaOpzioni></Favorite>")));
  EXPECT_EQ(options.maxNrPeriodi, 12);
  EXPECT_FALSE(options.shellExecute);
  EXPECT_TRUE(options.formatoPagina.IsEmpty());
  EXPECT_TRUE(options.includiStat);

  // An int element without text reads as 0.
  ASSERT_TRUE(options.FromXmlText(CStringA("<ArchiviaOpzioni><maxNrPeriodi/></ArchiviaOpzioni>")));
  EXPECT_EQ(options.maxNrPeriodi, 0);
  // A null element leaves the record as it was. The 0 read just before stays, where a reset would
  // bring back 36.
  options.ReadXml(nullptr);
  EXPECT_EQ(options.maxNrPeriodi, 0);
}

TEST_F(ExportTest, FullFileNameFollowsTheOpenFile) {
  ConvertTo_Parametri options(ExportFormat::kXml);
  options.csFileName = W("/abs/out.xml");
  EXPECT_EQ(Utf8(options.GetFullFileName(&file)), "/abs/out.xml");
  EXPECT_EQ(Utf8(options.GetFullFileName(nullptr)), "/abs/out.xml");
  options.csFileName = W("out.xml");
  // A relative name is resolved through the open file, whereas an absolute one above comes back
  // unchanged, even with a null file.
  EXPECT_EQ(Utf8(options.GetFullFileName(&file)), Utf8(file.MakeAbsolutePath(W("out.xml"))));
}

TEST(ExportFormatNames, ExactAndCaseSensitive) {
  // The codes are spelled as plain numbers, so renumbering a format shows up here. Names that do
  // not match exactly give 0: "html " is not trimmed, and "text" does not stand in for "txt".
  struct Case {
    const char* name;
    int code;
  } cases[] = {{"excel", 3}, {"html", 1}, {"xml", 2}, {"pdf", 5},     {"txt", 6},
               {"Excel", 0}, {"XML", 0},  {"", 0},    {"html ", 0}, {"text", 0}};
  for (const Case& c : cases) EXPECT_EQ(ParseExportFormat(W(c.name)), c.code) << c.name;
}

}  // namespace

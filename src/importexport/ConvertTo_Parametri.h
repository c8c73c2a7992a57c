#pragma once
// ConvertTo_Parametri: the options of every export of a table or of a whole
// file: which format, where the output goes and what it contains.
//
// The constructor sets the common defaults and then the defaults of the
// format (1 HTML, 2 XML, 3 Excel, 5 PDF, 6 text). The record is copied by
// every converter; the converter may change its copy (the row and column
// range), never the caller's record.
//
// XML form: element "ArchiviaOpzioni" with one child per stored field in a
// fixed order, then the base record's element last (ParametriDlgXML). A set
// flag is the text "1", a cleared flag an element without text, the int its
// decimal text. Reading takes the child "ArchiviaOpzioni" of the node when
// there is one, else the node itself; a missing element leaves its field as
// it is, an element without text reads as an empty text, a cleared flag or 0.
//
// Command parameters: "cmd_p1" the output file name, "export_ss" the style
// sheet, and the option letters of "export_include", "export_op_html",
// "export_op_excel", "export_op_xml" and "export_op_txt" (upper case sets a
// flag, lower case clears it and wins; a letter not given leaves it).

#include <vector>

#include "foundation/CStringW.h"
#include "reportparams/ParametriDlgXML.h"

class QulCartella;

class ConvertTo_Parametri : public ParametriDlgXML {
 public:
  static constexpr const char* kElement = "ArchiviaOpzioni";

  explicit ConvertTo_Parametri(int formatCode);
  ConvertTo_Parametri(const ConvertTo_Parametri& other) = default;
  ConvertTo_Parametri& operator=(const ConvertTo_Parametri& other) = default;

  // The defaults of the record's format, the base's included.
  void SetDefaults() override;
  void ReadXml(const tinyxml2::XMLNode* node) override;
  tinyxml2::XMLElement* WriteXml(tinyxml2::XMLDocument& document) const override;
  void ReadCommandParams(const ContCampoNomeValore& params) override;

  // The flags the letters of a command option ("export_op_html", ...) set
  // or clear, the letter A's first; none for a key without letters here.
  using Flag = bool ConvertTo_Parametri::*;
  static std::vector<Flag> CommandLetterFlags(const CStringW& option);

  // csFileName made absolute against the open file's folder when a file is
  // given; absolute names stay as they are.
  CStringW GetFullFileName(const QulCartella* file) const;

  int nrFormato;
  bool conCharsetUtf8 = true;
  CStringW csFileName;
  int nrModoFormato = 0;
  bool conIntervalloRighe = false;
  bool conIntervalloColonne = false;
  // The row and column range, 0-based and inclusive.
  int nrPrimaRiga = -1;
  int nrPrimaColonna = -1;
  int nrUltimaRiga = -1;
  int nrUltimaColonna = -1;
  bool conTableBorder = true;
  bool conTitoliColonne = true;
  bool conDidascalia = false;
  bool conSaltoPagina = false;
  bool conIndice = false;
  bool shellExecute = true;
  CStringW csTitolo;
  CStringW csIntestazione1;
  CStringW csIntestazione2;
  CStringW csIntestazione3;
  bool useStyleSheet = true;
  bool useInternalStyleSheet = true;
  bool embedStyleSheet = false;
  CStringW csFileNameStyleSheet;
  int maxNrPeriodi = 36;
  bool includiFieldList = false;
  bool includiViewList = false;
  bool escludiStruttura = false;
  bool includiProprieta = true;
  bool includiStyleList = true;
  bool soloColonneVisibili = true;
  bool esportaComeDati = false;
  bool creaNomiCelle = false;
  bool creaNomiTabelle = true;
  bool usaNomiXML = true;
  bool proteggiTabelle = true;
  CStringW formatoPagina{u"A4"};
  bool numerazionePagineProgressiva = true;
  bool conNumeroPagina = true;
  bool conData = true;
  bool conCopertina = true;
  bool conLayoutPdf = true;
  bool includiStat = true;
  bool ricalcolaTutto = true;

 private:
  struct CommonDefaults {};
  // The common defaults only.
  ConvertTo_Parametri(int formatCode, CommonDefaults);
  void ApplyFormatDefaults();
};

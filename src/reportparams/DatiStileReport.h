#pragma once
// DatiStileReport: the report style settings of a statement: the selected
// style (a builder id), page orientation, zoom, a few flags, and the
// registered style builders, which it owns and whose edited parameters it
// stores with the record.
//
// XML: element "datiStileReport" with "stileSelezionato",
// "csFileStileEsterno", "rimuoviFormattazioneBase", "rimuoviEsclusioneRighe",
// "csOrientamento", "orientamentoSelezionato", "stampaMessaggiErrore",
// "nZoom", then "buildersList" (per builder in ascending id a "builder" with
// "id" and the builder's "styleBuilder"), then the base element. Reading
// loads saved parameters only into builders registered under their id;
// other ids are skipped.
//
// The producers register the styles (RegisterBuiltInStyles) and read the
// external file and the flags; the record only stores them.

#include <map>
#include <memory>

#include "foundation/CStringW.h"
#include "reportparams/IStyleBuilder.h"
#include "reportparams/ParametriDlgXML.h"

class ListaContCampo;
class MarginiStampa;

namespace Report {
class CssStyleSheet;
}  // namespace Report

class DatiStileReport : public ParametriDlgXML {
 public:
  static constexpr const char* kElement = "datiStileReport";
  // Ids of the built-in styles.
  static constexpr int kShangai = 0;
  static constexpr int kNewYork = 1;
  static constexpr int kVastira = 2;
  static constexpr int kLondon = 3;
  static constexpr int kParis = 4;
  static constexpr int kBerlin = 5;

  DatiStileReport() = default;
  // Copies the fields and clones the builders.
  DatiStileReport(const DatiStileReport& other);
  DatiStileReport& operator=(const DatiStileReport& other);
  ~DatiStileReport() override;

  void ReadXml(const tinyxml2::XMLNode* node) override;
  tinyxml2::XMLElement* WriteXml(tinyxml2::XMLDocument& document) const override;

  // Deletes every builder.
  void ClearBuilders();
  // Takes the builder under the id (replacing one registered there).
  void RegisterBuilder(int id, std::unique_ptr<IStyleBuilder> builder);
  // The six named styles under their ids, the selected style Vastira.
  void RegisterBuiltInStyles();
  // The builder under the id, or null.
  IStyleBuilder* GetBuilder(int id) const;
  const std::map<int, std::unique_ptr<IStyleBuilder>>& GetBuilders() const { return m_builders; }

  // The selected style into the sheet: its page rule with the margins, its
  // rules, the orientation ("landscape", else portrait) and the zoom.
  // Answers the builder, for the hiding rules the statement adds; null (no
  // rule added) when no builder has the selected id.
  const IStyleBuilder* ApplyStyle(Report::CssStyleSheet& sheet, const MarginiStampa& margins) const;

  // --- Choices of the style page ---
  // One item per builder {1: id, 3: its name}, in id order.
  void FillStyleList(ListaContCampo& list) const;
  // "auto", "landscape", "portrait" with their labels.
  static void FillOrientationChoices(ListaContCampo& list);
  // The values offered for a parameter of the kind (borders, font families,
  // alignments), each {1: value, 3: label}; empty for other kinds.
  static void FillParameterChoices(int type, ListaContCampo& list);

  int selectedStyle = 0;
  CStringW externalStyleFile;
  bool removeBaseFormatting = true;
  bool removeRowExclusion = false;
  bool printErrorMessages = false;
  CStringW orientation = CStringW(u"auto");
  int selectedOrientation = 0;
  int zoom = 100;

 private:
  void CopyFields(const DatiStileReport& other);

  std::map<int, std::unique_ptr<IStyleBuilder>> m_builders;
};

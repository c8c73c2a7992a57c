/*
 * Keeps a map of style builders by id beside the plain style settings, and turns the selected one
 * into rules of a style sheet. Builders must be registered before a record is read, because
 * reading only fills builders that are already in the map. Applying a style looks up the selected
 * id and lets that builder write to the sheet. Copies clone the builders, so two records never
 * share one. The remaining functions append key and label items for the style page's lists.
 */
#include "reportparams/DatiStileReport.h"

#include <tinyxml2.h>

#include "foundation/ContCampo.h"
#include "foundation/ListaContCampo.h"
#include "foundation/XmlText.h"
#include "report/CssStyleSheet.h"
#include "reportparams/MarginiStampa.h"
#include "reportparams/StyleClassic1.h"
#include "reportparams/StyleColor1.h"
#include "reportparams/StyleColor2.h"
#include "reportparams/StyleColor3.h"
#include "reportparams/StyleColor4.h"
#include "reportparams/StyleDefault.h"
#include "shell/StringIds.h"

namespace {

// The key is the value an item stands for; the label is a string id, turned into text only when
// the item is built.
struct Choice {
  const char16_t* key;
  unsigned label;
};

// Appends without clearing, so items already in the list stay in front and filling the same list
// twice doubles the choices.
void AppendChoices(ListaContCampo& list, std::initializer_list<Choice> choices) {
  for (const Choice& choice : choices) {
    ContCampo item;
    item.SetField(ListaContCampo::kChoiceKey, CStringW(choice.key));
    item.SetField(ListaContCampo::kChoiceText, GetResString(choice.label));
    list.Append(item);
  }
}

}  // namespace

DatiStileReport::DatiStileReport(const DatiStileReport& other) : ParametriDlgXML(other) {
  CopyFields(other);
}

DatiStileReport& DatiStileReport::operator=(const DatiStileReport& other) {
  // Needed because CopyFields empties this map before it reads the other's: on self-assignment the
  // builders would be gone before they could be cloned.
  if (this == &other) return *this;
  ParametriDlgXML::operator=(other);
  CopyFields(other);
  return *this;
}

DatiStileReport::~DatiStileReport() { ClearBuilders(); }

// Shared by the copy constructor and the assignment; a new field must be added here by hand or
// copies will lose it. Builder pointers obtained earlier from this record are dangling afterwards.
void DatiStileReport::CopyFields(const DatiStileReport& other) {
  selectedStyle = other.selectedStyle;
  externalStyleFile = other.externalStyleFile;
  removeBaseFormatting = other.removeBaseFormatting;
  removeRowExclusion = other.removeRowExclusion;
  printErrorMessages = other.printErrorMessages;
  orientation = other.orientation;
  selectedOrientation = other.selectedOrientation;
  zoom = other.zoom;
  ClearBuilders();
  for (const auto& [id, builder] : other.m_builders) m_builders[id] = builder->Clone();
}

// --- Builders ---

void DatiStileReport::ClearBuilders() { m_builders.clear(); }

void DatiStileReport::RegisterBuilder(int id, std::unique_ptr<IStyleBuilder> builder) {
  // A null builder is ignored and leaves the one registered under the id in place, so the map
  // holds no null from here and the loops can call builders unchecked.
  if (builder) m_builders[id] = std::move(builder);
}

// Call this before ReadXml, not after: it replaces edited builders with new ones and resets the
// selection. A record saved with style 4 reads back as 4 when registered first, but ends at 2 when
// registered afterwards.
void DatiStileReport::RegisterBuiltInStyles() {
  ClearBuilders();
  RegisterBuilder(kShangai, std::make_unique<StyleDefault>());
  RegisterBuilder(kNewYork, std::make_unique<StyleColor1>());
  RegisterBuilder(kVastira, std::make_unique<StyleColor2>());
  RegisterBuilder(kLondon, std::make_unique<StyleClassic1>());
  RegisterBuilder(kParis, std::make_unique<StyleColor3>());
  RegisterBuilder(kBerlin, std::make_unique<StyleColor4>());
  selectedStyle = kVastira;
}

// The map keeps ownership; the pointer is valid until the builder is replaced or cleared. It can
// be edited even through a const record, since the constness does not reach what the map's
// pointers refer to.
IStyleBuilder* DatiStileReport::GetBuilder(int id) const {
  const auto found = m_builders.find(id);
  return found == m_builders.end() ? nullptr : found->second.get();
}

const IStyleBuilder* DatiStileReport::ApplyStyle(Report::CssStyleSheet& sheet,
                                                 const MarginiStampa& margins) const {
  const IStyleBuilder* builder = GetBuilder(selectedStyle);
  if (!builder) return nullptr;
  builder->AddPageRule(sheet, margins);
  builder->AddRules(sheet);
  // The match is exact, so "auto" takes the portrait branch. Orientation and zoom are set once the
  // builder's rules have been added.
  if (orientation == u"landscape")
    builder->SetLandscape(sheet);
  else
    builder->SetPortrait(sheet);
  builder->SetZoom(sheet, zoom);
  return builder;
}

// --- XML ---

tinyxml2::XMLElement* DatiStileReport::WriteXml(tinyxml2::XMLDocument& document) const {
  tinyxml2::XMLElement* element = document.NewElement(kElement);
  XmlAddChildInt("stileSelezionato", element, selectedStyle);
  XmlAddChildText("csFileStileEsterno", element, externalStyleFile);
  XmlAddChildBool("rimuoviFormattazioneBase", element, removeBaseFormatting);
  XmlAddChildBool("rimuoviEsclusioneRighe", element, removeRowExclusion);
  XmlAddChildText("csOrientamento", element, orientation);
  XmlAddChildInt("orientamentoSelezionato", element, selectedOrientation);
  XmlAddChildBool("stampaMessaggiErrore", element, printErrorMessages);
  XmlAddChildInt("nZoom", element, zoom);
  tinyxml2::XMLElement* list = XmlAddChild("buildersList", element, nullptr);
  for (const auto& [id, builder] : m_builders) {
    tinyxml2::XMLElement* entry = XmlAddChild("builder", list, nullptr);
    XmlAddChildInt("id", entry, id);
    // The builder creates its element from the same document, as tinyxml2 requires of a node
    // inserted into the tree.
    entry->InsertEndChild(builder->SaveXml(document));
  }
  // The returned element is not yet attached: the document owns its memory, and the caller places
  // it in the tree.
  element->InsertEndChild(ParametriDlgXML::WriteXml(document));
  return element;
}

void DatiStileReport::ReadXml(const tinyxml2::XMLNode* node) {
  node = ElementToRead(node, kElement);
  if (!node) return;
  XmlGetChildInt(node, "stileSelezionato", selectedStyle);
  XmlGetChildText(node, "csFileStileEsterno", externalStyleFile);
  XmlGetChildBool(node, "rimuoviFormattazioneBase", removeBaseFormatting);
  XmlGetChildBool(node, "rimuoviEsclusioneRighe", removeRowExclusion);
  XmlGetChildText(node, "csOrientamento", orientation);
  XmlGetChildInt(node, "orientamentoSelezionato", selectedOrientation);
  XmlGetChildBool(node, "stampaMessaggiErrore", printErrorMessages);
  XmlGetChildInt(node, "nZoom", zoom);
  if (const tinyxml2::XMLElement* list = node->FirstChildElement("buildersList")) {
    for (const tinyxml2::XMLElement* entry = list->FirstChildElement("builder"); entry;
         entry = entry->NextSiblingElement("builder")) {
      const tinyxml2::XMLElement* saved = entry->FirstChildElement("styleBuilder");
      // An entry needs both its id and its saved parameters; an incomplete one is passed over and
      // the following ones are still read.
      if (!saved || !entry->FirstChildElement("id")) continue;
      // Starts at -1, an id that no built-in style uses; 0 would point at a real one.
      int32_t id = -1;
      XmlGetChildInt(entry, "id", id);
      if (IStyleBuilder* builder = GetBuilder(id)) builder->LoadXml(saved);
    }
  }
  // The base gets this class's element, because WriteXml nests the base element inside it.
  ParametriDlgXML::ReadXml(node);
}

// --- Choices of the style page ---

void DatiStileReport::FillStyleList(ListaContCampo& list) const {
  for (const auto& [id, builder] : m_builders) {
    ContCampo item;
    CStringW key;
    key.SetInt(id, true);  // style 0 included
    item.SetField(ListaContCampo::kChoiceKey, key);
    item.SetField(ListaContCampo::kChoiceText, builder->GetNameId());
    list.Append(item);
  }
}

void DatiStileReport::FillOrientationChoices(ListaContCampo& list) {
  AppendChoices(list, {{u"auto", StringIds::kOrientationAuto},
                       {u"landscape", StringIds::kOrientationLandscape},
                       {u"portrait", StringIds::kOrientationPortrait}});
}

// The keys are the parameter values themselves, the labels only what the reader sees. An unknown
// kind appends nothing.
void DatiStileReport::FillParameterChoices(int type, ListaContCampo& list) {
  switch (type) {
    case StyleParameter::kBorder:
      AppendChoices(list, {{u"1px solid", StringIds::kBorderSolid1},
                           {u"2px solid", StringIds::kBorderSolid2},
                           {u"dashed", StringIds::kBorderDashed},
                           {u"dotted", StringIds::kBorderDotted},
                           {u"double", StringIds::kBorderDouble},
                           {u"double-strong", StringIds::kBorderDoubleStrong},
                           {u"none", StringIds::kBorderNone}});
      break;
    case StyleParameter::kFontFamily:
      AppendChoices(list, {{u"arial, helvetica, sans-serif", StringIds::kFontArial},
                           {u"times, serif", StringIds::kFontTimes}});
      break;
    case StyleParameter::kAlignment:
      AppendChoices(list, {{u"center", StringIds::kAlignCenter},
                           {u"left", StringIds::kAlignLeft},
                           {u"right", StringIds::kAlignRight}});
      break;
    default:
      break;
  }
}

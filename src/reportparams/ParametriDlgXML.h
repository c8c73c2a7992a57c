#pragma once
// ParametriDlgXML: a parameter record with a description and an XML form;
// these are the records kept as named favourites and nested in other records.
//
// XML of the base part: element "ParametriDlgCC_default" with the children
// "lastPage" (decimal, "0" included) and "csDescrizioneParametri" (the
// description, no text node when empty). A subclass writes an element of its
// own name with one child per field and appends the base element last; a
// nested record goes inside a child element named by the outer record.
//
// Reading is tolerant: a reader takes its element as a child of the given
// node when there is one, else the node itself; a missing element leaves its
// field unchanged; an element without text leaves an integer unchanged and
// sets a text to empty and a flag to false; unknown elements are ignored.
// So a record is normally set to its defaults before it is read.
//
// The description is kept only by the XML form, not by the numbered fields.

#include "foundation/CStringA.h"
#include "foundation/CStringW.h"
#include "reportparams/ParametriDlgCC.h"

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
class XMLNode;
}  // namespace tinyxml2

class ParametriDlgXML : public ParametriDlgCC {
 public:
  static constexpr const char* kBaseElement = "ParametriDlgCC_default";

  ParametriDlgXML() = default;
  ParametriDlgXML(const ParametriDlgXML& other) = default;
  ParametriDlgXML& operator=(const ParametriDlgXML& other) = default;

  // lastPage 0, description empty; subclasses reset their own fields too.
  virtual void SetDefaults();
  // Nothing for a null node.
  virtual void ReadXml(const tinyxml2::XMLNode* node);
  // A new element of the document, not linked: the caller links it or
  // deletes it.
  virtual tinyxml2::XMLElement* WriteXml(tinyxml2::XMLDocument& document) const;

  // The whole record as XML text (UTF-8) and back; a text that does not
  // parse leaves the record as it is and answers false.
  CStringA ToXmlText() const;
  bool FromXmlText(const CStringA& text);

  CStringW description;

 protected:
  // The element to read: the child of that name when the node has one,
  // else the node itself (null stays null).
  static const tinyxml2::XMLNode* ElementToRead(const tinyxml2::XMLNode* node, const char* name);
};

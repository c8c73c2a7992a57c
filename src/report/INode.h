#pragma once
// The document node interfaces of the report engine.
//
// ICssNode is what the style cascade and the views match against: the element
// name, the id, the classes, the pseudo-classes and the parent in the CSS
// sense. Class and pseudo-class names are pooled texts, so the lists hold
// pointers to the pooled strings; the pool keeps them alive.
//
// INode is a node of the document tree that producers build and the views and
// output filters read (see BaseNode for the common implementation). Optional
// texts are answered as pointers: null when the node has none.

#include <cstdint>
#include <string>
#include <vector>

namespace Report {

class IDocVisitor;
class INode;

using CssNameList = std::vector<const std::u16string*>;
using NodeList = std::vector<INode*>;

class ICssNode {
 public:
  virtual ~ICssNode() = default;
  virtual const std::u16string& GetTagName() const = 0;
  // An empty text when the node has no id.
  virtual const std::u16string& GetId() const = 0;
  virtual const CssNameList& GetClasses() const = 0;
  virtual const CssNameList& GetPseudoClasses() const = 0;
  // Null for the root.
  virtual const ICssNode* GetCssParent() const = 0;
};

class INode : public ICssNode {
 public:
  // The child list (a table answers the rows of its body part).
  virtual const NodeList& GetChildren() const = 0;
  // Blank-separated class names, each pooled and appended.
  virtual void AddClassesText(const std::u16string& text) = 0;
  // Takes ownership; a null child is ignored. A child that already has a
  // parent is taken out of that parent's list first.
  virtual void AppendChild(INode* child) = 0;
  // Takes the node out of its previous parent's child list and stores the
  // new parent (null for none). Does not add it to the new parent's list.
  virtual void SetParent(INode* parent) = 0;
  virtual uint16_t GetColSpan() const = 0;
  virtual uint16_t GetRowSpan() const = 0;
  // Walks the node and what lies below it with the visitor.
  virtual void Accept(IDocVisitor& visitor) const = 0;
  // A text, field or image node: its own text; any other node: the texts of
  // its children joined without separators.
  virtual std::u16string GetText() const = 0;
  // 0 = no bookmark; 1, 2, ... = bookmark depth.
  virtual int GetOutlineLevel() const = 0;
  // The anchor name the views register at the node's position.
  virtual const std::u16string* GetAuxText1() const = 0;
  // The source data row the node shows, else its parent's; -1 when none.
  virtual int GetRowNumber() const = 0;
  virtual const std::u16string* GetAttribute(const std::u16string& name) const = 0;
  // The pooled names of the node's attributes, in the order they were first set.
  virtual void GetAttributeNames(CssNameList& names) const = 0;
  // The internal link target: the anchor name of another node.
  virtual const std::u16string* GetAuxText2() const = 0;
  // The link target (a URL or a file link).
  virtual const std::u16string* GetHref() const = 0;
  // The node's automatic anchor: its serial id in lower-case hexadecimal.
  virtual std::u16string GetAnchorName() const = 0;
  // Takes every occurrence of the child out of the list without deleting it;
  // a null child is ignored.
  virtual void RemoveChild(INode* child) = 0;
};

}  // namespace Report

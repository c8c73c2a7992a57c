#pragma once
// The common implementation of the document nodes, and the builder operations
// producers call to hang sections, paragraphs and texts below a node.
//
// Ownership: a node owns its children and deletes them (first to last) when it
// is deleted. AppendChild takes a node out of its previous parent's list, so a
// node is never listed twice nor owned by two parents. RemoveChild hands the
// node back to the caller, who must then delete or re-append it.
//
// Names: class and attribute names, and the class lists, are pooled
// (NodeClassPool::ForNodes), so a node must not outlive the last live
// DocumentNode; producers build every node below a document.
//
// Optional texts (anchor name, internal link target, link) are absent or
// present; the setters taking a wide string make them absent for an empty text.
// Nothing reports an error: null arguments are ignored.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/SmallBlocks.h"
#include "report/INode.h"

namespace Report {

class LineBreakNode;
class ParagraphNode;
class SectionNode;
class TextNode;

class BaseNode : public INode {
 public:
  // A long table's rows are made and dropped again and again as they are laid out.
  SMALL_BLOCKS_NEW
  ~BaseNode() override;
  BaseNode(const BaseNode&) = delete;
  BaseNode& operator=(const BaseNode&) = delete;

  // --- ICssNode ---
  const std::u16string& GetId() const override;
  const CssNameList& GetClasses() const override { return m_classes != nullptr ? *m_classes : kNoClasses; }
  const CssNameList& GetPseudoClasses() const override;
  const ICssNode* GetCssParent() const override { return m_parent; }

  // --- INode ---
  const NodeList& GetChildren() const override { return m_children; }
  void AddClassesText(const std::u16string& text) override;
  void AppendChild(INode* child) override;
  void SetParent(INode* parent) override;
  uint16_t GetColSpan() const override { return 1; }
  uint16_t GetRowSpan() const override { return 1; }
  void Accept(IDocVisitor& visitor) const override;
  std::u16string GetText() const override;
  int GetOutlineLevel() const override { return m_outlineLevel; }
  const std::u16string* GetAuxText1() const override { return m_extra ? Ptr(m_extra->auxText1) : nullptr; }
  int GetRowNumber() const override;
  const std::u16string* GetAttribute(const std::u16string& name) const override;
  void GetAttributeNames(CssNameList& names) const override;
  const std::u16string* GetAuxText2() const override { return m_extra ? Ptr(m_extra->auxText2) : nullptr; }
  const std::u16string* GetHref() const override { return m_extra ? Ptr(m_extra->href) : nullptr; }
  std::u16string GetAnchorName() const override;
  void RemoveChild(INode* child) override;

  // --- Setters ---
  virtual void AddClasses(const std::vector<std::u16string>& names);
  // Blank-separated names; null or empty adds nothing.
  virtual void AddClass(const char16_t* names);
  // What adding a class text to a node of some classes made of them, kept
  // by a caller that adds the same text to many nodes (a column's cells,
  // row after row) to take it again without the pool.
  struct AddedClass {
    uint64_t generation = 0;
    const CssNameList* from = nullptr;
    const CssNameList* to = nullptr;
  };
  // AddClass(names), taking the classes the memo kept when the node has the
  // classes they were made from (and the pool kept its lists since), else
  // keeping what it makes. One memo serves one text of names.
  void AddClass(const char16_t* names, AddedClass& memo);
  virtual void SetAuxText2(const std::u16string& text);
  // Null removes the text; an empty C string stores an empty text.
  virtual void SetAuxText2(const char16_t* text);
  virtual void SetOutlineLevel(int level) { m_outlineLevel = level; }
  virtual void SetAttribute(const std::u16string& name, const std::u16string& value);
  // The attributes the test-value collector reads (NodeTestVisitor).
  virtual void SetTestSection(const std::u16string& value);
  virtual void SetTestNode(const std::u16string& value);
  virtual void SetTestValue(const std::u16string& key, const std::u16string& value);
  virtual void SetAuxText1(const std::u16string& text);
  virtual void SetRowNumber(int row) { m_rowNumber = row; }
  // An empty text removes the link; a text without "://" is taken as a file
  // path and stored as a file link ("file:///C:\x", "file:///home/x").
  virtual void SetHref(const std::u16string& text);
  virtual void DeleteChildren();

  // --- Builders: each creates a node, appends it and answers it ---
  SectionNode* AddSection(const char16_t* classes = nullptr);
  SectionNode* AddSection(const std::u16string& classes);
  ParagraphNode* AddParagraph();
  // A null text makes an empty paragraph; otherwise it holds one text node.
  ParagraphNode* AddParagraph(const char16_t* text, const char16_t* classes = nullptr);
  ParagraphNode* AddParagraph(const std::u16string& text, const std::u16string& classes = {});
  TextNode* AddText(const char16_t* text, const char16_t* classes = nullptr);
  TextNode* AddText(const std::u16string& text, const std::u16string& classes = {});
  LineBreakNode* AddLineBreak(const char16_t* classes = nullptr);
  LineBreakNode* AddLineBreak(const std::u16string& classes);
  // A section of class "pagebreakbefore" followed by the given classes.
  SectionNode* AddPageBreak(const char16_t* classes = nullptr);
  SectionNode* AddPageBreak(const std::u16string& classes);

  // --- Our own accessors ---
  int GetSerialId() const { return m_serialId; }

  // --- Serial ids of nodes made later ---
  // Takes count serial ids at once, as count nodes made now would, and
  // answers the first; nodes made later in a SerialIdScope from it get them.
  static int ReserveSerialIds(int count);
  // While a scope lives, the nodes made in its thread take the serial ids
  // from first on instead of the process's next ones, so a node made again
  // later (a long table's row made when the layout reaches it) gets the ids
  // it would have got when made with the rest of its document. Scopes of one
  // thread nest: the innermost one counts.
  class SerialIdScope {
   public:
    explicit SerialIdScope(int first);
    ~SerialIdScope();
    SerialIdScope(const SerialIdScope&) = delete;
    SerialIdScope& operator=(const SerialIdScope&) = delete;
    // The serial id the next node made in the scope takes.
    int GetNext() const { return m_next; }

   private:
    friend class BaseNode;
    int m_next;
    SerialIdScope* m_outer;
  };
  INode* GetParent() const { return m_parent; }
  // Room for children appended later (a row's cells), made at once.
  void ReserveChildren(size_t count) { m_children.reserve(count); }
  // The node's own child list (for a table: its parts).
  virtual const NodeList& GetOwnChildren() const { return m_children; }

 protected:
  // Every constructor takes the next serial id.
  BaseNode();
  explicit BaseNode(const char16_t* classes);
  explicit BaseNode(const std::u16string& classes);

  // A node made without a serial id (it takes one with LinkAsChildOf).
  struct NoSerialId {};
  explicit BaseNode(NoSerialId) : m_serialId(0) {}
  // Takes the next serial id, as a node made now would.
  static int TakeSerialId();
  // Sets the parent link and the serial id only (the parent's list unchanged).
  void LinkAsChildOf(INode* parent, int serialId) {
    m_parent = parent;
    m_serialId = serialId;
  }
  // Appends a child that already links to this node as its parent.
  void AdoptChild(INode* child) { m_children.push_back(child); }

  // Enters the node, walks the given children when entering answers true,
  // then leaves the node.
  void AcceptWithChildren(IDocVisitor& visitor, const NodeList& children) const;
  // Clears the parent link of a child taken out of this node.
  void DetachChild(INode* child);
  // Takes every occurrence of the node out of the list.
  static void EraseFrom(NodeList& list, const INode* node);

 private:
  static const std::u16string* Ptr(const std::optional<std::u16string>& text) {
    return text ? &*text : nullptr;
  }

  inline static const CssNameList kNoClasses{};
  // Appends pooled names to the pooled class list.
  void AppendClasses(const CssNameList& names);

  // What few nodes carry, kept apart so that the many plain nodes of a long
  // table stay small.
  struct Extra {
    std::optional<std::u16string> auxText1;
    std::optional<std::u16string> auxText2;
    std::optional<std::u16string> href;
    // Pooled name and value, in the order the names were first set.
    std::vector<std::pair<const std::u16string*, std::u16string>> attributes;
  };
  Extra& MakeExtra();

  INode* m_parent = nullptr;
  NodeList m_children;
  // Pooled (NodeClassPool::InternList); null for none.
  const CssNameList* m_classes = nullptr;
  std::unique_ptr<Extra> m_extra;
  // The small members last: a derived node's own small members (a cell's
  // span) fill the space left after them.
  int m_serialId;
  int m_outlineLevel = 0;
  int m_rowNumber = -1;
};

}  // namespace Report

#pragma once
// A bookmark tree: each item has a title and the name of the anchor it jumps
// to, and owns its children.

#include <string>
#include <vector>

namespace Report {

class IBaseOutline;

using OutlineList = std::vector<IBaseOutline*>;

class IBaseOutline {
 public:
  virtual ~IBaseOutline() = default;
  virtual const std::u16string& GetAnchor() const = 0;
  virtual const OutlineList& GetChildren() const = 0;
  // A new last child, answered (owned by this item).
  virtual IBaseOutline* AddChild(const std::u16string& title, const std::u16string& anchor) = 0;
  // Deep copies of the given items appended as children.
  virtual void AddChildren(const OutlineList& items) = 0;
  // A new child with the item's title and anchor, without its children; null
  // adds nothing.
  virtual void AddCopy(const IBaseOutline* item) = 0;
  // 0 for a root, else the parent's level + 1.
  virtual int GetLevel() const = 0;
  // Null for a root.
  virtual IBaseOutline* GetParent() const = 0;
  virtual const std::u16string& GetTitle() const = 0;
};

}  // namespace Report

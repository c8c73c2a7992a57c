#pragma once
// A block view that owns the node it shows: a VirtualNode made from an element
// name and classes. The root view "body" of a document is one.

#include <memory>
#include <string>

#include "report/BlockView.h"

namespace Report {

class VirtualNode;

class VirtualNodeView : public BlockView {
 public:
  VirtualNodeView(const std::u16string& name, DocViewContext* context, IView* parent);
  VirtualNodeView(const std::u16string& name, const std::u16string& classes,
                  DocViewContext* context, IView* parent);
  ~VirtualNodeView() override;

  VirtualNode* GetVirtualNode() const { return m_virtualNode.get(); }

 private:
  // Made before the base class points at it, deleted after the children.
  explicit VirtualNodeView(std::unique_ptr<VirtualNode> node, DocViewContext* context,
                           IView* parent);

  std::unique_ptr<VirtualNode> m_virtualNode;
};

}  // namespace Report

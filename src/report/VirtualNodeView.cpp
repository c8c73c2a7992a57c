/*
 * Both public constructors build the node and delegate to the private one; the destructor takes
 * the children down before the node.
 */
#include "report/VirtualNodeView.h"

#include "report/VirtualNode.h"

namespace Report {

VirtualNodeView::VirtualNodeView(const std::u16string& name, DocViewContext* context,
                                 IView* parent)
    : VirtualNodeView(std::make_unique<VirtualNode>(name), context, parent) {}

VirtualNodeView::VirtualNodeView(const std::u16string& name, const std::u16string& classes,
                                 DocViewContext* context, IView* parent)
    : VirtualNodeView(std::make_unique<VirtualNode>(name, classes), context, parent) {}

// The base class is initialised first, so it reads the pointer before the move empties node.
VirtualNodeView::VirtualNodeView(std::unique_ptr<VirtualNode> node, DocViewContext* context,
                                 IView* parent)
    : BlockView(node.get(), context, parent), m_virtualNode(std::move(node)) {}

// Members are destroyed before the base destructor runs, so children left to it would outlive the
// node.
VirtualNodeView::~VirtualNodeView() {
  // The children may still ask for the node while they go.
  for (IView* child : GetChildList()) delete child;
  GetChildList().clear();
}

}  // namespace Report

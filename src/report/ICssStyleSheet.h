#pragma once
// What the views and output filters ask of a style sheet.

namespace Report {

class ICssNode;
class ICssStyle;
class ICssVisitor;

class ICssStyleSheet {
 public:
  virtual ~ICssStyleSheet() = default;
  virtual bool Accept(ICssVisitor& visitor) const = 0;
  // The computed style of the node, owned by the sheet; null for no node.
  virtual const ICssStyle* ComputeStyle(const ICssNode* node) = 0;
  // The same, for a node whose CSS parent's computed style the caller holds;
  // a sheet may start from it instead of walking up the ancestors.
  virtual const ICssStyle* ComputeStyleUnder(const ICssNode* node, const ICssStyle* parentStyle) {
    (void)parentStyle;
    return ComputeStyle(node);
  }
};

}  // namespace Report

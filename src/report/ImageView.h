#pragma once
// The view of an image ("img"): the node's text is the image file path.
//
// The image's natural size (pixels taken as points) plus the box edges is the
// view's size; when that exceeds the available width or height, the image is
// scaled down by one factor for both axes, so it keeps its aspect ratio. A
// missing or unreadable image leaves the view at 0, 0 and draws nothing. An
// image never splits.

#include <string>

#include "report/BoxView.h"

namespace Report {

class ImageView : public BoxView {
 public:
  ImageView(INode* node, DocViewContext* context, IView* parent);

  IView* Layout(IBaseDevice& device, const FloatSize& available, int& result,
                int flags) override;
  void Paint(IBaseDevice& device) override;
  // The content top: an image on a text line hangs from the line's baseline.
  float GetBaseline(IBaseDevice& device) const override;
  float GetLastBaseline(IBaseDevice& device) const override;

  std::u16string GetPath() const;
};

}  // namespace Report

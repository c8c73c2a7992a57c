#include "report/ImageView.h"

#include <algorithm>

#include "report/IBaseDevice.h"
#include "report/IBaseImage.h"

namespace Report {

ImageView::ImageView(INode* node, DocViewContext* context, IView* parent)
    : BoxView(node, context, parent) {}

std::u16string ImageView::GetPath() const {
  return GetNode() != nullptr ? GetNode()->GetText() : std::u16string();
}

IView* ImageView::Layout(IBaseDevice& device, const FloatSize& available, int&, int) {
  SetSize(FloatSize());
  IBaseImage* image = device.GetImage(GetPath());
  if (image == nullptr) return nullptr;
  const FloatSize natural = image->GetSize();
  const FloatSize edges = GetOuterSize(FloatSize());
  // One factor for both axes keeps the aspect ratio. Only a positive extent
  // limits: an unlimited height (negative) or a line that is already full
  // leaves the image whole, so the flow moves it on instead of losing it.
  float factor = 1.0f;
  if (available.width > 0 && natural.width > 0 && natural.width + edges.width > available.width) {
    factor = std::min(factor, (available.width - edges.width) / natural.width);
  }
  if (available.height > 0 && natural.height > 0 &&
      natural.height + edges.height > available.height) {
    factor = std::min(factor, (available.height - edges.height) / natural.height);
  }
  factor = std::max(factor, 0.0f);
  SetSize(GetOuterSize(FloatSize(natural.width * factor, natural.height * factor)));
  return nullptr;
}

float ImageView::GetBaseline(IBaseDevice&) const { return GetScale() * GetContentRect().Top(); }

float ImageView::GetLastBaseline(IBaseDevice&) const {
  return GetScale() * (GetSize().height + GetContentRect().Top());
}

void ImageView::Paint(IBaseDevice& device) {
  RegisterLinks(device);
  BeginPaint(device);
  if (IBaseImage* image = device.GetImage(GetPath())) {
    device.DrawImage(image, FloatRect::FromSize(GetContentRect().Size()), 0, 0);
  }
  device.RestoreState();
}

}  // namespace Report

// The PDF device's anchors, internal links and URL links.

#include "foundation/CStringW.h"
#include "report/HpdfSupport_p.h"
#include "report/PdfDevice.h"

namespace Report {

namespace {

// Where a destination's top lies above its anchor, in points.
constexpr float kAnchorTopMargin = 30;

}  // namespace

// Fills out as left, bottom, right, top, the order in which the callers build an HPDF_Rect. Only
// two opposite corners are transformed, the top left and the bottom right.
void PdfDevice::PageRect(void* page, const FloatRect& rect, float out[4]) const {
  // The page's current matrix applied to the user-space point (x, -y).
  const HPDF_TransMatrix m = HPDF_Page_GetTransMatrix(static_cast<HPDF_Page>(page));
  // Layout y grows downwards and PDF y upwards, hence the minus before c and d. With a matrix of a
  // = d = 1, b = c = 0 and y = 842, a layout y of 100 lands at 742.
  auto pageX = [&](float x, float y) { return m.a * x - m.c * y + m.x; };
  auto pageY = [&](float x, float y) { return m.b * x - m.d * y + m.y; };
  out[0] = pageX(rect.Left(), rect.Top());
  out[3] = pageY(rect.Left(), rect.Top());
  out[2] = pageX(rect.Right(), rect.Bottom());
  out[1] = pageY(rect.Right(), rect.Bottom());
}

void PdfDevice::AddAnchor(const std::u16string& name, float x, float y) {
  void* page = PreparePage();
  // The first anchor of a name wins; a later one with the same name is ignored.
  if (page == nullptr || m_destinations.count(name) != 0) return;
  HPDF_Destination destination = HPDF_Page_CreateDestination(static_cast<HPDF_Page>(page));
  if (destination == nullptr || HpdfFailed(AsDoc(m_document))) return;
  float corners[4];
  // An empty rectangle turns the point into page coordinates; only its top is used, so 742 gives a
  // destination top of 772.
  PageRect(page, FloatRect(x, y, x, y), corners);
  HPDF_Destination_SetFitH(destination, corners[3] + kAnchorTopMargin);
  m_destinations.emplace(name, destination);
}

// The target may be anchored later, so the link waits for ResolveLinks. Its rectangle is converted
// now, while the matrix it was laid out under is in force.
void PdfDevice::AddInternalLink(const std::u16string& target, FloatRect rect) {
  void* page = PreparePage();
  if (page == nullptr) return;
  PendingLink link{target, page, 0, 0, 0, 0};
  float corners[4];
  PageRect(page, rect, corners);
  link.left = corners[0], link.bottom = corners[1], link.right = corners[2], link.top = corners[3];
  m_links.push_back(std::move(link));
}

void PdfDevice::AddUrlLink(const std::u16string& address, FloatRect rect) {
  void* page = PreparePage();
  if (page == nullptr) return;
  float corners[4];
  PageRect(page, rect, corners);
  const std::string uri = CStringW(address.c_str()).ToStdUtf8();
  // libharu refuses an empty address with an error that would end the export.
  if (uri.empty()) return;
  const HPDF_Rect area = {corners[0], corners[1], corners[2], corners[3]};
  HPDF_Annotation annotation = HPDF_Page_CreateURILinkAnnot(static_cast<HPDF_Page>(page), area, uri.c_str());
  if (annotation == nullptr || HpdfFailed(AsDoc(m_document))) return;
  // Zero width keeps viewers from drawing a frame around the link.
  HPDF_LinkAnnot_SetBorderStyle(annotation, 0, 0, 0);
}

void PdfDevice::ResolveLinks() {
  for (const PendingLink& link : m_links) {
    if (HpdfFailed(AsDoc(m_document))) break;
    auto destination = m_destinations.find(link.target);
    // A link whose target was never anchored is dropped without an error.
    if (destination == m_destinations.end()) continue;
    const HPDF_Rect area = {link.left, link.bottom, link.right, link.top};
    HPDF_Page_CreateLinkAnnot(static_cast<HPDF_Page>(link.page), area,
                              static_cast<HPDF_Destination>(destination->second));
  }
  // Emptied even after a failure, so a second call adds no link twice.
  m_links.clear();
}

void* PdfDevice::FindDestination(const std::u16string& name) const {
  auto found = m_destinations.find(name);
  return found == m_destinations.end() ? nullptr : found->second;
}

}  // namespace Report

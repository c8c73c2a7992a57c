/*
 * Keeps room for the MDI client when the frame gets smaller, by taking it from the resizable
 * decorations around it. InsertResizable sorts these by the axis they use up, and Extents turns
 * each list into plain numbers for the two calculations, MinTrackExtent and DecorationToShrink.
 * After a size event EnforceMinimumClient shrinks decorations in a few rounds and then sets the
 * frame's minimum size from what is left to give.
 */
#include "shell/ui/MainDecoratedMDIFrame.h"

#include <QLayout>
#include <QWidget>

#include <algorithm>

#include "shell/ui/ResizableDecoration.h"

MainDecoratedMDIFrame::MainDecoratedMDIFrame(const CStringW& title, OWL::TMDIClient* client)
    : TDecoratedMDIFrame(title, client) {}

MainDecoratedMDIFrame::~MainDecoratedMDIFrame() = default;

// The order of insertion matters: DecorationToShrink starts at the front, so the decoration
// inserted first gives way first. The lists hold plain pointers that are used at later size
// events, so a decoration must not be destroyed while the frame still uses them. Other locations
// are inserted but take no part in the shrinking.
void MainDecoratedMDIFrame::InsertResizable(ResizableDecoration& decoration, OWL::TLocation location) {
  Insert(decoration, location);
  if (location == OWL::TLocation::Top || location == OWL::TLocation::Bottom) {
    m_vertical.push_back(&decoration);
  } else if (location == OWL::TLocation::Left || location == OWL::TLocation::Right) {
    m_horizontal.push_back(&decoration);
  }
}

int MainDecoratedMDIFrame::GetRoom(OWL::TLocation location) const {
  const OWL::TMDIClient* client = GetMDIClient();
  if (client == nullptr) return 0;
  const OWL::TRect area = client->GetClientRect();
  switch (location) {
    case OWL::TLocation::Top:
    // What the client can lose before it reaches its minimum; 0 when it is already there or below.
    case OWL::TLocation::Bottom: return std::max(0, area.Height() - kMinClientSize);
    case OWL::TLocation::Left:
    case OWL::TLocation::Right: return std::max(0, area.Width() - kMinClientSize);
    default: return 0;
  }
}

// Subtracts from the present extent all that can be given up: what each visible decoration has
// above its minimum and what the client has above kMinClientSize. Borders and fixed parts stay
// counted. If kMinClientSize were 100, a frame of 800 with a client of 500 and one decoration of
// 120 (minimum 50) would give 800 - 70 - 400 = 330.
int MainDecoratedMDIFrame::MinTrackExtent(int frameExtent, int clientExtent, const std::vector<Extent>& decorations) {
  int minimum = frameExtent;
  for (const Extent& decoration : decorations) {
    if (decoration.visible) minimum -= std::max(0, decoration.size - decoration.minimum);
  }
  return minimum - std::max(0, clientExtent - kMinClientSize);
}

int MainDecoratedMDIFrame::DecorationToShrink(int shrink, int clientExtent, const std::vector<Extent>& decorations,
                                              int& amount) {
  amount = 0;
  if (shrink <= 0 || clientExtent - shrink > kMinClientSize) return -1;
  for (size_t i = 0; i < decorations.size(); ++i) {
    const Extent& decoration = decorations[i];
    if (!decoration.visible || decoration.size <= decoration.minimum) continue;
    // May be less than asked: with 40 missing and 25 to spare it is 25, and the caller's next
    // round looks for the other 15.
    amount = std::min(shrink, decoration.size - decoration.minimum);
    return static_cast<int>(i);
  }
  return -1;
}

std::vector<MainDecoratedMDIFrame::Extent> MainDecoratedMDIFrame::Extents(
    const std::vector<ResizableDecoration*>& list) const {
  std::vector<Extent> extents;
  for (const ResizableDecoration* decoration : list) {
    // Hidden decorations are listed too, so that an index into the extents is also the index into
    // the list.
    extents.push_back({decoration->GetSize(), decoration->GetMinAcross(), decoration->IsWindowVisible()});
  }
  return extents;
}

OWL::TSize MainDecoratedMDIFrame::GetMinTrackSize() const {
  const OWL::TMDIClient* client = GetMDIClient();
  if (client == nullptr || !IsWindow()) return OWL::TSize(0, 0);
  const OWL::TRect frame = GetWindowRect();
  const OWL::TRect area = client->GetClientRect();
  return OWL::TSize(MinTrackExtent(frame.Width(), area.Width(), Extents(m_horizontal)),
                    MinTrackExtent(frame.Height(), area.Height(), Extents(m_vertical)));
}

void MainDecoratedMDIFrame::EnforceMinimumClient() {
  OWL::TMDIClient* client = GetMDIClient();
  // Sizes mean something only once the frame is shown.
  if (client == nullptr || !IsWindowVisible() || m_enforcing) return;
  // Resizing a decoration or activating the layout can bring another size event, and so a call
  // back into this method; the flag makes that call return at once.
  m_enforcing = true;
  auto* frameWidget = static_cast<QWidget*>(GetHandle());
  // A few rounds: each lays out first, so that the client's size is the one
  // of the new frame size, then takes what is missing from a decoration.
  for (int round = 0; round < 4; ++round) {
    if (frameWidget != nullptr && frameWidget->layout() != nullptr) frameWidget->layout()->activate();
    const OWL::TRect area = client->GetClientRect();
    bool changed = false;
    int amount = 0;
    if (area.Height() > 0 && area.Height() < kMinClientSize) {
      // Passing the minimum as the client's extent means that any missing pixel counts: the
      // minimum less a positive amount is never above the minimum.
      const int index = DecorationToShrink(kMinClientSize - area.Height(), kMinClientSize, Extents(m_vertical), amount);
      if (index >= 0) {
        m_vertical[static_cast<size_t>(index)]->ResizeBy(-amount);
        changed = true;
      }
    }
    if (area.Width() > 0 && area.Width() < kMinClientSize) {
      const int index = DecorationToShrink(kMinClientSize - area.Width(), kMinClientSize, Extents(m_horizontal), amount);
      if (index >= 0) {
        m_horizontal[static_cast<size_t>(index)]->ResizeBy(-amount);
        changed = true;
      }
    }
    // Ends early when the client has its room or no decoration has anything left to give.
    if (!changed) break;
  }
  // Taken after the rounds, since it is worked out from the sizes they have just changed.
  const OWL::TSize minimum = GetMinTrackSize();
  if (frameWidget != nullptr) frameWidget->setMinimumSize(std::max(0, minimum.cx), std::max(0, minimum.cy));
  m_enforcing = false;
}

void MainDecoratedMDIFrame::SetupWindow() {
  TDecoratedMDIFrame::SetupWindow();
  // The frame's own minimum (GetMinTrackSize) limits it, not the sum of the
  // decorations' sizes: a smaller frame takes the height from a decoration.
  if (auto* widget = static_cast<QWidget*>(GetHandle())) {
    if (widget->layout() != nullptr) widget->layout()->setSizeConstraint(QLayout::SetNoConstraint);
    // The search covers all descendants, so layouts nested inside the decorations stop imposing
    // their sizes too.
    for (QLayout* layout : widget->findChildren<QLayout*>()) layout->setSizeConstraint(QLayout::SetNoConstraint);
  }
}

void MainDecoratedMDIFrame::EvSize(unsigned sizeType, const OWL::TSize& size) {
  TDecoratedMDIFrame::EvSize(sizeType, size);
  // Comes after the base class, which has by then dealt with the new size.
  EnforceMinimumClient();
}

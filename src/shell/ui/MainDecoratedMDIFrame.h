#pragma once
// The decorated MDI frame of the main window: besides the toolkit's
// decorated frame it keeps its resizable decorations in two lists (the
// vertical list: top and bottom ones; the horizontal list: left and right
// ones, each in insertion order) and keeps the MDI client at least 100
// pixels high and wide: a decoration may grow only by the client's room
// above 100 pixels (GetRoom), the frame's minimum size lets every resizable
// decoration shrink to its minimum and the client to 100 pixels, and when the
// frame is made smaller than that the first decoration of a list that can
// shrink gives up the difference.
//
// Errors: nothing throws; without system windows sizes answer 0.
// Threads: the user-interface thread.

#include <vector>

#include "platform/owl/TMdi.h"

class ResizableDecoration;

class MainDecoratedMDIFrame : public OWL::TDecoratedMDIFrame {
 public:
  static constexpr int kMinClientSize = 100;

  MainDecoratedMDIFrame(const CStringW& title, OWL::TMDIClient* client);
  ~MainDecoratedMDIFrame() override;

  // Inserts through the toolkit and appends to the vertical list (top,
  // bottom) or the horizontal list (left, right); other places only insert.
  void InsertResizable(ResizableDecoration& decoration, OWL::TLocation location);
  // How much a decoration at that place may still grow: the client's height
  // (top, bottom) or width (left, right) less 100, never below 0; 0 elsewhere.
  int GetRoom(OWL::TLocation location) const;
  const std::vector<ResizableDecoration*>& GetVerticalList() const { return m_vertical; }
  const std::vector<ResizableDecoration*>& GetHorizontalList() const { return m_horizontal; }

  // The extent of one decoration across its edge, for the two rules below.
  struct Extent {
    int size = 0;
    int minimum = 0;
    bool visible = true;
  };
  // The frame's minimum extent along one direction: its extent less what each
  // visible decoration could still shrink and less the client's extent above
  // 100 (each never below 0).
  static int MinTrackExtent(int frameExtent, int clientExtent, const std::vector<Extent>& decorations);
  // The frame gets smaller by shrink pixels (> 0): when the client would be
  // 100 pixels or less, the first decoration that can shrink (size above its
  // minimum) answers its index and shrinks by the smaller of shrink and what
  // it can give; -1 when nothing shrinks.
  static int DecorationToShrink(int shrink, int clientExtent, const std::vector<Extent>& decorations, int& amount);

  // The minimum track size of the frame now (width, height).
  OWL::TSize GetMinTrackSize() const;
  // Applies the minimum track size to the system window and keeps the client
  // at 100 pixels when the frame is smaller (after size changes).
  void EnforceMinimumClient();

 protected:
  void SetupWindow() override;
  void EvSize(unsigned sizeType, const OWL::TSize& size) override;

 private:
  std::vector<Extent> Extents(const std::vector<ResizableDecoration*>& list) const;
  std::vector<ResizableDecoration*> m_vertical;
  std::vector<ResizableDecoration*> m_horizontal;
  bool m_enforcing = false;
};

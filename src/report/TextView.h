#pragma once
// The view of a piece of a text ("span").
//
// A long text is broken into pieces across lines and pages: each piece is a
// TextView of the same node holding [start, start + length) of the node's
// text; a continuation piece starts past the blanks that follow the previous
// one and carries the pseudo-class "following-view".
//
// Breaks are allowed before a blank, a line feed, a slash or a backslash, and
// after a full stop or a comma that no digit follows, so "1,234.50 CHF" breaks
// only at the blank. A slash between two digits is part of a date or a number:
// "01/01/26 - 03/31/26" breaks only at its blanks, between the dates. A word too long for the line overflows up to its next
// break opportunity instead of being cut.
//
// Under "line-break-inside: anywhere" a word too long for the line is broken
// instead, between two of its grapheme clusters (a letter with its marks and
// a letter beyond the basic plane stay whole), as many clusters on the line
// as fit it and at least one; the narrowest such a text can be is its widest
// cluster. Where a place the rules allow fits the line, the line still ends
// there.
//
// Under clipping (layout flag Clip or "overflow: hidden") the piece is cut to
// the available width, painted with "..." and reported to the context as
// warning 2 (one warning per view, its latest layout's).

#include <cstdint>
#include <string>
#include <string_view>

#include "report/BoxView.h"

namespace Report {

class TextView : public BoxView {
 public:
  TextView(INode* node, DocViewContext* context, IView* parent);

  IView* Layout(IBaseDevice& device, const FloatSize& available, int& result,
                int flags) override;
  void Paint(IBaseDevice& device) override;
  float GetBaseline(IBaseDevice& device) const override;
  float GetLastBaseline(IBaseDevice& device) const override;

  // The length of the first piece of the text when its first n characters fit.
  virtual size_t FindBreak(std::u16string_view text, size_t n) const;
  // The text shown: the node's text.
  virtual std::u16string GetText() const;

  size_t GetStart() const { return m_start; }
  void SetStart(size_t start) { m_start = m_pieceStart = static_cast<uint32_t>(start); }
  size_t GetLength() const { return m_length; }
  void SetLength(size_t length) { m_length = static_cast<uint32_t>(length); }
  bool IsClipped() const { return m_clipped; }
  // The characters painted, with the ellipsis of a clipped piece (the
  // marks of a clipped value under "text-ellipsis: marks").
  std::u16string GetPaintedText() const;

 protected:
  // GetText(), answered without a copy (by reference to the node's own text)
  // where it can be; storage holds the copy otherwise.
  const std::u16string& ShownText(std::u16string& storage) const;
  // A continuation piece of the same kind, starting at the index.
  virtual TextView* CreatePiece(size_t start) const;

 private:
  // The piece that goes on at `next` (after the blanks there), marked as a
  // following view; null at the end of the text.
  TextView* CreateFollowingPiece(size_t next, std::u16string_view text) const;
  // Where the piece begins; a layout that clips with a left ellipsis shows
  // the end of the text instead (m_start), and every layout starts over here.
  // Indexes in 32 bits: a long table has one piece per cell.
  uint32_t m_pieceStart = 0;
  uint32_t m_start = 0;
  uint32_t m_length = 0;
  bool m_clipped = false;
  // A clipped value shown whole or not at all ("text-ellipsis: marks"):
  // the number of "#" painted in its place; 0 otherwise.
  uint16_t m_marks = 0;
};

}  // namespace Report

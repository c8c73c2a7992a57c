#include "report/TextView.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>
#include <vector>

#include "foundation/WholeValueText.h"
#include "report/CssColor.h"
#include "report/CssEnumValues.h"
#include "report/CssProperty.h"
#include "report/CssViewFont.h"
#include "report/DocViewContext.h"
#include "report/IBaseDevice.h"
#include "report/ICssStyle.h"
#include "report/LayoutWarning.h"
#include "report/TextNode.h"
#include "report/TextShaper.h"
#include "report/ViewStyle_p.h"

namespace Report {

namespace {

// Units after a place where a line may break that ICU's line-break rules may
// read to decide it.
constexpr size_t kBreakLookahead = 128;

// The end of a line that breaks before `place`: the blanks before it hang
// beyond the line (the next piece starts after them).
size_t LineEndBefore(std::u16string_view text, size_t place) {
  while (place > 0 && text[place - 1] == u' ') --place;
  return place;
}

bool EllipsisLeft(const ICssStyle* style) {
  return StyleTextIs(style, CssProp::TextEllipsis, u"left");
}

// "text-ellipsis: marks": a value shown whole or not at all (the printed
// table's numbers and dates).
bool EllipsisMarks(const ICssStyle* style) {
  return StyleTextIs(style, CssProp::TextEllipsis, u"marks");
}

// Widths on the device in hundredths of a point, for WholeValueOrMarks.
class DeviceTextMeasure : public ITextMeasure {
 public:
  DeviceTextMeasure(IBaseDevice& device, IBaseFont* font) : m_device(device), m_font(font) {}
  int GetTextWidth(const char16_t* text, uint32_t count) override {
    return static_cast<int>(std::ceil(m_device.MeasureText(m_font, std::u16string_view(text, count)).width * 100.0f));
  }

 private:
  IBaseDevice& m_device;
  IBaseFont* m_font;
};

// The end of the first line of a text written in several lines (a cell
// text typed with its line feeds): after its first line feed, carriage
// return (a CR LF as one), line or paragraph separator, vertical tab or form
// feed, within the first `length` units; else `length`. The line ends there
// whatever room is left on it, as the text's own lines end on screen.
size_t HardLineEnd(std::u16string_view text, size_t length) {
  const size_t at = text.substr(0, std::min(length, text.size())).find_first_of(u"\n\r\v\f\u2028\u2029");
  if (at == std::u16string_view::npos) return length;
  if (text[at] == u'\r' && at + 1 < text.size() && text[at + 1] == u'\n') return at + 2;
  return at + 1;
}

// The end of a line's own text: `lineEnd` (as HardLineEnd gives it) without
// the line feed, carriage return or separator that ends it.
size_t LineContentEnd(std::u16string_view text, size_t lineEnd) {
  if (lineEnd == 0 || lineEnd > text.size()) return std::min(lineEnd, text.size());
  const char16_t last = text[lineEnd - 1];
  if (last == u'\n' && lineEnd >= 2 && text[lineEnd - 2] == u'\r') return lineEnd - 2;
  if (std::u16string_view(u"\n\r\v\f\u2028\u2029").find(last) != std::u16string_view::npos) return lineEnd - 1;
  return lineEnd;
}

constexpr char16_t kSoftHyphen = 0x00AD;

// The letters a piece of text draws: a soft hyphen only marks where a word
// may break, and is drawn only at the end of a line broken there, as a
// hyphen. (Fonts draw the soft hyphen's code as a hyphen: left in, every
// one of a word's soft hyphens showed.)
std::u16string_view DrawnText(std::u16string_view piece, bool brokenAfter, std::u16string& storage) {
  if (piece.find(kSoftHyphen) == std::u16string_view::npos) return piece;
  storage.clear();
  storage.reserve(piece.size());
  for (const char16_t unit : piece) {
    if (unit != kSoftHyphen) storage += unit;
  }
  if (brokenAfter && piece.back() == kSoftHyphen) storage += u'-';
  return storage;
}

// The longest piece between two places where ICU's rules let a line break
// (the first of equal ones), without the blanks that end it.
std::u16string_view LongestWord(std::u16string_view text) {
  std::u16string_view longest;
  size_t begin = 0;
  std::vector<size_t> places = TextShaper::LineBreaks(text);
  places.push_back(text.size());
  for (const size_t place : places) {
    const size_t end = std::max(begin, LineEndBefore(text, place));
    if (end - begin > longest.size()) longest = text.substr(begin, end - begin);
    begin = place;
  }
  return longest;
}

// The widest grapheme cluster of the text, measured itself.
float WidestCluster(IBaseDevice& device, IBaseFont* font, std::u16string_view text) {
  float widest = 0;
  size_t begin = 0;
  std::vector<size_t> places = TextShaper::ClusterBreaks(text);
  places.push_back(text.size());
  for (const size_t place : places) {
    if (place > begin) widest = std::max(widest, device.MeasureText(font, text.substr(begin, place - begin)).width);
    begin = place;
  }
  return widest;
}

// The units of the line when the word that starts it is broken between its
// clusters: the clusters that fit (`fit` units fit the line), at least the
// first one.
size_t ClustersThatFit(std::u16string_view text, size_t fit) {
  // Only the clusters up to the first one past the fit count.
  const size_t window = std::min(text.size(), fit + 64);
  std::vector<size_t> places = TextShaper::ClusterBreaks(text.substr(0, window));
  if (window == text.size()) places.push_back(text.size());
  size_t fitting = 0;
  for (const size_t place : places) {
    if (place > fit) return fitting != 0 ? fitting : place;
    fitting = place;
  }
  return fitting != 0 ? fitting : window;
}

// A line holds no more units than fit its width: it is fitted in a window
// of the rest of the text, doubled while the window fits whole (or all but
// its last units, whose shape may depend on what follows), so the work of a
// line grows with the line and not with the rest of the text. A cell of tens
// of thousands of units from an import (bidi controls, letters of scripts
// that are laid out) was laid out whole again for each of its lines.
constexpr size_t kFirstFitWindow = 512;
constexpr size_t kFitMargin = 16;

size_t FitInWindow(IBaseDevice& device, IBaseFont* font, std::u16string_view rest, float width) {
  size_t window = std::min(rest.size(), kFirstFitWindow);
  for (;;) {
    const size_t fit = device.FitText(font, rest.substr(0, window), width);
    if (window == rest.size() || fit + kFitMargin < window) return std::min(fit, window);
    window = std::min(rest.size(), 2 * window);
  }
}

}  // namespace

TextView::TextView(INode* node, DocViewContext* context, IView* parent)
    : BoxView(node, context, parent) {}

std::u16string TextView::GetText() const {
  return GetNode() != nullptr ? GetNode()->GetText() : std::u16string();
}

const std::u16string& TextView::ShownText(std::u16string& storage) const {
  // A plain text view of a plain text node shows the node's own text.
  const INode* node = GetNode();
  if (node != nullptr && typeid(*this) == typeid(TextView) && typeid(*node) == typeid(TextNode)) {
    const auto* text = static_cast<const TextNode*>(node);
    if (!text->HasTab()) return text->GetOwnText();
    storage = text->GetOwnText();
  } else {
    storage = GetText();
  }
  // A TAB typed in a text is shown as a blank: measured, broken at and
  // drawn as one (fonts draw nothing for it), one unit for one, so the
  // pieces' places in the text stay as they are.
  std::replace(storage.begin(), storage.end(), u'\t', u' ');
  return storage;
}

TextView* TextView::CreatePiece(size_t start) const {
  TextView* piece = new TextView(GetNode(), GetContext(), GetParentView());
  piece->SetStart(start);
  return piece;
}

size_t TextView::FindBreak(std::u16string_view text, size_t n) const {
  const size_t length = text.size();
  if (length <= 1 || n >= length) return length;
  // The last place ICU's line-break rules allow whose line fits, else the
  // first one (a word wider than the line overflows whole). The places are
  // found in a window of the text that grows only while the answer lies
  // beyond it, so a line costs what it holds, not what follows it.
  size_t window = std::min(length, n + 2 * kBreakLookahead);
  for (;;) {
    const std::vector<size_t> places = TextShaper::LineBreaks(text.substr(0, window));
    // Places near the window's end may depend on what follows it.
    const size_t reliable = window == length ? length : window - kBreakLookahead;
    size_t fitting = 0;
    for (const size_t place : places) {
      if (place > reliable) break;
      const size_t end = LineEndBefore(text, place);
      if (end == 0) continue;
      if (end > n) return fitting != 0 ? fitting : end;
      // The line ends before a blank: of several blanks, those that still
      // fit stay on it.
      fitting = end < place ? std::max(end, std::min(n, place - 1)) : end;
    }
    if (window == length) return fitting != 0 ? fitting : length;
    window = std::min(length, 2 * window);
  }
}

IView* TextView::Layout(IBaseDevice& device, const FloatSize& available, int& result, int flags) {
  SetSize(FloatSize());
  const ICssStyle* style = GetStyle();
  if (style == nullptr) return nullptr;
  std::u16string storage;
  const std::u16string& text = ShownText(storage);
  size_t start = m_pieceStart;
  m_start = m_pieceStart;
  if (start >= text.size()) return nullptr;
  m_length = 0;
  m_clipped = false;
  m_marks = 0;
  size_t length = 0;

  const CssViewFont viewFont(device, this);
  IBaseFont* font = viewFont.GetDeviceFont();
  const DocViewContext::CellStyleFacts& facts = DocViewContext::StyleFactsOf(GetContext(), style);
  const bool neverBreak = facts.lineBreakNever;
  const bool breakAnywhere = facts.lineBreakAnywhere;
  const bool hidden = facts.clips;
  const std::u16string_view all(text);
  const std::u16string_view rest = all.substr(start);
  std::u16string_view measured;
  bool more = false;
  // Where the next piece begins (after this one, unless a cut line ends
  // this one earlier).
  size_t next = 0;

  if ((flags & LayoutFlags::Clip) != 0 || hidden) {
    // A text of several lines is cut a line at a time: each of its own
    // lines is a line of the block, cut at the edge by itself.
    const size_t lineEnd = HardLineEnd(rest, rest.size());
    const std::u16string_view line = rest.substr(0, LineContentEnd(rest, lineEnd));
    next = start + lineEnd;
    more = next < text.size();
    length = std::min(device.FitText(font, line, available.width), line.size());
    if (length < line.size() && EllipsisMarks(style)) {
      // Whole or marks, by the grid's rule; the marks stand in the place
      // of the whole text.
      DeviceTextMeasure measure(device, font);
      const CStringW shown = WholeValueOrMarks(measure, CStringW(std::u16string(line).c_str()),
                                               static_cast<int>(std::floor(available.width * 100.0f)));
      if (shown.View() != line) m_marks = static_cast<uint16_t>(std::min<uint32_t>(shown.GetLength(), 0xFFFF));
      length = line.size();
    }
    if (length < line.size() || m_marks != 0) {
      m_clipped = true;
      if (EllipsisLeft(style)) start += line.size() - length;
      if (DocViewContext* context = GetContext()) {
        // A view keeps one warning: that of its latest layout.
        context->RemoveWarnings(this);
        LayoutWarning warning;
        warning.code = 2;
        warning.row = GetNode() != nullptr ? GetNode()->GetRowNumber() : -1;
        warning.view = this;
        context->AddWarning(warning);
      }
    } else {
      // The whole line, with the line feed that ends it.
      length = lineEnd;
    }
    measured = all.substr(start, length);
    if (m_marks != 0) {
      m_start = static_cast<uint32_t>(start);
      m_length = static_cast<uint32_t>(length);
      SetSize(GetOuterSize(device.MeasureText(font, std::u16string(m_marks, u'#'))));
      return more ? CreateFollowingPiece(next, text) : nullptr;
    }
  } else if ((flags & LayoutFlags::MeasurePreferred) != 0 || neverBreak) {
    // A text of several lines is laid out a line at a time, as wide as
    // its widest line; one that never breaks keeps each of its own lines
    // whole, each on a line of its own.
    length = HardLineEnd(rest, rest.size());
    more = start + length < text.size();
    measured = rest.substr(0, length);
  } else if ((flags & LayoutFlags::MeasureMinimum) != 0) {
    // The narrowest the text can be is its longest word, measured itself;
    // the widest of its clusters when a word may break anywhere.
    measured = LongestWord(rest);
    length = measured.size();
    if (length < rest.size()) result |= LayoutResult::NarrowerPossible;
    if (breakAnywhere && measured.size() > 1) {
      FloatSize size = device.MeasureText(font, measured);
      size.width = WidestCluster(device, font, measured);
      m_start = static_cast<uint32_t>(start);
      m_length = static_cast<uint32_t>(length);
      SetSize(GetOuterSize(size));
      result |= LayoutResult::NarrowerPossible;
      return nullptr;
    }
  } else {
    const size_t fit = FitInWindow(device, font, rest, available.width);
    length = FindBreak(rest, fit);
    // The word that starts the line is wider than it: broken between its
    // clusters, where the style allows it or where no line of the block is
    // wider (outside a table).
    if ((breakAnywhere || (flags & LayoutFlags::LineStart) != 0) && length > fit) length = ClustersThatFit(rest, fit);
    // A line of the text's own ends the line.
    length = HardLineEnd(rest, length);
    more = start + length < text.size();
    measured = rest.substr(0, length);
  }

  m_start = static_cast<uint32_t>(start);
  m_length = static_cast<uint32_t>(length);
  // The narrowest a text can be is measured with the hyphen that ends its
  // longest word where a line breaks after it.
  const bool brokenAfter = (more && !m_clipped) || (flags & LayoutFlags::MeasureMinimum) != 0;
  std::u16string drawn;
  SetSize(GetOuterSize(device.MeasureText(font, DrawnText(measured, brokenAfter, drawn))));
  if (!more) return nullptr;
  return CreateFollowingPiece(next != 0 ? next : start + length, text);
}

TextView* TextView::CreateFollowingPiece(size_t next, std::u16string_view text) const {
  while (next < text.size() && text[next] == u' ') ++next;
  if (next >= text.size()) return nullptr;
  TextView* piece = CreatePiece(next);
  static const std::u16string kFollowingView(u"following-view");
  piece->AddPseudoClass(kFollowingView);
  return piece;
}

float TextView::GetBaseline(IBaseDevice& device) const {
  const CssViewFont font(device, this);
  return GetScale() * (GetContentRect().Top() + device.GetTextAscent(font.GetDeviceFont()));
}

float TextView::GetLastBaseline(IBaseDevice& device) const { return GetBaseline(device); }

std::u16string TextView::GetPaintedText() const {
  std::u16string storage;
  const std::u16string& text = ShownText(storage);
  if (m_start >= text.size()) return std::u16string();
  if (m_marks != 0) return std::u16string(m_marks, u'#');
  const size_t end = std::min<size_t>(text.size(), size_t(m_start) + m_length);
  std::u16string drawn;
  std::u16string piece(DrawnText(std::u16string_view(text).substr(m_start, end - m_start),
                                 !m_clipped && end < text.size(), drawn));
  if (!m_clipped) return piece;
  if (piece.size() < 3) return u"...";
  if (EllipsisLeft(GetStyle())) return u"..." + piece.substr(3);
  return piece.substr(0, piece.size() - 3) + u"...";
}

void TextView::Paint(IBaseDevice& device) {
  const ICssStyle* style = GetStyle();
  if (style == nullptr) return;
  std::u16string storage;
  if (m_start >= ShownText(storage).size()) return;
  const CssViewFont viewFont(device, this);
  IBaseFont* font = viewFont.GetDeviceFont();
  const DocViewContext::CellStyleFacts& facts = DocViewContext::StyleFactsOf(GetContext(), style);
  const uint32_t colour = facts.colour;
  const CssTextDecoration decoration = facts.decoration;
  const std::u16string piece = GetPaintedText();

  RegisterLinks(device);
  BeginPaint(device);
  const FloatSize size = GetSize();
  device.DrawText(piece, FloatRect::FromSize(size), font, colour, false);

  if (decoration.IsSet() && decoration.GetValue() != 0) {
    const float y = device.GetTextAscent(font) + 0.2f * size.height;
    const float t = std::max(1.0f, 0.02f * size.height);
    auto line = [&](float at, float thickness) {
      device.DrawLine(colour, thickness, IBaseDevice::LineSolid, FloatPoint(0, at),
                      FloatPoint(size.width, at));
    };
    if (decoration.IsUnderline()) {
      line(y, t);
    } else if (decoration.IsDoubleUnderline()) {
      line(y, t);
      line(y + 1.75f * t, t);
    } else if (decoration.IsDoubleStrongUnderline()) {
      line(y, t);
      line(y + 2.25f * t, 1.75f * t);
    }
  }
  device.RestoreState();
}

}  // namespace Report

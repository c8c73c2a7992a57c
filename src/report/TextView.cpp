#include "report/TextView.h"

#include <algorithm>
#include <typeinfo>

#include "report/CssColor.h"
#include "report/CssEnumValues.h"
#include "report/CssProperty.h"
#include "report/CssViewFont.h"
#include "report/DocViewContext.h"
#include "report/IBaseDevice.h"
#include "report/ICssStyle.h"
#include "report/LayoutWarning.h"
#include "report/TextNode.h"
#include "report/ViewStyle_p.h"

namespace Report {

namespace {

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// A break is allowed before text[p] (0 < p < text.size()). A slash between
// two digits is inside a date or a number ("03/31/26", "1/2"): no break.
bool IsBreakBefore(std::u16string_view text, size_t p) {
  const char16_t q = text[p - 1];
  const char16_t c = text[p];
  if (c == u'/') return !(IsDigit(q) && p + 1 < text.size() && IsDigit(text[p + 1]));
  if (c == u' ' || c == u'\n' || c == u'\\') return true;
  return (q == u'.' || q == u',') && !IsDigit(c);
}

bool EllipsisLeft(const ICssStyle* style) {
  return StyleTextIs(style, CssProp::TextEllipsis, u"left");
}

// The longest run of characters between blanks (the first of equal ones).
std::u16string_view LongestWord(std::u16string_view text) {
  std::u16string_view longest;
  size_t begin = 0;
  while (begin <= text.size()) {
    size_t end = text.find(u' ', begin);
    if (end == std::u16string_view::npos) end = text.size();
    if (end - begin > longest.size()) longest = text.substr(begin, end - begin);
    begin = end + 1;
  }
  return longest;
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
    return static_cast<const TextNode*>(node)->GetOwnText();
  }
  storage = GetText();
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
  for (size_t p = n; p >= 1; --p) {
    if (IsBreakBefore(text, p)) return p;
  }
  for (size_t p = n + 1; p < length; ++p) {
    if (IsBreakBefore(text, p)) return p;
  }
  return length;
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
  size_t length = 0;

  const CssViewFont viewFont(device, this);
  IBaseFont* font = viewFont.GetDeviceFont();
  const DocViewContext::CellStyleFacts& facts = DocViewContext::StyleFactsOf(GetContext(), style);
  const bool neverBreak = facts.lineBreakNever;
  const bool hidden = facts.clips;
  const std::u16string_view all(text);
  const std::u16string_view rest = all.substr(start);
  std::u16string_view measured;
  bool more = false;

  if ((flags & LayoutFlags::Clip) != 0 || hidden) {
    length = std::min(device.FitText(font, rest, available.width), rest.size());
    if (length < rest.size()) {
      m_clipped = true;
      if (EllipsisLeft(style)) start = text.size() - length;
      if (DocViewContext* context = GetContext()) {
        // A view keeps one warning: that of its latest layout.
        context->RemoveWarnings(this);
        LayoutWarning warning;
        warning.code = 2;
        warning.row = GetNode() != nullptr ? GetNode()->GetRowNumber() : -1;
        warning.view = this;
        context->AddWarning(warning);
      }
    }
    measured = all.substr(start, length);
  } else if ((flags & LayoutFlags::MeasurePreferred) != 0 || neverBreak) {
    length = rest.size();
    measured = rest;
  } else if ((flags & LayoutFlags::MeasureMinimum) != 0) {
    // The narrowest the text can be is its longest word, measured itself.
    measured = LongestWord(rest);
    length = measured.size();
    if (length < rest.size()) result |= LayoutResult::NarrowerPossible;
  } else {
    const size_t fit = device.FitText(font, rest, available.width);
    length = FindBreak(rest, fit);
    more = start + length < text.size();
    measured = rest.substr(0, length);
  }

  m_start = static_cast<uint32_t>(start);
  m_length = static_cast<uint32_t>(length);
  SetSize(GetOuterSize(device.MeasureText(font, measured)));
  if (!more) return nullptr;
  size_t next = start + length;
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
  std::u16string piece = text.substr(m_start, m_length);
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
  const uint32_t colour = StyleValue<CssColor>(style, CssProp::Color).GetColor();
  const std::u16string piece = GetPaintedText();

  RegisterLinks(device);
  BeginPaint(device);
  const FloatSize size = GetSize();
  device.DrawText(piece, FloatRect::FromSize(size), font, colour, false);

  const CssTextDecoration decoration =
      StyleValue<CssTextDecoration>(style, CssProp::TextDecoration);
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

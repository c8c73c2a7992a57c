/*
 * Finds, reads and replaces the parts of a separated code by scanning for the separator on every
 * call; no index is kept. The two finders return a half-open span, by part number or by position,
 * and the getters and setters work on that span. Both setters end by trimming trailing separators,
 * so a text they have changed never ends in one.
 */
#include "accounting/TipoCampoConParti.h"

int32_t TipoCampoConParti::CountParts(const CStringWBase& text) const {
  if (text.IsEmpty()) return 0;
  int32_t count = 1;
  for (char16_t unit : text.View()) {
    if (unit == m_separator) ++count;
  }
  return count;
}

// An empty text has no part 0 here, whereas FindPartAt answers position 0 of an empty text with
// the empty part 0.
PosizioneParte TipoCampoConParti::FindPart(const CStringWBase& text, int32_t n) const {
  if (n < 0 || text.IsEmpty()) return PosizioneParte::None();
  const std::u16string_view view = text.View();
  int32_t start = 0;
  int32_t found = 0;
  for (size_t i = 0; i < view.size(); ++i) {
    if (view[i] != m_separator) continue;
    if (found == n) return {n, start, static_cast<int32_t>(i)};
    ++found;
    start = static_cast<int32_t>(i) + 1;
  }
  // The last part has no separator after it, so the text's end closes it. In "A:", part 1 is found
  // as the empty span [2, 2), not as none.
  if (found == n) return {n, start, static_cast<int32_t>(view.size())};
  return PosizioneParte::None();
}

PosizioneParte TipoCampoConParti::FindPartAt(const CStringWBase& text, int32_t position) const {
  const std::u16string_view view = text.View();
  if (position < 0 || position > static_cast<int32_t>(view.size())) return PosizioneParte::None();
  int32_t part = 0;
  int32_t start = 0;
  // Only separators before the position count, so a position on a separator belongs to the part it
  // closes: in "A:B", position 1 gives part 0 and position 2 gives part 1.
  for (int32_t i = 0; i < position; ++i) {
    if (view[i] == m_separator) {
      ++part;
      start = i + 1;
    }
  }
  int32_t end = position;
  while (end < static_cast<int32_t>(view.size()) && view[end] != m_separator) ++end;
  return {part, start, end};
}

CStringW TipoCampoConParti::GetPart(const CStringWBase& text, int32_t n,
                                    PosizioneParte* where) const {
  const PosizioneParte pos = FindPart(text, n);
  if (where) *where = pos;
  if (pos.IsNone() || pos.end <= pos.start) return CStringW();
  return text.Mid(pos.start, pos.end - pos.start);
}

void TipoCampoConParti::GetPart(const CStringWBase& text, int32_t n, CStringWBase& output) const {
  const PosizioneParte pos = FindPart(text, n);
  if (pos.IsNone() || pos.end <= pos.start) {
    output.Empty();
  } else if (&output != &text) {
    output.AssignChars(text.GetRawBuffer() + pos.start, static_cast<uint32_t>(pos.end - pos.start));
  } else if (pos.start == 0 && static_cast<uint32_t>(pos.end) == text.GetLength()) {
    // The part is the whole text, which is the output already (a code
    // without segments).
  } else {
    // Output and text are one object here, so the part is first copied out by Mid, not assigned
    // from the buffer being overwritten.
    output.Assign(text.Mid(pos.start, pos.end - pos.start));
  }
}

CStringW TipoCampoConParti::GetPartAt(const CStringWBase& text, int32_t position,
                                      PosizioneParte* where) const {
  const PosizioneParte pos = FindPartAt(text, position);
  if (where) *where = pos;
  if (pos.IsNone() || pos.end <= pos.start) return CStringW();
  return text.Mid(pos.start, pos.end - pos.start);
}

namespace {

// Replaces [start, end) of the text by the part.
void ReplaceSpan(CStringWBase& text, int32_t start, int32_t end, const CStringWBase& part) {
  // The result is built apart and assigned last, because the head, the part and the tail must all
  // be read before the text changes.
  CStringW result(text.Mid(0, start));
  result.Append(part);
  result.Append(text.Tail(end));
  text.Assign(result);
}

}  // namespace

void TipoCampoConParti::SetPart(CStringWBase& text, int32_t n, const CStringWBase& part,
                                PosizioneParte* where) const {
  if (n < 0) {
    if (where) *where = PosizioneParte::None();
    return;
  }
  const int32_t length = static_cast<int32_t>(part.GetLength());
  const PosizioneParte pos = FindPart(text, n);
  PosizioneParte result;
  if (!pos.IsNone()) {
    ReplaceSpan(text, pos.start, pos.end, part);
    result = {n, pos.start, pos.start + length};
  } else {
    // An empty text counts 0 parts, and part 0 needs no separator before it, hence the test on i.
    // Setting part 2 to "X" turns "" into "::X".
    for (int32_t i = CountParts(text); i <= n; ++i) {
      if (i != 0) text.AppendChar(m_separator);
    }
    const int32_t start = static_cast<int32_t>(text.GetLength());
    text.Append(part);
    result = {n, start, start + length};
  }
  TrimTrailingSeparators(text);
  if (where) *where = result;
}

bool TipoCampoConParti::ReplacePartAt(CStringWBase& text, int32_t position,
                                      const CStringWBase& part, PosizioneParte* where) const {
  const PosizioneParte pos = FindPartAt(text, position);
  if (pos.IsNone()) {
    if (where) *where = pos;
    return false;
  }
  ReplaceSpan(text, pos.start, pos.end, part);
  TrimTrailingSeparators(text);
  if (where) *where = {pos.part, pos.start, pos.start + static_cast<int32_t>(part.GetLength())};
  return true;
}

void TipoCampoConParti::TrimTrailingSeparators(CStringWBase& text) const {
  // A text made only of separators becomes empty; separators between parts stay.
  uint32_t length = text.GetLength();
  while (length > 0 && text.GetAt(length - 1) == m_separator) --length;
  if (length != text.GetLength()) text.Truncate(length);
}

CStringW TipoCampoConParti::GetSegmentCode(const CStringWBase& text, int32_t n) const {
  return SegmentCodeFromPart(GetPart(text, n), n);
}

CStringW SegmentCodeFromPart(const CStringWBase& part, int32_t n) {
  CStringW code;
  // The prefix is colons whatever the object's separator: with '-' as separator, segment 2 of
  // "1000-A-B" gives "::B".
  for (int32_t i = 0; i < n; ++i) code.AppendChar(u':');
  code.Append(part);
  return code;
}

/*
 * Fits cell text into a pixel width by wrapping, shortening or aligning it. TakeLine moves one
 * line at a time out of the caller's text, and CountWrappedLines repeats it on a copy until
 * nothing is left.
 */
#include "grid/GridText.h"

bool TakeLine(CStringW& text, CStringW& line, int left, int right, ITextMeasure& measure) {
  const int usable = right - left - 2;
  if (text.IsEmpty() || usable <= 0) return false;
  line = text;
  text.Empty();
  uint32_t feed = 0;
  const bool hasFeed = line.FindChar(u'\n', feed);
  if (!hasFeed && measure.GetTextWidth(line) <= usable) return true;
  const char16_t* units = line.GetString();
  const uint32_t length = line.GetLength();
  // Keeps each taken line from being empty without progress: a cut at 0 would hand the same text
  // back and the counting loop would never end. A leading line feed may pass, since it is
  // consumed.
  if (measure.GetTextWidth(units, 1) >= usable && units[0] != u'\n') return false;
  int sum = 0;
  uint32_t breakAt = 0;
  for (uint32_t i = 0; i < length; ++i) {
    if (units[i] == u'\n') {
      text = line.Tail(i + 1);
      line.Truncate(i);
      return true;
    }
    sum += measure.GetTextWidth(units + i, 1);
    if (sum >= usable) {
      // With 10-pixel characters and 50 usable pixels, "ab cde" reaches 50 at the d; breakAt is 3,
      // so the line is "ab " and "cde" remains.
      const uint32_t cut = breakAt > 0 ? breakAt : i;
      text = line.Tail(cut);
      line.Truncate(cut);
      return true;
    }
    if (!IsAlnumW(units[i])) breakAt = i + 1;
  }
  return true;
}

int CountWrappedLines(const CStringW& text, int left, int right, ITextMeasure& measure) {
  CStringW rest = text;
  CStringW line;
  if (!TakeLine(rest, line, left, right, measure)) return 0;
  int attempts = 0;
  do {
    ++attempts;
  } while (TakeLine(rest, line, left, right, measure));
  return attempts <= 1 ? 0 : attempts;
}

CStringW TruncateWithEllipsis(ITextMeasure& measure, const CStringW& text, int left, int right) {
  if (text.IsEmpty()) return text;
  const int width = right - left;
  CStringW candidate = text;
  uint32_t dropped = 0;
  const uint32_t length = text.GetLength();
  // With 10-pixel characters and a width of 60, "abcdefgh" loses five characters and becomes
  // "abc...".
  while (measure.GetTextWidth(candidate) > width && dropped < length) {
    ++dropped;
    candidate = text.Mid(0, length - dropped);
    candidate.Append(u"...");
  }
  return candidate;
}

int AlignedLineX(int alignment, int left, int right, int textWidth) {
  switch (alignment) {
    case 0: return left + 2;
    case 1: return right - textWidth - 2;
    case 2: return left + (right - left) / 2 - textWidth / 2;
    default: return 0;
  }
}

CStringW CellLineShown(ITextMeasure& measure, const CStringW& line, int left, int right, bool wholeOnly) {
  if (!wholeOnly) return line;
  return WholeValueOrMarks(measure, line, right - left - 4);
}

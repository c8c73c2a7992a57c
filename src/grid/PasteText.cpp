#include "grid/PasteText.h"

#include <algorithm>

#include "document/TipoDato.h"
#include "foundation/LocaleInfo.h"

namespace {

// The end of the quoted part that opens at `open` (a quote at a cell's start):
// the position of its closing quote, a quote not doubled; npos when the text
// ends first.
size_t ClosingQuote(std::u16string_view chars, size_t open) {
  for (size_t i = open + 1; i < chars.size(); ++i) {
    if (chars[i] != u'"') continue;
    if (i + 1 < chars.size() && chars[i + 1] == u'"') {
      ++i;  // a doubled quote stands for one
      continue;
    }
    return i;
  }
  return std::u16string_view::npos;
}

}  // namespace

void ParsePasteText(const CStringW& text, const std::function<void(int, int, const CStringW&)>& store,
                    const std::function<void(uint32_t)>& progress) {
  const std::u16string_view chars = text.View();
  CStringW cell;
  int row = 0;
  int column = 0;
  bool atStart = true;
  for (size_t i = 0; i < chars.size(); ++i) {
    const char16_t c = chars[i];
    if (c == u'\r') continue;
    if (c == u'\t') {
      store(row, column, cell);
      cell.Empty();
      ++column;
      atStart = true;
      continue;
    }
    if (c == u'\n') {
      store(row, column, cell);
      cell.Empty();
      ++row;
      column = 0;
      atStart = true;
      if (progress) progress(static_cast<uint32_t>(i + 1));
      continue;
    }
    if (c == u'"' && atStart) {
      // A quoted part (as spreadsheets and the grid's own copy write a cell
      // holding a TAB, a line break or a leading quote): its TABs and line
      // breaks belong to the cell and a doubled quote gives one; it ends at
      // its closing quote. Without a closing quote the quote is plain text.
      const size_t close = ClosingQuote(chars, i);
      if (close != std::u16string_view::npos) {
        for (size_t j = i + 1; j < close; ++j) {
          if (chars[j] == u'\r') continue;
          cell.AppendChar(chars[j]);
          if (chars[j] == u'"') ++j;
        }
        i = close;
        atStart = false;
        continue;
      }
    }
    cell.AppendChar(c);
    atStart = false;
  }
  if (cell.HasText()) store(row, column, cell);
}

PasteBlock MeasurePasteText(const CStringW& text) {
  PasteBlock block;
  ParsePasteText(text, [&block](int row, int column, const CStringW&) {
    block.rows = std::max(block.rows, row + 1);
    block.columns = std::max(block.columns, column + 1);
  });
  return block;
}

CStringW QuoteCopiedCell(const CStringW& cell) {
  const std::u16string_view chars = cell.View();
  const bool quote = !chars.empty() && (chars.front() == u'"' ||
                                        chars.find_first_of(u"\t\n\r") != std::u16string_view::npos);
  if (!quote) return cell;
  CStringW quoted(u"\"");
  for (const char16_t c : chars) {
    quoted.AppendChar(c);
    if (c == u'"') quoted.AppendChar(u'"');
  }
  quoted.AppendChar(u'"');
  return quoted;
}

namespace {

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// A text of digits, a sign and marks only ("12,5", "1.234,56", "0.5"): one
// the number reading refused for its marks, not for letters or symbols.
bool OnlyDigitsAndMarks(std::u16string_view text) {
  bool digit = false;
  for (const char16_t c : text) {
    if (IsDigit(c) || (c >= 0xFF10 && c <= 0xFF19)) {
      digit = true;
    } else if (std::u16string_view(u" -.,;:'\u00A0\u2009\u2019\u202F\u3002\uFF0C\uFF0D\uFF0E").find(c) == std::u16string_view::npos) {
      return false;
    }
  }
  return digit;
}

int CountDigits(std::u16string_view text) {
  int digits = 0;
  for (const char16_t c : text) {
    if (c >= u'0' && c <= u'9') ++digits;
    if (c == u'm') digits += 3;  // the thousands mark stands for "000"
  }
  return digits;
}

}  // namespace

int NormalizePastedCell(const TipoDato& type, CStringW& text) {
  if (text.IsEmpty() || text.GetAt(0) == u'=') return type.NormalizeInput(text) ? TipoDato::kOk : TipoDato::kErrUnknownType;
  CStringW value = text;
  // A quoted cell's line breaks and TABs (a spreadsheet's cell of several
  // lines) part its words, as blanks, rather than vanish with the other
  // control characters.
  if (type.GetType() == TipoDato::kText) {
    value.ReplaceChar(u'\n', u' ');
    value.ReplaceChar(u'\t', u' ');
  }
  // A number is read by the one reading of typed numbers (the locale's
  // decimal mark, groups of three digits; CStringWBase::RemoveThousands).
  const bool normalized = type.NormalizeInput(value);
  switch (type.GetType()) {
    case TipoDato::kNumber:
    case TipoDato::kAmount: {
      const std::u16string_view original = text.View();
      const bool letters = std::any_of(original.begin(), original.end(), [](char16_t c) {
        return ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')) && c != u'm';
      });
      const bool blank = original.find_first_not_of(u' ') == std::u16string_view::npos;
      if (!normalized || letters || (value.IsEmpty() && !blank) ||
          CountDigits(original) != CountDigits(value.View())) {
        return !normalized && OnlyDigitsAndMarks(original) ? TipoDato::kErrNumberMark : TipoDato::kErrNotNumeric;
      }
      // More decimals than the column holds would be rounded away without a
      // word ("12.345" stored as 12.35): refused, counted as written, as the
      // import refuses them.
      if (value.GetAt(0) != u'=') {
        std::u16string_view number = value.View();
        const size_t point = number.find(u'.');
        if (point != std::u16string_view::npos) {
          const std::u16string_view fraction = number.substr(point + 1);
          if (fraction.size() > static_cast<size_t>(std::max(0, type.GetDecimals()))) {
            return TipoDato::kErrTooManyDecimals;
          }
        }
      }
      break;
    }
    case TipoDato::kDate:
      if (!normalized) return TipoDato::kErrInvalidDate;
      break;
    case TipoDato::kTime:
      if (!normalized) return TipoDato::kErrInvalidTime;
      break;
    default:
      break;
  }
  text = value;
  return TipoDato::kOk;
}

bool CopiedValueKeepsItsMeaning(int sourceType, const TipoDato& target) {
  const int type = target.GetType();
  if (sourceType < 0 || sourceType == type || type == TipoDato::kText || type == TipoDato::kCheckBox) return true;
  const auto numeric = [](int t) { return t == TipoDato::kNumber || t == TipoDato::kAmount; };
  return numeric(sourceType) && numeric(type);
}

int CheckCopiedNumber(const TipoDato& target, const CStringW& stored) {
  if (!target.IsNumeric() || stored.IsEmpty() || stored.GetAt(0) == u'=') return TipoDato::kOk;
  const std::u16string_view number = stored.View();
  const size_t point = number.find(u'.');
  if (point == std::u16string_view::npos) return TipoDato::kOk;
  std::u16string_view fraction = number.substr(point + 1);
  while (!fraction.empty() && fraction.back() == u'0') fraction.remove_suffix(1);
  return fraction.size() > static_cast<size_t>(std::max(0, target.GetDecimals())) ? TipoDato::kErrTooManyDecimals
                                                                                    : TipoDato::kOk;
}

#include "grid/PasteText.h"

#include <algorithm>

#include "document/TipoDato.h"

void ParsePasteText(const CStringW& text, const std::function<void(int, int, const CStringW&)>& store,
                    const std::function<void(uint32_t)>& progress) {
  const std::u16string_view chars = text.View();
  CStringW cell;
  int row = 0;
  int column = 0;
  bool atStart = true;
  bool quoted = false;
  bool heldQuote = false;  // a quote inside a quoted cell, dropped unless doubled
  for (uint32_t i = 0; i < chars.size(); ++i) {
    const char16_t c = chars[i];
    if (c == u'\r') continue;
    if (c == u'\t') {
      store(row, column, cell);
      cell.Empty();
      ++column;
      atStart = true;
      quoted = false;
      heldQuote = false;
      continue;
    }
    if (c == u'\n' && quoted) {
      cell.AppendChar(u' ');
      heldQuote = false;
      continue;
    }
    if (c == u'\n') {
      store(row, column, cell);
      cell.Empty();
      ++row;
      column = 0;
      atStart = true;
      quoted = false;
      heldQuote = false;
      if (progress) progress(i + 1);
      continue;
    }
    if (c == u'"' && atStart) {
      quoted = true;
      atStart = false;
      continue;
    }
    if (c == u'"' && quoted) {
      if (heldQuote) {
        cell.AppendChar(u'"');
        heldQuote = false;
      } else {
        heldQuote = true;
      }
      continue;
    }
    heldQuote = false;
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

namespace {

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
  const bool normalized = type.NormalizeInput(value);
  switch (type.GetType()) {
    case TipoDato::kNumber:
    case TipoDato::kAmount: {
      const std::u16string_view original = text.View();
      const bool letters = std::any_of(original.begin(), original.end(), [](char16_t c) {
        return ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')) && c != u'm';
      });
      const bool blank = original.find_first_not_of(u' ') == std::u16string_view::npos;
      if (letters || (value.IsEmpty() && !blank) || CountDigits(original) != CountDigits(value.View())) {
        return TipoDato::kErrNotNumeric;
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

/*
 * Turns a range of one table's rows and columns into delimited text. ConvertTable collects the
 * columns, writes the optional table name and header line, then goes row by row: TxtExportForm
 * gives a value its ISO or editing form, and AppendValue quotes it where needed. The scratch text
 * and the ISO buffer are shared by all cells, so a view returned by TxtExportForm holds only until
 * the next call and has to be written at once.
 */
#include "importexport/ConvToTxt.h"

#include <algorithm>
#include <vector>

#include "document/BDTabDati.h"
#include "document/Colonna.h"
#include "document/ColonnaList.h"
#include "document/ComputedColumns.h"
#include "document/TipoDato.h"
#include "foundation/LocaleInfo.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "shell/StringIds.h"

namespace {

// Names of the text kinds 1 to 3.
constexpr unsigned kTxtKindNameIds[] = {StringIds::kTextKindText, StringIds::kTextKindAscii,
                                     StringIds::kTextKindCsv};

bool TxtAllDigits(std::u16string_view text) {
  return std::all_of(text.begin(), text.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
}

// A stored value in the form the kind writes; the result points either at
// the value itself or at the scratch text.
std::u16string_view TxtExportForm(std::u16string_view value, const TipoDato& type, bool iso, unsigned language,
                               CStringW& scratch, char16_t (&iso8601)[12]) {
  if (value.empty()) return value;
  const int code = type.GetType();
  if (iso) {
    // The stored forms of dates and times, turned without a detour.
    if (code == TipoDato::kDate && value.size() == 8 && TxtAllDigits(value)) {
      // 20240315 becomes 2024-03-15: eight digits and two hyphens, the 10 characters of the
      // returned view. No closing zero is written, as the view carries its length.
      const char16_t form[] = {value[0], value[1], value[2], value[3], u'-', value[4],
                               value[5], u'-',     value[6], value[7]};
      std::copy(std::begin(form), std::end(form), iso8601);
      return {iso8601, 10};
    }
    if (code == TipoDato::kTime && value.size() == 9 && TxtAllDigits(value)) {
      // 143005250 becomes 14:30:05.250, 12 characters, which fill the buffer exactly.
      const char16_t form[] = {value[0], value[1], u':', value[2], value[3], u':',
                               value[4], value[5], u'.', value[6], value[7], value[8]};
      std::copy(std::begin(form), std::end(form), iso8601);
      return {iso8601, 12};
    }
    // Numbers, amounts and texts leave in their stored form; only dates and times of another
    // length or with other characters than digits go on to FormatIso.
    if (code != TipoDato::kDate && code != TipoDato::kTime) return value;
    scratch.AssignChars(value.data(), static_cast<uint32_t>(value.size()));
    type.FormatIso(scratch);
    return scratch.View();
  }
  if (code == TipoDato::kText) return value;
  scratch.AssignChars(value.data(), static_cast<uint32_t>(value.size()));
  type.FormatForEditing(scratch, language);
  return scratch.View();
}

}  // namespace

char16_t TextKindSeparator(int kind) {
  switch (kind) {
    case 2: return u',';
    case 3: {
      const LocaleInfo* locale = GetAppLocaleInfo();
      const char16_t separator = locale != nullptr ? locale->GetListSeparator() : 0;
      return separator != 0 ? separator : u';';
    }
    default: return u'\t';
  }
}

CStringW TextKindName(int kind) {
  // The bounds keep kind - 1 within the three names: kind 1 reads index 0, kind 3 index 2.
  if (kind < 1 || kind > 3) return CStringW(u" ");
  return GetResString(kTxtKindNameIds[kind - 1]);
}

ConvToTxt::ConvToTxt(const ConvertTo_Parametri& options, int textKind)
    : ConvertTabellaTo(options), m_textKind(textKind) {}

ConvToTxt::~ConvToTxt() = default;

void ConvToTxt::AppendValue(ExportText& out, std::u16string_view value, char16_t separator) {
  const bool enclose = std::any_of(value.begin(), value.end(), [separator](char16_t c) {
    return c == separator || c == u'"' || c == u'\r' || c == u'\n';
  });
  if (!enclose) {
    out.AppendPlainText(value);
    return;
  }
  // Backslashes at the end go after the closing quote: before it they
  // would read as an escaped quote.
  size_t body = value.size();
  while (body > 0 && value[body - 1] == u'\\') --body;
  out.AppendRaw('"');
  size_t start = 0;
  for (size_t i = 0; i < body; ++i) {
    if (value[i] != u'"') continue;
    out.AppendPlainText(value.substr(start, i - start));
    // The piece just copied already ends with the value's own backslash, so \" in the value leaves
    // as \\" in the text; after another character, or at the start, the quote is doubled.
    out.AppendRaw(i > 0 && value[i - 1] == u'\\' ? "\\\"" : "\"\"");
    start = i + 1;
  }
  out.AppendPlainText(value.substr(start, body - start));
  out.AppendRaw('"');
  out.AppendPlainText(value.substr(body));
}

bool ConvToTxt::ConvertTable(ExportText& out, BDTabDati* table, int viewId) {
  if (table == nullptr) return false;
  ReserveForTable(out, table);
  const ColonnaList columns = RangeColumns(table, viewId, true);
  const RigaList& rows = table->GetRows();
  const int32_t rowCount = rows.GetCount();
  const std::vector<Colonna>& list = columns.GetColumns();
  std::vector<const Colonna*> range;
  const size_t firstColumn = static_cast<size_t>(std::max(m_options.nrPrimaColonna, 0));
  // The cast makes a negative last column a very large number: -1 becomes 4294967295, so the range
  // runs to the last column.
  for (size_t i = firstColumn; i < list.size() && i <= static_cast<unsigned>(m_options.nrUltimaColonna); ++i) {
    range.push_back(&list[i]);
  }

  const char16_t separator = TextKindSeparator(m_textKind);
  const std::u16string_view separatorText(&separator, 1);
  if (!m_options.esportaComeDati) {
    out.AppendPlainText(table->GetXmlName().View());
    out.AppendCrLf();
  }
  // Every line has as many values as the range has columns, so no line
  // needs padding.
  if (m_options.conTitoliColonne) {
    for (size_t i = 0; i < range.size(); ++i) {
      if (i > 0) out.AppendPlainText(separatorText);
      AppendValue(out, range[i]->GetId().View(), separator);
    }
    out.AppendCrLf();
  }
  const bool iso = m_textKind == 1;
  const unsigned language = table->GetFileLanguage();
  CStringW scratch;
  char16_t isoForm[12];
  // The values of the columns the run computes beside the rows.
  const ComputedColumns* computed = table->GetComputedColumns();
  CStringW computedText;
  // The same cast, compared in 64 bits so that the large number stays positive: with 10 rows, -1
  // gives 9 and 4 gives 4. An empty table gives -1 and the loop does not run.
  const int64_t lastRow =
      std::min<int64_t>(static_cast<unsigned>(m_options.nrUltimaRiga), static_cast<int64_t>(rowCount) - 1);
  for (int64_t position = std::max(m_options.nrPrimaRiga, 0); position <= lastRow; ++position) {
    const Riga* row = rows.GetAt(static_cast<int32_t>(position));
    if (row == nullptr) continue;
    for (size_t i = 0; i < range.size(); ++i) {
      if (i > 0) out.AppendPlainText(separatorText);
      const int columnId = range[i]->GetColumnId();
      // Computed values are asked for by the row's position in the table, not by the number of
      // lines written, so a range or a skipped row does not shift them.
      const std::u16string_view value =
          computed != nullptr ? computed->FieldView(static_cast<int32_t>(position), *row, columnId, computedText)
                              : row->GetFieldView(columnId);
      AppendValue(out, TxtExportForm(value, range[i]->GetTipoDato(), iso, language, scratch, isoForm), separator);
    }
    out.AppendCrLf();
  }
  if (m_emptyLineAtEnd) out.AppendCrLf();
  return true;
}

#include "importexport/ImportText.h"

#include <cerrno>
#include <string>
#include <string_view>

#include "document/BDTabDati.h"
#include "document/Colonna.h"
#include "document/ColonnaList.h"
#include "document/TipoDato.h"
#include "foundation/Clipboard.h"
#include "foundation/ContCampo.h"
#include "foundation/ListaContCampo.h"
#include "foundation/LocaleInfo.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "foundation/TextFile.h"
#include "importexport/DefStrutDatiExport.h"
#include "platform/sys/RegularFile.h"
#include "shell/MsgMgr.h"
#include "shell/StringIds.h"

namespace {

// A header field that is skipped on purpose.
constexpr std::u16string_view kImportSkippedField = u"$$$";
// Lines DetectSeparator looks at.
constexpr int kDetectSeparatorLines = 10;

bool IsImportLineEnd(char16_t c) { return c == u'\r' || c == u'\n'; }

// Reads one record from start. With multiLine a quoted value may run over
// line ends under the guard (see the header); false when it fails the
// guard, and the caller reads the record again as its own line.
class ImportRecordReader {
 public:
  ImportRecordReader(std::u16string_view text, char16_t separator) : m_text(text), m_separator(separator) {}

  bool Read(size_t start, bool multiLine, ContCampo& record, size_t& next) {
    record.Empty();
    m_piece.clear();
    m_key = ContCampo::kMinKey;
    const size_t n = m_text.size();
    size_t i = start;
    bool atFieldStart = true;
    while (i < n) {
      const char16_t c = m_text[i];
      if (atFieldStart && c == u'"') {
        if (!ReadQuoted(i, multiLine)) return false;
        atFieldStart = false;
        continue;
      }
      if (c == m_separator) {
        EndField(record);
        atFieldStart = true;
        ++i;
        continue;
      }
      if (IsImportLineEnd(c)) {
        ++i;
        // CR LF and LF CR are one line end.
        if (i < n && IsImportLineEnd(m_text[i]) && m_text[i] != c) ++i;
        EndField(record);
        next = i;
        return true;
      }
      atFieldStart = false;
      if (c == u'\\' && i + 1 < n && m_text[i + 1] == u'"') {
        m_piece.push_back(u'"');
        i += 2;
        continue;
      }
      // A run of plain text at once.
      const size_t from = i;
      while (i < n && m_text[i] != m_separator && !IsImportLineEnd(m_text[i]) && m_text[i] != u'\\') ++i;
      if (i == from) ++i;  // a backslash of its own
      m_piece.append(m_text.substr(from, i - from));
    }
    EndField(record);
    next = n;
    return true;
  }

 private:
  // From the opening quote at i; leaves i after the closing quote, or at
  // the line end or the end of the text that ended the value.
  bool ReadQuoted(size_t& i, bool multiLine) {
    const size_t n = m_text.size();
    ++i;
    int lineEnds = 0;
    while (i < n) {
      const char16_t c = m_text[i];
      if (c == u'"' || (c == u'\\' && i + 1 < n && m_text[i + 1] == u'"')) {
        if (c == u'\\' || (i + 1 < n && m_text[i + 1] == u'"')) {
          m_piece.push_back(u'"');
          i += 2;
          continue;
        }
        ++i;  // the closing quote
        if (lineEnds == 0) return true;
        // A value over several lines must end like a value.
        size_t after = i;
        while (after < n && m_text[after] == u'\\') ++after;
        return after == n || m_text[after] == m_separator || IsImportLineEnd(m_text[after]);
      }
      if (IsImportLineEnd(c)) {
        if (!multiLine) return true;  // the line end ends the record
        if (++lineEnds > kMaxQuotedLineEnds) return false;
        m_piece.push_back(c);
        ++i;
        continue;
      }
      const size_t from = i;
      while (i < n && m_text[i] != u'"' && m_text[i] != u'\\' && !IsImportLineEnd(m_text[i])) ++i;
      if (i == from) ++i;  // a backslash of its own
      m_piece.append(m_text.substr(from, i - from));
    }
    // The text ended inside the quotes.
    return lineEnds == 0;
  }

  void EndField(ContCampo& record) {
    if (m_key <= ContCampo::kMaxKey && !m_piece.empty()) {
      record.AppendFieldUnits(m_key, m_piece.data(), static_cast<uint32_t>(m_piece.size()));
    }
    ++m_key;
    m_piece.clear();
  }

  std::u16string_view m_text;
  char16_t m_separator;
  std::u16string m_piece;
  int m_key = ContCampo::kMinKey;
};

void ReportImportFileMessage(unsigned id, const CStringW& item) {
  MsgMgr* messages = GetMsgMgr();
  messages->showDialog = true;
  if (item.IsEmpty()) {
    messages->AddMsgIdOnly(id);
  } else {
    messages->AddMsgIdItem(nullptr, item, id);
  }
}

CStringW ImportTrimmed(std::u16string_view value) {
  size_t first = 0;
  size_t last = value.size();
  while (first < last && value[first] == u' ') ++first;
  while (last > first && value[last - 1] == u' ') --last;
  CStringW text;
  text.AssignChars(value.data() + first, static_cast<uint32_t>(last - first));
  return text;
}

}  // namespace

void ReadTextRecords(const CStringWBase& text, char16_t separator, ListaContCampo& records) {
  records.Clear();
  const std::u16string_view units = text.View();
  ImportRecordReader reader(units, separator);
  int32_t kept = 0;  // the records up to the last one that is not empty
  size_t position = 0;
  while (position < units.size()) {
    ContCampo record;
    size_t next = position;
    if (!reader.Read(position, true, record, next)) reader.Read(position, false, record, next);
    if (next <= position) next = units.size();  // cannot happen; never loop
    const bool empty = record.GetHighestKey() == 0;
    records.Append(std::move(record));
    if (!empty) kept = records.GetCount();
    position = next;
  }
  records.Truncate(kept);
}

bool ReadImportRecords(const DefStrutDatiExport& settings, ListaContCampo& records) {
  records.Clear();
  if (settings.conAppunti) {
    ReadTextRecords(ClipboardGetText(), settings.chSeparatore, records);
    return true;
  }
  if (settings.csNomeFile.IsEmpty()) return false;
  const std::string path = settings.csNomeFile.ToStdUtf8();
  std::string bytes;
  if (!sys::ReadRegularFile(path, bytes, kMaxImportBytes)) {
    if (errno == ENOENT || errno == ENOTDIR) {
      ReportImportFileMessage(StringIds::kMsgFileNotFound, CStringW());
    } else {
      // A folder, a FIFO, a device, a file too large or not readable.
      ReportImportFileMessage(StringIds::kMsgFileNotAvailable, settings.csNomeFile);
    }
    return false;
  }
  CStringW text;
  DecodeTextBytes(bytes, text, settings.conUtf8);
  bytes.clear();
  bytes.shrink_to_fit();
  ReadTextRecords(text, settings.chSeparatore, records);
  return true;
}

char16_t DetectSeparator(const CStringWBase& text) {
  const LocaleInfo* locale = GetAppLocaleInfo();
  const char16_t candidates[4] = {u'\t', locale != nullptr ? locale->GetListSeparator() : char16_t(0), u';',
                                  u','};
  bool seen[4] = {};
  bool afterQuote[4] = {};
  const std::u16string_view units = text.View();
  // Only lines with their line end count (the first ten).
  size_t end = 0;
  int lines = 0;
  for (size_t i = 0; i < units.size() && lines < kDetectSeparatorLines; ++i) {
    if (!IsImportLineEnd(units[i])) continue;
    if (i + 1 < units.size() && IsImportLineEnd(units[i + 1]) && units[i + 1] != units[i]) ++i;
    end = i + 1;
    ++lines;
  }
  for (size_t i = 0; i < end; ++i) {
    const char16_t c = units[i];
    for (int k = 0; k < 4; ++k) {
      if (candidates[k] == 0) continue;
      if (c == candidates[k]) seen[k] = true;
      if (c == u'"' && i + 1 < end && units[i + 1] == candidates[k]) afterQuote[k] = true;
    }
  }
  if (seen[0]) return u'\t';
  for (int k = 1; k < 4; ++k) {
    if (afterQuote[k]) return candidates[k];
  }
  for (int k = 1; k < 4; ++k) {
    if (seen[k]) return candidates[k];
  }
  return 0;
}

void MapHeaderFields(BDTabDati* table, ListaContCampo& records, ContCampo& map) {
  map.Empty();
  ContCampo header;
  if (!records.Get(0, header)) return;
  records.Delete(0);
  if (table == nullptr) return;
  const ColonnaList& columns = table->GetColumns();
  const int highest = header.GetHighestKey();
  for (int i = 1; i <= highest; ++i) {
    const CStringW name = header.GetField(i);
    if (name.IsEmpty()) continue;
    const int column = columns.FindColumnByXmlName(name, true);
    if (column > 0) {
      map.SetFieldInt(i, column);
    } else if (name.View() != kImportSkippedField) {
      GetMsgMgr()->AddMsgIdItem(nullptr, name, StringIds::kMsgFieldNotFound);
    }
  }
}

void RecordsToRows(const ListaContCampo& records, const ContCampo& map, RigaList& rows) {
  const int highest = map.GetHighestKey();
  rows.Reserve(rows.GetCount() + records.GetCount());
  for (const ContCampo& record : records) {
    Riga row;
    for (int j = 1; j <= highest; ++j) {
      const int32_t column = map.GetFieldInt(j);
      if (column <= 0) continue;
      const CStringW value = ImportTrimmed(record.GetFieldView(j));
      if (value.HasText()) row.SetField(column, value);
    }
    rows.AppendRow(row, true);
  }
}

void NormalizeImportedRow(BDTabDati* table, int mode, Riga& row) {
  if (table == nullptr) return;
  const ColonnaList& columns = table->GetColumns();
  Riga kept(row);
  kept.values.Empty();
  CStringW value;
  for (int position = row.values.NextEntry(ContCampo::kNoEntry); position != ContCampo::kNoEntry;
       position = row.values.NextEntry(position)) {
    const int key = row.values.GetEntryKey(position);
    row.values.ExtractValue(position, value);
    const Colonna* column = columns.FindColumn(key);
    if (column == nullptr || column->IsSystemProtected()) continue;
    value = ImportTrimmed(value.View());
    const TipoDato& type = column->GetTipoDato();
    if (mode == 0) {
      type.Strip(value);
    } else if (mode == 1) {
      type.Clean(value);
    } else {
      // Typed text that cannot be read stays as it is: the table's check
      // below refuses and reports it.
      type.NormalizeInput(value);
    }
    if (value.IsEmpty()) continue;
    table->CheckFieldForRow(kept, key, value);
  }
  row.values = kept.values;
}

void NormalizeImportedRows(BDTabDati* table, int mode, RigaList& rows) {
  for (int32_t i = 0; i < rows.GetCount(); ++i) {
    if (Riga* row = rows.GetAt(i)) NormalizeImportedRow(table, mode, *row);
  }
}

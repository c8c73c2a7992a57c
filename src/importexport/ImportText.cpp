#include "importexport/ImportText.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "accounting/AccountingIds.h"
#include "document/BDTabDati.h"
#include "document/Colonna.h"
#include "document/ColonnaList.h"
#include "document/QulAction.h"
#include "document/TipoDato.h"
#include "doubleentry/DoubleEntryIds.h"
#include "foundation/Clipboard.h"
#include "foundation/ContCampo.h"
#include "foundation/ContCampoEntries.h"
#include "foundation/DateUtil.h"
#include "foundation/ListaContCampo.h"
#include "foundation/LocaleInfo.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "foundation/TextFile.h"
#include "importexport/DefStrutDatiExport.h"
#include "platform/sys/RegularFile.h"
#include "shell/MsgMgr.h"
#include "shell/StringIds.h"
#include "shell/TipoMessaggio.h"

namespace {

// A header field that is skipped on purpose.
constexpr std::u16string_view kImportSkippedField = u"$$$";
// From these sizes on the records and rows come from a block pool.
constexpr size_t kPooledImportUnits = 64 * 1024;
constexpr int32_t kPooledImportRows = 1000;
// Lines DetectSeparator looks at.
constexpr int kDetectSeparatorLines = 10;

bool IsImportLineEnd(char16_t c) { return c == u'\r' || c == u'\n'; }

// Reads one record from start. With multiLine a quoted value may run over
// line ends under the guard (see the header); false when it fails the
// guard, and the caller reads the record again as its own line.
//
// A value that is one stretch of the text (most are: no quotes to undo)
// is not copied here; only values with a quote to undo gather in a buffer.
// The record is then written once, into a block of its exact size.
class ImportRecordReader {
 public:
  ImportRecordReader(std::u16string_view text, char16_t separator) : m_text(text), m_separator(separator) {}

  bool Read(size_t start, bool multiLine, ContCampo& record, size_t& next) {
    if (!Read(start, multiLine, next)) return false;
    WriteRecord(record);
    return true;
  }

  // Reads the record's values only (FieldCount, FieldKey, FieldValue).
  bool Read(size_t start, bool multiLine, size_t& next) {
    m_piece.clear();
    m_fields.clear();
    m_fieldStart = 0;
    m_spanLength = 0;
    m_key = ContCampo::kMinKey;
    m_quoteNotClosed = false;
    const size_t n = m_text.size();
    size_t i = start;
    bool atFieldStart = true;
    while (i < n) {
      const char16_t c = m_text[i];
      if (atFieldStart && c == u' ') {
        // Blanks before an opening quote: the value is quoted all the same
        // (the blanks around a value never count).
        size_t quote = i;
        while (quote < n && m_text[quote] == u' ') ++quote;
        if (quote < n && m_text[quote] == u'"') {
          i = quote;
          continue;
        }
      }
      if (atFieldStart && c == u'"') {
        if (!ReadQuoted(i, multiLine)) return false;
        atFieldStart = false;
        continue;
      }
      if (c == m_separator) {
        EndField();
        atFieldStart = true;
        ++i;
        continue;
      }
      if (IsImportLineEnd(c)) {
        ++i;
        // CR LF and LF CR are one line end.
        if (i < n && IsImportLineEnd(m_text[i]) && m_text[i] != c) ++i;
        EndField();
        next = i;
        return true;
      }
      atFieldStart = false;
      if (c == u'\\' && i + 1 < n && m_text[i + 1] == u'"') {
        AddQuote();
        i += 2;
        continue;
      }
      // A run of plain text at once.
      const size_t from = i;
      while (i < n && m_text[i] != m_separator && !IsImportLineEnd(m_text[i]) && m_text[i] != u'\\') ++i;
      if (i == from) ++i;  // a backslash of its own
      AddRun(from, i - from);
    }
    EndField();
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
          AddQuote();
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
        if (!multiLine) {
          // The line end ends the record: the quote was never closed.
          m_quoteNotClosed = true;
          return true;
        }
        if (++lineEnds > kMaxQuotedLineEnds) return false;
        AddRun(i, 1);
        ++i;
        continue;
      }
      const size_t from = i;
      while (i < n && m_text[i] != u'"' && m_text[i] != u'\\' && !IsImportLineEnd(m_text[i])) ++i;
      if (i == from) ++i;  // a backslash of its own
      AddRun(from, i - from);
    }
    // The text ended inside the quotes.
    if (lineEnds == 0) m_quoteNotClosed = true;
    return lineEnds == 0;
  }

  // The units from..from+count of the text join the field's value: still
  // as a stretch of the text while the value is one, else copied.
  void AddRun(size_t from, size_t count) {
    if (m_piece.size() == m_fieldStart) {
      if (m_spanLength == 0) {
        m_spanFrom = from;
        m_spanLength = count;
        return;
      }
      if (m_spanFrom + m_spanLength == from) {
        m_spanLength += count;
        return;
      }
      FlushSpan();
    }
    m_piece.append(m_text.substr(from, count));
  }

  // A quote written doubled or as backslash-quote: the value can no longer
  // be a stretch of the text.
  void AddQuote() {
    FlushSpan();
    m_piece.push_back(u'"');
  }

  void FlushSpan() {
    if (m_spanLength == 0) return;
    m_piece.append(m_text.substr(m_spanFrom, m_spanLength));
    m_spanLength = 0;
  }

  void EndField() {
    if (m_key <= ContCampo::kMaxKey) {
      if (m_spanLength != 0) {
        m_fields.push_back({m_key, true, m_spanFrom, m_spanLength});
      } else if (m_piece.size() > m_fieldStart) {
        m_fields.push_back({m_key, false, m_fieldStart, m_piece.size() - m_fieldStart});
      }
    }
    ++m_key;
    m_spanLength = 0;
    m_fieldStart = m_piece.size();
  }

 public:
  // The values read, in the order of their keys (empty ones left out).
  size_t FieldCount() const { return m_fields.size(); }
  // The fields of the record, empty ones included.
  int32_t FieldTotal() const { return m_key - ContCampo::kMinKey; }
  // A quoted value of the record ran to the end of its line or of the text.
  bool QuoteNotClosed() const { return m_quoteNotClosed; }
  int FieldKey(size_t f) const { return m_fields[f].key; }
  std::u16string_view FieldValue(size_t f) const {
    const Field& field = m_fields[f];
    return field.inText ? m_text.substr(field.start, field.length)
                        : std::u16string_view(m_piece).substr(field.start, field.length);
  }

  // The record gets a block of its exact size (from the block pool when
  // one is in use), its values copied once.
  void WriteRecord(ContCampo& record) {
    m_keys.resize(m_fields.size());
    m_views.resize(m_fields.size());
    for (size_t f = 0; f < m_fields.size(); ++f) {
      m_keys[f] = m_fields[f].key;
      m_views[f] = FieldValue(f);
    }
    AssignRecordEntries(record, m_keys.data(), m_views.data(), m_fields.size());
  }

 private:

  struct Field {
    int key;
    bool inText;  // a stretch of the text, else of m_piece
    size_t start;
    size_t length;
  };

  std::u16string_view m_text;
  char16_t m_separator;
  std::u16string m_piece;
  std::vector<Field> m_fields;
  std::vector<int> m_keys;
  std::vector<std::u16string_view> m_views;
  size_t m_fieldStart = 0;
  size_t m_spanFrom = 0;    // the value so far as a stretch of the text
  size_t m_spanLength = 0;  // 0: none
  int m_key = ContCampo::kMinKey;
  bool m_quoteNotClosed = false;
};

// The line ends in units[from, to): CR LF and LF CR count once.
int32_t CountLineEnds(std::u16string_view units, size_t from, size_t to) {
  int32_t count = 0;
  for (size_t i = from; i < to; ++i) {
    if (!IsImportLineEnd(units[i])) continue;
    if (i + 1 < to && IsImportLineEnd(units[i + 1]) && units[i + 1] != units[i]) ++i;
    ++count;
  }
  return count;
}

// The line [from, to) as written, without its line end.
CStringW ImportLineText(std::u16string_view units, size_t from, size_t to) {
  while (to > from && IsImportLineEnd(units[to - 1])) --to;
  CStringW line;
  line.AssignChars(units.data() + from, static_cast<uint32_t>(to - from));
  return line;
}

// Where a record read from [from, next) comes from, on line `line`.
ImportRowOrigin MakeImportOrigin(const ImportRecordReader& reader, std::u16string_view units, size_t from,
                                 size_t next, int32_t line, int32_t referenceFields) {
  ImportRowOrigin origin;
  origin.line = line;
  origin.fields = reader.FieldCount() == 0 ? 0 : reader.FieldTotal();
  origin.quoteNotClosed = reader.QuoteNotClosed();
  // The line as written is kept only for a row that is refused whole.
  if (origin.quoteNotClosed || (origin.fields != 0 && referenceFields > 0 && origin.fields != referenceFields)) {
    origin.written = ImportLineText(units, from, next);
  }
  return origin;
}

void ReportImportFileMessage(unsigned id, const CStringW& item) {
  MsgMgr* messages = GetMsgMgr();
  messages->showDialog = true;
  if (item.IsEmpty()) {
    messages->AddMsgIdOnly(id);
  } else {
    messages->AddMsgIdItem(nullptr, item, id);
  }
}

std::u16string_view ImportTrimmedView(std::u16string_view value) {
  size_t first = 0;
  size_t last = value.size();
  while (first < last && value[first] == u' ') ++first;
  while (last > first && value[last - 1] == u' ') --last;
  return value.substr(first, last - first);
}

CStringW ImportTrimmed(std::u16string_view value) {
  const std::u16string_view trimmed = ImportTrimmedView(value);
  CStringW text;
  text.AssignChars(trimmed.data(), static_cast<uint32_t>(trimmed.size()));
  return text;
}

// Rows by the header map: field j of a record, trimmed of blanks, goes to
// the column mapped to j. The caller puts the values of Fields() into
// Views(), then AppendRow makes the row.
class ImportRowMaker {
 public:
  explicit ImportRowMaker(const ContCampo& map) {
    // One walk of the map's entries (a wide header has thousands).
    // The entries need not lie in the order of their keys (a rewritten
    // entry moves): the fields are sorted.
    std::vector<std::pair<int, int>> mapped;
    CStringW value;
    for (int position = map.NextEntry(ContCampo::kNoEntry); position != ContCampo::kNoEntry;
         position = map.NextEntry(position)) {
      map.ExtractValue(position, value);
      const int32_t column = value.ToInt();
      if (column > 0) mapped.emplace_back(map.GetEntryKey(position), column);
    }
    std::sort(mapped.begin(), mapped.end());
    for (const auto& [field, column] : mapped) {
      m_fields.push_back(field);
      m_columns.push_back(column);
    }
    std::vector<int> sorted(m_columns);
    std::sort(sorted.begin(), sorted.end());
    // Distinct columns are written at once without looking for an old value.
    m_distinct = std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end();
    m_views.resize(m_fields.size());
  }

  const std::vector<int>& Fields() const { return m_fields; }
  std::u16string_view* Views() { return m_views.data(); }

  void AppendRow(RigaList& rows) {
    size_t total = 0;
    for (std::u16string_view& value : m_views) {
      value = ImportTrimmedView(value);
      total += value.size() + 4;
    }
    std::unique_ptr<Riga> row = Riga::NewPooled();
    if (m_distinct) {
      // Written once from the values into the row's own block.
      AssignRecordEntries(row->values, m_columns.data(), m_views.data(), m_views.size());
    } else {
      // A column mapped twice keeps the last field's value, as setting it
      // field after field leaves it.
      m_work.Empty();
      m_work.Reserve(static_cast<uint32_t>(total + 1));
      for (size_t i = 0; i < m_fields.size(); ++i) {
        if (m_views[i].empty()) continue;
        m_work.SetFieldUnits(m_columns[i], m_views[i].data(), static_cast<uint32_t>(m_views[i].size()));
      }
      row->values.AssignExactCopy(m_work);
    }
    rows.AssignNewRowId(*row);
    rows.AppendOwnedRow(std::move(row));
  }

 private:
  std::vector<int> m_fields;
  std::vector<int> m_columns;
  std::vector<std::u16string_view> m_views;
  ContCampo m_work;
  bool m_distinct = true;
};

}  // namespace

void ReadTextRecords(const CStringWBase& text, char16_t separator, ListaContCampo& records) {
  ReadTextRecords(text, separator, records, nullptr);
}

void ReadTextRecords(const CStringWBase& text, char16_t separator, ListaContCampo& records,
                     ImportTextOrigins* origins) {
  records.Clear();
  if (origins != nullptr) {
    const int32_t expected = origins->expectedFields;
    *origins = ImportTextOrigins();
    origins->expectedFields = expected;
  }
  int32_t line = 1;
  // A large text's records lie in the pool's large chunks, not one
  // allocation each; a few lines are not worth a chunk.
  std::optional<BlockPool> pool;
  const std::u16string_view units = text.View();
  if (units.size() > kPooledImportUnits) pool.emplace();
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
    if (origins != nullptr) {
      if (records.GetCount() == 1) origins->headerFields = reader.FieldTotal();
      const int32_t reference = origins->expectedFields > 0 ? origins->expectedFields : origins->headerFields;
      origins->rows.push_back(MakeImportOrigin(reader, units, position, next, line, reference));
    }
    if (!empty) kept = records.GetCount();
    line += CountLineEnds(units, position, next);
    position = next;
  }
  records.Truncate(kept);
  if (origins != nullptr) origins->rows.resize(static_cast<size_t>(kept));
}

bool ReadImportText(const CStringW& fileName, bool clipboard, bool utf8, CStringW& text) {
  text.Empty();
  if (clipboard) {
    text = ClipboardGetText();
    return true;
  }
  if (fileName.IsEmpty()) return false;
  const std::string path = fileName.ToStdUtf8();
  std::string bytes;
  if (!sys::ReadRegularFile(path, bytes, kMaxImportBytes)) {
    if (errno == ENOENT || errno == ENOTDIR) {
      ReportImportFileMessage(StringIds::kMsgFileNotFound, CStringW());
    } else {
      // A folder, a FIFO, a device, a file too large or not readable.
      ReportImportFileMessage(StringIds::kMsgFileNotAvailable, fileName);
    }
    return false;
  }
  // Without a byte-order mark the bytes tell the encoding: UTF-8 where they
  // are UTF-8 (a file read otherwise would come in garbled), else
  // Windows-1252, which every byte is a letter of (read as UTF-8, they
  // would come in as replacement characters). The choice of UTF-8 or ANSI
  // decides only plain ASCII, the same either way; where UTF-8 was asked
  // for and the bytes are not, the messages say how the file was read.
  if (!TextBytesHaveByteOrderMark(bytes)) {
    const TextBytesKind kind = ClassifyTextBytes(bytes);
    if (kind == TextBytesKind::kOther && utf8) {
      GetMsgMgr()->AddMsgIdItem(nullptr, fileName, StringIds::kMsgImportReadAsAnsi);
    }
    if (kind != TextBytesKind::kAscii) utf8 = kind == TextBytesKind::kUtf8;
  }
  DecodeTextBytes(bytes, text, utf8);
  return true;
}

bool ReadImportRecords(const DefStrutDatiExport& settings, ListaContCampo& records) {
  records.Clear();
  CStringW text;
  if (!ReadImportText(settings.csNomeFile, settings.conAppunti, settings.conUtf8, text)) return false;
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
  // The first ten lines; the last line of the text counts without a line
  // end too (a header of one line often has none).
  size_t end = 0;
  int lines = 0;
  for (size_t i = 0; i < units.size() && lines < kDetectSeparatorLines; ++i) {
    if (!IsImportLineEnd(units[i])) continue;
    if (i + 1 < units.size() && IsImportLineEnd(units[i + 1]) && units[i + 1] != units[i]) ++i;
    end = i + 1;
    ++lines;
  }
  if (lines < kDetectSeparatorLines) end = units.size();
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
  MapHeaderFields(table, records, map, false);
}

void MapHeaderFields(BDTabDati* table, ListaContCampo& records, ContCampo& map, bool anyCase,
                     ImportHeaderFaults* faults) {
  map.Empty();
  ContCampo header;
  if (!records.Get(0, header)) return;
  records.Delete(0);
  if (table == nullptr) return;
  const ColonnaList& columns = table->GetColumns();
  // One walk of the header's entries, the map written once: a header of
  // tens of thousands of fields takes time in proportion to its length.
  std::vector<std::pair<int, std::u16string>> mapped;
  std::vector<int> taken;
  CStringW name;
  for (int position = header.NextEntry(ContCampo::kNoEntry); position != ContCampo::kNoEntry;
       position = header.NextEntry(position)) {
    header.ExtractValue(position, name);
    if (name.IsEmpty()) continue;
    const int column = columns.FindColumnByXmlName(name, !anyCase);
    if (column > 0 && std::find(taken.begin(), taken.end(), column) != taken.end()) {
      // A column named twice: its values would overwrite each other.
      GetMsgMgr()->AddMsgIdItem(nullptr, name, StringIds::kMsgImportHeaderTwice);
      if (faults != nullptr) faults->doubled.push_back(name);
    } else if (column > 0) {
      taken.push_back(column);
      std::u16string number;
      for (const char digit : std::to_string(column)) number.push_back(static_cast<char16_t>(digit));
      mapped.emplace_back(header.GetEntryKey(position), std::move(number));
    } else if (name.View() != kImportSkippedField) {
      GetMsgMgr()->AddMsgIdItem(nullptr, name, StringIds::kMsgFieldNotFound);
      if (faults != nullptr) faults->unknown.push_back(name);
    }
  }
  // The header's entries need not lie in the order of their keys (a
  // renamed one moves); the map is written in that order.
  std::sort(mapped.begin(), mapped.end());
  std::vector<int> keys;
  std::vector<std::u16string_view> views;
  keys.reserve(mapped.size());
  views.reserve(mapped.size());
  for (const auto& [key, number] : mapped) {
    keys.push_back(key);
    views.push_back(number);
  }
  AssignRecordEntries(map, keys.data(), views.data(), keys.size());
}

void RecordsToRows(const ListaContCampo& records, const ContCampo& map, RigaList& rows) {
  ImportRowMaker maker(map);
  const std::vector<int>& fields = maker.Fields();
  const bool oneWalk = fields.size() <= 64;
  const ContCampo::FieldKeys walk(fields.data(), oneWalk ? static_cast<int>(fields.size()) : 0);
  std::u16string_view* views = maker.Views();

  std::optional<BlockPool> pool;  // many rows lie in large chunks
  if (records.GetCount() > kPooledImportRows) pool.emplace();
  rows.Reserve(rows.GetCount() + records.GetCount());
  for (const ContCampo& record : records) {
    if (oneWalk) {
      std::fill(views, views + fields.size(), std::u16string_view());
      record.GetFieldViews(walk, views);
    } else {
      for (size_t i = 0; i < fields.size(); ++i) views[i] = record.GetFieldView(fields[i]);
    }
    maker.AppendRow(rows);
  }
}

void ReadTextRows(BDTabDati* table, const CStringWBase& text, char16_t separator, RigaList& rows) {
  ReadTextRows(table, text, separator, rows, std::function<void(ContCampo&)>(), false);
}

void ReadTextRows(BDTabDati* table, const CStringWBase& text, char16_t separator, RigaList& rows,
                  const std::function<void(ContCampo&)>& editHeader, bool anyCase) {
  ReadTextRows(table, text, separator, rows, editHeader, anyCase, nullptr);
}

void ReadTextRows(BDTabDati* table, const CStringWBase& text, char16_t separator, RigaList& rows,
                  const std::function<void(ContCampo&)>& editHeader, bool anyCase, ImportTextOrigins* origins) {
  if (origins != nullptr) *origins = ImportTextOrigins();
  const std::u16string_view units = text.View();
  std::optional<BlockPool> pool;  // as ReadTextRecords
  if (units.size() > kPooledImportUnits) pool.emplace();
  ImportRecordReader reader(units, separator);
  // The header line, mapped as MapHeaderFields maps it.
  size_t position = 0;
  int32_t line = 1;
  ContCampo map;
  {
    ListaContCampo header;
    ContCampo record;
    size_t next = position;
    if (!units.empty()) {
      if (!reader.Read(position, true, record, next)) reader.Read(position, false, record, next);
      if (next <= position) next = units.size();
      if (origins != nullptr) origins->headerFields = reader.FieldTotal();
      if (editHeader) editHeader(record);
      header.Append(std::move(record));
    }
    line += CountLineEnds(units, position, next);
    position = next;
    MapHeaderFields(table, header, map, anyCase, origins != nullptr ? &origins->header : nullptr);
  }
  ImportRowMaker maker(map);
  const std::vector<int>& fields = maker.Fields();
  std::u16string_view* views = maker.Views();
  // Empty records become rows only when a record with values follows:
  // those at the end of the text are dropped, as ReadTextRecords drops them.
  // An empty record keeps its own origin: a lone quote that is never
  // closed leaves a record without values that is refused all the same.
  int32_t pendingEmpty = 0;
  std::vector<ImportRowOrigin> emptyOrigins;
  while (position < units.size()) {
    size_t next = position;
    if (!reader.Read(position, true, next)) reader.Read(position, false, next);
    if (next <= position) next = units.size();  // cannot happen; never loop
    const int32_t recordLine = line;
    line += CountLineEnds(units, position, next);
    const size_t from = position;
    position = next;
    if (reader.FieldCount() == 0) {
      ++pendingEmpty;
      if (origins != nullptr) {
        emptyOrigins.push_back(MakeImportOrigin(reader, units, from, next, recordLine, origins->headerFields));
      }
      continue;
    }
    for (; pendingEmpty > 0; --pendingEmpty) {
      std::fill(views, views + fields.size(), std::u16string_view());
      maker.AppendRow(rows);
    }
    if (origins != nullptr) {
      origins->rows.insert(origins->rows.end(), emptyOrigins.begin(), emptyOrigins.end());
      emptyOrigins.clear();
    }
    if (origins != nullptr) {
      origins->rows.push_back(MakeImportOrigin(reader, units, from, next, recordLine, origins->headerFields));
    }
    // Both in the order of their keys.
    size_t f = 0;
    for (size_t i = 0; i < fields.size(); ++i) {
      while (f < reader.FieldCount() && reader.FieldKey(f) < fields[i]) ++f;
      views[i] = f < reader.FieldCount() && reader.FieldKey(f) == fields[i] ? reader.FieldValue(f)
                                                                             : std::u16string_view();
    }
    maker.AppendRow(rows);
  }
}

bool ReportImportHeaderFaults(QulDataUnit* table, const ImportHeaderFaults& faults) {
  if (!faults.Any()) return false;
  const bool unknown = !faults.unknown.empty();
  CStringW text = GetResString(unknown ? StringIds::kMsgImportHeaderUnknown : StringIds::kMsgImportHeaderTwice);
  const CStringW& name = unknown ? faults.unknown.front() : faults.doubled.front();
  MsgMgr* messages = GetMsgMgr();
  messages->showDialog = true;
  messages->AddMessage(TipoMessaggio(table, -1, 0, name, text,
                                     static_cast<int>(unknown ? StringIds::kMsgImportHeaderUnknown
                                                              : StringIds::kMsgImportHeaderTwice)));
  return true;
}

// --- Refusals ---

void ImportRefusals::Add(int32_t line, int column, const CStringW& written, unsigned id, const CStringW& text) {
  Item item;
  item.line = line;
  item.column = column;
  item.written = written;
  item.id = id;
  item.text = text;
  m_items.push_back(std::move(item));
}

void ImportRefusals::NameAsWritten(size_t from, const ContCampo& written) {
  for (size_t i = from; i < m_items.size(); ++i) {
    Item& item = m_items[i];
    if (item.column <= 0) continue;
    const std::u16string_view value = ImportTrimmedView(written.GetFieldView(item.column));
    if (!value.empty()) item.written = ImportTrimmed(value);
  }
}

void KeepChangedFields(ContCampo& written, const ContCampo& read) {
  ContCampo changed;
  CStringW value;
  for (int position = written.NextEntry(ContCampo::kNoEntry); position != ContCampo::kNoEntry;
       position = written.NextEntry(position)) {
    written.ExtractValue(position, value);
    const int key = written.GetEntryKey(position);
    if (value.View() != read.GetFieldView(key)) changed.SetField(key, value);
  }
  written = changed;
}

void ImportWrittenValues::Keep(int32_t line, const ContCampo& changed) {
  if (changed.GetHighestKey() == 0) return;
  ContCampo& kept = m_lines[line];
  for (int position = changed.NextEntry(ContCampo::kNoEntry); position != ContCampo::kNoEntry;
       position = changed.NextEntry(position)) {
    kept.CopyField(changed.GetEntryKey(position), changed);
  }
}

const ContCampo* ImportWrittenValues::Find(int32_t line) const {
  const auto found = m_lines.find(line);
  return found == m_lines.end() ? nullptr : &found->second;
}

void ImportRefusals::Append(const ImportRefusals& other) {
  m_items.insert(m_items.end(), other.m_items.begin(), other.m_items.end());
}

int32_t ImportRefusals::CountLines() const {
  std::vector<int32_t> lines;
  lines.reserve(m_items.size());
  for (const Item& item : m_items) lines.push_back(item.line);
  std::sort(lines.begin(), lines.end());
  return static_cast<int32_t>(std::unique(lines.begin(), lines.end()) - lines.begin());
}

void ImportRefusals::Send(QulDataUnit* table, unsigned lineWord) const {
  std::vector<const Item*> order;
  order.reserve(m_items.size());
  for (const Item& item : m_items) order.push_back(&item);
  std::stable_sort(order.begin(), order.end(), [](const Item* a, const Item* b) { return a->line < b->line; });
  MsgMgr* messages = GetMsgMgr();
  // The refusals are a list for the messages window, never one message box
  // after another over the import.
  MsgMgr::NoDialogScope noBox(messages);
  for (const Item* item : order) {
    messages->AddMsgTextAtLine(table, item->written, item->text.HasText() ? item->text : GetResString(item->id),
                               item->line, item->column, item->id, lineWord);
  }
}

namespace {

CStringW ImportMessageWith(unsigned id, int32_t first, int32_t second = -1) {
  CStringW text = GetResString(id);
  CStringW number;
  number.SetInt(first);
  text.ReplaceAll(CStringW(u"@1"), number);
  if (second >= 0) {
    number.SetInt(second);
    text.ReplaceAll(CStringW(u"@2"), number);
  }
  return text;
}

bool ImportIsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// "yyyymmdd", or three numbers joined by ".", "-" or "/" (the forms a date
// is typed in); anything else, also a date with a part missing (which the
// grid would fill with today's), is not a whole date.
bool ImportDateShape(std::u16string_view value) {
  if (value.size() == 8 && std::all_of(value.begin(), value.end(), ImportIsDigit)) return true;
  int numbers = 0;
  bool inNumber = false;
  for (const char16_t c : value) {
    if (ImportIsDigit(c)) {
      if (!inNumber) ++numbers;
      inNumber = true;
    } else if ((c == u'.' || c == u'-' || c == u'/') && inNumber) {
      inNumber = false;
    } else {
      return false;
    }
  }
  return numbers == 3 && inNumber;
}

}  // namespace

bool RefuseUnreadableLine(const ImportRowOrigin& origin, int32_t referenceFields, ImportRefusals& refusals,
                          int32_t maxFields) {
  if (origin.quoteNotClosed) {
    refusals.Add(origin.line, 0, origin.written, StringIds::kMsgImportQuoteNotClosed);
    return true;
  }
  if (origin.fields == 0) return false;
  const bool differs = referenceFields > 0 && origin.fields != referenceFields;
  const bool tooMany = maxFields > 0 && origin.fields > maxFields;
  if (differs || tooMany) {
    refusals.Add(origin.line, 0, origin.written, StringIds::kMsgImportFieldCount,
                 ImportMessageWith(StringIds::kMsgImportFieldCount, origin.fields, differs ? referenceFields : maxFields));
    return true;
  }
  return false;
}

unsigned ReadImportedValue(const TipoDato& type, int mode, CStringW& value, CStringW& text,
                           WrittenDateOrder dateOrder) {
  text.Empty();
  if (value.IsEmpty()) return 0;
  switch (type.GetType()) {
    case TipoDato::kNumber:
    case TipoDato::kAmount: {
      CStringW read(value);
      if (mode == 0) {
        if (!IsPlainNumberText(read.View())) return TipoDato::GetTableErrorMessageId(TipoDato::kErrNotNumeric);
      } else if (mode == 1) {
        // A text file's number: a point or a comma as the decimal mark, no
        // thousands marks, whatever the reader's locale.
        if (!ReadFileNumberText(value.View(), read)) {
          return TipoDato::GetTableErrorMessageId(TipoDato::kErrNotNumeric);
        }
      } else if (read.GetAt(0) != u'=') {
        // Typed text: thousands marks go, the locale's decimal mark
        // becomes "."; what is left must be a plain number, read whole.
        if (!type.NormalizeInput(read) || !IsPlainNumberText(read.View())) {
          return TipoDato::GetTableErrorMessageId(TipoDato::kErrNotNumeric);
        }
      }
      const std::u16string_view units = read.View();
      const size_t point = units.find(u'.');
      if (point != std::u16string_view::npos) {
        const size_t decimals = units.size() - point - 1;
        if (decimals > static_cast<size_t>(std::max(0, type.GetDecimals()))) {
          text = ImportMessageWith(StringIds::kMsgImportDecimals, std::max(0, type.GetDecimals()));
          return StringIds::kMsgImportDecimals;
        }
      }
      value = read;
      return 0;
    }
    case TipoDato::kDate: {
      if (!ImportDateShape(value.View())) return TipoDato::GetTableErrorMessageId(TipoDato::kErrInvalidDate);
      // A date that does not read ("00000000", "31.02.2026", one the
      // column's order leaves ambiguous) is refused, never kept undated.
      const WrittenDate read = WrittenDate::Read(value.View(), dateOrder, WrittenDateSource::kImported);
      if (!read.IsDate()) return TipoDato::GetTableErrorMessageId(TipoDato::kErrInvalidDate);
      value = read.GetDate();
      return 0;
    }
    case TipoDato::kText: {
      for (const char16_t c : value.View()) {
        if (c < 0x20 && c != u'\t' && c != u'\r' && c != u'\n') return StringIds::kMsgImportControlChar;
      }
      const int limit = type.GetMaxLength();
      if (limit > 0 && value.GetLength() > static_cast<uint32_t>(limit)) {
        text = ImportMessageWith(StringIds::kMsgImportTooLong, limit);
        return StringIds::kMsgImportTooLong;
      }
      return 0;
    }
    default:
      if (mode == 0) {
        type.Strip(value);
      } else if (mode == 1) {
        type.Clean(value);
      } else {
        type.NormalizeInput(value);
      }
      return 0;
  }
}

namespace {

// NormalizeImportedRow; with a report row (0 or more) the refusals name it.
// False when a value was refused.
bool NormalizeImportedRowAt(BDTabDati* table, int mode, int32_t reportRow, Riga& row) {
  if (table == nullptr) return true;
  const ColonnaList& columns = table->GetColumns();
  Riga kept(row);
  kept.values.Empty();
  CStringW value;
  bool accepted = true;
  for (int position = row.values.NextEntry(ContCampo::kNoEntry); position != ContCampo::kNoEntry;
       position = row.values.NextEntry(position)) {
    const int key = row.values.GetEntryKey(position);
    row.values.ExtractValue(position, value);
    const Colonna* column = columns.FindColumn(key);
    if (column == nullptr || column->IsSystemProtected()) continue;
    value = ImportTrimmed(value.View());
    const TipoDato& type = column->GetTipoDato();
    const CStringW read = reportRow >= 0 ? value : CStringW();
    if (mode == 0) {
      type.Strip(value);
    } else if (mode == 1) {
      type.Clean(value);
    } else {
      // Typed text that cannot be read stays as it is: the table's check
      // below refuses and reports it.
      type.NormalizeInput(value);
    }
    // A number the cleaning would cut ("12 EUR", "abc") is refused rather
    // than taken cut or dropped.
    const bool numeric = type.GetType() == TipoDato::kNumber || type.GetType() == TipoDato::kAmount;
    if (reportRow >= 0 && mode != 2 && numeric && read.View() != value.View()) {
      GetMsgMgr()->AddMsgId(table, read, TipoDato::GetTableErrorMessageId(TipoDato::kErrNotNumeric), reportRow, key);
      accepted = false;
      continue;
    }
    if (value.IsEmpty()) continue;
    accepted = table->CheckFieldForRow(kept, key, value, reportRow, numeric) && accepted;
  }
  row.values = kept.values;
  return accepted;
}

}  // namespace

WrittenDateOrder ImportDateOrders::For(int column) const {
  for (const auto& [id, order] : columns) {
    if (id == column) return order;
  }
  return WrittenDateOrder::kLocale;
}

ImportDateOrders ProveImportDateOrders(const ColonnaList& columns, const RigaList& rows, int32_t from) {
  ImportDateOrders orders;
  std::vector<std::pair<int, WrittenDateOrderProof>> proofs;
  for (const Colonna& column : columns.GetColumns()) {
    if (column.GetTipoDato().GetType() == TipoDato::kDate) proofs.emplace_back(column.GetColumnId(), WrittenDateOrderProof());
  }
  if (proofs.empty()) return orders;
  for (int32_t i = std::max<int32_t>(from, 0); i < rows.GetCount(); ++i) {
    const Riga* row = rows.GetAt(i);
    if (row == nullptr) continue;
    for (auto& [id, proof] : proofs) proof.Add(row->values.GetFieldView(id));
  }
  for (const auto& [id, proof] : proofs) orders.columns.emplace_back(id, proof.Order());
  return orders;
}

bool ImportKeepsComputedColumn(int tableId, int column) {
  // The split of the amount the VAT code gives (its rate, taxable amount,
  // VAT, card commission, deductible and non-deductible VAT and VAT
  // account); the exchange multiplier of a transaction (the direction its
  // written rate is read in); an account's opening in the basic currency.
  using namespace acc::trans;
  if (column == kVatRate || column == kVatAmount) return true;
  // An account's base opening, which a multi-currency book computes from
  // its opening in the account's currency.
  if (tableId == acc::table::kAccounts) return column == dbl::account::kOpening;
  // The other columns' numbers name other values outside the transactions.
  if (tableId != acc::table::kTransactions) return false;
  switch (column) {
    case kVatRateEffective:
    case kVatTaxable:
    case kVatCommissionCC:
    case kVatNonDeductible:
    case kVatPosted:
    case kVatAccount:
    case dbl::trans::kExchangeMultiplier:
      return true;
    default:
      return false;
  }
}

bool NormalizeImportedRowWhole(BDTabDati* table, const ColonnaList& columns, QulAction* kind, int mode,
                               bool skipUserProtected, int32_t line, Riga& row, ImportRefusals& refusals,
                               const ImportDateOrders* dateOrders) {
  const int tableId = table->GetId();
  ContCampo kept;
  kept.Reserve(row.values.GetLength() + 1);
  CStringW value;
  CStringW written;
  CStringW text;
  bool accepted = true;
  for (int position = row.values.NextEntry(ContCampo::kNoEntry); position != ContCampo::kNoEntry;
       position = row.values.NextEntry(position)) {
    const int key = row.values.GetEntryKey(position);
    row.values.ExtractValue(position, value);
    const Colonna* column = columns.FindColumn(key);
    // A column the system protects, or (for the transaction imports) one
    // the user marked Protected, keeps its values: the import leaves them
    // out. In a text (not in rows copied from another book, mode 0) the
    // values the book computes from other written values stay with the row
    // as written; the import's check refuses a row whose value is not the
    // one the book computes, and the book then writes its own.
    const bool computedWritten = mode != 0 && ImportKeepsComputedColumn(tableId, key);
    if (column == nullptr || (column->IsSystemProtected() && !computedWritten) ||
        (skipUserProtected && column->GetProtected())) {
      continue;
    }
    written = ImportTrimmed(value.View());
    value = written;
    const TipoDato& type = column->GetTipoDato();
    const WrittenDateOrder order = dateOrders != nullptr ? dateOrders->For(key) : WrittenDateOrder::kLocale;
    unsigned refusal = ReadImportedValue(type, mode, value, text, order);
    if (refusal == 0 && value.HasText()) {
      if (kind != nullptr) {
        // The kind's clean-up of typed text drops a leading "-" from the
        // amounts of a double-entry file; an imported amount keeps its
        // sign, else the transaction would be booked the other way round.
        const bool numeric = type.GetType() == TipoDato::kNumber || type.GetType() == TipoDato::kAmount;
        const bool negative = numeric && value.GetAt(0) == u'-';
        kind->PrepareCellInput(tableId, key, value);
        if (negative && value.HasText() && value.GetAt(0) != u'-') value.InsertChar(u'-', 0);
        refusal = kind->RefuseCellValue(tableId, key, value);
        if (refusal == 0 && !kind->CheckCellInput(tableId, key, value)) {
          refusal = TipoDato::GetTableErrorMessageId(-1);
        }
      }
      int code = TipoDato::kOk;
      if (refusal == 0 && computedWritten) {
        // A value the book computes is checked against the computed one, not
        // against the limits of a typed value: the book writes the VAT of a
        // due code negative in a column whose typed values start at 0.
        TipoDato unlimited = type;
        unlimited.SetMinValue(CStringW());
        unlimited.SetMaxValue(CStringW());
        code = unlimited.Validate(value);
      } else if (refusal == 0) {
        code = type.Validate(value);
      }
      if (refusal == 0 && code == TipoDato::kOk && value.HasText()) code = kept.SetField(key, value);
      if (refusal == 0 && code != TipoDato::kOk) refusal = TipoDato::GetTableErrorMessageId(code);
    }
    if (refusal != 0) {
      refusals.Add(line, key, written, refusal, text);
      accepted = false;
    }
  }
  row.values = std::move(kept);
  return accepted;
}

void NormalizeImportedRow(BDTabDati* table, int mode, Riga& row) { NormalizeImportedRowAt(table, mode, -1, row); }

int32_t KeepValidImportedRows(BDTabDati* table, int mode, int32_t firstRow, RigaList& rows) {
  if (table == nullptr) return 0;
  // The report names the row each value would take among the rows kept.
  int32_t removed = 0;
  return rows.RemoveRowsIf([&](Riga& row, int32_t position) {
    const bool refused = !NormalizeImportedRowAt(table, mode, firstRow + position - removed, row);
    if (refused) ++removed;
    return refused;
  });
}

void NormalizeImportedRows(BDTabDati* table, int mode, RigaList& rows) {
  for (int32_t i = 0; i < rows.GetCount(); ++i) {
    if (Riga* row = rows.GetAt(i)) NormalizeImportedRow(table, mode, *row);
  }
}

int32_t KeepWholeImportedRows(BDTabDati* table, int mode, const ImportTextOrigins& origins, int32_t referenceFields,
                              int32_t maxFields, RigaList& rows, ImportRefusals& refusals,
                              const std::function<bool(const Riga&, int32_t, ImportRefusals&)>& check) {
  if (table == nullptr) return 0;
  const ColonnaList& columns = table->GetColumns();
  QulAction* kind = table->GetAction();
  // Each date column is read in the order of day and month its dates prove.
  const ImportDateOrders dateOrders = ProveImportDateOrders(columns, rows, 0);
  // The row's values as the line wrote them, for the check's refusals.
  ContCampo written;
  return rows.RemoveRowsIf([&](Riga& row, int32_t position) {
    const size_t at = static_cast<size_t>(position);
    const ImportRowOrigin origin = at < origins.rows.size() ? origins.rows[at] : ImportRowOrigin();
    if (RefuseUnreadableLine(origin, referenceFields, refusals, maxFields)) return true;
    if (check) written = row.values;
    if (!NormalizeImportedRowWhole(table, columns, kind, mode, false, origin.line, row, refusals, &dateOrders)) {
      return true;
    }
    if (!check) return false;
    const size_t said = refusals.Items().size();
    if (check(row, origin.line, refusals)) return false;
    refusals.NameAsWritten(said, written);
    return true;
  });
}

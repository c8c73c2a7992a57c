// Fuzz target: the row import's text reader and header mapping on arbitrary
// file bytes, as a user's file reaches them.
//
// Input: the first byte picks the separator (TAB, ",", ";" or "|"), the
// encoding flag and the normalisation mode; the rest are the bytes of the
// file, decoded as ReadImportRecords decodes them (byte-order mark, else
// UTF-8 or the ANSI code page). The records are guessed at, read, mapped to
// a table by their header line, made rows and normalised. Besides "no
// crash, no leak", it checks that the values of the first data record
// written with the text export's quoting read back unchanged, and that the
// rows the grid's import keeps (rows without a refused value) are rows of
// the normalised list, in order (abort otherwise).

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "document/BDTabDati.h"
#include "document/Colonna.h"
#include "document/ColonnaList.h"
#include "document/DatiNuovaCartella.h"
#include "document/QulCartella.h"
#include "document/TipoDato.h"
#include "foundation/ListaContCampo.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "foundation/TextFile.h"
#include "importexport/ConvToTxt.h"
#include "importexport/ImportText.h"

namespace {

// Values the export writes as they are: no controls but TAB, CR and LF, no
// surrogate halves, and fewer line ends than a quoted value may hold.
bool WritesAsIs(std::u16string_view value) {
  int lineEnds = 0;
  for (size_t i = 0; i < value.size(); ++i) {
    const char16_t c = value[i];
    if (c == u'\r' || c == u'\n') ++lineEnds;
    if (c < 0x20 && c != u'\t' && c != u'\r' && c != u'\n') return false;
    if (c >= 0xD800 && c <= 0xDFFF) return false;
    if (c == 0xFFFE || c == 0xFFFF) return false;
  }
  return lineEnds < kMaxQuotedLineEnds / 2;
}

void RoundTripMustHold(const ContCampo& record, char16_t separator) {
  const int highest = record.GetHighestKey();
  if (highest == 0) return;
  for (int key = 1; key <= highest; ++key) {
    if (!WritesAsIs(record.GetFieldView(key))) return;
  }
  ExportText line;
  const std::u16string_view separatorText(&separator, 1);
  for (int key = 1; key <= highest; ++key) {
    if (key > 1) line.AppendText(separatorText);
    ConvToTxt::AppendValue(line, record.GetFieldView(key), separator);
  }
  line.AppendCrLf();
  ListaContCampo back;
  ReadTextRecords(line.ToCStringW(), separator, back);
  if (back.GetCount() != 1) std::abort();
  const ContCampo* read = back.GetAt(0);
  if (read->GetHighestKey() != highest) std::abort();
  for (int key = 1; key <= highest; ++key) {
    if (read->GetFieldView(key) != record.GetFieldView(key)) std::abort();
  }
}

// The table the header maps to, made once: a file costs more to make than
// a run of the reader.
BDTabDati* ImportTable() {
  static QulCartella file{DatiNuovaCartella()};
  static BDTabDati* table = [] {
    auto owned = std::make_unique<BDTabDati>(&file, 100);
    ColonnaList view;
    view.SetViewId(ColonnaList::kFirstViewId);
    view.AddColumn(Colonna(CStringW(u"Description"), 1001, TipoDato(TipoDato::kText), 100));
    view.AddColumn(Colonna(CStringW(u"Amount"), 1002, TipoDato(TipoDato::kAmount), 100));
    view.AddColumn(Colonna(CStringW(u"Date"), 1003, TipoDato(TipoDato::kDate), 100));
    owned->GetViews().SetView(view);
    BDTabDati* made = owned.get();
    file.AddUnit(std::move(owned));
    return made;
  }();
  return table;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const char16_t separators[] = {u'\t', u',', u';', u'|'};
  const char16_t separator = separators[data[0] & 3];
  const bool utf8 = (data[0] & 4) != 0;
  const int mode = (data[0] >> 3) % 3;
  const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);

  CStringW text;
  DecodeTextBytes(bytes, text, utf8);
  DetectSeparator(text);
  ListaContCampo records;
  ReadTextRecords(text, separator, records);
  if (records.GetCount() > 1) RoundTripMustHold(*records.GetAt(1), separator);

  BDTabDati* table = ImportTable();
  ContCampo map;
  MapHeaderFields(table, records, map);
  RigaList rows;
  RecordsToRows(records, map, rows);
  // The rows read straight from the text must be the same rows.
  RigaList direct;
  ReadTextRows(table, text, separator, direct);
  if (direct.GetCount() != rows.GetCount()) std::abort();
  for (int32_t i = 0; i < rows.GetCount(); ++i) {
    if (direct.GetAt(i)->values.View() != rows.GetAt(i)->values.View()) std::abort();
  }
  // Where each row comes from: one origin per row, lines rising from 2
  // (the header is line 1), the same read both ways.
  ImportTextOrigins origins;
  RigaList withOrigins;
  ReadTextRows(table, text, separator, withOrigins, std::function<void(ContCampo&)>(), false, &origins);
  if (origins.rows.size() != static_cast<size_t>(withOrigins.GetCount())) std::abort();
  if (withOrigins.GetCount() != rows.GetCount()) std::abort();
  int32_t lastLine = 1;
  for (const ImportRowOrigin& origin : origins.rows) {
    if (origin.line <= lastLine || origin.fields < 0) std::abort();
    lastLine = origin.line;
  }
  ImportTextOrigins recordOrigins;
  ListaContCampo again;
  ReadTextRecords(text, separator, again, &recordOrigins);
  if (recordOrigins.rows.size() != static_cast<size_t>(again.GetCount())) std::abort();
  if (recordOrigins.headerFields != origins.headerFields) std::abort();
  for (size_t i = 1; i < recordOrigins.rows.size(); ++i) {
    const ImportRowOrigin& a = recordOrigins.rows[i];
    const ImportRowOrigin& b = origins.rows[i - 1];
    if (a.line != b.line || a.fields != b.fields || a.quoteNotClosed != b.quoteNotClosed) std::abort();
  }
  // A row is taken whole or refused: every refusal names a line of a row
  // read, each row taken holds values that read again as they are, and the
  // rows taken and the lines refused make all the rows.
  ImportRefusals refusals;
  const int32_t refused = KeepWholeImportedRows(table, mode, origins, origins.headerFields, 0, withOrigins, refusals,
                                                std::function<bool(const Riga&, int32_t, ImportRefusals&)>());
  if (withOrigins.GetCount() + refused != rows.GetCount()) std::abort();
  if (refusals.CountLines() != refused) std::abort();
  for (const ImportRefusals::Item& item : refusals.Items()) {
    if (item.line < 2 || item.line > lastLine) std::abort();
  }
  for (const auto& row : withOrigins) {
    CStringW value;
    CStringW message;
    for (int at = row->values.NextEntry(ContCampo::kNoEntry); at != ContCampo::kNoEntry;
         at = row->values.NextEntry(at)) {
      row->values.ExtractValue(at, value);
      const Colonna* column = table->GetColumns().FindColumn(row->values.GetEntryKey(at));
      if (column == nullptr) std::abort();
      // A stored value is in the exchange form, which reads as it is.
      if (ReadImportedValue(column->GetTipoDato(), 1, value, message) != 0) std::abort();
    }
  }

  RigaList validOnly;
  validOnly.AppendRows(rows, false);
  NormalizeImportedRows(table, mode, rows);
  // The grid's import keeps a row only when the table took all its values:
  // the rows kept are, in order, rows of the normalised list.
  KeepValidImportedRows(table, mode, 0, validOnly);
  if (validOnly.GetCount() > rows.GetCount()) std::abort();
  int32_t next = 0;
  for (int32_t i = 0; i < validOnly.GetCount(); ++i) {
    while (next < rows.GetCount() && rows.GetAt(next)->values.View() != validOnly.GetAt(i)->values.View()) ++next;
    if (next == rows.GetCount()) std::abort();
    ++next;
  }
  return 0;
}

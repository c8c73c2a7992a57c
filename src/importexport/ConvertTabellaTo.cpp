#include "importexport/ConvertTabellaTo.h"

#include <algorithm>

#include "document/BDTabDati.h"
#include "foundation/TipoFile.h"

ConvertTabellaTo::ConvertTabellaTo(const ConvertTo_Parametri& options) : m_options(options) {}

ConvertTabellaTo::~ConvertTabellaTo() = default;

bool ConvertTabellaTo::ConvertExtraTable(ExportText&, BDTabDati*) { return true; }
bool ConvertTabellaTo::BeginDocument(ExportText&, QulCartella*) { return true; }
bool ConvertTabellaTo::EndDocument(ExportText&) { return true; }
bool ConvertTabellaTo::Render(Report::INode*, Report::ICssStyleSheet*) { return true; }
bool ConvertTabellaTo::ConvertTable(ExportText&, BDTabDati*, int) { return true; }
bool ConvertTabellaTo::BeginSection(const CStringW&) { return true; }
bool ConvertTabellaTo::EndSection() { return true; }
int ConvertTabellaTo::GetLastError() const { return 0; }
CStringW ConvertTabellaTo::GetLastErrorText() const { return CStringW(); }

bool ConvertTabellaTo::ConvertToString(ExportText& out, QulCartella* file) {
  out.Clear();
  BeginDocument(out, file);
  for (const ExportText& part : m_parts) out.Append(part);
  EndDocument(out);
  return true;
}

bool ConvertTabellaTo::ConvertToFile(TipoFile& out, QulCartella* document) {
  ExportText text;
  BeginDocument(text, document);
  if (!text.WriteTo(out)) return false;
  for (const ExportText& part : m_parts) {
    if (!part.WriteTo(out)) return false;
  }
  text.Clear();
  EndDocument(text);
  return text.WriteTo(out);
}

bool ConvertTabellaTo::ConvertTablesToFile(TipoFile& out, QulCartella* document,
                                           const std::vector<TableToConvert>& tables) {
  PrepareTables(tables);
  if (HeadListsTables()) {
    for (const TableToConvert& item : tables) {
      ExportText part;
      if (!ConvertTable(part, item.table, item.viewId)) return false;
      AddPart(std::move(part));
    }
    return ConvertToFile(out, document);
  }
  ExportText text;
  BeginDocument(text, document);
  for (const ExportText& part : m_parts) text.Append(part);
  text.StreamTo(&out);
  if (!text.Flush()) return false;
  for (const TableToConvert& item : tables) {
    if (!ConvertTable(text, item.table, item.viewId)) return false;
    if (!text.Flush()) return false;
  }
  EndDocument(text);
  return text.Flush();
}

bool ConvertTabellaTo::ConvertTableToString(ExportText& out, QulCartella* file, BDTabDati* table,
                                            int viewId) {
  ExportText part;
  if (!ConvertTable(part, table, viewId)) return false;
  AddPart(std::move(part));
  return ConvertToString(out, file);
}

void ConvertTabellaTo::AddPart(const ExportText& text) { m_parts.push_back(text); }

void ConvertTabellaTo::AddPart(ExportText&& text) { m_parts.push_back(std::move(text)); }

void ConvertTabellaTo::AppendElement(ExportText& out, std::string_view name, std::u16string_view value,
                                     bool keepEmpty) {
  if (name.empty() || (value.empty() && !keepEmpty)) return;
  out.AppendRaw('<');
  out.AppendRaw(name);
  if (value.empty()) {
    out.AppendRaw("/>");
  } else {
    out.AppendRaw('>');
    out.AppendEscaped(value);
    out.AppendRaw("</");
    out.AppendRaw(name);
    out.AppendRaw('>');
  }
  out.AppendCrLf();
}

void ConvertTabellaTo::AppendElementInt(ExportText& out, std::string_view name, int64_t value,
                                        bool showZero) {
  if (name.empty() || (value == 0 && !showZero)) return;
  out.AppendRaw('<');
  out.AppendRaw(name);
  out.AppendRaw('>');
  out.AppendInt(value);
  out.AppendRaw("</");
  out.AppendRaw(name);
  out.AppendRaw('>');
  out.AppendCrLf();
}

void ConvertTabellaTo::AppendOpenTag(ExportText& out, std::string_view name) {
  out.AppendRaw('<');
  out.AppendRaw(name);
  out.AppendRaw('>');
  out.AppendCrLf();
}

void ConvertTabellaTo::AppendEmptyTag(ExportText& out, std::string_view name) {
  out.AppendRaw('<');
  out.AppendRaw(name);
  out.AppendRaw("/>");
  out.AppendCrLf();
}

void ConvertTabellaTo::AppendCloseTag(ExportText& out, std::string_view name) {
  out.AppendRaw("</");
  out.AppendRaw(name);
  out.AppendRaw('>');
  out.AppendCrLf();
}

void ConvertTabellaTo::AppendAttribute(ExportText& out, std::string_view name, std::u16string_view value) {
  out.AppendRaw(' ');
  out.AppendRaw(name);
  out.AppendRaw("=\"");
  out.AppendEscaped(value);
  out.AppendRaw('"');
}

void ConvertTabellaTo::AppendIntAttribute(ExportText& out, std::string_view name, int64_t value) {
  out.AppendRaw(' ');
  out.AppendRaw(name);
  out.AppendRaw("=\"");
  out.AppendInt(value);
  out.AppendRaw('"');
}

CStringW ConvertTabellaTo::MakeHref(const CStringWBase& path) {
  std::u16string text(path.View());
  for (char16_t& c : text) {
    if (c == u'\\') c = u'/';
  }
  std::u16string href(u"\"");
  if (text.find(u':') != std::u16string::npos && text.find(u"://") == std::u16string::npos) {
    href += u"file:///";
  }
  href += text;
  href += u'"';
  return CStringW(href.c_str());
}

ColonnaList ConvertTabellaTo::RangeColumns(const BDTabDati* table, int viewId, bool notPrinted) {
  ColonnaList columns;
  table->GetViews().GetView(viewId, columns);
  if (HasBlock()) {
    columns.RemoveHiddenColumns();
  } else if (m_options.soloColonneVisibili || m_options.conIntervalloColonne) {
    if (notPrinted) {
      columns.RemoveNotPrintedColumns();
    } else {
      columns.RemoveHiddenColumns();
    }
  }
  if (!m_options.conIntervalloRighe) {
    m_options.nrPrimaRiga = 0;
    m_options.nrUltimaRiga = table->GetRowCount() - 1;
  }
  if (!m_options.conIntervalloRighe || !m_options.conIntervalloColonne) {
    m_options.nrPrimaColonna = 0;
    m_options.nrUltimaColonna = columns.GetColumnCount() - 1;
  }
  return columns;
}

ColonnaList ConvertTabellaTo::BlockColumns(const BDTabDati* table, int viewId) const {
  ColonnaList columns;
  table->GetViews().GetView(viewId, columns);
  columns.RemoveHiddenColumns();
  const int first = std::max(m_options.nrPrimaColonna, 0);
  // The last bound compares without sign: -1 is up to the end.
  const unsigned last = static_cast<unsigned>(m_options.nrUltimaColonna);
  for (int i = columns.GetColumnCount() - 1; i >= 0; --i) {
    if (i < first || static_cast<unsigned>(i) > last) columns.RemoveColumnAt(i);
  }
  return columns;
}

void ConvertTabellaTo::ReserveForTable(ExportText& out, const BDTabDati* table) {
  const bool big = table != nullptr && table->GetRowCount() > kBigTableRows;
  out.Reserve(big ? kBigStep : kNormalStep);
}

/*
 * Assembles an export document from a head, converted parts and a tail, either in memory, into an
 * open file from finished parts, or streamed while the tables are converted. A stream runs from
 * BeginStream through a FlushStream after each part to EndStream, and CloseStream resets the
 * shared stream state whatever the outcome. When the head depends on what the tables hold, the
 * parts go to a spill file first and are copied behind the head at the end. The remaining
 * functions write XML-like text, work out the reference to the style sheet, and choose the columns
 * and ranges of a table's export.
 */
#include "importexport/ConvertTabellaTo.h"

#include <unistd.h>

#include <algorithm>
#include <string>

#include "document/BDTabDati.h"
#include "document/QulCartella.h"
#include "foundation/FilePaths.h"
#include "foundation/TipoFile.h"
#include "shell/StringIds.h"
#include "platform/sys/FileWriteDoor.h"

ConvertTabellaTo::ConvertTabellaTo(const ConvertTo_Parametri& options) : m_options(options) {}

ConvertTabellaTo::~ConvertTabellaTo() = default;

// The slots answer true so that a converter which leaves one out does not stop the loops and &&
// chains that test the result.
bool ConvertTabellaTo::ConvertExtraTable(ExportText&, BDTabDati*) { return true; }
bool ConvertTabellaTo::BeginDocument(ExportText&, QulCartella*) { return true; }
bool ConvertTabellaTo::EndDocument(ExportText&) { return true; }
bool ConvertTabellaTo::Render(Report::INode*, Report::ICssStyleSheet*) { return true; }
bool ConvertTabellaTo::ConvertTable(ExportText&, BDTabDati*, int) { return true; }
bool ConvertTabellaTo::BeginSection(const CStringW&) { return true; }
bool ConvertTabellaTo::EndSection() { return true; }
int ConvertTabellaTo::GetLastError() const { return 0; }
CStringW ConvertTabellaTo::GetLastErrorText() const { return m_streamErrorText; }

void ConvertTabellaTo::NoteSpillWriteFailed() {
  // The parts wait in the spill file until the head is written: the output
  // needs about twice its size on the disk while it is made.
  if (m_spill) m_streamErrorText = GetResString(StringIds::kMsgExportNeedsTwiceItsSize);
}

// The parts are copied into the output and stay in m_parts, so a later call writes them again.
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
  // WriteTo leaves the text as it is, so without this the head would be written a second time
  // together with the tail.
  text.Clear();
  EndDocument(text);
  return text.WriteTo(out);
}

bool ConvertTabellaTo::ConvertTablesToFile(TipoFile& out, QulCartella* document,
                                           const std::vector<TableToConvert>& tables) {
  // Must come before BeginStream, which may already write the head.
  PrepareTables(tables);
  // Closes the stream on every way out, also when BeginStream or a table fails. After a completed
  // EndStream it closes a second time, which finds nothing left to release.
  const StreamCloser closer(this);
  bool done = BeginStream(out, document);
  for (size_t n = 0; done && n < tables.size(); ++n) {
    // Flushing after each table lets a failed write end the loop before the next table is
    // converted.
    done = ConvertTable(m_stream, tables[n].table, tables[n].viewId) && FlushStream();
  }
  return done && EndStream();
}

namespace {

// A file for the parts of a document whose head comes after them: made
// beside the output (on the same disk) and unlinked at once, so that it
// goes when it is closed, also after a crash. Null when it cannot be made.
std::unique_ptr<TipoFile> OpenSpillFile(const TipoFile& out) {
  const std::string path = CreateTempFileBeside(out.GetPath().ToStdUtf8());
  if (path.empty()) return nullptr;
  auto spill = std::make_unique<TipoFile>(CStringW::FromStdUtf8(path));
  const bool opened = spill->Open(TipoFile::kModeWriteUpdate, false);
  // The name goes only after the file was opened: the open handle keeps the data reachable. It is
  // removed as well when opening failed, so no empty file stays behind.
  sys::RemoveWrittenFile(path);
  return opened ? std::move(spill) : nullptr;
}

// Copies the whole spill file into the output.
bool CopySpill(TipoFile& spill, TipoFile& out) {
  // The spill file was written from start to end, so its position is its length. This must be read
  // before Seek moves it.
  const int64_t length = spill.Tell();
  if (length < 0 || !spill.Seek(0)) return false;
  constexpr size_t kChunk = size_t{4} << 20;
  // The buffer is never larger than the file needs. With 10 MiB the loop copies 4, 4 and 2 MiB;
  // with length 0 the buffer is empty, the loop does not run and the copy succeeds.
  std::vector<char> buffer(static_cast<size_t>(std::min<int64_t>(length, kChunk)));
  for (int64_t left = length; left > 0;) {
    const size_t count = static_cast<size_t>(std::min<int64_t>(left, kChunk));
    if (!spill.Read(buffer.data(), 1, count) || !out.Write(buffer.data(), 1, count)) return false;
    left -= static_cast<int64_t>(count);
  }
  return true;
}

}  // namespace

bool ConvertTabellaTo::BeginStream(TipoFile& out, QulCartella* document) {
  // Ends a stream that is still open from before, so that its text and spill file do not mix with
  // the new one.
  CloseStream();
  m_streamOut = &out;
  m_streamDocument = document;
  TipoFile* body = &out;
  if (HeadListsTables()) {
    m_spill = OpenSpillFile(out);
    if (!m_spill) return false;
    body = m_spill.get();
  } else {
    BeginDocument(m_stream, document);
  }
  // The stream has no target yet, so the head, if already built, and the earlier parts gather in
  // memory in document order; the Flush below writes them to the chosen file.
  for (const ExportText& part : m_parts) m_stream.Append(part);
  m_stream.StreamTo(body);
  return m_stream.Flush();
}

bool ConvertTabellaTo::FlushStream() {
  const bool done = m_stream.Flush();
  if (!done) NoteSpillWriteFailed();
  return done;
}

bool ConvertTabellaTo::EndStream() {
  // No stream is open: BeginStream was not called, or CloseStream has already run.
  if (m_streamOut == nullptr) return false;
  // The text still held belongs to the body, so it must be written before the stream is pointed at
  // the output. With a spill file the other order would put the last rows ahead of the head.
  bool done = m_stream.Flush();
  m_stream.StreamTo(m_streamOut);
  if (done && m_spill) {
    // The head knows every part now: it goes first, then the parts.
    BeginDocument(m_stream, m_streamDocument);
    // CopySpill writes to the output directly, past m_stream, so the head has to be flushed first
    // to stand before the parts.
    done = m_stream.Flush() && CopySpill(*m_spill, *m_streamOut);
  }
  EndDocument(m_stream);
  // Flush stands first so that it runs even after an earlier failure; done then still stays false.
  done = m_stream.Flush() && done;
  // Before CloseStream, because the error text is set only while m_spill exists.
  if (!done) NoteSpillWriteFailed();
  CloseStream();
  return done;
}

void ConvertTabellaTo::CloseStream() {
  // Detaching comes first, so that the stream no longer writes to the spill file when that is
  // closed below.
  m_stream.StreamTo(nullptr);
  m_stream.Clear();
  if (m_spill) m_spill->Close();
  m_spill.reset();
  m_streamOut = nullptr;
  m_streamDocument = nullptr;
}

bool ConvertTabellaTo::ConvertTableToString(ExportText& out, QulCartella* file, BDTabDati* table,
                                            int viewId) {
  ExportText part;
  if (!ConvertTable(part, table, viewId)) return false;
  // The part stays in m_parts: a second table converted through the same converter yields a
  // document holding both.
  AddPart(std::move(part));
  return ConvertToString(out, file);
}

void ConvertTabellaTo::AddPart(const ExportText& text) { m_parts.push_back(text); }

void ConvertTabellaTo::AddPart(ExportText&& text) { m_parts.push_back(std::move(text)); }

// Only the value is escaped. The name is written as given, so the caller must pass one that is
// valid in the output.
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

// Starts with a blank, so it fits directly after a tag's name or another attribute, before the
// closing bracket is written.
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

namespace {

// A path the file cannot resolve: a web address or a path with a drive.
bool IsForeignPath(std::u16string_view path) { return path.find(u':') != std::u16string_view::npos; }

// Empty parts are dropped, so with "/" as separator "/a//b/" gives a and b. The parts are views
// into the given text, which must outlive them.
std::vector<std::u16string_view> PathParts(std::u16string_view path) {
  std::vector<std::u16string_view> parts;
  while (!path.empty()) {
    const size_t end = path.find(kPathSeparator);
    const std::u16string_view part = path.substr(0, end);
    if (!part.empty()) parts.push_back(part);
    if (end == std::u16string_view::npos) break;
    path.remove_prefix(end + 1);
  }
  return parts;
}

}  // namespace

CStringW ConvertTabellaTo::StyleSheetPath(const QulCartella* file) const {
  const CStringW& stored = m_options.csFileNameStyleSheet;
  if (file == nullptr || stored.IsEmpty() || IsForeignPath(stored.View())) return stored;
  return file->MakeAbsolutePath(stored);
}

CStringW ConvertTabellaTo::StyleSheetHref(const QulCartella* file) const {
  const CStringW& stored = m_options.csFileNameStyleSheet;
  const CStringW quoted = MakeHref(stored);
  // MakeHref puts a quote at both ends even for an empty path, so the length is at least 2 and
  // cutting both off is valid.
  const CStringW asWritten(std::u16string(quoted.View().substr(1, quoted.GetLength() - 2)).c_str());
  if (file == nullptr || stored.IsEmpty() || IsForeignPath(stored.View())) return asWritten;
  // Kept in named variables because the parts below point into their text.
  const CStringW sheet = GetFullPath(StyleSheetPath(file));
  const CStringW output = GetFullPath(m_options.GetFullFileName(file));
  if (sheet.IsEmpty() || output.IsEmpty()) return asWritten;
  const std::vector<std::u16string_view> to = PathParts(sheet.View());
  std::vector<std::u16string_view> from = PathParts(output.View());
  if (!from.empty()) from.pop_back();  // the output's own name
  // Counts the leading folders both paths share. The sheet's last part is left out of the
  // comparison, so the file name remains in the result even if a folder of the output has the same
  // name. Sheet /d/styles/a.css and output /d/out/x.html share d: one "../" leaves out, and the
  // result is "../styles/a.css".
  size_t common = 0;
  while (common < from.size() && common + 1 < to.size() && from[common] == to[common]) ++common;
  std::u16string href;
  for (size_t i = common; i < from.size(); ++i) href += u"../";
  for (size_t i = common; i < to.size(); ++i) {
    if (i > common) href += kPathSeparator;
    href += to[i];
  }
  return CStringW(href.c_str());
}

// Changes m_options as well as returning the columns: later readers of the range depend on this
// call. The table must not be null.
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
    // A table without rows gets the range 0 to -1, that is, a last row below the first.
    m_options.nrPrimaRiga = 0;
    m_options.nrUltimaRiga = table->GetRowCount() - 1;
  }
  if (!m_options.conIntervalloRighe || !m_options.conIntervalloColonne) {
    // Counted in the list after the removals above, so the indexes fit the returned columns and
    // not the full view.
    m_options.nrPrimaColonna = 0;
    m_options.nrUltimaColonna = columns.GetColumnCount() - 1;
  }
  return columns;
}

// Reads the block's bounds without changing the options, unlike RangeColumns. Hidden columns go
// first, because the bounds count shown columns only.
ColonnaList ConvertTabellaTo::BlockColumns(const BDTabDati* table, int viewId) const {
  ColonnaList columns;
  table->GetViews().GetView(viewId, columns);
  columns.RemoveHiddenColumns();
  const int first = std::max(m_options.nrPrimaColonna, 0);
  // The last bound compares without sign: -1 is up to the end.
  const unsigned last = static_cast<unsigned>(m_options.nrUltimaColonna);
  // Runs backwards so that a removal does not shift the columns still to be tested. With five
  // columns and the block 1 to 2, columns 4, 3 and 0 go. A last bound of -1 becomes the largest
  // unsigned value, which no index exceeds.
  for (int i = columns.GetColumnCount() - 1; i >= 0; --i) {
    if (i < first || static_cast<unsigned>(i) > last) columns.RemoveColumnAt(i);
  }
  return columns;
}

void ConvertTabellaTo::ReserveForTable(ExportText& out, const BDTabDati* table) {
  // Exactly 30000 rows still take the normal step, as does a null table.
  const bool big = table != nullptr && table->GetRowCount() > kBigTableRows;
  out.Reserve(big ? kBigStep : kNormalStep);
}

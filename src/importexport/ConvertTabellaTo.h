#pragma once
// ConvertTabellaTo: the base of the converters that turn tables of an open
// file into one output document: a head, one converted part per table, a
// tail.
//
// A converter lives for one export: it is made from a filled options record
// (of which it keeps its own copy, which the conversion may change), the
// tables are converted into parts (AddPart) or appended directly, the
// document is assembled into a text or a file, and it is deleted.
//
// The text operations below are shared by the XML-like converters; they
// write CR LF after each element and escape every text (ExportText).
//
// A document of any size can also be streamed into an open file while its
// parts are made (BeginStream, StreamText, FlushStream, EndStream): the
// memory then stays at one block of text however large the document.
//
// Errors: ConvertToFile answers false at the first failing write (what was
// written stays in the file; the caller reports). GetLastError and
// GetLastErrorText are filled only by converters that can fail on their own,
// and the text by a streamed document whose spill file could not be written
// or copied (it needs about twice its size free).

#include <memory>
#include <string_view>
#include <vector>

#include "document/ColonnaList.h"
#include "foundation/CStringW.h"
#include "importexport/ConvertTo_Parametri.h"
#include "importexport/ExportText.h"

class BDTabDati;
class QulCartella;
class TipoFile;

namespace Report {
class INode;
class ICssStyleSheet;
}  // namespace Report

// The numbered table properties and column attributes the exports write.
namespace exportattr {
inline constexpr int kPropPeriod = 1;
inline constexpr int kPropPeriodBegin = 4;
inline constexpr int kPropPeriodEnd = 5;
inline constexpr int kPropPeriodFreq = 6;
inline constexpr int kPropPeriodText = 8;
inline constexpr int kPropUnit = 10;
inline constexpr int kAttrPeriod = 101;
inline constexpr int kAttrPeriodBegin = 103;
inline constexpr int kAttrPeriodEnd = 104;
inline constexpr int kAttrPeriodFreq = 105;
}  // namespace exportattr

class ConvertTabellaTo {
 public:
  // Growth steps of ReserveForTable, in bytes of output.
  static constexpr size_t kNormalStep = 128000;
  static constexpr size_t kBigStep = 5120000;
  static constexpr int kBigTableRows = 30000;

  explicit ConvertTabellaTo(const ConvertTo_Parametri& options);
  virtual ~ConvertTabellaTo();
  ConvertTabellaTo(const ConvertTabellaTo&) = delete;
  ConvertTabellaTo& operator=(const ConvertTabellaTo&) = delete;

  // --- The slots (base behaviour: nothing, true) ---
  // An extra table of an accounting file's export, before the account cards.
  virtual bool ConvertExtraTable(ExportText& out, BDTabDati* table);
  // The head of the document for the open file.
  virtual bool BeginDocument(ExportText& out, QulCartella* file);
  virtual bool EndDocument(ExportText& out);
  // A ready-made report document (the PDF converter only).
  virtual bool Render(Report::INode* document, Report::ICssStyleSheet* sheet);
  // Appends the converted table; viewId 0 is the table's current view.
  virtual bool ConvertTable(ExportText& out, BDTabDati* table, int viewId);
  // The whole document: head, every part in order, tail. True.
  virtual bool ConvertToString(ExportText& out, QulCartella* file);
  virtual CStringW GetMimeType() const = 0;
  // The whole document into an open file, as UTF-8 without byte-order mark.
  virtual bool ConvertToFile(TipoFile& out, QulCartella* document);
  virtual bool BeginSection(const CStringW& title);
  virtual bool EndSection();
  // String id of the last failure, 0 when none.
  virtual int GetLastError() const;
  virtual CStringW GetLastErrorText() const;

  // The tables of a whole-document export, each with its view (0: the
  // current view).
  struct TableToConvert {
    BDTabDati* table;
    int viewId;
  };
  // Converts the tables and writes the whole document into the open file:
  // the head, the parts added before, the tables, the tail, streamed
  // (BeginStream): an export of any size needs little memory. False when a
  // table cannot be converted or at the first failing write.
  bool ConvertTablesToFile(TipoFile& out, QulCartella* document, const std::vector<TableToConvert>& tables);

  // --- A document streamed into an open file ---
  // BeginStream writes the head and the parts added before; the caller then
  // converts each part into StreamText() (which writes each full block into
  // the file and fills it again) and calls FlushStream after it; EndStream
  // writes the tail. A converter whose head lists what the tables hold
  // writes the parts into a spill file beside the output (without a name:
  // nothing of it stays behind, whatever happens) and, at EndStream, the
  // head, the spilled parts and the tail into the output. The bytes are
  // those of ConvertToFile after the same parts. Each answers false at the
  // first failing write (BeginStream also when the spill file cannot be
  // made); CloseStream ends a stream that failed (nothing more is written).
  // The full blocks of StreamText() are written by a thread of its own
  // (ExportText::StreamTo): the file may be closed only after EndStream or
  // CloseStream, which wait for it.
  virtual bool BeginStream(TipoFile& out, QulCartella* document);
  ExportText& StreamText() { return m_stream; }
  bool FlushStream();
  virtual bool EndStream();
  void CloseStream();
  // Closes the converter's stream when it goes (null: nothing), so that a
  // stream ended by an exception lets go of the file before the file does.
  class StreamCloser {
   public:
    explicit StreamCloser(ConvertTabellaTo* converter) : m_converter(converter) {}
    ~StreamCloser() {
      if (m_converter != nullptr) m_converter->CloseStream();
    }
    StreamCloser(const StreamCloser&) = delete;
    StreamCloser& operator=(const StreamCloser&) = delete;

   private:
    ConvertTabellaTo* m_converter;
  };

  // One table as a whole document: the table converted into a part, then
  // the document assembled, so that a head that lists what the tables hold
  // (the names of a workbook) lists this table's too.
  bool ConvertTableToString(ExportText& out, QulCartella* file, BDTabDati* table, int viewId);

  // --- Parts ---
  void AddPart(const ExportText& text);
  void AddPart(ExportText&& text);
  const std::vector<ExportText>& GetParts() const { return m_parts; }

  const ConvertTo_Parametri& GetOptions() const { return m_options; }
  ConvertTo_Parametri& GetOptions() { return m_options; }

  // --- Text operations of the XML-like converters ---
  // Nothing for an empty name, or for an empty value without keepEmpty;
  // otherwise "<name/>" for an empty value, else "<name>" value "</name>";
  // then CR LF.
  static void AppendElement(ExportText& out, std::string_view name, std::u16string_view value,
                            bool keepEmpty);
  // The value as decimal text; 0 writes nothing unless showZero.
  static void AppendElementInt(ExportText& out, std::string_view name, int64_t value, bool showZero);
  static void AppendOpenTag(ExportText& out, std::string_view name);
  static void AppendEmptyTag(ExportText& out, std::string_view name);
  static void AppendCloseTag(ExportText& out, std::string_view name);
  // " name="value"", the value escaped.
  static void AppendAttribute(ExportText& out, std::string_view name, std::u16string_view value);
  static void AppendIntAttribute(ExportText& out, std::string_view name, int64_t value);
  // A path as a quoted reference: backslashes become "/", a path with ":"
  // but without "://" gets "file:///" in front; quoted also when empty.
  static CStringW MakeHref(const CStringWBase& path);
  // The options' style sheet as a path to read: a relative path is taken
  // from the file's folder (the options page keeps it relative to the
  // file); a web address, a path with a drive, or any path without a file
  // as it stands.
  CStringW StyleSheetPath(const QulCartella* file) const;
  // The style sheet as the output refers to it (the text between the
  // quotes of MakeHref): from the output's folder ("../styles/a.css") when
  // the file gives both places, else the path as MakeHref writes it.
  CStringW StyleSheetHref(const QulCartella* file) const;
  // Room ahead of a table's text: the big step for tables of more than
  // 30000 rows, else the normal one.
  static void ReserveForTable(ExportText& out, const BDTabDati* table);

  // The columns of a table's export (HTML, text): a copy of the view viewId
  // (0 the current one) without its hidden columns (and, with notPrinted,
  // those excluded from print) when only visible columns or a column range
  // are asked. Fills the range where none was given: all rows and columns
  // without a row range, all columns without a column range. A block (row
  // and column range, a selection in the grid) counts its columns among the
  // view's shown ones as the grid does, so only hidden columns go then.
  ColonnaList RangeColumns(const BDTabDati* table, int viewId, bool notPrinted);
  // Both ranges given: the rows and columns of a block selected in the grid.
  bool HasBlock() const { return m_options.conIntervalloRighe && m_options.conIntervalloColonne; }
  // The view's shown columns (hidden ones left out) from the block's first
  // to its last column.
  ColonnaList BlockColumns(const BDTabDati* table, int viewId) const;

 protected:
  // Whether the head lists what the converted tables hold (so it can only
  // be built after them).
  virtual bool HeadListsTables() const { return false; }
  // A write of a stream with a spill file failed: the error text says that
  // such an export needs about twice its size free (kept by the base's
  // GetLastErrorText).
  void NoteSpillWriteFailed();
  // Called by ConvertTablesToFile with the tables before anything is
  // converted: a head that lists only the tables themselves learns them here
  // and the tables can still be written as they are converted.
  virtual void PrepareTables(const std::vector<TableToConvert>& tables) { (void)tables; }

  ConvertTo_Parametri m_options;
  std::vector<ExportText> m_parts;
  // The streamed document: its file, its open file and, for a head that
  // lists the tables, the spill file of the parts.
  ExportText m_stream;
  TipoFile* m_streamOut = nullptr;
  QulCartella* m_streamDocument = nullptr;
  std::unique_ptr<TipoFile> m_spill;
  CStringW m_streamErrorText;
};

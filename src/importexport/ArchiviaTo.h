#pragma once
// ArchiviaTo: one export run from start to end: the options (kept as the
// last used entry of the file's favourites), the option sheet, the
// converter of the format, the optional recheck (left out when the file is
// rechecked since its last change: QulAction::IsRechecked), the conversion
// into one document beside the open file and, on request, opening the
// result.
//
// ArchiviaToNormale exports a whole file (every shown table but the settings
// table, and the file information table with includiStat);
// ArchiviaToSingolaTabella exports one table, optionally for a view chosen by
// its XML name and only a range of rows and columns.
//
// Per format code: extension and favourites key "html" (1), "xml" (2),
// "excel.xls" and "excel" (3), "pdf" (5), "txt" (6, text: TAB with ISO
// values). The default file name is the open file's name with the table's
// name (one table) and that extension in place of its own: Company.ac2 gives
// Company.html, Company.excel.xls, Company.Accounts.html, Company.txt.
//
// Writing never leaves a half-written file: the document goes to a temporary
// file in the target's folder, which takes the target's name only when every
// table converted and every byte was written; on failure the previous file
// stays as it was and the temporary file is removed.
//
// An unattended run (SetUnattended: the command interface, a run without
// dialog) never opens a viewer, whatever the stored options say.
//
// The option sheet is shown by the user interface, which installs an
// IExportOptionsSheet; without one there is no sheet and a run with dialog
// answers false. The overwrite question goes through GetUserDialogs().
//
// Errors: failures answer false; a missing file name (3061), an output that
// cannot be created or written (3060, with the file name) and a converter's
// own error are reported to the message manager.

#include <functional>
#include <memory>

#include "document/QulAction.h"
#include "foundation/CStringW.h"
#include "importexport/ConvertTo_Parametri.h"
#include "platform/sys/Installed.h"
#include "reportparams/ListaPreferiti.h"

class BDTabDati;
class ConvertTabellaTo;
class QulCartella;
class TipoFile;

// What the option sheet is shown for.
struct ExportSheetRequest {
  QulCartella* file = nullptr;
  int format = 0;
  bool wholeFile = true;
  CStringW title;
  // The export's favourites store, edited by a favourites page when given
  // (the accounting archive's sheet).
  ListaPreferiti* favourites = nullptr;
};

// The user interface's option sheet of an export (installed by the export
// module's user interface).
class IExportOptionsSheet {
 public:
  virtual ~IExportOptionsSheet() = default;
  // Whether a data window is active to own the sheet.
  virtual bool HasOwnerWindow() = 0;
  // Runs the sheet's pages for the format on the working copy; true on OK.
  virtual bool Run(const ExportSheetRequest& request, ConvertTo_Parametri& working) = 0;
};

// Without a user interface: no window, no sheet.
template <>
IExportOptionsSheet& DefaultInstalled<IExportOptionsSheet>();

class ArchiviaTo {
 public:
  ArchiviaTo(QulCartella* file, int formatCode);
  virtual ~ArchiviaTo();
  ArchiviaTo(const ArchiviaTo&) = delete;
  ArchiviaTo& operator=(const ArchiviaTo&) = delete;

  // The extension and favourites key of a format code (see above).
  static CStringW ExtensionOf(int formatCode);
  static CStringW FormatKeyOf(int formatCode);

  // File name (without folder) and headers 1 and 2 from the open file.
  void SetDefaultParameters();
  // The defaults, then the last used options of the favourites; false only
  // without options.
  bool LoadParameters();
  // Stores the options as the last used entry and writes the favourites
  // into the file (as undo step 3345 when undoable); true when the stored
  // text changed.
  bool SaveParameters(bool undoable);
  // Runs the export (with the option sheet first when showDialog).
  bool Execute(bool showDialog);

  virtual bool ShowOptionsDialog();
  virtual bool Run() = 0;
  // Whether a table takes part in a whole-file export.
  virtual bool IncludeTable(const BDTabDati* table) const;

  ConvertTo_Parametri* GetOptions() { return m_options.get(); }
  QulCartella* GetFile() const { return m_file; }
  CStringW GetFavouritesKey() const { return m_baseKey + m_formatKey; }
  const CStringW& GetExtension() const { return m_extension; }
  const CStringW& GetTitle() const { return m_title; }
  // An unattended run never opens the result.
  void SetUnattended(bool unattended) { m_unattended = unattended; }
  bool IsUnattended() const { return m_unattended; }

 protected:
  // After OK on the option sheet: an existing output is replaced only when
  // the user answers Yes ("Quillo": the path, "\n\r  " and 3063), then,
  // when the user changed the options or the favourites on the sheet
  // (changed), they are saved as last used (the file marked modified when
  // that changed them). A sheet left as it was shown changes nothing in the
  // book: no undo step, no modified mark. False on anything but Yes.
  bool ConfirmReplaceAndSaveOptions(bool changed);
  // What the sheet shows and edits, as text: the options and the favourites.
  CStringW SheetStateText(const ConvertTo_Parametri& options);
  // The converter of the options' format; null for an unknown code. Tests
  // replace it.
  virtual std::unique_ptr<ConvertTabellaTo> CreateConverter();
  // The title of a PDF's document information: the export's title, else
  // its header texts, else the file's name without folder and extension.
  CStringW PdfDocumentTitle() const;
  // Writes the document safely (see above): the output is created beside
  // the target, convert writes into it, and it takes the target's name only
  // when convert answered true. Reports and answers false otherwise (no
  // report of its own when convert set m_failureReported: it reported the
  // failure itself).
  bool WriteOutput(const std::function<bool(TipoFile& out)>& convert);
  virtual bool IsWholeFile() const = 0;

  QulCartella* m_file;
  BDTabDati* m_infoTable = nullptr;
  // The file information of the export, a table that is not the book's.
  std::unique_ptr<BDTabDati> m_detachedInfo;
  std::unique_ptr<ConvertTabellaTo> m_converter;
  ListaPreferiti m_favourites;
  CStringW m_baseKey;
  CStringW m_formatKey;
  CStringW m_extension;
  CStringW m_subName;
  CStringW m_title;
  std::unique_ptr<ConvertTo_Parametri> m_options;
  bool m_unattended = false;
  bool m_failureReported = false;
};

class ArchiviaToNormale : public ArchiviaTo {
 public:
  ArchiviaToNormale(QulCartella* file, int formatCode);
  bool Run() override;

 protected:
  bool IsWholeFile() const override { return true; }
};

class ArchiviaToSingolaTabella : public ArchiviaTo {
 public:
  ArchiviaToSingolaTabella(BDTabDati* table, int formatCode);
  // The view is looked up among the table's shown views by exact XML name;
  // without a match the current view (0) is used.
  ArchiviaToSingolaTabella(BDTabDati* table, const CStringW& viewXmlName, int formatCode);
  bool Run() override;

  BDTabDati* GetTable() const { return m_table; }
  int GetViewId() const { return m_viewId; }
  bool IsViewByName() const { return m_viewByName; }

 protected:
  bool IsWholeFile() const override { return false; }

 private:
  void SetUpForTable(int formatCode);

  BDTabDati* m_table;
  int m_viewId = 0;
  bool m_viewByName = false;
};

// The whole-file exporter of the file commands and the command interface
// (IFileExporter over ArchiviaToNormale, or over the given archive: the
// accounting files' CB_ArchiviaTo). Clearing "shellExecute" through
// SetOption, as the command interface does, makes the run unattended.
class ArchiviaFileExporter : public IFileExporter {
 public:
  ArchiviaFileExporter(QulCartella* file, int formatCode);
  explicit ArchiviaFileExporter(std::unique_ptr<ArchiviaTo> exporter);
  void SetDefaultParameters() override;
  void LoadParameters() override;
  void SetOption(const CStringW& name, const CStringW& value) override;
  void ApplyCommandOptions(const CmdExecute_param& params) override;
  bool Execute(bool showOptions) override;
  ArchiviaTo& GetExporter() { return *m_exporter; }

 private:
  std::unique_ptr<ArchiviaTo> m_exporter;
};

// The formats a whole file exports to: 1, 2, 3, 5 and 6.
bool CanMakeArchiviaFileExporter(int formatCode);
// Null for another format or without a file. An accounting file (its kind
// is an accounting kind) is archived by CB_ArchiviaTo in HTML, XML, Excel and
// PDF.
std::unique_ptr<IFileExporter> MakeArchiviaFileExporter(QulCartella* file, int formatCode);

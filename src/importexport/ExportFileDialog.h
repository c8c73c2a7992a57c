#pragma once
// The export dialog of the transaction export (5075, "Export accounting"),
// which the engine reaches through an interface that the dialog module
// installs (Installed<IExportFileDialog>); without an installed one it
// answers Cancel.
//
// The dialog offers, per export kind (1 accounts, 2 transactions, 4 the whole
// accounting, 5 categories), a list of output types built by
// BuildExportFileChoices, and remembers per output type the last file name
// and UTF-8 choice in the open file's settings table (section
// "ESPORTACONTA", key "TIPO" and the output type, names "FILENAME" and
// "UTF8", the latter "1" or empty).
//
// Threads: the user-interface thread.

#include "foundation/CStringW.h"

class ContBase;
class ListaContCampo;

// The export kinds of the dialog's radio buttons.
namespace ExportFileKind {
inline constexpr int kAccounts = 1;
inline constexpr int kTransactions = 2;
inline constexpr int kAccounting = 4;
inline constexpr int kCategories = 5;
}  // namespace ExportFileKind

// The output type of the transaction text export.
inline constexpr int kExportTransactionsTextType = 104;

// Fields of an entry of the dialog's list (a ContCampo).
namespace ExportFileChoiceField {
inline constexpr int kOutputType = 1;
inline constexpr int kText = 3;
inline constexpr int kOrder = 4;
inline constexpr int kFileFilter = 7;
inline constexpr int kNeedsFile = 8;
inline constexpr int kShowUtf8 = 9;
}  // namespace ExportFileChoiceField

inline constexpr char16_t kExportDialogSection[] = u"ESPORTACONTA";
inline constexpr char16_t kExportFileNameName[] = u"FILENAME";
inline constexpr char16_t kExportUtf8Name[] = u"UTF8";
// The key of an output type's remembered values: "TIPO" and the number.
CStringW GetExportEntryKey(int outputType);

// What the dialog answers on OK.
struct ExportFileChoice {
  int exportKind = ExportFileKind::kTransactions;
  int outputType = 0;
  CStringW fileName;  // as typed
  bool utf8 = false;
};

// The entries of an export kind's list: every list is built empty (cleared
// and sorted by its order field), so the dialog shows no entry.
void BuildExportFileChoices(int exportKind, ContBase& kind, ListaContCampo& choices);

class IExportFileDialog {
 public:
  virtual ~IExportFileDialog() = default;
  // Shows the dialog of the file kind modally; true on OK with the choice
  // filled in.
  virtual bool ShowExportFile(ContBase& kind, ExportFileChoice& choice);
};

// The installed dialog, or the default that answers Cancel.
IExportFileDialog& GetExportFileDialog();

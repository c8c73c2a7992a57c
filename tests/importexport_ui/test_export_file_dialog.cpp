// The dialog "Export accounting" of the transaction export: the kinds a file
// offers, the list of output types (empty as the program builds it), the
// remembered file name and UTF-8 choice per output type, Browse, and what OK
// stores and answers.
#include <QAbstractButton>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "document/TableHelpersDocument.h"
#include "foundation/ContCampo.h"
#include "importexport/ExportFileDialog.h"
#include "importexport/ui/Dlg_EsportaFile.h"
#include "platform/sys/MessageBoxIds.h"
#include "shell/ui/ControlHelpers.h"
#include "shell/ui/FileDialogData.h"
#include "test_import_ui_support.h"

namespace {

const CStringW kExportDialogSectionW(kExportDialogSection);

// A dialog whose lists hold the test's entries (none: as the program builds
// them) and whose file-save dialog answers with a chosen name (none:
// Cancel), recording what it was given.
class ScriptedExportFileDialog : public Dlg_EsportaFile {
 public:
  using Dlg_EsportaFile::Dlg_EsportaFile;
  ListaContCampo entries;  // for the transactions
  bool useEntries = false;
  std::string chosen;
  std::vector<std::vector<std::string>> asked;  // start name, filter, extension, overwrite prompt

 protected:
  void BuildChoices(int exportKind, ListaContCampo& choices) override {
    if (useEntries && exportKind == ExportFileKind::kTransactions) {
      choices = entries;
      return;
    }
    Dlg_EsportaFile::BuildChoices(exportKind, choices);
  }
  bool ChooseFile(FileDialogData& data) override {
    asked.push_back({Utf8(data.GetFileName()), Utf8(data.Filter), Utf8(data.DefExt),
                     (data.Flags & OFN_OVERWRITEPROMPT) != 0 ? "asks" : "no question"});
    if (chosen.empty()) return false;
    data.SetFileName(CStringW::FromStdUtf8(chosen));
    return true;
  }
};

ContCampo ExportDialogEntry(int type, const char16_t* text, const char16_t* filter, int needsFile, int utf8) {
  ContCampo entry;
  entry.SetFieldInt(ExportFileChoiceField::kOutputType, type);
  entry.SetField(ExportFileChoiceField::kText, CStringW(text));
  entry.SetField(ExportFileChoiceField::kFileFilter, CStringW(filter));
  entry.SetFieldInt(ExportFileChoiceField::kNeedsFile, needsFile);
  entry.SetFieldInt(ExportFileChoiceField::kShowUtf8, utf8);
  return entry;
}

// What a showing looked like: the visible radios (checked one marked "*"),
// the list, the file controls, the UTF-8 box and the file name.
struct ExportDialogView {
  std::vector<std::string> radios;
  std::vector<std::string> list;
  bool fileControls = false;
  bool utf8Box = false;
  bool utf8Checked = false;
  std::string fileName;
};

ExportDialogView LookAtExportDialog(Dlg_EsportaFile& dialog) {
  ExportDialogView view;
  for (unsigned id : {Dlg_EsportaFile::kTransactions, Dlg_EsportaFile::kAccounts, Dlg_EsportaFile::kCategories,
                      Dlg_EsportaFile::kAccounting}) {
    if (!ImportUiShown(dialog, id)) continue;
    view.radios.push_back((dialog.IsItemChecked(id) ? "*" : "") + Utf8(GetDlgItemString(&dialog, id)));
  }
  view.list = ImportUiListItems(dialog, Dlg_EsportaFile::kList);
  view.fileControls = ImportUiShown(dialog, Dlg_EsportaFile::kFileName) &&
                      ImportUiShown(dialog, Dlg_EsportaFile::kBrowse) &&
                      ImportUiShown(dialog, Dlg_EsportaFile::kFileNameLabel);
  view.utf8Box = ImportUiShown(dialog, Dlg_EsportaFile::kUtf8);
  view.utf8Checked = dialog.IsItemChecked(Dlg_EsportaFile::kUtf8);
  view.fileName = Utf8(GetDlgItemString(&dialog, Dlg_EsportaFile::kFileName));
  return view;
}

RigaList& ExportDialogSettings(ImportUiBooks& books) { return *FindSettingsRows(books.document.get()); }

std::string ExportDialogRemembered(ImportUiBooks& books, int type, const char16_t* name) {
  return Utf8(ExportDialogSettings(books).GetValueText(kExportDialogSectionW, GetExportEntryKey(type),
                                                       CStringW(name)));
}

}  // namespace

// As the program builds the lists: nothing to choose, no file controls; a
// double entry without categories hides that kind, and the whole
// accounting is never offered.
TEST(ExportFileDialogTest, OpensOnTransactionsWithAnEmptyList) {
  const struct {
    TipoCartella type;
    std::vector<std::string> radios;
  } cases[] = {
      {TipoCartella(100, 100, 100), {"*Export &transactions", "E&xport accounts"}},
      {TipoCartella(110, 100, 100), {"*Export &transactions", "E&xport accounts", "Export catego&ries"}},
  };
  for (const auto& c : cases) {
    ImportUiBooks books(c.type);
    ASSERT_NE(books.kind, nullptr);
    ScriptedExportFileDialog dialog(nullptr, *books.kind);
    ExportDialogView view;
    ExportDialogView accounts;
    std::string caption;
    const auto step = Soon([&] {
      caption = Utf8(dialog.GetWindowText());
      view = LookAtExportDialog(dialog);
      PressDlgButton(dialog, Dlg_EsportaFile::kAccounts);
      accounts = LookAtExportDialog(dialog);
      // OK without a file name does nothing.
      PressDlgButton(dialog, IDOK);
      PressDlgButton(dialog, IDCANCEL);
    });
    EXPECT_NE(dialog.Execute(), IDOK);
    EXPECT_EQ(caption, "Export accounting");
    EXPECT_EQ(view.radios, c.radios);
    EXPECT_EQ(view.list, std::vector<std::string>{});
    EXPECT_FALSE(view.fileControls);
    EXPECT_FALSE(view.utf8Box);
    EXPECT_EQ(accounts.radios.front(), "Export &transactions");
    EXPECT_EQ(dialog.GetExportKind(), ExportFileKind::kAccounts);
    EXPECT_EQ(dialog.GetOutputType(), 0);
    EXPECT_FALSE(books.document->IsModified());
  }
}

// With entries: the first is taken with its remembered values; another
// entry shows its own; OK stores the chosen type's values ("1" or empty for
// UTF-8) and marks the file modified only when one changed.
TEST(ExportFileDialogTest, RemembersFileNameAndUtf8PerOutputType) {
  ImportUiBooks books(TipoCartella(110, 100, 100));
  ASSERT_NE(books.kind, nullptr);
  ExportDialogSettings(books).SetValue(CStringW(u"old/moves.txt"), kExportDialogSectionW, GetExportEntryKey(104),
                                       CStringW(kExportFileNameName));
  ExportDialogSettings(books).SetValue(CStringW(u"1"), kExportDialogSectionW, GetExportEntryKey(104),
                                       CStringW(kExportUtf8Name));
  books.document->SetModified(false);

  ScriptedExportFileDialog dialog(nullptr, *books.kind);
  dialog.useEntries = true;
  dialog.entries.Append(ExportDialogEntry(104, u"Transactions (text)", u"Text (*.txt)|*.txt|", 1, 1));
  dialog.entries.Append(ExportDialogEntry(7, u"", u"", 0, 0));
  ExportDialogView first;
  ExportDialogView second;
  const auto step = Soon([&] {
    first = LookAtExportDialog(dialog);
    ImportUiSelectRow(dialog, Dlg_EsportaFile::kList, 1);
    second = LookAtExportDialog(dialog);
    ImportUiSelectRow(dialog, Dlg_EsportaFile::kList, 0);
    SetDlgItemString(&dialog, Dlg_EsportaFile::kFileName, CStringW(u"out/march.txt"));
    dialog.CheckItem(Dlg_EsportaFile::kUtf8, false);
    PressDlgButton(dialog, IDOK);
  });
  ASSERT_EQ(dialog.Execute(), IDOK);
  EXPECT_EQ(first.list, (std::vector<std::string>{"*Transactions (text)", " "}));
  EXPECT_TRUE(first.fileControls);
  EXPECT_TRUE(first.utf8Box);
  EXPECT_TRUE(first.utf8Checked);
  EXPECT_EQ(first.fileName, "old/moves.txt");
  EXPECT_FALSE(second.fileControls);
  EXPECT_FALSE(second.utf8Box);
  EXPECT_EQ(second.fileName, "");

  ExportFileChoice choice;
  dialog.FillChoice(choice);
  EXPECT_EQ(choice.exportKind, ExportFileKind::kTransactions);
  EXPECT_EQ(choice.outputType, 104);
  EXPECT_EQ(Utf8(choice.fileName), "out/march.txt");
  EXPECT_FALSE(choice.utf8);
  EXPECT_EQ(ExportDialogRemembered(books, 104, kExportFileNameName), "out/march.txt");
  EXPECT_EQ(ExportDialogRemembered(books, 104, kExportUtf8Name), "");
  EXPECT_TRUE(books.document->IsModified());

  // The same values again leave the file unmodified.
  books.document->SetModified(false);
  ScriptedExportFileDialog again(nullptr, *books.kind);
  again.useEntries = true;
  again.entries = dialog.entries;
  const auto okStep = Soon([&] { PressDlgButton(again, IDOK); });
  ASSERT_EQ(again.Execute(), IDOK);
  EXPECT_FALSE(books.document->IsModified());
}

// Browse starts from the typed name made absolute, with the entry's filter
// or "All files" when it has none, asks nothing before replacing, and puts
// the chosen file back relative to the open file's folder when it lies
// below it.
TEST(ExportFileDialogTest, BrowseOffersAllFilesWithoutAFilterAndAnswersRelativeNames) {
  ImportUiBooks books(TipoCartella(110, 100, 100));
  ASSERT_NE(books.kind, nullptr);
  const std::string folder = books.home.Root() + "/";
  ScriptedExportFileDialog dialog(nullptr, *books.kind);
  dialog.useEntries = true;
  dialog.entries.Append(ExportDialogEntry(104, u"Transactions (text)", u"", 1, 1));
  std::vector<std::string> shown;
  const auto step = Soon([&] {
    SetDlgItemString(&dialog, Dlg_EsportaFile::kFileName, CStringW(u"typed.txt"));
    dialog.chosen = folder + "exports/moves.txt";
    PressDlgButton(dialog, Dlg_EsportaFile::kBrowse);
    shown.push_back(Utf8(GetDlgItemString(&dialog, Dlg_EsportaFile::kFileName)));
    dialog.chosen = "/elsewhere/moves.txt";
    PressDlgButton(dialog, Dlg_EsportaFile::kBrowse);
    shown.push_back(Utf8(GetDlgItemString(&dialog, Dlg_EsportaFile::kFileName)));
    dialog.chosen.clear();
    PressDlgButton(dialog, Dlg_EsportaFile::kBrowse);
    shown.push_back(Utf8(GetDlgItemString(&dialog, Dlg_EsportaFile::kFileName)));
    PressDlgButton(dialog, IDCANCEL);
  });
  dialog.Execute();
  EXPECT_EQ(shown, (std::vector<std::string>{"exports/moves.txt", "/elsewhere/moves.txt", "/elsewhere/moves.txt"}));
  ASSERT_EQ(dialog.asked.size(), 3u);
  EXPECT_EQ(dialog.asked[0],
            (std::vector<std::string>{folder + "typed.txt", "All files (*.*)|*.*|", "ac2", "no question"}));
  EXPECT_EQ(dialog.asked[1][0], folder + "exports/moves.txt");
  EXPECT_EQ(dialog.asked[2][1], "All files (*.*)|*.*|");
  // Cancel stores nothing.
  EXPECT_EQ(ExportDialogRemembered(books, 104, kExportFileNameName), "");
}

TEST(ExportFileDialogTest, HelpButtonShowsItsTopic) {
  ImportUiBooks books(TipoCartella(110, 100, 100));
  ASSERT_NE(books.kind, nullptr);
  HelpTopicRecorder help;
  Dlg_EsportaFile dialog(nullptr, *books.kind);
  const auto step = Soon([&] {
    PressDlgButton(dialog, QulDialogWindow::kHelpButton);
    PressDlgButton(dialog, IDCANCEL);
  });
  dialog.Execute();
  EXPECT_EQ(help.topics, std::vector<int>{2304});
}

// The dialog "Import to accounting": the targets a file offers, the source
// list with its built-in entries and import filters, the remembered choices,
// the clipboard box, Browse, and what OK stores and answers.
#include <QAbstractButton>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../common/TempFolder.h"
#include "document/TableHelpersDocument.h"
#include "importexport/ImportChoices.h"
#include "importexport/ui/Dlg_ImportaFile.h"
#include "platform/sys/MessageBoxIds.h"
#include "shell/ui/ControlHelpers.h"
#include "shell/ui/FileDialogData.h"
#include "test_import_ui_support.h"

namespace {

using ImportDialog = Dlg_ImportaFile;

const CStringW kImportDialogSectionW(kImportDialogSection);

// What a showing of the dialog looked like: the visible target radios (the
// checked one marked "*"), the list, and the file controls.
struct ImportDialogView {
  std::vector<std::string> radios;
  std::vector<std::string> list;
  bool fileControls = false;
  bool utf8Box = false;
  bool clipboardBox = false;
  std::string fileName;
};

ImportDialogView LookAtImportDialog(ImportDialog& dialog) {
  ImportDialogView view;
  for (unsigned id : {ImportDialog::kTransactions, ImportDialog::kAccounts, ImportDialog::kCategories,
                      ImportDialog::kVatCodes, ImportDialog::kRates}) {
    if (!ImportUiShown(dialog, id)) continue;
    view.radios.push_back((dialog.IsItemChecked(id) ? "*" : "") + Utf8(GetDlgItemString(&dialog, id)));
  }
  view.list = ImportUiListItems(dialog, ImportDialog::kSourceList);
  view.fileControls = ImportUiShown(dialog, ImportDialog::kFileName) &&
                      ImportUiShown(dialog, ImportDialog::kBrowse) &&
                      ImportUiShown(dialog, ImportDialog::kFileNameLabel);
  view.utf8Box = ImportUiShown(dialog, ImportDialog::kUtf8);
  view.clipboardBox = ImportUiShown(dialog, ImportDialog::kClipboard);
  view.fileName = Utf8(GetDlgItemString(&dialog, ImportDialog::kFileName));
  return view;
}

// A dialog whose file-open dialog answers with a chosen name (none: Cancel)
// and records what it was given.
class BrowsingImportDialog : public Dlg_ImportaFile {
 public:
  using Dlg_ImportaFile::Dlg_ImportaFile;
  std::string chosen;
  std::vector<std::string> asked;  // start name, filter, extension

 protected:
  bool ChooseFile(FileDialogData& data) override {
    asked = {Utf8(data.GetFileName()), Utf8(data.Filter), Utf8(data.DefExt)};
    if (chosen.empty()) return false;
    data.SetFileName(CStringW::FromStdUtf8(chosen));
    return true;
  }
};

class ImportDialogTest : public ::testing::Test {
 protected:
  // The file's settings rows, where the dialog keeps its choices.
  static RigaList& Settings(ImportUiBooks& books) { return *FindSettingsRows(books.document.get()); }
  static std::string Remembered(ImportUiBooks& books, const char16_t* key, const char16_t* name) {
    return Utf8(Settings(books).GetValueText(kImportDialogSectionW, CStringW(key), CStringW(name)));
  }
  // The dialog over a copy of the file's settings, listing the filters of
  // the test's own folder.
  void Prepare(ImportDialog& dialog, ImportUiBooks& books) {
    dialog.SetSettingsCopy(Settings(books));
    dialog.SetFilterFolder(CStringW::FromStdUtf8(tools.Path()));
  }

  TempFolder tools;
};

const std::vector<std::string> kDoubleEntryRadios{"*&Import transactions", "Import &accounts", "Import VAT Co&des",
                                                  "I&mport exchange rates"};
const std::vector<std::string> kDoubleEntryTransactionSources{
    "*Cash book (*.ac2)",
    "Simple accounting transactions (*.ac2)",
    "Double-entry accounting transactions (*.ac2)",
    "Bank customer's statement (MT 940)",
    "Receipt/payment transactions (text file *.txt)",
    "Text file with column headers (text file *.txt)"};

}  // namespace

// Nothing remembered: transactions with the first source; a double entry
// with VAT and currencies has no categories.
TEST_F(ImportDialogTest, OpensOnTransactionsWithTheFirstSource) {
  ImportUiBooks books(TipoCartella(100, 130, 100));
  ASSERT_NE(books.kind, nullptr);
  ImportDialog dialog(nullptr, *books.kind);
  Prepare(dialog, books);
  EXPECT_EQ(dialog.GetTarget(), 2);
  ImportDialogView view;
  std::string caption;
  const auto step = Soon([&] {
    caption = Utf8(dialog.GetWindowText());
    view = LookAtImportDialog(dialog);
    PressDlgButton(dialog, IDCANCEL);
  });
  EXPECT_NE(dialog.Execute(), IDOK);
  EXPECT_EQ(caption, "Import to accounting");
  EXPECT_EQ(view.radios, kDoubleEntryRadios);
  EXPECT_EQ(view.list, kDoubleEntryTransactionSources);
  // A cash book is read from a file, without the UTF-8 and clipboard boxes.
  EXPECT_TRUE(view.fileControls);
  EXPECT_FALSE(view.utf8Box);
  EXPECT_FALSE(view.clipboardBox);
  EXPECT_EQ(dialog.GetSourceCode(), 101);
  // Cancel stores nothing.
  EXPECT_EQ(Remembered(books, kImportLastTargetKey, u""), "");
  EXPECT_FALSE(books.document->IsModified());
}

// The remembered target is taken when the file has its table; exchange
// rates in a file without them open on accounts; a cash book hides the
// accounts target.
TEST_F(ImportDialogTest, RemembersTheTargetWhereTheFileHasIt) {
  struct Case {
    const char* name;
    TipoCartella type;
    const char16_t* remembered;
    int target;
    std::vector<std::string> radios;
    std::string firstSource;
  };
  const Case cases[] = {
      {"VAT codes in a double entry with VAT", TipoCartella(100, 130, 100), u"6", 6, {"&Import transactions",
       "Import &accounts", "*Import VAT Co&des", "I&mport exchange rates"}, "*Accounting file (*.ac2)"},
      {"rates where there are none", TipoCartella(100, 100, 100), u"3", 1, {"&Import transactions",
       "*Import &accounts"}, "*Accounting file (*.ac2)"},
      {"a target that does not exist", TipoCartella(100, 100, 100), u"9", 1, {"&Import transactions",
       "*Import &accounts"}, "*Accounting file (*.ac2)"},
      {"not a number", TipoCartella(100, 100, 100), u"x", 2, {"*&Import transactions", "Import &accounts"},
       "*Cash book (*.ac2)"},
      {"categories of an income and expense file", TipoCartella(110, 110, 100), u"5", 5, {"&Import transactions",
       "Import &accounts", "*Import catego&ries", "Import VAT Co&des"}, "*Accounting file (*.ac2)"},
      {"a cash book", TipoCartella(130, 100, 100), u"2", 2, {"*&Import transactions", "Import catego&ries"},
       "*Cash book (*.ac2)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImportUiBooks books(c.type);
    ASSERT_NE(books.kind, nullptr);
    Settings(books).SetValue(CStringW(c.remembered), kImportDialogSectionW, CStringW(kImportLastTargetKey),
                             CStringW());
    ImportDialog dialog(nullptr, *books.kind);
    Prepare(dialog, books);
    ImportDialogView view;
    const auto step = Soon([&] {
      view = LookAtImportDialog(dialog);
      PressDlgButton(dialog, IDCANCEL);
    });
    dialog.Execute();
    EXPECT_EQ(dialog.GetTarget(), c.target);
    EXPECT_EQ(view.radios, c.radios);
    ASSERT_FALSE(view.list.empty());
    EXPECT_EQ(view.list[0], c.firstSource);
  }
}

// A click on a radio shows that target's sources and its remembered entry;
// a remembered entry that is no longer offered selects nothing and hides
// the file controls and both boxes.
TEST_F(ImportDialogTest, TargetRadiosShowTheirSourcesAndRememberedEntry) {
  ImportUiBooks books(TipoCartella(100, 130, 100));
  ASSERT_NE(books.kind, nullptr);
  Settings(books).SetValue(CStringW(u"50"), kImportDialogSectionW, CStringW(kImportLastSourceKey), CStringW(u"3"));
  Settings(books).SetValue(CStringW(u"51;/gone/bank.ini"), kImportDialogSectionW, CStringW(kImportLastSourceKey),
                           CStringW(u"2"));
  ImportDialog dialog(nullptr, *books.kind);
  Prepare(dialog, books);
  ImportDialogView transactions;
  ImportDialogView rates;
  const auto step = Soon([&] {
    transactions = LookAtImportDialog(dialog);
    PressDlgButton(dialog, ImportDialog::kRates);
    rates = LookAtImportDialog(dialog);
    PressDlgButton(dialog, IDCANCEL);
  });
  dialog.Execute();
  std::vector<std::string> unselected = kDoubleEntryTransactionSources;
  unselected[0] = unselected[0].substr(1);
  EXPECT_EQ(transactions.list, unselected);
  EXPECT_FALSE(transactions.fileControls);
  EXPECT_FALSE(transactions.utf8Box);
  EXPECT_FALSE(transactions.clipboardBox);
  EXPECT_EQ(rates.radios, (std::vector<std::string>{"&Import transactions", "Import &accounts",
                                                    "Import VAT Co&des", "*I&mport exchange rates"}));
  EXPECT_EQ(rates.list, (std::vector<std::string>{"Accounting or exchange rate history file (*.ac2)",
                                                  "*Text file with column headers (text file *.txt)"}));
  EXPECT_TRUE(rates.fileControls);
  EXPECT_TRUE(rates.utf8Box);
  EXPECT_TRUE(rates.clipboardBox);
  EXPECT_EQ(dialog.GetTarget(), 3);
  EXPECT_EQ(dialog.GetSourceCode(), 50);
}

// Filters follow the built-in entries in their folder order, also when
// there are ten or more (100 sorts after 2); one that serves another target
// or fails to load takes no place in the list.
TEST_F(ImportDialogTest, FiltersFollowTheBuiltInEntries) {
  for (int i = 0; i < 11; ++i) {
    WriteFile(tools / ("f" + std::to_string(i) + ".ini"),
              "description=Bank " + std::to_string(i) + "\ntask=import_transactions\n");
  }
  WriteFile(tools / "more/rates.ini", "description=Rates\ntask=import_exchangerates\n");
  WriteFile(tools / "more/last.ini", "description=Last\nfilefilter=Bank|*.bnk|\ntask=import_transactions\n");
  ImportUiBooks books(TipoCartella(130, 100, 100));
  ASSERT_NE(books.kind, nullptr);
  const std::string last = tools / "more/last.ini";
  // The last filter remembered with a file name of its own.
  Settings(books).SetValue(CStringW::FromStdUtf8("51;" + last), kImportDialogSectionW,
                           CStringW(kImportLastSourceKey), CStringW(u"2"));
  RigaList copy(Settings(books));
  copy.SetValue(CStringW(u"statement.bnk"), kImportDialogSectionW, CStringW(u"TIPOSEL200051last.ini"),
                CStringW(kImportFileNameName));
  ImportDialog dialog(nullptr, *books.kind);
  dialog.SetSettingsCopy(copy);
  dialog.SetFilterFolder(CStringW::FromStdUtf8(tools.Path()));
  ImportDialogView view;
  const auto step = Soon([&] {
    view = LookAtImportDialog(dialog);
    PressDlgButton(dialog, IDCANCEL);
  });
  dialog.Execute();
  ASSERT_EQ(view.list.size(), 4u + 12u);
  EXPECT_EQ(view.list[0], "Cash book (*.ac2)");
  EXPECT_EQ(view.list[3], "Text file with column headers (text file *.txt)");
  std::vector<std::string> filters(view.list.begin() + 4, view.list.end() - 1);
  std::sort(filters.begin(), filters.end());
  std::vector<std::string> expected;
  for (int i = 0; i < 11; ++i) expected.push_back("Bank " + std::to_string(i));
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(filters, expected);
  EXPECT_EQ(view.list.back(), "*Last");
  EXPECT_EQ(view.fileName, "statement.bnk");
  EXPECT_TRUE(view.fileControls);
  EXPECT_FALSE(view.utf8Box);
  EXPECT_EQ(dialog.GetSourceCode(), 51);
  EXPECT_EQ(Utf8(dialog.GetDefinitionPath()), last);
  EXPECT_EQ(Utf8(dialog.GetFileFilter()), "Bank|*.bnk|");
}

// Two sources of one target keep their own file names; OK stores the
// chosen entry's values and the last choices, and nothing of the others.
TEST_F(ImportDialogTest, OkStoresOnlyTheChosenEntry) {
  ImportUiBooks books(TipoCartella(100, 130, 100));
  ASSERT_NE(books.kind, nullptr);
  books.document->SetModified(false);
  RigaList copy(Settings(books));
  copy.SetValue(CStringW(u"bank.txt"), kImportDialogSectionW, CStringW(u"TIPOSEL200050"),
                CStringW(kImportFileNameName));
  copy.SetValue(CStringW(u"1"), kImportDialogSectionW, CStringW(u"TIPOSEL200050"), CStringW(kImportUtf8Name));
  copy.SetValue(CStringW(u"receipts.txt"), kImportDialogSectionW, CStringW(u"TIPOSEL200104"),
                CStringW(kImportFileNameName));
  ImportDialog dialog(nullptr, *books.kind);
  dialog.SetSettingsCopy(copy);
  dialog.SetFilterFolder(CStringW::FromStdUtf8(tools.Path()));
  std::vector<std::string> shown;
  bool utf8Checked = false;
  const auto step = Soon([&] {
    ImportUiSelectRow(dialog, ImportDialog::kSourceList, 5);  // text with column headers
    shown.push_back(Utf8(GetDlgItemString(&dialog, ImportDialog::kFileName)));
    utf8Checked = dialog.IsItemChecked(ImportDialog::kUtf8);
    ImportUiSelectRow(dialog, ImportDialog::kSourceList, 4);  // receipts and payments
    shown.push_back(Utf8(GetDlgItemString(&dialog, ImportDialog::kFileName)));
    ImportUiSelectRow(dialog, ImportDialog::kSourceList, 5);
    shown.push_back(Utf8(GetDlgItemString(&dialog, ImportDialog::kFileName)));
    SetDlgItemString(&dialog, ImportDialog::kFileName, CStringW(u"  other bank.txt"));
    PressDlgButton(dialog, IDOK);
  });
  ASSERT_EQ(dialog.Execute(), IDOK);
  EXPECT_EQ(shown, (std::vector<std::string>{"bank.txt", "receipts.txt", "bank.txt"}));
  EXPECT_TRUE(utf8Checked);
  ImportRequest request;
  dialog.FillRequest(request);
  EXPECT_EQ(request.target, ImportTarget::kTransactions);
  EXPECT_EQ(request.sourceCode, 50);
  EXPECT_EQ(Utf8(request.fileName), "  other bank.txt");  // as typed
  EXPECT_TRUE(request.utf8);
  EXPECT_FALSE(request.clipboard);
  EXPECT_EQ(Utf8(request.definitionPath), "");
  EXPECT_EQ(Remembered(books, u"TIPOSEL200050", kImportFileNameName), "  other bank.txt");
  EXPECT_EQ(Remembered(books, u"TIPOSEL200050", kImportUtf8Name), "1");
  EXPECT_EQ(Remembered(books, u"TIPOSEL200050", kImportClipboardName), "");
  EXPECT_FALSE(Settings(books).HasRecord(kImportDialogSectionW, CStringW(u"TIPOSEL200104"),
                                         CStringW(kImportFileNameName), CStringW()));
  EXPECT_EQ(Remembered(books, kImportLastTargetKey, u""), "2");
  EXPECT_EQ(Utf8(Settings(books).GetValueText(kImportDialogSectionW, CStringW(kImportLastSourceKey),
                                              CStringW(u"2"))),
            "50");
  EXPECT_TRUE(books.document->IsModified());
}

// The last choices alone do not mark the file modified.
TEST_F(ImportDialogTest, LastChoicesAloneLeaveTheFileUnmodified) {
  ImportUiBooks books(TipoCartella(100, 130, 100));
  ASSERT_NE(books.kind, nullptr);
  Settings(books).SetValue(CStringW(u"bank.txt"), kImportDialogSectionW, CStringW(u"TIPOSEL200101"),
                           CStringW(kImportFileNameName));
  books.document->SetModified(false);
  ImportDialog dialog(nullptr, *books.kind);
  Prepare(dialog, books);
  const auto step = Soon([&] { PressDlgButton(dialog, IDOK); });
  ASSERT_EQ(dialog.Execute(), IDOK);
  EXPECT_EQ(dialog.GetSourceCode(), 101);
  EXPECT_EQ(Remembered(books, kImportLastTargetKey, u""), "2");
  EXPECT_FALSE(books.document->IsModified());
}

// The clipboard box disables the file name, Browse and the UTF-8 box, keeps
// the entry's values, and lets OK pass without a file name.
TEST_F(ImportDialogTest, ClipboardNeedsNoFileName) {
  ImportUiBooks books(TipoCartella(100, 130, 100));
  ASSERT_NE(books.kind, nullptr);
  Settings(books).SetValue(CStringW(u"50"), kImportDialogSectionW, CStringW(kImportLastSourceKey), CStringW(u"2"));
  ImportDialog dialog(nullptr, *books.kind);
  Prepare(dialog, books);
  std::vector<bool> enabled;
  std::string kept;
  const auto step = Soon([&] {
    SetDlgItemString(&dialog, ImportDialog::kFileName, CStringW(u"kept.txt"));
    PressDlgButton(dialog, ImportDialog::kClipboard);
    for (unsigned id : {ImportDialog::kFileName, ImportDialog::kBrowse, ImportDialog::kUtf8}) {
      enabled.push_back(ImportUiEnabled(dialog, id));
    }
    kept = Utf8(GetDlgItemString(&dialog, ImportDialog::kFileName));
    SetDlgItemString(&dialog, ImportDialog::kFileName, CStringW());
    PressDlgButton(dialog, IDOK);
  });
  ASSERT_EQ(dialog.Execute(), IDOK);
  EXPECT_EQ(enabled, (std::vector<bool>{false, false, false}));
  EXPECT_EQ(kept, "kept.txt");
  EXPECT_TRUE(dialog.IsClipboard());
  EXPECT_EQ(Utf8(dialog.GetFileName()), "");
  EXPECT_EQ(Remembered(books, u"TIPOSEL200050", kImportClipboardName), "1");
}

// OK without a file name and without the clipboard: "Error: No file name"
// and the dialog stays open.
TEST_F(ImportDialogTest, OkWithoutFileNameKeepsTheDialogOpen) {
  ImportUiBooks books(TipoCartella(100, 130, 100));
  ASSERT_NE(books.kind, nullptr);
  ImportDialog dialog(nullptr, *books.kind);
  Prepare(dialog, books);
  MessageBoxAnswerer answerer;
  bool stillOpen = false;
  const auto step = Soon([&] {
    PressDlgButton(dialog, IDOK);
    stillOpen = dialog.IsWindow();
    PressDlgButton(dialog, IDCANCEL);
  });
  EXPECT_EQ(dialog.Execute(), IDCANCEL);
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(answerer.texts, std::vector<std::string>{"Error: No file name"});
  EXPECT_EQ(answerer.captions, std::vector<std::string>{"Quillo"});
  EXPECT_EQ(Remembered(books, kImportLastTargetKey, u""), "");
}

// OK while no source is selected (the remembered one is no longer offered)
// says which is missing, and the dialog stays open for it: a file name
// alone is no import.
TEST_F(ImportDialogTest, OkWithoutASourceSaysSoAndKeepsTheDialogOpen) {
  ImportUiBooks books(TipoCartella(100, 130, 100));
  ASSERT_NE(books.kind, nullptr);
  Settings(books).SetValue(CStringW(u"51;/gone/bank.ini"), kImportDialogSectionW, CStringW(kImportLastSourceKey),
                           CStringW(u"2"));
  ImportDialog dialog(nullptr, *books.kind);
  Prepare(dialog, books);
  MessageBoxAnswerer answerer;
  bool stillOpen = false;
  const auto step = Soon([&] {
    SetDlgItemString(&dialog, ImportDialog::kFileName, CStringW(u"bank.txt"));
    PressDlgButton(dialog, IDOK);
    stillOpen = dialog.IsWindow();
    PressDlgButton(dialog, IDCANCEL);
  });
  EXPECT_EQ(dialog.Execute(), IDCANCEL);
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(answerer.texts, std::vector<std::string>{"Choose in the list what to import from"});
  EXPECT_EQ(Remembered(books, kImportLastTargetKey, u""), "");
}

// Browse starts from the typed name made absolute, with the entry's filter,
// and puts the chosen file back relative to the open file's folder when it
// lies below it.
TEST_F(ImportDialogTest, BrowsePutsTheChosenFileRelativeToTheOpenFile) {
  ImportUiBooks books(TipoCartella(100, 130, 100));
  ASSERT_NE(books.kind, nullptr);
  const std::string folder = books.home.Root() + "/";
  struct Case {
    std::string chosen;
    std::string shown;
  };
  const Case cases[] = {
      {folder + "bank/march.txt", "bank/march.txt"},
      {"/elsewhere/march.txt", "/elsewhere/march.txt"},
      {"", "typed.txt"},  // cancelled: the typed name stays
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    Settings(books).SetValue(CStringW(u"50"), kImportDialogSectionW, CStringW(kImportLastSourceKey),
                             CStringW(u"2"));
    BrowsingImportDialog dialog(nullptr, *books.kind);
    Prepare(dialog, books);
    dialog.chosen = c.chosen;
    std::string shown;
    const auto step = Soon([&] {
      SetDlgItemString(&dialog, ImportDialog::kFileName, CStringW(u"typed.txt"));
      PressDlgButton(dialog, ImportDialog::kBrowse);
      shown = Utf8(GetDlgItemString(&dialog, ImportDialog::kFileName));
      PressDlgButton(dialog, IDCANCEL);
    });
    dialog.Execute();
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(dialog.asked, (std::vector<std::string>{folder + "typed.txt",
                                                      "Text (*.txt)|*.txt|All files (*.*)|*.*|", "ac2"}));
  }
}

TEST_F(ImportDialogTest, HelpButtonShowsItsTopic) {
  ImportUiBooks books(TipoCartella(100, 130, 100));
  ASSERT_NE(books.kind, nullptr);
  HelpTopicRecorder help;
  ImportDialog dialog(nullptr, *books.kind);
  Prepare(dialog, books);
  const auto step = Soon([&] {
    PressDlgButton(dialog, QulDialogWindow::kHelpButton);
    PressDlgButton(dialog, IDCANCEL);
  });
  dialog.Execute();
  EXPECT_EQ(help.topics, std::vector<int>{2300});
}

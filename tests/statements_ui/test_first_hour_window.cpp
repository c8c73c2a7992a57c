// The README's first hour, done in the window as the pages say: File > New
// with the kind chosen in "Create new file", the outline, the properties
// sheet's "Address" and "Accounting" pages, the book saved with Ctrl+S, the
// small chart of docs/guide/first-book.md typed into the Accounts grid cell
// by cell through the grid's editor, three transactions typed into
// Transactions, and Account1 > "Enhanced balance sheet by groups..." with the
// sections added by Yes, the whole year on the Period page and Print ▼ >
// "Export To Pdf". The chart and the transactions are read from the pages
// themselves, so that the test follows what the pages say. The saved book is
// opened again and checked: it balances, no row is in error, and each
// account and group holds what the test's own sum of the typed rows gives;
// the PDF shows the chart's sections and those figures.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../common/GuideText.h"
#include "../grid_ui/test_grid_user_support.h"
#include "../report/test_pdf_support.h"
#include "../shell_ui/test_main_window_support.h"
#include "accounting/AccountingIds.h"
#include "accounting/MoneyInvariant.h"
#include "accounting/TipoRigaBase.h"
#include "accounting/ui/AccountingUi.h"
#include "accounting/ui/PP_DatiBaseConta.h"
#include "document/BDTabDati.h"
#include "document/FileKindFactory.h"
#include "document/ListaCartelle.h"
#include "document/QulCartella.h"
#include "document/ui/DocumentUi.h"
#include "doubleentry/ContDoppia.h"
#include "doubleentry/DoubleEntryIds.h"
#include "foundation/Decimal.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "grid/Cursore.h"
#include "grid/ui/BDTView.h"
#include "grid/ui/GridUi.h"
#include "grid/ui/QulDataWindow.h"
#include "grid/ui/QulWinMgr.h"
#include "platform/owl/TDialog.h"
#include "platform/owl/TMenu.h"
#include "platform/owl/TWindow_p.h"
#include "platform/sys/Installed.h"
#include "platform/sys/MessageBoxIds.h"
#include "reportparams/ui/PP_SelezionaPeriodo.h"
#include "shell/CommandIds.h"
#include "shell/MsgMgr.h"
#include "shell/TipoMessaggio.h"
#include "shell/UserDialogs.h"
#include "shell/ui/ControlHelpers.h"
#include "shell/ui/ShBaseFrame.h"
#include "shell/ui/TLPrintPropertySheet.h"
#include "shell/ui/TLPropertyPage.h"
#include "shell/ui/TSplitButton.h"
#include "statements/ui/StatementsUi.h"
#include "../common/TestText.h"

namespace {

using gridtest::Key;
using guidetext::Lines;
using guidetext::Split;
using guidetext::Trim;

using testtext::U;
using testtext::W;
std::string Docs(const std::string& name) { return std::string(QUILLO_SOURCE_DIR) + "/" + name; }

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// A menu or button text as shown, without its mnemonic mark and its key.
std::string Plain(const CStringWBase& text) {
  std::string plain;
  for (const char c : U(text)) {
    if (static_cast<unsigned char>(c) < 0x20) break;  // the key after a tab or a right-align mark
    if (c != '&') plain += c;
  }
  return plain;
}

// A menu item as a page names it: its text, with or without the "..." of an
// item that opens a dialog.
bool Names(const std::string& shown, const std::string& named) {
  return shown == named || shown == named + "..." || shown == named + " ...";
}

// The rows of the markdown table under the header line given, as
// {header: cell}.
std::vector<std::map<std::string, std::string>> MarkdownTable(const std::string& page, const std::string& header) {
  std::vector<std::map<std::string, std::string>> rows;
  std::vector<std::string> names;
  for (std::string& name : Split(header.substr(1, header.size() - 2), '|')) names.push_back(Trim(name));
  bool inside = false;
  for (const std::string& line : Lines(ReadText(page))) {
    if (!inside) {
      inside = line == header;
      continue;
    }
    if (line.empty() || line[0] != '|') break;
    if (line.compare(0, 4, "|---") == 0) continue;
    const std::vector<std::string> cells = Split(line.substr(1, line.size() - 2), '|');
    std::map<std::string, std::string> row;
    for (size_t i = 0; i < names.size(); ++i) row[names[i]] = i < cells.size() ? Trim(cells[i]) : std::string();
    rows.push_back(row);
  }
  return rows;
}

// The rows of a TAB-separated text with a header line, as {header: cell}.
std::vector<std::map<std::string, std::string>> TabText(const std::string& path) {
  return guidetext::TabRows(ReadText(path));
}

// An amount or a date as the user's locale shows it.
std::string AmountShown(const Decimal& amount) {
  CStringW text = amount.ToText(true);
  text.InsertThousands();
  return U(text);
}
std::string DateShown(const char16_t* date) {
  CStringW text(date);
  text.FormatDateLocale();
  return U(text);
}

// The program's questions: "Yes" to adding the sections, the save dialog
// answered with the book's name; every question is kept.
class FirstHourAnswers : public UnattendedUserDialogs {
 public:
  bool IsUnattended() const override { return false; }
  int MessageBox(const CStringW& text, const CStringW& caption, unsigned flags) override {
    asked.push_back(U(text));
    if (U(text).rfind("No sections in accounting plan.", 0) == 0) return IDYES;
    return UnattendedUserDialogs::MessageBox(text, caption, flags);
  }
  bool FileDialog(FileDialogQuestion& question) override {
    asked.push_back("file dialog: " + U(question.title));
    if (!question.save || saveAs.empty()) return false;
    question.fileName = W(saveAs);
    return true;
  }
  std::vector<std::string> asked;
  std::string saveAs;
};

class FirstHourWindow : public ::testing::Test, protected gridtest::GridInWindow {
 protected:
  void SetUp() override {
    m_previousKind = SetFileKindMaker(FileKindClass::kContDoppia, nullptr);
    InstallDoubleEntryKind();
    InstallDocumentUi();
    ASSERT_TRUE(InstallAccountingUi());
    ASSERT_TRUE(InstallStatementsUi());
    InstallGridUi();
    m_previousFolder = std::filesystem::current_path();
    std::filesystem::current_path(home.Root());
    app = std::make_unique<TestApp>(std::vector<std::string>{"quillo"});
    ASSERT_TRUE(app->StartAndRunTimer());
    m_install.emplace(&answers);
  }
  void TearDown() override {
    m_install.reset();
    app.reset();
    std::filesystem::current_path(m_previousFolder);
    UninstallGridUi();
    UninstallStatementsUi();
    UninstallAccountingUi();
    UninstallDocumentUi();
    SetFileKindMaker(FileKindClass::kContDoppia, m_previousKind);
  }

  // The modal windows a command opens, each handed to the step once as it
  // comes up.
  static void WithDialogs(const std::function<void(QWidget*)>& step, const std::function<void()>& command) {
    QTimer timer;
    timer.setInterval(5);
    QWidget* last = nullptr;
    QElapsedTimer open;
    QObject::connect(&timer, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (modal == nullptr || !modal->isVisible()) return;
      if (modal == last) {
        // A window the step left open fails the test and is closed.
        if (open.elapsed() < 5000) return;
        ADD_FAILURE() << "left open: " << modal->windowTitle().toStdString();
        if (auto* dialog = dynamic_cast<OWL::TDialog*>(OWL::TWindow::GetWindowPtr(modal))) {
          dialog->EndDialog(IDCANCEL);
        } else {
          modal->close();
        }
        open.restart();
        return;
      }
      last = modal;
      open.start();
      step(modal);
    });
    timer.start();
    command();
    timer.stop();
  }

  // The command of the menu bar's item "menu > item" (texts as shown),
  // picked as the bar picks it; false when the bar has no such enabled item.
  static bool PickMenu(const std::string& menuTitle, const std::string& itemText) {
    ShBaseFrame* frame = GetShBaseFrame();
    PumpFor(20);  // the bar follows the active window at the next turn of the loop
    OWL::TMenu& bar = frame->GetMenu();
    for (int i = 0; i < bar.GetMenuItemCount(); ++i) {
      if (Plain(bar.GetMenuString(static_cast<unsigned>(i), MF_BYPOSITION)) != menuTitle) continue;
      const OWL::TMenu* menu = bar.GetSubMenu(i);
      if (menu == nullptr) return false;
      for (int j = 0; j < menu->GetMenuItemCount(); ++j) {
        if (!Names(Plain(menu->GetMenuString(static_cast<unsigned>(j), MF_BYPOSITION)), itemText)) continue;
        const unsigned id = static_cast<unsigned>(menu->GetMenuItemID(j));
        OWL::TCommandEnabler enabler(id);
        frame->RouteCommandEnable(enabler);
        if (!enabler.IsEnabled()) return false;
        frame->RouteBarCommand(id);
        return true;
      }
    }
    std::string shown;
    for (int i = 0; i < bar.GetMenuItemCount(); ++i) {
      shown += "[" + Plain(bar.GetMenuString(static_cast<unsigned>(i), MF_BYPOSITION)) + "]";
      if (const OWL::TMenu* menu = bar.GetSubMenu(i)) {
        for (int j = 0; j < menu->GetMenuItemCount(); ++j) {
          shown += " " + Plain(menu->GetMenuString(static_cast<unsigned>(j), MF_BYPOSITION)) + ";";
        }
      }
    }
    ADD_FAILURE() << "no enabled \"" << menuTitle << " > " << itemText << "\" in the bar: " << shown;
    return false;
  }

  static TLPropertyPage* PageTitled(TLPropertySheet& sheet, const std::string& title) {
    for (int i = 0; i < sheet.GetPageCount(); ++i) {
      if (Plain(sheet.GetPage(i)->GetTitle()) == title) {
        EXPECT_TRUE(sheet.SelectPage(i));
        return sheet.GetPage(i);
      }
    }
    ADD_FAILURE() << "no page \"" << title << "\"";
    return nullptr;
  }

  // The grid of a table, shown and focused.
  void Show(int tableId) {
    window = GetWindowManager().GetWindows()[0];
    ShowTable(tableId);
  }
  // A new row as the grid makes one: Enter on the last enterable cell of
  // the last row.
  void AppendRowByEnter() {
    const int count = table->GetRowCount();
    int last = grid->GetColumnCount() - 1;
    while (last > 0 && grid->GetGridColumns().IsColumnProtectedAt(last)) --last;
    grid->MoveCursorTo(std::max(count - 1, 0), last);
    GetMsgMgr()->BeginUserAction();
    Key(Qt::Key_Return);
    PumpFor(5);
    ASSERT_EQ(table->GetRowCount(), count + 1);
  }
  // A cell typed as the user types it: the cell clicked, the text key by
  // key into the grid's editor, Enter.
  void TypeInto(int row, int columnId, const std::string& text) {
    if (text.empty()) return;
    while (table->GetRowCount() <= row) ASSERT_NO_FATAL_FAILURE(AppendRowByEnter());
    const int column = grid->GetGridColumns().FindColumnIndex(columnId);
    ASSERT_GE(column, 0) << columnId;
    grid->MoveCursorTo(row, column);
    for (const QChar c : QString::fromStdString(text)) {
      GetMsgMgr()->BeginUserAction();
      Key(0, QString(c));
    }
    // The cell completes a code with the first of the table that begins
    // with what was typed, its added part selected: where that is not the
    // code meant, Delete before Enter keeps what was typed (typing.md).
    if (auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget())) {
      if (edit->text().toStdString() != text) {
        EXPECT_EQ(edit->selectedText().toStdString(), edit->text().toStdString().substr(text.size())) << text;
        ++completionsDeleted;
        GetMsgMgr()->BeginUserAction();
        Key(Qt::Key_Delete);
      }
    }
    GetMsgMgr()->BeginUserAction();
    Key(Qt::Key_Return);
    PumpFor(5);
    ASSERT_FALSE(grid->GetCursor().IsEditing()) << "refused: " << text << " row " << row + 1;
    // A date is kept as yyyymmdd, whatever form it was typed in.
    std::string kept = text;
    if (columnId == acc::trans::kDate && table == file->GetTable(acc::table::kTransactions)) std::erase(kept, '-');
    EXPECT_EQ(U(table->GetRows().GetAt(row)->GetField(columnId)), kept) << "row " << row + 1;
  }

  std::string Said() const {
    std::string said;
    for (size_t i = 0; i < GetMsgMgr()->GetCount(); ++i) {
      TipoMessaggio copy = *GetMsgMgr()->GetMessage(i);
      said += U(copy.FormatText(false)) + "\n";
    }
    return said;
  }

  ScopedTempHome home;
  std::unique_ptr<TestApp> app;
  FirstHourAnswers answers;
  int completionsDeleted = 0;

 private:
  FileKindMaker m_previousKind = nullptr;
  std::filesystem::path m_previousFolder;
  std::optional<ScopedInstall<IUserDialogs>> m_install;
};

TEST_F(FirstHourWindow, TheReadmesFirstHourDoneInTheWindowMakesTheBalanceSheetThePagesShow) {
  const std::string path = home.Root() + "/books.ac2";
  const std::string company = "Miller Consulting";
  const std::string header = "Books of Miller Consulting";

  // 1. File > New: "Double-entry accounting", "Double-entry"; the outline;
  // the properties sheet.
  std::vector<std::string> dialogs;
  WithDialogs(
      [&](QWidget* modal) {
        const std::string title = modal->windowTitle().toStdString();
        dialogs.push_back(title);
        if (title == "Create new file") {
          QListWidget* groups = nullptr;
          for (QListWidget* list : modal->findChildren<QListWidget*>()) {
            if (!list->findItems("Double-entry accounting", Qt::MatchExactly).isEmpty()) groups = list;
          }
          ASSERT_NE(groups, nullptr);
          groups->setCurrentItem(groups->findItems("Double-entry accounting", Qt::MatchExactly)[0]);
          PumpFor(5);
          bool chosen = false;
          for (QListWidget* list : modal->findChildren<QListWidget*>()) {
            const auto kinds = list->findItems("Double-entry", Qt::MatchExactly);
            if (list != groups && !kinds.isEmpty()) {
              list->setCurrentItem(kinds[0]);
              chosen = true;
            }
          }
          ASSERT_TRUE(chosen);
          PumpFor(5);
          for (QAbstractButton* button : modal->findChildren<QAbstractButton*>()) {
            if (button->text() == "&OK") button->click();
          }
          return;
        }
        if (title == "Outline to create new file") {
          auto* outline = dynamic_cast<OWL::TDialog*>(OWL::TWindow::GetWindowPtr(modal));
          ASSERT_NE(outline, nullptr);
          auto* language = static_cast<QComboBox*>(outline->GetDlgItem(25)->GetHandle());
          const int english = language->findText("English", Qt::MatchStartsWith);
          if (english >= 0) {
            language->setCurrentIndex(english);
            emit language->activated(english);
          }
          SetDlgItemString(outline, 20, W("2"));  // "Decimal points for amounts"
          for (QAbstractButton* button : modal->findChildren<QAbstractButton*>()) {
            if (button->text() == "&OK") button->click();
          }
          return;
        }
        auto* sheet = dynamic_cast<TLPropertySheet*>(OWL::TWindowPrivate::OwnerOf(modal));
        ASSERT_NE(sheet, nullptr) << title;
        TLPropertyPage* address = PageTitled(*sheet, "Address");
        ASSERT_NE(address, nullptr);
        SetDlgItemString(address, PP_DatiBase_ContBase_Address::kEdits[0], W(company));  // "Company"
        TLPropertyPage* accounting = PageTitled(*sheet, "Accounting");
        ASSERT_NE(accounting, nullptr);
        SetDlgItemString(accounting, PP_DatiBase_ContBase_Base::kHeaderLeft, W(header));
        SetDlgItemString(accounting, PP_DatiBase_ContBase_Base::kOpeningDate, W(DateShown(u"20260101")));
        SetDlgItemString(accounting, PP_DatiBase_ContBase_Base::kClosingDate, W(DateShown(u"20261231")));
        static_cast<QComboBox*>(accounting->GetDlgItem(PP_DatiBase_ContBase_Base::kBasicCurrency)->GetHandle())
            ->setEditText("EUR");
        sheet->PerformOk();
        if (sheet->IsWindowVisible()) sheet->EndDialog(IDCANCEL);
      },
      [&] { ASSERT_TRUE(PickMenu("File", "New")) << "File > New"; });
  PumpFor(20);
  ASSERT_EQ(dialogs.size(), 3u);
  EXPECT_EQ(dialogs[0], "Create new file");
  EXPECT_EQ(dialogs[1], "Outline to create new file");
  ASSERT_EQ(GetListaCartelle()->GetCount(), 1);
  file = GetListaCartelle()->GetDocumentAt(0);
  EXPECT_EQ(file->GetType(), TipoCartella(100, 100, 100));
  auto* book = dynamic_cast<ContDoppia*>(file->GetAction());
  ASSERT_NE(book, nullptr);
  EXPECT_EQ(U(book->GetBaseData().csAddressCompany), company);
  EXPECT_EQ(U(file->GetProperties().Intestazione1), header);
  EXPECT_EQ(U(book->GetBaseData().DataInizio), "20260101");
  EXPECT_EQ(U(book->GetBaseData().DataFine), "20261231");
  EXPECT_EQ(U(book->GetBaseData().DivisaBase), "EUR");
  ASSERT_EQ(GetWindowManager().GetWindowCount(), 1);

  // Saved with Ctrl+S as books.ac2.
  answers.saveAs = path;
  GetShBaseFrame()->RouteKeyCommand(CommandIds::kSave);
  PumpFor(10);
  ASSERT_TRUE(std::filesystem::exists(path)) << ::testing::PrintToString(answers.asked);
  EXPECT_EQ(U(file->GetFileName()), path);

  // 2. The small chart of first-book.md typed into Accounts, row by row.
  const auto chart = MarkdownTable(Docs("docs/guide/first-book.md"), "| Group | Account | Description | BClass | Gr |");
  ASSERT_GT(chart.size(), 20u);
  ASSERT_NO_FATAL_FAILURE(Show(acc::table::kAccounts));
  // A new book's Accounts table is typed from its first row.
  for (int i = 0; i < table->GetRowCount(); ++i) {
    ASSERT_FALSE(table->GetRows().GetAt(i)->HasAnyField(acc::account::kDescription)) << "row " << i + 1;
  }
  using namespace acc::account;
  const std::pair<const char*, int> chartColumns[] = {
      {"Group", kGroup}, {"Account", kAccount}, {"Description", kDescription}, {"BClass", dbl::account::kBClass},
      {"Gr", kGr}};
  for (size_t i = 0; i < chart.size(); ++i) {
    for (const auto& [name, column] : chartColumns) {
      ASSERT_NO_FATAL_FAILURE(TypeInto(static_cast<int>(i), column, chart[i].at(name))) << name;
    }
  }

  // A group row's Gr is never completed to the row's own group; the Gr 2 of
  // the group row 28 is completed to 20, a group typed above, and kept as
  // typed with Delete, as typing.md says.
  EXPECT_EQ(completionsDeleted, 1);

  // 3. Three transactions: the first three rows of the guide's example file.
  const auto examples = TabText(Docs("docs/guide/examples/transactions.txt"));
  ASSERT_GE(examples.size(), 3u);
  ASSERT_NO_FATAL_FAILURE(Show(acc::table::kTransactions));
  const std::pair<const char*, int> transactionColumns[] = {
      {"Date", dbl::trans::kDate},          {"Doc", dbl::trans::kDoc},
      {"Description", acc::trans::kDescription}, {"AccountDebit", dbl::trans::kAccountDebit},
      {"AccountCredit", dbl::trans::kAccountCredit}, {"Amount", dbl::trans::kAmount}};
  for (int i = 0; i < 3; ++i) {
    for (const auto& [name, column] : transactionColumns) {
      ASSERT_NO_FATAL_FAILURE(TypeInto(i, column, examples[static_cast<size_t>(i)].at(name))) << name;
    }
  }
  GetShBaseFrame()->RouteKeyCommand(CommandIds::kSave);
  PumpFor(10);
  EXPECT_FALSE(file->IsModified()) << Said();

  // The test's own sum of what was typed: each account, then each group
  // through the Gr of its members, up to the top.
  std::map<std::string, Decimal> sum;
  std::map<std::string, std::string> grOf;
  for (const auto& row : chart) {
    const std::string code = !row.at("Account").empty() ? row.at("Account") : row.at("Group");
    if (!code.empty()) grOf[code] = row.at("Gr");
  }
  for (int i = 0; i < 3; ++i) {
    const auto& row = examples[static_cast<size_t>(i)];
    const Decimal amount = Decimal::FromText(W(row.at("Amount")));
    for (const auto& [account, signedAmount] :
         {std::pair{row.at("AccountDebit"), amount}, std::pair{row.at("AccountCredit"), amount.Negated()}}) {
      for (std::string code = account; !code.empty(); code = grOf[code]) sum[code] = sum[code] + signedAmount;
    }
  }

  // The saved book, opened again: it balances, no row is in error, each
  // account and group holds the test's sum.
  {
    const std::string copy = home.Root() + "/reopened.ac2";
    std::filesystem::copy_file(path, copy);
    bool alreadyOpen = false;
    QulCartella* reopened = GetListaCartelle()->OpenFileEx(W(copy), CStringW(), alreadyOpen, false, false, false, false);
    ASSERT_NE(reopened, nullptr);
    auto* saved = dynamic_cast<ContDoppia*>(reopened->GetAction());
    ASSERT_NE(saved, nullptr);
    // Rechecked whole: a box it shows names an error.
    GetMsgMgr()->Clear(true);
    int boxes = 0;
    WithDialogs(
        [&](QWidget* modal) {
          ++boxes;
          if (auto* dialog = dynamic_cast<OWL::TDialog*>(OWL::TWindow::GetWindowPtr(modal))) dialog->EndDialog(IDOK);
        },
        [&] { saved->RecheckAll(); });
    EXPECT_EQ(boxes, 0) << Said();
    const MoneyInvariant check = MoneyInvariant::Check(*saved);
    for (const MoneyInvariant::Finding& finding : check.Findings()) ADD_FAILURE() << U(finding.text);
    for (const auto& [name, savedTable] : {std::pair{"Accounts", saved->GetAccounts()},
                                           std::pair{"Transactions", saved->GetTransactions()}}) {
      for (int32_t i = 0; i < savedTable->GetRowCount(); ++i) {
        EXPECT_LT(savedTable->GetRows().GetAt(i)->messageLevel, TipoRigaBase::kLevelError)
            << name << " row " << i + 1 << "\n" << Said();
      }
    }
    EXPECT_EQ(saved->GetTransactions()->GetRowCount() >= 3, true);
    int accounts = 0;
    for (const auto& row : saved->GetAccounts()->GetRows()) {
      const std::string code = !U(row->GetField(kAccount)).empty() ? U(row->GetField(kAccount)) : U(row->GetField(kGroup));
      if (code.empty()) continue;
      ++accounts;
      const CStringW kept = row->GetField(kBalance);
      const Decimal keptValue = kept.IsEmpty() ? Decimal() : Decimal::FromText(kept);
      EXPECT_TRUE((keptValue - sum[code]).IsZero())
          << "account or group " << code << ": " << U(kept) << ", the rows give " << U(sum[code].ToText(true));
    }
    EXPECT_EQ(accounts, static_cast<int>(grOf.size()));
    // The whole chart totals into zero.
    for (const auto& [code, gr] : grOf) {
      if (gr.empty()) EXPECT_TRUE(sum[code].IsZero()) << code;
    }
    GetListaCartelle()->CloseDocument(reopened, false);
  }

  // 5. Account1 > Enhanced balance sheet by groups: Yes to the sections,
  // the whole year on the Period page, Print ▼ > Export To Pdf.
  ASSERT_NO_FATAL_FAILURE(Show(acc::table::kAccounts));
  answers.asked.clear();
  std::vector<std::string> pages;
  std::string exportItem;
  WithDialogs(
      [&](QWidget* modal) {
        auto* sheet = dynamic_cast<TLPrintPropertySheet*>(OWL::TWindow::GetWindowPtr(modal));
        ASSERT_NE(sheet, nullptr) << modal->windowTitle().toStdString();
        for (int i = 0; i < sheet->GetPageCount(); ++i) pages.push_back(Plain(sheet->GetPage(i)->GetTitle()));
        auto* period = dynamic_cast<PP_SelezionaPeriodo*>(PageTitled(*sheet, "Period"));
        ASSERT_NE(period, nullptr);
        CheckDlgItem(period, PP_SelezionaPeriodo::kAll, true);
        period->EvCommand(PP_SelezionaPeriodo::kAll, period->GetDlgItem(PP_SelezionaPeriodo::kAll), BN_CLICKED);
        TSplitButton* print = sheet->GetSplitButton(TLPropertySheet::kSplitButton1);
        ASSERT_NE(print, nullptr);
        EXPECT_EQ(Plain(print->GetWindowText()).rfind("Print", 0), 0u) << Plain(print->GetWindowText());
        const OWL::TMenu& menu = print->GetMenu();
        for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
          if (Plain(menu.GetMenuString(static_cast<unsigned>(i), MF_BYPOSITION)) != "Export To Pdf") continue;
          exportItem = "Export To Pdf";
          sheet->EvCommand(static_cast<unsigned>(menu.GetMenuItemID(i)), nullptr, 0);
          return;
        }
        sheet->EvCommand(IDCANCEL, nullptr, 0);
      },
      [&] { ASSERT_TRUE(PickMenu("Account1", "Enhanced balance sheet by groups")); });
  PumpFor(10);
  EXPECT_EQ(exportItem, "Export To Pdf");
  ASSERT_FALSE(answers.asked.empty());
  EXPECT_EQ(answers.asked[0].rfind("No sections in accounting plan.", 0), 0u) << answers.asked[0];
  EXPECT_NE(std::find(pages.begin(), pages.end(), "Period"), pages.end());
  const std::string pdf = home.Root() + "/books.Balance Sheet.pdf";
  ASSERT_TRUE(std::filesystem::exists(pdf)) << ::testing::PrintToString(answers.asked) << Said();
  const std::string text = pdftest::PdfLayoutText(pdf);
  // The chart's title rows head the sections; each account moved and each
  // group shows the test's sum, in the locale's form.
  for (const char* title : {"Assets", "Liabilities", "Income", "Expenses"}) {
    EXPECT_NE(text.find(title), std::string::npos) << title << "\n" << text;
  }
  EXPECT_NE(text.find(header), std::string::npos) << text;
  // Each account and group that moved is a line of its description and
  // its figure; the two results (the groups that total into the top group)
  // are the statements' result lines, with their figure.
  const std::vector<std::string> lines = Lines(text);
  std::string top;
  for (const auto& [code, gr] : grOf) {
    if (gr.empty()) top = code;
  }
  int checked = 0;
  for (const auto& row : chart) {
    const std::string code = !row.at("Account").empty() ? row.at("Account") : row.at("Group");
    if (code.empty() || code == top || sum[code].IsZero()) continue;
    const std::string shown = AmountShown(sum[code].Sign() < 0 ? sum[code].Negated() : sum[code]);
    const std::string label = grOf[code] == top ? std::string() : row.at("Description");
    const bool found = std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
      return line.find(shown) != std::string::npos && line.find(label) != std::string::npos;
    });
    EXPECT_TRUE(found) << code << " " << label << " " << shown << "\n" << text;
    ++checked;
  }
  EXPECT_GE(checked, 8);
  // Saved with the sections the statement added.
  GetShBaseFrame()->RouteKeyCommand(CommandIds::kSave);
  PumpFor(10);
  EXPECT_FALSE(file->IsModified());
}

}  // namespace

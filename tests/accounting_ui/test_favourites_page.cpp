// The favourites page on the VAT report's sheet of a real file: new,
// duplicate, rename, set as default, delete with the Delete key and use
// selected, with the other pages showing the favourite's options when next
// shown; after OK the file holds the page's list, and one undo brings the
// earlier list back.
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "../document/test_save_support.h"
#include "../reportparams/test_support.h"
#include "../shell_ui/test_shell_ui_support.h"
#include "accounting/ContBase.h"
#include "accounting/cashbook/ContCassa.h"
#include "document/DatiNuovaCartella.h"
#include "document/FileKindFactory.h"
#include "document/ListaCartelle.h"
#include "document/QulCartella.h"
#include "document/StoriaUndo.h"
#include "foundation/ListaContCampo.h"
#include "platform/owl/TListBox.h"
#include "platform/sys/MessageBoxIds.h"
#include "reportparams/ListaPreferiti.h"
#include "reportparams/RiassuntoIva_Parametri.h"
#include "reportparams/ui/DlgCalcolaIva_Opzioni.h"
#include "reportparams/ui/PP_SelezionaPeriodo.h"
#include "shell/ui/ControlHelpers.h"
#include "shell/ui/DlgInputBox.h"
#include "shell/ui/PP_Preferiti.h"
#include "shell/ui/SheetFavourites.h"
#include "shell/ui/TLPropertySheet.h"

namespace {

// Drives a property sheet whose last page edits a list of named option sets, and compares the
// page's list with the text stored in the file. SetUp stores one favourite; SheetFavourites reads
// it into the options, the page's commands change its own store, and Finish writes that store to
// the file or, after Cancel, leaves the file alone. The step queued by Soon runs inside Execute
// and keeps what it sees in locals, which are checked once the sheet has closed. The fixture's
// sheet and page pointers must be set by the test before its helpers are used.
const CStringW kKey(u"RiassuntoIva");
constexpr int kUndoName = 5820;  // "VAT/Sales tax report"

// The favourites stored in the file, as the page would list them.
std::string FileRows(const QulCartella* file) {
  ListaPreferiti store;
  store.Load(ListaPreferiti::GetDocumentText(file, kKey));
  ListaContCampo rows;
  store.FillList(rows, true);
  return paramtest::ShownRows(rows);
}

// Answers the next name box: records the proposed name, types the text
// (when given) and presses OK.
class NameBoxAnswer {
 public:
  // Must be built before the command that opens the box, since that command returns only when the
  // box has been closed. A null text keeps the proposed name. The callback holds this, so the
  // object has to stay in place until the box is answered.
  explicit NameBoxAnswer(const char* typed) {
    m_timer = WhenReady(
        [] { return dynamic_cast<DlgInputBox*>(OWL::TWindow::GetWindowPtr(QApplication::activeModalWidget())) != nullptr; },
        [this, typed] {
          auto* box = dynamic_cast<DlgInputBox*>(OWL::TWindow::GetWindowPtr(QApplication::activeModalWidget()));
          proposed = Utf8(box->GetDlgItem(DlgInputBox::kValueEdit)->GetWindowText());
          if (typed != nullptr) box->GetDlgItem(DlgInputBox::kValueEdit)->SetWindowText(CStringW::FromStdUtf8(typed));
          box->EvCommand(IDOK, nullptr, 0);
        });
  }
  std::string proposed;

 private:
  // Declared after the string, so it is destroyed first and cannot outlast what its callback
  // writes to.
  std::unique_ptr<QTimer> m_timer;
};

class FavouritesPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Clears the maker and keeps the earlier one for TearDown, so the kind installed next does not
    // leak into other tests.
    m_previous = SetFileKindMaker(FileKindClass::kContCassa, nullptr);
    InstallCashBookKind();
    DatiNuovaCartella params(TipoCartella(110, 110, 100));
    file = app.Manager().CreateNewDocument(params, false);
    ASSERT_NE(file, nullptr);
    kind = dynamic_cast<ContBase*>(file->GetAction());
    ASSERT_NE(kind, nullptr);
    // An earlier favourite with totals by account.
    ListaPreferiti earlier;
    RiassuntoIva_Parametri annual;
    // This option differs from the default, which lets ByAccountShown tell Annual from a favourite
    // freshly made.
    annual.includiConti = true;
    annual.description = CStringW(u"for the year");
    earlier.StoreParameters(CStringW(u"Annual"), annual);
    ASSERT_TRUE(earlier.SaveToDocument(file, kKey));
    // Taken after the save, so it is the exact text that Cancel and undo have to give back.
    before = ListaPreferiti::GetDocumentText(file, kKey);
  }
  void TearDown() override { SetFileKindMaker(FileKindClass::kContCassa, m_previous); }

  // Sets the row and then sends LBN_SELCHANGE itself, as a click by the user would, so that the
  // page takes note of the new selection.
  void Select(const char* name) {
    const int row = page->GetRows().FindByField(ListaContCampo::kChoiceKey, CStringW::FromStdUtf8(name));
    list()->SetSelIndex(row);
    page->EvCommand(PP_Preferiti::kList, list(), LBN_SELCHANGE);
  }
  OWL::TListBox* list() { return static_cast<OWL::TListBox*>(page->GetDlgItem(PP_Preferiti::kList)); }
  // Whether the options page, shown again, has "totals by account" checked.
  bool ByAccountShown() {
    sheet->SelectPage(1);
    const bool checked = IsDlgItemChecked(sheet->GetPage(1), DlgCalcolaIva_Opzioni::kByAccount);
    sheet->SelectPage(2);
    return checked;
  }

  savetest::ScopedAppGlobals app;
  QulCartella* file = nullptr;
  ContBase* kind = nullptr;
  CStringW before;
  TLPropertySheet* sheet = nullptr;
  PP_Preferiti* page = nullptr;

 private:
  FileKindMaker m_previous = nullptr;
};

}  // namespace

TEST_F(FavouritesPageTest, EveryOperationFromTheSheetEndsInTheFileAsOneUndoableStep) {
  RiassuntoIva_Parametri options;
  // Built before the pages, because it fills the options from the favourite in use and the pages
  // then work on those same options through pointers.
  SheetFavourites favourites(file, kKey, options);
  EXPECT_TRUE(options.includiConti);  // the favourite in use, read from the file
  TLPropertySheet realSheet(nullptr, CStringW(u"VAT/Sales tax report"));
  sheet = &realSheet;
  // The order of creation gives the page numbers that SelectPage takes: period 0, options 1,
  // favourites 2.
  new PP_SelezionaPeriodo(sheet, &options.period);
  new DlgCalcolaIva_Opzioni(sheet, kind->GetVatCodes(), &options);
  page = favourites.AddPage(*sheet);

  std::string firstCaption, firstRows, firstComment, proposedNew, proposedDuplicate, afterNew, afterRename,
      afterDefault, afterDelete, caption, shownAtOk;
  // Each flag starts opposite to its expected value, so a step cut short cannot pass unseen.
  bool byAccountAfterNew = true, byAccountAtEnd = false, commentReadOnly = false;
  const auto step = Soon([&] {
    sheet->SelectPage(2);
    firstCaption = Utf8(sheet->GetWindowText());
    firstRows = paramtest::ShownRows(page->GetRows());
    firstComment = Utf8(page->GetDlgItem(PP_Preferiti::kComment)->GetWindowText());
    {
      NameBoxAnswer answer(nullptr);
      page->EvCommand(PP_Preferiti::kNew, nullptr, 0);
      proposedNew = answer.proposed;
    }
    afterNew = paramtest::ShownRows(page->GetRows());
    byAccountAfterNew = ByAccountShown();
    {
      NameBoxAnswer answer("Copy");
      page->EvCommand(PP_Preferiti::kDuplicate, nullptr, 0);
      proposedDuplicate = answer.proposed;
    }
    Select("Copy");
    {
      // The blanks around the name are typed on purpose: the row must read "Quarter" without them.
      NameBoxAnswer answer("  Quarter ");
      page->EvCommand(PP_Preferiti::kRename, nullptr, 0);
    }
    afterRename = paramtest::ShownRows(page->GetRows());
    Select("Favorite");
    // Favorite is selected here while the renamed copy is still the one in use, and the comment
    // box is then disabled.
    commentReadOnly = !page->GetDlgItem(PP_Preferiti::kComment)->IsWindowEnabled();
    page->EvCommand(PP_Preferiti::kSetDefault, nullptr, 0);
    afterDefault = paramtest::ShownRows(page->GetRows());
    // The Delete key on the favourite in use: the row above it becomes current.
    Select("Quarter");
    // The key goes to the list's own widget, so the page's handling of the key is tested and not
    // just its delete command.
    QWidget* widget = static_cast<QWidget*>(list()->GetHandle());
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(widget, &key);
    // Three favourites existed, so two mean the deletion is done. Events are pumped until then, as
    // it need not be finished when sendEvent returns.
    PumpUntil([&] { return favourites.GetStore().GetEntryCount() == 2; });
    afterDelete = paramtest::ShownRows(page->GetRows());
    Select("Annual");
    page->EvCommand(PP_Preferiti::kList, list(), LBN_DBLCLK);  // use selected
    byAccountAtEnd = ByAccountShown();
    caption = Utf8(sheet->GetWindowText());
    shownAtOk = paramtest::ShownRows(page->GetRows());
    sheet->PerformOk();
  });
  const bool ok = sheet->Execute() == IDOK;
  EXPECT_TRUE(ok);
  EXPECT_EQ(firstCaption, "VAT/Sales tax report [Annual]");
  // In these strings ">" marks the favourite in use and "*" the default one; each row ends with
  // "|".
  EXPECT_EQ(firstRows, ">~*~Annual|");
  EXPECT_EQ(firstComment, "for the year");
  EXPECT_EQ(proposedNew, "Favorite");
  EXPECT_EQ(afterNew, "~*~Annual|>~~Favorite|");
  EXPECT_FALSE(byAccountAfterNew);  // the new favourite starts from the defaults
  // "Favorite" is already taken by the row just added, so its duplicate is offered with the number
  // 2.
  EXPECT_EQ(proposedDuplicate, "Favorite 2");
  EXPECT_EQ(afterRename, "~*~Annual|~~Favorite|>~~Quarter|");
  EXPECT_TRUE(commentReadOnly);
  // Setting the default moves "*" from Annual to Favorite, while ">" stays on Quarter: being
  // selected, being the default and being in use are separate things.
  EXPECT_EQ(afterDefault, "~~Annual|~*~Favorite|>~~Quarter|");
  EXPECT_EQ(afterDelete, "~~Annual|>~*~Favorite|");
  EXPECT_TRUE(byAccountAtEnd);
  EXPECT_EQ(caption, "VAT/Sales tax report [Annual]");
  EXPECT_EQ(shownAtOk, ">~~Annual|~*~Favorite|");

  // Counted before Finish, so the one step added stands for the whole series of page commands,
  // however many there were.
  const size_t steps = file->GetUndoHistory().GetUndoCount();
  EXPECT_TRUE(favourites.Finish(ok, kUndoName));
  EXPECT_EQ(FileRows(file), shownAtOk);
  EXPECT_EQ(file->GetUndoHistory().GetUndoCount(), steps + 1);
  ASSERT_TRUE(file->GetUndoHistory().Undo());
  EXPECT_EQ(ListaPreferiti::GetDocumentText(file, kKey), before);
  // The text stored by SetUp carries neither mark, unlike the first rows on the page, where Annual
  // was already in use and default.
  EXPECT_EQ(FileRows(file), "~~Annual|");
}

TEST_F(FavouritesPageTest, CancelLeavesTheFileAsItWas) {
  RiassuntoIva_Parametri options;
  SheetFavourites favourites(file, kKey, options);
  TLPropertySheet realSheet(nullptr, CStringW(u"VAT/Sales tax report"));
  sheet = &realSheet;
  new DlgCalcolaIva_Opzioni(sheet, kind->GetVatCodes(), &options);
  page = favourites.AddPage(*sheet);
  const auto step = Soon([&] {
    // No period page is added in this test, so the favourites page is number 1 and not 2.
    sheet->SelectPage(1);
    {
      NameBoxAnswer answer("Monthly");
      page->EvCommand(PP_Preferiti::kNew, nullptr, 0);
    }
    sheet->EvCommand(IDCANCEL, nullptr, 0);
  });
  const bool ok = sheet->Execute() == IDOK;
  EXPECT_FALSE(ok);
  // Monthly was added on the page before Cancel. With ok false, Finish answers false and the
  // stored text must stay identical.
  EXPECT_FALSE(favourites.Finish(ok, kUndoName));
  EXPECT_EQ(ListaPreferiti::GetDocumentText(file, kKey), before);
}

// "Convert to new file..." run as the user runs it: a cash book with seeded
// transactions opened in the main window, the command given to its table
// window, a double-entry type chosen; the new file opens in a window of its
// own, and the balance comparison reports nothing.
#include <memory>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "../document/test_save_support.h"
#include "../shell_ui/test_main_window_support.h"
#include "test_table_window_support.h"
#include "accounting/AccountingIds.h"
#include "accounting/cashbook/ContCassa.h"
#include "accounting/ui/AccountingUi.h"
#include "document/BDTabDati.h"
#include "document/DatiNuovaCartella.h"
#include "document/FileKindFactory.h"
#include "document/ListaCartelle.h"
#include "document/QulCartella.h"
#include "doubleentry/ContDoppia.h"
#include "foundation/ListaContCampo.h"
#include "grid/ui/GridUi.h"
#include "grid/ui/QulDataView.h"
#include "grid/ui/QulDataWindow.h"
#include "grid/ui/QulWinMgr.h"
#include "shell/CommandIds.h"
#include "shell/MsgMgr.h"
#include "shell/StringIds.h"

namespace {

// Chooses the type given in the list of the conversion.
class TypeChooser : public UnattendedUserDialogs {
 public:
  bool IsUnattended() const override { return false; }
  bool ChooseFromList(const CStringW& title, const ListaContCampo& choices, CStringW& key) override {
    UnattendedUserDialogs::ChooseFromList(title, choices, key);
    key = CStringW::FromStdUtf8(choose);
    return true;
  }
  std::string choose;
};

// The new file's settings dialog, confirmed.
class ConfirmedOutline : public IDocumentManagerShell {
 public:
  bool EditNewFileOutline(DatiNuovaCartella&) override { return true; }
};

class ConvertCommand : public TableWindowTest {
 protected:
  // A cash book with 30 seeded transactions, saved and opened in the
  // program.
  void OpenGeneratedCashBook() {
    path = home.Root() + "/cash.ac2";
    {
      DatiNuovaCartella params(TipoCartella(130, 100, 100));
      params.language = 0;
      params.decimals = 2;
      std::unique_ptr<QulCartella> document = CreateDocumentForType(params);
      ASSERT_NE(document, nullptr);
      ASSERT_TRUE(document->InitNewFile());
      auto* kind = dynamic_cast<ContCassa*>(document->GetAction());
      ASSERT_TRUE(kind->BindTables());
      Riga& cashRow = *kind->GetAccounts()->GetRows().GetAt(kind->FindCashAccountRow());
      cashRow.SetField(acc::account::kAccount, CStringW(u"1000"));
      cashRow.SetField(acc::account::kOpening, CStringW(u"500.00"));
      RigaList& categories = kind->GetCategories()->GetRows();
      categories.RemoveAll();
      for (const char16_t* code : {u"3000", u"4000", u"4100"}) {
        Riga row;
        row.SetField(acc::account::kAccount, CStringW(code));
        categories.AppendRow(row, true);
      }
      RigaList& transactions = kind->GetTransactions()->GetRows();
      transactions.RemoveAll();
      std::mt19937 random(7);
      const char16_t* codes[] = {u"3000", u"4000", u"4100"};
      for (int i = 0; i < 30; ++i) {
        Riga row;
        row.SetField(1010, CStringW(u"20240301"));
        row.SetField(acc::cash::kCategory, CStringW(codes[random() % 3]));
        const std::string amount = std::to_string(1 + random() % 900) + ".50";
        row.SetField(random() % 2 == 0 ? acc::cash::kIncome : acc::cash::kExpenses,
                     CStringW::FromStdUtf8(amount));
        transactions.AppendRow(row, true);
      }
      kind->RecheckAll();
      ASSERT_TRUE(document->SaveAs(CStringW::FromStdUtf8(path), true, false));
    }
    OpenInProgram(path);
  }
};

}  // namespace

TEST_F(ConvertCommand, ACashBookBecomesADoubleEntryFileInANewWindowWithTheSameBalances) {
  OpenGeneratedCashBook();
  QulCartella* source = GetListaCartelle()->GetDocumentAt(0);
  TypeChooser chooser;
  chooser.choose = "100.100.100";
  SetUserDialogs(&chooser);
  ConfirmedOutline outline;
  ScopedInstall<IDocumentManagerShell> shell(&outline);
  GetMsgMgr()->Clear(true);

  EXPECT_TRUE(Enabled(CommandIds::kConvertToNewFile));
  window->EvCommand(CommandIds::kConvertToNewFile, nullptr, 0);

  // The type list was asked once, with the prompt and the file's own type.
  ASSERT_EQ(chooser.GetAsked().size(), 1u);
  EXPECT_EQ(chooser.GetAsked()[0].caption.ToStdUtf8().rfind("Create new file (copy data)\n", 0), 0u);
  ASSERT_EQ(GetListaCartelle()->GetCount(), 2);
  QulCartella* made = GetListaCartelle()->GetDocumentAt(0);
  if (made == source) made = GetListaCartelle()->GetDocumentAt(1);
  ASSERT_NE(made, source);
  auto* kind = dynamic_cast<ContDoppia*>(made->GetAction());
  ASSERT_NE(kind, nullptr);
  EXPECT_EQ(kind->GetTransactions()->GetRowCount(), 30);
  ASSERT_EQ(GetWindowManager().GetWindowCount(), 2);
  EXPECT_EQ(GetWindowManager().GetWindows()[1]->GetFile(), made);
  for (size_t i = 0; i < GetMsgMgr()->GetCount(); ++i) {
    EXPECT_NE(GetMsgMgr()->GetMessage(i)->GetHelpTopic(), static_cast<int>(StringIds::kMsgBalanceDiffers))
        << GetMsgMgr()->GetMessage(i)->GetText().ToStdUtf8();
  }
  SetUserDialogs(&app->dialogs);
}

#pragma once
// Helpers of the import dialog tests: a new accounting file of a kind (saved
// in a temporary home, so that its folder is known), the controls of a
// dialog as the user sees them, and clicks and selections as the user makes
// them.

#include <QAbstractButton>
#include <QListWidget>
#include <QWidget>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../shell_ui/test_shell_ui_support.h"
#include "accounting/ContBase.h"
#include "accounting/cashbook/ContCassa.h"
#include "accounting/ui/AccountingUi.h"
#include "../shell_ui/test_main_window_support.h"
#include "document/BDTabDati.h"
#include "document/DatiNuovaCartella.h"
#include "document/FileKindFactory.h"
#include "document/QulCartella.h"
#include "doubleentry/ContDoppia.h"
#include "foundation/Riga.h"
#include "doubleentry/DoubleEntryIds.h"
#include "doubleentry/ui/DoubleEntryUi.h"
#include "grid/ui/GridUi.h"
#include "grid/ui/QulDataView.h"
#include "importexport/ui/ImportExportUi.h"
#include "accounting/AccountingIds.h"
#include "platform/owl/TDialog.h"
#include "platform/owl/TListBox.h"
#include "report/ui/ReportUi.h"

// A new saved file of the type with the cash-book and double-entry kinds
// installed while it lives; prepare fills it before it is saved.
// Accounts 1000 "Bank" (assets) and 3000 "Sales" (revenue) added to the
// chart of a double-entry book.
inline void AddBankAndSalesAccounts(ContBase& kind) {
  struct Account {
    const char16_t* account;
    const char16_t* description;
    const char16_t* bClass;
  };
  for (const Account& account : {Account{u"1000", u"Bank", u"1"}, Account{u"3000", u"Sales", u"4"}}) {
    Riga row;
    row.SetField(acc::account::kAccount, CStringW(account.account));
    row.SetField(acc::account::kDescription, CStringW(account.description));
    row.SetField(dbl::account::kBClass, CStringW(account.bClass));
    kind.GetAccounts()->GetRows().AppendRow(row, true);
  }
}

// Bank and Sales, and in place of the transactions a sale from 1000 to
// 3000 on 1 March 2024 described "Sale" for each amount, its documents
// numbered from firstDoc (none when 0); the book rechecked.
inline void AddBankAndSales(ContBase& kind, std::initializer_list<const char16_t*> amounts, int firstDoc = 0) {
  AddBankAndSalesAccounts(kind);
  RigaList& rows = kind.GetTransactions()->GetRows();
  rows.RemoveAll();
  int doc = firstDoc;
  for (const char16_t* amount : amounts) {
    Riga row;
    row.SetField(acc::trans::kDate, CStringW(u"20240301"));
    if (firstDoc != 0) row.SetField(acc::trans::kDoc, CStringW::FromStdUtf8(std::to_string(doc++)));
    row.SetField(acc::trans::kDescription, CStringW(u"Sale"));
    row.SetField(dbl::trans::kAccountDebit, CStringW(u"1000"));
    row.SetField(dbl::trans::kAccountCredit, CStringW(u"3000"));
    row.SetField(dbl::trans::kAmount, CStringW(amount));
    rows.AppendRow(row, true);
  }
  kind.RecheckAll();
}

// The user interfaces of a book's window as the program has them (the
// accounting, import and export, report and double-entry ones) and the
// grid with its own views, installed for a test that runs the program;
// Remove takes them back.
class BookWindowUis {
 public:
  void Install() {
    ASSERT_TRUE(InstallAccountingUi());
    ASSERT_TRUE(InstallImportExportUi());
    ASSERT_TRUE(InstallReportUi());
    ASSERT_TRUE(InstallDoubleEntryUi());
    m_previousViews = SetDataViewMaker(nullptr);
    InstallGridUi();
  }
  void Remove() {
    UninstallReportUi();
    UninstallImportExportUi();
    UninstallGridUi();
    SetDataViewMaker(m_previousViews);
    UninstallDoubleEntryUi();
    UninstallAccountingUi();
  }

 private:
  DataViewMaker m_previousViews = nullptr;
};

class ImportUiBooks {
 public:
  explicit ImportUiBooks(const TipoCartella& type, const std::function<void(ContBase&)>& prepare = nullptr,
                         const std::string& name = "books.ac2") {
    m_previousCash = SetFileKindMaker(FileKindClass::kContCassa, nullptr);
    m_previousDouble = SetFileKindMaker(FileKindClass::kContDoppia, nullptr);
    InstallCashBookKind();
    InstallDoubleEntryKind();
    DatiNuovaCartella params(type);
    params.language = 0;
    params.decimals = 2;
    document = CreateDocumentForType(params);
    if (document == nullptr || !document->InitNewFile()) return;
    kind = dynamic_cast<ContBase*>(document->GetAction());
    if (kind != nullptr && prepare) prepare(*kind);
    path = home.Root() + "/" + name;
    document->SaveAs(CStringW::FromStdUtf8(path), false, false);
  }
  ~ImportUiBooks() {
    document.reset();
    SetFileKindMaker(FileKindClass::kContCassa, m_previousCash);
    SetFileKindMaker(FileKindClass::kContDoppia, m_previousDouble);
  }
  ImportUiBooks(const ImportUiBooks&) = delete;
  ImportUiBooks& operator=(const ImportUiBooks&) = delete;

  ScopedTempHome home;
  std::string path;
  std::unique_ptr<QulCartella> document;
  ContBase* kind = nullptr;

 private:
  FileKindMaker m_previousCash = nullptr;
  FileKindMaker m_previousDouble = nullptr;
};

inline QWidget* ImportUiWidget(OWL::TDialog& dialog, unsigned id) {
  OWL::TWindow* item = dialog.GetDlgItem(id);
  return item != nullptr ? static_cast<QWidget*>(item->GetHandle()) : nullptr;
}

inline bool ImportUiShown(OWL::TDialog& dialog, unsigned id) { return !ImportUiWidget(dialog, id)->isHidden(); }
inline bool ImportUiEnabled(OWL::TDialog& dialog, unsigned id) { return ImportUiWidget(dialog, id)->isEnabled(); }

// The texts of a list box, the selected one marked "*".
inline std::vector<std::string> ImportUiListItems(OWL::TDialog& dialog, unsigned id) {
  auto* list = dynamic_cast<OWL::TListBox*>(dialog.GetDlgItem(id));
  std::vector<std::string> items;
  for (int i = 0; i < list->GetCount(); ++i) {
    items.push_back((i == list->GetSelIndex() ? "*" : "") + Utf8(list->GetString(i)));
  }
  return items;
}

// Selects a row of a list box as a click does (the dialog is told).
inline void ImportUiSelectRow(OWL::TDialog& dialog, unsigned id, int row) {
  static_cast<QListWidget*>(ImportUiWidget(dialog, id))->setCurrentRow(row);
}

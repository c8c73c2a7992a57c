#pragma once
// The import command's dialog tests run the program on a file of the books
// and answer each modal dialog of a command run in whatever order it comes.

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../shell_ui/test_main_window_support.h"
#include "accounting/ui/AccountingUi.h"
#include "document/ListaCartelle.h"
#include "grid/ui/GridUi.h"
#include "grid/ui/QulDataView.h"
#include "grid/ui/QulDataWindow.h"
#include "grid/ui/QulWinMgr.h"
#include "importexport/ui/ImportExportUi.h"
#include "shell/ui/ControlHelpers.h"
#include "test_import_ui_support.h"

// Acts on each modal dialog of a kind once it is up: how the test answers
// the dialogs of one command run, in whatever order they come.
class ImportCommandScript {
 public:
  template <class Dialog>
  void On(std::function<void(Dialog&)> step) {
    m_steps.push_back([step](OWL::TWindow* window) {
      auto* dialog = dynamic_cast<Dialog*>(window);
      if (dialog == nullptr) return false;
      step(*dialog);
      return true;
    });
  }
  void Start() {
    m_timer = std::make_unique<QTimer>();
    m_timer->setInterval(5);
    QObject::connect(m_timer.get(), &QTimer::timeout, [this] {
      QWidget* modal = QApplication::activeModalWidget();
      if (modal == nullptr || !modal->isVisible() || modal == m_last) return;
      m_last = modal;
      OWL::TWindow* window = OWL::TWindow::GetWindowPtr(modal);
      for (auto& step : m_steps) {
        if (window != nullptr && step(window)) {
          shown.push_back(Utf8(window->GetWindowText()));
          return;
        }
      }
      // Anything else is recorded with its text and closed, so that the
      // test fails instead of waiting.
      std::string text = modal->windowTitle().toStdString();
      if (auto* box = qobject_cast<QMessageBox*>(modal)) text += ": " + box->text().toStdString();
      if (auto* dialog = dynamic_cast<OWL::TDialog*>(window)) {
        for (unsigned id : {30u, 101u}) {
          const std::string item = Utf8(GetDlgItemString(dialog, id));
          if (!item.empty()) text += ": " + item;
        }
      }
      shown.push_back("unexpected " + text);
      if (auto* box = qobject_cast<QMessageBox*>(modal)) box->reject();
      else if (auto* dialog = dynamic_cast<OWL::TDialog*>(window)) dialog->EndDialog(IDCANCEL);
      else modal->close();
    });
    m_timer->start();
  }

  std::vector<std::string> shown;

 private:
  std::vector<std::function<bool(OWL::TWindow*)>> m_steps;
  std::unique_ptr<QTimer> m_timer;
  QWidget* m_last = nullptr;
};

class ImportCommandFixture : public ::testing::Test {
 protected:
  void TearDown() override {
    app.reset();
    UninstallImportExportUi();
    UninstallGridUi();
    SetDataViewMaker(m_previousViews);
    UninstallAccountingUi();
  }

  // The file of the books made by the test (a new one of the type when
  // there is none), opened in the program.
  void Open(const TipoCartella& type) {
    if (books == nullptr) books = std::make_unique<ImportUiBooks>(type);
    ASSERT_NE(books->kind, nullptr);
    ASSERT_TRUE(InstallAccountingUi());
    ASSERT_TRUE(InstallImportExportUi());
    m_previousViews = SetDataViewMaker(
        [](QulDataUnit& unit, QulDataWindow& shown) -> QulDataView* { return new QulDataView(&unit, &shown); });
    InstallGridUi();
    books->document.reset();
    app = std::make_unique<TestApp>(std::vector<std::string>{"quillo", books->path});
    ASSERT_TRUE(app->StartAndRunTimer());
    ASSERT_EQ(GetListaCartelle()->GetCount(), 1);
    file = GetListaCartelle()->GetDocumentAt(0);
    kind = dynamic_cast<ContBase*>(file->GetAction());
    ASSERT_NE(kind, nullptr);
    ASSERT_EQ(GetWindowManager().GetWindowCount(), 1);
    window = GetWindowManager().GetWindows()[0];
  }

  bool Enabled(unsigned id) {
    OWL::TCommandEnabler enabler(id);
    window->RouteCommandEnable(enabler);
    return enabler.IsEnabled();
  }

  std::unique_ptr<ImportUiBooks> books;
  std::unique_ptr<TestApp> app;
  QulCartella* file = nullptr;
  ContBase* kind = nullptr;
  QulDataWindow* window = nullptr;

 private:
  DataViewMaker m_previousViews = nullptr;
};

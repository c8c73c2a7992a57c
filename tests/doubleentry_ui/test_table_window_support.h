#pragma once
// The program as the user runs it on one saved file: the cash-book and
// double-entry kinds, the accounting and double-entry user interfaces and
// the grid installed, the file opened from the command line into its table
// window, and the command-enabling of that window.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../shell_ui/test_main_window_support.h"
#include "accounting/cashbook/ContCassa.h"
#include "accounting/ui/AccountingUi.h"
#include "document/FileKindFactory.h"
#include "document/ListaCartelle.h"
#include "doubleentry/ContDoppia.h"
#include "doubleentry/ui/DoubleEntryUi.h"
#include "grid/ui/GridUi.h"
#include "grid/ui/QulDataView.h"
#include "grid/ui/QulDataWindow.h"
#include "grid/ui/QulWinMgr.h"

// The cash-book and double-entry kinds, the accounting and double-entry
// user interfaces and the grid, installed for a test of the program's
// windows with the views that the maker makes (null: the grid's own), and
// taken back by Remove.
class TableWindowParts {
 public:
  void Install(DataViewMaker views) {
    m_previousCash = SetFileKindMaker(FileKindClass::kContCassa, nullptr);
    m_previousDouble = SetFileKindMaker(FileKindClass::kContDoppia, nullptr);
    InstallCashBookKind();
    InstallDoubleEntryKind();
    ASSERT_TRUE(InstallAccountingUi());
    ASSERT_TRUE(InstallDoubleEntryUi());
    m_previousViews = SetDataViewMaker(views);
    InstallGridUi();
  }
  void Remove() {
    UninstallGridUi();
    SetDataViewMaker(m_previousViews);
    UninstallDoubleEntryUi();
    UninstallAccountingUi();
    SetFileKindMaker(FileKindClass::kContCassa, m_previousCash);
    SetFileKindMaker(FileKindClass::kContDoppia, m_previousDouble);
  }

 private:
  FileKindMaker m_previousCash = nullptr;
  FileKindMaker m_previousDouble = nullptr;
  DataViewMaker m_previousViews = nullptr;
};

class TableWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(m_parts.Install(
        [](QulDataUnit& unit, QulDataWindow& shown) -> QulDataView* { return new QulDataView(&unit, &shown); }));
  }
  void TearDown() override {
    app.reset();
    m_parts.Remove();
  }

  // The program started with the saved file, which opens in the one table
  // window.
  void OpenInProgram(const std::string& file) {
    app = std::make_unique<TestApp>(std::vector<std::string>{"quillo", file});
    ASSERT_TRUE(app->StartAndRunTimer());
    ASSERT_EQ(GetListaCartelle()->GetCount(), 1);
    ASSERT_EQ(GetWindowManager().GetWindowCount(), 1);
    window = GetWindowManager().GetWindows()[0];
  }

  bool Enabled(unsigned id) {
    OWL::TCommandEnabler enabler(id);
    window->RouteCommandEnable(enabler);
    return enabler.IsEnabled();
  }

  ScopedTempHome home;
  std::string path;
  std::unique_ptr<TestApp> app;
  QulDataWindow* window = nullptr;

 private:
  TableWindowParts m_parts;
};

// Every kind of new file the program offers, made by the new-file code and
// shown in a table window: each visible column header of each view of each
// table fits its column in the grid's header font, and each table and view
// tab shows its whole name.
#include <QFontMetrics>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../shell_ui/test_main_window_support.h"
#include "accounting/addressbook/QulRubrica.h"
#include "accounting/cashbook/ContCassa.h"
#include "accounting/ratehistory/StoricoCambi.h"
#include "accounting/reportfile/ContProsp1.h"
#include "accounting/ui/AccountingUi.h"
#include "document/BDTabDati.h"
#include "document/ColumnHeaderFit.h"
#include "document/DatiNuovaCartella.h"
#include "document/FileKindCatalogue.h"
#include "document/FileKindFactory.h"
#include "document/ListaCartelle.h"
#include "document/QulCartella.h"
#include "document/TipoVisteList.h"
#include "doubleentry/ContDoppia.h"
#include "doubleentry/ui/DoubleEntryUi.h"
#include "foundation/ContCampo.h"
#include "grid/ui/BDTView.h"
#include "grid/ui/GridUi.h"
#include "grid/ui/QulDataView.h"
#include "grid/ui/QulDataWindow.h"
#include "grid/ui/QulWinMgr.h"
#include "platform/owl/GdiObjects_p.h"
#include "shell/AppGlobals.h"
#include "shell/ui/ShBaseClient.h"
#include "shell/ui/UiResources.h"

namespace {

std::string Utf8(const CStringW& text) { return text.ToStdUtf8(); }

QString Q(const CStringW& text) { return QString::fromStdString(text.ToStdUtf8()); }

// The width of a text in one of the grid's fonts, as Qt measures it.
int TextWidth(UiResources::FontIndex index, const CStringW& text) {
  const OWL::TFont* font = GetUiResources()->GetFont(index);
  return QFontMetrics(font->D()->font).horizontalAdvance(Q(text));
}

class NewFileColumnsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (FileKindClass kind : kKinds) m_previous.push_back(SetFileKindMaker(kind, nullptr));
    InstallCashBookKind();
    InstallDoubleEntryKind();
    InstallRateHistoryKind();
    InstallAddressBookKind();
    InstallReportFileKind();
    ASSERT_TRUE(InstallAccountingUi());
    ASSERT_TRUE(InstallDoubleEntryUi());
    // The grid's own view for every table.
    m_previousViews = SetDataViewMaker(nullptr);
    InstallGridUi();
    app = std::make_unique<TestApp>(std::vector<std::string>{"quillo"});
    ASSERT_TRUE(app->StartAndRunTimer());
  }
  void TearDown() override {
    app.reset();
    UninstallGridUi();
    SetDataViewMaker(m_previousViews);
    UninstallDoubleEntryUi();
    UninstallAccountingUi();
    for (size_t i = 0; i < m_previous.size(); ++i) SetFileKindMaker(kKinds[i], m_previous[i]);
  }

  static constexpr FileKindClass kKinds[] = {FileKindClass::kContCassa, FileKindClass::kContDoppia,
                                             FileKindClass::kStoricoCambi, FileKindClass::kQulRubrica,
                                             FileKindClass::kContProsp1};
  ScopedTempHome home;
  std::unique_ptr<TestApp> app;

 private:
  std::vector<FileKindMaker> m_previous;
  DataViewMaker m_previousViews = nullptr;
};

TEST_F(NewFileColumnsTest, EveryHeaderAndTabOfEveryNewFileShowsWhole) {
  ListaContCampo kinds;
  AddAllCreatableKinds(kinds);
  ASSERT_GT(kinds.GetCount(), 10);
  int checkedHeaders = 0;
  int checkedTabs = 0;
  for (int k = 0; k < kinds.GetCount(); ++k) {
    const TipoCartella kind = TipoCartella::FromString(kinds.GetAt(k)->GetField(1));
    SCOPED_TRACE(Utf8(kinds.GetAt(k)->GetField(3)) + " " + Utf8(kind.ToString()));
    QulCartella* file = GetListaCartelle()->CreateNewDocument(DatiNuovaCartella(kind), false);
    ASSERT_NE(file, nullptr);
    ASSERT_NE(GetShBaseClient()->ShowTable(file, true), nullptr);
    QulDataWindow* window = GetWindowManager().GetFirstWindowOfFile(file);
    ASSERT_NE(window, nullptr);
    window->GetParentO()->MoveWindow(0, 0, 1600, 900);
    for (const auto& unit : file->GetUnits()) {
      auto* table = dynamic_cast<BDTabDati*>(unit.get());
      if (table == nullptr || !unit->IsShown()) continue;
      window->ShowDataUnitAt(unit->GetId(), -1, -1, -1);
      auto* grid = dynamic_cast<BDTView*>(window->GetView());
      ASSERT_NE(grid, nullptr);
      grid->Layout();
      const std::vector<CStringW> tabs[] = {grid->TableTabTexts(), grid->ViewTabTexts()};
      for (const std::vector<CStringW>& names : tabs) {
        const std::vector<int> widths = grid->TabWidths(names);
        ASSERT_EQ(widths.size(), names.size());
        for (size_t n = 0; n < names.size(); ++n) {
          // The tab draws its name from 4 pixels in to 3 pixels before its end.
          const int needed = std::max(TextWidth(UiResources::kFont9Bold, names[n]),
                                      TextWidth(UiResources::kFont9Light, names[n]));
          EXPECT_LE(needed, widths[n] - 7) << "tab " << Utf8(names[n]);
          ++checkedTabs;
        }
      }
      const TipoVisteList& views = table->GetViews();
      for (int v = 0; v < views.CountShownViews(); ++v) {
        const int viewId = views.GetViewIdByPosition(v, true);
        CStringW viewName;
        views.GetViewName(viewId, viewName);
        grid->SetView(viewId);
        const ColonnaList& columns = grid->GetGridColumns();
        for (int c = 0; c < columns.GetColumnCount(); ++c) {
          const Colonna& column = *columns.GetColumnAt(c);
          const CStringW text = ColumnHeaderText(column);
          if (text.IsEmpty()) continue;
          // The header draws its text 2 pixels inside each side of the
          // column, on one line (one header line in a new file's views).
          EXPECT_LE(TextWidth(UiResources::kFont9Normal, text), column.GetWidthPx() - 4)
              << Utf8(table->GetTitle()) << " / " << Utf8(viewName) << ": \"" << Utf8(text) << "\" in "
              << column.GetWidthPx() << " pixels";
          ++checkedHeaders;
        }
      }
    }
  }
  EXPECT_GT(checkedHeaders, 500);
  EXPECT_GT(checkedTabs, 50);
}

}  // namespace

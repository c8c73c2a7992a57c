/*
 * Writes a small book to disk, starts the program with its path as argument, and hands each test
 * raw pointers to the open document, its window and its grid view. SetUp depends on its order,
 * since each pointer is looked up from what the step before produced. Tests then send commands and
 * read the status bar, or render the window and count pixels inside a cell's rectangle.
 */
#pragma once
// The grid tests' fixture: a saved file of five rows (texts and amounts)
// opened by the program offscreen, its table shown in a data window of
// 700 x 400 pixels.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../document/test_save_support.h"
#include "../shell_ui/test_main_window_support.h"
#include "document/BDTabDati.h"
#include "document/ListaCartelle.h"
#include "document/QulCartella.h"
#include "grid/ui/BDTView.h"
#include "grid/ui/GridUi.h"
#include "grid/ui/QulDataWindow.h"
#include "grid/ui/QulWinMgr.h"
#include "platform/owl/SystemMetrics.h"
#include "platform/owl/TBitmap.h"
#include "platform/owl/TDC.h"
#include "platform/owl/TGadgets.h"
#include "shell/AppGlobals.h"
#include "shell/ui/ShBaseClient.h"
#include "shell/ui/ShBaseFrame.h"

namespace {

using savetest::kColAmount;
using savetest::kColText;
using savetest::W;

class GridViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path = home.Root() + "/books.ac2";
    {
      // The document lives only in this block, so it is destroyed after saving and the program
      // loads the rows from disk.
      std::unique_ptr<QulCartella> document = savetest::NewDocument();
      ASSERT_NE(document, nullptr);
      RigaList& rows = savetest::Table(*document).GetRows();
      const char* texts[] = {"Rent", "Sales", "", "Bank fees", "Interest"};
      const char* amounts[] = {"1200.00", "-35.50", "10.25", "", "4.00"};
      for (int i = 0; i < 5; ++i) {
        Riga row;
        // An empty string leaves the field unset: row 2 gets only the amount 10.25, row 3 only the
        // text "Bank fees".
        if (*texts[i] != 0) row.SetField(kColText, W(texts[i]));
        if (*amounts[i] != 0) row.SetField(kColAmount, W(amounts[i]));
        rows.AppendRow(row, true);
      }
      ASSERT_TRUE(document->SaveAs(CStringW::FromStdUtf8(path), true, false));
    }
    InstallGridUi();
    app = std::make_unique<TestApp>(std::vector<std::string>{"quillo", path});
    ASSERT_TRUE(app->StartAndRunTimer());
    ASSERT_EQ(GetListaCartelle()->GetCount(), 1);
    file = GetListaCartelle()->GetDocumentAt(0);
    ASSERT_EQ(GetWindowManager().GetWindowCount(), 1);
    window = GetWindowManager().GetWindows()[0];
    window->GetParentO()->MoveWindow(0, 0, 700, 400);
    PumpFor(20);
    grid = dynamic_cast<BDTView*>(window->GetView());
    ASSERT_NE(grid, nullptr);
    grid->Layout();
  }
  void TearDown() override {
    // Runs even when an assertion stopped SetUp early; resetting an app that was never made does
    // nothing.
    app.reset();
    UninstallGridUi();
  }
  // The whole window painted into a bitmap.
  OWL::TBitmap Render() {
    const OWL::TRect client = window->GetClientRect();
    OWL::TBitmap bitmap(client.Width(), client.Height());
    OWL::TMemoryDC dc(bitmap);
    dc.FillSolidRect(client, OWL::GetSysColor(COLOR_WINDOW));
    OWL::TRect all = client;
    grid->Paint(dc, true, all);
    return bitmap;
  }
  OWL::TRect Cell(int row, int column) {
    OWL::TRect rect;
    // A fatal assertion cannot be used in a function that returns a value, so a failed lookup
    // marks the test failed and the test carries on.
    EXPECT_TRUE(grid->GetCellRect(Posizione(row, column), rect));
    return rect;
  }
  static int CountColour(const OWL::TBitmap& bitmap, const OWL::TRect& rect, const OWL::TColor& colour) {
    int count = 0;
    // Right and bottom edges are excluded: x 10 to 14 and y 5 to 7 covers 4 x 2 = 8 pixels.
    for (int y = rect.top; y < rect.bottom; ++y) {
      for (int x = rect.left; x < rect.right; ++x) count += bitmap.GetPixel(x, y) == colour ? 1 : 0;
    }
    return count;
  }
  void Command(unsigned id) { window->EvCommand(id, nullptr, 0); }
  std::string Status() { return GetShBaseFrame()->GetStatusBar()->GetText().ToStdUtf8(); }

  savetest::ScopedSaveKind kind;
  ScopedTempHome home;
  std::string path;
  std::unique_ptr<TestApp> app;
  // Borrowed pointers, null until SetUp finds them; the fixture never deletes them.
  QulCartella* file = nullptr;
  QulDataWindow* window = nullptr;
  BDTView* grid = nullptr;
};

}  // namespace

#pragma once
// A book's table window as the user works in it, for the tests that run
// the program's windows offscreen: keys pressed on the focused widget, a
// table shown in the window's grid and focused, text typed into the cell
// under the cursor, what a cell holds and the newest message.

#include <string>

#include <QApplication>
#include <QKeyEvent>
#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

#include "../owl/test_owl_support.h"
#include "document/BDTabDati.h"
#include "document/QulCartella.h"
#include "foundation/Riga.h"
#include "grid/Cursore.h"
#include "grid/ui/BDTView.h"
#include "grid/ui/QulDataWindow.h"
#include "shell/MsgMgr.h"

namespace gridtest {

// A key pressed and released on the widget that has the focus, with the
// text it types.
inline void Key(int key, const QString& text = QString()) {
  QWidget* target = QApplication::focusWidget();
  ASSERT_NE(target, nullptr);
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(target, &release);
}

// The grid of a book's table window that a test works in: the window and
// its file are set by the test, the grid and the table by ShowTable.
class GridInWindow {
 protected:
  // The file's table shown in the window's grid, and the window focused.
  void ShowTable(int tableId) {
    ASSERT_NE(window->ShowDataUnitAt(tableId, -1, 0, 0), nullptr);
    PumpFor(20);
    grid = dynamic_cast<BDTView*>(window->GetView());
    ASSERT_NE(grid, nullptr);
    table = file->GetTable(tableId);
    ASSERT_NE(table, nullptr);
    window->SetFocus();
    ASSERT_TRUE(PumpUntil([this] { return OWL::TWindow::GetFocus() == window; }));
  }

  // A text typed into the cell under the cursor key by key, each key a new
  // action of the user, and ended with Enter. A refused text stays in the
  // edit for the user to mend: given up here.
  void TypeAtCursor(const std::string& text) {
    for (char c : text) {
      GetMsgMgr()->BeginUserAction();
      Key(0, QString(QChar(c)));
    }
    GetMsgMgr()->BeginUserAction();
    Key(Qt::Key_Return);
    PumpFor(5);
    if (grid->GetCursor().IsEditing()) {
      Key(Qt::Key_Escape);
      PumpFor(5);
    }
  }

  // What the cell of the shown table holds; "(no row)" past its rows.
  std::string Cell(int row, int columnId) {
    const Riga* line = table->GetRows().GetAt(row);
    return line != nullptr ? line->GetField(columnId).ToStdUtf8() : "(no row)";
  }

  // The newest message in the messages window; "(none)" without one.
  static std::string Newest() {
    const TipoMessaggio* message = GetMsgMgr()->GetMessage(0);
    if (message == nullptr) return "(none)";
    TipoMessaggio copy = *message;
    return copy.FormatText(false).ToStdUtf8();
  }

  QulCartella* file = nullptr;
  QulDataWindow* window = nullptr;
  BDTView* grid = nullptr;
  BDTabDati* table = nullptr;
};

}  // namespace gridtest

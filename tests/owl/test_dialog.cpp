// A dialog made from a template has its controls at the template's places,
// converted from dialog units with the dialog font's base units, with their
// texts and styles; it runs modally and ends with the command's id.
#include <QAbstractButton>
#include <QApplication>
#include <QFont>
#include <QGuiApplication>
#include <QScreen>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QWidget>

#include <cmath>

#include <gtest/gtest.h>

#include "test_owl_support.h"
#include "test_temp_module.h"
#include "platform/owl/SystemMetrics.h"
#include "platform/owl/TButton.h"
#include "platform/owl/TControl.h"
#include "platform/owl/TDialog.h"
#include "platform/owl/TEdit.h"
#include "platform/owl/TListBox.h"
#include "platform/owl/TStatic.h"
#include "shell/UserDialogs.h"
#include "../common/TestText.h"

namespace {

using testtext::W;

const char* const kTemplate =
    "dialog 700 \"Geometry\" 0, 0, 180, 90\n"
    "  font 10 \"DejaVu Sans\"\n"
    "  static 101 \"&Name:\" 7, 9, 40, 8\n"
    "  edit 11 \"start\" 50, 7, 120, 12\n"
    "  listbox 20 \"\" 7, 25, 80, 40 notify\n"
    "  checkbox 30 \"&Keep\" 95, 25, 70, 10\n"
    "  static 102 \"hidden\" 95, 40, 70, 8 hidden\n"
    "  button 1 \"OK\" 66, 70, 50, 14 default\n"
    "  button 2 \"Cancel\" 120, 70, 50, 14 disabled\n"
    "end\n";

// The desktop's conversion, from the font alone.
int Round(double value) { return static_cast<int>(std::floor(value + 0.5)); }

struct BaseUnits {
  int x;
  int y;
};

BaseUnits UnitsOf(const QFont& font) {
  const QFontMetrics metrics(font);
  const int letters = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  return {(letters / 26 + 1) / 2, metrics.height()};
}

OWL::TRect Expected(const BaseUnits& u, int x, int y, int cx, int cy) {
  const int left = Round(x * u.x / 4.0);
  const int top = Round(y * u.y / 8.0);
  return OWL::TRect(left, top, left + Round(cx * u.x / 4.0), top + Round(cy * u.y / 8.0));
}

// A control's place in the dialog's client area.
OWL::TRect PlaceInDialog(const OWL::TWindow& dialog, const OWL::TWindow& control) {
  OWL::TPoint origin(0, 0);
  dialog.ClientToScreen(origin);
  return control.GetWindowRect().OffsetBy(-origin.x, -origin.y);
}

class SampleDialog : public OWL::TDialog {
 public:
  explicit SampleDialog(const void* module) : TDialog(nullptr, 700, module) {}

  OWL::TEdit* name = new OWL::TEdit(this, 11);  // bound to the template's edit
  int closeChecks = 0;
  bool allowClose = true;

  bool CanClose() override {
    ++closeChecks;
    return allowClose;
  }

 protected:
  void SetupWindow() override {
    TDialog::SetupWindow();
    name->SetText(name->GetText() + W(" filled"));
  }
};

TEST(Dialog, ControlsStandAtTheConvertedPlacesWithTheirTexts) {
  TempModule module;
  module.Write("dialogs.txt", kTemplate);
  SampleDialog dialog(module.Module());
  ASSERT_TRUE(dialog.Create());

  // The template's 10 points follow the application's font (8 points is its size).
  QFont font = QApplication::font();
  font.setFamily(QStringLiteral("DejaVu Sans"));
  font.setPointSizeF(10 * QApplication::font().pointSizeF() / 8);
  const BaseUnits units = UnitsOf(font);
  EXPECT_EQ(dialog.GetBaseUnits(), OWL::TSize(units.x, units.y));
  EXPECT_EQ(dialog.GetClientRect(), Expected(units, 0, 0, 180, 90));
  EXPECT_EQ(dialog.GetWindowText(), W("Geometry"));

  struct Case {
    unsigned id;
    const char* text;
    int x, y, cx, cy;
  };
  const Case cases[] = {
      {101, "&Name:", 7, 9, 40, 8},  {11, "start filled", 50, 7, 120, 12}, {20, "", 7, 25, 80, 40},
      {30, "&Keep", 95, 25, 70, 10}, {1, "OK", 66, 70, 50, 14},            {2, "Cancel", 120, 70, 50, 14},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const OWL::TWindow* control = dialog.GetDlgItem(c.id);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(PlaceInDialog(dialog, *control), Expected(units, c.x, c.y, c.cx, c.cy));
    EXPECT_EQ(control->GetWindowText(), W(c.text));
  }
  EXPECT_EQ(dialog.GetDlgItem(11), dialog.name);
  EXPECT_EQ(dialog.GetDlgItem(999), nullptr);

  // Styles: hidden, disabled, default; the label's mnemonic leads to the edit.
  dialog.ShowWindow(SW_SHOW);
  EXPECT_FALSE(dialog.GetDlgItem(102)->IsWindowVisible());
  EXPECT_TRUE(dialog.GetDlgItem(101)->IsWindowVisible());
  EXPECT_FALSE(dialog.GetDlgItem(2)->IsWindowEnabled());
  auto* ok = dynamic_cast<OWL::TControl*>(dialog.GetDlgItem(1));
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(ok->GetKind(), OWL::TControlKind::Button);
  EXPECT_EQ(ok->Attr.Style & BS_TYPEMASK, BS_DEFPUSHBUTTON);
  auto* label = qobject_cast<QLabel*>(static_cast<QWidget*>(dialog.GetDlgItem(101)->GetHandle()));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->buddy(), static_cast<QWidget*>(dialog.name->GetHandle()));

  // The dialog's item helpers.
  EXPECT_TRUE(dialog.SetDlgItemText(11, W("new")));
  EXPECT_EQ(dialog.GetDlgItemText(11), W("new"));
  dialog.CheckDlgButton(30, BF_CHECKED);
  EXPECT_EQ(dialog.IsDlgButtonChecked(30), BF_CHECKED);
  EXPECT_FALSE(dialog.SetDlgItemText(999, W("x")));
}

// Dialogs used the template's 8 points while the application's font was
// larger, and at a large scale they opened partly off the screen.
TEST(Dialog, FontFollowsTheApplicationFontAndTheDialogStaysOnTheScreen) {
  TempModule module;
  module.Write("dialogs.txt",
               "dialog 720 \"Small\" 0, 0, 100, 50\n"
               "  font 8 \"MS Shell Dlg 2\"\n"
               "  button 1 \"OK\" 25, 30, 50, 14 default\n"
               "end\n"
               "dialog 721 \"Huge\" 0, 0, 2000, 1500\n"
               "  font 8 \"MS Shell Dlg 2\"\n"
               "  button 1 \"OK\" 25, 30, 50, 14 default\n"
               "end\n"
               "dialog 722 \"Far\" 5000, 5000, 100, 50\n"
               "  font 8 \"MS Shell Dlg 2\"\n"
               "  style popup caption\n"
               "  button 1 \"OK\" 25, 30, 50, 14 default\n"
               "end\n");
  const QFont previous = QApplication::font();
  QFont nine = previous;
  nine.setPointSizeF(9);
  QApplication::setFont(nine);
  {
    OWL::TDialog small(nullptr, 720, module.Module());
    ASSERT_TRUE(small.Create());
    EXPECT_DOUBLE_EQ(static_cast<QWidget*>(small.GetHandle())->font().pointSizeF(), 9.0);
    QFont expected = nine;
    const BaseUnits units = UnitsOf(expected);
    EXPECT_EQ(small.GetBaseUnits(), OWL::TSize(units.x, units.y));
  }
  QFont twelve = previous;
  twelve.setPointSizeF(12);
  QApplication::setFont(twelve);
  {
    OWL::TDialog small(nullptr, 720, module.Module());
    ASSERT_TRUE(small.Create());
    EXPECT_DOUBLE_EQ(static_cast<QWidget*>(small.GetHandle())->font().pointSizeF(), 12.0);
  }
  QApplication::setFont(previous);

  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  for (unsigned id : {721u, 722u}) {
    SCOPED_TRACE(id);
    OWL::TDialog dialog(nullptr, id, module.Module());
    ASSERT_TRUE(dialog.Create());
    EXPECT_GE(dialog.Attr.X, screen.left());
    EXPECT_GE(dialog.Attr.Y, screen.top());
    if (dialog.Attr.W <= screen.width()) {
      EXPECT_LE(dialog.Attr.X + dialog.Attr.W, screen.left() + screen.width());
    }
    if (dialog.Attr.H <= screen.height()) {
      EXPECT_LE(dialog.Attr.Y + dialog.Attr.H, screen.top() + screen.height());
    }
  }
}

TEST(Dialog, KeepOnScreenMovesInFromTheEdges) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  const int l = screen.left();
  const int t = screen.top();
  const int r = screen.left() + screen.width();
  const int b = screen.top() + screen.height();
  struct Case {
    const char* name;
    OWL::TRect in;
    OWL::TRect out;
  };
  const Case cases[] = {
      {"inside", OWL::TRect(l + 10, t + 10, l + 110, t + 60), OWL::TRect(l + 10, t + 10, l + 110, t + 60)},
      {"past the right and bottom", OWL::TRect(r - 50, b - 20, r + 50, b + 30), OWL::TRect(r - 100, b - 50, r, b)},
      {"past the left and top", OWL::TRect(l - 40, t - 30, l + 60, t + 20), OWL::TRect(l, t, l + 100, t + 50)},
      {"larger than the screen", OWL::TRect(l - 5, t - 5, l - 5 + screen.width() + 200, t - 5 + screen.height() + 100),
       OWL::TRect(l, t, l + screen.width() + 200, t + screen.height() + 100)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(OWL::KeepOnScreen(c.in), c.out);
  }
}

// A dialog taller and wider than the screen's work area (a large scale on a
// small screen) opened with its buttons below the screen's edge. It now lies
// inside the work area, frame included, its controls at their places in a
// scroll area, and the OK button at the bottom is reached with the keyboard
// and pressed.
TEST(Dialog, ADialogLargerThanTheWorkAreaScrollsInsideIt) {
  TempModule module;
  module.Write("dialogs.txt",
               "dialog 730 \"Tall\" 40, 300, 300, 400\n"
               "  font 8 \"MS Shell Dlg 2\"\n"
               "  style popup caption\n"
               "  edit 11 \"first\" 7, 7, 120, 12\n"
               "  button 1 \"OK\" 180, 380, 50, 14 default\n"
               "  button 2 \"Cancel\" 240, 380, 50, 14\n"
               "  edit 12 \"second\" 7, 200, 120, 12\n"
               "  edit 13 \"third\" 7, 220, 120, 12\n"
               "  checkbox 14 \"&Landscape\" 7, 382, 80, 10\n"
               "end\n");
  const OWL::TRect area(100, 50, 100 + 420, 50 + 300);
  const OWL::ScopedWorkArea small(area);
  const QRect workArea(area.left, area.top, area.Width(), area.Height());

  OWL::TDialog dialog(nullptr, 730, module.Module());
  ASSERT_TRUE(dialog.Create());
  auto* widget = static_cast<QWidget*>(dialog.GetHandle());
  const OWL::TSize units = dialog.GetBaseUnits();
  const OWL::TRect full = Expected({units.cx, units.cy}, 0, 0, 300, 400);
  ASSERT_GT(full.Height(), area.Height());  // the case needs a dialog taller than the area
  // The client area keeps the template's size above the button row (that
  // row is below the scroll area); the window is the work area's at most,
  // the title bar's room included.
  const OWL::TRect okTemplate = Expected({units.cx, units.cy}, 180, 380, 50, 14);
  EXPECT_EQ(dialog.GetClientRect(), OWL::TRect(0, 0, full.Width(), okTemplate.top));
  EXPECT_LT(widget->height(), full.Height());
  EXPECT_LE(widget->width(), area.Width());
  EXPECT_LE(widget->height() + OWL::GetSystemMetrics(SM_CYCAPTION), area.Height());
  EXPECT_TRUE(workArea.contains(QRect(widget->pos(), widget->size())));
  EXPECT_EQ(PlaceInDialog(dialog, *dialog.GetDlgItem(12)), Expected({units.cx, units.cy}, 7, 200, 120, 12));

  // The buttons' row stays below the scroll area, whole and in view from
  // the start, at its distance from the dialog's bottom edge; the scroll
  // area opens at the top and stays there when OK takes the focus.
  const auto shownIn = [widget](OWL::TWindow* control) {
    auto* item = static_cast<QWidget*>(control->GetHandle());
    return QRect(item->mapTo(widget, QPoint(0, 0)), item->size());
  };
  auto* scroll = widget->findChild<QScrollArea*>();
  ASSERT_NE(scroll, nullptr);
  // Every other control is inside the scroll area (none left behind it).
  for (unsigned id : {11u, 12u, 13u})
    EXPECT_TRUE(scroll->widget()->isAncestorOf(static_cast<QWidget*>(dialog.GetDlgItem(id)->GetHandle()))) << id;
  for (unsigned id : {1u, 2u, 14u})
    EXPECT_FALSE(scroll->widget()->isAncestorOf(static_cast<QWidget*>(dialog.GetDlgItem(id)->GetHandle()))) << id;
  const OWL::TRect okPlace = Expected({units.cx, units.cy}, 180, 380, 50, 14);
  QRect frameShown;
  QRect okShown;
  QRect cancelShown;
  QRect firstShown;
  int scrolledAtOk = -1;
  QObject guard;
  QTimer::singleShot(0, &guard, [&] {
    frameShown = widget->frameGeometry();
    okShown = shownIn(dialog.GetDlgItem(1));
    cancelShown = shownIn(dialog.GetDlgItem(2));
    firstShown = shownIn(dialog.GetDlgItem(11));
    auto* ok = static_cast<QWidget*>(dialog.GetDlgItem(1)->GetHandle());
    ok->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    scrolledAtOk = scroll->verticalScrollBar()->value();
    static_cast<QAbstractButton*>(ok)->click();
  });
  EXPECT_EQ(dialog.Execute(), IDOK);
  EXPECT_TRUE(workArea.contains(frameShown)) << frameShown.x() << "," << frameShown.y() << " "
                                             << frameShown.width() << "x" << frameShown.height();
  EXPECT_TRUE(QRect(QPoint(0, 0), widget->size()).contains(okShown)) << okShown.x() << "," << okShown.y();
  EXPECT_TRUE(QRect(QPoint(0, 0), widget->size()).contains(cancelShown)) << cancelShown.x() << "," << cancelShown.y();
  EXPECT_EQ(widget->height() - okShown.bottom(), full.Height() - okPlace.bottom + 1);
  EXPECT_GE(okShown.top(), scroll->geometry().bottom());
  EXPECT_EQ(okShown.size(), QSize(okPlace.Width(), okPlace.Height()));
  EXPECT_EQ(firstShown.topLeft(), QPoint(Expected({units.cx, units.cy}, 7, 7, 120, 12).left,
                                         Expected({units.cx, units.cy}, 7, 7, 120, 12).top));
  EXPECT_EQ(scrolledAtOk, 0);
}

TEST(Dialog, ADialogThatFitsTheWorkAreaHasNoScrollArea) {
  TempModule module;
  module.Write("dialogs.txt", kTemplate);
  const OWL::ScopedWorkArea area(OWL::TRect(0, 0, 1000, 800));
  SampleDialog dialog(module.Module());
  ASSERT_TRUE(dialog.Create());
  auto* widget = static_cast<QWidget*>(dialog.GetHandle());
  EXPECT_EQ(widget->findChild<QScrollArea*>(), nullptr);
  EXPECT_EQ(QRect(QPoint(0, 0), widget->size()), QRect(0, 0, dialog.GetClientRect().Width(), dialog.GetClientRect().Height()));
}

TEST(Dialog, ShippedPrintingDialogHasItsControls) {
  OWL::TDialog dialog(nullptr, 4088);
  ASSERT_TRUE(dialog.Create());
  const OWL::TSize units = dialog.GetBaseUnits();
  ASSERT_GT(units.cx, 0);
  EXPECT_EQ(dialog.GetClientRect(), Expected({units.cx, units.cy}, 0, 0, 235, 71));
  EXPECT_EQ(dialog.GetDlgItemText(2), W("&Cancel"));
  EXPECT_EQ(dialog.GetDlgItemText(104), W("Now printing Page %d"));
  EXPECT_EQ(dialog.GetDlgItemText(101), W("'%s' on the"));
  EXPECT_EQ(PlaceInDialog(dialog, *dialog.GetDlgItem(105)), Expected({units.cx, units.cy}, 120, 8, 107, 8));
  dialog.ShowWindow(SW_SHOW);
  EXPECT_FALSE(dialog.GetDlgItem(103)->IsWindowVisible());
}

TEST(Dialog, ExecuteEndsWithTheCommandsId) {
  TempModule module;
  module.Write("dialogs.txt", kTemplate);
  struct Case {
    const char* name;
    bool allowClose;
    int expected;
    int closeChecks;
  };
  const Case cases[] = {
      {"OK after CanClose agrees", true, IDOK, 1},
      {"OK refused by CanClose, then Escape", false, IDCANCEL, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SampleDialog dialog(module.Module());
    dialog.allowClose = c.allowClose;
    QObject guard;  // ends the timers with the case
    QTimer::singleShot(0, &guard, [&dialog, &guard] {
      // The user presses OK; when the dialog stays open, Escape.
      static_cast<QAbstractButton*>(dialog.GetDlgItem(1)->GetHandle())->click();
      QTimer::singleShot(0, &guard, [&dialog] {
        if (!dialog.IsWindow()) return;
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(static_cast<QWidget*>(dialog.GetHandle()), &escape);
      });
    });
    EXPECT_EQ(dialog.Execute(), c.expected);
    EXPECT_EQ(dialog.closeChecks, c.closeChecks);
    EXPECT_FALSE(dialog.IsWindow());
  }
}

TEST(Dialog, TheEditFocusedWhenTheDialogOpensHasItsTextSelected) {
  TempModule module;
  module.Write("dialogs.txt", kTemplate);
  SampleDialog dialog(module.Module());
  QString focused;
  QString selected;
  // Looks until the dialog's edit has the focus (the window may take a while
  // to become active on a busy machine), at most five seconds.
  QTimer poll;
  int tries = 0;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (edit == nullptr && ++tries < 500) return;
    if (edit != nullptr) {
      focused = edit->text();
      selected = edit->selectedText();
    }
    poll.stop();
    dialog.EndDialog(IDCANCEL);
  });
  poll.start(10);
  dialog.Execute();
  EXPECT_EQ(focused.toStdString(), "start filled");
  EXPECT_EQ(selected.toStdString(), "start filled");
}

TEST(Dialog, MissingTemplateRunsNothing) {
  OWL::TDialog dialog(nullptr, 65000);
  EXPECT_FALSE(dialog.Create());
  EXPECT_EQ(dialog.Execute(), -1);
}

TEST(Dialog, ModelessDialogEndsByDestroyingItself) {
  TempModule module;
  module.Write("dialogs.txt", kTemplate);
  SampleDialog dialog(module.Module());
  ASSERT_TRUE(dialog.Create());
  dialog.EvCommand(IDCANCEL, nullptr, 0);
  EXPECT_FALSE(dialog.IsWindow());
}

}  // namespace

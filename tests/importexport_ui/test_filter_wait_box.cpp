// The box shown while an import filter's program runs: it stays away for a
// quick program, names the filter and its longest wait, keeps the event loop
// turning, closes by itself when the program ends or the time is up, and
// answers Cancel when the user cancels.
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <string>

#include <gtest/gtest.h>

#include "importexport/ui/FilterWaitBox.h"

namespace {

using Outcome = IFilterProgramWait::Outcome;

QDialog* OpenWaitBox() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    auto* box = qobject_cast<QDialog*>(widget);
    if (box != nullptr && box->objectName() == QStringLiteral("FilterWaitBox") && box->isVisible()) return box;
  }
  return nullptr;
}

std::string LabelText(QDialog* box, const char* name) {
  auto* label = box->findChild<QLabel*>(QString::fromLatin1(name));
  return label != nullptr ? label->text().toStdString() : std::string("(none)");
}

TEST(FilterWaitBox, AQuickProgramShowsNoBox) {
  FilterWaitBox wait;
  int calls = 0;
  bool boxSeen = false;
  QTimer look;
  QObject::connect(&look, &QTimer::timeout, [&] { boxSeen = boxSeen || OpenWaitBox() != nullptr; });
  look.start(5);
  EXPECT_EQ(wait.Wait(CStringW(u"Bank"), 5000, [&](int) { return ++calls >= 1; }), Outcome::kEnded);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(boxSeen);
}

TEST(FilterWaitBox, TheBoxNamesTheFilterAndClosesWhenTheProgramEnds) {
  FilterWaitBox wait;
  int looks = 0;
  bool ended = false;
  std::string text, name;
  int timerTicks = 0;
  // Another timer of the program keeps running while the box is open.
  QTimer other;
  QObject::connect(&other, &QTimer::timeout, [&] { ++timerTicks; });
  other.start(10);
  const auto watcher = [&](int waitMs) {
    if (waitMs == 0) {
      if (QDialog* box = OpenWaitBox()) {
        text = LabelText(box, "FilterWaitText");
        name = LabelText(box, "FilterWaitName");
        ++looks;
      }
    }
    return ended = looks >= 4;
  };
  EXPECT_EQ(wait.Wait(CStringW(u"Bank statements"), 20000, watcher), Outcome::kEnded);
  EXPECT_TRUE(ended);
  EXPECT_EQ(text, "Waiting for the import filter's program (at most 20 seconds):");
  EXPECT_EQ(name, "Bank statements");
  EXPECT_GT(timerTicks, 0);
  EXPECT_EQ(OpenWaitBox(), nullptr);
}

TEST(FilterWaitBox, CancelAnswersCancelled) {
  FilterWaitBox wait;
  bool clicked = false;
  QTimer press;
  QObject::connect(&press, &QTimer::timeout, [&] {
    QDialog* box = OpenWaitBox();
    if (box == nullptr || clicked) return;
    auto* buttons = box->findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    QAbstractButton* cancel = buttons->button(QDialogButtonBox::Cancel);
    ASSERT_NE(cancel, nullptr);
    clicked = true;
    cancel->click();
  });
  press.start(20);
  EXPECT_EQ(wait.Wait(CStringW(u"Bank"), 20000, [](int) { return false; }), Outcome::kCancelled);
  EXPECT_TRUE(clicked);
  EXPECT_EQ(OpenWaitBox(), nullptr);
}

TEST(FilterWaitBox, TheBoxClosesWhenTheTimeIsUp) {
  FilterWaitBox wait;
  bool boxSeen = false;
  const auto watcher = [&](int) {
    boxSeen = boxSeen || OpenWaitBox() != nullptr;
    return false;
  };
  EXPECT_EQ(wait.Wait(CStringW(u"Bank"), 600, watcher), Outcome::kTimedOut);
  EXPECT_TRUE(boxSeen);
  EXPECT_EQ(OpenWaitBox(), nullptr);
}

}  // namespace

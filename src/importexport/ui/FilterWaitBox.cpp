#include "importexport/ui/FilterWaitBox.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <string>

#include "foundation/CStringW.h"
#include "foundation/Installed.h"
#include "platform/owl/QtBridge_p.h"
#include "platform/owl/NestedLoop.h"
#include "shell/StringIds.h"

namespace {

FilterWaitBox& TheFilterWaitBox() {
  static FilterWaitBox box;
  return box;
}

bool g_filterWaitInstalled = false;
IFilterProgramWait* g_previousFilterWait = nullptr;

}  // namespace

IFilterProgramWait::Outcome FilterWaitBox::Wait(const CStringW& description, int timeoutMs, const EndWatcher& ended) {
  if (timeoutMs < 0) timeoutMs = 0;
  const QDeadlineTimer deadline(timeoutMs);
  // A quick program ends before any box shows.
  if (ended(std::min(timeoutMs, kQuietMs))) return Outcome::kEnded;
  if (deadline.hasExpired()) return Outcome::kTimedOut;
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
    return ended(static_cast<int>(deadline.remainingTime())) ? Outcome::kEnded : Outcome::kTimedOut;
  }

  // A window of its own, on the heap and watched: as a child of the active
  // window it would go with that window if its deletion (posted before) ran
  // in the box's loop.
  QPointer<QDialog> box = new QDialog();
  box->setObjectName(QStringLiteral("FilterWaitBox"));
  box->setWindowTitle(OWL::ToQString(GetResString(StringIds::kFilterWaitTitle)));
  box->setWindowModality(Qt::ApplicationModal);
  auto* layout = new QVBoxLayout(box);
  CStringW text = GetResString(StringIds::kFilterWaitText);
  text.ReplaceAll(CStringW(u"@1"), CStringW::FromStdUtf8(std::to_string((timeoutMs + 999) / 1000)));
  auto* label = new QLabel(OWL::ToQString(text), box);
  label->setObjectName(QStringLiteral("FilterWaitText"));
  layout->addWidget(label);
  auto* name = new QLabel(OWL::ToQString(description), box);
  name->setObjectName(QStringLiteral("FilterWaitName"));
  layout->addWidget(name);
  auto* bar = new QProgressBar(box);
  bar->setRange(0, 0);  // working, for an unknown time
  bar->setTextVisible(false);
  layout->addWidget(bar);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, box);
  layout->addWidget(buttons);
  QObject::connect(buttons, &QDialogButtonBox::rejected, box, &QDialog::reject);

  // Cancel, Escape and the close button reject the box: kCancelled unless
  // the program ended or its time ran out first.
  Outcome outcome = Outcome::kCancelled;
  auto* poll = new QTimer(box);
  poll->setInterval(kPollMs);
  QObject::connect(poll, &QTimer::timeout, box, [&outcome, &ended, &deadline, poll, box] {
    if (ended(0)) {
      outcome = Outcome::kEnded;
    } else if (deadline.hasExpired()) {
      outcome = Outcome::kTimedOut;
    } else {
      return;
    }
    poll->stop();
    if (box != nullptr) box->accept();
  });
  poll->start();
  OWL::InNestedLoop(OWL::FromQString(box->windowTitle()), [&box] { return box->exec(); });
  delete box.data();  // null when it went with its parent
  return outcome;
}

void InstallFilterWaitBox() {
  if (g_filterWaitInstalled) return;
  g_previousFilterWait = Installed<IFilterProgramWait>::Install(&TheFilterWaitBox());
  g_filterWaitInstalled = true;
}

void UninstallFilterWaitBox() {
  if (!g_filterWaitInstalled) return;
  if (Installed<IFilterProgramWait>::GetInstalled() == &TheFilterWaitBox()) {
    Installed<IFilterProgramWait>::Install(g_previousFilterWait);
  }
  g_previousFilterWait = nullptr;
  g_filterWaitInstalled = false;
}

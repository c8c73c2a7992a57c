/*
 * Runs a worker behind a box that closes itself once the job has ended and a minimum time has
 * passed. SetupWindow starts two timers; the start timer launches the worker, whose notices come
 * back as messages to OnProgress, OnStarted and OnFinished. OnFinished and the minimum timer each
 * leave a flag for the other, so the later of the two ends the box.
 */
#include "shell/ui/DlgProgressBox.h"

#include <QPointer>
#include <QProgressBar>
#include <QWidget>

#include <chrono>

#include "foundation/WorkerThread.h"
#include "shell/StringIds.h"
#include "shell/UserDialogs.h"
#include "shell/ui/TLStatic.h"
#include "shell/ui/WindowNoticeTarget.h"

namespace {

constexpr auto kCancelWait = std::chrono::milliseconds(200);

}  // namespace

// The bar: the window layer has no progress control, so a Qt bar takes the
// place and size of the template's control 21.
class DlgProgressBox::Private {
 public:
  // Becomes null when Qt deletes the bar with its parent widget; SetBar then does nothing and
  // GetBarPosition gives -1.
  QPointer<QProgressBar> bar;
};

DlgProgressBox::DlgProgressBox(OWL::TWindow* parent, WorkerThread* worker, const CStringW& title)
    : QulDialogWindow(parent, kTemplate),
      m_worker(worker),
      m_target(std::make_unique<WindowNoticeTarget>(this)),
      d(std::make_unique<Private>()),
      m_infoControl(new TLStatic(this, kInfoText)),
      m_stepControl(new TLStatic(this, kStepText)),
      m_title(title),
      m_infoText(GetResString(StringIds::kWaitOrCancel)) {
  if (m_worker != nullptr) {
    m_worker->SetProgressTarget(m_target.get(), kMsgProgress);
    m_worker->SetStartedTarget(m_target.get(), kMsgStarted);
    m_worker->SetFinishedTarget(m_target.get(), kMsgFinished);
  }
}

DlgProgressBox::~DlgProgressBox() {
  // Virtual calls made during this body still reach this class's overrides, such as CleanupWindow;
  // from the base destructor they would not.
  Destroy();
  // This calls the worker even after it has finished or been cancelled, so the worker must outlive
  // the box.
  DetachFromWorker();
}

// Nothing of the worker may reach the box (or its target) any more.
void DlgProgressBox::DetachFromWorker() {
  m_target->SetReceiving(false);
  if (m_worker == nullptr) return;
  m_worker->SetProgressTarget(nullptr, 0);
  m_worker->SetStartedTarget(nullptr, 0);
  m_worker->SetFinishedTarget(nullptr, 0);
}

void DlgProgressBox::SetInfoText(const CStringW& text) {
  m_infoText = text;
  // Before the window exists the text is only stored, and SetupWindow shows it.
  if (IsWindow()) m_infoControl->SetText(text);
}

int DlgProgressBox::BarPosition(float progress) {
  // The negated test also catches NaN, for which every ordering comparison is false. So 0.3 and
  // NaN give 10, 45.5 gives 455, and 250 is cut to 100 and gives 1000.
  if (!(progress > 1.0f)) progress = 1.0f;
  if (progress > 100.0f) progress = 100.0f;
  return static_cast<int>(progress * 10.0f);
}

int DlgProgressBox::GetBarPosition() const { return d->bar != nullptr ? d->bar->value() : -1; }

CStringW DlgProgressBox::GetStepText() const { return m_stepControl->GetText(); }

void DlgProgressBox::SetupWindow() {
  QulDialogWindow::SetupWindow();
  SetWindowText(m_title);
  m_infoControl->SetText(m_infoText);
  m_stepControl->SetText(CStringW());

  if (OWL::TWindow* place = GetDlgItem(kProgressBar)) {
    auto* bar = new QProgressBar(static_cast<QWidget*>(GetHandle()));
    bar->setRange(0, kBarMaximum);
    bar->setTextVisible(false);
    bar->setGeometry(place->Attr.X, place->Attr.Y, place->Attr.W, place->Attr.H);
    bar->show();
    place->ShowWindow(SW_HIDE);
    d->bar = bar;
  }
  const bool running = m_worker != nullptr && m_worker->GetStatus() == WorkerThread::Status::Running;
  SetBar(running ? 1 : 0);

  m_target->SetReceiving(true);
  SetTimer(kMinimumTimer, kMinimumMilliseconds);
  SetTimer(kStartTimer, kStartMilliseconds);
}

void DlgProgressBox::CleanupWindow() {
  KillTimer(kMinimumTimer);
  KillTimer(kStartTimer);
  m_target->SetReceiving(false);
  QulDialogWindow::CleanupWindow();
}

void DlgProgressBox::SetBar(int position, bool repaintNow) {
  if (d->bar == nullptr) return;
  d->bar->setValue(position);
  // setValue only schedules painting; a box about to close needs the full bar drawn at once.
  if (repaintNow) d->bar->repaint();
}

void DlgProgressBox::EvTimer(unsigned timerId) {
  if (timerId == kStartTimer) {
    // Timers repeat until they are killed; without this, Start would be called again and again.
    KillTimer(kStartTimer);
    if (m_worker == nullptr) {
      EndDialog(IDOK);
      return;
    }
    m_worker->Start();
  } else if (timerId == kMinimumTimer) {
    KillTimer(kMinimumTimer);
    // If the job is still running now, the box stays open and OnFinished closes it later because
    // of this flag.
    m_minimumElapsed = true;
    if (m_worker == nullptr || m_finishedNotice || m_worker->GetStatus() == WorkerThread::Status::Finished) {
      EndDialog(IDOK);
    }
  }
}

OWL::TResult DlgProgressBox::OnProgress(OWL::TParam1 param1, OWL::TParam2 param2) {
  // With a worker the message is only a signal, and the values are read when it is handled.
  // Without one the message carries them: the low word is a position on the bar's own scale, so
  // 500 is half, and a null text pointer keeps the previous step text.
  if (m_worker != nullptr) {
    SetBar(BarPosition(m_worker->GetProgress()));
    m_stepControl->SetText(m_worker->GetProgressText());
    return 0;
  }
  SetBar(static_cast<int>(LoWord(param1)));
  if (param2 != 0) m_stepControl->SetText(CStringW(reinterpret_cast<const char16_t*>(param2)));
  return 0;
}

OWL::TResult DlgProgressBox::OnStarted(OWL::TParam1, OWL::TParam2) {
  SetBar(1);
  return 0;
}

OWL::TResult DlgProgressBox::OnFinished(OWL::TParam1, OWL::TParam2) {
  m_finishedNotice = true;
  SetBar(kBarMaximum, true);
  // A job that ends after 200 ms leaves the closing to the minimum timer; one that ends after 800
  // ms closes the box here.
  if (m_minimumElapsed) EndDialog(IDOK);
  return 0;
}

void DlgProgressBox::CmCancel() {
  if (m_worker != nullptr) {
    // Done before the wait, so that a job ending meanwhile cannot bring a finished notice that
    // closes the box with IDOK.
    DetachFromWorker();
    m_worker->TerminateAndWait(kCancelWait);
  }
  EndDialog(IDCANCEL);
}

bool DlgProgressBox::Find(OWL::TEventInfo& info) {
  static const OWL::TResponseTable table{
      OWL::MessageEntry(kMsgProgress, &DlgProgressBox::OnProgress),
      OWL::MessageEntry(kMsgStarted, &DlgProgressBox::OnStarted),
      OWL::MessageEntry(kMsgFinished, &DlgProgressBox::OnFinished),
  };
  return SearchTable(table, info) || QulDialogWindow::Find(info);
}

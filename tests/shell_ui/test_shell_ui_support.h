#pragma once
// Helpers of the shell dialog tests: pumping events, acting inside a modal
// run, and answering message boxes.

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/CStringW.h"
#include "foundation/LocaleInfo.h"
#include "platform/owl/TDialog.h"
#include "shell/ImpostazioniProgramma.h"
#include "shell/ui/AppHelp.h"

// PumpUntil and PumpFor: the event pumps of the window layer's tests.
#include "../owl/test_owl_support.h"

// Runs the step once from the event loop as soon as the condition holds
// (checked every 5 ms): how a test acts inside a modal run. The step belongs
// to the returned timer: keep it for as long as the objects the step uses.
[[nodiscard]] inline std::unique_ptr<QTimer> WhenReady(std::function<bool()> condition, std::function<void()> step) {
  auto timer = std::make_unique<QTimer>();
  timer->setInterval(5);
  QTimer* raw = timer.get();
  QObject::connect(raw, &QTimer::timeout, [raw, condition = std::move(condition), step = std::move(step)] {
    if (!condition()) return;
    raw->stop();
    step();
  });
  timer->start();
  return timer;
}

// The same once a modal window is up and visible (on a busy machine the first
// turn of the event loop can come before the dialog is shown); a step meant
// for a non-modal run still runs after two seconds.
[[nodiscard]] inline std::unique_ptr<QTimer> Soon(std::function<void()> step) {
  auto since = std::make_shared<QElapsedTimer>();
  since->start();
  return WhenReady(
      [since] {
        QWidget* modal = QApplication::activeModalWidget();
        return (modal != nullptr && modal->isVisible()) || since->elapsed() > 2000;
      },
      std::move(step));
}

inline std::string Utf8(const CStringWBase& text) { return text.ToStdUtf8(); }

// Clicks a button of a dialog as the user would.
inline void PressDlgButton(OWL::TDialog& dialog, unsigned id) {
  static_cast<QAbstractButton*>(dialog.GetDlgItem(id)->GetHandle())->click();
}

// Decimal comma, dot between thousands and "dd.MM.yyyy" dates.
inline LocaleInfo::Values CommaLocale() {
  LocaleInfo::Values values;
  values.decimal = u',';
  values.thousands = u'.';
  values.shortDate = u"dd.MM.yyyy";
  return values;
}

// Answers every message box that opens while it lives with its default
// button, recording each box's text.
class MessageBoxAnswerer {
 public:
  MessageBoxAnswerer() : m_timer(std::make_unique<QTimer>()) {
    m_timer->setInterval(5);
    QObject::connect(m_timer.get(), &QTimer::timeout, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr || !box->isVisible()) return;
      texts.push_back(box->text().toStdString());
      captions.push_back(box->windowTitle().toStdString());
      QAbstractButton* button = box->defaultButton();
      if (button != nullptr) button->click();
      else box->reject();
    });
    m_timer->start();
  }

  std::vector<std::string> texts;
  std::vector<std::string> captions;

 private:
  std::unique_ptr<QTimer> m_timer;
};

// Records the help topics asked for while it lives: the online help is
// chosen and the addresses it would open are read back ("/topic/2255?...").
class HelpTopicRecorder {
 public:
  HelpTopicRecorder()
      : m_language(GetProgramSettings()->LangIDProgram), m_help(GetProgramSettings()->Help) {
    GetProgramSettings()->LangIDProgram = 10;
    GetProgramSettings()->Help = CStringW(u"online");
    ReleaseAppHelp();
    SetAppHelpOpener([this](OWL::TWindow*, const CStringW& target) {
      const std::string address = target.ToStdUtf8();
      const size_t at = address.find("/topic/");
      if (at != std::string::npos) topics.push_back(std::atoi(address.c_str() + at + 7));
      return true;
    });
  }
  ~HelpTopicRecorder() {
    GetProgramSettings()->LangIDProgram = m_language;
    GetProgramSettings()->Help = m_help;
    ReleaseAppHelp();
    SetAppHelpOpener(nullptr);
  }
  HelpTopicRecorder(const HelpTopicRecorder&) = delete;
  HelpTopicRecorder& operator=(const HelpTopicRecorder&) = delete;

  std::vector<int> topics;

 private:
  int m_language;
  CStringW m_help;
};

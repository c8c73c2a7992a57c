#pragma once
// One user message (template 4015 "Message"): the message's full text (its
// location, the item in quotes on its own line, the text) and the check box
// "&Acoustic signal". OK (1) and "&Don't warn" (31, answers 10) both take the
// check box's state. Help shows the message's topic (2201 when it has none)
// with the message text as keyword.
//
// Threads: the user-interface thread.

#include "shell/TipoMessaggio.h"
#include "shell/ui/QulDialogWindow.h"

class DlgAvvisaMessaggi : public QulDialogWindow {
 public:
  static constexpr unsigned kTemplate = 4015;
  static constexpr int kDefaultHelpTopic = 2201;
  static constexpr unsigned kMessageText = 30;
  static constexpr unsigned kDontWarnButton = 31;
  static constexpr unsigned kSignalBox = 32;
  static constexpr int kDontWarn = 10;

  DlgAvvisaMessaggi(OWL::TWindow* parent, const TipoMessaggio& message);

  void SetAcousticSignal(bool on) { m_signal = on; }
  bool GetAcousticSignal() const { return m_signal; }
  const TipoMessaggio& GetMessage() const { return m_message; }

  void ShowHelp() override;

 protected:
  void SetupWindow() override;
  bool Find(OWL::TEventInfo& info) override;
  void CmOk() override;

 private:
  void CmDontWarn();

  TipoMessaggio m_message;
  bool m_signal = false;
};

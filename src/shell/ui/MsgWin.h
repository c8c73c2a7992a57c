#pragma once
// The messages window: the list of the message manager's messages (line n
// is message n, newest at the top), hosted by a hidden MDI child titled
// "Messages" for the whole run.
//
// A double click on a line shows the message's cell in the data window of
// its table; a change of the selection (and the activation of the window's
// child) writes "line/count" to the status bar; F1 shows the help of the
// selected message.
//
// Errors: nothing throws; lines for messages that are gone lead nowhere.
// Threads: the user-interface thread.

#include <memory>

#include "platform/owl/TWindow.h"
#include "shell/MsgMgr.h"

namespace OWL {
class TFont;
class TListBox;
}

class MsgWin : public OWL::TWindow, public IMsgWindow {
 public:
  static constexpr unsigned kListBox = 10;

  explicit MsgWin(OWL::TWindow* parent = nullptr);
  ~MsgWin() override;

  // --- The message manager's side ---
  void InsertLine(int index, const CStringW& text) override;
  void DeleteLine(int index) override;
  void AppendLine(const CStringW& text) override;
  void ClearLines() override;
  void SetMsgMgr(MsgMgr* manager) override { m_manager = manager; }

  OWL::TListBox* GetListBox() const { return m_list; }
  // The status bar text of the selection: "line/count", a 0 written as nothing.
  CStringW GetSelectionText() const;
  static CStringW FormatSelection(int selected, int count);
  // Line n chosen by a double click (also callable by tests).
  void ShowMessageCell(int line);
  // Writes the selection text to the status bar.
  void UpdateStatusBar();
  // Focuses the list.
  void FocusList();

 protected:
  void SetupWindow() override;
  void EvSize(unsigned sizeType, const OWL::TSize& size) override;
  bool Find(OWL::TEventInfo& info) override;

 private:
  void LbnDblClk();
  void LbnSelChange();
  void CmHelp();
  void CmMessageWindow() { FocusList(); }
  void CeNextWindow(OWL::TCommandEnabler& ce);
  void CePreviousWindow(OWL::TCommandEnabler& ce);
  void CeMessageWindow(OWL::TCommandEnabler& ce) { ce.Enable(true); }

  OWL::TListBox* m_list = nullptr;
  MsgMgr* m_manager = nullptr;
  std::unique_ptr<OWL::TFont> m_font;
};

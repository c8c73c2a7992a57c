/*
 * Shows the message manager's lines in one list box that fills the window, and turns a line number
 * back into a message when the user acts on it. The manager pushes text in through the line
 * methods, while double click and F1 go the other way: they take the selected index, ask the
 * manager for the message at that index and hand it to the data windows or to the help. The list
 * index is the only link between the two sides, so lines and messages have to be added and removed
 * in step.
 */
#include "shell/ui/MsgWin.h"

#include "foundation/CStringW.h"
#include "document/ParamShowDataUnit.h"
#include "document/QulDataUnit.h"
#include "platform/owl/TFont.h"
#include "platform/owl/TListBox.h"
#include "shell/CommandIds.h"
#include "shell/ImpostazioniProgramma.h"
#include "shell/MsgMgr.h"
#include "shell/StringIds.h"
#include "shell/TipoMessaggio.h"
#include "shell/ui/AppHelp.h"
#include "shell/ui/QulDialogWindow.h"
#include "shell/ui/ShBaseClient.h"
#include "shell/ui/ShBaseFrame.h"

MsgWin::MsgWin(OWL::TWindow* parent) : TWindow(parent) {
  // The 10 by 10 size is a placeholder; SetupWindow and EvSize stretch the list over the client
  // area.
  m_list = new OWL::TListBox(this, kListBox, 0, 0, 10, 10, LBS_NOTIFY | WS_VSCROLL | WS_HSCROLL);
  // F1 on the list: the help of the selected message.
  Attr.AccelTable = QulDialogWindow::kHelpAccelerators;
}

MsgWin::~MsgWin() {
  // Detaches only while the manager still points at this window, so destroying an old window
  // cannot cut off another one attached since.
  if (MsgMgr* manager = GetMsgMgr(); manager != nullptr && manager->GetWindow() == this) manager->DetachWindow(this);
}

void MsgWin::SetupWindow() {
  TWindow::SetupWindow();
  // 10 points, normal weight, variable pitch, Swiss family, the settings' GUI face.
  const CStringW face = GetProgramSettings()->GuiFontFace;
  // A negative height asks for character height rather than cell height. At 96 dots per inch, 10
  // points give -(960)/72 = -13, the fraction being cut off.
  m_font = std::make_unique<OWL::TFont>(face, -(10 * 96) / 72, 0, 0, 0, FW_NORMAL, 0x22);
  m_list->SetWindowFont(*m_font);
  m_list->MoveWindow(GetClientRect());
}

void MsgWin::EvSize(unsigned, const OWL::TSize&) {
  // A size event can arrive before the list has its system window, and then there is nothing to
  // move; SetupWindow does the first fit.
  if (m_list->IsWindow()) m_list->MoveWindow(GetClientRect());
}

bool MsgWin::Find(OWL::TEventInfo& info) {
  static const OWL::TResponseTable table{
      OWL::NotifyEntry(kListBox, LBN_DBLCLK, &MsgWin::LbnDblClk),
      OWL::NotifyEntry(kListBox, LBN_SELCHANGE, &MsgWin::LbnSelChange),
      OWL::CommandEntry(CommandIds::kContextHelp, &MsgWin::CmHelp),
      OWL::CommandEntry(CommandIds::kMessageWindow, &MsgWin::CmMessageWindow),
      OWL::EnablerEntry(CommandIds::kNextWindow, &MsgWin::CeNextWindow),
      OWL::EnablerEntry(CommandIds::kPreviousWindow, &MsgWin::CePreviousWindow),
      OWL::EnablerEntry(CommandIds::kMessageWindow, &MsgWin::CeMessageWindow),
  };
  return SearchTable(table, info) || TWindow::Find(info);
}

void MsgWin::InsertLine(int index, const CStringW& text) { m_list->InsertString(text, index); }
void MsgWin::DeleteLine(int index) { m_list->DeleteString(index); }
void MsgWin::AppendLine(const CStringW& text) { m_list->AddString(text); }
void MsgWin::ClearLines() { m_list->ClearList(); }

// Takes a zero-based index, with -1 for no selection, and leaves out whichever side is 0: (2, 10)
// gives "3/10", (-1, 5) gives "/5" and (-1, 0) gives "/".
CStringW MsgWin::FormatSelection(int selected, int count) {
  CStringW text;
  if (selected + 1 != 0) text = CStringW::FromStdUtf8(std::to_string(selected + 1));
  text.AppendChar(u'/');
  if (count != 0) text.Append(CStringW::FromStdUtf8(std::to_string(count)));
  return text;
}

CStringW MsgWin::GetSelectionText() const { return FormatSelection(m_list->GetSelIndex(), m_list->GetCount()); }

void MsgWin::UpdateStatusBar() {
  if (ShBaseFrame* frame = GetShBaseFrame()) frame->SetStatusText(GetSelectionText());
}

void MsgWin::FocusList() {
  if (m_list->IsWindow()) m_list->SetFocus();
}

void MsgWin::LbnSelChange() { UpdateStatusBar(); }

void MsgWin::LbnDblClk() { ShowMessageCell(m_list->GetSelIndex()); }

void MsgWin::ShowMessageCell(int line) {
  const MsgMgr* manager = m_manager != nullptr ? m_manager : GetMsgMgr();
  // The negative test has to come before the cast below, since -1 as size_t would become a huge
  // index.
  if (line < 0 || manager == nullptr) return;
  const TipoMessaggio* message = manager->GetMessage(static_cast<size_t>(line));
  if (message == nullptr || message->GetUnit() == nullptr || message->GetRow() < 0) return;
  const IMessageUnitInfo* units = GetMessageUnitInfo();
  // The message can outlast its table, so the unit is checked as open before a window is looked up
  // or a row is searched in it.
  if (units == nullptr || !units->IsUnitOpen(message->GetUnit())) return;
  IDataWindows* windows = GetDataWindows();
  OWL::TWindow* window = windows->FindDataWindow(message->GetUnit());
  if (window == nullptr) return;
  // The row the message was given for, followed by its id; a row since
  // deleted is said to be gone rather than another row shown.
  int row = message->GetRow();
  // A rowId of 0 means the message carries no row id, and the stored row number is used as it is.
  if (message->rowId != 0) {
    row = units->FindRowById(message->GetUnit(), message->rowId);
    if (row < 0) {
      GetMsgMgr()->AddMsgIdOnly(StringIds::kMsgOriginalRowGone);
      return;
    }
  }
  ParamShowDataUnit params;
  params.table = message->GetUnit()->GetId();
  params.view = -1;
  params.row = row;
  params.column = -1;
  // The column travels by its id, with the column number above left at -1.
  params.columnId = message->GetColumn();
  windows->ShowDataUnit(window, params);
}

void MsgWin::CmHelp() {
  const MsgMgr* manager = m_manager != nullptr ? m_manager : GetMsgMgr();
  const int line = m_list->GetSelIndex();
  const TipoMessaggio* message = line >= 0 && manager != nullptr ? manager->GetMessage(static_cast<size_t>(line)) : nullptr;
  if (message == nullptr) return;
  ShowAppHelp(message->GetHelpTopic(), message->GetText());
}

// Next needs one data window to go to, while Previous needs at least two.
void MsgWin::CeNextWindow(OWL::TCommandEnabler& ce) { ce.Enable(GetDataWindows()->CountDataWindows() >= 1); }
void MsgWin::CePreviousWindow(OWL::TCommandEnabler& ce) { ce.Enable(GetDataWindows()->CountDataWindows() >= 2); }

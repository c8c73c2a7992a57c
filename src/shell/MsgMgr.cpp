#include "shell/MsgMgr.h"

#include <chrono>
#include <cstddef>
#include <string>
#include <utility>

#include "foundation/CStringA.h"
#include "platform/sys/Installed.h"
#include "platform/sys/SettingsStore.h"
#include "foundation/SystemServices.h"
#include "shell/StringIds.h"
#include "shell/UserDialogs.h"

namespace {

constexpr char16_t kDebugPrefix[] = u"QUL_DEBUG :";

uint32_t SystemTicks() {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

// A damaged settings file was read as empty: the user learns why the settings
// are back at their defaults.
void ReportDamagedStore(const std::string& path, const std::string& detail) {
  GetMsgMgr()->AddMsgTextOnly(CStringW::FromStdUtf8(path), CStringW::FromStdUtf8(detail));
}

}  // namespace

MsgMgr::MsgMgr() : m_ticks(SystemTicks), m_beeper([] { SystemBeep(0); }) {
  Installed<sys::DamagedStoreHook>::Install(&ReportDamagedStore);
}

MsgMgr::~MsgMgr() {
  if (m_window) m_window->SetMsgMgr(nullptr);
  if (Installed<MsgMgr>::GetInstalled() == this) Installed<MsgMgr>::Install(nullptr);
}

void MsgMgr::AddMessage(const TipoMessaggio& message) { Notify(Store(message)); }

void MsgMgr::PutBack(const TipoMessaggio& message) { Store(message); }

namespace {

// The line of the list that says how many messages were left out there.
bool IsLeftOutLine(const TipoMessaggio& message) {
  return message.GetHelpTopic() == static_cast<int>(StringIds::kMsgMessagesLeftOut) && message.GetUnit() == nullptr;
}

}  // namespace

void MsgMgr::LeaveOutOne() {
  IMsgWindow* window = ShownWindow();
  // Newest first: the newest messages, the line of the gap, then the first
  // messages of the run at the back.
  const size_t gap = m_messages.size() - kKeptFirst - 1;
  if (m_leftOut > 0 && IsLeftOutLine(m_messages[gap])) {
    // The oldest message after the gap goes.
    m_messages.erase(m_messages.begin() + static_cast<std::ptrdiff_t>(gap - 1));
    if (window) window->DeleteLine(static_cast<int>(gap - 1));
  } else {
    // The line takes the place of the oldest message after the first ones.
    m_leftOut = 0;
    m_messages[gap] = TipoMessaggio(nullptr, -1, 0, CStringW(), CStringW(),
                                    static_cast<int>(StringIds::kMsgMessagesLeftOut));
  }
  ++m_leftOut;
  ++m_dropped;
  const size_t line = m_messages.size() - kKeptFirst - 1;
  CStringW text = GetResString(StringIds::kMsgMessagesLeftOut);
  text.ReplaceAll(CStringW(u"@1"), CStringW::FromStdUtf8(std::to_string(m_leftOut)));
  text.ReplaceAll(CStringW(u"@2"), CStringW::FromStdUtf8(std::to_string(kKeptFirst)));
  text.ReplaceAll(CStringW(u"@3"), CStringW::FromStdUtf8(std::to_string(kKeptNewest)));
  m_messages[line].SetText(text);
  if (window) {
    window->DeleteLine(static_cast<int>(line));
    window->InsertLine(static_cast<int>(line), text);
  }
}

TipoMessaggio MsgMgr::Store(const TipoMessaggio& message) {
  IMsgWindow* window = ShownWindow();
  while (m_messages.size() >= kMaxMessages) LeaveOutOne();
  TipoMessaggio copy = message;
  // The row is kept by its id too: going to the message's row finds it
  // after rows before it were deleted or the table sorted.
  if (copy.rowId == 0 && copy.unit != nullptr && copy.row >= 0)
    if (const IMessageUnitInfo* units = GetMessageUnitInfo()) copy.rowId = units->GetRowId(copy.unit, copy.row);
  const CStringW full = copy.FormatText(false);
  if (!full.IsEmpty()) {
    m_messages.push_front(copy);
    if (window) window->InsertLine(0, full);
  }
  return copy;
}

void MsgMgr::AddMsgId(QulDataUnit* unit, const CStringW& item, unsigned id, int row, int column) {
  AddMessage(TipoMessaggio(unit, row, column, item, GetResString(id), static_cast<int>(id)));
}

void MsgMgr::ListTypedRowMsgId(QulDataUnit* unit, const CStringW& item, unsigned id, int row, int column) {
  const bool dialog = showDialog;
  showDialog = false;
  AddMsgId(unit, item, id, row, column);
  showDialog = dialog;
}

void MsgMgr::AddMsgIdAt(QulDataUnit* unit, unsigned id, int row, int column) {
  AddMsgId(unit, CStringW(), id, row, column);
}

void MsgMgr::AddMsgTextAtLine(QulDataUnit* unit, const CStringW& item, const CStringW& text, int line, int column,
                              unsigned id, unsigned lineWord) {
  TipoMessaggio message(unit, -1, column, item, text, static_cast<int>(id));
  message.line = line;
  message.lineWord = lineWord;
  AddMessage(message);
}

void MsgMgr::AddMsgIdUnit(QulDataUnit* unit, unsigned id) { AddMsgId(unit, CStringW(), id, -1, 0); }

void MsgMgr::AddMsgIdItem(QulDataUnit* unit, const CStringW& item, unsigned id) {
  AddMsgId(unit, item, id, -1, 0);
}

void MsgMgr::AddMsgIdOnly(unsigned id) { AddMsgId(nullptr, CStringW(), id, -1, 0); }

void MsgMgr::AddMsgIdItemOnly(const CStringW& item, unsigned id) {
  CStringW text = GetResString(id);
  text.ReplaceAll(CStringW(u"@1"), item);
  AddMessage(TipoMessaggio(nullptr, -1, 0, item, text, static_cast<int>(id)));
}

void MsgMgr::AddMsgText(QulDataUnit* unit, const CStringW& item, const CStringW& text, int row,
                        int column) {
  AddMessage(TipoMessaggio(unit, row, column, item, text, 0));
}

void MsgMgr::AddMsgTextOnly(const CStringW& item, const CStringW& text) {
  AddMsgText(nullptr, item, text, -1, 0);
}

void MsgMgr::AddMsgTextItem(const CStringW& text) { AddMsgText(nullptr, text, CStringW(), -1, 0); }

void MsgMgr::AddDebugMessage(const CStringW& text, int row, int column) {
  AddMessage(TipoMessaggio(nullptr, row, column, CStringW(kDebugPrefix), text, 0));
}

void MsgMgr::AddDebugMessage(const CStringA& text, int row, int column) {
  CStringW wide;
  wide.FromCodePage(text, CP_ACP);
  AddDebugMessage(wide, row, column);
}

// Beeps unless the previous message was less than 500 ms ago while the dialog
// is off, then shows the dialog when it is wanted.
void MsgMgr::Notify(const TipoMessaggio& message) {
  // A message held back from the dialog beeps as with the dialog off.
  const bool dialogOn = showDialog && !m_noticeShown;
  if (m_beep) {
    const uint32_t now = m_ticks ? m_ticks() : 0;
    if (static_cast<int32_t>(now) > static_cast<int32_t>(m_lastTick + kBeepInterval) ||
        dialogOn) {
      if (m_beeper) m_beeper();
    }
    m_lastTick = now;
  }
  if (m_dialogSuppressed || m_noDialog > 0 || !dialogOn || m_dialog == nullptr) return;
  TipoMessaggio shown = message;
  const CStringW full = shown.FormatText(true);
  bool beep = m_beep;
  const int result = m_dialog->ShowMessage(shown, full, beep);
  if (result == IMsgDialog::kNotShown) return;
  m_noticeShown = true;
  m_beep = beep;
  if (result == IMsgDialog::kDontWarn) showDialog = false;
}

void MsgMgr::Clear(bool force) {
  if (m_silent && !force) return;
  m_messages.clear();
  m_leftOut = 0;
  if (IMsgWindow* window = ShownWindow()) window->ClearLines();
}

size_t MsgMgr::RemoveMessagesIf(const std::function<bool(const TipoMessaggio&)>& pick) {
  size_t removed = 0;
  // Line i of the window shows message i (newest first).
  for (size_t i = m_messages.size(); i-- > 0;) {
    if (!pick(m_messages[i])) continue;
    m_messages.erase(m_messages.begin() + static_cast<std::ptrdiff_t>(i));
    if (IMsgWindow* window = ShownWindow()) window->DeleteLine(static_cast<int>(i));
    ++removed;
  }
  return removed;
}

const TipoMessaggio* MsgMgr::GetMessage(size_t n) const {
  return n < m_messages.size() ? &m_messages[n] : nullptr;
}

CStringW MsgMgr::GetAllText() const {
  CStringW all;
  for (const TipoMessaggio& message : m_messages) {
    TipoMessaggio copy = message;
    all.Append(copy.FormatText(false));
    all.AppendCrLf();
  }
  return all;
}

CStringW MsgMgr::GetAllTextInOrder() const {
  CStringW all;
  for (auto it = m_messages.rbegin(); it != m_messages.rend(); ++it) {
    TipoMessaggio copy = *it;
    all.Append(copy.FormatText(false));
    all.AppendCrLf();
  }
  return all;
}

void MsgMgr::RefreshWindow() {
  if (m_silent || ShownWindow() == nullptr) return;
  m_window->ClearLines();
  const IMessageUnitInfo* info = GetMessageUnitInfo();
  for (auto it = m_messages.begin(); it != m_messages.end();) {
    // The line of a gap stays with the messages around it.
    const bool open = (it->unit != nullptr && info != nullptr && info->IsUnitOpen(it->unit)) || IsLeftOutLine(*it);
    if (!open || it->text.IsEmpty()) {
      it = m_messages.erase(it);
      continue;
    }
    m_window->AppendLine(it->text);
    ++it;
  }
}

MsgMgr::SetAsideScope::SetAsideScope(MsgMgr* manager, Depth depth) : m_manager(manager) {
  if (m_manager == nullptr || (m_manager->m_setAside && depth == kOutermost)) {
    m_manager = nullptr;
    return;
  }
  m_wasAside = m_manager->m_setAside;
  m_kept.swap(m_manager->m_messages);
  std::swap(m_keptLeftOut, m_manager->m_leftOut);
  m_manager->m_setAside = true;
}

MsgMgr::SetAsideScope::~SetAsideScope() {
  if (m_manager == nullptr) return;
  // The window still shows the list set aside, line for line.
  m_manager->m_messages.swap(m_kept);
  std::swap(m_keptLeftOut, m_manager->m_leftOut);
  m_manager->m_setAside = m_wasAside;
  // A message of a table closed meanwhile would lead to freed memory.
  const IMessageUnitInfo* info = GetMessageUnitInfo();
  if (info == nullptr) return;
  m_manager->RemoveMessagesIf([info](const TipoMessaggio& message) {
    return message.GetUnit() != nullptr && !info->IsUnitOpen(message.GetUnit());
  });
}

void MsgMgr::SetSilent(bool on) {
  m_silent = on;
  m_dialogSuppressed = on;
}

bool MsgMgr::IsUnattended() const { return GetUserDialogs()->IsUnattended(); }

void MsgMgr::DetachWindow(IMsgWindow* window) {
  if (m_window == window) m_window = nullptr;
}

template <>
MsgMgr& DefaultInstalled<MsgMgr>() {
  // Kept until exit: late destructors may still report.
  static MsgMgr* s_default = new MsgMgr();
  return *s_default;
}

MsgMgr* GetMsgMgr() { return &Installed<MsgMgr>::Get(); }

MsgMgr* SetMsgMgr(MsgMgr* manager) { return Installed<MsgMgr>::Install(manager); }

void AttachMessageWindow(IMsgWindow* window) {
  MsgMgr* manager = GetMsgMgr();
  if (IMsgWindow* old = manager->GetWindow(); old != nullptr && old != window)
    old->SetMsgMgr(nullptr);
  manager->SetWindow(window);
  if (window) window->SetMsgMgr(manager);
}

/*
 * Keeps the state of one caret and passes each change on to the installed ICaretSystem. Show takes
 * over the caret for a window; Hide gives up the owner but leaves m_created set, and Destroy uses
 * that mark to delete the system caret once.
 */
#include "shell/AppCaret.h"

#include "platform/sys/Installed.h"
#include "shell/ImpostazioniProgramma.h"

void AppCaret::Show(ICaretWindow* window, int height, int x, int y, bool onlyIfAlwaysOn) {
  if (onlyIfAlwaysOn && !GetProgramSettings()->CaretAlwaysOn) return;
  if (!m_enabled) return;
  // Hiding comes before m_owner is overwritten, so HideCaret still gets the old window. A null or
  // handleless window therefore also ends the previous caret.
  if (m_shown) Hide();
  if (window == nullptr || !window->HasHandle()) return;
  m_owner = window;
  m_height = height;
  m_x = x;
  m_y = y;
  m_width = m_system ? m_system->GetBorderWidth() : 1;
  m_shown = true;
  m_created = true;
  if (m_system) {
    m_system->CreateCaret(window, m_width, m_height);
    m_system->ShowCaret(window);
    m_system->SetCaretPos(x, y);
  }
}

void AppCaret::Hide() {
  if (!m_shown) return;
  ICaretWindow* owner = m_owner;
  m_shown = false;
  m_owner = nullptr;
  if (m_system) m_system->HideCaret(owner);
}

void AppCaret::Destroy() {
  Hide();
  if (m_created) {
    m_created = false;
    if (m_system) m_system->DestroyCaret();
  }
}

void AppCaret::DestroyIfOwner(ICaretWindow* window) {
  // Hide clears m_owner, so a window matches only while its caret is shown.
  if (window != nullptr && window == m_owner) Destroy();
}

void AppCaret::SetEnabled(bool enabled) {
  if (!enabled) Destroy();
  m_enabled = enabled;
}

template <>
AppCaret& DefaultInstalled<AppCaret>() {
  static AppCaret s_default;
  return s_default;
}

AppCaret* GetAppCaret() { return &Installed<AppCaret>::Get(); }

AppCaret* SetAppCaret(AppCaret* caret) { return Installed<AppCaret>::Install(caret); }

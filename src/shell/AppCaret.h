#pragma once
// The text caret of the grid's current cell, shown only while the main window
// is active (and, for the grid's automatic calls, only when the setting
// CaretAlwaysOn asks for it).
//
// The record keeps the caret's state; the system caret itself is made, shown,
// moved and destroyed through ICaretSystem, which the GUI installs. Without
// one the state still changes and nothing is drawn.

#include "platform/sys/Installed.h"

class ICaretWindow;

// The system caret of the user-interface thread.
class ICaretSystem {
 public:
  virtual ~ICaretSystem() = default;
  // The system's border width (the caret's width).
  virtual int GetBorderWidth() const = 0;
  // A solid caret of that size for the window.
  virtual void CreateCaret(ICaretWindow* window, int width, int height) = 0;
  virtual void ShowCaret(ICaretWindow* window) = 0;
  virtual void SetCaretPos(int x, int y) = 0;
  virtual void HideCaret(ICaretWindow* window) = 0;
  virtual void DestroyCaret() = 0;
};

// A window that can own the caret.
class ICaretWindow {
 public:
  virtual ~ICaretWindow() = default;
  // False while the window has no system window yet.
  virtual bool HasHandle() const = 0;
};

class AppCaret {
 public:
  AppCaret() = default;
  AppCaret(const AppCaret&) = delete;
  AppCaret& operator=(const AppCaret&) = delete;

  // Shows the caret in the window at (x, y); with onlyIfAlwaysOn nothing
  // happens while CaretAlwaysOn is off. Nothing either while not enabled.
  void Show(ICaretWindow* window, int height, int x, int y, bool onlyIfAlwaysOn);
  void Hide();
  void Destroy();
  void DestroyIfOwner(ICaretWindow* window);
  // The main window's activation: deactivation also destroys the caret.
  void SetEnabled(bool enabled);

  void SetCaretSystem(ICaretSystem* system) { m_system = system; }

  int GetX() const { return m_x; }
  int GetY() const { return m_y; }
  int GetHeight() const { return m_height; }
  int GetWidth() const { return m_width; }
  ICaretWindow* GetOwner() const { return m_owner; }
  bool IsEnabled() const { return m_enabled; }
  bool IsShown() const { return m_shown; }
  bool IsCreated() const { return m_created; }

 private:
  int m_x = 0;
  int m_y = 0;
  int m_height = 0;
  int m_width = 0;
  ICaretWindow* m_owner = nullptr;
  bool m_enabled = false;
  bool m_shown = false;
  bool m_created = false;
  ICaretSystem* m_system = nullptr;
};

// The application-wide caret; never null (a process-wide one until the
// application installs its own).
AppCaret* GetAppCaret();
// Installs the application's caret (not owned); null restores the default.
AppCaret* SetAppCaret(AppCaret* caret);

template <>
AppCaret& DefaultInstalled<AppCaret>();

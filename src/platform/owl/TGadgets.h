#pragma once
// Bars of gadgets: the tool bar (TControlBar: command buttons and
// separators) and the status bar (TStatusBar: a text and the mode
// indicators), both decorations of a frame.
//
// A button of the tool bar shows the bitmap of its id from the language
// module (TModuleResources), or its hint text when the module has none. A
// click is a command of the frame that holds the bar (RouteCommand of the
// bar's parent); EnableGadgets asks the command-enable route of that frame
// for every button (enabled, checked), and the bar does so by itself a few
// times a second while it is shown.
//
// The status bar paints itself: its text at the left and its indicator
// boxes at the right, recessed, in the default GUI font; an indicator that
// is off shows its box empty.
//
// Errors: nothing throws; a bar without system window only keeps its gadgets.
// Threads: the user-interface thread.

#include <memory>
#include <vector>

#include "platform/owl/TWindow.h"

namespace OWL {

class TControlBarPrivate;

struct TGadget {
  enum class Kind { Button, Separator };
  Kind kind = Kind::Button;
  unsigned bitmapId = 0;  // a button's bitmap resource
  unsigned commandId = 0;
  CStringW hint;          // shown when the module has no bitmap, and as tool tip
  int size = 6;           // a separator's width in pixels
  bool enabled = true;
  bool checked = false;
};

class TControlBar : public TWindow {
 public:
  explicit TControlBar(TWindow* parent);
  ~TControlBar() override;

  void InsertButton(unsigned bitmapId, unsigned commandId, const CStringW& hint = CStringW());
  void InsertSeparator(int size = 6);
  const std::vector<TGadget>& GetGadgets() const { return m_gadgets; }
  // Asks the command-enable route for every button.
  void EnableGadgets();
  // A click of the button of that command (tests, keyboard); false when the
  // bar has no such enabled button.
  bool PressButton(unsigned commandId);

 protected:
  void SetupWindow() override;

 private:
  void AddAction(size_t index);
  std::vector<TGadget> m_gadgets;
  std::unique_ptr<TControlBarPrivate> m_b;
};

class TStatusBar : public TWindow {
 public:
  // Indicators, in the order shown.
  enum Indicator { CapsLock = 0, NumLock = 1, ScrollLock = 2, Overtype = 3, IndicatorCount = 4 };

  explicit TStatusBar(TWindow* parent);
  ~TStatusBar() override;

  void SetText(const CStringWBase& text);
  const CStringW& GetText() const { return m_text; }
  void SetIndicator(Indicator indicator, bool on);
  bool GetIndicator(Indicator indicator) const { return m_indicators[indicator]; }
  // The part of the client area left of the indicators (where the text and
  // the status-bar progress go).
  TRect GetTextRect() const;
  // Lights the indicators after the lock keys (Caps Lock, Num Lock, Scroll
  // Lock, and Insert for overtype); the bar does it by itself while shown.
  void UpdateIndicators();

 protected:
  void SetupWindow() override;
  void EvTimer(unsigned timerId) override;
  void Paint(TDC& dc, bool erase, TRect& rect) override;

 private:
  TRect IndicatorRect(int index) const;
  CStringW m_text;
  bool m_indicators[IndicatorCount] = {false, false, false, false};
};

}  // namespace OWL

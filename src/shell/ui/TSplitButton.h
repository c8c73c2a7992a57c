#pragma once
// A push button with a drop-down menu. While the menu has items, the button's
// text ends with the mark " ▼" and pressing the button (mouse, Enter or the
// space bar) opens the menu under it; the chosen command goes to the button's
// parent as a menu command (posted WM_COMMAND). With an empty menu it looks
// and works like a plain push button (BN_CLICKED to the parent).
//
// The mark follows the menu at the next paint: it is added when the menu got
// its first item and taken off when the last item went. A text set from
// outside counts as unmarked and gets the mark again at the next paint.
//
// Errors: menu calls answer false for items that are not there.
// Threads: the user-interface thread.

#include <cstdint>
#include <memory>

#include "platform/owl/TButton.h"
#include "platform/owl/TMenu.h"

class TSplitButton : public OWL::TButton {
 public:
  // The mark: a blank and U+25BC (BLACK DOWN-POINTING TRIANGLE).
  static constexpr const char16_t* kMark = u" \u25BC";
  static constexpr uint32_t kMarkLength = 2;

  TSplitButton(OWL::TWindow* parent, unsigned id, const CStringW& text, int x, int y, int width, int height,
               bool isDefault = false, const void* module = nullptr);
  ~TSplitButton() override;

  bool HasMenu() const { return m_menu.GetMenuItemCount() != 0; }
  bool AppendMenuItem(uint32_t flags, unsigned id, const CStringW& text);
  // By command, or by position (the item at that position keeps its id).
  bool SetMenuItemText(unsigned item, bool byPosition, const CStringW& text);
  bool EnableMenuItem(unsigned id, uint32_t flags);
  bool DeleteMenuItem(unsigned position, uint32_t flags);
  const OWL::TMenu& GetMenu() const { return m_menu; }

  // Adds or removes the mark to match hasMenu (only with a window).
  void UpdateMark(bool hasMenu);
  bool IsMarkShown() const { return m_markShown; }
  // Opens the menu under the button (modal until a choice or dismissal);
  // false, showing nothing, while the menu is empty.
  bool ShowDropDown();

 protected:
  void SetupWindow() override;
  void CleanupWindow() override;

 private:
  class Private;
  friend class Private;
  // What the button's widget tells: a press, and a paint about to happen.
  bool OnPress();
  void OnPaint();

  OWL::TMenu m_menu;
  bool m_markShown = false;
  CStringW m_markedText;  // the text as the mark left it, to notice outside changes
  std::unique_ptr<Private> d;
};
